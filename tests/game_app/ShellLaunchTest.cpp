// The game as a program: a headless launch writes the first-run state into its data folder and
// ends cleanly, with the phone services stood in for; a window plays on the default sound device
// when that opens, whatever its launcher did with SIGCHLD, and to the null output, without waiting
// on it, when the sound server does not answer; a device that fails to open in the game itself is
// not opened again. Only the copy a run starts as its sound probe answers as one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "VXBundle.h"
#include "VXCommandRun.h"
#include "VXFileBytes.h"
#include "VXHungSoundServer.h"
#include "support/user_default/VXUserDefault.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// A headless launch of `frames` frames on the test's folders, without a statistics server and
// without the variables named in `unset`.
int runHeadless(const BundleDirs& dirs, int frames, const std::string& unset, std::string* output) {
    return runCommand("env -u TAMBER_STAT_SERVER " + unset + " " + quoted(besideSelf("tamber")) +
                          " --headless --frames " + std::to_string(frames) + " --data " + quoted(dirs.root()) +
                          " --bundle " + quoted(dirs.bundle()),
                      output);
}

}  // namespace

TEST(ShellLaunch, HeadlessFirstLaunchSavesTheDefaults) {
    BundleDirs dirs;
    std::string output;
    const int status = runHeadless(dirs, 90, "", &output);
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("tamber: 90 frames drawn"), std::string::npos) << output;
    EXPECT_NE(output.find("GlobalSchedule()"), std::string::npos) << output;
    EXPECT_NE(output.find("no statistics server set"), std::string::npos) << output;

    // The same data folder, read as the next launch would.
    VXUserDefault::purgeSharedUserDefault();
    VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
    EXPECT_TRUE(prefs->getBoolForKey("init"));
    EXPECT_EQ(prefs->getIntegerForKey("LifeNumber"), 30);
    EXPECT_EQ(prefs->getIntegerForKey("Level51MissionTarget"), 10000);
    EXPECT_EQ(prefs->getIntegerForKey("olTimes"), 1) << "90 frames are one and a half seconds";
    VXUserDefault::purgeSharedUserDefault();
}

TEST(ShellLaunch, HeadlessSoundGoesToTheNullOutputQuietly) {
    // Without a driver list from the environment: the sound libraries must not be left to try
    // (and complain about) the devices of a machine that may have none.
    BundleDirs dirs;
    std::string output;
    // Long enough for the loading screen to reach the sounds.
    const int status = runHeadless(dirs, 120, "-u ALSOFT_DRIVERS", &output);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("ALSA"), std::string::npos) << output;
    const std::string said = "playing to OpenAL Soft's null output";
    const size_t first = output.find(said);
    EXPECT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.find(said, first + 1), std::string::npos) << "said once:\n" << output;
}

TEST(ShellLaunch, AWindowPlaysOnTheDefaultDeviceWhenItOpens) {
    if (!onPath("xvfb-run") || !onPath("Xvfb")) GTEST_SKIP() << "needs Xvfb for a window";
    // OpenAL Soft's wave writer as the only driver: it opens when it has a file to write.
    struct Case {
        const char* name;
        bool opens;
        std::string launcher;
    };
    // An ignored SIGCHLD outlives exec: the kernel then reaps the probe before the game can.
    const std::string ignoringSigchld = "bash -c 'trap \"\" CHLD; exec \"$0\" \"$@\"' ";
    for (const Case& c : {Case{"opens", true, ""}, Case{"cannot", false, ""},
                          Case{"opens, the launcher ignoring SIGCHLD", true, ignoringSigchld}}) {
        SCOPED_TRACE(c.name);
        BundleDirs dirs;
        const std::string wave = dirs.root() + "out.wav";
        const std::string conf =
            dirs.write("alsoft.conf", "[general]\ndrivers = wave\n" + (c.opens ? "[wave]\nfile = " + wave + "\n" : std::string()));
        std::string output;
        const int status =
            runCommand("env -u ALSOFT_DRIVERS -u SDL_VIDEODRIVER -u TAMBER_STAT_SERVER HOME=/nonexistent ALSOFT_CONF=" +
                           quoted(conf) + " xvfb-run -a -s '-screen 0 1024x768x24' " + c.launcher +
                           quoted(besideSelf("tamber")) + " --frames 30 --data " + quoted(dirs.root()) + " --bundle " +
                           quoted(dirs.bundle()),
                       &output);
        ASSERT_EQ(status, 0) << output;
        const std::string said = "sound: the default output device cannot be opened; playing to OpenAL Soft's null output";
        EXPECT_EQ(output.find(said) != std::string::npos, !c.opens) << output;
        EXPECT_EQ(output.find("AL lib"), std::string::npos) << "the asking process writes nowhere:\n" << output;
        // What the game itself played: the question opened the device, and played nothing.
        EXPECT_EQ(BundleDirs::read(wave).size() > 44, c.opens);
    }
}

// A sound server that accepts and never answers: the probe waits its 5 s, or is killed sooner, and
// either way the game plays to the null output without ever asking the server itself.
TEST(ShellLaunch, AWindowOnAHungSoundServerPlaysToTheNullOutput) {
    if (!onPath("xvfb-run") || !onPath("Xvfb")) GTEST_SKIP() << "needs Xvfb for a window";
    struct Case {
        const char* name;
        bool killProbe;
        const char* said;
    };
    for (const Case c : {Case{"no answer", false, "sound: the default output device did not answer in 5 s"},
                         Case{"probe killed", true, "sound: the sound device probe ended by signal SIGKILL"}}) {
        SCOPED_TRACE(c.name);
        BundleDirs dirs;
        HungSoundServer server(dirs.root() + "pulse");
        ASSERT_TRUE(server.listening());
        // Kills the first process to reach the server, which waits there for an answer.
        std::atomic<bool> ended{false};
        std::thread killer([&] {
            while (c.killProbe && !ended) {
                const std::vector<HungSoundServer::Peer> peers = server.peers();
                if (!peers.empty()) {
                    // Never 0, which would be this test's own process group.
                    if (peers.front().pid > 0) ::kill(peers.front().pid, SIGKILL);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        std::string output;
        // The watchdog is for a hang only.
        const int status = runCommand("env -u ALSOFT_DRIVERS -u SDL_VIDEODRIVER -u TAMBER_STAT_SERVER HOME=/nonexistent "
                                      "PULSE_SERVER=unix:" + dirs.root() + "pulse" +
                                          " xvfb-run -a -s '-screen 0 1024x768x24' timeout -s KILL 120 " +
                                          quoted(besideSelf("tamber")) + " --frames 30 --data " + quoted(dirs.root()) +
                                          " --bundle " + quoted(dirs.bundle()),
                                      &output);
        ended = true;
        killer.join();
        ASSERT_EQ(status, 0) << output;
        EXPECT_EQ(countIn(output, "null output"), 1u) << output;
        EXPECT_EQ(countIn(output, c.said), 1u) << output;
        EXPECT_EQ(output.find("AL lib"), std::string::npos) << output;
        EXPECT_EQ(output.find("ALSA lib"), std::string::npos) << output;
        const std::vector<HungSoundServer::Peer> peers = server.peers();
        EXPECT_FALSE(peers.empty()) << "the probe asked the server";
        for (const HungSoundServer::Peer& peer : peers) {
            EXPECT_EQ(peer.program, "vexa-sound-probe") << "process " << peer.pid << " waits on the hung server";
        }
    }
}

// Where the game opens the device itself (here on the player's driver list, with ALSA's default
// on a sound server through the shm plugin), an open that fails is the last: the server, which
// holds each connection a second and then drops it, is asked once, not again by each music player
// the loading screen makes, and the run plays its frames and music to the null output, said once.
TEST(ShellLaunch, AWindowOpeningTheDeviceItselfAsksAFailingServerOnce) {
    if (!onPath("xvfb-run") || !onPath("Xvfb")) GTEST_SKIP() << "needs Xvfb for a window";
    BundleDirs dirs;
    const std::string music = soundBytes(std::vector<short>(4410, 0), 1, 44100, SF_FORMAT_CAF | SF_FORMAT_PCM_16);
    dirs.writeBundle("voice/music/modeLoopMusic.caf", music);
    dirs.writeBundle("voice/music/lotteryLoopMusic.caf", music);
    HungSoundServer server(dirs.root() + "alsa", 1000);
    ASSERT_TRUE(server.listening());
    const std::string conf = dirs.write("asound.conf", "pcm.!default { type shm server hung pcm \"default\" }\n"
                                                       "server.hung { host \"localhost\" socket \"" +
                                                           dirs.root() + "alsa\" }\n");
    std::string output;
    // The watchdog is for a hang only.
    const int status = runCommand("env -u SDL_VIDEODRIVER -u TAMBER_STAT_SERVER HOME=/nonexistent ALSOFT_DRIVERS=alsa "
                                  "ALSA_CONFIG_PATH=" + quoted(conf) +
                                      " xvfb-run -a -s '-screen 0 1024x768x24' timeout -s KILL 120 " +
                                      quoted(besideSelf("tamber")) + " --frames 30 --data " + quoted(dirs.root()) +
                                      " --bundle " + quoted(dirs.bundle()),
                                  &output);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(countIn(output, "tamber: 30 frames drawn"), 1u) << output;
    EXPECT_EQ(server.peers().size(), 1u) << output;
    EXPECT_EQ(countIn(output, "sound: the output device does not open; the rest of the run plays to the null output"), 1u)
        << output;
    EXPECT_EQ(countIn(output, "music player: "), 0u) << output;
}

// The probe's variable reaches a later start (a sound server autospawned by a probe carries its
// environment, a shell keeps it): that start is the game as usual, and drops the variable, so that
// nothing it starts in turn sees it (here the command ALSA's file plugin pipes each device's sound
// to). Only a copy under the probe's own name answers, and one whose asker is gone says so in one
// line.
TEST(ShellLaunch, AnInheritedProbeVariableLeavesTheGameAsUsual) {
    BundleDirs dirs;
    const std::string started = dirs.root() + "started";
    const std::string conf = dirs.write(
        "asound.conf", "pcm.!default { type file slave.pcm { type null } format raw file \"|sh -c 'echo "
                       "started${VEXA_SOUND_PROBE_PARENT+_with_the_variable} >> " + started +
                           "; exec cat >/dev/null'\" }\n");
    // Long enough for the loading screen to reach the sounds.
    const std::string tamber = quoted(besideSelf("tamber")) + " --headless --frames 120 --data " + quoted(dirs.root()) +
                               " --bundle " + quoted(dirs.bundle());
    const std::string game = "ALSOFT_DRIVERS=alsa ALSA_CONFIG_PATH=" + quoted(conf) + " " + tamber;
    struct Case {
        const char* name;
        std::string command;
        bool plays;
    };
    // "; exit" keeps the shell the game's parent, so that $$ is the parent's id.
    const Case cases[] = {
        {"the parent's id", "VEXA_SOUND_PROBE_PARENT=$$ env -u TAMBER_STAT_SERVER " + game + "; exit $?", true},
        {"another id", "VEXA_SOUND_PROBE_PARENT=1 env -u TAMBER_STAT_SERVER " + game, true},
        {"a probe's name, its asker gone",
         "VEXA_SOUND_PROBE_PARENT=1 bash -c 'exec -a vexa-sound-probe \"$0\" \"$@\"' " + tamber, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(started.c_str());
        std::string output;
        const int status = runCommand(c.command, &output);
        EXPECT_EQ(status == 0, c.plays) << status << "\n" << output;
        EXPECT_EQ(countIn(output, "tamber: 120 frames drawn"), c.plays ? 1u : 0u) << output;
        if (!c.plays) {
            EXPECT_EQ(countIn(output, "\n"), 1u) << output;
            EXPECT_NE(output.find("vexa-sound-probe"), std::string::npos) << output;
            continue;
        }
        const std::string starts = BundleDirs::read(started);
        EXPECT_NE(countIn(starts, "started"), 0u) << output;
        EXPECT_EQ(countIn(starts, "with_the_variable"), 0u) << starts;
    }
}

// A player at the limit of processes, where no thread can be started (the network check, the
// HTTP workers, the skeleton loader, the sound device's open and its null output): the game plays
// its frames without them, each said in a line, and ends cleanly. As another user when the tests
// run as root, whose one process is the limit; the GL renders without threads of its own.
TEST(ShellLaunch, AGameAtTheProcessLimitPlaysWithoutTheThreadsItCannotStart) {
    BundleDirs dirs;
    ASSERT_EQ(::chmod(dirs.root().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(dirs.bundle().c_str(), 0755), 0);
    std::string output;
    const int status = runCommand("setpriv --reuid=65534 --regid=65534 --clear-groups prlimit --nproc=1 env -u "
                                  "TAMBER_STAT_SERVER LP_NUM_THREADS=0 HOME=/nonexistent ASAN_OPTIONS=detect_leaks=0 " +
                                      quoted(besideSelf("tamber")) + " --headless --frames 30 --data " +
                                      quoted(dirs.root()) + " --bundle " + quoted(dirs.bundle()),
                                  &output);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("tamber: 30 frames drawn"), std::string::npos) << output;
    for (const char* said : {"sarvo: cannot check the network now: no thread", "skeleton files: no thread to load them",
                             "sound: no thread to spare for the output device's open",
                             "sound: the null output's clock cannot be started"}) {
        EXPECT_NE(output.find(said), std::string::npos) << said << "\n" << output;
    }
}
