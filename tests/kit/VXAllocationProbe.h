// The largest single block allocated while a probe lives: what a test of a refusal "before
// anything is allocated" checks. Known in AddressSanitizer builds, whose allocator reports every
// allocation (malloc, new and the libraries' own); elsewhere unknown. One probe at a time.
#ifndef VEXA_TESTS_KIT_VXALLOCATIONPROBE_H
#define VEXA_TESTS_KIT_VXALLOCATIONPROBE_H

#include <cstddef>

namespace vexa {
namespace testkit {

class AllocationProbe {
public:
    /** Starts watching, from nothing seen. */
    AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    /** Whether this build can see allocations at all. */
    static bool available();
    /** The largest block allocated since the probe was made, on any thread. */
    size_t largest() const;
};

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXALLOCATIONPROBE_H
