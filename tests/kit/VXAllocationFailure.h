// Makes the program's allocations through the global operator new fail, as they would under a
// tight address-space limit, while a failure lives: every block from a size on, on any thread, or
// one allocation of the calling thread. The replaced operator new and delete (the sanitizer still
// sees malloc and free) sit in one object with this class, as the allocation meter's hooks do:
// under the sanitizer, whose runtime defines them ahead of the kit, a test program has them when
// it uses the class, from its start; without it, every test program has them. Until a failure is
// made they only allocate.
#ifndef VEXA_TESTS_KIT_VXALLOCATIONFAILURE_H
#define VEXA_TESTS_KIT_VXALLOCATIONFAILURE_H

#include <cstddef>

namespace vexa {
namespace testkit {

class AllocationFailure {
public:
    /** Every block of at least `bytes`, on any thread, fails while the result lives. */
    static AllocationFailure blocksFrom(size_t bytes);
    /** The `n`-th allocation of the calling thread from now (n > 0) fails while the result lives. */
    static AllocationFailure nthOfThisThread(long n);
    ~AllocationFailure();
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;

    /** The calling thread's failing allocation has not come yet. */
    bool pending() const;

private:
    explicit AllocationFailure(bool ofThread) : m_ofThread(ofThread) {}

    bool m_ofThread;
};

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXALLOCATIONFAILURE_H
