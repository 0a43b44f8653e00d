/*
 * Gives each test its own folder under $TMPDIR (else /tmp), with bundle, documents and caches
 * subfolders made in the constructor. The destructor deletes the whole tree. write and mkdirs
 * build paths under root() and create any missing parent folders first.
 */
#include "VXTempDirs.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace vexa {
namespace testkit {

namespace {

void mkdirAll(const std::string& path) {
    // Calls mkdir on each prefix that ends before a '/', and on the whole path: "/t/a/b" makes
    // "/t", "/t/a", "/t/a/b". Starting at 1 skips the empty prefix of a leading '/'. Errors are
    // ignored, so folders that already exist pass.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
    }
}

// std::remove deletes files and empty folders alike.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

}  // namespace

TempDirs::TempDirs() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string((tmp && *tmp) ? tmp : "/tmp") + "/vexa-test-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // mkdtemp rewrites the X's in place, so it needs the writable buffer. On failure m_root stays
    // empty, no subfolder is made and the destructor deletes nothing.
    if (!mkdtemp(buf.data())) {
        ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
        return;
    }
    m_root = std::string(buf.data()) + "/";
    m_bundle = mkdirs("bundle");
    m_documents = mkdirs("documents");
    m_caches = mkdirs("caches");
}

TempDirs::~TempDirs() {
    // FTW_DEPTH visits a folder's entries before the folder, so each folder is empty when it is
    // removed. FTW_PHYS removes links rather than following them. Up to 16 descriptors are held
    // open.
    if (!m_root.empty()) nftw(m_root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempDirs::mkdirs(const std::string& relativePath) const {
    std::string full = m_root + relativePath;
    mkdirAll(full);
    if (full.back() != '/') full += '/';
    return full;
}

std::string TempDirs::write(const std::string& relativePath, const std::string& bytes) const {
    const std::string full = m_root + relativePath;
    const size_t slash = full.rfind('/');
    if (slash != std::string::npos) mkdirAll(full.substr(0, slash));
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The path is returned even after a failed write.
    if (!out) ADD_FAILURE() << "cannot write " << full;
    return full;
}

std::string TempDirs::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace testkit
}  // namespace vexa
