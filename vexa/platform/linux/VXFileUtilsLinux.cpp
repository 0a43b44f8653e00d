/*
 * Resolves file names on Linux. Absolute paths count only as existing regular files; relative
 * names resolve only inside the bundle folder, after bundlePath rejects empty names, names ending
 * in '/' and any '..' step. sharedFileUtils creates the single instance lazily, making the launch
 * folders first. Property lists go to VXPropertyList under names resolved by fullPathForFilename.
 */
#include "platform/linux/VXFileUtilsLinux.h"

#include <sys/stat.h>

#include "foundation/VXArray.h"
#include "foundation/VXDictionary.h"
#include "platform/VXCommon.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXPropertyList.h"

NS_VX_BEGIN

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A name that cannot leave the folder it is looked up in.
bool staysInside(const std::string& relative) {
    size_t start = 0;
    // Walks the name one '/'-separated step at a time: "a/.." gives the steps "a" then "..", which
    // is refused, while "a..b" or "..x" pass. Running while start <= size also visits the empty
    // last step after a trailing '/'.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        if (relative.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

// The bundle's full path for a relative file, or "" when it holds no such regular file.
std::string bundlePath(const std::string& relative) {
    if (relative.empty() || relative.back() == '/' || !staysInside(relative)) return std::string();
    const std::string full = VXLaunchOptions::shared().bundleDir + relative;
    return isRegularFile(full) ? full : std::string();
}

}  // namespace

VXFileUtils* VXFileUtils::sharedFileUtils() {
    if (!s_sharedFileUtils) {
        std::string error;
        // A failure to create the folders is only logged; the instance is made and initialised
        // either way.
        if (!VXLaunchOptions::shared().createFolders(&error)) VXLog("%s", error.c_str());
        s_sharedFileUtils = new VXFileUtilsLinux();
        s_sharedFileUtils->init();
    }
    return s_sharedFileUtils;
}

VXFileUtilsLinux::VXFileUtilsLinux() {}

VXFileUtilsLinux::~VXFileUtilsLinux() {}

std::string VXFileUtilsLinux::getWritablePath() {
    std::string path = VXLaunchOptions::shared().documentsDir();
    if (path.empty()) path = "./";
    return path;
}

bool VXFileUtilsLinux::isFileExist(const std::string& strFilePath) {
    if (strFilePath.empty()) return false;
    if (strFilePath[0] == '/') return isRegularFile(strFilePath);
    return !bundlePath(strFilePath).empty();
}

std::string VXFileUtilsLinux::resourceFolder() { return VXLaunchOptions::shared().bundleDir; }

bool VXFileUtilsLinux::isAbsolutePath(const std::string& strPath) { return !strPath.empty() && strPath[0] == '/'; }

std::string VXFileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                                 const std::string& strFilename) {
    // An absolute directory is joined to the name as given, with no '/' added.
    if (!strDirectory.empty() && strDirectory[0] == '/') {
        const std::string full = strDirectory + strFilename;
        return isRegularFile(full) ? full : std::string();
    }
    if (strFilename.empty()) return std::string();
    std::string relative = strDirectory;
    // A relative directory gets its '/' here: "fonts" and "a.fnt" become
    // bundlePath("fonts/a.fnt"), and an empty directory leaves the name alone.
    if (!relative.empty() && relative.back() != '/') relative += '/';
    return bundlePath(relative + strFilename);
}

VXDictionary* VXFileUtilsLinux::createVXDictionaryWithContentsOfFile(const std::string& filename) {
    return VXPropertyList::createDictionaryWithContentsOfFile(fullPathForFilename(filename.c_str()));
}

VXArray* VXFileUtilsLinux::createVXArrayWithContentsOfFile(const std::string& filename) {
    VXArray* array = VXPropertyList::createArrayWithContentsOfFile(fullPathForFilename(filename.c_str()));
    // A null result from the reader becomes a new, empty array, so this never returns null.
    return array ? array : new VXArray();
}

bool VXFileUtilsLinux::writeToFile(VXDictionary* dict, const std::string& fullPath) {
    return VXPropertyList::writeToFile(dict, fullPath);
}

NS_VX_END
