// Reads the preferences table's rows straight from the pages of a database SQLite refuses, the
// committed frames of its log laid over them; also the header of a database's newest first page.
// It reads only the bytes it is given, which may be anything: every read of them is bounds-checked.
// Limitations: with the free list lost, a stale row may pass for live; a torn overflow row is dropped.
#ifndef VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESRESCUE_H
#define VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESRESCUE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXPreferencesRescue {
public:
    struct Row {
        std::string key;
        bool isText = false;
        int64_t integer = 0;
        std::string text;
        bool inLog = false;  // found on a page the log gave, not the file
    };
    /** Largest database or log file read, in bytes; a preferences store is far smaller. */
    static const size_t kMaxFileSize = 64u << 20;
    /** Byte ranges [first, second) of a file that could not be read, ascending. */
    typedef std::vector<std::pair<uint64_t, uint64_t>> Holes;
    /** Each key's row in `db` under its log `wal` ("" for none); pages lost to `holes` or torn values in `lost`. */
    static std::vector<Row> scan(const std::string& db, const std::string& wal, const Holes& holes = Holes(),
                                 size_t* lost = nullptr);
    /** The page size the database header at the start of `db` names; 0 when there is none. */
    static uint32_t pageSizeOf(const std::string& db);
    /** `n` bytes of a log at an offset, null when they cannot be read; valid until its next call. */
    typedef std::function<const unsigned char*(uint64_t at, size_t n)> ReadLog;
    /** The newest first page's header, the log's (read till a read fails) over `file`'s; "" if no database's. */
    static std::string header(const std::string& file, const ReadLog& log);
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESRESCUE_H
