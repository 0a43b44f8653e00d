// A quit asked by a signal: the loop that takes it in time ends the program its own way, however
// long that takes; one not taken within the grace (the main thread held in a call that never
// returns) ends the process with 128 + the signal's number and one line; a second request during
// a clean exit that hangs has the grace again. Each in a child of its own, as the handlers are the
// process's.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/linux/VXQuitRequest.h"

using vexa::VXQuitRequest;

namespace {

const int kGraceMs = 200;

enum class Child {
    kBlocked,          // held in a read that never returns
    kTakesIt,          // takes the request, then works on past the grace
    kTakesItThenHangs  // takes the request, then its exit hangs
};

// The child's status (-1 for a signal) and what it printed. The child tells the parent when it is
// ready for the first signal, and again once it has taken it.
int runChild(Child what, int signal, bool again, std::string* printed) {
    int ready[2], out[2], never[2];
    if (::pipe(ready) != 0 || ::pipe(out) != 0 || ::pipe(never) != 0) return -3;
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        VXQuitRequest::install(kGraceMs);
        const char byte = 'r';
        if (::write(ready[1], &byte, 1) != 1) ::_exit(20);
        if (what == Child::kBlocked) {
            char nothing;
            ::read(never[0], &nothing, 1);
            ::_exit(21);
        }
        while (!VXQuitRequest::take()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (::write(ready[1], &byte, 1) != 1) ::_exit(20);
        if (what == Child::kTakesIt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(4 * kGraceMs));
            ::_exit(0);
        }
        for (;;) ::pause();
    }
    ::close(ready[1]);
    ::close(out[1]);
    char byte;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(child, signal);
    if (what != Child::kBlocked) {
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        if (again) ::kill(child, signal);
    }
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) printed->append(buffer, static_cast<size_t>(n));
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int fd : {ready[0], out[0], never[0], never[1]}) ::close(fd);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(QuitRequest, ARequestNotTakenWithinTheGraceEndsTheProcess) {
    const std::string line = "was not taken within 0.2 s; the process ends without its clean exit\n";
    const struct {
        const char* name;
        Child child;
        int signal;
        bool again;
        int status;
        std::string printed;
    } cases[] = {
        {"SIGTERM, the main thread held", Child::kBlocked, SIGTERM, false, 128 + SIGTERM,
         "Vexa: quit: SIGTERM (or the window's close) " + line},
        {"SIGINT, the main thread held", Child::kBlocked, SIGINT, false, 128 + SIGINT, "Vexa: quit: SIGINT " + line},
        {"taken: the exit takes its time", Child::kTakesIt, SIGTERM, false, 0, ""},
        {"taken, asked again while the exit hangs", Child::kTakesItThenHangs, SIGINT, true, 128 + SIGINT,
         "Vexa: quit: SIGINT " + line},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string printed;
        EXPECT_EQ(runChild(c.child, c.signal, c.again, &printed), c.status) << printed;
        EXPECT_EQ(printed, c.printed);
    }
}
