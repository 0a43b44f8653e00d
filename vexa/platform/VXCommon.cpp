#include "platform/VXCommon.h"

#include <cstdarg>
#include <cstdio>

NS_VX_BEGIN

void VXLog(const char* format, ...) {
    char buf[kMaxLogLen + 1] = {0};
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf, kMaxLogLen, format, ap);
    va_end(ap);
    // One write per line keeps lines from different threads whole.
    std::fprintf(stdout, "Vexa: %s\n", buf);
    std::fflush(stdout);
}

NS_VX_END
