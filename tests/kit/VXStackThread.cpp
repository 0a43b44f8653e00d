/*
 * Measures the stack sizes threads get and runs work on a thread with a stack of a given size.
 * runOnStack passes `work` to the thread by address, and the join before it returns keeps that
 * reference alive.
 */
#include "VXStackThread.h"

#include <pthread.h>
#include <sys/resource.h>

#include <climits>

namespace vexa {
namespace testkit {

namespace {

void* runWork(void* work) {
    (*static_cast<const std::function<void()>*>(work))();
    return nullptr;
}

}  // namespace

size_t defaultThreadStack() {
    pthread_attr_t attr;
    size_t bytes = 0;
    if (pthread_getattr_default_np(&attr) == 0) {
        pthread_attr_getstacksize(&attr, &bytes);
        pthread_attr_destroy(&attr);
    }
    // 0 when the default attributes cannot be read.
    return bytes;
}

size_t mainThreadStack() {
    struct rlimit limit;
    // An unreadable or unlimited limit counts as 8 << 20 = 8388608 bytes.
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 8u << 20;
    return static_cast<size_t>(limit.rlim_cur);
}

bool runOnStack(size_t bytes, const std::function<void()>& work) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_t thread;
    // Sizes below PTHREAD_STACK_MIN are raised to it; the && skips pthread_create when the size is
    // rejected.
    const bool made = pthread_attr_setstacksize(&attr, bytes < static_cast<size_t>(PTHREAD_STACK_MIN) ? static_cast<size_t>(PTHREAD_STACK_MIN) : bytes) == 0 &&
                      pthread_create(&thread, &attr, runWork, const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attr);
    if (made) pthread_join(thread, nullptr);
    return made;
}

}  // namespace testkit
}  // namespace vexa
