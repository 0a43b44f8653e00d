// Small values kept from one launch to the next under string keys: the game's saved progress.
#ifndef VEXA_SUPPORT_USER_DEFAULT_VXUSERDEFAULT_H
#define VEXA_SUPPORT_USER_DEFAULT_VXUSERDEFAULT_H

#include <memory>
#include <set>
#include <string>

#include "platform/VXPlatformMacros.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

NS_VX_BEGIN

class VXPreferencesStore;

/**
 * Booleans, 32-bit integers and texts under string keys, in the platform's preferences store.
 * Every set is in the store's file when it returns (a killed process keeps it); the sets of one
 * frame are flushed to the disk together at the start of the next. Values still held in the
 * legacy "UserDefault.xml" of the caches folder move into the store key by key: the first read of
 * a key found there takes its value, and the keys read in one frame reach the store in one
 * transaction and leave the file in one rewrite, after the store's flush at the start of the
 * next frame; a set of such a key removes it from the file at once. The file is read once, at the
 * instance's first lookup, and written only when it loses entries. Main thread only.
 */
class VXUserDefault {
public:
    ~VXUserDefault();

    /** The value under `pKey`; `defaultValue` (false) when no entry exists. Any non-zero number
     *  reads as true. */
    bool getBoolForKey(const char* pKey);
    bool getBoolForKey(const char* pKey, bool defaultValue);

    /** The value under `pKey`; `defaultValue` (0) when no entry exists. A boolean reads as 0 or
     *  1. */
    int getIntegerForKey(const char* pKey);
    int getIntegerForKey(const char* pKey, int defaultValue);

    /** The text under `pKey` (an integer entry gives its decimal text); `defaultValue` when no
     *  entry exists. */
    std::string getStringForKey(const char* pKey, const std::string& defaultValue = std::string());

    void setBoolForKey(const char* pKey, bool value);
    void setIntegerForKey(const char* pKey, int value);
    void setStringForKey(const char* pKey, const std::string& value);

    /** Bytes kept under `pKey` (a data value); false when no entry exists. The legacy file
     *  holds no data values. */
    bool getDataForKey(const char* pKey, std::string* data);
    void setDataForKey(const char* pKey, const std::string& data);
    /** Deletes the entry under `pKey`, of any kind, here and in the legacy file. */
    void removeObjectForKey(const char* pKey);

    /** The one instance, created on first use. */
    static VXUserDefault* sharedUserDefault();
    /** Drops the instance (closing the store); the next `sharedUserDefault` opens it again. */
    static void purgeSharedUserDefault();
    /** True when the legacy file can be opened for reading. */
    static bool isXMLFileExist();
    /** Full path of the legacy file ("" before the first `sharedUserDefault`). */
    static const std::string& getXMLFilePath();

private:
    VXUserDefault();
    VXUserDefault(const VXUserDefault&) = delete;
    VXUserDefault& operator=(const VXUserDefault&) = delete;

    static void initXMLFilePath();
    /** The legacy file's first entry for `pKey`, or null; the file is read at the first call.
     *  A file left without entries is deleted (once what left it is saved). */
    tinyxml2::XMLElement* legacyEntry(const char* pKey);
    /** Takes the entry out of the file's document; the file itself loses it with saveLegacyFile. */
    void dropLegacyEntry(tinyxml2::XMLElement* node);
    /** Drops `pKey` from the legacy file after a set; `saved` tells that the store holds the new
     *  value in its file. */
    void removeLegacyEntry(const char* pKey, bool saved);
    /** Rewrites the file without the dropped entries (replacing it only with a complete new one)
     *  once the store has all values on the disk; true when nothing is left to rewrite. */
    bool saveLegacyFile();

    std::unique_ptr<VXPreferencesStore> m_store;
    bool m_legacyRead = false;
    std::unique_ptr<tinyxml2::XMLDocument> m_legacy;  // null without a readable legacy file
    std::set<std::string> m_legacyDropped;            // keys gone from m_legacy but not yet from the file
    int m_legacySource = 0;

    static VXUserDefault* m_spUserDefault;
    static std::string m_sFilePath;
    static bool m_sbIsFilePathInitialized;
};

NS_VX_END

#endif  // VEXA_SUPPORT_USER_DEFAULT_VXUSERDEFAULT_H
