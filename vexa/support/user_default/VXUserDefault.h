// Small values kept from one launch to the next under string keys: the game's saved progress.
#ifndef VEXA_SUPPORT_USER_DEFAULT_VXUSERDEFAULT_H
#define VEXA_SUPPORT_USER_DEFAULT_VXUSERDEFAULT_H

#include <memory>
#include <string>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXPreferencesStore;

/**
 * Booleans, 32-bit integers and texts under string keys, in the platform's preferences store.
 * Every set is in the store's file when it returns (a killed process keeps it); the sets of one
 * frame are flushed to the disk together at the start of the next.
 * The legacy "UserDefault.xml" of the caches folder is taken in whole, once: at the first open
 * whose store has been read, all its values go into the store in one transaction together with a
 * mark that they are in (a legacy value wins over the store's for its key: the store never had
 * it), and once those are on the disk the file is renamed aside (kept, never deleted). From then
 * on the store alone is read, even when the file could not be moved. A run whose store is not
 * read leaves the file alone and reads nothing of it. Main thread only.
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

    /** Bytes kept under `pKey` (a data value); false when no entry exists. */
    bool getDataForKey(const char* pKey, std::string* data);
    void setDataForKey(const char* pKey, const std::string& data);
    /** Deletes the entry under `pKey`, of any kind. */
    void removeObjectForKey(const char* pKey);

    /** The sets and removals asked of the store since the process began, changing a value or
     *  not: what a test counts to see how often an action writes. */
    static size_t writeCount() { return m_sWrites; }

    /** True when another process holds the store (another run of the program on the same data
     *  folder): this run reads none of its values and saves none of its changes. What to do is
     *  the application's to decide; a game should not start a run it cannot save. */
    bool isStoreInUse() const;
    /** The folder of the store's file ("" when the values live in memory only). */
    std::string getStoreFolder() const;

    /** The one instance, created on first use. */
    static VXUserDefault* sharedUserDefault();
    /** Drops the instance (closing the store); the next `sharedUserDefault` opens it again. */
    static void purgeSharedUserDefault();
    /** True when the legacy file can be opened for reading (false once it is moved aside). */
    static bool isXMLFileExist();
    /** Full path of the legacy file ("" before the first `sharedUserDefault`). */
    static const std::string& getXMLFilePath();

    /** Store key of the mark that the legacy file's values are in the store; no game key. */
    static const char* const kLegacyMovedKey;

    /** The call that renames the legacy file aside (`std::rename` when null): tests put a
     *  failing one in its place, as a full or read-only caches folder would be. */
    typedef int (*RenameFunction)(const char* from, const char* to);
    static void setLegacyRename(RenameFunction rename);

private:
    VXUserDefault();
    VXUserDefault(const VXUserDefault&) = delete;
    VXUserDefault& operator=(const VXUserDefault&) = delete;

    static void initXMLFilePath();
    /** Takes the legacy file's next step when it can: its values into the store (once the
     *  store has been read), then its move aside (once they are on the disk). */
    void advanceLegacy();
    /** Hands every value of the legacy file, with the mark, to the store as one transaction;
     *  false when the file cannot be read (it is then left alone for this run). */
    bool migrateLegacyFile();
    /** Renames the legacy file aside; one log line either way. */
    void moveLegacyAside();

    enum class Legacy {
        Waiting,  // the store has not been read: nothing of the file is taken yet
        Moving,   // its values are handed to the store; the file moves once they are on the disk
        Done,     // this run has finished with the file
    };

    std::unique_ptr<VXPreferencesStore> m_store;
    Legacy m_legacy = Legacy::Waiting;
    size_t m_legacyCount = 0;  // values the legacy file gave in this run
    int m_legacySource = 0;

    static VXUserDefault* m_spUserDefault;
    static std::string m_sFilePath;
    static bool m_sbIsFilePathInitialized;
    static RenameFunction m_sRename;
    static size_t m_sWrites;
};

NS_VX_END

#endif  // VEXA_SUPPORT_USER_DEFAULT_VXUSERDEFAULT_H
