// The armature data registry: entries by name, what each skeleton file registered, sprite sheets
// given with a file or named inside it, removal by file, and reading each path once.
#include "SkeletonSupport.h"
#include "VXBundleGLTest.h"

using namespace armtest;

namespace {

// Runs against the bundle directory with a file layer that counts reads per path. This lets tests
// prove a path is read only once.
class RegistryTest : public vexa::testkit::BundleGLTest {
protected:
    void SetUp() override {
        BundleGLTest::SetUp();
        // Installed before any load so that every read is counted.
        files = CountingFileUtils::install(dirs.bundle());
    }
    void TearDown() override {
        // Registrations noted during the test are dropped before the base teardown runs.
        loaded.clear();
        BundleGLTest::TearDown();
    }

    // Noted before the add, so cleanup also covers files that fail to load.
    void load(const std::string& name) {
        loaded.note(name);
        registry()->addArmatureFileInfo(name.c_str());
    }

    // Looks in the shared sprite frame cache, which is where a loaded sheet's frames appear.
    static VXSpriteFrame* frame(const char* name) {
        return VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    }

    CountingFileUtils* files = nullptr;
    LoadedFiles loaded;
};

TEST_F(RegistryTest, EntriesByNameAndByFile) {
    EXPECT_EQ(registry()->getArmatureData("nothing"), nullptr);
    EXPECT_EQ(registry()->getAnimationData("nothing"), nullptr);
    EXPECT_EQ(registry()->getTextureData("nothing"), nullptr);

    VXArmatureData* first = VXArmatureData::create();
    VXArmatureData* second = VXArmatureData::create();
    registry()->addArmatureData("twice", first, "twice.ExportJson");
    // A second record under the same name replaces the first. The file's list keeps the name
    // twice, so duplicates are not merged.
    registry()->addArmatureData("twice", second, "twice.ExportJson");
    loaded.note("twice.ExportJson");
    EXPECT_EQ(registry()->getArmatureData("twice"), second);
    EXPECT_EQ(first->retainCount(), 1u);  // the replaced record is let go
    EXPECT_EQ(registry()->getRelativeData("twice.ExportJson")->armatures, (std::vector<std::string>{"twice", "twice"}));
    registry()->removeArmatureFileInfo("twice.ExportJson");
    EXPECT_EQ(registry()->getArmatureData("twice"), nullptr);

    // Without a file, under the empty path; removal by name leaves the list alone.
    VXAnimationData* loose = VXAnimationData::create();
    // Data added without a file is listed under the empty path. Removing it by name twice is
    // harmless but leaves that list unchanged, so the empty path is removed at the end to clean
    // it.
    registry()->addAnimationData("loose", loose);
    EXPECT_EQ(registry()->getAnimationData("loose"), loose);
    EXPECT_EQ(registry()->getRelativeData("")->animations.back(), "loose");
    registry()->removeAnimationData("loose");
    registry()->removeAnimationData("loose");
    EXPECT_EQ(registry()->getAnimationData("loose"), nullptr);
    EXPECT_EQ(registry()->getRelativeData("")->animations.back(), "loose");
    registry()->removeArmatureFileInfo("");
}

TEST_F(RegistryTest, GivenSpriteSheetIsLoadedAndTheFileListsAreNotFollowed) {
    writeSheet(dirs.bundle(), "given", {"given_frame.png"});
    writeSheet(dirs.bundle(), "named", {"named_frame.png"});
    put("given.ExportJson", skeletonJson("given", {"named.png"}, true));

    loaded.note("given.ExportJson");
    // Passing an image, a plist and a skeleton file loads that sheet, turns off auto-loading and
    // records only the given plist. The sheet named inside the skeleton file is not loaded.
    registry()->addArmatureFileInfo("given.png", "given.plist", "given.ExportJson");
    EXPECT_FALSE(registry()->isAutoLoadSpriteFile());
    EXPECT_EQ(registry()->getRelativeData("given.ExportJson")->plistFiles, (std::vector<std::string>{"given.plist"}));
    EXPECT_NE(frame("given_frame.png"), nullptr);
    EXPECT_EQ(frame("named_frame.png"), nullptr);
    EXPECT_NE(registry()->getArmatureData("given"), nullptr);

    // A skeleton file that cannot be read still brings its sheet and its entry.
    writeSheet(dirs.bundle(), "other", {"other_frame.png"});
    loaded.note("absent.ExportJson");
    // Even with an unreadable skeleton file, the given sheet is loaded and recorded under that
    // path.
    registry()->addArmatureFileInfo("other.png", "other.plist", "absent.ExportJson");
    EXPECT_NE(frame("other_frame.png"), nullptr);
    EXPECT_EQ(registry()->getRelativeData("absent.ExportJson")->plistFiles.size(), 1u);
}

TEST_F(RegistryTest, SheetsNamedInTheFileLoadFromItsFolderUntilAMissingEntry) {
    writeSheet(dirs.bundle(), "F/S", {"s_one.png", "s_two.png"});
    writeSheet(dirs.bundle(), "F/T", {"t_one.png"});
    writeSheet(dirs.bundle(), "F/U", {"u_one.png"});
    // A null entry ends the list.
    put("F/named.ExportJson",
        "{\"armature_data\": [{\"name\": \"named\", \"version\": 1.0}], \"config_file_path\": [\"S.png\", "
        "\"T.jpg\", null, \"U.png\"]}");

    // "config_file_path" entries are resolved in the skeleton file's folder with ".plist" in place
    // of their extension. "S.png" becomes F/S.plist and "T.jpg" becomes F/T.plist, and the null
    // stops the list, so U is never loaded.
    load("F/named.ExportJson");
    EXPECT_TRUE(registry()->isAutoLoadSpriteFile());
    EXPECT_EQ(registry()->getRelativeData("F/named.ExportJson")->plistFiles,
              (std::vector<std::string>{"F/S.plist", "F/T.plist"}));
    EXPECT_NE(frame("s_two.png"), nullptr);
    EXPECT_NE(frame("t_one.png"), nullptr);  // each entry loses its own extension for ".png"
    EXPECT_EQ(frame("u_one.png"), nullptr);

    // The binary form names its sheets the same way.
    writeSheet(dirs.bundle(), "G/S", {"g_one.png"});
    put("G/binary.csb", CsbWriter::fromJson(skeletonJson("binary", {"S.png"}, true)));
    load("G/binary.csb");
    EXPECT_NE(frame("g_one.png"), nullptr);

    // An XML file names none.
    writeSheet(dirs.bundle(), "H/S", {"h_one.png"});
    put("H/xml.xml", "<skeleton><armatures><armature name=\"xmlsheet\"/></armatures></skeleton>");
    load("H/xml.xml");
    EXPECT_NE(registry()->getArmatureData("xmlsheet"), nullptr);
    EXPECT_TRUE(registry()->getRelativeData("H/xml.xml")->plistFiles.empty());
}

TEST_F(RegistryTest, RemovingAFileRemovesWhatItBroughtAndLetsItBeReadAgain) {
    writeSheet(dirs.bundle(), "R/S", {"r_frame.png"});
    put("R/gone.ExportJson", skeletonJson("gone", {"S.png"}, true));
    put("R/stays.ExportJson", skeletonJson("stays", {}, true));
    // Both files register names and a texture; only "gone" names a sheet.
    load("R/gone.ExportJson");
    load("R/stays.ExportJson");
    ASSERT_NE(registry()->getArmatureData("gone"), nullptr);
    ASSERT_NE(frame("r_frame.png"), nullptr);
    EXPECT_EQ(files->reads("R/gone.ExportJson"), 1);

    registry()->addArmatureFileInfo("R/gone.ExportJson");  // read once only
    EXPECT_EQ(files->reads("R/gone.ExportJson"), 1);

    // Removing by file drops that file's armature, animation, texture and sheet frames, while
    // "stays" keeps everything it brought.
    registry()->removeArmatureFileInfo("R/gone.ExportJson");
    EXPECT_EQ(registry()->getArmatureData("gone"), nullptr);
    EXPECT_EQ(registry()->getAnimationData("gone"), nullptr);
    EXPECT_EQ(registry()->getTextureData("gone.png"), nullptr);
    EXPECT_EQ(frame("r_frame.png"), nullptr);
    EXPECT_NE(registry()->getArmatureData("stays"), nullptr);
    EXPECT_NE(registry()->getTextureData("stays.png"), nullptr);

    // After removal the same path is read again, bringing the read count to 2.
    registry()->addArmatureFileInfo("R/gone.ExportJson");
    EXPECT_EQ(files->reads("R/gone.ExportJson"), 2);
    EXPECT_NE(registry()->getArmatureData("gone"), nullptr);
    EXPECT_NE(frame("r_frame.png"), nullptr);

    // Removing a file never added only tells the reader to forget it.
    registry()->removeArmatureFileInfo("never.ExportJson");
    EXPECT_NE(registry()->getArmatureData("stays"), nullptr);
}

TEST_F(RegistryTest, ExtensionsAreCaseSensitiveAndAPathIsReadOnceUntilForgotten) {
    put("upper.XML", "<skeleton><armatures><armature name=\"upper\"/></armatures></skeleton>");
    // An upper-case ".XML" extension is not recognised, so the file is never read and nothing
    // registers.
    load("upper.XML");
    EXPECT_EQ(files->reads("upper.XML"), 0);
    EXPECT_EQ(registry()->getArmatureData("upper"), nullptr);

    put("once.json", skeletonJson("once", {}, true));
    VXDataReaderHelper* reader = VXDataReaderHelper::sharedDataReaderHelper();
    loaded.note("once.json");
    // The reader also reads a path only once; removeConfigFile makes it read the path again.
    reader->addDataFromFile("once.json");
    reader->addDataFromFile("once.json");
    EXPECT_EQ(files->reads("once.json"), 1);
    reader->removeConfigFile("once.json");
    reader->addDataFromFile("once.json");
    EXPECT_EQ(files->reads("once.json"), 2);
}

}  // namespace
