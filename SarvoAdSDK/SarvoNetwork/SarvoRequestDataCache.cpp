#include "SarvoNetwork/SarvoRequestDataCache.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Tools/SarvoJSON.h"
#include "Tools/SarvoMD5.h"
#include "platform/VXCommon.h"
#include "platform/linux/VXAtomicFile.h"
#include "platform/linux/VXHttpTransport.h"
#include "platform/linux/VXPreferencesStore.h"

namespace {

// Archive: a magic line, the reply's kind, then its bytes.
const char kMagic[] = "SARVOCACHE1\n";
const size_t kHead = sizeof kMagic - 1;
// No reply the transport takes is larger.
const size_t kLargestEntry = vexa::VXHttpTransport::kDefaultMaxReplyBytes + kHead + 2;

bool makeFolders(const std::string& folder, std::string* error) {
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            *error = std::strerror(errno);
            return false;
        }
    }
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = "not a folder";
        return false;
    }
    return true;
}

// The file's bytes; false when it cannot be read or holds more than `limit` bytes.
bool readFile(const std::string& path, size_t limit, std::string* bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[8192];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (bytes->size() + n > limit) {
            ok = false;
            break;
        }
        bytes->append(buf, n);
    }
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    return ok;
}

// An entry's file name: the 32 hexadecimal digits of an MD5 digest.
bool isEntryName(const char* name) {
    size_t n = 0;
    for (; name[n]; ++n) {
        if (!std::isxdigit(static_cast<unsigned char>(name[n])) || std::isupper(static_cast<unsigned char>(name[n]))) {
            return false;
        }
    }
    return n == 32;
}

}  // namespace

SarvoRequestDataCache* SarvoRequestDataCache::sharedInstance() {
    static SarvoRequestDataCache* instance = new SarvoRequestDataCache();
    return instance;
}

SarvoRequestDataCache::SarvoRequestDataCache() {
    m_cacheBasePath = getCacheBasePath();
    checkEntries();
}

std::string SarvoRequestDataCache::getCacheBasePath() {
    std::string caches = vexa::VXPreferencesStore::cachesFolder();
    if (caches.empty()) caches = "/tmp";
    const std::string path = caches + "/SarvoNetwork";
    checkPath(path);
    return path;
}

void SarvoRequestDataCache::setCacheBasePath(const std::string& path) {
    checkPath(path);
    m_cacheBasePath = path;
    checkEntries();
}

void SarvoRequestDataCache::checkPath(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        createPath(path);
    } else if (!S_ISDIR(st.st_mode)) {
        // Whatever stands there is kept beside the folder, not removed.
        if (moveAside(path, "a file where the cache folder belongs").empty()) {
            vexa::VXLog("error in removing file：%s", std::strerror(errno));
        }
        createPath(path);
    }
}

void SarvoRequestDataCache::createPath(const std::string& path) {
    std::string error;
    if (!makeFolders(path, &error)) {
        vexa::VXLog("error in creating cache folder:%s", error.c_str());
        return;
    }
    addDoNotBackupAttribute(path);
}

void SarvoRequestDataCache::addDoNotBackupAttribute(const std::string& path) {
    static const char kTag[] =
        "Signature: 8a477f597d28d172789f06886806bc55\n"
        "# This folder holds cached ad server replies; backups may skip it.\n";
    if (!vexa::vxWriteFileAtomically(path + "/CACHEDIR.TAG", kTag, sizeof kTag - 1)) {
        vexa::VXLog("error in set back up attribute: %s", "cannot write CACHEDIR.TAG");
    }
}

std::optional<std::string> SarvoRequestDataCache::md5String(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return SarvoMD5::hexDigest(text);
}

std::string SarvoRequestDataCache::pathFromFileName(const std::string& key) const {
    return m_cacheBasePath + "/" + md5String(key).value_or("");
}

std::string SarvoRequestDataCache::moveAside(const std::string& path, const char* why) {
    std::string aside = path + ".damaged";
    struct stat st;
    for (int n = 1; ::lstat(aside.c_str(), &st) == 0; ++n) {
        if (n > 999) return std::string();
        aside = path + ".damaged." + std::to_string(n);
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0) return std::string();
    vexa::VXLog("sarvo: %s: %s, moved aside to %s", path.c_str(), why, aside.c_str());
    return aside;
}

bool SarvoRequestDataCache::decodeEntry(const std::string& bytes, SarvoResponseObject* value) {
    if (bytes.size() < kHead + 2 || bytes.compare(0, kHead, kMagic) != 0 || bytes[kHead + 1] != '\n') return false;
    const int kind = bytes[kHead] - '0';
    if (kind < SarvoResponseObject::kBytes || kind > SarvoResponseObject::kXML) return false;
    SarvoResponseObject out;
    out.kind = static_cast<SarvoResponseObject::Kind>(kind);
    out.bytes = bytes.substr(kHead + 2);
    if (out.kind == SarvoResponseObject::kJSON) {
        out.json = SarvoJSON::parse(out.bytes);
        if (!out.json) return false;
    }
    *value = std::move(out);
    return true;
}

bool SarvoRequestDataCache::checkEntry(const std::string& path, SarvoResponseObject* value) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::string bytes;
    SarvoResponseObject read;
    if (readFile(path, kLargestEntry, &bytes) && decodeEntry(bytes, value ? value : &read)) return true;
    if (::stat(path.c_str(), &st) != 0) return false;  // gone meanwhile
    if (moveAside(path, "damaged or foreign cached reply").empty()) {
        vexa::VXLog("sarvo: the damaged cached reply %s cannot be moved aside: %s", path.c_str(), std::strerror(errno));
    }
    return false;
}

void SarvoRequestDataCache::checkEntries() {
    DIR* dir = ::opendir(m_cacheBasePath.c_str());
    if (!dir) return;
    std::vector<std::string> entries;
    while (dirent* e = ::readdir(dir)) {
        if (isEntryName(e->d_name)) entries.push_back(m_cacheBasePath + "/" + e->d_name);
    }
    ::closedir(dir);
    for (const std::string& path : entries) checkEntry(path, nullptr);
}

void SarvoRequestDataCache::setObject(const SarvoResponseObject& value, const std::string& forkey) {
    if (value.isNone()) return;
    const std::string path = pathFromFileName(forkey);
    // A damaged entry is kept aside rather than written over.
    containsObjectForKey(forkey);
    std::string archive = kMagic;
    archive += static_cast<char>('0' + value.kind);
    archive += '\n';
    archive += value.bytes;
    if (!vexa::vxWriteFileAtomically(path, archive.data(), archive.size())) {
        vexa::VXLog("缓存数据写入失败");
    }
}

bool SarvoRequestDataCache::containsObjectForKey(const std::string& key) {
    return checkEntry(pathFromFileName(key), nullptr);
}

bool SarvoRequestDataCache::objectForKey(const std::string& key, SarvoResponseObject* value) {
    return checkEntry(pathFromFileName(key), value);
}

bool SarvoRequestDataCache::objectLastDate(const std::string& key, std::time_t* date) {
    struct stat st;
    if (::stat(pathFromFileName(key).c_str(), &st) != 0) return false;
    *date = st.st_mtime;
    return true;
}
