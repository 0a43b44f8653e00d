// The armature data registry: entries by name, what each skeleton file registered, sprite sheets
// given with a file or named inside it, removal by file, and reading each path once.
#include "SkeletonSupport.h"
#include "VXBundleGLTest.h"

using namespace armtest;

namespace {

class RegistryTest : public vexa::testkit::BundleGLTest {
protected:
    void SetUp() override {
        BundleGLTest::SetUp();
        files = CountingFileUtils::install(dirs.bundle());
    }
    void TearDown() override {
        loaded.clear();
        BundleGLTest::TearDown();
    }

    void load(const std::string& name) {
        loaded.note(name);
        registry()->addArmatureFileInfo(name.c_str());
    }

    static VXSpriteFrame* frame(const char* name) {
        return VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    }

    /** A JSON skeleton with armature, animation and texture `name` naming `sheets`. */
    static std::string skeleton(const std::string& name, const std::string& sheets = "") {
        return "{\"armature_data\": [{\"name\": \"" + name +
               "\", \"version\": 1.0}], \"animation_data\": [{\"name\": \"" + name +
               "\"}], \"texture_data\": [{\"name\": \"" + name + ".png\"}], \"config_file_path\": [" + sheets + "]}";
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
    registry()->addArmatureData("twice", second, "twice.ExportJson");
    loaded.note("twice.ExportJson");
    EXPECT_EQ(registry()->getArmatureData("twice"), second);
    EXPECT_EQ(first->retainCount(), 1u);  // the replaced record is let go
    EXPECT_EQ(registry()->getRelativeData("twice.ExportJson")->armatures, (std::vector<std::string>{"twice", "twice"}));
    registry()->removeArmatureFileInfo("twice.ExportJson");
    EXPECT_EQ(registry()->getArmatureData("twice"), nullptr);

    // Without a file, under the empty path; removal by name leaves the list alone.
    VXAnimationData* loose = VXAnimationData::create();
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
    put("given.png", sheetPng(1));
    put("given.plist", sheetPlist({"given_frame.png"}));
    put("named.png", sheetPng(1));
    put("named.plist", sheetPlist({"named_frame.png"}));
    put("given.ExportJson", skeleton("given", "\"named.png\""));

    loaded.note("given.ExportJson");
    registry()->addArmatureFileInfo("given.png", "given.plist", "given.ExportJson");
    EXPECT_FALSE(registry()->isAutoLoadSpriteFile());
    EXPECT_EQ(registry()->getRelativeData("given.ExportJson")->plistFiles, (std::vector<std::string>{"given.plist"}));
    EXPECT_NE(frame("given_frame.png"), nullptr);
    EXPECT_EQ(frame("named_frame.png"), nullptr);
    EXPECT_NE(registry()->getArmatureData("given"), nullptr);

    // A skeleton file that cannot be read still brings its sheet and its entry.
    put("other.png", sheetPng(1));
    put("other.plist", sheetPlist({"other_frame.png"}));
    loaded.note("absent.ExportJson");
    registry()->addArmatureFileInfo("other.png", "other.plist", "absent.ExportJson");
    EXPECT_NE(frame("other_frame.png"), nullptr);
    EXPECT_EQ(registry()->getRelativeData("absent.ExportJson")->plistFiles.size(), 1u);
}

TEST_F(RegistryTest, SheetsNamedInTheFileLoadFromItsFolderUntilAMissingEntry) {
    put("F/S.png", sheetPng(2));
    put("F/S.plist", sheetPlist({"s_one.png", "s_two.png"}));
    put("F/T.png", sheetPng(1));
    put("F/T.plist", sheetPlist({"t_one.png"}));
    put("F/U.png", sheetPng(1));
    put("F/U.plist", sheetPlist({"u_one.png"}));
    put("F/named.ExportJson", skeleton("named", "\"S.png\", \"T.jpg\", null, \"U.png\""));

    load("F/named.ExportJson");
    EXPECT_TRUE(registry()->isAutoLoadSpriteFile());
    EXPECT_EQ(registry()->getRelativeData("F/named.ExportJson")->plistFiles,
              (std::vector<std::string>{"F/S.plist", "F/T.plist"}));
    EXPECT_NE(frame("s_two.png"), nullptr);
    EXPECT_NE(frame("t_one.png"), nullptr);  // each entry loses its own extension for ".png"
    EXPECT_EQ(frame("u_one.png"), nullptr);

    // The binary form names its sheets the same way.
    put("G/S.png", sheetPng(1));
    put("G/S.plist", sheetPlist({"g_one.png"}));
    put("G/binary.csb", CsbWriter::fromJson(skeleton("binary", "\"S.png\"")));
    load("G/binary.csb");
    EXPECT_NE(frame("g_one.png"), nullptr);

    // An XML file names none.
    put("H/S.png", sheetPng(1));
    put("H/S.plist", sheetPlist({"h_one.png"}));
    put("H/xml.xml", "<skeleton><armatures><armature name=\"xmlsheet\"/></armatures></skeleton>");
    load("H/xml.xml");
    EXPECT_NE(registry()->getArmatureData("xmlsheet"), nullptr);
    EXPECT_TRUE(registry()->getRelativeData("H/xml.xml")->plistFiles.empty());
}

TEST_F(RegistryTest, RemovingAFileRemovesWhatItBroughtAndLetsItBeReadAgain) {
    put("R/S.png", sheetPng(1));
    put("R/S.plist", sheetPlist({"r_frame.png"}));
    put("R/gone.ExportJson", skeleton("gone", "\"S.png\""));
    put("R/stays.ExportJson", skeleton("stays"));
    load("R/gone.ExportJson");
    load("R/stays.ExportJson");
    ASSERT_NE(registry()->getArmatureData("gone"), nullptr);
    ASSERT_NE(frame("r_frame.png"), nullptr);
    EXPECT_EQ(files->reads("R/gone.ExportJson"), 1);

    registry()->addArmatureFileInfo("R/gone.ExportJson");  // read once only
    EXPECT_EQ(files->reads("R/gone.ExportJson"), 1);

    registry()->removeArmatureFileInfo("R/gone.ExportJson");
    EXPECT_EQ(registry()->getArmatureData("gone"), nullptr);
    EXPECT_EQ(registry()->getAnimationData("gone"), nullptr);
    EXPECT_EQ(registry()->getTextureData("gone.png"), nullptr);
    EXPECT_EQ(frame("r_frame.png"), nullptr);
    EXPECT_NE(registry()->getArmatureData("stays"), nullptr);
    EXPECT_NE(registry()->getTextureData("stays.png"), nullptr);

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
    load("upper.XML");
    EXPECT_EQ(files->reads("upper.XML"), 0);
    EXPECT_EQ(registry()->getArmatureData("upper"), nullptr);

    put("once.json", skeleton("once"));
    VXDataReaderHelper* reader = VXDataReaderHelper::sharedDataReaderHelper();
    loaded.note("once.json");
    reader->addDataFromFile("once.json");
    reader->addDataFromFile("once.json");
    EXPECT_EQ(files->reads("once.json"), 1);
    reader->removeConfigFile("once.json");
    reader->addDataFromFile("once.json");
    EXPECT_EQ(files->reads("once.json"), 2);
}

}  // namespace
