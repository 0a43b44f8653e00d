#include "platform/linux/preferences/VXPreferencesRecord.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/linux/preferences/VXPreferencesFailure.h"
#include "platform/linux/preferences/VXPreferencesRescue.h"

NS_VX_BEGIN

namespace {

// The largest read whose failure counts against its bytes: a page (the size a returned header names, else
// SQLite's default), or a log's frame (a page and its header of 24 bytes).
uint64_t partSize(const VXPreferencesRecord::File& file) {
    const uint64_t frame = 24;
    if (file.readUpTo() >= 32 && file.bytes.size() >= 32) {
        const unsigned char* h = reinterpret_cast<const unsigned char*>(file.bytes.data());
        const uint32_t magic = uint32_t(h[0]) << 24 | uint32_t(h[1]) << 16 | uint32_t(h[2]) << 8 | h[3];
        const uint32_t page = uint32_t(h[8]) << 24 | uint32_t(h[9]) << 16 | uint32_t(h[10]) << 8 | h[11];
        if ((magic == 0x377f0682 || magic == 0x377f0683) && page >= 512 && page <= 65536) return page + frame;
    }
    const uint32_t page = file.readUpTo() >= 100 ? VXPreferencesRescue::pageSizeOf(file.bytes) : 0;
    return page != 0 ? page : 4096 + frame;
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
            const bool lacks = count < reads && end > at;
            if (lacks && !out.empty() && out.back().second == at) {
                out.back().second = end;
            } else if (lacks) {
                out.emplace_back(at, end);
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
    if (file.size > VXPreferencesRescue::kMaxFileSize || at >= file.size) return;
    const uint64_t end = std::min<uint64_t>(at + n, file.size);
    if (file.bytes.size() < file.size) file.bytes.resize(static_cast<size_t>(file.size), '\0');
    std::memcpy(&file.bytes[static_cast<size_t>(at)], data, static_cast<size_t>(end - at));
    auto part = file.read.upper_bound(at);
    const bool meets = part != file.read.begin() && std::prev(part)->second >= at;
    part = meets ? std::prev(part) : file.read.emplace(at, end).first;
    if (end > part->second) part->second = end;
    for (auto next = std::next(part); next != file.read.end() && next->first <= part->second;) {
        if (next->second > part->second) part->second = next->second;
        next = file.read.erase(next);
    }
}

void VXPreferencesRecord::failed(const std::string& path, int err, const std::string& why, uint64_t at, size_t n) {
    if (!m_on || VXPreferencesFailure::ofErrno(err) == VXPreferencesFailure::Kind::Absent) return;
    File& file = m_files[path];
    // A read of more than one part does not say which part failed: it counts against no byte.
    const bool onePart = n > 0 && n <= partSize(file);
    if (onePart && file.opened && file.size <= VXPreferencesRescue::kMaxFileSize && at < file.size) {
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
