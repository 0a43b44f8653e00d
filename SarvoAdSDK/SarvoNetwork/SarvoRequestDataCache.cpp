#include "SarvoNetwork/SarvoRequestDataCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Tools/SarvoJSON.h"
#include "Tools/SarvoMD5.h"
#include "platform/VXCommon.h"
#include "platform/linux/VXAtomicFile.h"
#include "platform/linux/VXPreferencesStore.h"

namespace {

// Archive: a magic line, the reply's kind, then its bytes.
const char kMagic[] = "SARVOCACHE1\n";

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

}  // namespace

SarvoRequestDataCache* SarvoRequestDataCache::sharedInstance() {
    static SarvoRequestDataCache* instance = new SarvoRequestDataCache();
    return instance;
}

SarvoRequestDataCache::SarvoRequestDataCache() { m_cacheBasePath = getCacheBasePath(); }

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
}

void SarvoRequestDataCache::checkPath(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        createPath(path);
    } else if (!S_ISDIR(st.st_mode)) {
        if (std::remove(path.c_str()) != 0) vexa::VXLog("error in removing file：%s", std::strerror(errno));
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

void SarvoRequestDataCache::setObject(const SarvoResponseObject& value, const std::string& forkey) {
    if (value.isNone()) return;
    std::string archive = kMagic;
    archive += static_cast<char>('0' + value.kind);
    archive += '\n';
    archive += value.bytes;
    if (!vexa::vxWriteFileAtomically(pathFromFileName(forkey), archive.data(), archive.size())) {
        vexa::VXLog("缓存数据写入失败");
    }
}

bool SarvoRequestDataCache::containsObjectForKey(const std::string& key) {
    struct stat st;
    return ::stat(pathFromFileName(key).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SarvoRequestDataCache::objectForKey(const std::string& key, SarvoResponseObject* value) {
    if (!containsObjectForKey(key)) return false;
    FILE* f = std::fopen(pathFromFileName(key).c_str(), "rb");
    if (!f) return false;
    std::string bytes;
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    const size_t head = sizeof kMagic - 1;
    if (bytes.size() < head + 2 || bytes.compare(0, head, kMagic) != 0 || bytes[head + 1] != '\n') {
        vexa::VXLog("sarvo: cached reply %s is damaged", key.c_str());
        return false;
    }
    const int kind = bytes[head] - '0';
    if (kind < SarvoResponseObject::kBytes || kind > SarvoResponseObject::kXML) return false;
    SarvoResponseObject out;
    out.kind = static_cast<SarvoResponseObject::Kind>(kind);
    out.bytes = bytes.substr(head + 2);
    if (out.kind == SarvoResponseObject::kJSON) {
        out.json = SarvoJSON::parse(out.bytes);
        if (!out.json) return false;
    }
    *value = std::move(out);
    return true;
}

bool SarvoRequestDataCache::objectLastDate(const std::string& key, std::time_t* date) {
    struct stat st;
    if (::stat(pathFromFileName(key).c_str(), &st) != 0) return false;
    *date = st.st_mtime;
    return true;
}
