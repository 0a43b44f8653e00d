#include "platform/linux/VXQuitRequest.h"

#include <SDL2/SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/VXCommon.h"

NS_VX_BEGIN

namespace {

enum State { kIdle, kAsked, kTaken, kAskedAgain };

// Read and changed by signal handlers on any thread: lock-free atomics only.
static_assert(std::atomic<int>::is_always_lock_free, "the handlers need lock-free state");
std::atomic<int> s_state{kIdle};
std::atomic<int> s_signal{0};
// The status the process ends with when its exit outlasts the grace; -1 until the exit begins.
std::atomic<int> s_exitStatus{-1};
// When the exit's grace is over, on CLOCK_MONOTONIC, in ms: a timer's signal still on its way from
// a request the loop took is not the exit's.
std::atomic<long long> s_exitDeadlineMs{0};

bool s_installed = false;
pthread_t s_mainThread;
int s_graceMs = VXQuitRequest::kGraceMs;
// The grace's timer: a POSIX timer on a real-time signal of its own (no library of the program
// sends one), else the process's interval timer on SIGALRM.
bool s_posixTimer = false;
timer_t s_timer;
int s_timerSignal = SIGALRM;

// Written by the handler as they stand: no formatting there.
char s_lineInt[160];
char s_lineTerm[160];
char s_lineExit[200];

long long nowMs() {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void setTimer(int ms) {
    const time_t seconds = ms / 1000;
    const long nanoseconds = (ms % 1000) * 1000000L;
    if (s_posixTimer) {
        itimerspec when = {};
        when.it_value.tv_sec = seconds;
        when.it_value.tv_nsec = nanoseconds;
        timer_settime(s_timer, 0, &when, nullptr);
        return;
    }
    itimerval when = {};
    when.it_value.tv_sec = seconds;
    when.it_value.tv_usec = nanoseconds / 1000;
    setitimer(ITIMER_REAL, &when, nullptr);
}

void ask(int signal) {
    int state = kIdle;
    if (!s_state.compare_exchange_strong(state, kAsked) &&
        !(state == kTaken && s_state.compare_exchange_strong(state, kAskedAgain))) {
        return;  // already waiting for the grace
    }
    s_signal = signal;
    setTimer(s_graceMs);
}

void onQuitSignal(int signal) {
    const int saved = errno;
    ask(signal);
    errno = saved;
}

void onGraceOver(int) {
    const int state = s_state.load();
    if (state == kAsked || state == kAskedAgain) {
        const int signal = s_signal.load();
        const char* line = signal == SIGINT ? s_lineInt : s_lineTerm;
        ssize_t written = write(STDOUT_FILENO, line, std::strlen(line));
        (void)written;
        _exit(128 + signal);
    }
    // Otherwise taken in time (the timer's signal was on its way as the loop took the request),
    // unless it is the exit's own grace that is over.
    const int status = s_exitStatus.load();
    if (status < 0 || nowMs() < s_exitDeadlineMs.load()) return;
    ssize_t written = write(STDOUT_FILENO, s_lineExit, std::strlen(s_lineExit));
    (void)written;
    _exit(status);
}

void handle(int signal, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Whatever call the signal interrupts goes on as if it had not come.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void VXQuitRequest::install(int graceMs) {
    if (s_installed) return;
    s_installed = true;
    s_mainThread = pthread_self();
    s_graceMs = graceMs;
    const double seconds = graceMs / 1000.0;
    std::snprintf(s_lineInt, sizeof s_lineInt,
                  "Vexa: quit: SIGINT was not taken within %g s; the process ends without its clean exit\n", seconds);
    std::snprintf(s_lineTerm, sizeof s_lineTerm,
                  "Vexa: quit: SIGTERM (or the window's close) was not taken within %g s; the process ends without "
                  "its clean exit\n",
                  seconds);
    std::snprintf(s_lineExit, sizeof s_lineExit,
                  "Vexa: quit: the exit did not end within %g s (held in a sound device's close or a library's "
                  "teardown); the process ends without the rest of it, with the run's status\n",
                  seconds);

    sigevent event = {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGRTMIN + 3;
    if (timer_create(CLOCK_MONOTONIC, &event, &s_timer) == 0) {
        s_posixTimer = true;
        s_timerSignal = event.sigev_signo;
    } else {
        VXLog("quit: no timer of its own (%s); the grace is timed on SIGALRM", std::strerror(errno));
    }
    handle(s_timerSignal, onGraceOver);
    handle(SIGINT, onQuitSignal);
    handle(SIGTERM, onQuitSignal);
}

bool VXQuitRequest::installed() { return s_installed; }

bool VXQuitRequest::take() {
    if (!s_installed) return false;
    int state = kAsked;
    if (!s_state.compare_exchange_strong(state, kTaken) &&
        !(state == kAskedAgain && s_state.compare_exchange_strong(state, kTaken))) {
        return false;
    }
    setTimer(0);
    // A second request whose handler ran since the state changed armed the timer the line above
    // has just stopped: it has its grace again. Its handler running after the stop armed it anew,
    // and this only restarts that.
    if (s_state.load() == kAskedAgain) setTimer(s_graceMs);
    return true;
}

void VXQuitRequest::beginExit(int status) {
    if (!s_installed) return;
    // The handler ends the process with _exit, which writes out nothing still buffered.
    std::fflush(nullptr);
    if (s_exitStatus.load() >= 0) {
        s_exitStatus = status;
        return;
    }
    // The time before the status: the handler takes a status as the exit's begun.
    s_exitDeadlineMs = nowMs() + s_graceMs;
    s_exitStatus = status;
    // A request not yet taken keeps its own time, which ends sooner.
    const int state = s_state.load();
    if (state != kAsked && state != kAskedAgain) setTimer(s_graceMs);
}

void VXQuitRequest::listenWhileBusy() {
    if (!s_installed || !pthread_equal(pthread_self(), s_mainThread) || !SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_PumpEvents();
    // Peeked, not taken: the loop still ends on it when it runs again.
    SDL_Event quit;
    if (SDL_PeepEvents(&quit, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) ask(SIGTERM);
}

NS_VX_END
