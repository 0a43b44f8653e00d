/*
 * Explains why a path gives no whole-file read by asking VXFileReader::open for its reason,
 * closing any descriptor it opened. A relative name is placed the way the search paths would place
 * it, or gets ENOENT's text when none holds it. vxReadRefusalLogged repeats that open to learn
 * whether the reader refused the file.
 */
#include "platform/linux/VXFileProblem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/VXFileReader.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXLaunchOptions.h"

NS_VX_BEGIN

namespace {

// The whole-file reader's own judgement of the file, for its kind.
std::string whyAt(const std::string& fullPath, VXFileReader::Outcome* outcome) {
    std::string why;
    const int fd = VXFileReader::open(fullPath, VXFileReader::kindOfName(fullPath), nullptr, outcome, &why);
    if (fd >= 0) ::close(fd);
    return why;
}

}  // namespace

std::string vxWhyUnreadable(const std::string& path) {
    if (path.empty()) return "no file named";
    VXFileReader::Outcome outcome = VXFileReader::kRead;
    // An absolute path is judged as it stands, without the search paths.
    if (path[0] == '/') return whyAt(path, &outcome);
    // The lookup passes over entries that are no readable file (a loop of links, a folder).
    if (VXFileUtils* files = VXFileUtils::sharedFileUtils()) {
        for (const std::string& folder : files->getSearchPaths()) {
            const std::string candidate =
                (folder.empty() || folder[0] != '/' ? VXLaunchOptions::shared().bundleDir : std::string()) + folder + path;
            struct stat info;
            // lstat rather than stat, so a dangling link or a loop of links still counts as
            // something under the name.
            if (lstat(candidate.c_str(), &info) == 0) return whyAt(candidate, &outcome);
        }
    }
    return std::strerror(ENOENT);
}

bool vxReadRefusalLogged(const std::string& fullPath) {
    if (fullPath.empty() || fullPath[0] != '/') return false;
    VXFileReader::Outcome outcome = VXFileReader::kRead;
    whyAt(fullPath, &outcome);
    return outcome == VXFileReader::kRefused;
}

NS_VX_END
