// Layout files in the binary form: the version rule, design sizes that count only before the
// tree, children that are not objects, repeated class names, and files that cannot be used.
#include <gtest/gtest.h>

#include <string>

#include "ReadersFixture.h"

using namespace vexa;
using namespace vexa::extension;
using namespace vexa::readertest;
using layerstest::nearSize;
using ui::Widget;

namespace {

// Each load writes the binary form of the given JSON under the given name with put, then reads
// that name back through the reader, so every test gets its widget tree from real file bytes.
class BinaryLayoutTest : public ReadersTest {
protected:
    Widget* load(const std::string& json, const char* name = "ui/screen.csb") {
        put(name, BinaryFromJson().file(json));
        return reader()->widgetFromBinaryFile(name);
    }
};

// The root Panel has tag 4 and three entries; the plain string in the middle is not an object, so
// only the Button and the ImageView should become children.
const char* kTree = R"({"classname":"Panel","options":{"name":"root","tag":4},"children":[
    {"classname":"Button","options":{"name":"b","normalData":{"path":"f.png","plistFile":"","resourceType":1}}},
    "not a widget",
    {"classname":"ImageView","options":{"name":"i","fileNameData":{"path":"a.png","plistFile":"","resourceType":0}}}
  ]})";

TEST_F(BinaryLayoutTest, VersionPicksTheBuilder) {
    Widget* root = nullptr;
    // printed gathers what the load writes to the log, and a good file must write nothing.
    const std::string out = printed([&] {
        root = load(std::string(R"({"version":"1.6.0.0","designWidth":480,"designHeight":320,"widgetTree":)") + kTree +
                    "}");
    });
    EXPECT_EQ(out, "");
    ASSERT_NE(dynamic_cast<ui::Layout*>(root), nullptr);
    EXPECT_EQ(root->getTag(), 4);
    EXPECT_TRUE(nearSize(root->getSize(), VXSize(480, 320)));  // a layout root without size
    EXPECT_TRUE(nearSize(reader()->getFileDesignSize("ui/screen.csb"), VXSize(480, 320)));
    ASSERT_EQ(root->getChildrenCount(), 2u);  // the string entry is skipped
    Widget* button = root->getChildByName("b");
    ASSERT_NE(button, nullptr);
    // The button's size and the image's size both come from the image files their entries name.
    EXPECT_TRUE(nearSize(button->getSize(), VXSize(6, 4)));
    Widget* image = root->getChildByName("i");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(nearSize(image->getSize(), VXSize(10, 6)));

    // Compressed bodies read the same.
    put("ui/packed.csb",
        BinaryFromJson().file(std::string(R"({"version":"1.6.0.0","widgetTree":)") + kTree + "}", true));
    // The second argument true to file writes a compressed body, and the same read call must still
    // give the root and its two children.
    root = reader()->widgetFromBinaryFile("ui/packed.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildrenCount(), 2u);

    for (const char* old : {R"("version":"0.2.4.0",)", ""}) {
        SCOPED_TRACE(old);
        EXPECT_EQ(load(std::string("{") + old + R"("widgetTree":)" + kTree + "}"), nullptr);
    }
}

// The design width and height come after widgetTree here, so they are not read: the root keeps a
// zero size and the file's design size stays 800 x 480.
TEST_F(BinaryLayoutTest, DesignSizeCountsOnlyBeforeTheTree) {
    Widget* root = load(std::string(R"({"version":"1.6.0.0","widgetTree":)") +
                        R"({"classname":"Panel","options":{}},"designWidth":480,"designHeight":320})");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(nearSize(root->getSize(), VXSizeZero));
    EXPECT_TRUE(nearSize(reader()->getFileDesignSize("ui/screen.csb"), VXSize(800, 480)));

    // Only a layout root takes the design size.
    root = load(R"({"version":"1.6.0.0","designWidth":480,"designHeight":320,
                    "widgetTree":{"classname":"Button","options":{}}})");
    ASSERT_NE(dynamic_cast<ui::Button*>(root), nullptr);
    EXPECT_TRUE(nearSize(root->getSize(), VXSizeZero));
}

// The JSON names "classname" twice, and the later "Panel" is the one used; the class name "null",
// a reader's class name, a tree that is a string and a missing tree each give null.
TEST_F(BinaryLayoutTest, TheLastClassNameWinsAndNullNamesNothing) {
    Widget* root = load(R"({"version":"1.6.0.0","widgetTree":{"classname":"Button","classname":"Panel",
                            "options":{"name":"two"}}})");
    EXPECT_NE(dynamic_cast<ui::Layout*>(root), nullptr);
    EXPECT_EQ(load(R"({"version":"1.6.0.0","widgetTree":{"classname":"null","options":{}}})"), nullptr);
    EXPECT_EQ(load(R"({"version":"1.6.0.0","widgetTree":{"classname":"LayoutReader","options":{}}})"), nullptr);
    EXPECT_EQ(load(R"({"version":"1.6.0.0","widgetTree":"Panel"})"), nullptr);
    EXPECT_EQ(load(R"({"version":"1.6.0.0"})"), nullptr);
}

// Empty and missing files give null silently; damaged ones also get the loader's log line.
TEST_F(BinaryLayoutTest, FilesThatCannotBeUsedGiveNull) {
    const std::string good = BinaryFromJson().file(std::string(R"({"version":"1.6.0.0","widgetTree":)") + kTree + "}");
    const std::string cases[] = {
        std::string(),                        // empty
        good.substr(0, 40),                   // shorter than a header
        good.substr(0, good.size() / 2),      // cut in the middle
        std::string(good.size(), '\xff'),     // garbage of the right size
    };
    int i = 0;
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(i);
        const std::string name = "ui/bad" + std::to_string(i++) + ".csb";
        put(name, bytes);
        // Starting w at a non-null value means the null check below can only pass if the call
        // really returned null.
        Widget* w = reinterpret_cast<Widget*>(1);
        const std::string out = printed([&] { w = reader()->widgetFromBinaryFile(name.c_str()); });
        EXPECT_EQ(w, nullptr);
        if (bytes.empty()) {
            EXPECT_EQ(out, "");
        } else {
            // rfind with position 0 can only match at the start, so a result of 0 means the log
            // output begins with the loader's prefix.
            EXPECT_EQ(out.rfind("Vexa: DocLoader: ", 0), 0u) << out;
        }
    }
    // A file that does not exist also gives null and writes nothing to the log.
    EXPECT_EQ(printed([&] { EXPECT_EQ(reader()->widgetFromBinaryFile("ui/missing.csb"), nullptr); }), "");
}

}  // namespace
