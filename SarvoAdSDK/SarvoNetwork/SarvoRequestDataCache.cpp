/*
 * Stores ad-server replies one file per key, named by the key's MD5, in a folder under the caches
 * folder, each in SarvoCacheFile's framed format with the reply kind's digit as its tag. Look-ups
 * read only the header, while reads check the whole file and parse JSON bodies. An entry found
 * damaged, cut short or foreign is moved aside, never used, and every entry is checked this way at
 * construction and whenever the folder changes. Without a caches folder the base path is empty and
 * nothing is stored.
 */
#include "SarvoNetwork/SarvoRequestDataCache.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "SarvoNetwork/SarvoCacheFile.h"
#include "Tools/SarvoJSON.h"
#include "Tools/SarvoMD5.h"
#include "platform/VXCommon.h"
#include "platform/linux/VXAtomicFile.h"
#include "platform/linux/VXHttpTransport.h"
#include "platform/linux/VXLaunchOptions.h"

namespace {

// The entry's header names this format and the reply's kind; the body is the reply's bytes.
const char kFormat[] = "SARVOCACHE2";
// No reply the transport takes is larger.
const size_t kLargestBody = vexa::VXHttpTransport::kDefaultMaxReplyBytes;

// The reply kind an entry's tag names; kNone for a tag that names none.
SarvoResponseObject::Kind kindOf(const std::string& tag) {
    // Only a one-character tag is read, as a digit; the range check then refuses any digit outside
    // kBytes through kXML.
    const int kind = tag.size() == 1 ? tag[0] - '0' : -1;
    if (kind < SarvoResponseObject::kBytes || kind > SarvoResponseObject::kXML) return SarvoResponseObject::kNone;
    return static_cast<SarvoResponseObject::Kind>(kind);
}

bool makeFolders(const std::string& folder, std::string* error) {
    // Creates each prefix that ends before a '/' and then the whole path: for "/a/b" it makes
    // "/a", then "/a/b". Starting at 1 skips the root slash, and EEXIST lets levels that already
    // exist pass.
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            *error = std::strerror(errno);
            return false;
        }
    }
    // EEXIST is also given when a file stands at the path, so the result is checked; stat follows
    // links, so a link to a folder passes.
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

// Checks every entry once, so damaged ones are set aside before the first request.
SarvoRequestDataCache::SarvoRequestDataCache() {
    m_cacheBasePath = getCacheBasePath();
    checkEntries();
}

std::string SarvoRequestDataCache::getCacheBasePath() {
    const std::string caches = vexa::VXLaunchOptions::cachesFolder();
    // A shared folder such as /tmp would let any user plant replies: without a caches folder
    // of our own nothing is kept.
    if (caches.empty()) {
        vexa::VXLog("sarvo: no caches folder; ad server replies are not cached");
        return std::string();
    }
    const std::string path = caches + "/SarvoNetwork";
    checkPath(path);
    return path;
}

void SarvoRequestDataCache::setCacheBasePath(const std::string& path) {
    if (!path.empty()) checkPath(path);
    m_cacheBasePath = path;
    checkEntries();
}

void SarvoRequestDataCache::checkPath(const std::string& path) {
    struct stat st;
    // lstat rather than stat: a link at the path counts as no folder and is moved aside, not
    // followed.
    if (::lstat(path.c_str(), &st) != 0) {
        createPath(path);
    } else if (!S_ISDIR(st.st_mode)) {
        // Whatever stands there is kept beside the folder, not removed.
        if (SarvoCacheFile::moveAside(path, "a file where the cache folder belongs").empty()) {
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
    // The length leaves out the string's terminating NUL.
    if (!vexa::vxWriteFileAtomically(path + "/CACHEDIR.TAG", kTag, sizeof kTag - 1)) {
        vexa::VXLog("error in set back up attribute: %s", "cannot write CACHEDIR.TAG");
    }
}

std::optional<std::string> SarvoRequestDataCache::md5String(const std::string& text) {
    // An empty key has no digest, so pathFromFileName then names the folder itself followed by
    // '/'.
    if (text.empty()) return std::nullopt;
    return SarvoMD5::hexDigest(text);
}

std::string SarvoRequestDataCache::pathFromFileName(const std::string& key) const {
    if (m_cacheBasePath.empty()) return std::string();
    return m_cacheBasePath + "/" + md5String(key).value_or("");
}

std::string SarvoRequestDataCache::encodeEntry(const SarvoResponseObject& value) {
    // The tag is '0' plus the kind, the form kindOf reads back.
    return SarvoCacheFile::encode(kFormat, std::string(1, static_cast<char>('0' + value.kind)), value.bytes);
}

bool SarvoRequestDataCache::decodeBody(const std::string& tag, std::string body, const std::string& source,
                                       SarvoResponseObject* value, std::string* why) {
    SarvoResponseObject out;
    out.kind = kindOf(tag);
    if (out.kind == SarvoResponseObject::kNone) {
        *why = "a cached reply of an unknown kind";
        return false;
    }
    out.bytes = std::move(body);
    // Only JSON replies are parsed; other kinds keep their bytes as stored.
    if (out.kind == SarvoResponseObject::kJSON) {
        // Read as a reply from the network is: the reader's line says why it is no JSON.
        out.json = SarvoJSON::parse(out.bytes, source);
        if (!out.json) {
            *why = "a cached JSON reply that does not read";
            return false;
        }
    }
    *value = std::move(out);
    return true;
}

bool SarvoRequestDataCache::decodeEntry(const std::string& bytes, SarvoResponseObject* value) {
    std::string tag, body, why;
    // Decodes only a whole entry of a known kind whose JSON body, if any, reads; the reason for a
    // refusal is dropped.
    return SarvoCacheFile::decode(bytes, kFormat, &tag, &body) == SarvoCacheFile::kWhole &&
           decodeBody(tag, std::move(body), "sarvo: a cached reply", value, &why);
}

void SarvoRequestDataCache::setAside(const std::string& path, const char* why) {
    if (SarvoCacheFile::moveAside(path, why).empty()) {
        vexa::VXLog("sarvo: the damaged cached reply %s cannot be moved aside: %s", path.c_str(), std::strerror(errno));
    }
}

bool SarvoRequestDataCache::lookUp(const std::string& path) {
    std::string tag;
    const SarvoCacheFile::Check check = SarvoCacheFile::peek(path, kFormat, &tag);
    // A missing entry is simply absent and is left alone.
    if (check == SarvoCacheFile::kMissing) return false;
    if (check == SarvoCacheFile::kWhole && kindOf(tag) != SarvoResponseObject::kNone) return true;
    // Anything but a whole entry with a known tag is moved aside, so the next look-up finds it
    // missing.
    setAside(path, "damaged, cut short or foreign cached reply");
    return false;
}

bool SarvoRequestDataCache::readEntry(const std::string& path, SarvoResponseObject* value) {
    // `why` starts as the message for a bad frame; decodeBody replaces it when the frame is whole
    // but the body is refused.
    std::string tag, body, why = "damaged, cut short or foreign cached reply";
    SarvoCacheFile::Check check;
    bool decoded = false;
    // A kept reply is as large as a reply: without the memory to read it, it is no answer (and
    // stays, undamaged).
    try {
        check = SarvoCacheFile::read(path, kFormat, kLargestBody, &tag, &body);
        if (check == SarvoCacheFile::kMissing) return false;
        decoded = check == SarvoCacheFile::kWhole && decodeBody(tag, std::move(body), "sarvo: " + path, value, &why);
    } catch (const std::bad_alloc&) {
        vexa::VXLog("sarvo: no memory to read the cached reply %s; not used", path.c_str());
        return false;
    }
    if (decoded) return true;
    setAside(path, why.c_str());
    return false;
}

void SarvoRequestDataCache::checkEntries() {
    DIR* dir = ::opendir(m_cacheBasePath.c_str());
    if (!dir) return;
    std::vector<std::string> entries;
    // Only names SarvoCacheFile::isEntryName accepts are checked. The paths are gathered before
    // any is checked, so moving entries aside does not disturb the open listing.
    while (dirent* e = ::readdir(dir)) {
        if (SarvoCacheFile::isEntryName(e->d_name)) entries.push_back(m_cacheBasePath + "/" + e->d_name);
    }
    ::closedir(dir);
    for (const std::string& path : entries) lookUp(path);
}

void SarvoRequestDataCache::setObject(const SarvoResponseObject& value, const std::string& forkey) {
    // A reply of no kind is never stored.
    if (value.isNone()) return;
    const std::string path = pathFromFileName(forkey);
    if (path.empty()) return;
    // A damaged entry is kept aside rather than written over.
    lookUp(path);
    try {
        const std::string archive = encodeEntry(value);
        if (!vexa::vxWriteFileAtomically(path, archive.data(), archive.size())) {
            vexa::VXLog("缓存数据写入失败");
        }
    } catch (const std::bad_alloc&) {
        vexa::VXLog("sarvo: no memory to keep the reply (%zu bytes) in the cache; not kept", value.bytes.size());
    }
}

// Reads the header only: a damaged entry is moved aside and reported absent.
bool SarvoRequestDataCache::containsObjectForKey(const std::string& key) { return lookUp(pathFromFileName(key)); }

bool SarvoRequestDataCache::objectForKey(const std::string& key, SarvoResponseObject* value) {
    return readEntry(pathFromFileName(key), value);
}

bool SarvoRequestDataCache::objectLastDate(const std::string& key, std::time_t* date) {
    struct stat st;
    // The file's modification time stands for when the reply was stored. A failed stat (no entry
    // or no folder) returns false and leaves `date` untouched.
    if (::stat(pathFromFileName(key).c_str(), &st) != 0) return false;
    *date = st.st_mtime;
    return true;
}
