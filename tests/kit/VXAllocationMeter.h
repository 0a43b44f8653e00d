// Counts the heap's use from inside the test program, for tests that bound what an input costs
// without timing anything: the bytes live at once (their peak since a mark), the largest single
// block asked for since the mark (a refusal "before anything is allocated"), and the bytes each
// thread has asked for. With AddressSanitizer it counts through its allocator's hooks (the
// sizes the program asked for, none of the sanitizer's padding or quarantine); without it,
// through wrappers of the C library's allocator in the test program (usable sizes). A test
// program that uses it counts from its start.
#ifndef VEXA_TESTS_KIT_VXALLOCATIONMETER_H
#define VEXA_TESTS_KIT_VXALLOCATIONMETER_H

#include <cstddef>

namespace vexa {
namespace testkit {

class AllocationMeter {
public:
    /** Marks the moment: the peak counts from the bytes live now. One meter at a time. */
    AllocationMeter();
    /** The most bytes live on the heap at once since the mark, less those live at the mark. */
    size_t peakGrowth() const;
    /** The largest single block asked for since the mark, on any thread. */
    size_t largestBlock() const;
    /** All the bytes the calling thread has asked the heap for so far, freed or not. */
    static size_t threadAllocated();

private:
    long long m_baseline;
};

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXALLOCATIONMETER_H
