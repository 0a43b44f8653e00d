// Reads the preferences table's rows straight from the pages of a database SQLite refuses, with
// the committed frames of its log laid over them: every row on a page that is still whole comes
// back. Also finds the header of a database's newest first page, for the store's mark.
// Everything read is bounds-checked: the bytes may be anything.
// Limitations: with the first page (and so the free list) lost, a stale row on a free page is told
// from a live one only where an interior page over the live one reads; a row whose overflow chain
// is lost or does not end where its value does is dropped.
// Dependencies: none; it reads only the bytes it is given.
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

    /** The rows of `db` with the log `wal` ("" for none) over it, each key once. Pages that overlap
     *  `holes`, and pages holding a value that did not read whole, are counted in `lost`. */
    static std::vector<Row> scan(const std::string& db, const std::string& wal, const Holes& holes = Holes(),
                                 size_t* lost = nullptr);

    /** The page size the database header at the start of `db` names; 0 when there is none. */
    static uint32_t pageSizeOf(const std::string& db);

    /** `n` bytes of a log at an offset, null when they cannot be read; valid until its next call. */
    typedef std::function<const unsigned char*(uint64_t at, size_t n)> ReadLog;

    /** The first 100 bytes of the newest first page: the log's last committed frame of it (read
     *  through `log` up to its first failed read), else `file`'s; "" when that is no database's. */
    static std::string header(const std::string& file, const ReadLog& log);
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESRESCUE_H
