// The game as a program whose terminal is closed (SIGHUP) while it plays: it ends as Ctrl-C ends
// it, through its clean exit, which closes the store (no log left beside it), then says in one
// line that the hang-up ended it and ends with 128 + SIGHUP, as a shell reports such a job.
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

TEST(HangUpQuit, AHangUpEndsTheRunThroughItsCleanExitWithStatus129) {
    BundleDirs dirs;
    const std::string data = dirs.mkdirs("data");
    const std::string output = dirs.root() + "run.out";
    const std::string command = "exec env -u TAMBER_STAT_SERVER HOME=/nonexistent " + quoted(besideSelf("tamber")) +
                             " --headless --data " + quoted(data) + " --bundle " + quoted(dirs.bundle()) + " > " +
                             quoted(output) + " 2>&1";
    const pid_t game = ::fork();
    if (game == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(game, 0);
    // Bounds for a hang only: a start under the sanitizers on a loaded machine takes seconds.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    int status = 0;
    pid_t ended = 0;
    // The store is open, its log beside it, once the run plays.
    while (::access((data + "UserDefault.sqlite-wal").c_str(), F_OK) != 0 &&
           (ended = ::waitpid(game, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) ::kill(game, SIGHUP);
    while (ended == 0 && (ended = ::waitpid(game, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        ::kill(game, SIGKILL);
        ::waitpid(game, &status, 0);
    }
    const std::string said = BundleDirs::read(output);
    ASSERT_NE(ended, 0) << "still running two minutes on:\n" << said;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ":\n" << said;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP) << said;
    const std::string line =
        "Vexa: quit: SIGHUP (the terminal's close) ended the run; the process ends with status 129\n";
    EXPECT_EQ(countIn(said, "SIGHUP"), 1u) << said;
    EXPECT_EQ(countIn(said, line), 1u) << said;
    EXPECT_NE(::access((data + "UserDefault.sqlite-wal").c_str(), F_OK), 0) << "the store was not closed";
    EXPECT_EQ(::access((data + "UserDefault.sqlite").c_str(), F_OK), 0);
}
