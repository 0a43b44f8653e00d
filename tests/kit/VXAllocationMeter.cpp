#include "VXAllocationMeter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define VX_METER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_METER_ASAN 1
#endif
#endif

namespace {

std::atomic<long long> s_live{0};
std::atomic<long long> s_peak{0};
std::atomic<size_t> s_largest{0};
thread_local size_t t_allocated = 0;

void noteAllocated(size_t size) {
    t_allocated += size;
    const long long live = s_live.fetch_add(static_cast<long long>(size), std::memory_order_relaxed) +
                           static_cast<long long>(size);
    long long peak = s_peak.load(std::memory_order_relaxed);
    while (live > peak && !s_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
}

// The size asked for, before the allocator answers: a request too large to be granted counts too.
void noteRequested(size_t size) {
    size_t largest = s_largest.load(std::memory_order_relaxed);
    while (size > largest && !s_largest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
    }
}

void noteFreed(size_t size) { s_live.fetch_sub(static_cast<long long>(size), std::memory_order_relaxed); }

}  // namespace

#if VX_METER_ASAN
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                        void (*onFree)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);

namespace {
void onMalloc(const volatile void*, size_t size) {
    noteRequested(size);
    noteAllocated(size);
}
// Called before the block is released, while the allocator still knows its size.
void onFree(const volatile void* p) {
    if (p) noteFreed(__sanitizer_get_allocated_size(p));
}

// At the program's start, so that what is freed later was counted when it was made.
const int s_hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
}  // namespace
#else
// The C library's allocator behind wrappers that count usable sizes: every entry point that
// makes or frees a block is wrapped, so what is counted in is counted out.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
void* __libc_memalign(size_t alignment, size_t size);

static void* counted(void* block) {
    if (block) noteAllocated(malloc_usable_size(block));
    return block;
}

void* malloc(size_t size) noexcept {
    noteRequested(size);
    return counted(__libc_malloc(size));
}
void* calloc(size_t count, size_t size) noexcept {
    size_t bytes = 0;
    noteRequested(__builtin_mul_overflow(count, size, &bytes) ? SIZE_MAX : bytes);
    return counted(__libc_calloc(count, size));
}
void* realloc(void* block, size_t size) noexcept {
    noteRequested(size);
    const size_t before = block ? malloc_usable_size(block) : 0;
    void* moved = __libc_realloc(block, size);
    if (moved || size == 0) noteFreed(before);
    return counted(moved);
}
void free(void* block) noexcept {
    if (block) noteFreed(malloc_usable_size(block));
    __libc_free(block);
}
void* memalign(size_t alignment, size_t size) noexcept {
    noteRequested(size);
    return counted(__libc_memalign(alignment, size));
}
void* aligned_alloc(size_t alignment, size_t size) noexcept {
    noteRequested(size);
    return counted(__libc_memalign(alignment, size));
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    noteRequested(size);
    void* block = counted(__libc_memalign(alignment, size));
    if (!block) return ENOMEM;
    *out = block;
    return 0;
}
}
#endif

namespace vexa {
namespace testkit {

AllocationMeter::AllocationMeter() {
    m_baseline = s_live.load();
    s_peak.store(m_baseline);
    s_largest.store(0);
}

size_t AllocationMeter::peakGrowth() const {
    const long long growth = s_peak.load() - m_baseline;
    return growth > 0 ? static_cast<size_t>(growth) : 0;
}

size_t AllocationMeter::largestBlock() const { return s_largest.load(); }

size_t AllocationMeter::threadAllocated() { return t_allocated; }

}  // namespace testkit
}  // namespace vexa
