// Reads the rows of the preferences table straight from the pages of a database file that SQLite
// refuses (a damaged header, a zeroed root page, a file cut short), with the committed frames of
// its write-ahead log laid over them: every row on a page that is still whole comes back, however
// the pages above it fared. Pages are taken at the page size a header that reads (or the log)
// names, and where neither does, or it yields nothing, at the size the file's structure shows: the
// one at which the most pages that read are b-tree pages (the smaller on a tie; SQLite's default
// where none is), so a damaged or lost page-size field costs nothing, and a size that reads pages
// cut by holes as halves never drops pages that read whole. Rows on pages an interior page of the
// table refers to come before those of pages none refers to. Someone else's database (its schema
// page names no preferences table) gives nothing. Also finds the header of a file's newest first
// page the same way, for the mark a store keeps there. Everything read is bounds-checked: the bytes
// may be anything.
// Limitations: when the first page (with it the free list) is lost, a stale row on a free page is
// told from a live one only where an interior page over the live one reads (else the first found
// wins, and a free interior page of a table once three levels deep vouches for its stale leaves);
// a row that spills onto a lost overflow page is dropped, and so is one whose overflow chain does
// not end where its value does (a page of it damaged, or zeroed before the last): its bytes are not
// all its own. A last overflow page zeroed (a write lost) reads as a value that ends in zeros, as
// SQLite reads it: nothing in the file tells the two apart.
// Dependencies: POSIX file calls only.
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

    /** The rows found in the database image `db` with the log image `wal` ("" for none) over
     *  it, each key once; the pages that overlap `holes` are skipped, and counted in `lost` (but
     *  free ones, which hold no values, and pages the log holds; the first page is counted), at the page
     *  size the rows were read at, with each page that read but holds a value that did not (one whose
     *  key was not read elsewhere). Any bytes at all may be given. */
    static std::vector<Row> scan(const std::string& db, const std::string& wal, const Holes& holes = Holes(),
                                 size_t* lost = nullptr);

    /** The page size the database header at the start of `db` names; 0 when `db` does not begin
     *  with a database header naming a valid one. */
    static uint32_t pageSizeOf(const std::string& db);

    /** Reads `n` bytes of a log at an offset: null when they cannot be read (a failed read, the
     *  log's end); what it returns lasts until its next call. */
    typedef std::function<const unsigned char*(uint64_t at, size_t n)> ReadLog;

    /** The header (the first 100 bytes) of a database's newest first page: the log's last
     *  committed frame of it, read a frame at a time through `log` (empty for no log) up to the
     *  first that cannot be read, else the file's (`file`, its first bytes); "" when that page is
     *  no database's first page. Any bytes at all may be given. */
    static std::string header(const std::string& file, const ReadLog& log);

    /** Reads the whole regular file at `path` (at most `limit` bytes) without ever blocking: a
     *  FIFO, device, folder or larger file is refused. False with the reason in `error`; `errno`
     *  is left set when a system call failed (ENOENT for a missing file). */
    static bool readRegularFile(const std::string& path, size_t limit, std::string* bytes, std::string* error);
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESRESCUE_H
