/*
 * Writes generated files under one root folder, making folders on the way, and keeps in memory
 * what was written: each file's path, kind and size in write order, and a set of the same paths so
 * that no path is written twice. expect and painted touch no files. They only record the names a
 * test should find in a file and the text lines drawn into a picture, for the checks to read back
 * alongside files().
 */
#include "ResBundle.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace resgen {

namespace {

// Makes every folder prefix that ends at a '/', so the part after the last slash counts as a file
// name: "out/a/b.png" makes "out" and then "out/a". The search starts at index 1 so that a leading
// '/' yields no empty folder name. A folder that already exists is accepted, and any other mkdir
// failure throws.
void makeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            throw std::runtime_error("cannot make folder " + folder);
        }
    }
}

}  // namespace

ResBundle::ResBundle(std::string root) : m_root(std::move(root)) {
    while (m_root.size() > 1 && m_root.back() == '/') m_root.pop_back();
    // The appended '/' makes makeFolders create the root folder itself.
    makeFolders(m_root + "/");
}

void ResBundle::write(const std::string& relPath, const std::string& bytes, FileKind kind) {
    // Any "..", even inside a name such as "a..b", is refused, so that every write lands under the
    // root.
    if (relPath.empty() || relPath[0] == '/' || relPath.find("..") != std::string::npos) {
        throw std::runtime_error("not a bundle path: " + relPath);
    }
    // Checked before fopen, which would otherwise truncate the earlier file.
    if (has(relPath)) throw std::runtime_error("written twice: " + relPath);
    const std::string full = m_root + "/" + relPath;
    makeFolders(full);
    FILE* file = std::fopen(full.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + full);
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    // fclose is checked as well, since buffered bytes can fail when flushed. The file is recorded
    // only after both checks pass.
    if (std::fclose(file) != 0 || written != bytes.size()) throw std::runtime_error("cannot write " + full);
    m_files.push_back(WrittenFile{relPath, kind, bytes.size()});
    m_paths.insert(relPath);
}

bool ResBundle::has(const std::string& relPath) const {
    return m_paths.count(relPath) != 0;
}

size_t ResBundle::totalBytes() const {
    size_t total = 0;
    for (const WrittenFile& f : m_files) total += f.bytes;
    return total;
}

void ResBundle::expect(const std::string& relPath, Check check, const std::string& name, const std::string& detail,
                       const std::string& detail2) {
    m_expectations.push_back(Expectation{relPath, check, name, detail, detail2});
}

void ResBundle::painted(const std::string& picture, std::vector<std::string> lines) {
    m_painted[picture] = std::move(lines);
}

// The pointer stays valid while the bundle lives, but a later painted call for the same picture
// replaces the lines it points to.
const std::vector<std::string>* ResBundle::paintedLines(const std::string& picture) const {
    const auto found = m_painted.find(picture);
    return found == m_painted.end() ? nullptr : &found->second;
}

}  // namespace resgen
