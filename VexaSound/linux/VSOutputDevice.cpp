#include "linux/VSOutputDevice.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/VXCommon.h"
#include "platform/linux/VXLaunchOptions.h"

namespace VexaSound {

namespace {

const char* const kDrivers = "ALSOFT_DRIVERS";

// Whether the default device opens, asked in a child process that writes nowhere. A child that
// cannot be made or does not answer in time leaves the question to this process.
bool defaultDeviceOpens() {
    const pid_t child = fork();
    if (child < 0) return true;
    if (child == 0) {
        const int nowhere = open("/dev/null", O_WRONLY);
        if (nowhere >= 0) {
            dup2(nowhere, STDOUT_FILENO);
            dup2(nowhere, STDERR_FILENO);
        }
        ALCdevice* device = alcOpenDevice(nullptr);
        _exit(device ? 0 : 1);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return !WIFEXITED(status) || WEXITSTATUS(status) == 0;
        if (done < 0) return true;
        if (std::chrono::steady_clock::now() > until) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void chooseOutput() {
    if (std::getenv(kDrivers)) return;
    if (vexa::VXLaunchOptions::shared().headless) {
        setenv(kDrivers, "null", 1);
        vexa::VXLog("sound: headless, playing to OpenAL Soft's null output");
    } else if (!defaultDeviceOpens()) {
        setenv(kDrivers, "null", 1);
        vexa::VXLog("sound: the default output device cannot be opened; playing to OpenAL Soft's null output");
    }
}

}  // namespace

ALCdevice* vsOpenOutputDevice() {
    static std::once_flag chosen;
    std::call_once(chosen, chooseOutput);
    return alcOpenDevice(nullptr);
}

}  // namespace VexaSound
