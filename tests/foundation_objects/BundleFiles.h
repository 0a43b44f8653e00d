// The shared file utilities over a temporary bundle, noting every read the containers and
// strings make through them.
#ifndef VEXA_TESTS_BUNDLEFILES_H
#define VEXA_TESTS_BUNDLEFILES_H

#include <string>
#include <vector>

#include "VXTempDirs.h"
#include "platform/linux/VXFileUtilsLinux.h"
#include "platform/linux/VXLaunchOptions.h"
#include "vexa.h"

namespace vexa {
namespace testprobe {

class RecordingFileUtils : public VXFileUtilsLinux {
public:
    /** Makes a fresh instance the shared file utilities. */
    static RecordingFileUtils* install() {
        purgeFileUtils();
        RecordingFileUtils* utils = new RecordingFileUtils();
        utils->init();
        s_sharedFileUtils = utils;
        return utils;
    }

    unsigned char* getFileData(const char* name, const char* mode, unsigned long* size) override {
        dataReads.push_back(std::string(name) + " " + mode);
        return VXFileUtilsLinux::getFileData(name, mode, size);
    }
    VXDictionary* createVXDictionaryWithContentsOfFile(const std::string& name) override {
        dictionaryReads.push_back(name);
        return VXFileUtilsLinux::createVXDictionaryWithContentsOfFile(name);
    }

    /** "<name> <mode>" of each getFileData call. */
    std::vector<std::string> dataReads;
    std::vector<std::string> dictionaryReads;
};

/** A test whose bundle is a fresh temporary folder, read through RecordingFileUtils `files`. */
class BundleFileTest : public testkit::TempDirTest {
protected:
    void SetUp() override {
        saved = VXLaunchOptions::shared();
        VXLaunchOptions::shared().bundleDir = dirs.bundle();
        VXLaunchOptions::shared().dataDir = dirs.root();
        VXLaunchOptions::shared().cacheDir = dirs.caches();
        files = RecordingFileUtils::install();
    }
    void TearDown() override {
        VXFileUtils::purgeFileUtils();
        VXLaunchOptions::shared() = saved;
    }

    VXLaunchOptions saved;
    RecordingFileUtils* files = nullptr;
};

}  // namespace testprobe
}  // namespace vexa

#endif  // VEXA_TESTS_BUNDLEFILES_H
