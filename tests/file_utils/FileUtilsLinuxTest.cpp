/*
 * Covers the Linux file utilities: that the shared instance is the Linux subclass and what type
 * value it reports, which relative and absolute names count as existing files, and how names
 * resolve through the bundle, a resolution order and added search paths. It also checks that
 * launch folders given relative to the working folder still work, where the writable folder lies
 * and how it is made, and a dictionary round trip. Every test uses the `files` and `dirs` that
 * SharedFileUtilsTest provides. Tests that change VXLaunchOptions::shared() call purgeFileUtils
 * first, so the next sharedFileUtils() builds a new instance from those options.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include <string>

#include "FileUtilsTestSupport.h"
#include "foundation/VXAutoreleasePool.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXString.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXFileUtilsLinux.h"
#include "platform/linux/VXLaunchOptions.h"

using namespace vexa;
using namespace vexa::testkit;

class FileUtilsLinuxTest : public SharedFileUtilsTest {};

TEST_F(FileUtilsLinuxTest, SharedInstanceIsTheLinuxOne) {
    // The only search path at the start is the empty one; under it, names resolve against the
    // bundle, as the resolution test below shows.
    EXPECT_NE(dynamic_cast<VXFileUtilsLinux*>(files), nullptr);
    EXPECT_EQ(VXFileUtils::sharedFileUtils(), files);
    EXPECT_EQ(files->getSearchPaths(), std::vector<std::string>{""});

    // The expected value starts at 0, then for each character of the listed name multiplies by
    // 16777619 with unsigned wraparound and XORs in the character's upper-case byte.
    unsigned int expected = 0;
    for (const char* p = "N4vexa11VXFileUtilsE"; *p; ++p) {
        expected *= 16777619u;
        expected ^= static_cast<unsigned int>(std::toupper(static_cast<unsigned char>(*p)));
    }
    EXPECT_EQ(files->getClassTypeInfo(), expected);
    // It is asked twice to show that the value is the same on each call.
    EXPECT_EQ(files->getClassTypeInfo(), expected);
}

TEST_F(FileUtilsLinuxTest, RelativeNamesAreRegularFilesInsideTheBundle) {
    dirs.write("bundle/a/b/c.png", "x");
    dirs.write("bundle/top.png", "x");
    dirs.write("bundle/map/gold (3).tmx", "x");
    dirs.write("outside.png", "x");
    dirs.mkdirs("bundle/folder.png");
    struct Case {
        std::string path;
        bool exists;
    };
    // A relative name counts only when it names a regular file in the bundle. Empty names, names
    // without their folder, folders with or without a trailing slash, and names that climb out of
    // the bundle all fail, even where a file exists there; absolute names are checked as given.
    const Case cases[] = {
        {"", false},
        {"a/b/c.png", true},
        {"c.png", false},
        {"top.png", true},
        {"map/gold (3).tmx", true},
        {"map/gold (4).tmx", false},
        {"a/b/", false},
        {"a/b", false},
        {"folder.png", false},
        {"../outside.png", false},
        {"a/../../outside.png", false},
        {dirs.root() + "outside.png", true},
        {dirs.root() + "missing.png", false},
        {dirs.bundle() + "folder.png", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files->isFileExist(c.path), c.exists) << "\"" << c.path << "\"";
    }
    EXPECT_TRUE(files->isAbsolutePath("/x"));
    EXPECT_FALSE(files->isAbsolutePath("x/y"));
    EXPECT_FALSE(files->isAbsolutePath(""));
}

TEST_F(FileUtilsLinuxTest, NamesResolveThroughTheBundleAndAbsoluteSearchPaths) {
    dirs.write("bundle/Interface/hd/cover.png", "x");
    dirs.write("bundle/Interface/cover.png", "x");
    dirs.write("documents/Interface/saved.png", "x");
    // With the resolution order hd, a name is looked up in an hd subfolder first, so the hd copy
    // wins over Interface/cover.png.
    files->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(files->fullPathForFilename("Interface/cover.png"), dirs.bundle() + "Interface/hd/cover.png");
    // Found under no search path, the name comes back unchanged; once the documents folder is
    // added, it resolves there.
    EXPECT_EQ(files->fullPathForFilename("Interface/saved.png"), "Interface/saved.png");
    files->addSearchPath(dirs.documents().c_str());
    EXPECT_EQ(files->fullPathForFilename("Interface/saved.png"), dirs.documents() + "Interface/saved.png");
}

TEST_F(FileUtilsLinuxTest, FoldersGivenRelativeToTheWorkingFolderStillFindTheirFiles) {
    // As `build/release/bin/tamber` (bundle beside the program) or `--bundle DIR` give them.
    dirs.write("bundle/voice/a.caf", "x");
    dirs.write("bin/Resources/voice/a.caf", "x");
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // For a working folder /a/b the loop adds one ../ for the slash between a and b and the next
    // line adds one more, giving ../../, which reaches / from /a/b; at / itself up stays empty.
    std::string up;  // from the working folder to "/"
    for (const char* p = cwd + 1; *p; ++p) up += *p == '/' ? "../" : "";
    if (cwd[1] != '\0') up += "../";
    struct Case {
        const char* what;
        std::string program, bundle, data;
    };
    // Both cases give folders relative to the working folder. The second has a relative program
    // path and no bundle, and its file is still found in the Resources folder beside the program.
    const Case cases[] = {
        {"--bundle", "/opt/tamber", up + dirs.bundle().substr(1), up + dirs.root().substr(1) + "data"},
        {"beside the program", up + dirs.root().substr(1) + "bin/tamber", "", dirs.root() + "data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VXLaunchOptions options;
        options.bundleDir = c.bundle.empty() ? "" : c.bundle + "/";
        options.dataDir = c.data + "/";
        // applyDefaults must turn every folder absolute, which the loop checks for the bundle,
        // data and cache folders.
        options.applyDefaults(c.program, "tamber");
        for (const std::string* folder : {&options.bundleDir, &options.dataDir, &options.cacheDir}) {
            EXPECT_EQ(folder->substr(0, 1), "/") << *folder;
        }
        // Installing these options and purging the instance makes the next sharedFileUtils() build
        // a new one from them.
        VXLaunchOptions::shared() = options;
        VXFileUtils::purgeFileUtils();
        VXFileUtils* utils = VXFileUtils::sharedFileUtils();
        EXPECT_TRUE(utils->isFileExist(utils->fullPathForFilename("voice/a.caf")));
        // The writable path is the documents subfolder of the data folder.
        EXPECT_EQ(utils->getWritablePath(), dirs.root() + "data/documents/");
    }
}

TEST_F(FileUtilsLinuxTest, WritablePathIsTheDocumentsFolder) {
    const std::string writable = files->getWritablePath();
    ASSERT_FALSE(writable.empty());
    EXPECT_EQ(writable.back(), '/');
    EXPECT_EQ(writable, dirs.documents());

    // A missing documents folder is made on first use.
    VXLaunchOptions::shared().dataDir = dirs.root() + "fresh/";
    VXFileUtils::purgeFileUtils();
    const std::string fresh = VXFileUtils::sharedFileUtils()->getWritablePath();
    EXPECT_EQ(fresh, dirs.root() + "fresh/documents/");
    struct stat st;
    EXPECT_TRUE(::stat(fresh.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

TEST_F(FileUtilsLinuxTest, DictionaryFilesGoThroughTheFileUtilities) {
    VXDictionary* d = VXDictionary::create();
    d->setObject(VXString::create("Tamber"), "name");
    const std::string path = files->getWritablePath() + "settings.plist";
    // A dictionary written as a property list under the writable path must read back with its
    // string value.
    ASSERT_TRUE(files->writeToFile(d, path));
    VXDictionary* back = VXDictionary::createWithContentsOfFile(path.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->valueForKey("name")->getCString(), "Tamber");
    // A name with no file behind it yields nullptr.
    EXPECT_EQ(VXDictionary::createWithContentsOfFile("nothing.plist"), nullptr);
}
