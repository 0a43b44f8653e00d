// Gives a worker thread its own platform autorelease pool for one unit of work: construct it at
// the start of the unit, call createAutoreleasePool(), let it go out of scope when the unit ends.
//
// The desktop platform hands out no autoreleased platform objects, so on Linux the pool is empty
// and the holder keeps nothing; engine objects made on a worker thread must come from the
// thread-safe creators, which return owned references. Used only by the thread that created it.
#ifndef VEXA_PLATFORM_VXTHREAD_H
#define VEXA_PLATFORM_VXTHREAD_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXThread {
public:
    VXThread() : m_pAutoreleasePool(nullptr) {}
    /** Frees what was autoreleased on this thread since the pool was created. */
    ~VXThread();

    /** Opens the calling thread's pool for this unit of work. */
    void createAutoreleasePool();

private:
    VXThread(const VXThread&) = delete;
    VXThread& operator=(const VXThread&) = delete;

    void* m_pAutoreleasePool;
};

NS_VX_END

#endif  // VEXA_PLATFORM_VXTHREAD_H
