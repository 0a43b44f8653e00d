// What a launch read of the store's files, one entry per file: every part any read returned (SQLite's
// and the store's own, whatever the pass) laid together, the failed reads over each byte, and what
// the system said when an open or a read failed. A part one read could not return costs nothing
// when another read of that launch did.
// Limitations: main thread only; kept only while recording (the launch); a file written, renamed
// or removed is forgotten; at most kMaxBytes of each file.
// Dependencies: VXPreferencesFailure, VXPreferencesRescue (the page size a header names).
#ifndef VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESRECORD_H
#define VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESRECORD_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXPreferencesRecord {
public:
    /** Largest file kept, in bytes: a preferences store is far smaller. */
    static const uint64_t kMaxBytes = 64u << 20;
    /** Failed reads at one launch after which a part no read returned is given up. */
    static const int kGiveUpReads = 3;

    /** Byte ranges [first, second) of a file, ascending. */
    typedef std::vector<std::pair<uint64_t, uint64_t>> Holes;

    struct File {
        bool opened = false;                // an open of it succeeded
        uint64_t size = 0;                  // as its opens found it
        std::string bytes;                  // what the reads returned, zeros where none did
        std::map<uint64_t, uint64_t> read;  // the parts returned, merged
        std::map<uint64_t, int> failures;   // failed reads over each byte from there to the next entry
        int err = 0;                        // what the system said at the first failure (0: none)
        std::string error;                  // ... in words
        int refusal = 0;                    // ... at the first refusal (VXPreferencesFailure::isRefusal)
        bool passing = false;               // an open or a read failed for a reason that may pass
        bool lasting = false;               // ... or for one that lasts (a read-only disk, too large)

        /** The parts no read returned. */
        Holes holes() const;
        bool whole() const { return opened && holes().empty(); }
        /** Where the first part no read returned begins: a log counts up to there. */
        uint64_t readUpTo() const;
        /** The parts no read returned that fewer than `reads` failed reads covered. */
        Holes lacking(int reads = kGiveUpReads) const;
        bool refused() const { return refusal != 0; }
        bool failed() const { return err != 0; }
    };

    /** Starts keeping what reads return (the launch), or stops and forgets everything. */
    void record(bool on);
    bool recording() const { return m_on; }

    /** An open of `path` found `size` bytes. */
    void opened(const std::string& path, uint64_t size);
    /** `n` bytes at `at` of `path` were returned. */
    void read(const std::string& path, uint64_t at, const void* data, size_t n);
    /** An open (`n` 0) or a read of `n` bytes at `at` of `path` failed: what the system said, and in
     *  words. */
    void failed(const std::string& path, int err, const std::string& why, uint64_t at = 0, size_t n = 0);
    /** `path` no longer holds what was read of it (written, renamed, removed). */
    void forget(const std::string& path);
    /** What the launch read of `path`; null when nothing was noted. */
    const File* find(const std::string& path) const;

private:
    bool m_on = false;
    std::map<std::string, File> m_files;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESRECORD_H
