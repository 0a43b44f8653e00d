// The output the effects and the music play on. The sound device probe's answer as the asking run
// takes it, from stand-in probes (scripts given the answer's pipe as the real one is): only the
// answer "it opens" lets the game open the default device, whatever the probe's exit status and
// whatever the run's SIGCHLD disposition; the answer ends the wait, and the probe is reaped after.
// A start that fails for lack of processes or memory is the null output. And an open the game
// makes itself that fails is the run's last: what follows plays to the null output, on which time
// passes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "AudioTestSupport.h"
#include "VXCommandRun.h"
#include "VXHungSoundServer.h"
#include "VXScopedEnv.h"
#include "VXThreadRefusal.h"
#include "linux/VSOutputDevice.h"
#include "platform/linux/VXRunLoop.h"

using namespace audiotest;

namespace {

const std::string kRetry = " (the next start asks again)";

// Sets the run's SIGCHLD disposition for its scope, the old one put back after.
class ChildSignal {
public:
    explicit ChildSignal(bool ignored) {
        struct sigaction children = {};
        children.sa_handler = ignored ? SIG_IGN : SIG_DFL;
        sigaction(SIGCHLD, &children, &m_previous);
    }
    ~ChildSignal() { sigaction(SIGCHLD, &m_previous, nullptr); }

private:
    struct sigaction m_previous = {};
};

std::string standIn(const TempDirs& dirs, const std::string& script) {
    const std::string probe = dirs.write("probe", script);
    EXPECT_EQ(chmod(probe.c_str(), 0755), 0);
    return probe;
}

std::string sh(const std::string& body) { return "#!/bin/sh\n" + body + "\n"; }

template <int Error>
int failingSpawn(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*, char* const[],
                 char* const[]) {
    return Error;
}

}  // namespace

TEST(SoundProbe, OnlyTheAnswerThatTheDeviceOpensLetsTheGameOpenIt) {
    TempDirs dirs;
    // A child of the probe holds the pipe until the test's folder is gone.
    const std::string hold = dirs.write("hold", "");
    const std::string holdingThePipe = "(while [ -e " + hold + " ]; do sleep 0.01; done) & exit 0";
    // Answers that the device cannot be opened when it was started with SIGCHLD ignored, which
    // would leave what its device open starts unwaitable. Not a shell: a shell catches SIGCHLD.
    const std::string childSignalSeen = "#!/usr/bin/awk -f\n"
                                        "BEGIN {\n"
                                        "    while ((getline line < \"/proc/self/status\") > 0)\n"
                                        "        if (line ~ /^SigIgn:/) digit = substr(line, length(line) - 4, 1)\n"
                                        "    printf (index(\"13579bdf\", digit) ? \"n\" : \"y\") > \"/dev/fd/3\"\n"
                                        "}\n";
    struct Case {
        const char* name;
        std::string script;
        bool ignoringSigchld;
        std::string says;
    };
    const Case cases[] = {
        {"answers it opens", sh("printf y >&3"), false, ""},
        {"answers it opens, SIGCHLD ignored", sh("printf y >&3"), true, ""},
        {"answers it cannot", sh("printf n >&3"), false, "the default output device cannot be opened"},
        {"answers it cannot, SIGCHLD ignored", sh("printf n >&3"), true, "the default output device cannot be opened"},
        {"answers something else", sh("printf x >&3"), false, "the sound device probe ended with status 0 and no answer" + kRetry},
        {"ends with status 0", sh("exit 0"), false, "the sound device probe ended with status 0 and no answer" + kRetry},
        {"ends with status 40", sh("exit 40"), false, "the sound device probe ended with status 40 and no answer" + kRetry},
        {"ends with no answer, SIGCHLD ignored", sh("exit 0"), true, "the sound device probe ended without an answer" + kRetry},
        {"killed", sh("kill -KILL $$"), false, "the sound device probe ended by signal SIGKILL" + kRetry},
        // Its end is watched beside the pipe: no wait for the pipe's end.
        {"ends with no answer, a child holding the pipe", sh(holdingThePipe), false,
         "the sound device probe ended with status 0 and no answer" + kRetry},
        {"ends with no answer, a child holding the pipe, SIGCHLD ignored", sh(holdingThePipe), true,
         "the sound device probe ended without an answer" + kRetry},
        {"started with SIGCHLD at its default, the run ignoring it", childSignalSeen, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string probe = standIn(dirs, c.script);
        ChildSignal children(c.ignoringSigchld);
        EXPECT_EQ(vsAskSoundProbe(probe.c_str()), c.says);
    }
    // No probe at all: the game opens the device itself, as with no way to ask.
    EXPECT_EQ(vsAskSoundProbe((dirs.root() + "missing").c_str()), "");
}

// A probe slow to exit after its answer (a thread of the sound stack held up in the kernel) costs
// the run no more than the answer: the wait is over while the probe, which here ends only once
// the test lets it, is still there; it is reaped when it ends, leaving no zombie.
TEST(SoundProbe, TheAnswerEndsTheWaitAndTheProbeIsReapedAfter) {
    TempDirs dirs;
    const std::string pidFile = dirs.root() + "pid";
    for (const bool ignoringSigchld : {false, true}) {
        SCOPED_TRACE(ignoringSigchld ? "SIGCHLD ignored" : "SIGCHLD at its default");
        const std::string hold = dirs.write("hold", "");
        const std::string probe = standIn(dirs, sh("echo $$ > " + pidFile + "; printf y >&3; while [ -e " + hold +
                                                   " ]; do sleep 0.01; done"));
        ChildSignal children(ignoringSigchld);
        // A minute to answer, which only a hang uses up: past it the probe would be killed.
        EXPECT_EQ(vsAskSoundProbe(probe.c_str(), posix_spawn, 60), "");
        const pid_t pid = static_cast<pid_t>(std::atol(TempDirs::read(pidFile).c_str()));
        ASSERT_GT(pid, 0);
        const std::string process = "/proc/" + std::to_string(pid);
        EXPECT_EQ(::kill(pid, 0), 0) << "the probe was ended before the wait was over";
        std::remove(hold.c_str());
        // A minute as a guard against a hang only.
        EXPECT_TRUE(waitFor([&] { return ::access(process.c_str(), F_OK) != 0; }, 60))
            << "the probe is left " << TempDirs::read(process + "/stat");
    }
}

// A probe that answers and then never ends is still there when the wait is over, and is killed at
// the end of its time and reaped: by the reaper's thread, or, with no thread to spare, by the main
// loop's refreshes, the answer costing the run no wait on its exit either way.
TEST(SoundProbe, AProbeLingeringPastItsTimeIsKilledThenWithOrWithoutAThreadToReapIt) {
    TempDirs dirs;
    const std::string pidFile = dirs.root() + "pid";
    const std::string hold = dirs.write("hold", "");
    const std::string probe =
        standIn(dirs, sh("echo $$ > " + pidFile + "; printf y >&3; while [ -e " + hold + " ]; do sleep 0.01; done"));
    for (const bool threads : {true, false}) {
        SCOPED_TRACE(threads ? "a thread to reap it" : "no thread to spare");
        const int refused = ThreadRefusal::refused();
        std::string said;
        {
            std::unique_ptr<ThreadRefusal> noThreads(threads ? nullptr : new ThreadRefusal());
            said = vsAskSoundProbe(probe.c_str(), posix_spawn, 1);
        }
        EXPECT_EQ(said, "");
        EXPECT_EQ(ThreadRefusal::refused(), refused + (threads ? 0 : 1));
        const pid_t pid = static_cast<pid_t>(std::atol(TempDirs::read(pidFile).c_str()));
        ASSERT_GT(pid, 0);
        const std::string process = "/proc/" + std::to_string(pid);
        EXPECT_EQ(::kill(pid, 0), 0) << "the probe was ended at its answer";
        // A minute as a guard against a hang only: the probe's time is a second.
        EXPECT_TRUE(waitFor(
            [&] {
                if (!threads) vexa::VXRunLoop::main().runRefreshes(1);
                return ::access(process.c_str(), F_OK) != 0;
            },
            60))
            << "the probe is left " << TempDirs::read(process + "/stat");
        vexa::VXRunLoop::main().setStepped(false);
    }
}

TEST(SoundProbe, AStartWithoutProcessesOrMemoryIsTheNullOutputAnyOtherLeavesTheOpenToTheGame) {
    const auto nullOutput = [](int error) {
        return "the sound device probe cannot be started for lack of processes or memory: " +
               std::string(std::strerror(error)) + kRetry;
    };
    const auto openingHere = [](int error) {
        return "Vexa: sound: the sound device probe cannot be started (" + std::string(std::strerror(error)) +
               "); opening the default output device here\n";
    };
    const struct {
        const char* name;
        VSSpawnFunction spawn;
        std::string says;
        std::string logged;
    } cases[] = {
        {"no process", failingSpawn<EAGAIN>, nullOutput(EAGAIN), ""},
        {"no memory", failingSpawn<ENOMEM>, nullOutput(ENOMEM), ""},
        {"no program", failingSpawn<ENOENT>, "", openingHere(ENOENT)},
        {"not allowed", failingSpawn<EACCES>, "", openingHere(EACCES)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        const std::string said = vsAskSoundProbe("/bin/true", c.spawn);
        const std::string logged = testing::internal::GetCapturedStdout();
        // The game opens the default device itself only on "": the null output's line is the
        // caller's, and the only one.
        EXPECT_EQ(said, c.says);
        EXPECT_EQ(logged, c.logged);
    }
}

// The real probe (this program started as one) holds the answer's pipe close-on-exec before its
// device open, so that nothing the open starts (a sound server it spawns, a plug-in's helper)
// keeps the pipe. Seen while the open hangs on a server that never answers, then the probe is
// killed.
TEST(SoundProbe, TheProbeKeepsItsPipeFromWhatItsDeviceOpenStarts) {
    TempDirs dirs;
    const std::string socket = dirs.root() + "pulse";
    HungSoundServer server(socket);
    ASSERT_TRUE(server.listening());
    const std::string pulse = "unix:" + socket;
    ScopedEnv drivers("ALSOFT_DRIVERS", "pulse");
    ScopedEnv address("PULSE_SERVER", pulse.c_str());
    std::atomic<bool> answered{false};
    HungSoundServer::Peer peer{-1, ""};
    std::string pipeFlags;
    std::thread watcher([&] {
        while (!answered) {
            const std::vector<HungSoundServer::Peer> peers = server.peers();
            if (!peers.empty()) {
                peer = peers.front();
                const std::string fdinfo = TempDirs::read("/proc/" + std::to_string(peer.pid) + "/fdinfo/3");
                const size_t at = fdinfo.find("flags:");
                if (at != std::string::npos) pipeFlags = fdinfo.substr(at + 6, fdinfo.find('\n', at) - at - 6);
                // Never 0, which would be this test's own process group.
                if (peer.pid > 0) ::kill(peer.pid, SIGKILL);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    // However long this program takes to start and reach the server, on a busy machine.
    const std::string said = vsAskSoundProbe(selfPath().c_str(), posix_spawn, 300);
    answered = true;
    watcher.join();
    EXPECT_EQ(peer.program, "vexa-sound-probe") << "the probe did not reach the server: " << said;
    EXPECT_EQ(said, "the sound device probe ended by signal SIGKILL" + kRetry);
    ASSERT_FALSE(pipeFlags.empty());
    EXPECT_NE(std::strtol(pipeFlags.c_str(), nullptr, 8) & O_CLOEXEC, 0) << "flags " << pipeFlags;
}

namespace {

class Finish : public VSAudioPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(VSAudioPlayer*, bool) override { ++calls; }
    int calls = 0;
};

class OutputAfterAFailedOpen : public AudioTest {};

}  // namespace

TEST_F(OutputAfterAFailedOpen, IsTheNullOutputForTheRestOfTheRun) {
    if (!std::getenv("VEXA_FAILED_OPEN_CHILD")) {
        // A process of its own, as OpenAL keeps the backend it chose for the whole process: the
        // wave writer without a file to write, whose every open fails.
        std::string output;
        const int status =
            runCommand("VEXA_FAILED_OPEN_CHILD=1 ALSOFT_DRIVERS=wave ALSOFT_CONF=/dev/null " + quoted(selfPath()) +
                           " --gtest_filter=OutputAfterAFailedOpen.IsTheNullOutputForTheRestOfTheRun",
                       &output);
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(countIn(output, "[  PASSED  ] 1 test"), 1u) << output;
        EXPECT_EQ(countIn(output, "sound: the output device does not open; the rest of the run plays to the null output"),
                  1u)
            << output;
        return;
    }
    // The effects engine's open fails; the music's, after it, is not made.
    VSSoundEngine* engine = new VSSoundEngine();
    EXPECT_TRUE(engine->functioning());
    std::unique_ptr<VSAudioPlayer> player(VSAudioPlayer::createWithContentsOfFile(sound("short.wav")));
    ASSERT_NE(player, nullptr);
    Finish finish;
    player->setDelegate(&finish);
    player->play();
    // A tenth of a second of music ends, as time passes on the null output.
    EXPECT_TRUE(waitFor([&] { return finish.calls == 1; }));
    player.reset();
    engine->release();
}

// A player near the process limit, where a thread is there one moment and not the next: the music's
// open finds no thread after the effects' output opened, which plays on, and its line says so; the
// music says once that it stays silent, whether a later one finds no output or no thread. The
// refusals are this thread's, in a process of its own, as an open that failed is the run's last.
TEST_F(OutputAfterAFailedOpen, IsSaidOnceAndTrueNearTheProcessLimit) {
    if (!std::getenv("VEXA_LIMIT_CHILD")) {
        std::string output;
        const int status = runCommand("VEXA_LIMIT_CHILD=1 ALSOFT_DRIVERS=null " + quoted(selfPath()) +
                                          " --gtest_filter=OutputAfterAFailedOpen.IsSaidOnceAndTrueNearTheProcessLimit",
                                      &output);
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(countIn(output, "[  PASSED  ] 1 test"), 1u) << output;
        EXPECT_EQ(countIn(output, "sound: no thread to spare for the output device's open (Resource temporarily "
                                  "unavailable); what opens an output from now on plays to the null output, while "
                                  "the one already open plays on"),
                  1u)
            << output;
        EXPECT_EQ(countIn(output, "music player: "), 1u) << output;
        EXPECT_EQ(countIn(output, "music player: no output to play on"), 1u) << output;
        return;
    }
    VSSoundEngine* engine = new VSSoundEngine();
    EXPECT_TRUE(engine->functioning());
    {
        // No thread for the open, nor for the null output's clock.
        ThreadRefusal refusal;
        EXPECT_EQ(VSAudioPlayer::createWithContentsOfFile(sound("first.wav")), nullptr);
    }
    {
        std::unique_ptr<VSAudioPlayer> player(VSAudioPlayer::createWithContentsOfFile(sound("second.wav")));
        EXPECT_NE(player, nullptr);
    }
    {
        // The output is there now, but no thread to stream.
        ThreadRefusal refusal;
        EXPECT_EQ(VSAudioPlayer::createWithContentsOfFile(sound("third.wav")), nullptr);
    }
    engine->release();
}

// A process with no thread to spare for the open, or for the back-end's thread beside it (a player
// at the process limit), does not try the device at all: one line, and the rest of the run plays to
// the null output (whose clock cannot start either, so nothing plays). The wave writer stands for
// the device: an open would make its file. As another user whose processes are limited to the
// test's one, or one more; needs root.
TEST(OutputWithoutThreads, TheDeviceIsNotTriedWithoutAThreadForItsOpenAndOneForItsBackEnd) {
    if (const char* wave = std::getenv("VEXA_NO_THREAD_OPEN_CHILD")) {
        ALCcontext* context = vsOpenOutputContext(0);
        EXPECT_EQ(context, nullptr);
        vsCloseOutputContext(context);
        EXPECT_NE(::access(wave, F_OK), 0) << "the device was opened";
        return;
    }
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to be another user";
    TempDirs dirs;
    ASSERT_EQ(::chmod(dirs.root().c_str(), 0777), 0);
    const std::string wave = dirs.root() + "out.wav";
    const std::string conf = dirs.write("alsoft.conf", "[general]\ndrivers = wave\n[wave]\nfile = " + wave + "\n");
    // A user of its own, whom no other test's processes count against.
    for (const int processes : {1, 2}) {
        SCOPED_TRACE(processes == 1 ? "no thread for the open" : "no thread for the back-end");
        std::string output;
        const int status = runCommand("setpriv --reuid=64999 --regid=64999 --clear-groups prlimit --nproc=" +
                                          std::to_string(processes) + " env ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=wave "
                                          "ALSOFT_CONF=" + quoted(conf) + " VEXA_NO_THREAD_OPEN_CHILD=" + quoted(wave) + " " +
                                          quoted(selfPath()) + " --gtest_filter=OutputWithoutThreads.*",
                                      &output);
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(countIn(output, "[  PASSED  ] 1 test"), 1u) << output;
        EXPECT_EQ(countIn(output, "sound: no thread to spare for the output device's open (Resource temporarily "
                                  "unavailable); the rest of the run plays to the null output"),
                  1u)
            << output;
    }
}
