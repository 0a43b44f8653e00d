#include "platform/linux/preferences/VXPreferencesRecord.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/linux/preferences/VXPreferencesFailure.h"
#include "platform/linux/preferences/VXPreferencesRescue.h"

NS_VX_BEGIN

namespace {

// The largest read whose failure counts against the bytes it asked for: a page of the file (its
// header's size once returned), or a log's frame (a page and its header of 24 bytes); SQLite's
// default page where no header was returned tells the size.
uint64_t partSize(const VXPreferencesRecord::File& file) {
    const uint64_t frame = 24;
    if (file.readUpTo() >= 32 && file.bytes.size() >= 32) {
        const unsigned char* h = reinterpret_cast<const unsigned char*>(file.bytes.data());
        const uint32_t magic = uint32_t(h[0]) << 24 | uint32_t(h[1]) << 16 | uint32_t(h[2]) << 8 | h[3];
        const uint32_t page = uint32_t(h[8]) << 24 | uint32_t(h[9]) << 16 | uint32_t(h[10]) << 8 | h[11];
        if ((magic == 0x377f0682 || magic == 0x377f0683) && page >= 512 && page <= 65536) return page + frame;
    }
    if (file.readUpTo() >= 100 && file.bytes.size() >= 100) {
        const uint32_t page = VXPreferencesRescue::pageSizeOf(file.bytes.substr(0, 100));
        if (page != 0) return page;
    }
    return 4096 + frame;
}

}  // namespace

VXPreferencesRecord::Holes VXPreferencesRecord::File::holes() const {
    Holes holes;
    uint64_t at = 0;
    for (const auto& part : read) {
        if (part.first > at) holes.emplace_back(at, part.first);
        if (part.second > at) at = part.second;
    }
    if (at < size) holes.emplace_back(at, size);
    return holes;
}

uint64_t VXPreferencesRecord::File::readUpTo() const {
    auto first = read.find(0);
    return first == read.end() ? 0 : std::min(first->second, size);
}

VXPreferencesRecord::Holes VXPreferencesRecord::File::lacking(int reads) const {
    Holes out;
    for (const auto& hole : holes()) {
        // The failure counts across the hole: the entry at or before its start, then each inside.
        auto step = failures.upper_bound(hole.first);
        int count = step == failures.begin() ? 0 : std::prev(step)->second;
        for (uint64_t at = hole.first; at < hole.second;) {
            const uint64_t end = step == failures.end() ? hole.second : std::min(step->first, hole.second);
            if (count < reads && end > at) {
                if (!out.empty() && out.back().second == at) {
                    out.back().second = end;
                } else {
                    out.emplace_back(at, end);
                }
            }
            at = end;
            if (step != failures.end() && step->first <= at) count = (step++)->second;
        }
    }
    return out;
}

void VXPreferencesRecord::record(bool on) {
    m_on = on;
    if (!on) m_files.clear();
}

void VXPreferencesRecord::opened(const std::string& path, uint64_t size) {
    if (!m_on) return;
    File& file = m_files[path];
    // Another size is another file: nothing read of the old one holds.
    if (file.opened && file.size != size) file = File();
    file.opened = true;
    file.size = size;
}

void VXPreferencesRecord::read(const std::string& path, uint64_t at, const void* data, size_t n) {
    if (!m_on || n == 0) return;
    auto it = m_files.find(path);
    if (it == m_files.end() || !it->second.opened) return;
    File& file = it->second;
    // A file larger than any store is read by nothing that lays its parts together.
    if (file.size > kMaxBytes || at >= file.size) return;
    const uint64_t end = std::min<uint64_t>(at + n, file.size);
    if (file.bytes.size() < file.size) file.bytes.resize(static_cast<size_t>(file.size), '\0');
    std::memcpy(&file.bytes[static_cast<size_t>(at)], data, static_cast<size_t>(end - at));
    // Merged with the parts it touches or meets.
    auto part = file.read.upper_bound(at);
    if (part != file.read.begin() && std::prev(part)->second >= at) {
        --part;
    } else {
        part = file.read.emplace(at, end).first;
    }
    if (end > part->second) part->second = end;
    for (auto next = std::next(part); next != file.read.end() && next->first <= part->second;) {
        if (next->second > part->second) part->second = next->second;
        next = file.read.erase(next);
    }
}

void VXPreferencesRecord::failed(const std::string& path, int err, const std::string& why, uint64_t at, size_t n) {
    if (!m_on || VXPreferencesFailure::ofErrno(err) == VXPreferencesFailure::Kind::Absent) return;
    File& file = m_files[path];
    // A read of more than one part says only that some part of it failed, not which: only a read of
    // one part at most (a page, or a log's frame) counts against the bytes it asked for.
    if (n > 0 && n <= partSize(file) && file.opened && file.size <= kMaxBytes && at < file.size) {
        // One more failed read over [at, end): the counts split where it begins and ends.
        const uint64_t end = std::min<uint64_t>(at + n, file.size);
        for (uint64_t edge : {at, end}) {
            auto step = file.failures.upper_bound(edge);
            const int count = step == file.failures.begin() ? 0 : std::prev(step)->second;
            file.failures.emplace(edge, count);
        }
        for (auto step = file.failures.find(at); step->first < end; ++step) ++step->second;
    }
    if (err == 0) err = EIO;
    if (file.err == 0) {
        file.err = err;
        file.error = why;
    }
    if (VXPreferencesFailure::isRefusal(err)) {
        if (!file.refused()) file.refusal = err;
    } else if (VXPreferencesFailure::ofErrno(err) == VXPreferencesFailure::Kind::Passing) {
        file.passing = true;
    } else if (VXPreferencesFailure::ofErrno(err) != VXPreferencesFailure::Kind::Absent) {
        file.lasting = true;
    }
}

void VXPreferencesRecord::forget(const std::string& path) { m_files.erase(path); }

const VXPreferencesRecord::File* VXPreferencesRecord::find(const std::string& path) const {
    auto it = m_files.find(path);
    return it == m_files.end() ? nullptr : &it->second;
}

NS_VX_END
