// A screen read from a layout file and drawn: the panel's background colour, an image from the
// file's folder and a frame of its sprite sheet where the file places them, in both forms.
#include <gtest/gtest.h>

#include <string>

#include "ReadersFixture.h"

using namespace vexa;
using namespace vexa::extension;
using namespace vexa::readertest;
using testkit::pixelNear;
using testkit::RGBA;
using ui::Widget;

namespace {

const RGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

// A blue 400 x 200 panel at (100, 100); in it a red 40 x 40 image centred at (100, 100) of the
// panel and a green frame scaled to 60 x 60 centred at (300, 100).
const char* kScreen = R"({"version":"1.6.0.0","textures":["s.plist"],"designWidth":800,"designHeight":480,
  "widgetTree":{"classname":"Panel","options":{"x":100,"y":100,"width":400,"height":200,"colorType":1,
     "bgColorR":0,"bgColorG":0,"bgColorB":255,"bgColorOpacity":255},
   "children":[
     {"classname":"ImageView","options":{"x":100,"y":100,
        "fileNameData":{"path":"red.png","plistFile":"","resourceType":0}}},
     {"classname":"ImageView","options":{"x":300,"y":100,"ignoreSize":false,"width":60,"height":60,
        "fileNameData":{"path":"f.png","plistFile":"","resourceType":1}}}]}})";

class DrawnLayoutTest : public ReadersTest {
protected:
    void SetUp() override {
        ReadersTest::SetUp();
        VXSpriteFrameCache::purgeSharedSpriteFrameCache();  // the file loads its own sheet
        put("ui/red.png", controlstest::solidPng(40, 40, 0xff0000ff));
    }
    void expectScreen() {
        frame();
        testkit::Frame f = testkit::readFrame();
        EXPECT_TRUE(pixelNear(f, 200, 200, kRed));
        EXPECT_TRUE(pixelNear(f, 181, 181, kRed));
        EXPECT_TRUE(pixelNear(f, 178, 200, kBlue));
        EXPECT_TRUE(pixelNear(f, 400, 200, kGreen));
        EXPECT_TRUE(pixelNear(f, 371, 171, kGreen));
        EXPECT_TRUE(pixelNear(f, 367, 200, kBlue));
        EXPECT_TRUE(pixelNear(f, 102, 102, kBlue));
        EXPECT_TRUE(pixelNear(f, 98, 200, kBlack));
        EXPECT_TRUE(pixelNear(f, 300, 302, kBlack));
    }
};

TEST_F(DrawnLayoutTest, JsonScreen) {
    put("ui/screen.json", kScreen);
    Widget* root = reader()->widgetFromJsonFile("ui/screen.json");
    ASSERT_NE(root, nullptr);
    group->addWidget(root);
    expectScreen();
}

TEST_F(DrawnLayoutTest, BinaryScreen) {
    put("ui/screen.csb", BinaryFromJson().file(kScreen));
    Widget* root = reader()->widgetFromBinaryFile("ui/screen.csb");
    ASSERT_NE(root, nullptr);
    group->addWidget(root);
    expectScreen();
}

}  // namespace
