/*
 * Reports a failed platform assertion on standard error after flushing standard output, then
 * aborts the process.
 */
#include "platform/VXPlatformAssert.h"

#include <cstdio>
#include <cstdlib>

NS_VX_BEGIN

void vxPlatformAssertFailed(const char* condition, const char* function, const char* file, int line) {
    std::fflush(stdout);
    std::fprintf(stderr, "Assertion failed: %s, function %s, file %s, line %d.\n", condition, function, file, line);
    std::abort();
}

NS_VX_END
