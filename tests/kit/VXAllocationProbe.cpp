/*
 * Keeps the largest block requested, through AddressSanitizer's malloc hook, in one atomic. The
 * probe's constructor installs the hooks on first use and then resets the maximum. Without the
 * sanitizer, available() reports false and largest() keeps the 0 that the constructor stored.
 */
#include "VXAllocationProbe.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define VX_PROBE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_PROBE_ASAN 1
#endif
#endif

namespace vexa {
namespace testkit {

namespace {

std::atomic<size_t> s_largest{0};

}  // namespace

#if VX_PROBE_ASAN
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                        void (*onFree)(const volatile void*));
namespace {

void noteMalloc(const volatile void*, size_t size) {
    size_t seen = s_largest.load(std::memory_order_relaxed);
    // A failed exchange reloads `seen`, so the value only rises and concurrent threads cannot
    // lower it.
    while (size > seen && !s_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}
void noteFree(const volatile void*) {}

bool hooked() {
    // The function-local static installs the hooks once; a nonzero return counts as installed.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(noteMalloc, noteFree) != 0;
    return installed;
}

}  // namespace

bool AllocationProbe::available() { return hooked(); }
#else
bool AllocationProbe::available() { return false; }
#endif

AllocationProbe::AllocationProbe() {
    // Called for its side effect, so the hooks are in place before the maximum is reset.
    available();
    s_largest = 0;
}

size_t AllocationProbe::largest() const { return s_largest.load(); }

}  // namespace testkit
}  // namespace vexa
