// The game as a program whose terminal is closed while it plays, or that a launcher started with
// the quit signals blocked: it ends as Ctrl-C ends it, through its clean exit, which closes the
// store (no log left beside it). After a hang-up (SIGHUP) it says so in one line and ends with
// 128 + SIGHUP, as a shell reports such a job; its output into a pipe whose reader has gone (the
// closed terminal's `tamber | less`) is dropped, never the end of the game.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "VXBundle.h"
#include "VXCommandRun.h"

using namespace vexa;
using namespace vexa::testkit;

TEST(HangUpQuit, TheRunEndsThroughItsCleanExitWhateverItsTerminalOrLauncherLeft) {
    const std::string hangUpLine =
        "Vexa: quit: SIGHUP (the terminal's close) ended the run; the process ends with status 129\n";
    const struct {
        const char* name;
        int signal;           // sent once the run plays; 0: the run ends after its 30 frames
        bool launcherBlocks;  // started with SIGTERM, SIGINT and SIGHUP blocked (a supervisor, a script)
        bool readerGone;      // its output into a pipe whose reader has gone
        int status;
        std::string line;  // said once, else no line of the quit's
    } cases[] = {
        {"a hang-up", SIGHUP, false, false, 128 + SIGHUP, hangUpLine},
        {"SIGTERM, launched with the quit signals blocked", SIGTERM, true, false, 0, ""},
        {"its output into a pipe whose reader has gone", 0, false, true, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BundleDirs dirs;
        const std::string data = dirs.mkdirs("data");
        const std::string output = dirs.root() + "run.out";
        const std::string command =
            "exec env -u TAMBER_STAT_SERVER HOME=/nonexistent " + quoted(besideSelf("tamber")) + " --headless" +
            (c.signal == 0 ? " --frames 30" : "") + " --data " + quoted(data) + " --bundle " + quoted(dirs.bundle()) +
            (c.readerGone ? " 2> " + quoted(output) : " > " + quoted(output) + " 2>&1");
        const pid_t game = ::fork();
        if (game == 0) {
            if (c.launcherBlocks) {
                sigset_t quits;
                ::sigemptyset(&quits);
                for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaddset(&quits, signal);
                ::sigprocmask(SIG_BLOCK, &quits, nullptr);
            }
            if (c.readerGone) {
                int gone[2];
                if (::pipe(gone) != 0 || ::dup2(gone[1], STDOUT_FILENO) < 0) ::_exit(126);
                ::close(gone[0]);
                ::close(gone[1]);
            }
            // As a terminal's shell leaves it.
            ::signal(SIGPIPE, SIG_DFL);
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(game, 0);
        // Bounds for a hang only: a start under the sanitizers on a loaded machine takes seconds.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        int status = 0;
        pid_t ended = 0;
        // The store is open, its log beside it, once the run plays.
        while (c.signal != 0 && ::access((data + "UserDefault.sqlite-wal").c_str(), F_OK) != 0 &&
               (ended = ::waitpid(game, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (ended == 0 && c.signal != 0) ::kill(game, c.signal);
        while (ended == 0 && (ended = ::waitpid(game, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (ended == 0) {
            ::kill(game, SIGKILL);
            ::waitpid(game, &status, 0);
        }
        const std::string said = BundleDirs::read(output);
        EXPECT_NE(ended, 0) << "still running two minutes on:\n" << said;
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ":\n" << said;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << said;
        if (c.line.empty()) {
            EXPECT_EQ(countIn(said, "quit:"), 0u) << said;
        } else {
            EXPECT_EQ(countIn(said, "SIGHUP"), 1u) << said;
            EXPECT_EQ(countIn(said, c.line), 1u) << said;
        }
        EXPECT_NE(::access((data + "UserDefault.sqlite-wal").c_str(), F_OK), 0) << "the store was not closed";
        EXPECT_EQ(::access((data + "UserDefault.sqlite").c_str(), F_OK), 0);
    }
}
