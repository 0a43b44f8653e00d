// The panel reader in both forms: size, clipping, background colours with their defaults,
// background image from a file or a frame, cap insets, the arrangement type, and the colour
// keys acting on both the image and the panel.
#include <gtest/gtest.h>

#include <string>

#include "ReaderSupport.h"

using namespace vexa;
using namespace vexa::extension;
using namespace vexa::readertest;
using layerstest::nearPoint;
using layerstest::nearRect;
using layerstest::nearSize;
using ui::Layout;
using ui::Widget;

namespace {

// Compares the three channels only; vxColor3B has no alpha.
bool sameColour(const vxColor3B& a, const vxColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The helpers read into a new panel, or into a given one so that a second read can be checked
// against what the first left behind.
class LayoutReaderTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // The folder the readers put before file names: that of a file in "ui/".
        put("ui/panel.json", "{}");
        // printed runs the load and collects what it prints, and that text is not checked here.
        printed([] { GUIReader::shareReader()->widgetFromJsonFile("ui/panel.json"); });
    }
    Layout* json(const std::string& options, Layout* panel = nullptr) {
        if (!panel) panel = Layout::create();
        rapidjson::Document d = parse(options);
        LayoutReader::getInstance()->setPropsFromJsonDictionary(panel, d);
        return panel;
    }
    // BinaryDoc turns the same JSON text into the binary form, and it lives only for this call.
    Layout* binary(const std::string& options, Layout* panel = nullptr) {
        if (!panel) panel = Layout::create();
        BinaryDoc doc(options);
        LayoutReader::getInstance()->setPropsFromBinary(panel, doc.loader(), doc.root());
        return panel;
    }
};

// An empty JSON object still writes these values: a solid colour type, a light blue colour, 100
// opacity, a (0, −0.5) gradient vector and zero anchor.
TEST_F(LayoutReaderTest, JsonDefaults) {
    Layout* panel = json("{}");
    EXPECT_TRUE(nearSize(panel->getSize(), VXSizeZero));
    EXPECT_FALSE(panel->isClippingEnabled());
    EXPECT_FALSE(panel->isBackGroundImageScale9Enabled());
    EXPECT_EQ(panel->getBackGroundColorType(), ui::LAYOUT_COLOR_SOLID);
    EXPECT_TRUE(sameColour(panel->getBackGroundColor(), vxc3(150, 200, 255)));
    EXPECT_TRUE(sameColour(panel->getBackGroundStartColor(), vxc3(255, 255, 255)));
    EXPECT_TRUE(sameColour(panel->getBackGroundEndColor(), vxc3(150, 200, 255)));
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 100);
    EXPECT_TRUE(nearPoint(panel->getBackGroundColorVector(), VXPoint(0, -0.5f)));
    EXPECT_TRUE(sameColour(panel->getBackGroundImageColor(), vxc3(255, 255, 255)));
    EXPECT_EQ(panel->getBackGroundImageOpacity(), 255);
    EXPECT_EQ(panel->getLayoutType(), ui::LAYOUT_ABSOLUTE);
    EXPECT_TRUE(nearPoint(panel->getAnchorPoint(), VXPointZero));
}

TEST_F(LayoutReaderTest, JsonValues) {
    // With adaptScreen set, the size becomes the expected 800x480, not the given 5x5. A blue end
    // channel of 259 comes out as 3 (259 − 256). Colour type 2 gives a gradient, and layout type 2
    // gives horizontal.
    Layout* panel = json(R"({"adaptScreen":true,"width":5,"height":5,"clipAble":true,"colorType":2,
        "bgColorR":1,"bgColorG":2,"bgColorB":3,"bgStartColorR":4,"bgStartColorG":5,"bgStartColorB":6,
        "bgEndColorR":7,"bgEndColorG":8,"bgEndColorB":259,"vectorX":1,"vectorY":0,"bgColorOpacity":200,
        "layoutType":2,"colorR":100,"colorG":110,"colorB":120,"opacity":50})");
    EXPECT_TRUE(nearSize(panel->getSize(), VXSize(800, 480)));
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_EQ(panel->getBackGroundColorType(), ui::LAYOUT_COLOR_GRADIENT);
    EXPECT_TRUE(sameColour(panel->getBackGroundColor(), vxc3(1, 2, 3)));
    EXPECT_TRUE(sameColour(panel->getBackGroundStartColor(), vxc3(4, 5, 6)));
    EXPECT_TRUE(sameColour(panel->getBackGroundEndColor(), vxc3(7, 8, 3)));
    EXPECT_TRUE(nearPoint(panel->getBackGroundColorVector(), VXPoint(1, 0)));
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 200);
    EXPECT_EQ(panel->getLayoutType(), ui::LAYOUT_LINEAR_HORIZONTAL);
    // The colour keys tint the background image and the whole panel.
    EXPECT_TRUE(sameColour(panel->getBackGroundImageColor(), vxc3(100, 110, 120)));
    EXPECT_TRUE(sameColour(panel->getColor(), vxc3(100, 110, 120)));
    EXPECT_EQ(panel->getBackGroundImageOpacity(), 50);
    EXPECT_EQ(panel->getOpacity(), 50);
}

TEST_F(LayoutReaderTest, BackgroundImageFromTheFileFolderOrAFrame) {
    // The two files differ in size, 12x6 and 3x3, so the texture size shows which folder a path
    // was read from. The sheet supplies a 5x7 frame for the same name.
    put("ui/bg.png", testkit::encodePng(12, 6, testkit::rgbaPixels(72, 255, 0, 0)));
    put("bg.png", testkit::encodePng(3, 3, testkit::rgbaPixels(9, 255, 0, 0)));
    putSheet("sheet", "bg.png", 5, 7, vxc3(0, 255, 0));
    VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");

    Layout* panel = json(R"({"width":40,"height":30,"backGroundImageData":{"resourceType":0,"path":"bg.png"}})");
    EXPECT_TRUE(nearSize(panel->getBackGroundImageTextureSize(), VXSize(12, 6)));  // ui/bg.png, not bg.png
    // Type 1 takes the frame named bg.png from the sheet, giving 5x7.
    json(R"({"backGroundImageData":{"resourceType":1,"path":"bg.png"}})", panel);
    EXPECT_TRUE(nearSize(panel->getBackGroundImageTextureSize(), VXSize(5, 7)));
    // An empty path, a missing path, or type 2 each leave the 5x7 frame from the previous read in
    // place.
    for (const char* none : {R"({"backGroundImageData":{"resourceType":0,"path":""}})",
                             R"({"backGroundImageData":{"resourceType":0}})",
                             R"({"backGroundImageData":{"resourceType":1}})",
                             R"({"backGroundImageData":{"resourceType":2,"path":"bg.png"}})"}) {
        json(none, panel);
        EXPECT_TRUE(nearSize(panel->getBackGroundImageTextureSize(), VXSize(5, 7))) << none;
    }

    Layout* fromBinary = binary(R"({"backGroundImageData":{"path":"bg.png","plistFile":"","resourceType":0}})");
    EXPECT_TRUE(nearSize(fromBinary->getBackGroundImageTextureSize(), VXSize(12, 6)));
    binary(R"({"backGroundImageData":{"path":"bg.png","plistFile":"","resourceType":1}})", fromBinary);
    EXPECT_TRUE(nearSize(fromBinary->getBackGroundImageTextureSize(), VXSize(5, 7)));
}

TEST_F(LayoutReaderTest, CapInsetsOnlyForNineSliceBackgrounds) {
    // Without the nine-slice switch the inset keys are not applied, and the insets stay zero.
    Layout* plain = json(R"({"capInsetsX":2,"capInsetsY":3,"capInsetsWidth":4,"capInsetsHeight":5})");
    EXPECT_TRUE(nearRect(plain->getBackGroundImageCapInsets(), VXRectZero));
    Layout* sliced = json(R"({"backGroundScale9Enable":true})");
    EXPECT_TRUE(sliced->isBackGroundImageScale9Enabled());
    // Turning nine-slice on with no inset keys gives the JSON default of (0, 0, 1, 1).
    EXPECT_TRUE(nearRect(sliced->getBackGroundImageCapInsets(), VXRect(0, 0, 1, 1)));
    json(R"({"backGroundScale9Enable":true,"capInsetsX":2,"capInsetsY":3,"capInsetsWidth":4,"capInsetsHeight":5})",
         sliced);
    EXPECT_TRUE(nearRect(sliced->getBackGroundImageCapInsets(), VXRect(2, 3, 4, 5)));

    Layout* fromBinary = binary(R"({"capInsetsX":2,"backGroundScale9Enable":1,"capInsetsHeight":5})");
    // In binary, each inset not given stays 0, so only x = 2 and height = 5 appear.
    EXPECT_TRUE(nearRect(fromBinary->getBackGroundImageCapInsets(), VXRect(2, 0, 0, 5)));
}

// The binary form applies none of the JSON defaults. Colour type, colours, colour opacity and
// vector all come out as zero or none when their keys are absent.
TEST_F(LayoutReaderTest, BinaryStartsFromZeroAndSetsTheLayoutTypeLast) {
    Layout* panel = Layout::create();
    panel->setOpacity(77);
    // "layoutType" comes first in the node and still takes effect, applied after the pass.
    binary(R"({"layoutType":1,"width":50,"height":60,"colorR":10,"x":3,"clipAble":1})", panel);
    EXPECT_EQ(panel->getLayoutType(), ui::LAYOUT_LINEAR_VERTICAL);
    EXPECT_TRUE(nearSize(panel->getSize(), VXSize(50, 60)));
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_EQ(panel->getBackGroundColorType(), ui::LAYOUT_COLOR_NONE);
    EXPECT_TRUE(sameColour(panel->getBackGroundColor(), vxc3(0, 0, 0)));
    EXPECT_TRUE(sameColour(panel->getBackGroundEndColor(), vxc3(0, 0, 0)));
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 0);
    EXPECT_TRUE(nearPoint(panel->getBackGroundColorVector(), VXPointZero));
    // The image takes the collected colour and the opacity the panel had.
    EXPECT_TRUE(sameColour(panel->getBackGroundImageColor(), vxc3(10, 255, 255)));
    EXPECT_EQ(panel->getBackGroundImageOpacity(), 77);
    EXPECT_TRUE(sameColour(panel->getColor(), vxc3(10, 255, 255)));
    // Only x is given, so y stays 0.
    EXPECT_TRUE(nearPoint(panel->getPosition(), VXPoint(3, 0)));

    // This second pass reads into the same panel. The start and end colours hold only the channels
    // given, with the rest at 0. An opacity of 300 wraps to 44. The absent layoutType puts the
    // type back to absolute, so each binary pass sets it again.
    binary(R"({"colorType":2,"bgStartColorG":9,"bgEndColorB":8,"bgColorOpacity":300,"vectorY":1})", panel);
    EXPECT_EQ(panel->getBackGroundColorType(), ui::LAYOUT_COLOR_GRADIENT);
    EXPECT_TRUE(sameColour(panel->getBackGroundStartColor(), vxc3(0, 9, 0)));
    EXPECT_TRUE(sameColour(panel->getBackGroundEndColor(), vxc3(0, 0, 8)));
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 44);
    EXPECT_TRUE(nearPoint(panel->getBackGroundColorVector(), VXPoint(0, 1)));
    EXPECT_EQ(panel->getLayoutType(), ui::LAYOUT_ABSOLUTE);
}

}  // namespace
