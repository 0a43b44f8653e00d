// A quit asked by a signal: the loop that takes it in time ends the program its own way, however
// long that takes; one not taken within the grace (the main thread held in a call that never
// returns) ends the process with 128 + the signal's number and one line; a second request while
// the run ends has the grace again, however close behind the first it comes. The exit after the
// loop has the grace too: held past it, the process ends with its step's status, or with the
// first request's that came during it; neither a request nor a step moves its deadline, and a
// request still waiting when it begins keeps its own. A hang-up is such a request, and a process it
// ended says so in its status. A launcher that left the signals blocked changes none of it. Each
// in a child of its own, as the handlers are the process's; a child that outlives its bound (a
// grace that never ends it) is killed, and the case fails.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/linux/VXQuitRequest.h"

using vexa::VXQuitRequest;

namespace {

const int kGraceMs = 200;
// Far past the grace even on a busy machine; a child still running then never ends.
const int kBoundMs = 20000;
const int kHung = -2;

// Set in a child: the grace timer's next stop raises this signal first, as a second request whose
// handler runs just as the loop takes the first.
std::atomic<int> s_raiseBeforeStop{0};
// The grace's timer, as the last one set.
std::atomic<timer_t> s_timer{};

}  // namespace

extern "C" int timer_settime(timer_t timer, int flags, const itimerspec* value, itimerspec* old) noexcept {
    using Set = int (*)(timer_t, int, const itimerspec*, itimerspec*);
    static const Set next = reinterpret_cast<Set>(dlsym(RTLD_NEXT, "timer_settime"));
    s_timer = timer;
    const bool stop = value && value->it_value.tv_sec == 0 && value->it_value.tv_nsec == 0;
    if (stop) {
        if (const int signal = s_raiseBeforeStop.exchange(0)) ::raise(signal);
    }
    return next(timer, flags, value, old);
}

namespace {

enum class Child {
    kBlocked,                // held in a read that never returns
    kBlockedAtLaunch,        // started with every signal blocked, then held in a read
    kTakesIt,                // takes the request, then works on past the grace and exits by itself
    kTakesItThenHangs,       // takes the request, then the run's end hangs
    kTakesItThenExitHangs,   // takes the request, then its exit begins with status 0 and hangs
    kAskedAgainAsTaken,      // a second request comes as it takes the first, then the run's end hangs
    kExitHangs,              // no request: its exit begins, its last step's status 5, then hangs
    kAskedAsExitHangs,       // its exit begins with status 0, a request comes, then it hangs
    kAskedTwiceAsExitHangs,  // as kAskedAsExitHangs, the request followed by a SIGTERM
    kAskedThenExitHangs,     // a request, not taken; half the grace on, its exit begins with status 0 and hangs
    kAskedLateInExit,        // a request comes half the grace into the exit, then it hangs
    kStepLateInExit,         // its last step (status 5) begins half the grace into the exit, then it hangs
    kHangUpIgnored,          // started with hang-ups ignored: one comes, and it exits with 1 if it was taken
};

long long monotonicUs() {
    timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// A request (`signal`), or with 0 the exit's last step, half the grace into an exit that hangs.
// The child's other signals wait meanwhile, so that it comes during the exit however late this
// child runs on a busy machine. Prints how far it moved the time the grace's timer ends the process
// at, if it did.
[[noreturn]] void lateInExit(int signal) {
    sigset_t others, before;
    ::sigfillset(&others);
    if (signal != 0) ::sigdelset(&others, signal);
    ::sigprocmask(SIG_BLOCK, &others, &before);
    VXQuitRequest::beginExit(0);
    const long long deadline = monotonicUs() + kGraceMs * 1000LL;
    std::this_thread::sleep_for(std::chrono::milliseconds(kGraceMs / 2));
    if (signal != 0) {
        ::raise(signal);
    } else {
        VXQuitRequest::beginExit(5, "its last step");
    }
    const long long now = monotonicUs();
    itimerspec left = {};
    ::timer_gettime(s_timer.load(), &left);
    const long long leftUs = left.it_value.tv_sec * 1000000LL + left.it_value.tv_nsec / 1000;
    if (leftUs > 0 && now + leftUs > deadline) std::printf("the deadline moved by %lld us\n", now + leftUs - deadline);
    std::fflush(stdout);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    for (;;) ::pause();
}

// Whether a byte came on `fd` before `until`.
bool readBy(int fd, std::chrono::steady_clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    char byte;
    return ::poll(&ready, 1, static_cast<int>(std::max<long long>(left.count(), 0))) == 1 && ::read(fd, &byte, 1) == 1;
}

// The child's status (-1 for a signal, kHung when it outlived the bound) and what it printed. The
// child tells the parent when it is ready for the first signal, and again once it has taken it.
int runChild(Child what, int signal, bool again, std::string* printed) {
    int ready[2], out[2], never[2];
    if (::pipe(ready) != 0 || ::pipe(out) != 0 || ::pipe(never) != 0) return -3;
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        if (what == Child::kHangUpIgnored) ::signal(SIGHUP, SIG_IGN);
        if (what == Child::kBlockedAtLaunch) {
            sigset_t all;
            ::sigfillset(&all);
            ::sigprocmask(SIG_BLOCK, &all, nullptr);
        }
        VXQuitRequest::install(kGraceMs);
        const char byte = 'r';
        if (what == Child::kHangUpIgnored) {
            ::raise(SIGHUP);
            ::_exit(VXQuitRequest::take() ? 1 : 0);
        }
        if (what == Child::kAskedLateInExit) lateInExit(signal);
        if (what == Child::kStepLateInExit) lateInExit(0);
        if (what == Child::kExitHangs || what == Child::kAskedAsExitHangs || what == Child::kAskedTwiceAsExitHangs ||
            what == Child::kAskedThenExitHangs) {
            sigset_t all, before;
            if (what == Child::kAskedThenExitHangs) {
                ::raise(signal);
                // The request's time ends while the exit runs, however late this child runs: its
                // timer's signal waits until then.
                ::sigfillset(&all);
                ::sigprocmask(SIG_BLOCK, &all, &before);
                std::this_thread::sleep_for(std::chrono::milliseconds(kGraceMs / 2));
            }
            VXQuitRequest::beginExit(0);
            if (what == Child::kAskedThenExitHangs) ::sigprocmask(SIG_SETMASK, &before, nullptr);
            if (what == Child::kExitHangs) VXQuitRequest::beginExit(5, "its last step");
            if (what == Child::kAskedAsExitHangs || what == Child::kAskedTwiceAsExitHangs) ::raise(signal);
            if (what == Child::kAskedTwiceAsExitHangs) ::raise(SIGTERM);
            for (;;) ::pause();
        }
        if (::write(ready[1], &byte, 1) != 1) ::_exit(20);
        if (what == Child::kBlocked || what == Child::kBlockedAtLaunch) {
            char nothing;
            ::read(never[0], &nothing, 1);
            ::_exit(21);
        }
        if (what == Child::kAskedAgainAsTaken) s_raiseBeforeStop = signal;
        while (!VXQuitRequest::take()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (::write(ready[1], &byte, 1) != 1) ::_exit(20);
        if (what == Child::kTakesIt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(4 * kGraceMs));
            // As a program's main returns it: the exit's handlers run.
            std::exit(VXQuitRequest::exitStatus(0));
        }
        if (what == Child::kTakesItThenExitHangs) VXQuitRequest::beginExit(0);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    ::close(out[1]);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
    const bool blocked = what == Child::kBlocked || what == Child::kBlockedAtLaunch;
    if (blocked || what == Child::kTakesIt || what == Child::kTakesItThenHangs ||
        what == Child::kTakesItThenExitHangs || what == Child::kAskedAgainAsTaken) {
        EXPECT_TRUE(readBy(ready[0], until));
        ::kill(child, signal);
        if (!blocked) {
            EXPECT_TRUE(readBy(ready[0], until));
            if (again) ::kill(child, signal);
        }
    }
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    // Everything it wrote is in the pipe now that it is gone.
    pollfd any{out[0], POLLIN, 0};
    char buffer[512];
    for (ssize_t n; ::poll(&any, 1, 0) == 1 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        printed->append(buffer, static_cast<size_t>(n));
    }
    for (int fd : {ready[0], out[0], never[0], never[1]}) ::close(fd);
    if (ended == 0) return kHung;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(QuitRequest, ARequestNotTakenWithinTheGraceEndsTheProcess) {
    const std::string line = "was not taken within 0.2 s; the process ends without its clean exit\n";
    const std::string again =
        "came again while the run was ending, which did not end within 0.2 s; the process ends without its clean "
        "exit\n";
    const std::string exitLine = "Vexa: quit: the exit did not end within 0.2 s (held in ";
    const std::string rest = "); the process ends without the rest of it, with status ";
    const std::string teardown = "a sound device's close or a library's teardown";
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
        {"SIGHUP, the main thread held", Child::kBlocked, SIGHUP, false, 128 + SIGHUP,
         "Vexa: quit: SIGHUP (the terminal's close) " + line},
        {"SIGTERM, launched with every signal blocked", Child::kBlockedAtLaunch, SIGTERM, false, 128 + SIGTERM,
         "Vexa: quit: SIGTERM (or the window's close) " + line},
        {"SIGINT, launched with every signal blocked", Child::kBlockedAtLaunch, SIGINT, false, 128 + SIGINT,
         "Vexa: quit: SIGINT " + line},
        {"SIGHUP, launched with every signal blocked", Child::kBlockedAtLaunch, SIGHUP, false, 128 + SIGHUP,
         "Vexa: quit: SIGHUP (the terminal's close) " + line},
        {"taken: the exit takes its time", Child::kTakesIt, SIGTERM, false, 0, ""},
        {"a hang-up taken: the exit takes its time, then says it", Child::kTakesIt, SIGHUP, false, 128 + SIGHUP,
         "Vexa: quit: SIGHUP (the terminal's close) ended the run; the process ends with status 129\n"},
        {"a hang-up, started with them ignored", Child::kHangUpIgnored, 0, false, 0, ""},
        {"taken, asked again while the run ends", Child::kTakesItThenHangs, SIGINT, true, 128 + SIGINT,
         "Vexa: quit: SIGINT " + again},
        {"asked again just as the first is taken", Child::kAskedAgainAsTaken, SIGTERM, false, 128 + SIGTERM,
         "Vexa: quit: SIGTERM (or the window's close) " + again},
        {"the exit hangs: its last step's status", Child::kExitHangs, 0, false, 5,
         exitLine + "its last step" + rest + "5\n"},
        {"asked as the exit hangs", Child::kAskedAsExitHangs, SIGINT, false, 128 + SIGINT,
         exitLine + teardown + rest + "130, for the SIGINT that came meanwhile\n"},
        {"asked twice as the exit hangs: the first one's status", Child::kAskedTwiceAsExitHangs, SIGINT, false,
         128 + SIGINT, exitLine + teardown + rest + "130, for the SIGINT that came meanwhile\n"},
        {"asked late in the exit: its deadline holds", Child::kAskedLateInExit, SIGTERM, false, 128 + SIGTERM,
         exitLine + teardown + rest + "143, for the SIGTERM (or the window's close) that came meanwhile\n"},
        {"a step late in the exit: its deadline holds", Child::kStepLateInExit, 0, false, 5,
         exitLine + "its last step" + rest + "5\n"},
        {"asked before the exit, not taken: the request's own time", Child::kAskedThenExitHangs, SIGTERM, false,
         128 + SIGTERM,
         exitLine + teardown + rest + "143, for the SIGTERM (or the window's close) that came meanwhile\n"},
        {"a hang-up taken, then the exit hangs", Child::kTakesItThenExitHangs, SIGHUP, false, 128 + SIGHUP,
         exitLine + teardown + rest + "129, for the SIGHUP (the terminal's close) that ended the run\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string printed;
        EXPECT_EQ(runChild(c.child, c.signal, c.again, &printed), c.status) << printed;
        EXPECT_EQ(printed, c.printed);
    }
}
