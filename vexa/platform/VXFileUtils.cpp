/*
 * Resolves resource names to full paths, and reads whole files or single zip entries through
 * VXFileReader's file-type and size checks. fullPathForFilename applies the name lookup, then
 * tries every search path with every resolution directory through getPathForFilename and the
 * platform's isFileExist, caching only hits; getFileData reads what it resolves.
 * fullPathForReferencedName builds paths for names read out of other files and refuses those that
 * climb out of the resources. The lists, the cache and the lookup dictionary share m_lock, held
 * only for short copies or updates and released before any virtual call, since getNewFilename
 * takes it itself. setSearchPaths, setSearchResolutionsOrder and setFilenameLookupDictionary clear
 * the cache.
 */
#include "platform/VXFileUtils.h"

#include <minizip/unzip.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <new>
#include <vector>

#include "foundation/VXDictionary.h"
#include "foundation/VXString.h"
#include "platform/VXCommon.h"
#include "platform/VXFileReader.h"

NS_VX_BEGIN

namespace {

bool s_popupNotify = true;

// Deflate cannot expand one byte into more than 1032, so a larger claim is a lie.
bool plausibleInflatedSize(unsigned long long inflated, unsigned long long compressed) {
    // Example: 10 compressed bytes allow at most 10 * 1032 + 1024 = 11344. The INT_MAX cap keeps
    // the size within the int that unzReadCurrentFile returns and the unsigned int it is later
    // cast to.
    return inflated <= compressed * 1032 + 1024 && inflated <= static_cast<unsigned long long>(INT_MAX);
}

// The zip reader's open: a stream on the descriptor the archive was opened as (taken once).
voidpf ZCALLBACK openArchiveDescriptor(voidpf opaque, const void* filename, int mode) {
    (void)filename;
    (void)mode;
    // `opaque` points at the caller's descriptor variable.
    int* fd = static_cast<int*>(opaque);
    FILE* stream = *fd >= 0 ? fdopen(*fd, "rb") : nullptr;
    // Once fdopen succeeds the descriptor belongs to the stream, so the caller's copy is set to -1
    // and must not be closed; a later call gets null. When fdopen fails the descriptor stays with
    // the caller.
    if (stream) *fd = -1;
    return stream;
}

}  // namespace

VXFileUtils* VXFileUtils::s_sharedFileUtils = nullptr;

void VXFileUtils::purgeFileUtils() { VX_SAFE_DELETE(s_sharedFileUtils); }

unsigned int VXFileUtils::getClassTypeInfo() {
    // Computed once, on the first call, and shared by every instance.
    static const unsigned int id = vxTypeNameHash("N4vexa11VXFileUtilsE");
    return id;
}

VXFileUtils::VXFileUtils() : m_pFilenameLookupDict(nullptr) {}

VXFileUtils::~VXFileUtils() { VX_SAFE_RELEASE(m_pFilenameLookupDict); }

bool VXFileUtils::init() {
    std::lock_guard<std::mutex> guard(m_lock);
    // The search list starts as the default resource root alone and the resolution list as one
    // empty directory, so each name is tried as-is under the root.
    m_searchPathArray.assign(1, m_strDefaultResRootPath);
    m_searchResolutionsOrderArray.assign(1, "");
    return true;
}

void VXFileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_fullPathCache.clear();
}

unsigned char* VXFileUtils::getFileData(const char* pszFileName, const char* pszMode, unsigned long* pSize) {
    // Zeroed first so every early return leaves *pSize 0.
    if (pSize) *pSize = 0;
    if (!pszFileName || !pszMode) return nullptr;

    // Every mode reads the same bytes here; the name's extension sets how large the file may be.
    const std::string fullPath = fullPathForFilename(pszFileName);
    VXFileReader::Outcome outcome = VXFileReader::kRead;
    std::string why;
    // The mode only has to be non-null; the kind comes from the resolved path, so a name the
    // lookup maps to another extension gets that extension's limit.
    unsigned char* buffer =
        VXFileReader::read(fullPath, VXFileReader::kindOfName(fullPath), pSize, &outcome, &why);
    // A missing file is for the caller to judge (some are optional).
    if (outcome == VXFileReader::kRefused) VXLog("cannot read %s: %s", fullPath.c_str(), why.c_str());
    return buffer;
}

unsigned char* VXFileUtils::getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                               unsigned long* pSize) {
    if (pSize) *pSize = 0;
    // An empty archive path is refused here, before any open.
    if (!pszZipFilePath || !pszFileName || !*pszZipFilePath) return nullptr;

    // The archive is opened like any other file; the zip reader then works on that descriptor.
    VXFileReader::Outcome outcome = VXFileReader::kRead;
    std::string why;
    // The archive goes through the same regular-file and size checks as any resource file; its
    // size is not needed.
    int fd = VXFileReader::open(pszZipFilePath, VXFileReader::kArchive, nullptr, &outcome, &why);
    if (fd < 0) {
        if (outcome == VXFileReader::kRefused) VXLog("cannot read %s: %s", pszZipFilePath, why.c_str());
        return nullptr;
    }
    // Only the open callback is replaced: reading, seeking and closing stay the stdio ones,
    // working on the stream made from the checked descriptor, so the path is never reopened by
    // name.
    zlib_filefunc64_def io;
    fill_fopen64_filefunc(&io);
    io.zopen64_file = openArchiveDescriptor;
    io.opaque = &fd;
    // The path is passed only for the zip reader's own use; the open callback ignores it.
    unzFile zip = unzOpen2_64(pszZipFilePath, &io);
    // The descriptor is still ours if the callback never ran or its fdopen failed; otherwise the
    // stream owns it and unzClose closes it.
    if (fd >= 0) ::close(fd);
    if (!zip) return nullptr;

    unsigned char* buffer = nullptr;
    do {
        // The 1 asks for a case-sensitive name match.
        if (unzLocateFile(zip, pszFileName, 1) != UNZ_OK) break;
        char entryName[260];
        unz_file_info info;
        if (unzGetCurrentFileInfo(zip, &info, entryName, sizeof(entryName), nullptr, 0, nullptr, 0) != UNZ_OK) break;
        // The impossible-size test comes first, so the kind's limit and the later allocation only
        // ever see sizes that fit in an int.
        if (!plausibleInflatedSize(info.uncompressed_size, info.compressed_size)) {
            VXLog("VXFileUtils: zip entry %s claims an impossible size", pszFileName);
            break;
        }
        const VXFileReader::Kind kind = VXFileReader::kindOfName(pszFileName);
        // Example: a ".png" entry is held to the image limit even inside an archive allowed far
        // more.
        if (info.uncompressed_size > VXFileReader::sizeLimit(kind)) {
            VXLog("VXFileUtils: zip entry %s of %s refused: %lu bytes, over the limit of %llu bytes for %s",
                  pszFileName, pszZipFilePath, static_cast<unsigned long>(info.uncompressed_size),
                  static_cast<unsigned long long>(VXFileReader::sizeLimit(kind)), VXFileReader::kindName(kind));
            break;
        }
        if (unzOpenCurrentFile(zip) != UNZ_OK) break;

        // Cannot truncate: plausibleInflatedSize already capped the size at INT_MAX.
        const unsigned int size = static_cast<unsigned int>(info.uncompressed_size);
        // A zero size still gives a valid buffer, and its read returns 0, so an empty entry
        // succeeds.
        buffer = new (std::nothrow) unsigned char[size];
        // A failed allocation is marked by -1, but the entry is still closed below.
        const int read = buffer ? unzReadCurrentFile(zip, buffer, size) : -1;
        // Closing checks the CRC once the whole entry has been read.
        const int closed = unzCloseCurrentFile(zip);
        // A short read or a failed close, including a CRC mismatch, throws the buffer away.
        if (read < 0 || static_cast<unsigned int>(read) != size || closed != UNZ_OK) {
            // Only damage is logged; a failed allocation, with buffer null, returns null silently.
            if (buffer) VXLog("VXFileUtils: zip entry %s is damaged", pszFileName);
            VX_SAFE_DELETE_ARRAY(buffer);
            break;
        }
        // Set only on success; every failure keeps the 0 written at the start.
        if (pSize) *pSize = size;
    } while (0);

    // Reached from every break after the archive opened, so the archive is always closed.
    unzClose(zip);
    return buffer;
}

std::string VXFileUtils::fullPathForFilename(const char* pszFileName) {
    if (!pszFileName) return "";
    const std::string name(pszFileName);
    if (isAbsolutePath(name)) return name;

    std::vector<std::string> searchPaths, resolutions;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto cached = m_fullPathCache.find(name);
        // The cache is keyed by the requested name, before the lookup replaces it.
        if (cached != m_fullPathCache.end()) return cached->second;
        // The lists are copied so the loop below runs without the lock, which getNewFilename and
        // isFileExist must not find held.
        searchPaths = m_searchPathArray;
        resolutions = m_searchResolutionsOrderArray;
    }

    const std::string newName = getNewFilename(pszFileName);
    for (const std::string& searchPath : searchPaths) {
        for (const std::string& resolution : resolutions) {
            // Example: search paths ["/res/hd/", "/res/"] and resolutions ["ipad/", ""] for
            // "img/a.png" try /res/hd/img/ipad/a.png, /res/hd/img/a.png, /res/img/ipad/a.png, then
            // /res/img/a.png, stopping at the first that exists.
            const std::string fullPath = getPathForFilename(newName, resolution, searchPath);
            if (!fullPath.empty()) {
                std::lock_guard<std::mutex> guard(m_lock);
                m_fullPathCache[name] = fullPath;
                return fullPath;
            }
        }
    }
    // Misses are not remembered: the file may appear later.
    return name;
}

void VXFileUtils::loadFilenameLookupDictionaryFromFile(const char* filename) {
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return;
    VXDictionary* dict = VXDictionary::createWithContentsOfFile(fullPath.c_str());
    if (!dict) return;
    VXDictionary* metadata = dynamic_cast<VXDictionary*>(dict->objectForKey("metadata"));
    if (!metadata) return;
    VXString* version = dynamic_cast<VXString*>(metadata->objectForKey("version"));
    if (!version || version->intValue() != 1) {
        VXLog("VXFileUtils: %s is not a version 1 name lookup file", fullPath.c_str());
        return;
    }
    // A missing or non-dictionary "filenames" passes null here, which removes any lookup already
    // set.
    setFilenameLookupDictionary(dynamic_cast<VXDictionary*>(dict->objectForKey("filenames")));
}

void VXFileUtils::setFilenameLookupDictionary(VXDictionary* pFilenameLookupDict) {
    // Retained before the old one is released, so passing the current dictionary again never frees
    // it.
    VX_SAFE_RETAIN(pFilenameLookupDict);
    VXDictionary* old = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_fullPathCache.clear();
        old = m_pFilenameLookupDict;
        m_pFilenameLookupDict = pFilenameLookupDict;
    }
    // Released after the lock is dropped.
    VX_SAFE_RELEASE(old);
}

const char* VXFileUtils::fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile) {
    // Unlike fullPathForFilename, the lookup is applied here before the referrer-relative path is
    // built.
    const std::string path = fullPathForReferencedName(getNewFilename(pszFilename), pszRelativeFile ? pszRelativeFile : "");
    return VXString::create(path)->getCString();
}

std::string VXFileUtils::fullPathForReferencedName(const std::string& name, const std::string& referrer) {
    const size_t slash = referrer.rfind('/');
    // Example: "/res/maps/a.tmx" gives "/res/maps/"; a referrer with no slash gives "", so the
    // name stays relative.
    const std::string folder = slash == std::string::npos ? std::string() : referrer.substr(0, slash + 1);
    if (isAbsolutePath(name)) {
        VXLog("file name \"%s\" in %s refused: an absolute path leads out of the resources", name.c_str(),
              referrer.empty() ? "a resource file" : referrer.c_str());
        return "";
    }
    // A name with no ".." cannot climb, so it skips the root search.
    if (name.find("..") == std::string::npos) return folder + name;

    // The resource folder holding the referrer, the longest of those that do; without one the
    // referrer's own folder (a relative one stands among the resources already).
    std::vector<std::string> roots;
    const std::string resources = resourceFolder();
    // Candidate roots all end in "/", so the prefix test below matches whole folder names only.
    if (!resources.empty()) roots.push_back(resources.back() == '/' ? resources : resources + "/");
    std::vector<std::string> searchPaths;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        searchPaths = m_searchPathArray;
    }
    for (const std::string& searchPath : searchPaths) {
        if (searchPath.empty()) continue;
        // A relative search path is taken under the resource folder.
        const std::string root = isAbsolutePath(searchPath) ? searchPath : resources + searchPath;
        roots.push_back(root.back() == '/' ? root : root + "/");
    }
    std::string root;
    bool held = false;
    for (const std::string& candidate : roots) {
        // Of the roots that prefix the referrer's folder, the longest wins; among equal lengths,
        // the last one listed.
        if (candidate.size() <= folder.size() && folder.compare(0, candidate.size(), candidate) == 0 &&
            candidate.size() >= root.size()) {
            root = candidate;
            held = true;
        }
    }
    // With no root, an absolute folder is its own root, and a relative folder counts from its
    // start.
    if (!held) root = isAbsolutePath(folder) ? folder : std::string();

    // How deep below the root the referrer's folder lies, then where the name's steps lead.
    int depth = 0;
    // Counts depth step by step: ".." goes up, "." and empty steps from doubled slashes are
    // skipped, anything else goes down. Without clamp, the walk stops with false as soon as depth
    // drops below 0.
    const auto walk = [&depth](const std::string& path, size_t from, bool clamp) {
        size_t start = from;
        while (start < path.size()) {
            size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            const std::string step = path.substr(start, end - start);
            if (step == "..") {
                if (--depth < 0 && clamp) depth = 0;
            } else if (!step.empty() && step != ".") {
                ++depth;
            }
            if (depth < 0) return false;
            start = end + 1;
        }
        return true;
    };
    // The folder's own ".." steps are clamped at the root, so the folder never starts below depth
    // 0.
    walk(folder, root.size(), true);
    // Example: root "/res/", folder "/res/maps/" gives depth 1; "../tiles/t.png" goes 0, 1, 2 and
    // passes, while "../../x.png" reaches -1 and is refused.
    if (!walk(name, 0, false)) {
        VXLog("file name \"%s\" in %s refused: it leads out of the folder %s", name.c_str(),
              referrer.empty() ? "a resource file" : referrer.c_str(), root.empty() ? "of the resources" : root.c_str());
        return "";
    }
    // The ".." steps are kept in the returned path; only their reach was checked.
    return folder + name;
}

std::string VXFileUtils::resourceFolder() { return std::string(); }

void VXFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_fullPathCache.clear();
    m_searchResolutionsOrderArray.clear();
    bool hasEmpty = false;
    for (const std::string& entry : searchResolutionsOrder) {
        if (entry.empty()) hasEmpty = true;
        // Example: ["hd", "sd/"] becomes ["hd/", "sd/", ""].
        if (!entry.empty() && entry.back() != '/') {
            m_searchResolutionsOrderArray.push_back(entry + "/");
        } else {
            m_searchResolutionsOrderArray.push_back(entry);
        }
    }
    // Without an empty entry, the name's own folder would never be tried without a resolution
    // directory.
    if (!hasEmpty) m_searchResolutionsOrderArray.push_back("");
}

void VXFileUtils::addSearchResolutionsOrder(const char* order) {
    std::lock_guard<std::mutex> guard(m_lock);
    // The cache is left as it is, so names already resolved keep their paths until it is cleared.
    m_searchResolutionsOrderArray.push_back(order ? order : "");
}

const std::vector<std::string>& VXFileUtils::getSearchResolutionsOrder() { return m_searchResolutionsOrderArray; }

std::string VXFileUtils::normaliseSearchPath(const std::string& path) {
    // Example: with default root "/res/", "hd" becomes "/res/hd/"; an empty entry becomes the root
    // itself.
    std::string result = isAbsolutePath(path) ? path : m_strDefaultResRootPath + path;
    if (!result.empty() && result.back() != '/') result += '/';
    return result;
}

void VXFileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    // Normalised before the lock is taken, because isAbsolutePath is virtual.
    std::vector<std::string> normalised;
    bool hasRoot = false;
    for (const std::string& entry : searchPaths) {
        normalised.push_back(normaliseSearchPath(entry));
        // Compared after normalisation, so "" or the root written out both count as the root.
        if (normalised.back() == m_strDefaultResRootPath) hasRoot = true;
    }
    if (!hasRoot) normalised.push_back(m_strDefaultResRootPath);

    std::lock_guard<std::mutex> guard(m_lock);
    m_fullPathCache.clear();
    m_searchPathArray.swap(normalised);
}

void VXFileUtils::addSearchPath(const char* path) {
    const std::string entry = normaliseSearchPath(path ? path : "");
    std::lock_guard<std::mutex> guard(m_lock);
    // Neither the cache nor duplicate entries are checked here.
    m_searchPathArray.push_back(entry);
}

void VXFileUtils::removeSearchPath(const char* path) {
    const std::string entry = normaliseSearchPath(path ? path : "");
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_searchPathArray.begin(); it != m_searchPathArray.end(); ++it) {
        if (*it == entry) {
            m_searchPathArray.erase(it);
            break;
        }
    }
}

const std::vector<std::string>& VXFileUtils::getSearchPaths() { return m_searchPathArray; }

bool VXFileUtils::isAbsolutePath(const std::string& strPath) { return !strPath.empty() && strPath[0] == '/'; }

void VXFileUtils::setPopupNotify(bool bNotify) { s_popupNotify = bNotify; }

bool VXFileUtils::isPopupNotify() { return s_popupNotify; }

std::string VXFileUtils::getNewFilename(const char* pszFileName) {
    const std::string name = pszFileName ? pszFileName : "";
    std::lock_guard<std::mutex> guard(m_lock);
    // The string is built while the lock is held, so a concurrent setFilenameLookupDictionary
    // cannot release the dictionary mid-read.
    if (!m_pFilenameLookupDict) return name;
    VXString* replacement = dynamic_cast<VXString*>(m_pFilenameLookupDict->objectForKey(name));
    if (!replacement || replacement->length() == 0) return name;
    return replacement->getCString();
}

std::string VXFileUtils::getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                            const std::string& searchPath) {
    const size_t slash = filename.rfind('/');
    std::string folder, file = filename;
    if (slash != std::string::npos) {
        folder = filename.substr(0, slash + 1);
        file = filename.substr(slash + 1);
    }
    // The resolution directory goes between the name's folder and its file: "img/a.png" with "hd/"
    // under "/res/" gives "/res/img/hd/a.png".
    return getFullPathForDirectoryAndFilename(searchPath + folder + resolutionDirectory, file);
}

std::string VXFileUtils::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                            const std::string& strFilename) {
    const std::string fullPath = strDirectory + strFilename;
    return isFileExist(fullPath) ? fullPath : std::string();
}

VXDictionary* VXFileUtils::createVXDictionaryWithContentsOfFile(const std::string& filename) {
    VX_UNUSED_PARAM(filename);
    // The base has no property-list reader; null reaches callers as a failed read.
    return nullptr;
}

bool VXFileUtils::writeToFile(VXDictionary* dict, const std::string& fullPath) {
    VX_UNUSED_PARAM(dict);
    VX_UNUSED_PARAM(fullPath);
    return false;
}

VXArray* VXFileUtils::createVXArrayWithContentsOfFile(const std::string& filename) {
    VX_UNUSED_PARAM(filename);
    return nullptr;
}

NS_VX_END
