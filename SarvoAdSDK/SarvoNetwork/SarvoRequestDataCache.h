// Replies kept as files in the folder "SarvoNetwork" of the user's caches folder, one file per
// key named by the MD5 of the key. On Linux the folder is excluded from backup with a
// CACHEDIR.TAG file (the cache-directory tagging convention backup tools honour).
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

    /** Makes sure a folder (excluded from backup) stands at `path`, replacing a plain file. */
    void checkPath(const std::string& path);
    /** Moves the cache to `path` (a new caches folder), checking it first. */
    void setCacheBasePath(const std::string& path);

private:
    SarvoRequestDataCache();
    std::string getCacheBasePath();
    void createPath(const std::string& path);
    void addDoNotBackupAttribute(const std::string& path);

    std::string m_cacheBasePath;
};

#endif  // SARVO_SARVONETWORK_SARVOREQUESTDATACACHE_H
