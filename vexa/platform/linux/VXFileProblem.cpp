#include "platform/linux/VXFileProblem.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/VXFileUtils.h"
#include "platform/linux/VXLaunchOptions.h"

NS_VX_BEGIN

namespace {

std::string whyAt(const std::string& fullPath) {
    struct stat info;
    if (stat(fullPath.c_str(), &info) != 0) return std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    return "";
}

}  // namespace

std::string vxWhyUnreadable(const std::string& path) {
    if (path.empty()) return "no file named";
    if (path[0] == '/') return whyAt(path);
    // The lookup passes over entries that are no readable file (a loop of links, a folder).
    if (VXFileUtils* files = VXFileUtils::sharedFileUtils()) {
        for (const std::string& folder : files->getSearchPaths()) {
            const std::string candidate =
                (folder.empty() || folder[0] != '/' ? VXLaunchOptions::shared().bundleDir : std::string()) + folder + path;
            struct stat info;
            if (lstat(candidate.c_str(), &info) == 0) return whyAt(candidate);
        }
    }
    return std::strerror(ENOENT);
}

NS_VX_END
