/*
 * Replaces the global operator new and delete, so every allocation goes through allocate. allocate
 * throws bad_alloc when the size threshold or this thread's countdown calls for it, and otherwise
 * takes memory from malloc. The AllocationFailure factories set one of these two states, and the
 * destructor resets only the state its factory set.
 */
#include "VXAllocationFailure.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// At SIZE_MAX no real request reaches the threshold, so no block fails by size.
std::atomic<size_t> s_failFrom{SIZE_MAX};
// While positive, the allocations of this thread still allowed before one fails.
thread_local long t_allocationsLeft = 0;

void* allocate(std::size_t n) {
    if (n >= s_failFrom.load(std::memory_order_relaxed)) throw std::bad_alloc();
    // Countdown: with n = 3, two allocations pass and the third throws, leaving the counter at 0
    // so that no later allocation fails.
    if (t_allocationsLeft > 0 && --t_allocationsLeft == 0) throw std::bad_alloc();
    // A request for zero bytes asks malloc for 1, so a success still returns a distinct non-null
    // block.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

// Defined once, here: a test program holds one definition of each, and these come with the class.
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The nothrow forms turn the same failure into a null return instead of an exception.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace vexa {
namespace testkit {

AllocationFailure AllocationFailure::blocksFrom(size_t bytes) {
    s_failFrom = bytes;
    return AllocationFailure(false);
}

AllocationFailure AllocationFailure::nthOfThisThread(long n) {
    t_allocationsLeft = n;
    return AllocationFailure(true);
}

AllocationFailure::~AllocationFailure() {
    if (m_ofThread) {
        // Only the state this object's factory set is reset, so a thread failure does not clear a
        // size threshold, and the reverse holds too.
        t_allocationsLeft = 0;
    } else {
        s_failFrom = SIZE_MAX;
    }
}

// True until the countdown reaches zero, that is, until the failing allocation has happened.
bool AllocationFailure::pending() const { return t_allocationsLeft > 0; }

}  // namespace testkit
}  // namespace vexa
