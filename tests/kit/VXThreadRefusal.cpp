#include "VXThreadRefusal.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

namespace {

thread_local int t_refusals = 0;
std::atomic<int> s_refused{0};

}  // namespace

// std::thread starts its threads here; the next definition (the sanitizer's, then the C library's)
// does the work.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) noexcept {
    if (t_refusals > 0) {
        ++s_refused;
        return EAGAIN;
    }
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return next(thread, attr, start, arg);
}

namespace vexa {
namespace testkit {

ThreadRefusal::ThreadRefusal() { ++t_refusals; }

ThreadRefusal::~ThreadRefusal() { --t_refusals; }

int ThreadRefusal::refused() { return s_refused.load(); }

}  // namespace testkit
}  // namespace vexa
