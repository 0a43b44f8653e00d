// What a launch read of each of the store's files: the parts any read returned, laid together (a part
// one read could not return costs nothing when another did), and the failed reads over each byte.
// Limitations: main thread only; kept only while recording; a file larger than any store is not kept.
// Dependencies: VXPreferencesFailure, VXPreferencesRescue (the page size a header names, the largest file).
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
    static const int kGiveUpReads = 3;  // failed reads of a part at one launch, then given up
    typedef std::vector<std::pair<uint64_t, uint64_t>> Holes;  // [first, second), ascending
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
        Holes holes() const;  // the parts no read returned
        bool whole() const { return opened && holes().empty(); }
        uint64_t readUpTo() const;  // where the first hole begins: a log counts up to there
        Holes lacking(int reads = kGiveUpReads) const;  // the holes fewer than `reads` failed reads covered
        bool refused() const { return refusal != 0; }
        bool failed() const { return err != 0; }
    };
    void record(bool on);  // on: keeps what reads return (the launch); off: forgets everything
    bool recording() const { return m_on; }
    void opened(const std::string& path, uint64_t size);
    void read(const std::string& path, uint64_t at, const void* data, size_t n);
    void failed(const std::string& path, int err, const std::string& why, uint64_t at = 0, size_t n = 0);
    void forget(const std::string& path);  // it was written, renamed or removed
    const File* find(const std::string& path) const;

private:
    bool m_on = false;
    std::map<std::string, File> m_files;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESRECORD_H
