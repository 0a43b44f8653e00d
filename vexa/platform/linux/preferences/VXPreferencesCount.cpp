/*
 * Keeps a per-file launch count in the record at the store's path plus ".unread": each file's base
 * name has a count and the inode it had, and the record ends with a checksum line. The record of
 * the last launch is read once, on the first count or carry. count, carry and uncount then build
 * this launch's map, and each change is written back at once by write. end makes a last write and,
 * if that fails, removes a record that counts further than this launch.
 */
#include "platform/linux/preferences/VXPreferencesCount.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "platform/linux/preferences/VXPreferencesFailure.h"
#include "platform/linux/preferences/VXPreferencesMoves.h"
#include "platform/linux/preferences/VXPreferencesVfs.h"

NS_VX_BEGIN

namespace {

// Everything after the last slash; the whole string when there is none, as npos + 1 is 0.
std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A 32-bit multiply-xor hash of every byte, used as the record's checksum.
uint32_t sumOf(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

VXPreferencesCount::VXPreferencesCount(const std::string& store, VXPreferencesVfs* vfs, VXPreferencesMoves* moves)
    : m_path(store + ".unread"), m_folder(VXPreferencesVfs::folderOf(store)), m_vfs(vfs), m_moves(moves) {}

// One line per file in name order, for example "2 77 a.plist\n", then "sum " and the hash of all
// those lines.
std::string VXPreferencesCount::text(const std::map<std::string, Unread>& counts) {
    std::string text;
    for (const auto& entry : counts) {
        text += std::to_string(entry.second.launches) + " " + std::to_string(entry.second.inode) + " " + entry.first + "\n";
    }
    return text + "sum " + std::to_string(sumOf(text)) + "\n";
}

// Any failure leaves counts empty, so a damaged record counts as no record.
bool VXPreferencesCount::read(const std::string& text, std::map<std::string, Unread>* counts) {
    counts->clear();
    const size_t sum = text.rfind("sum ");
    // The last "sum " must start a line, and the text must end in a newline.
    if (sum == std::string::npos || (sum > 0 && text[sum - 1] != '\n') || text.empty() || text.back() != '\n') return false;
    const std::string lines = text.substr(0, sum);
    // The sum line must be exactly the one text would write for the lines before it, so trailing
    // bytes or an edited count fail here.
    if (text.substr(sum) != "sum " + std::to_string(sumOf(lines)) + "\n") return false;
    std::istringstream in(lines);
    std::string line;
    // The name is the rest of the line after the two numbers, so it may hold spaces.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Unread entry;
        std::string name;
        // Counts this program writes only: at least one, at most the most it counts.
        if (!(fields >> entry.launches >> entry.inode) || !std::getline(fields >> std::ws, name) || name.empty() ||
            entry.launches < 1 || entry.launches > kMaxCounted) {
            counts->clear();
            return false;
        }
        (*counts)[name] = entry;
    }
    return true;
}

void VXPreferencesCount::readLastLaunch(std::string* restarted) {
    // One that cannot be read is written anew, as another file; one that is no record is moved aside.
    m_lastRead = true;
    std::string text, error;
    struct stat st;
    // A record path that is a folder, link or other non-regular file leaves the last launch empty
    // and is moved aside where possible.
    if (VXPreferencesVfs::lstat(m_path, &st) == 0 && !S_ISREG(st.st_mode)) {
        std::string aside;
        const char* kind = VXPreferencesVfs::kindOf(st.st_mode);
        *restarted = m_moves->setAside(m_path, &aside)
                         ? "counted from one again, as " + m_path + " was " + kind + ": moved aside to " + aside
                         : "counted from one again, as " + m_path + " is " + kind + " that cannot be moved aside (" +
                               std::strerror(errno) + ")";
    } else if (m_vfs->readFile(m_path, 4096, &text, &error)) {
        // m_onDisk mirrors what the file holds, which end compares against; it is empty after a
        // damaged read.
        if (!read(text, &m_lastLaunch)) *restarted = "counted from one again, as its record " + m_path + " is damaged";
        m_onDisk = m_lastLaunch;
    } else if (VXPreferencesFailure::ofErrno(errno) != VXPreferencesFailure::Kind::Absent) {
        const int err = errno;
        const std::string denied = VXPreferencesFailure::refused(m_path, err);
        *restarted = "counted from one again, as its record " + m_path + " cannot be read: " +
                     (denied.empty() ? std::string(std::strerror(err)) : denied);
    }
}

// Returns this launch's count for the file; note gets the restart reason, a write problem or
// nothing.
int VXPreferencesCount::count(const std::string& file, std::string* note) {
    std::string restarted;
    if (!m_lastRead) readLastLaunch(&restarted);
    const std::string name = baseName(file);
    struct stat st;
    Unread now;
    // An inode of 0 means it could not be told, and it then matches any inode.
    now.inode = VXPreferencesVfs::lstat(file, &st) == 0 ? static_cast<uint64_t>(st.st_ino) : 0;
    now.launches = 1;
    auto last = m_lastLaunch.find(name);
    // The same file, when its inode could be told both times.
    if (last != m_lastLaunch.end() && (!now.inode || !last->second.inode || now.inode == last->second.inode)) {
        // A last count of 3 for the same inode gives 4.
        now.launches = std::min(last->second.launches, kMaxCounted) + 1;
        // An unknown inode keeps the last launch's inode, so a later launch can still compare.
        if (!now.inode) now.inode = last->second.inode;
    }
    m_thisLaunch[name] = now;
    m_unwritten = true;
    bool named = false;
    // named tells apart a record that was renamed into place but whose folder flush failed from
    // one that was not written.
    const std::string why = write(&named);
    *note = why.empty() ? restarted
            : named     ? "counted, but " + why + ": a power cut may undo the count"
                        : "this launch is not counted yet: " + why +
                              "; its count is tried again within the run, and the launch goes uncounted only if no "
                              "try writes it";
    return now.launches;
}

// Keeps a file that this launch does not count at its last launch's count, so the next write does
// not drop it.
void VXPreferencesCount::carry(const std::string& file) {
    const std::string name = baseName(file);
    std::string ignored;  // nothing is counted: no note
    if (!m_lastRead) readLastLaunch(&ignored);
    auto last = m_lastLaunch.find(name);
    // Nothing happens when the file is already in this launch's map or had no count last launch.
    if (m_thisLaunch.count(name) || last == m_lastLaunch.end()) return;
    m_thisLaunch[name] = last->second;
    m_unwritten = true;
}

// Undoes this launch's count: it goes back to the last launch's entry, or is removed when forget
// is set or there was none.
void VXPreferencesCount::uncount(const std::string& file, bool forget) {
    const std::string name = baseName(file);
    if (!m_thisLaunch.count(name)) return;
    auto last = m_lastLaunch.find(name);
    if (forget || last == m_lastLaunch.end()) {
        m_thisLaunch.erase(name);
    } else {
        m_thisLaunch[name] = last->second;
    }
    m_unwritten = true;
    // The write result is not reported, and m_unwritten stays set when it fails, so end tries
    // again.
    write();
}

// True when the record holds this launch's counts.
bool VXPreferencesCount::end() {
    if (!m_unwritten || write().empty()) return true;
    // Not written (a full disk): a record counting a file further than this launch does would bring its
    // give-up early. It goes (a removal needs no room): every count starts again, which only delays.
    bool ahead = false;
    // ahead is true when any recorded file is missing from this launch or has a higher count than
    // this launch gives it.
    for (const auto& disk : m_onDisk) {
        auto now = m_thisLaunch.find(disk.first);
        ahead = ahead || now == m_thisLaunch.end() || now->second.launches < disk.second.launches;
    }
    if (ahead && (!VXPreferencesVfs::exists(m_path) || VXPreferencesVfs::unlink(m_path) == 0)) {
        m_onDisk.clear();
        m_dropUnflushed = true;
    }
    // m_dropUnflushed marks a removal or move not yet made lasting by a folder flush; it is
    // retried on every write and end.
    if (m_dropUnflushed && VXPreferencesVfs::syncFolder(m_folder)) m_dropUnflushed = false;
    return false;
}

// Returns "" when this launch's map is on disk and its folder is flushed, or else the reason it is
// not.
std::string VXPreferencesCount::write(bool* named) {
    const std::string flushFailed = "cannot flush its folder " + m_folder + ": ";
    struct stat st;
    if (VXPreferencesVfs::lstat(m_path, &st) == 0 && !S_ISREG(st.st_mode)) {
        // No record of this program's: out of the way, never removed.
        std::string aside;
        if (!m_moves->setAside(m_path, &aside)) {
            return m_path + " is " + VXPreferencesVfs::kindOf(st.st_mode) + " that cannot be moved aside: " + std::strerror(errno);
        }
        m_dropUnflushed = true;
    }
    // No counts left: the record is removed rather than written empty.
    if (m_thisLaunch.empty()) {
        if (VXPreferencesVfs::exists(m_path)) {
            if (VXPreferencesVfs::unlink(m_path) != 0) return "cannot remove " + m_path + ": " + std::strerror(errno);
            m_dropUnflushed = true;
        }
        m_onDisk.clear();
        if (m_dropUnflushed && !VXPreferencesVfs::syncFolder(m_folder)) return flushFailed + std::strerror(errno);
        m_dropUnflushed = false;
        m_unwritten = false;
        return std::string();
    }
    // Written whole under another name first: a write that fails leaves the last launch's count.
    const std::string next = m_path + ".fresh";
    std::string why = VXPreferencesVfs::writeFlushed(next, text(m_thisLaunch));
    // The rename replaces the record in one step, so a reader sees either the old file or the new
    // one whole.
    if (why.empty() && VXPreferencesVfs::rename(next, m_path) != 0) why = "cannot name " + m_path + ": " + std::strerror(errno);
    // Named, this launch's count is what the disk holds (a folder flush that failed is said apart).
    if (named) *named = why.empty();
    if (why.empty()) {
        m_unwritten = false;
        m_onDisk = m_thisLaunch;
    }
    // The counts already count as written here, and only the flush failure is returned.
    if (why.empty() && !VXPreferencesVfs::syncFolder(m_folder)) why = flushFailed + std::strerror(errno);
    // A leftover ".fresh" from a failed write or rename is removed, and the result of that removal
    // is not checked.
    if (VXPreferencesVfs::exists(next)) VXPreferencesVfs::unlink(next);
    return why;
}

NS_VX_END
