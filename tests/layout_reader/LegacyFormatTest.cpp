// Layout files of the older editor format: the class table, the rules of absence of the common
// keys and the colour group, merged textures, and each kind's own keys with their defaults.
#include <gtest/gtest.h>

#include <string>

#include "ReadersFixture.h"

using namespace vexa;
using namespace vexa::extension;
using namespace vexa::readertest;
using layerstest::nearPoint;
using layerstest::nearSize;
using ui::Widget;

namespace {

class LegacyFormatTest : public ReadersTest {
protected:
    /** The root of a legacy file (no "version") whose tree is `tree`. */
    Widget* load(const std::string& tree) {
        put("ui/old.json", R"({"designWidth":800,"designHeight":480,"widgetTree":)" + tree + "}");
        return reader()->widgetFromJsonFile("ui/old.json");
    }
    /** A legacy node of class `classname` with the options `options` (an object's members), as
     *  the child of a sized root so that the file's design size leaves it alone; null if none. */
    Widget* node(const std::string& classname, const std::string& options) {
        // The 1x1 root has its own size, so the file's design size is not applied to it. The test
        // at the end of this file shows that a root without a size takes the file size.
        Widget* root = load(R"({"classname":"Panel","options":{"width":1,"height":1},"children":[{"classname":")" +
                            classname + R"(","options":{)" + options + "}}]}");
        if (!root || !root->getChildrenCount()) return nullptr;
        return static_cast<Widget*>(root->getChildren()->objectAtIndex(0));
    }
};

// Several legacy names map onto one widget class: TextButton to Button, TextArea to Label, and
// DragPanel to ScrollView.
TEST_F(LegacyFormatTest, ClassTableAndChildren) {
    struct Case {
        const char* classname;
        const std::type_info& type;
    };
    const Case cases[] = {{"Button", typeid(ui::Button)},           {"TextButton", typeid(ui::Button)},
                          {"CheckBox", typeid(ui::CheckBox)},       {"Label", typeid(ui::Label)},
                          {"TextArea", typeid(ui::Label)},          {"LabelAtlas", typeid(ui::LabelAtlas)},
                          {"LoadingBar", typeid(ui::LoadingBar)},   {"ScrollView", typeid(ui::ScrollView)},
                          {"DragPanel", typeid(ui::ScrollView)},    {"TextField", typeid(ui::TextField)},
                          {"ImageView", typeid(ui::ImageView)},     {"Panel", typeid(ui::Layout)},
                          {"Slider", typeid(ui::Slider)},           {"LabelBMFont", typeid(ui::LabelBMFont)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classname);
        Widget* w = node(c.classname, "");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(typeid(*w), c.type);
        EXPECT_EQ(w->getUserObject(), nullptr);  // no action-tag record in this format
    }
    // These names build nothing, and the case-sensitive "panel" is among them. As a child they add
    // no node; as the root they make the reader print the message and return null.
    for (const char* none : {"ListView", "PageView", "Layout", "panel"}) {
        SCOPED_TRACE(none);
        EXPECT_EQ(node(none, ""), nullptr);
        EXPECT_EQ(printed([&] { EXPECT_EQ(load(R"({"classname":")" + std::string(none) + R"(","options":{}})"), nullptr); }),
                  "Vexa: GUIReader: ui/old.json holds no widget tree\n");
    }

    // Children are added in order, each complete; unknown classes add nothing.
    Widget* root = load(R"({"classname":"Panel","options":{"name":"root"},"children":[
        {"classname":"Label","options":{"name":"a","tag":5,"ZOrder":2}},{"classname":"ListView","options":{}},
        {"classname":"DragPanel","options":{"name":"b"},"children":[{"classname":"Button","options":{"name":"c"}}]}]})");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2u);
    EXPECT_EQ(root->getChildByName("a")->getTag(), 5);
    EXPECT_EQ(root->getChildByName("a")->getZOrder(), 2);
    EXPECT_NE(root->getChildByName("b")->getChildByName("c"), nullptr);
}

TEST_F(LegacyFormatTest, CommonKeysAndColoursApplyOnlyWhenPresent) {
    // With no keys at all, the colour, opacity, anchor, scale and name take the values checked
    // below.
    Widget* w = node("ImageView", "");
    EXPECT_TRUE(sameColour(w->getColor(), vxc3(255, 255, 255)));
    EXPECT_EQ(w->getOpacity(), 255);
    EXPECT_TRUE(nearPoint(w->getAnchorPoint(), VXPoint(0.5f, 0.5f)));
    EXPECT_FLOAT_EQ(w->getScaleX(), 1.0f);
    EXPECT_STREQ(w->getName(), "default");

    // Each key acts alone. A red of 0 leaves green and blue at 255, an opacity of 300 wraps to 44,
    // scaleX leaves scaleY at 1, and anchorPointY leaves the x anchor at 0.5.
    w = node("ImageView", R"("colorR":0,"opacity":300,"scaleX":2,"rotation":30,"anchorPointY":1,"name":"n")");
    EXPECT_TRUE(sameColour(w->getColor(), vxc3(0, 255, 255)));
    EXPECT_EQ(w->getOpacity(), 44);
    EXPECT_FLOAT_EQ(w->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(w->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(w->getRotation(), 30.0f);
    EXPECT_TRUE(nearPoint(w->getAnchorPoint(), VXPoint(0.5f, 1)));
    EXPECT_STREQ(w->getName(), "n");

    // Panels and scroll views start with a zero anchor instead of the centre.
    EXPECT_TRUE(nearPoint(node("Panel", "")->getAnchorPoint(), VXPointZero));
    EXPECT_TRUE(nearPoint(node("ScrollView", "")->getAnchorPoint(), VXPointZero));
}

TEST_F(LegacyFormatTest, PanelAndScrollView) {
    // The legacy panel defaults differ from the JSON reader's: no colour type, black colours and 0
    // opacity.
    ui::Layout* panel = static_cast<ui::Layout*>(node("Panel", R"("width":10,"height":10)"));
    EXPECT_FALSE(panel->isClippingEnabled());
    EXPECT_EQ(panel->getBackGroundColorType(), ui::LAYOUT_COLOR_NONE);
    EXPECT_TRUE(sameColour(panel->getBackGroundColor(), vxc3(0, 0, 0)));
    EXPECT_TRUE(sameColour(panel->getBackGroundStartColor(), vxc3(0, 0, 0)));
    EXPECT_TRUE(sameColour(panel->getBackGroundEndColor(), vxc3(0, 0, 0)));
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 0);

    panel = static_cast<ui::Layout*>(node("Panel", R"("width":10,"height":10,"clipAble":true,"backGroundImage":"a.png")"));
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_TRUE(nearSize(panel->getBackGroundImageTextureSize(), VXSize(10, 6)));

    // A scroll view keeps the clipping it was made with, whatever the file says.
    const bool made = ui::ScrollView::create()->isClippingEnabled();
    for (const char* clip : {R"("clipAble":true,)", R"("clipAble":false,)", ""}) {
        SCOPED_TRACE(clip);
        ui::ScrollView* view = static_cast<ui::ScrollView*>(
            node("ScrollView", std::string(clip) + R"("width":50,"height":50,"direction":1.9,"innerHeight":90)"));
        EXPECT_EQ(view->isClippingEnabled(), made);
        EXPECT_EQ(view->getDirection(), ui::SCROLLVIEW_DIR_VERTICAL);
        EXPECT_TRUE(nearSize(view->getInnerContainerSize(), VXSize(50, 90)));
    }
}

TEST_F(LegacyFormatTest, MergedTexturesAreFramesOtherwiseFilesOfTheFolder) {
    // With useMergedTexture set, the name is looked up as a frame, f.png at 6x4. Otherwise it is a
    // file in the layout's folder, b.png at 12x8.
    ui::Button* framed = static_cast<ui::Button*>(node("Button", R"("useMergedTexture":true,"normal":"f.png")"));
    EXPECT_TRUE(nearSize(framed->getSize(), VXSize(6, 4)));
    ui::Button* filed = static_cast<ui::Button*>(node("Button", R"("normal":"b.png","text":"t","fontSize":9)"));
    EXPECT_TRUE(nearSize(filed->getSize(), VXSize(12, 8)));
    EXPECT_TRUE(loaded("b.png"));
    EXPECT_STREQ(filed->getTitleText(), "t");
    EXPECT_FLOAT_EQ(filed->getTitleFontSize(), 9.0f);
    EXPECT_STREQ(filed->getTitleFontName(), "Helvetica");  // not applied when absent

    ui::CheckBox* box = static_cast<ui::CheckBox*>(
        node("CheckBox", R"("backGroundBox":"a.png","frontCross":"c.png","frontCrossDisabled":"e.png")"));
    std::vector<VXSprite*> images = renderersOf<VXSprite>(box);
    ASSERT_EQ(images.size(), 5u);
    EXPECT_TRUE(nearSize(images[0]->getContentSize(), VXSize(10, 6)));
    EXPECT_TRUE(nearSize(images[1]->getContentSize(), VXSizeZero));
    EXPECT_TRUE(nearSize(images[2]->getContentSize(), VXSize(14, 10)));
    EXPECT_TRUE(nearSize(images[4]->getContentSize(), VXSize(18, 14)));
}

TEST_F(LegacyFormatTest, OwnKeysOfEachKind) {
    // Image view: the nine-slice size only with both keys.
    ui::ImageView* view = static_cast<ui::ImageView*>(
        node("ImageView", R"("fileName":"c.png","scale9Enable":true,"scale9Width":40,"width":5,"height":5)"));
    EXPECT_TRUE(view->isScale9Enabled());
    EXPECT_TRUE(nearSize(view->getSize(), VXSize(5, 5)));

    // Loading bar: percent 0 by default.
    ui::LoadingBar* bar = static_cast<ui::LoadingBar*>(node("LoadingBar", R"("texture":"e.png")"));
    EXPECT_EQ(bar->getPercent(), 0);
    bar = static_cast<ui::LoadingBar*>(node("LoadingBar", R"("texture":"e.png","percent":60,"direction":1)"));
    EXPECT_EQ(bar->getPercent(), 60);
    EXPECT_EQ(bar->getDirection(), ui::LoadingBarTypeRight);

    // Slider: the nine-slice length only with a bar image, 0 without "length".
    ui::Slider* slider =
        static_cast<ui::Slider*>(node("Slider", R"("barTextureScale9Enable":true,"barFileName":"e.png")"));
    // With a bar image but no length key, the nine-slice length is 0.
    EXPECT_FLOAT_EQ(slider->getSize().width, 0.0f);
    slider = static_cast<ui::Slider*>(node("Slider", R"("barTextureScale9Enable":true,"length":99)"));
    // Without a bar image, the length of 99 is not applied.
    EXPECT_NE(slider->getSize().width, 99.0f);

    // Label atlas: only with all five keys.
    put("ui/digits.png", controlstest::solidPng(240, 32, 0xffffffff));
    ui::LabelAtlas* atlas = static_cast<ui::LabelAtlas*>(node(
        "LabelAtlas", R"("stringValue":"12","charMapFile":"digits.png","itemWidth":24,"itemHeight":32,"startCharMap":"0")"));
    EXPECT_STREQ(atlas->getStringValue(), "12");
    EXPECT_TRUE(nearSize(atlas->getContentSize(), VXSize(48, 32)));
    atlas = static_cast<ui::LabelAtlas*>(
        node("LabelAtlas", R"("stringValue":"12","charMapFile":"digits.png","itemWidth":24,"itemHeight":32)"));
    // Without startCharMap, no text is set.
    EXPECT_STREQ(atlas->getStringValue(), "");

    // Text field: the length only under its switch, 0 by default; the password character "*".
    ui::TextField* field = static_cast<ui::TextField*>(
        node("TextField", R"("maxLengthEnable":true,"passwordEnable":true,"text":"abc","placeHolder":"p")"));
    EXPECT_TRUE(field->isMaxLengthEnabled());
    // The switch is on, but with no length key the maximum stays 0.
    EXPECT_EQ(field->getMaxLength(), 0);
    EXPECT_TRUE(field->isPasswordEnabled());
    EXPECT_STREQ(dynamic_cast<VXTextFieldTTF*>(field->getVirtualRenderer())->getPlaceHolder(), "p");

    // Labels: text only when present.
    ui::Label* label = static_cast<ui::Label*>(node("TextArea", R"("fontSize":30)"));
    EXPECT_STREQ(label->getStringValue(), "");
    label = static_cast<ui::Label*>(node("Label", R"("text":"x","touchScaleEnable":true)"));
    EXPECT_STREQ(label->getStringValue(), "x");
    EXPECT_TRUE(label->isTouchScaleChangeEnabled());
}

TEST_F(LegacyFormatTest, RootWithoutSizeTakesTheFileSize) {
    Widget* root = nullptr;
    const std::string out = printed([&] {
        // A design width of 0 makes the reader print the error. The root has no size of its own,
        // so it takes the raw 0x320, while the design size recorded for the file is 800x480.
        put("ui/old.json", R"({"designWidth":0,"designHeight":320,"widgetTree":{"classname":"Panel","options":{}}})");
        root = reader()->widgetFromJsonFile("ui/old.json");
    });
    EXPECT_EQ(out, "Read design size error!\n");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(nearSize(root->getSize(), VXSize(0, 320)));
    EXPECT_TRUE(nearSize(reader()->getFileDesignSize("ui/old.json"), VXSize(800, 480)));
}

}  // namespace
