/*
 * BundleDirs saves the launch options, points the bundle, data and cache folders at temporary
 * ones, and purges the file utilities so they are rebuilt over those folders. The destructor
 * purges them again before restoring the options. BundleFileUtils installs itself as the shared
 * instance while it lives.
 */
#include "VXBundle.h"

#include <sys/stat.h>

namespace vexa {
namespace testkit {

// The options are copied before any field is changed, so the destructor can restore them whole.
BundleDirs::BundleDirs() : m_saved(VXLaunchOptions::shared()) {
    VXLaunchOptions::shared().bundleDir = bundle();
    VXLaunchOptions::shared().dataDir = root();
    VXLaunchOptions::shared().cacheDir = caches();
    VXFileUtils::purgeFileUtils();
}

BundleDirs::~BundleDirs() {
    // Purged first, so that no file utilities built over the temporary folders survive the
    // restore.
    VXFileUtils::purgeFileUtils();
    VXLaunchOptions::shared() = m_saved;
}

std::string BundleDirs::writeBundle(const std::string& name, const std::string& bytes) const {
    return write("bundle/" + name, bytes);
}

BundleFileUtils::BundleFileUtils(const std::string& bundle) {
    m_strDefaultResRootPath = bundle;
    init();
    // Installed only after init, so the shared instance is never seen half-initialised.
    s_sharedFileUtils = this;
}

BundleFileUtils::~BundleFileUtils() { s_sharedFileUtils = nullptr; }

std::string BundleFileUtils::getWritablePath() { return "/tmp/"; }

bool BundleFileUtils::isFileExist(const std::string& path) {
    struct stat info;
    // A missing path, an empty path and a directory all count as not existing.
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace testkit
}  // namespace vexa
