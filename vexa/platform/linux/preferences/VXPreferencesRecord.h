// What a launch read of the store's files, one entry per file (the store, its log, its new copy, a
// copy aside): every part any read returned, SQLite's own and the store's page scans and looks at
// the mark alike, whatever the pass, laid together; the parts no read returned; and what the
// system said when an open or a read failed, a refusal told apart. The launch's verdicts (what a
// file gave, whether it may be counted and given up) and the lines that tell them are made from it,
// so that a part one read could not return costs nothing when another read of that launch did.
// Limitations: main thread only (SQLite reads the store's files on it); kept only while recording
// (the launch); a file written, renamed or removed is forgotten, as what was read of it is no
// longer what is there; at most kMaxBytes of each file.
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
        bool opened = false;  // an open of it succeeded
        uint64_t size = 0;    // as its opens found it
        std::string bytes;    // what the reads returned, zeros where none did
        std::map<uint64_t, uint64_t> read;  // the parts returned, merged
        std::map<uint64_t, int> failures;   // failed reads that covered each byte from there on, up
                                            // to the next entry (none: 0)
        int err = 0;          // what the system said at the first failure (0: none failed)
        std::string error;    // ... in words
        int refusal = 0;       // what the system said at the first open or read it refused (0: none
                               // was; VXPreferencesFailure::isRefusal): the system's say, not the disk's
        bool passing = false;  // an open or a read failed for a reason that may pass (an I/O error)
        bool lasting = false;  // ... or for another that lasts (a read-only disk, too large)

        /** The parts no read returned. */
        Holes holes() const;
        /** Every byte of it was returned by some read. */
        bool whole() const { return opened && holes().empty(); }
        /** Where the first part no read returned begins: a log counts up to there. */
        uint64_t readUpTo() const;
        /** The largest read that counts against the bytes it asked for when it fails: a page of the
         *  file (its header's size once returned), or a frame of a log. */
        uint64_t partSize() const;
        /** The parts no read returned that fewer than `reads` failed reads covered. */
        Holes lacking(int reads = kGiveUpReads) const;
        /** Whether an open or a read of it was refused. */
        bool refused() const { return refusal != 0; }
        /** Whether any open or read of it failed. */
        bool failed() const { return err != 0; }
    };

    /** Starts keeping what reads return (the launch), or stops and forgets everything. */
    void record(bool on);
    bool recording() const { return m_on; }

    /** An open of `path` found `size` bytes. */
    void opened(const std::string& path, uint64_t size);
    /** `n` bytes at `at` of `path` were returned. */
    void read(const std::string& path, uint64_t at, const void* data, size_t n);
    /** An open or a read of `path` failed: what the system said, and in words; for a read, the
     *  `n` bytes at `at` it was asked for (each counts it). */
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
