// Resolution of resource names to full paths, and whole-file and zip-entry reading.
#ifndef VEXA_PLATFORM_VXFILEUTILS_H
#define VEXA_PLATFORM_VXFILEUTILS_H

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/VXPlatformMacros.h"
#include "foundation/VXTypeInfo.h"

NS_VX_BEGIN

class VXArray;
class VXDictionary;

/** Abstract base: the platform subclass supplies the shared instance (sharedFileUtils), the
 *  existence test, the writable folder and property-list reading and writing.
 *
 *  A name is resolved by trying, for each search path in order, each resolution directory in
 *  order: search path + name's folder + resolution directory + name's file. Found paths are
 *  cached under the requested name; misses are not. Names may be resolved and files read from a
 *  worker thread: the cache, the lookup dictionary and the lists are guarded by a lock. The list
 *  getters return references and belong to the main thread. */
class VXFileUtils : public TypeInfo {
public:
    /** The platform's shared instance, created and initialised on first use. */
    static VXFileUtils* sharedFileUtils();
    /** Destroys the shared instance; the next sharedFileUtils builds a fresh one. */
    static void purgeFileUtils();

    unsigned int getClassTypeInfo() override;
    virtual ~VXFileUtils();

    /** Forgets every cached resolution. */
    virtual void purgeCachedEntries();

    /** Reads a whole regular file found by fullPathForFilename, through VXFileReader with the kind
     *  its name's extension says. Returns a new buffer (release with delete[]) and its length in
     *  *pSize, or null with *pSize 0. An empty file gives a valid zero-length buffer. A missing
     *  file is not logged; anything else that gives no buffer (a folder or special file, a file
     *  larger than its kind may be, no permission) is, in one line naming the file and why. */
    virtual unsigned char* getFileData(const char* pszFileName, const char* pszMode, unsigned long* pSize);

    /** Reads one entry (case-sensitive name) of a zip archive, a regular file opened as every
     *  resource file is; an entry larger than a file of its name's kind may be is refused
     *  (logged). Returns a new buffer (release with delete[]) and its length in *pSize, or null
     *  with *pSize 0. */
    virtual unsigned char* getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                              unsigned long* pSize);

    /** Full path of a resource name; an absolute name, or one not found, comes back unchanged. */
    virtual std::string fullPathForFilename(const char* pszFileName);

    /** Loads the name lookup from a property list: "metadata" with "version" 1, and "filenames"
     *  mapping requested names to replacements. Anything else is ignored. */
    virtual void loadFilenameLookupDictionaryFromFile(const char* filename);

    /** Replaces the name lookup (retained; null for none) and clears the path cache. */
    virtual void setFilenameLookupDictionary(VXDictionary* pFilenameLookupDict);

    /** The folder of pszRelativeFile followed by the looked-up name, without any search, checked
     *  as fullPathForReferencedName checks it ("" when refused). The text belongs to an
     *  autoreleased string and lives until the current pool is emptied. */
    virtual const char* fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile);

    /** A file name read from a file (a sheet a layout lists, a tile map's tileset image, ...):
     *  `referrer`'s folder followed by the name, without any search or lookup. `referrer` is the
     *  file the name was read from (a full path or a resource name), or its folder ending in "/".
     *  What a file names stays among the resources: an absolute name, or one whose ".." steps
     *  climb above the resource folder holding the referrer (above the referrer's own folder
     *  when none holds it), is refused with one log line and gives "". Safe on any thread. */
    std::string fullPathForReferencedName(const std::string& name, const std::string& referrer);

    /** Sets the resolution directories ("/" appended to non-empty ones); an empty one is kept
     *  last if none was given. Clears the path cache. */
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    /** Appends a resolution directory exactly as given. */
    virtual void addSearchResolutionsOrder(const char* order);
    virtual const std::vector<std::string>& getSearchResolutionsOrder();

    /** Sets the search paths (relative ones under the default resource root, "/" appended); the
     *  default root is kept last if no entry equals it. Clears the path cache. */
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual void addSearchPath(const char* path);
    /** Removes the first entry equal to the normalised path, if any. */
    virtual void removeSearchPath(const char* path);
    virtual const std::vector<std::string>& getSearchPaths();

    /** A writable folder ending in "/". */
    virtual std::string getWritablePath() = 0;
    virtual bool isFileExist(const std::string& strFilePath) = 0;
    /** Base rule: the path starts with "/". */
    virtual bool isAbsolutePath(const std::string& strPath);

    /** A process-wide flag kept for callers that silence error pop-ups; nothing here reads it. */
    virtual void setPopupNotify(bool bNotify);
    virtual bool isPopupNotify();

    /** Search paths [default root], resolution order [""]. */
    virtual bool init();

protected:
    VXFileUtils();

    /** The lookup dictionary's non-empty replacement for the name, else the name. */
    virtual std::string getNewFilename(const char* pszFileName);
    /** The full path of one candidate, or "". */
    virtual std::string getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    /** directory + file name when isFileExist accepts it, else "". */
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                           const std::string& strFilename);

public:
    /** Property lists, read or written by the platform subclass; the base has none. The readers
     *  return a new object owned by the caller. */
    virtual VXDictionary* createVXDictionaryWithContentsOfFile(const std::string& filename);
    virtual bool writeToFile(VXDictionary* dict, const std::string& fullPath);
    virtual VXArray* createVXArrayWithContentsOfFile(const std::string& filename);

protected:
    /** Relative paths get the default resource root in front; non-empty ones end in "/". */
    std::string normaliseSearchPath(const std::string& path);
    /** The folder relative search paths and directories stand for (the base: none, ""). */
    virtual std::string resourceFolder();

    VXDictionary* m_pFilenameLookupDict;
    std::vector<std::string> m_searchResolutionsOrderArray;
    std::vector<std::string> m_searchPathArray;
    std::string m_strDefaultResRootPath;
    std::map<std::string, std::string> m_fullPathCache;
    // Guards the cache, the lookup dictionary and the two lists; never held across a virtual call.
    std::mutex m_lock;

    static VXFileUtils* s_sharedFileUtils;
};

NS_VX_END

#endif  // VEXA_PLATFORM_VXFILEUTILS_H
