#include "linux/VSOutputDevice.h"

#include <AL/alext.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/VXCommon.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXQuitRequest.h"
#include "platform/linux/VXRunLoop.h"

extern char** environ;

namespace VexaSound {

namespace {

const char* const kDrivers = "ALSOFT_DRIVERS";
// Set by the spawner, together: the probe's program name and, in its environment, the process
// id of the run that asks. Either alone is no probe.
const char* const kProbeName = "vexa-sound-probe";
const char* const kProbeParent = "VEXA_SOUND_PROBE_PARENT";
// Where the probe writes its answer, one byte of these two. Anything else is no answer.
const int kAnswerFd = 3;
const char kOpens = 'y';
const char kCannotOpen = 'n';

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
    struct stat answerTo;
    if (!valid || getppid() != static_cast<pid_t>(asker) || fstat(kAnswerFd, &answerTo) != 0 ||
        !S_ISFIFO(answerTo.st_mode)) {
        std::fprintf(stderr, "%s: no run waits for the answer (process %s asked); not answering\n", kProbeName, parent);
        _exit(1);
    }
    // Nothing the device open starts keeps the pipe open after this process.
    fcntl(kAnswerFd, F_SETFD, FD_CLOEXEC);
    const char answer = alcOpenDevice(nullptr) ? kOpens : kCannotOpen;
    _exit(write(kAnswerFd, &answer, 1) == 1 ? 0 : 1);
}

// How the probe ended, as far as the asker saw it.
struct ProbeEnd {
    char answer = 0;  // the first byte it wrote, 0 for none
    int waitSeconds = 0;
    bool timedOut = false;
    bool reaped = false;  // false when the kernel reaped it (SIGCHLD ignored): no status
    int status = 0;
};

// Only "cannot be opened" is an answer; whatever kept the probe from giving one may be gone by
// the next start.
std::string noAnswer(const std::string& why) { return why + " (the next start asks again)"; }

// What the probe's end means: "" only for its answer that the default device opens; otherwise why
// the game plays to the null output. An exit status is never an answer.
std::string verdict(const ProbeEnd& end) {
    if (end.answer == kOpens) return "";
    if (end.answer == kCannotOpen) return "the default output device cannot be opened";
    if (end.timedOut) {
        return noAnswer("the default output device did not answer in " + std::to_string(end.waitSeconds) + " s");
    }
    if (end.reaped && WIFEXITED(end.status)) {
        return noAnswer("the sound device probe ended with status " + std::to_string(WEXITSTATUS(end.status)) +
                        " and no answer");
    }
    if (end.reaped && WIFSIGNALED(end.status)) {
        const char* name = sigabbrev_np(WTERMSIG(end.status));
        return noAnswer("the sound device probe ended by signal " +
                        (name ? "SIG" + std::string(name) : std::to_string(WTERMSIG(end.status))));
    }
    return noAnswer("the sound device probe ended without an answer");
}

// The first byte in the pipe, if one came. False once the writing end is closed everywhere.
bool readAnswer(int answers, int waitMs, char* answer) {
    pollfd ready{answers, POLLIN, 0};
    if (poll(&ready, 1, waitMs) <= 0) return true;
    char byte = 0;
    const ssize_t got = read(answers, &byte, 1);
    if (got == 1 && !*answer) *answer = byte;
    return got != 0;
}

// Reaps the probe once it ends, given until `until` and killed past it: the game never waits on a
// probe's exit, which can be held up in the kernel, where SIGKILL does not reach. On a thread of
// its own, or without one to spare, by a look in each refresh of the main loop.
void reapLater(pid_t child, std::chrono::steady_clock::time_point until) {
    struct Reaping {
        bool killed = false;
        int source = 0;
    };
    // True once the probe is gone: reaped, or (the run inherited SIGCHLD ignored) reaped by the
    // kernel, whose id may be another process's now.
    const auto look = [child, until](Reaping& reaping) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) return true;
        if (!reaping.killed && std::chrono::steady_clock::now() > until) {
            kill(child, SIGKILL);
            reaping.killed = true;
        }
        return false;
    };
    try {
        std::thread([look] {
            Reaping reaping;
            while (!look(reaping)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }).detach();
    } catch (const std::system_error&) {
        auto reaping = std::make_shared<Reaping>();
        reaping->source = vexa::VXRunLoop::main().addSource([look, reaping] {
            if (look(*reaping)) vexa::VXRunLoop::main().removeSource(reaping->source);
        });
    }
}

// Reads the answer within the probe's time; past it the probe is killed. The answer ends the wait, and
// so does the probe's exit, so that a probe that ends without answering costs no wait even if
// something it started still holds the pipe. A probe not reaped here is reaped later.
ProbeEnd awaitProbe(pid_t child, int answers, int waitSeconds) {
    ProbeEnd end;
    end.waitSeconds = waitSeconds;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
    bool open = true;
    bool gone = false;
    for (;;) {
        if (open) {
            open = readAnswer(answers, 5, &end.answer);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (end.answer == kOpens || end.answer == kCannotOpen) break;
        const pid_t done = waitpid(child, &end.status, WNOHANG);
        if (done == child) {
            end.reaped = true;
            break;
        }
        // Reaped by the kernel (the run inherited SIGCHLD ignored): its id may be another
        // process's now.
        if (done < 0 && errno != EINTR) {
            gone = true;
            break;
        }
        if (std::chrono::steady_clock::now() > until) {
            kill(child, SIGKILL);
            end.timedOut = true;
            break;
        }
        vexa::VXQuitRequest::listenWhileBusy();
    }
    if (!end.reaped && !gone) reapLater(child, until);
    // An answer written just before the end is still in the pipe.
    if (open && !end.answer) readAnswer(answers, 0, &end.answer);
    close(answers);
    return end;
}

// Why the game plays to the null output when the probe cannot be started: a system with no
// process or memory to spare for it would hold the game's own open as well (the sound server's
// client cannot start its threads either). Any other failure (no /proc, the program gone) leaves
// the game to open the default device itself, with a line.
std::string cannotStart(int error) {
    if (error == EAGAIN || error == ENOMEM) {
        return noAnswer(std::string("the sound device probe cannot be started for lack of processes or memory: ") +
                        std::strerror(error));
    }
    vexa::VXLog("sound: the sound device probe cannot be started (%s); opening the default output device here",
                std::strerror(error));
    return "";
}

// A descriptor above the answer's, so that the child's dup2 onto it is a real one whatever
// descriptors this process had free; close-on-exec.
int aboveAnswerFd(int fd) {
    if (fd > kAnswerFd) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kAnswerFd + 1);
    close(fd);
    return moved;
}

void chooseOutput() {
    if (std::getenv(kDrivers)) return;
    if (vexa::VXLaunchOptions::shared().headless) {
        setenv(kDrivers, "null", 1);
        vexa::VXLog("sound: headless, playing to OpenAL Soft's null output");
        return;
    }
    const std::string why = vsAskSoundProbe("/proc/self/exe");
    if (why.empty()) return;
    setenv(kDrivers, "null", 1);
    vexa::VXLog("sound: %s; playing to OpenAL Soft's null output", why.c_str());
}

// The null output of a run whose OpenAL already chose another backend: loopback devices, each
// mixed by a thread of its own every 10 ms into a buffer nobody hears.
struct SilentClock {
    std::thread thread;
    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
};

std::mutex s_silentLock;
std::map<ALCdevice*, SilentClock*> s_silentDevices;

const int kSilentRate = 44100;

void runSilentClock(ALCdevice* device, LPALCRENDERSAMPLESSOFT render, int rate, SilentClock* clock) {
    const int frames = std::max(1, rate / 100);
    std::vector<ALshort> mix(static_cast<size_t>(frames) * 2);
    const auto period = std::chrono::nanoseconds(1000000000LL * frames / rate);
    auto next = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(clock->lock);
    while (!clock->stop) {
        render(device, mix.data(), frames);
        next += period;
        // After a stall (a busy machine, a stopped process) time goes on from now rather than
        // rushing through the mixes missed.
        const auto now = std::chrono::steady_clock::now();
        if (now - next > std::chrono::seconds(1)) next = now;
        clock->wake.wait_until(lock, next, [clock] { return clock->stop; });
    }
}

ALCcontext* openSilentOutput(int frequency) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render) return nullptr;
    ALCdevice* device = open(nullptr);
    if (!device) return nullptr;
    const int rate = frequency > 0 ? frequency : kSilentRate;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, rate, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    // Mixed only once its context set the format: a loopback device is not to be reset while it mixes.
    SilentClock* clock = new SilentClock();
    try {
        clock->thread = std::thread(runSilentClock, device, render, rate, clock);
    } catch (const std::system_error& error) {
        // A system without a thread to spare: no output rather than an end of the run, said once
        // (each music player asks). Called under the open's lock.
        static bool said = false;
        if (!said) {
            vexa::VXLog("sound: the null output's clock cannot be started (%s); what asks for an output then plays "
                        "nothing",
                        error.what());
        }
        said = true;
        delete clock;
        alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(s_silentLock);
    s_silentDevices[device] = clock;
    return context;
}

// False when `device` is not the null output's.
bool stopSilentClock(ALCdevice* device) {
    SilentClock* clock = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_silentLock);
        const auto found = s_silentDevices.find(device);
        if (found == s_silentDevices.end()) return false;
        clock = found->second;
        s_silentDevices.erase(found);
    }
    {
        std::lock_guard<std::mutex> lock(clock->lock);
        clock->stop = true;
    }
    clock->wake.notify_all();
    clock->thread.join();
    delete clock;
    return true;
}

// Why a thread cannot be started now, "" when one can.
std::string noThreadNow() {
    try {
        std::thread([] {}).join();
    } catch (const std::system_error& error) {
        return error.what();
    }
    return "";
}

// What an open that gave no context found, for its line: `opened` when the device opened (and was
// closed again), `noThread` when no thread could be started just after its failure, the likely
// cause at the process limit, where a back-end starts more threads than the one tried before.
struct OpenFailure {
    bool opened = false;
    std::string noThread;
};

// The default device and its context, or null. A back-end that cannot start the thread its open
// needs may wait for it for ever (PulseAudio's does), and a hung server holds the open for half a
// minute: so the open runs on a thread of its own, tried only when one more thread (the
// back-end's) can be started beside it, while the caller waits listening for a quit, which the
// process then honours without it. `noThread` says why no open was tried,
// `failure` what an open that gave no context found.
ALCcontext* openOnAThreadOfItsOwn(int frequency, std::string* noThread, OpenFailure* failure) {
    struct Open {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        ALCcontext* context = nullptr;
        std::string noThread;
        OpenFailure failure;
    } open;
    const auto run = [&open, frequency] {
        ALCcontext* context = nullptr;
        OpenFailure failure;
        const std::string why = noThreadNow();
        if (why.empty()) {
            if (ALCdevice* device = alcOpenDevice(nullptr)) {
                failure.opened = true;
                const ALCint attributes[] = {ALC_FREQUENCY, frequency, 0};
                context = alcCreateContext(device, frequency > 0 ? attributes : nullptr);
                if (!context) {
                    // Looked at while the device still holds the threads it started: its close
                    // gives them back.
                    failure.noThread = noThreadNow();
                    // Closed, so that nothing of a device that cannot play stays on the sound server.
                    alcCloseDevice(device);
                }
            } else {
                failure.noThread = noThreadNow();
            }
        }
        std::lock_guard<std::mutex> lock(open.lock);
        open.context = context;
        open.noThread = why;
        open.failure = failure;
        open.finished = true;
        open.done.notify_all();
    };
    std::thread opener;
    try {
        opener = std::thread(run);
    } catch (const std::system_error& error) {
        *noThread = error.what();
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(open.lock);
    while (!open.done.wait_for(lock, std::chrono::milliseconds(50), [&open] { return open.finished; })) {
        lock.unlock();
        vexa::VXQuitRequest::listenWhileBusy();
        lock.lock();
    }
    lock.unlock();
    opener.join();
    *noThread = open.noThread;
    *failure = open.failure;
    return open.context;
}

// One open at a time: a second asker waits for the first's outcome instead of opening too.
std::mutex s_openLock;
bool s_openFailed = false;
// Outputs open on the device: one still plays there after a later open failed.
std::atomic<int> s_deviceOutputs{0};

// Where the run plays after an open that failed, for its line.
const char* afterAFailedOpen() {
    return s_deviceOutputs.load() > 0
               ? "what opens an output from now on plays to the null output, while the one already open plays on"
               : "the rest of the run plays to the null output";
}

}  // namespace

std::string vsAskSoundProbe(const char* program, VSSpawnFunction spawn, int waitSeconds) {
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

    int answerPipe[2];
    if (pipe2(answerPipe, O_CLOEXEC) != 0) return cannotStart(errno);
    const int answers = answerPipe[0];
    const int answerEnd = aboveAnswerFd(answerPipe[1]);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, answerEnd, kAnswerFd);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&files, kAnswerFd + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // A SIGCHLD the run inherited ignored would leave whatever the probe's device open starts
    // unwaitable too.
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    posix_spawnattr_setsigdefault(&attributes, &child);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t probe = -1;
    const int spawned = answerEnd < 0 ? errno : spawn(&probe, program, &files, &attributes, argv, env.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (answerEnd >= 0) close(answerEnd);
    if (spawned != 0) {
        close(answers);
        return cannotStart(spawned);
    }
    return verdict(awaitProbe(probe, answers, waitSeconds));
}

ALCcontext* vsOpenOutputContext(int frequency) {
    static std::once_flag chosen;
    std::call_once(chosen, chooseOutput);
    std::lock_guard<std::mutex> lock(s_openLock);
    if (!s_openFailed) {
        std::string noThread;
        OpenFailure failure;
        if (ALCcontext* context = openOnAThreadOfItsOwn(frequency, &noThread, &failure)) {
            ++s_deviceOutputs;
            return context;
        }
        // A hung sound server holds every open for half a minute: one is enough for the run. An
        // output opened before (the effects' when this is the music's) plays on.
        s_openFailed = true;
        if (!failure.noThread.empty() && failure.opened) {
            vexa::VXLog("sound: the output device opened, but a thread it needs to play cannot be started (%s); it "
                        "is closed, and %s",
                        failure.noThread.c_str(), afterAFailedOpen());
        } else if (!failure.noThread.empty()) {
            vexa::VXLog("sound: a thread the output device's open needs cannot be started (%s); %s",
                        failure.noThread.c_str(), afterAFailedOpen());
        } else if (failure.opened) {
            vexa::VXLog("sound: the output device opened but gives no context to play in; it is closed, and %s",
                        afterAFailedOpen());
        } else if (noThread.empty()) {
            vexa::VXLog("sound: the output device does not open; %s", afterAFailedOpen());
        } else {
            vexa::VXLog("sound: no thread to spare for the output device's open (%s); %s", noThread.c_str(),
                        afterAFailedOpen());
        }
    }
    return openSilentOutput(frequency);
}

void vsCloseOutputContext(ALCcontext* context) {
    if (!context) return;
    ALCdevice* device = alcGetContextsDevice(context);
    if (!stopSilentClock(device)) --s_deviceOutputs;
    alcDestroyContext(context);
    if (device) alcCloseDevice(device);
}

}  // namespace VexaSound
