// The game as a program whose sound device open never returns (a stand-in back-end preloaded into
// it): SIGTERM, or the window's close, still ends it, within the grace its loop has to take the
// request, with the status that says it ended without its clean exit. Every value the run set
// before the open is in the store, and the next launch on its folder runs. One whose device close
// never returns ends by itself within the grace of its exit, with its own status, which its
// screenshot, written before that close, does not take.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "VXBundle.h"
#include "VXCommandRun.h"
#include "platform/linux/preferences/VXPreferencesStore.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

const char* const kStore = "UserDefault.sqlite";
const char* const kEndedWithout = "was not taken within 3 s; the process ends without its clean exit";
const char* const kExitCut = "quit: the exit did not end within 3 s";
const char* const kTeardownCut =
    "quit: the exit did not end within 3 s (held in a sound device's close or a library's teardown); the process "
    "ends without the rest of it, with status 0\n";

// `command` through the shell in a process of its own, its output into `output`.
pid_t startCommand(const std::string& command, const std::string& output) {
    const std::string line = "exec " + command + " > " + quoted(output) + " 2>&1";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// The exit status of `pid` once it ends within `seconds` (-1 for a signal), else -2 with the game
// it runs (`game`) and the process killed.
int waitEnd(pid_t pid, pid_t game, double seconds) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (std::chrono::steady_clock::now() > limit) {
            ::kill(game, SIGKILL);
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The value of `key` in a copy of the store in `data` as it lies (with its log), so that the
// next launch still finds the files as the ended run left them.
int64_t integerInACopy(const BundleDirs& dirs, const std::string& data, const char* key) {
    const std::string copy = dirs.mkdirs("copy");
    std::string ignored;
    runCommand("rm -f " + quoted(copy) + "* && cp " + quoted(data) + "UserDefault.sqlite* " + quoted(copy), &ignored);
    VXPreferencesStore store(copy + kStore);
    int64_t value = -1;
    store.getInteger(key, &value);
    return value;
}

// The value of $NAME in the environment of process `pid`.
std::string environmentOf(pid_t pid, const std::string& name) {
    const std::string environment = BundleDirs::read("/proc/" + std::to_string(pid) + "/environ");
    const std::string key = name + "=";
    size_t at = 0;
    while (at < environment.size()) {
        const size_t end = std::min(environment.find('\0', at), environment.size());
        if (environment.compare(at, key.size(), key) == 0) return environment.substr(at + key.size(), end - at - key.size());
        at = end + 1;
    }
    return "";
}

}  // namespace

TEST(BlockedDeviceQuit, AQuitEndsAGameWhoseDeviceOpenNeverReturns) {
    const bool windows = onPath("xvfb-run") && onPath("Xvfb");
    const bool closer = ::access(besideSelf("vexa_close_window").c_str(), X_OK) == 0;
    struct Case {
        const char* name;
        bool window;
        bool close;  // the window's close, else SIGTERM
    };
    const Case cases[] = {
        {"SIGTERM, headless", false, false},
        {"SIGTERM, in a window", true, false},
        {"the window's close", true, true},
    };
    BundleDirs dirs;
    // One data folder for every run: each starts on the folder the one before it left.
    const std::string data = dirs.mkdirs("data");
    const std::string mark = dirs.root() + "blocked";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.window && !windows) {
            std::printf("skipped (needs Xvfb for a window): %s\n", c.name);
            continue;
        }
        if (c.close && !closer) {
            std::printf("skipped (needs the X client library for the close): %s\n", c.name);
            continue;
        }
        std::remove(mark.c_str());
        const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        const std::string game =
            "env -u TAMBER_STAT_SERVER -u SDL_VIDEODRIVER HOME=/nonexistent ALSOFT_DRIVERS=null "
            "ASAN_OPTIONS=" + quoted(asan + ":verify_asan_link_order=0") + " VEXA_BLOCKED_OPEN_MARK=" + quoted(mark) +
            " LD_PRELOAD=" + quoted(besideSelf("vexa_blocked_open.so")) + " " + quoted(besideSelf("tamber")) +
            (c.window ? "" : " --headless") + " --data " + quoted(data) + " --bundle " + quoted(dirs.bundle());
        const std::string output = dirs.root() + "run.out";
        const pid_t run =
            startCommand(c.window ? "xvfb-run -a -s '-screen 0 1024x768x24' " + game : game, output);
        ASSERT_GT(run, 0);
        // However long the start takes on a loaded machine; a minute and a half for a hang only.
        pid_t gamePid = 0;
        for (int i = 0; i < 9000 && gamePid <= 0; ++i) {
            gamePid = static_cast<pid_t>(std::atol(BundleDirs::read(mark).c_str()));
            if (gamePid <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (gamePid <= 0) {
            ::kill(run, SIGKILL);
            ::waitpid(run, nullptr, 0);
            FAIL() << "the device open was never reached:\n" << BundleDirs::read(output);
        }
        // The run set its first values before it asked for the sound.
        EXPECT_EQ(integerInACopy(dirs, data, "init"), 1);

        const auto asked = std::chrono::steady_clock::now();
        if (c.close) {
            std::string said;
            EXPECT_EQ(runCommand("DISPLAY=" + quoted(environmentOf(gamePid, "DISPLAY")) + " XAUTHORITY=" +
                                     quoted(environmentOf(gamePid, "XAUTHORITY")) + " " +
                                     quoted(besideSelf("vexa_close_window")) + " Tamber",
                                 &said),
                      0)
                << said;
        } else {
            ASSERT_EQ(::kill(gamePid, SIGTERM), 0);
        }
        // The grace is 3 s; the bound is for a hang only.
        const int status = waitEnd(run, gamePid, 60);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        const std::string said = BundleDirs::read(output);
        EXPECT_EQ(status, 128 + SIGTERM) << "after " << took << " s:\n" << said;
        EXPECT_EQ(countIn(said, kEndedWithout), 1u) << said;
        std::printf("%s: ended %.2f s after the request\n", c.name, took);
        EXPECT_EQ(integerInACopy(dirs, data, "init"), 1);
    }
    // The folder is free: a launch on it plays.
    std::string output;
    EXPECT_EQ(runCommand("env -u TAMBER_STAT_SERVER HOME=/nonexistent timeout -s KILL 120 " + quoted(besideSelf("tamber")) +
                             " --headless --frames 30 --data " + quoted(data) + " --bundle " + quoted(dirs.bundle()),
                         &output),
              0)
        << output;
    EXPECT_EQ(countIn(output, "in use"), 0u) << output;
    EXPECT_EQ(countIn(output, "tamber: 30 frames drawn"), 1u) << output;
}

TEST(BlockedDeviceQuit, AnExitWhoseDeviceCloseNeverReturnsEndsWithinItsGrace) {
    BundleDirs dirs;
    const std::string data = dirs.mkdirs("data");
    const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    const std::string launch = "env -u TAMBER_STAT_SERVER HOME=/nonexistent ALSOFT_DRIVERS=null ASAN_OPTIONS=" +
                               quoted(asan + ":verify_asan_link_order=0") + " ";
    const std::string game = quoted(besideSelf("tamber")) + " --headless --frames 30 --data " + quoted(data) +
                             " --bundle " + quoted(dirs.bundle());
    const std::string output = dirs.root() + "run.out";
    for (const bool screenshot : {false, true}) {
        SCOPED_TRACE(screenshot ? "after its screenshot's written" : "no screenshot");
        const std::string png = dirs.root() + "shot.png";
        const pid_t run = startCommand(launch + "LD_PRELOAD=" + quoted(besideSelf("vexa_hung_close.so")) + " " + game +
                                           (screenshot ? " --screenshot " + quoted(png) : ""),
                                       output);
        ASSERT_GT(run, 0);
        // The grace is 3 s after the last frame; the bound is for a hang only.
        const int status = waitEnd(run, run, 120);
        const std::string said = BundleDirs::read(output);
        EXPECT_EQ(status, 0) << said;
        EXPECT_EQ(countIn(said, "tamber: 30 frames drawn"), 1u) << said;
        EXPECT_EQ(countIn(said, kExitCut), 1u) << said;
        EXPECT_EQ(countIn(said, kTeardownCut), 1u) << said;
        EXPECT_EQ(::access(png.c_str(), F_OK) == 0, screenshot);
        EXPECT_EQ(integerInACopy(dirs, data, "init"), 1);
    }

    // The folder is free: the next launch plays on it, its close undisturbed.
    std::string next;
    EXPECT_EQ(runCommand(launch + "timeout -s KILL 120 " + game, &next), 0) << next;
    EXPECT_EQ(countIn(next, "in use"), 0u) << next;
    EXPECT_EQ(countIn(next, "tamber: 30 frames drawn"), 1u) << next;
    EXPECT_EQ(countIn(next, kExitCut), 0u) << next;
}
