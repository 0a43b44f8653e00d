#include "VSUtilities.h"

#include <sys/stat.h>

#include "platform/linux/VXLaunchOptions.h"

namespace VexaSound {

// Maps a relative resource path to its file in the launch bundle directory. It keeps the input
// when the name is empty, when any folder part is "..", when the bundle directory is unset, or
// when no regular file exists there.
std::string VSUtilities::fullPathFromRelativePath(const std::string& relPath) {
    if (!relPath.empty() && relPath[0] == '/') return relPath;
    // The bundle's resource of that name in that folder: a regular file inside the bundle.
    const size_t slash = relPath.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : relPath.substr(0, slash);
    const std::string name = slash == std::string::npos ? relPath : relPath.substr(slash + 1);
    if (name.empty()) return relPath;
    size_t start = 0;
    // Visits each slash-separated folder part; an empty directory gives one empty part. For
    // "a/../b.wav" the part ".." returns the input.
    while (start <= directory.size()) {
        size_t end = directory.find('/', start);
        if (end == std::string::npos) end = directory.size();
        if (directory.compare(start, end - start, "..") == 0 && end - start == 2) return relPath;
        start = end + 1;
    }
    if (name == "..") return relPath;
    const std::string bundle = vexa::VXLaunchOptions::shared().bundleDir;
    const std::string full = bundle + (directory.empty() ? std::string() : directory + "/") + name;
    struct stat st;
    if (!bundle.empty() && ::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return full;
    return relPath;
}

}  // namespace VexaSound
