// The readers of the widgets made of images: button, check box, image view, loading bar and
// slider, in both forms: which file or frame each image comes from, nine-slice settings and their
// defaults, and the order in which the binary form applies what it collects.
#include <gtest/gtest.h>

#include <string>

#include "ReadersFixture.h"

using namespace vexa;
using namespace vexa::extension;
using namespace vexa::readertest;
using extension::VXScale9Sprite;
using layerstest::nearRect;
using layerstest::nearSize;

namespace {

VXSize sizeOf(VXNode* renderer) { return renderer->getContentSize(); }

class ImageReadersTest : public ReadersTest {};

// With only the normal image given, the button takes that image's 10x6 size, and the pressed and
// disabled slots stay empty. The absent title keys still reset colour, font size and font name to
// the values checked below, while the text set before reading is kept.
TEST_F(ImageReadersTest, ButtonJsonWithOnlyTheNormalImage) {
    ui::Button* button = ui::Button::create();
    button->setTitleText("keep");
    json(ButtonReader::getInstance(), button, R"({"normalData":)" + res("a.png") + "}");
    EXPECT_TRUE(loaded("a.png"));
    EXPECT_TRUE(nearSize(button->getSize(), VXSize(10, 6)));
    std::vector<VXSprite*> images = renderersOf<VXSprite>(button);
    // Three sprite renderers are expected; the checks take index 1 and index 2 as the two slots
    // without a name.
    ASSERT_EQ(images.size(), 3u);
    EXPECT_TRUE(nearSize(sizeOf(images[1]), VXSizeZero));  // pressed and disabled: no name, nothing
    EXPECT_TRUE(nearSize(sizeOf(images[2]), VXSizeZero));
    EXPECT_FALSE(button->isScale9Enabled());
    EXPECT_STREQ(button->getTitleText(), "keep");
    EXPECT_TRUE(sameColour(button->getTitleColor(), vxc3(255, 255, 255)));
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 14.0f);
    EXPECT_STREQ(button->getTitleFontName(), "微软雅黑");

    // Frames by their name alone; other resource types load nothing.
    ui::Button* framed = ui::Button::create();
    // Resource type 1 looks f.png up as a frame, which gives 6x4. Type 2 for b.png loads nothing.
    // A red channel of 300 comes out as 44 (300 − 256), so the channel wraps as a byte, and the
    // unset green and blue channels stay 255.
    json(ButtonReader::getInstance(), framed,
         R"({"normalData":)" + res("f.png", 1) + R"(,"pressedData":)" + res("b.png", 2) +
             R"(,"text":"Go","textColorR":300,"fontSize":9.5,"fontName":"Arial"})");
    EXPECT_TRUE(nearSize(framed->getSize(), VXSize(6, 4)));
    EXPECT_FALSE(loaded("b.png"));
    EXPECT_STREQ(framed->getTitleText(), "Go");
    EXPECT_TRUE(sameColour(framed->getTitleColor(), vxc3(44, 255, 255)));
    EXPECT_FLOAT_EQ(framed->getTitleFontSize(), 9.5f);
    EXPECT_STREQ(framed->getTitleFontName(), "Arial");
}

// Each case adds its nine-slice size keys after the common 30x20 size and the four cap insets.
TEST_F(ImageReadersTest, ButtonNineSliceSizeAndInsets) {
    struct Case {
        const char* keys;
        VXSize size;
    };
    const Case cases[] = {
        {R"("scale9Width":50)", VXSize(30, 20)},                    // one of the two: the common size stays
        {R"("scale9Width":50,"scale9Height":40)", VXSize(50, 40)},  // both: they replace it
    };
    // The first case gives only a nine-slice width, so the common 30x20 size stays. The second
    // gives both keys, and 50x40 replaces it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ui::Button* button = ui::Button::create();
        json(ButtonReader::getInstance(), button,
             std::string(R"({"width":30,"height":20,"scale9Enable":true,"capInsetsX":1,"capInsetsY":2,)") +
                 R"("capInsetsWidth":3,"capInsetsHeight":4,"normalData":)" + res("e.png") + "," + c.keys + "}");
        EXPECT_TRUE(button->isScale9Enabled());
        EXPECT_TRUE(nearSize(button->getSize(), c.size));
        std::vector<VXScale9Sprite*> images = renderersOf<VXScale9Sprite>(button);
        ASSERT_EQ(images.size(), 3u);
        // The four inset keys map to the rect in the order x, y, width, height.
        EXPECT_TRUE(nearRect(images[0]->getCapInsets(), VXRect(1, 2, 3, 4)));
    }
}

// The binary form collects the nine-slice keys and applies them after the common size. With no
// scale9Width or scale9Height in the node, the button ends at zero size rather than the given
// 30x20.
TEST_F(ImageReadersTest, ButtonBinaryCollectsAndAppliesAfterTheCommonKeys) {
    ui::Button* button = ui::Button::create();
    // The mode after the images: they are loaded and then reloaded into nine-slice renderers.
    binary(ButtonReader::getInstance(), button,
           R"({"normalData":)" + res("a.png") + R"(,"width":30,"height":20,"scale9Enable":1,"textColorG":7,)"
           R"("capInsetsX":2,"text":"t","fontSize":11,"fontName":"F"})");
    EXPECT_TRUE(button->isScale9Enabled());
    EXPECT_TRUE(nearSize(button->getSize(), VXSizeZero));  // the collected nine-slice size, none
    std::vector<VXScale9Sprite*> images = renderersOf<VXScale9Sprite>(button);
    ASSERT_EQ(images.size(), 3u);
    // The original size is a.png's own 10x6, even though the image was read before the nine-slice
    // switch.
    EXPECT_TRUE(nearSize(images[0]->getOriginalSize(), VXSize(10, 6)));
    // Only capInsetsX is given, and the other three insets stay 0 rather than taking a JSON-style
    // default.
    EXPECT_TRUE(nearRect(images[0]->getCapInsets(), VXRect(2, 0, 0, 0)));
    // Only green is given, so red and blue keep 255.
    EXPECT_TRUE(sameColour(button->getTitleColor(), vxc3(255, 7, 255)));
    EXPECT_STREQ(button->getTitleText(), "t");
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 11.0f);
    EXPECT_STREQ(button->getTitleFontName(), "F");

    // Plain: the common size stands; keys the node lacks leave the title as it was.
    ui::Button* plain = ui::Button::create();
    plain->ignoreContentAdaptWithSize(false);
    binary(ButtonReader::getInstance(), plain, R"({"width":30,"height":20,"normalData":)" + res("ab") + "}");
    EXPECT_TRUE(nearSize(plain->getSize(), VXSize(30, 20)));
    EXPECT_TRUE(nearSize(sizeOf(renderersOf<VXSprite>(plain)[0]), VXSizeZero));  // a 2-byte path: none
    // The JSON reader writes 14 when the key is absent; here the font size the new button already
    // had is kept.
    EXPECT_FLOAT_EQ(plain->getTitleFontSize(), 12.0f);
}

// The same five key/file pairs are written in forward order for JSON and in reverse order for
// binary. A match therefore shows that each image is picked by its key and not by its position in
// the node.
TEST_F(ImageReadersTest, CheckBoxLoadsEachOfItsFiveImages) {
    const char* keys[] = {"backGroundBoxData", "backGroundBoxSelectedData", "frontCrossData",
                          "backGroundBoxDisabledData", "frontCrossDisabledData"};
    const char* files[] = {"a.png", "b.png", "c.png", "d.png", "e.png"};
    std::string forward = "{", backward = "{";
    for (int i = 0; i < 5; ++i) {
        // A comma goes before every pair except the first.
        forward += std::string(i ? "," : "") + "\"" + keys[i] + "\":" + res(files[i]);
        backward += std::string(i ? "," : "") + "\"" + keys[4 - i] + "\":" + res(files[4 - i]);
    }
    forward += "}";
    backward += "}";
    // Each image its own file, in either form and whatever order the node stores them in.
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form);
        ui::CheckBox* box = ui::CheckBox::create();
        if (form == 0) json(CheckBoxReader::getInstance(), box, forward);
        if (form == 1) binary(CheckBoxReader::getInstance(), box, backward);
        std::vector<VXSprite*> images = renderersOf<VXSprite>(box);
        ASSERT_EQ(images.size(), 5u);
        // The renderer at index i is expected to hold file i, sized (10 + 2i) x (6 + 2i). For
        // example, i = 4 is e.png at 18x14.
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(nearSize(sizeOf(images[i]), VXSize(10 + 2 * i, 6 + 2 * i))) << i;
    }

    // None: every image stays empty; a frame by name; another type loads nothing.
    ui::CheckBox* box = ui::CheckBox::create();
    // The same box is read twice: first with no keys, then with a frame for the background box and
    // a type-2 resource for the front cross.
    json(CheckBoxReader::getInstance(), box, "{}");
    for (VXSprite* image : renderersOf<VXSprite>(box)) EXPECT_TRUE(nearSize(sizeOf(image), VXSizeZero));
    json(CheckBoxReader::getInstance(), box,
         R"({"backGroundBoxData":)" + res("f.png", 1) + R"(,"frontCrossData":)" + res("c.png", 2) + "}");
    EXPECT_TRUE(nearSize(sizeOf(renderersOf<VXSprite>(box)[0]), VXSize(6, 4)));
    // Index 2 is the front cross, the third key in the forward list, and it stays empty because
    // type 2 loads nothing.
    EXPECT_TRUE(nearSize(sizeOf(renderersOf<VXSprite>(box)[2]), VXSizeZero));
}

// The JSON reader switches nine-slice off whenever the key is not true, even on a view that had it
// on.
TEST_F(ImageReadersTest, ImageViewJsonNineSliceDefaults) {
    ui::ImageView* view = ui::ImageView::create();
    view->setScale9Enabled(true);
    json(ImageViewReader::getInstance(), view, "{}");
    EXPECT_FALSE(view->isScale9Enabled());  // switched off though the key is absent
    EXPECT_TRUE(nearSize(sizeOf(view->getVirtualRenderer()), VXSizeZero));

    // A JSON null counts as off, so only the literal true turns the mode on.
    for (const char* on : {"true", "null"}) {
        SCOPED_TRACE(on);
        view = ui::ImageView::create();
        json(ImageViewReader::getInstance(), view,
             std::string(R"({"width":5,"height":5,"fileNameData":)") + res("c.png") + R"(,"scale9Enable":)" + on + "}");
        const bool nineSlice = std::string(on) == "true";
        EXPECT_EQ(view->isScale9Enabled(), nineSlice);
        if (!nineSlice) continue;
        // The expected size is 80x80, neither the given 5x5 nor the image's 14x10.
        EXPECT_TRUE(nearSize(view->getSize(), VXSize(80, 80)));
        VXScale9Sprite* renderer = dynamic_cast<VXScale9Sprite*>(view->getVirtualRenderer());
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(nearSize(renderer->getOriginalSize(), VXSize(14, 10)));  // reloaded in the new mode
        // With no inset keys in JSON, the insets default to (0, 0, 1, 1).
        EXPECT_TRUE(nearRect(renderer->getCapInsets(), VXRect(0, 0, 1, 1)));
    }

    view = ui::ImageView::create();
    json(ImageViewReader::getInstance(), view, R"({"fileNameData":)" + res("f.png", 1) + "}");
    EXPECT_TRUE(nearSize(sizeOf(view->getVirtualRenderer()), VXSize(6, 4)));
}

// In binary, the common width and height are applied last, so the final size is 100x30 and the
// scale9Width of 200 does not remain. The original size 16x12 is d.png's, and only the y inset is
// non-zero.
TEST_F(ImageReadersTest, ImageViewBinaryEndsWithTheCommonSize) {
    ui::ImageView* view = ui::ImageView::create();
    binary(ImageViewReader::getInstance(), view,
           R"({"scale9Enable":1,"fileNameData":)" + res("d.png") +
               R"(,"scale9Width":200,"width":100,"height":30,"capInsetsY":3})");
    EXPECT_TRUE(nearSize(view->getSize(), VXSize(100, 30)));
    VXScale9Sprite* renderer = dynamic_cast<VXScale9Sprite*>(view->getVirtualRenderer());
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(nearSize(renderer->getOriginalSize(), VXSize(16, 12)));
    EXPECT_TRUE(nearRect(renderer->getCapInsets(), VXRect(0, 3, 0, 0)));
}

// The default percent differs by form: 100 for JSON and 0 for binary. Direction 1 maps to
// LoadingBarTypeRight.
TEST_F(ImageReadersTest, LoadingBarPercentAndInsetDefaultsDifferByForm) {
    ui::LoadingBar* bar = ui::LoadingBar::create();
    json(LoadingBarReader::getInstance(), bar, R"({"textureData":)" + res("e.png") + R"(,"direction":1})");
    EXPECT_EQ(bar->getPercent(), 100);
    EXPECT_EQ(bar->getDirection(), ui::LoadingBarTypeRight);
    EXPECT_TRUE(loaded("e.png"));

    bar = ui::LoadingBar::create();
    binary(LoadingBarReader::getInstance(), bar, R"({"textureData":)" + res("e.png") + "}");
    EXPECT_EQ(bar->getPercent(), 0);

    // Nine-slice: JSON insets default to (0, 0, 1, 1) and the common size is set again after them;
    // binary insets to zero, with the percent applied after the texture whatever the order.
    bar = ui::LoadingBar::create();
    json(LoadingBarReader::getInstance(), bar,
         R"({"scale9Enable":true,"width":40,"height":12,"textureData":)" + res("e.png") + "}");
    VXScale9Sprite* renderer = dynamic_cast<VXScale9Sprite*>(bar->getVirtualRenderer());
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(nearRect(renderer->getCapInsets(), VXRect(0, 0, 1, 1)));
    EXPECT_TRUE(nearSize(bar->getSize(), VXSize(40, 12)));

    bar = ui::LoadingBar::create();
    // The percent comes first in the node, and the 30 still survives the texture load that follows
    // it.
    binary(LoadingBarReader::getInstance(), bar,
           R"({"percent":30,"scale9Enable":1,"capInsetsX":2,"width":40,"height":12,"textureData":)" + res("e.png") + "}");
    renderer = dynamic_cast<VXScale9Sprite*>(bar->getVirtualRenderer());
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(nearRect(renderer->getCapInsets(), VXRect(2, 0, 0, 0)));
    EXPECT_EQ(bar->getPercent(), 30);

    // Frames by name; a plain bar ignores its inset keys.
    bar = ui::LoadingBar::create();
    // With nine-slice off, capInsetsX is ignored, and the frame gives the bar f.png's 6x4.
    json(LoadingBarReader::getInstance(), bar, R"({"capInsetsX":5,"textureData":)" + res("f.png", 1) + "}");
    EXPECT_FALSE(bar->isScale9Enabled());
    EXPECT_TRUE(nearSize(sizeOf(bar->getVirtualRenderer()), VXSize(6, 4)));
}

// The slider width depends on the form and the nine-slice switch. JSON nine-slice without a length
// gives 290, binary gives 0, and a given length of 120 wins in both forms whatever its position.
// Without nine-slice, the length is ignored and the bar keeps the image's width.
TEST_F(ImageReadersTest, SliderLengthOnlyForNineSliceBars) {
    struct Case {
        bool json;
        const char* options;
        float width;  // < 0: the bar image's own width
    };
    const Case cases[] = {
        {true, R"({"scale9Enable":true})", 290},
        {false, R"({"scale9Enable":1})", 0},
        {true, R"({"scale9Enable":true,"length":120})", 120},
        {false, R"({"length":120,"scale9Enable":1})", 120},
        {true, R"({"length":120})", -1},
        {false, R"({"length":120})", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        ui::Slider* slider = ui::Slider::create();
        std::string options = c.options;
        // Position 1 is just after the opening brace, so the bar file comes first and the case's
        // own keys follow in their given order. Every options string has at least one key, so the
        // trailing comma stays valid.
        options.insert(1, R"("barFileNameData":)" + res("e.png") + ",");
        if (c.json) json(SliderReader::getInstance(), slider, options);
        if (!c.json) binary(SliderReader::getInstance(), slider, options);
        // 18 is e.png's width, as the check-box test also expects.
        EXPECT_FLOAT_EQ(slider->getSize().width, c.width < 0 ? 18.0f : c.width);
    }

    // The stored percent reaches a progress bar loaded after it, in either form.
    const std::string options = R"({"percent":40,"progressBarData":)" + res("c.png") + R"(,"ballNormalData":)" +
                                res("f.png", 1) + R"(,"barFileNameData":)" + res("e.png") + "}";
    for (int form = 0; form < 2; ++form) {
        ui::Slider* slider = ui::Slider::create();
        if (form == 0) json(SliderReader::getInstance(), slider, options);
        if (form == 1) binary(SliderReader::getInstance(), slider, options);
        EXPECT_EQ(slider->getPercent(), 40);
        EXPECT_TRUE(loaded("c.png"));
    }
}

}  // namespace
