/*
 * Formats a message into a fixed 4096-byte buffer and writes it to standard error behind a
 * local-time stamp with milliseconds, the program's short name and the process id.
 */
#include "platform/linux/VXSystemLog.h"

#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>

NS_VX_BEGIN

void vxSystemLog(const char* format, ...) {
    char message[4096];
    va_list ap;
    va_start(ap, format);
    vsnprintf(message, sizeof(message), format, ap);
    va_end(ap);

    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm local;
    const time_t seconds = tv.tv_sec;
    localtime_r(&seconds, &local);
    char stamp[32];
    strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);
    // One fprintf per line keeps lines from different threads whole.
    std::fprintf(stderr, "%s.%03d %s[%d] %s\n", stamp, static_cast<int>(tv.tv_usec / 1000),
                 program_invocation_short_name, static_cast<int>(getpid()), message);
}

NS_VX_END
