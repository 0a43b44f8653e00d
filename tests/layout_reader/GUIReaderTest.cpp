// The layout reader: the version rule, design sizes, sprite sheets from the file's folder, the
// widget tree of the JSON form, and the messages on files it cannot use.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "ReaderSupport.h"
#include "VXFifo.h"

using namespace vexa;
using namespace vexa::extension;
using namespace vexa::readertest;
using layerstest::nearSize;
using studio::timeline::TimelineActionData;
using ui::Layout;
using ui::Widget;

namespace {

// A widget class without a reader of its own, as a game's custom widget would be.
VXObject* makePlainWidget() { return Widget::create(); }
// Registers "ReaderTestWidget" with the object factory, so the reader can create it by class name
// even though no reader is registered for it.
ObjectFactory::TInfo plainWidgetType("ReaderTestWidget", &makePlainWidget);

std::string file(const std::string& version, const std::string& tree, const std::string& extra = "") {
    std::string text = "{";
    if (!version.empty()) text += "\"version\":\"" + version + "\",";
    text += extra + (extra.empty() ? "" : ",");
    return text + "\"widgetTree\":" + tree + "}";
}

// The action tag 3 shows which builder read the panel, since only the current builder attaches it.
const char* kPanel = R"({"classname":"Panel","options":{"width":100,"height":50,"actionTag":3}})";

// Gives -1 when the widget has no timeline action record, which is the case under the legacy
// builder.
int actionTagOf(Widget* w) {
    TimelineActionData* data = dynamic_cast<TimelineActionData*>(w->getUserObject());
    return data ? data->getActionTag() : -1;
}

class GUIReaderTest : public ReaderTest {
protected:
    Widget* load(const std::string& name, const std::string& text) {
        put(name, text);
        return reader()->widgetFromJsonFile(name.c_str());
    }
};

TEST(GUIReaderVersion, FourFieldsWeighted) {
    struct Case {
        const char* text;
        int version;
    };
    // Four dot-separated fields are weighted 1000, 100, 10 and 1. For example, " 1.-2.3.4" gives
    // 1000 - 200 + 30 + 4 = 834, and "9.9.9.x." gives 9990. Fields past the fourth are ignored,
    // and fewer than four give 0.
    const Case cases[] = {
        {"1.6.0.0", 1600},   {"0.2.4.0", 240},     {"1.2.3.4.5", 1234},  {"1.2.0", 0},
        {"", 0},             {"0.2.5.0", 250},     {"abcdefg", 0},       {"1234567", 1247037284},
        {"9.9.9.x.", 9990},  {" 1.-2.3.4", 834},
    };
    for (const Case& c : cases) EXPECT_EQ(GUIReader::shareReader()->getVersionInteger(c.text), c.version) << c.text;
    EXPECT_EQ(GUIReader::shareReader()->getVersionInteger(nullptr), 0);
    // Out of range: defined, whatever it gives.
    GUIReader::shareReader()->getVersionInteger("99999999999999.99999999999.99999999999.9999999999999");
}

TEST_F(GUIReaderTest, VersionPicksTheBuilder) {
    // The current builder's readers attach the action-tag record; the legacy builder does not.
    struct Case {
        const char* version;
        bool current;
    };
    const Case cases[] = {{"1.6.0.0", true}, {"0.2.5.0", true}, {"0.2.4.0", false}, {"2.0", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Widget* root = load("v.json", file(c.version, kPanel, R"("designWidth":100,"designHeight":50)"));
        ASSERT_NE(root, nullptr);
        EXPECT_NE(dynamic_cast<Layout*>(root), nullptr);
        EXPECT_EQ(actionTagOf(root), c.current ? 3 : -1);
    }
}

TEST_F(GUIReaderTest, DesignSizeIsRecordedUnderTheNameAsGiven) {
    std::string out = printed([&] {
        ASSERT_NE(load("ui/a.json", file("1.6.0.0", kPanel, R"("designWidth":480,"designHeight":320)")), nullptr);
    });
    EXPECT_EQ(out, "");
    // The design size is stored under the exact name passed in, so the bare name "a.json" finds
    // nothing and gives a zero size.
    EXPECT_TRUE(nearSize(reader()->getFileDesignSize("ui/a.json"), VXSize(480, 320)));
    EXPECT_TRUE(nearSize(reader()->getFileDesignSize("a.json"), VXSizeZero));

    // A zero width, a missing width and a negative height each print one error line and fall back
    // to 800 x 480, under both builders.
    for (const char* sizes : {R"("designWidth":0,"designHeight":320)", R"("designHeight":320)",
                              R"("designWidth":480,"designHeight":-1)"}) {
        for (const char* version : {"1.6.0.0", "0.2.0.0"}) {
            SCOPED_TRACE(std::string(sizes) + " " + version);
            out = printed([&] { ASSERT_NE(load("ui/a.json", file(version, kPanel, sizes)), nullptr); });
            EXPECT_EQ(out, "Read design size error!\n");  // once per load
            EXPECT_TRUE(nearSize(reader()->getFileDesignSize("ui/a.json"), VXSize(800, 480)));
        }
    }
}

TEST_F(GUIReaderTest, RootWithoutSizeTakesTheFileDesignSize) {
    const char* bare = R"({"classname":"Panel","options":{}})";
    for (const char* version : {"1.6.0.0", "0.1.0.0"}) {
        SCOPED_TRACE(version);
        Widget* root = load("a.json", file(version, bare, R"("designWidth":480,"designHeight":320)"));
        ASSERT_NE(root, nullptr);
        // A root with no size takes the file's design size; a root with its own size (kPanel's 100
        // x 50) keeps it.
        EXPECT_TRUE(nearSize(root->getSize(), VXSize(480, 320)));
        root = load("a.json", file(version, kPanel, R"("designWidth":480,"designHeight":320)"));
        EXPECT_TRUE(nearSize(root->getSize(), VXSize(100, 50)));
        // Even an invalid design size is the file's own.
        printed([&] { root = load("a.json", file(version, bare, R"("designWidth":-5,"designHeight":7)")); });
        EXPECT_TRUE(nearSize(root->getSize(), VXSize(-5, 7)));
    }
}

TEST_F(GUIReaderTest, SpriteSheetsLoadFromTheFileFolderBeforeTheWidgets) {
    // The sheet is stored under ui/sheets/, and the file lists it as "sheets/hud.plist", relative
    // to the file's own folder ui/.
    putSheet("ui/sheets/hud", "bar.png", 6, 4, vxc3(0, 0, 255));
    const char* tree = R"({"classname":"Panel","options":{"width":10,"height":10,
                           "backGroundImageData":{"resourceType":1,"path":"bar.png"}}})";
    for (const char* version : {"1.6.0.0", "0.1.0.0"}) {
        SCOPED_TRACE(version);
        // The caches are purged before each version, so the frame can only come from this load.
        // The null and 7 entries in the textures list are skipped without stopping the load.
        purgeCaches();
        Widget* root = load("ui/screen.json",
                            file(version, tree, R"("textures":["sheets/hud.plist",null,7],"designWidth":1,"designHeight":1)"));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(reader()->getFilePath(), dirs.bundle() + "ui/");
        EXPECT_NE(VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("bar.png"), nullptr);
    }
    // The current reader shows the frame named by the panel.
    Layout* panel = static_cast<Layout*>(load("ui/screen.json", file("1.6.0.0", tree, R"("textures":["sheets/hud.plist"])")));
    EXPECT_TRUE(nearSize(panel->getBackGroundImageTextureSize(), VXSize(6, 4)));
}

// A sheet the file lists that is no file (a FIFO, a link to a device), or whose name leads out of
// the resources, is left out with one line of its own, and the rest of the file loads.
TEST_F(GUIReaderTest, SheetsThatAreNoFilesOrLeadOutOfTheResourcesAreLeftOutWithALineEach) {
    putSheet("ui/sheets/hud", "bar.png", 6, 4, vxc3(0, 0, 255));
    const std::string ui = dirs.bundle() + "ui/";
    testkit::Fifo fifo(ui + "pipe.plist");
    ASSERT_EQ(symlink("/dev/zero", (ui + "zero.plist").c_str()), 0);
    // Eight parent steps climb out of the bundle folder to a device file, so the name is refused
    // before it is opened.
    const std::string escape = "../../../../../../../../dev/zero";
    const std::string extra =
        R"("textures":["pipe.plist","zero.plist",")" + escape + R"(","sheets/hud.plist"],"designWidth":1,"designHeight":1)";
    for (const char* version : {"1.6.0.0", "0.1.0.0"}) {
        SCOPED_TRACE(version);
        purgeCaches();
        Widget* root = nullptr;
        const std::string out = printed([&] { root = load("ui/screen.json", file(version, kPanel, extra)); });
        ASSERT_NE(root, nullptr);
        EXPECT_NE(VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("bar.png"), nullptr);
        // Each refused sheet prints one line, in the order the file lists them, and the valid
        // sheet listed after them still loads.
        EXPECT_EQ(out, "Vexa: cannot read property list " + ui + "pipe.plist: not a regular file (a FIFO)\n" +
                           "Vexa: cannot read property list " + ui +
                           "zero.plist: not a regular file (a character device)\n" + "Vexa: file name \"" + escape +
                           "\" in " + ui + " refused: it leads out of the folder " + dirs.bundle() + "\n");
    }
}

TEST_F(GUIReaderTest, TreeFromJsonBuildsChildrenAfterTheirParent) {
    // The panel is linear before its children arrive, so each child gets a linear parameter.
    const char* tree = R"({"classname":"Panel","options":{"name":"root","width":200,"height":100,"layoutType":1},
        "children":[
          {"classname":"Layout","options":{"name":"first","width":10,"height":10,"tag":1}},
          {"classname":"Nothing","options":{"name":"skipped"}},
          {"classname":"ReaderTestWidget","options":{"name":"plain","tag":2,"customProperty":"{\"a\":1}"},
           "children":[{"classname":"Panel","options":{"name":"deep"}}]},
          {"classname":"LayoutReader","options":{"name":"not a widget"}},
          {"classname":"Layout","options":{"name":"last","ZOrder":-1}},
          7, null
        ]})";
    // Of the children, "Nothing" is unregistered, "LayoutReader" is registered but not a widget,
    // and 7 and null are not objects; all of these are dropped, leaving first, plain and last in
    // file order despite last's ZOrder of -1.
    Widget* root = load("tree.json", file("1.6.0.0", tree, R"("designWidth":1,"designHeight":1)"));
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->getName(), "root");
    ASSERT_EQ(root->getChildrenCount(), 3u);
    const char* order[] = {"first", "plain", "last"};
    for (unsigned int i = 0; i < 3; ++i) {
        Widget* child = static_cast<Widget*>(root->getChildren()->objectAtIndex(i));
        EXPECT_STREQ(child->getName(), order[i]);
        EXPECT_EQ(child->getParent(), root);
        EXPECT_NE(child->getLayoutParameter(ui::LAYOUT_PARAMETER_LINEAR), nullptr);
    }
    Widget* plain = root->getChildByName("plain");
    EXPECT_EQ(typeid(*plain), typeid(Widget));  // read by the reader of its type
    EXPECT_EQ(plain->getTag(), 2);
    // plain's options have no actionTag, and the current builder still attaches a record, with tag
    // 0.
    EXPECT_EQ(actionTagOf(plain), 0);
    ASSERT_NE(plain->getChildByName("deep"), nullptr);

    // Two loads give two trees.
    Widget* again = reader()->widgetFromJsonFile("tree.json");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, root);
    EXPECT_EQ(again->getChildrenCount(), 3u);
    group->addWidget(again);
    frame();
}

TEST_F(GUIReaderTest, BadFilesPrintAndGiveNull) {
    struct Case {
        const char* name;
        // Only entries with bytes are written to disk, plus empty.json, which is written with no
        // bytes. Interface/X.ExportJson is never written, so it does not exist.
        std::string bytes;  // empty: no file
        const char* message;
        const char* reason;  // of a file that is no JSON, logged first with the file's path
    };
    const Case cases[] = {
        {"Interface/X.ExportJson", "", "read json file[Interface/X.ExportJson] error!\n", ""},
        {"empty.json", std::string(), "read json file[empty.json] error!\n", ""},
        {"nul.json", std::string("\0{}", 3), "read json file[nul.json] error!\n", ""},
        {"broken.json", "{\"version\":\"1.6.0.0\",\"widgetTree\":{", "read json file[broken.json] error!\n",
         ": not read: Missing a name for object member."},
        {"array.json", "[1,2,3]", "read json file[array.json] error!\n", ""},
        {"deep.json", std::string(100000, '[') + std::string(100000, ']'), "read json file[deep.json] error!\n",
         ": not read: JSON nested deeper than 1024 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty() || std::string(c.name) == "empty.json") put(c.name, c.bytes);
        // w starts as a non-null marker, so the later null check proves the reader returned null
        // rather than leaving w untouched.
        Widget* w = reinterpret_cast<Widget*>(1);
        const std::string out = printed([&] { w = reader()->widgetFromJsonFile(c.name); });
        // When the reader gives a reason, the first line must start with the file path and the
        // reason, and the rest of the output must be the generic message.
        if (*c.reason) {
            const std::string why = "Vexa: layout file " + dirs.bundle() + c.name + c.reason;
            EXPECT_EQ(out.compare(0, why.size(), why), 0) << out;
            EXPECT_EQ(out.substr(out.find('\n') + 1), c.message);
        } else {
            EXPECT_EQ(out, c.message);
        }
        EXPECT_EQ(w, nullptr);
    }
    // A null name is printed as "(null)" in the error line.
    EXPECT_EQ(printed([&] { EXPECT_EQ(reader()->widgetFromJsonFile(nullptr), nullptr); }), "read json file[(null)] error!\n");

    // A name the file lookup cannot place leaves the folder empty.
    printed([&] { reader()->widgetFromJsonFile("nowhere.json"); });
    EXPECT_EQ(reader()->getFilePath(), "");

    // Parsed, but no root: no widget tree, a class nobody registered, a tree that is not an object.
    for (const char* tree : {"", R"({"classname":"Nothing"})", R"({"options":{}})", "[]", "\"Panel\""}) {
        SCOPED_TRACE(tree);
        const std::string text = *tree ? file("1.6.0.0", tree, R"("designWidth":1,"designHeight":1)")
                                       : R"({"version":"1.6.0.0","designWidth":1,"designHeight":1})";
        EXPECT_EQ(load("noroot.json", text), nullptr);
        EXPECT_EQ(load("noroot.json", text.substr(0, 1) + R"("version":"0.1.0.0",)" + text.substr(1)), nullptr);
    }
}

TEST_F(GUIReaderTest, NestingBeyondTheLimitIsLeftOut) {
    std::string tree = R"({"classname":"Panel","options":{"name":"leaf"}})";
    // The loop wraps the leaf kMaxWidgetDepth + 38 times, so the file nests kMaxWidgetDepth + 39
    // panels, well past the limit.
    for (int i = 1; i < WidgetPropertiesReader::kMaxWidgetDepth + 40; ++i) {
        tree = R"({"classname":"Panel","options":{"name":"n)" + std::to_string(i) + R"("},"children":[)" + tree + "]}";
    }
    for (const char* version : {"1.6.0.0", "0.1.0.0"}) {
        Widget* root = load("deep.json", file(version, tree, R"("designWidth":1,"designHeight":1)"));
        ASSERT_NE(root, nullptr);
        int depth = 1;
        // The depth is counted by following each panel's first child down from the root, which
        // itself counts as 1.
        for (Widget* w = root; w->getChildrenCount(); w = static_cast<Widget*>(w->getChildren()->objectAtIndex(0))) {
            ++depth;
        }
        // Both builders keep exactly kMaxWidgetDepth levels and drop everything below them.
        EXPECT_EQ(depth, WidgetPropertiesReader::kMaxWidgetDepth);
    }
}

}  // namespace
