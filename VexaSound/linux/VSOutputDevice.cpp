#include "linux/VSOutputDevice.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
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
// Set by the spawner, together: the probe's program name and, in its environment, the process
// id of the run that asks. Either alone is no probe.
const char* const kProbeName = "vexa-sound-probe";
const char* const kProbeParent = "VEXA_SOUND_PROBE_PARENT";
// The probe's answers. Any other end (a signal, a crash) is no answer.
const int kOpens = 40;
const int kCannotOpen = 41;
const int kOrphan = 42;
const int kProbeWaitSeconds = 5;

// Before the program's own constructors, in every start of a program that links this: the copy a
// run started as its probe answers and ends; any other start drops the variable it may have
// inherited (a sound server a probe autospawned passes it on, a shell keeps it) and runs as usual.
// The probe dies with the thread that asked (which waits for it), so that a run killed while a
// device open hangs leaves nothing behind. glibc passes the program's arguments to constructors.
__attribute__((constructor(101))) void answerProbe(int argc, char** argv, char**) {
    const char* parent = std::getenv(kProbeParent);
    if (!parent) return;
    char* end = nullptr;
    const long asker = std::strtol(parent, &end, 10);
    const bool valid = end != parent && *end == '\0';
    // Gone before anything else reads the environment, and so from what the probe's device open
    // may start.
    unsetenv(kProbeParent);
    if (argc < 1 || !argv[0] || std::strcmp(argv[0], kProbeName) != 0) return;
    prctl(PR_SET_NAME, "sound-probe");
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // An asker gone before that line does not take this process with it. No engine, no log yet:
    // standard error it is.
    if (!valid || getppid() != static_cast<pid_t>(asker)) {
        std::fprintf(stderr, "%s: the run that asked (process %s) is gone; not answering\n", kProbeName, parent);
        _exit(kOrphan);
    }
    _exit(alcOpenDevice(nullptr) ? kOpens : kCannotOpen);
}

// Only "cannot be opened" is an answer; whatever kept the probe from giving one may be gone by
// the next start.
std::string noAnswer(const std::string& why) { return why + " (the next start asks again)"; }

// How the probe ended, as the reason the game plays to the null output; "" when it answered that
// the default device opens.
std::string probeEnd(int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == kOpens) return "";
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotOpen) return "the default output device cannot be opened";
    if (WIFEXITED(status)) return noAnswer("the sound device probe ended with status " + std::to_string(WEXITSTATUS(status)));
    if (WIFSIGNALED(status)) {
        const char* name = sigabbrev_np(WTERMSIG(status));
        return noAnswer("the sound device probe ended by signal " +
                        (name ? "SIG" + std::string(name) : std::to_string(WTERMSIG(status))));
    }
    return noAnswer("the sound device probe ended without an answer");
}

// Why a window's sound goes to the null output: asked of a copy of this program, started anew,
// that writes nowhere and holds no file of this run's (its data folder least of all). "" when the
// default device opens, and when no copy could be started: then this process opens it itself,
// as it would with no probe at all, rather than stay silent on every start of a machine where
// processes cannot be started this way.
std::string whyNotTheDefaultDevice() {
    const std::string marker = std::string(kProbeParent) + "=";
    const std::string ours = marker + std::to_string(getpid());
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, marker.c_str(), marker.size()) != 0) env.push_back(*e);
    }
    env.push_back(const_cast<char*>(ours.c_str()));
    env.push_back(nullptr);
    std::string name = kProbeName;
    char* argv[] = {&name[0], nullptr};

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
    if (spawned != 0) {
        vexa::VXLog("sound: the sound device probe cannot be started (%s); opening the default output device here",
                    std::strerror(spawned));
        return "";
    }

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kProbeWaitSeconds);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return probeEnd(status);
        // Not ours to wait for any more (reaped elsewhere): its id may be another process's now.
        if (done < 0 && errno != EINTR) {
            return noAnswer(std::string("the sound device probe cannot be waited for: ") + std::strerror(errno));
        }
        if (std::chrono::steady_clock::now() > until) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return noAnswer("the default output device did not answer in " + std::to_string(kProbeWaitSeconds) + " s");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void chooseOutput() {
    if (std::getenv(kDrivers)) return;
    if (vexa::VXLaunchOptions::shared().headless) {
        setenv(kDrivers, "null", 1);
        vexa::VXLog("sound: headless, playing to OpenAL Soft's null output");
        return;
    }
    const std::string why = whyNotTheDefaultDevice();
    if (why.empty()) return;
    setenv(kDrivers, "null", 1);
    vexa::VXLog("sound: %s; playing to OpenAL Soft's null output", why.c_str());
}

}  // namespace

ALCdevice* vsOpenOutputDevice() {
    static std::once_flag chosen;
    std::call_once(chosen, chooseOutput);
    return alcOpenDevice(nullptr);
}

}  // namespace VexaSound
