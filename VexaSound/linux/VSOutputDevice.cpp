#include "linux/VSOutputDevice.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/VXCommon.h"
#include "platform/linux/VXLaunchOptions.h"

extern char** environ;

namespace VexaSound {

namespace {

const char* const kDrivers = "ALSOFT_DRIVERS";
// In the probe's environment only: the process id of the run that asks.
const char* const kProbeParent = "VEXA_SOUND_PROBE_PARENT";
// The probe's answers. Any other end (a crash, a program that is not this one) is no answer.
const int kOpens = 40;
const int kCannotOpen = 41;
const int kOrphan = 42;

// The probe's side, in the copy of the program the run started: before the program's own
// constructors, it answers and ends. It dies with the thread that asked (which waits for it), so
// that a run killed while a device open hangs leaves nothing behind.
__attribute__((constructor(101))) void answerProbe() {
    const char* parent = std::getenv(kProbeParent);
    if (!parent) return;
    prctl(PR_SET_NAME, "sound-probe");
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // An asker gone before that line does not take this process with it.
    if (getppid() != static_cast<pid_t>(std::atol(parent))) _exit(kOrphan);
    _exit(alcOpenDevice(nullptr) ? kOpens : kCannotOpen);
}

// Whether the default device opens, asked of a copy of this program, started anew, that writes
// nowhere and holds no file of this run's (its data folder least of all). A probe that cannot be
// made or does not answer in time leaves the question to this process.
bool defaultDeviceOpens() {
    const std::string marker = std::string(kProbeParent) + "=";
    const std::string ours = marker + std::to_string(getpid());
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, marker.c_str(), marker.size()) != 0) env.push_back(*e);
    }
    env.push_back(const_cast<char*>(ours.c_str()));
    env.push_back(nullptr);
    char name[] = "vexa-sound-probe";
    char* argv[] = {name, nullptr};

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &files, &attributes, argv, env.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return true;

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return !WIFEXITED(status) || WEXITSTATUS(status) != kCannotOpen;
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
