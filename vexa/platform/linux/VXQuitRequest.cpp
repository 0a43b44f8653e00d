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
#include <cstdlib>
#include <cstring>

#include "platform/VXCommon.h"

NS_VX_BEGIN

namespace {

enum State { kIdle, kAsked, kTaken, kAskedAgain };

// A step of the exit: the status it ends with when the grace ends in it, and what it does. Never
// freed, as a handler may be reading one while the main thread names the next; each holds the one
// before it, so that none is a leak.
struct ExitStep {
    const ExitStep* before;
    int status;
    std::string doing;  // empty: the rest of the exit
};

// Read and changed by signal handlers on any thread: lock-free atomics only.
static_assert(std::atomic<int>::is_always_lock_free, "the handlers need lock-free state");
std::atomic<int> s_state{kIdle};
// The signal of the request the loop has not taken.
std::atomic<int> s_signal{0};
// Whether a hang-up came, whenever it came.
std::atomic<bool> s_hangUp{false};
// Null until the exit begins.
std::atomic<const ExitStep*> s_exit{nullptr};
// When the exit's grace is over, on CLOCK_MONOTONIC, in ms: a timer's signal still on its way from
// a request the loop took is not the exit's.
std::atomic<long long> s_exitDeadlineMs{0};
// The first request that came during the exit: it makes the status, not the time.
std::atomic<int> s_exitSignal{0};

// Whether the process ends with a hang-up's status, said once the rest of the exit is done.
bool s_endsOnHangUp = false;

bool s_installed = false;
pthread_t s_mainThread;
int s_graceMs = VXQuitRequest::kGraceMs;
// The grace's timer: a POSIX timer on a real-time signal of its own (no library of the program
// sends one), else the process's interval timer on SIGALRM.
bool s_posixTimer = false;
timer_t s_timer;
int s_timerSignal = SIGALRM;
// The grace in seconds as the lines say it, written once by install().
char s_graceText[32];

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

const char* requestName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP (the terminal's close)";
        default:
            return "SIGTERM (or the window's close)";
    }
}

// The handlers' line, put together without formatting (nothing that may allocate or lock) and
// written at once.
const size_t kLineSize = 1024;

void add(char* line, size_t* size, const char* part) {
    while (*part && *size < kLineSize - 1) line[(*size)++] = *part++;
}

void addNumber(char* line, size_t* size, int number) {
    char digits[16];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0 && *size < kLineSize - 1) line[(*size)++] = digits[--count];
}

void print(char* line, size_t size) {
    line[size++] = '\n';
    ssize_t written = write(STDOUT_FILENO, line, size);
    (void)written;
}

// The grace of the exit is over, in the step `exit`; `waiting` is the signal of a request it
// found not taken (0 for none), whose earlier time it kept.
[[noreturn]] void endExit(const ExitStep* exit, int waiting) {
    int signal = s_exitSignal.load();
    if (signal == 0) signal = waiting;
    char line[kLineSize];
    size_t size = 0;
    add(line, &size, "Vexa: quit: the exit did not end within ");
    add(line, &size, s_graceText);
    add(line, &size, " s (held in ");
    add(line, &size, exit->doing.empty() ? "a sound device's close or a library's teardown" : exit->doing.c_str());
    add(line, &size, "); the process ends without the rest of it, with status ");
    // What the parent sees of it.
    int status = exit->status & 0xff;
    if (signal != 0) {
        status = 128 + signal;
        addNumber(line, &size, status);
        add(line, &size, ", for the ");
        add(line, &size, requestName(signal));
        add(line, &size, " that came meanwhile");
    } else if (status == 0 && s_hangUp.load()) {
        status = 128 + SIGHUP;
        addNumber(line, &size, status);
        add(line, &size, ", for the ");
        add(line, &size, requestName(SIGHUP));
        add(line, &size, " that ended the run");
    } else {
        addNumber(line, &size, status);
    }
    print(line, size);
    _exit(status);
}

void ask(int signal) {
    if (signal == SIGHUP) s_hangUp = true;
    // The exit keeps its own deadline: a request then only makes the status.
    if (s_exit.load()) {
        int none = 0;
        s_exitSignal.compare_exchange_strong(none, signal);
        return;
    }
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
    const int saved = errno;
    const int state = s_state.load();
    const bool waiting = state == kAsked || state == kAskedAgain;
    if (const ExitStep* exit = s_exit.load()) {
        // A request the exit found waiting keeps its time, which ends before the exit's. Any
        // other signal before the exit's deadline was on its way from a request the loop took.
        if (waiting) endExit(exit, s_signal.load());
        if (nowMs() >= s_exitDeadlineMs.load()) endExit(exit, 0);
    } else if (waiting) {
        const int signal = s_signal.load();
        char line[kLineSize];
        size_t size = 0;
        add(line, &size, "Vexa: quit: ");
        add(line, &size, requestName(signal));
        add(line, &size, state == kAsked ? " was not taken within "
                                         : " came again while the run was ending, which did not end within ");
        add(line, &size, s_graceText);
        add(line, &size, " s; the process ends without its clean exit");
        print(line, size);
        _exit(128 + signal);
    }
    // Otherwise taken in time: the timer's signal was on its way as the loop took the request.
    errno = saved;
}

// Last of the handlers the exit runs (the first one registered), so that an exit the grace cuts
// short says only its own line.
void sayHangUp() {
    if (s_endsOnHangUp) {
        VXLog("quit: %s ended the run; the process ends with status %d", requestName(SIGHUP), 128 + SIGHUP);
    }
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
    std::snprintf(s_graceText, sizeof s_graceText, "%g", graceMs / 1000.0);

    sigevent event = {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGRTMIN + 3;
    if (timer_create(CLOCK_MONOTONIC, &event, &s_timer) == 0) {
        s_posixTimer = true;
        s_timerSignal = event.sigev_signo;
    } else {
        VXLog("quit: no timer of its own (%s); the grace is timed on SIGALRM", std::strerror(errno));
    }
    std::atexit(sayHangUp);
    handle(s_timerSignal, onGraceOver);
    handle(SIGINT, onQuitSignal);
    handle(SIGTERM, onQuitSignal);
    // Started with hang-ups ignored (nohup), it is meant to outlive its terminal.
    struct sigaction hangUp = {};
    const bool hangUps = sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN;
    if (hangUps) handle(SIGHUP, onQuitSignal);
    // A launcher (a supervisor, a script) may have left them blocked, and the threads started later
    // inherit this thread's mask: blocked, a quit would never come, nor the grace's end. Unblocked
    // once their handlers are set, so that one already waiting is a request.
    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, s_timerSignal);
    sigaddset(&handled, SIGINT);
    sigaddset(&handled, SIGTERM);
    if (hangUps) sigaddset(&handled, SIGHUP);
    pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);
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

void VXQuitRequest::beginExit(int status, const std::string& step) {
    if (!s_installed) return;
    // The handler ends the process with _exit, which writes out nothing still buffered.
    std::fflush(nullptr);
    const ExitStep* before = s_exit.load();
    // The deadline before the step: the handler takes a step as the exit's begun.
    if (!before) s_exitDeadlineMs = nowMs() + s_graceMs;
    // The status and what the step does are read together by the handler, so they change together.
    s_exit = new ExitStep{before, status, step};
    if (before) return;
    // A request not yet taken keeps its own time, which ends sooner.
    const int state = s_state.load();
    if (state != kAsked && state != kAskedAgain) setTimer(s_graceMs);
}

int VXQuitRequest::exitStatus(int status) {
    if (status != 0 || !s_hangUp.load()) return status;
    s_endsOnHangUp = true;
    return 128 + SIGHUP;
}

void VXQuitRequest::listenWhileBusy() {
    if (!s_installed || !pthread_equal(pthread_self(), s_mainThread) || !SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_PumpEvents();
    // Peeked, not taken: the loop still ends on it when it runs again.
    SDL_Event quit;
    if (SDL_PeepEvents(&quit, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) ask(SIGTERM);
}

NS_VX_END
