// Pointing the engine's file utilities at a test's temporary folders.
#ifndef VEXA_TESTS_KIT_VXBUNDLE_H
#define VEXA_TESTS_KIT_VXBUNDLE_H

#include <string>

#include "VXTempDirs.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXLaunchOptions.h"

namespace vexa {
namespace testkit {

/** Temporary folders the engine uses while they live: the launch options name bundle(), root()
 *  (the data folder) and caches(), and the shared file utilities are made again over them.
 *  Afterwards the file utilities are dropped and the options restored. */
class BundleDirs : public TempDirs {
public:
    BundleDirs();
    ~BundleDirs();

    /** Writes a file into the bundle folder; returns its full path. */
    std::string writeBundle(const std::string& name, const std::string& bytes) const;

private:
    VXLaunchOptions m_saved;
};

/** Test base owning a BundleDirs as `dirs`. */
class BundleDirTest : public ::testing::Test {
protected:
    BundleDirs dirs;
};

/** A plain file-utilities subclass over the real file system, rooted at `bundle` and installed
 *  as the shared instance while it lives: only regular files exist, "/tmp/" is writable. */
class BundleFileUtils : public VXFileUtils {
public:
    explicit BundleFileUtils(const std::string& bundle);
    ~BundleFileUtils() override;
    std::string getWritablePath() override;
    bool isFileExist(const std::string& path) override;
};

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXBUNDLE_H
