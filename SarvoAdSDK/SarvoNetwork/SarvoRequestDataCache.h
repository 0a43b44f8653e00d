// Replies kept as files in the folder "SarvoNetwork" of the user's caches folder, one file per
// key named by the MD5 of the key. On Linux the folder is excluded from backup with a
// CACHEDIR.TAG file (the cache-directory tagging convention backup tools honour).
// Each entry starts with a header giving its body's size and checksum (SarvoCacheFile), so that
// opening the folder, looking a key up and replacing an entry read headers only: a 4 MB reply
// costs the main thread no more to find than a small one. Reading an entry checks its body.
// An entry that does not read back (damaged, truncated, or of another format) counts as none and
// is never written over: it is renamed to "<file>.damaged" (or ".damaged.N"), with a log line
// naming it, when the cache opens its folder and whenever it is looked up, read or replaced. The
// other entries stay.
#ifndef SARVO_SARVONETWORK_SARVOREQUESTDATACACHE_H
#define SARVO_SARVONETWORK_SARVOREQUESTDATACACHE_H

#include <optional>
#include <string>

#include "SarvoNetwork/SarvoDataCacheProtocol.h"

class SarvoRequestDataCache : public SarvoDataCacheProtocol {
public:
    static SarvoRequestDataCache* sharedInstance();

    void setObject(const SarvoResponseObject& value, const std::string& forkey) override;
    bool objectForKey(const std::string& key, SarvoResponseObject* value) override;
    bool containsObjectForKey(const std::string& key) override;
    bool objectLastDate(const std::string& key, std::time_t* date) override;

    const std::string& cacheBasePath() const { return m_cacheBasePath; }
    /** 32 lower-case hexadecimal digits; nothing for empty text. */
    static std::optional<std::string> md5String(const std::string& text);
    std::string pathFromFileName(const std::string& key) const;

    /** The bytes of the entry file holding `value`. */
    static std::string encodeEntry(const SarvoResponseObject& value);
    /** The stored reply an entry file's bytes hold; false when they hold none. */
    static bool decodeEntry(const std::string& bytes, SarvoResponseObject* value);

    /** Makes sure a folder (excluded from backup) stands at `path`; a plain file there is
     *  moved aside first. */
    void checkPath(const std::string& path);
    /** Moves the cache to `path` (a new caches folder), checking it first. */
    void setCacheBasePath(const std::string& path);

private:
    SarvoRequestDataCache();
    std::string getCacheBasePath();
    void createPath(const std::string& path);
    void addDoNotBackupAttribute(const std::string& path);
    /** Moves every entry of the folder whose header is damaged aside. */
    void checkEntries();
    /** Whether a whole entry stands at `path`, from its header and size; a damaged one is
     *  moved aside. */
    bool lookUp(const std::string& path);
    /** Reads and checks the entry at `path` into `value`; a damaged one is moved aside. */
    bool readEntry(const std::string& path, SarvoResponseObject* value);
    /** The reply of an entry's kind tag and body (named `source` in log lines); false with the
     *  reason when there is none. */
    static bool decodeBody(const std::string& tag, std::string body, const std::string& source,
                           SarvoResponseObject* value, std::string* why);
    static void setAside(const std::string& path, const char* why);

    std::string m_cacheBasePath;
};

#endif  // SARVO_SARVONETWORK_SARVOREQUESTDATACACHE_H
