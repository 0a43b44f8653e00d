// The button: images from files and sheet frames, fitting to its size, the three looks with and
// without a pressed image (zoom, grey), nine-slice mode, the title, flips, cloning, and what it
// draws.
#include <gtest/gtest.h>

#include "ControlsSupport.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::controlstest;
using layerstest::nearPoint;
using layerstest::nearSize;

namespace {

// ControlsTest supplies the group, the recording listener, image and sheet makers, the touch
// helpers, frame stepping and drawing.
class ButtonTest : public ControlsTest {
protected:
    /** A button of the given name on the group at (400, 240), listened to. */
    Button* placed(const char* name = "b") {
        // The recorder logs each touch as the widget's name and "t" plus the event number: 0 down,
        // 1 move, 2 lift.
        Button* button = Button::create();
        button->setName(name);
        button->setPosition(VXPoint(400, 240));
        button->addTouchEventListener(listener, toucheventselector(Recorder::onTouch));
        group->addWidget(button);
        return button;
    }
    // This gives null when the renderer is not a plain VXSprite, as happens in nine-slice mode.
    static VXSprite* sprite(VXNode* node) { return dynamic_cast<VXSprite*>(node); }
};

TEST_F(ButtonTest, NewButtonDefaults) {
    Button* button = Button::create();
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_TRUE(button->isIgnoreContentAdaptWithSize());
    EXPECT_TRUE(nearSize(button->getSize(), VXSize(0, 0)));
    EXPECT_FALSE(button->isScale9Enabled());
    EXPECT_STREQ(button->getTitleText(), "");
    EXPECT_STREQ(button->getTitleFontName(), "Helvetica");
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 12);
    EXPECT_TRUE(sameColour(button->getTitleColor(), vxWHITE));
    EXPECT_EQ(button->getDescription(), "Button");
    EXPECT_EQ(button->getWidgetType(), 0);
    // Three empty sprites at z -2 and the title at z -1, all tagged -1; none a widget child.
    std::vector<VXSprite*> images = renderersOf<VXSprite>(button);
    ASSERT_EQ(images.size(), 3u);
    for (VXSprite* image : images) {
        EXPECT_EQ(image->getZOrder(), -2);
        EXPECT_EQ(image->getTag(), -1);
        EXPECT_TRUE(nearSize(image->getContentSize(), VXSize(0, 0)));
    }
    ASSERT_EQ(renderersOf<VXLabelTTF>(button).size(), 1u);
    EXPECT_EQ(renderersOf<VXLabelTTF>(button)[0]->getZOrder(), -1);
    // The images and the title are renderers, not widget children, so the child count stays 0.
    EXPECT_EQ(button->getChildrenCount(), 0u);
    EXPECT_EQ(button->getVirtualRenderer(), images[0]);

    button->setTitleColor(vxc3(255, 0, 0));
    EXPECT_TRUE(sameColour(button->getTitleColor(), vxc3(255, 0, 0)));
    VXLabelTTF* title = renderersOf<VXLabelTTF>(button)[0];
    EXPECT_TRUE(sameColour(title->getColor(), vxWHITE));  // the tint is the displayed colour only
    EXPECT_TRUE(sameColour(title->getDisplayedColor(), vxc3(255, 0, 0)));
}

// Each case loads images of the same sizes, once from files and once from sheet frames, so both
// paths must give 100x40.
TEST_F(ButtonTest, TheNormalImageSizesTheButtonByFileOrByFrame) {
    image("normal.png", 100, 40);
    image("pressed.png", 50, 20);
    image("disabled.png", 30, 30);
    sheet({{"normal_f.png", VXRect(0, 0, 100, 40)}, {"pressed_f.png", VXRect(0, 40, 50, 20)},
           {"disabled_f.png", VXRect(50, 40, 10, 10)}});
    struct Case {
        TextureResType type;
        const char *normal, *pressed, *disabled;
    } cases[] = {{UI_TEX_TYPE_LOCAL, "normal.png", "pressed.png", "disabled.png"},
                 {UI_TEX_TYPE_PLIST, "normal_f.png", "pressed_f.png", "disabled_f.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Button* button = Button::create();
        button->loadTexturePressed(c.pressed, c.type);
        button->loadTextureDisabled(c.disabled, c.type);
        EXPECT_TRUE(nearSize(button->getSize(), VXSize(0, 0)));  // only the normal image sizes it
        button->loadTextureNormal(c.normal, c.type);
        EXPECT_TRUE(nearSize(button->getSize(), VXSize(100, 40)));
        EXPECT_TRUE(nearSize(button->getContentSize(), VXSize(100, 40)));

        // Ignored names and a file that does not load keep the image; another type loads nothing.
        button->loadTextureNormal("", c.type);
        button->loadTextureNormal(nullptr, c.type);
        button->loadTextureNormal(c.type == UI_TEX_TYPE_LOCAL ? "missing.png" : "missing_f.png", c.type);
        // 7 is neither of the two resource types used here, so nothing loads even though
        // pressed.png exists.
        button->loadTextureNormal("pressed.png", static_cast<TextureResType>(7));
        EXPECT_TRUE(nearSize(button->getSize(), VXSize(100, 40)));
        EXPECT_TRUE(nearSize(sprite(button->getVirtualRenderer())->getContentSize(), VXSize(100, 40)));
    }
}

// No pressed image is loaded, so the normal image itself grows while pressed. Fitting 100x40 to
// 200x80 gives it scale 2 on each axis.
TEST_F(ButtonTest, WithoutAPressedImageTheNormalOneGrowsWhilePressed) {
    image("normal.png", 100, 40);
    Button* button = placed();
    button->loadTextureNormal("normal.png");
    button->ignoreContentAdaptWithSize(false);
    button->setSize(VXSize(200, 80));
    VXNode* normal = button->getVirtualRenderer();
    EXPECT_TRUE(nearPoint(VXPoint(normal->getScaleX(), normal->getScaleY()), VXPoint(2, 2)));

    down(1, 400, 240);
    // The virtual renderer switches to the pressed sprite even though that sprite has no image.
    EXPECT_EQ(button->getVirtualRenderer(), renderersOf<VXSprite>(button)[1]);
    EXPECT_TRUE(normal->isVisible());  // the empty pressed image shows over it
    // The pressed scale is the fitted scale plus 0.1: 2 + 0.1 = 2.1.
    EXPECT_TRUE(nearPoint(VXPoint(normal->getScaleX(), normal->getScaleY()), VXPoint(2.1f, 2.1f)));
    move(1, 700, 240);  // outside: the normal look, the touch still held
    EXPECT_TRUE(nearPoint(VXPoint(normal->getScaleX(), normal->getScaleY()), VXPoint(2, 2)));
    move(1, 400, 240);
    up(1, 400, 240);
    EXPECT_TRUE(nearPoint(VXPoint(normal->getScaleX(), normal->getScaleY()), VXPoint(2, 2)));
    // One down, two moves and the lift. The move outside the button sent no cancel.
    EXPECT_EQ(listener->events, (Log{"b:t0", "b:t1", "b:t1", "b:t2"}));
}

// The test runs once without the zoom and once with it. group->clear removes the previous pass's
// button.
TEST_F(ButtonTest, APressedImageReplacesTheNormalOneAndMayZoom) {
    image("normal.png", 100, 40);
    image("pressed.png", 50, 20);
    for (bool zoom : {false, true}) {
        SCOPED_TRACE(zoom);
        group->clear();
        Button* button = placed();
        button->loadTextures("normal.png", "pressed.png", "");
        button->ignoreContentAdaptWithSize(false);
        // The 50x20 pressed image fitted to 100x40 gives it scale 2.
        button->setSize(VXSize(100, 40));  // normal fits at 1, pressed at 2
        button->setPressedActionEnabled(zoom);
        std::vector<VXSprite*> images = renderersOf<VXSprite>(button);
        VXSprite *normal = images[0], *pressed = images[1];

        down(1, 400, 240);
        EXPECT_FALSE(normal->isVisible());
        EXPECT_TRUE(pressed->isVisible());
        frame();  // the zoom starts
        frame();
        if (zoom) {
            // After two frames the zoom has started but has not reached its target of 2 + 0.1.
            EXPECT_LT(pressed->getScaleX(), 2.09f);
        }
        frame();
        frame();  // 0.05 s on
        if (zoom) {
            EXPECT_NEAR(pressed->getScaleX(), 2.1f, 1e-4);
            EXPECT_NEAR(pressed->getScaleY(), 2.1f, 1e-4);
            EXPECT_NEAR(normal->getScaleX(), 2.1f, 1e-4);  // set at once, to the pressed values
        } else {
            // Without the zoom the pressed image stays at its fitted scale and the normal one is
            // untouched.
            EXPECT_FLOAT_EQ(pressed->getScaleX(), 2);
            EXPECT_FLOAT_EQ(normal->getScaleX(), 1);
        }
        up(1, 400, 240);
        EXPECT_TRUE(normal->isVisible());
        EXPECT_FALSE(pressed->isVisible());
        // On lift the pressed image returns at once to its fitted scale. Only the normal image
        // zooms back.
        EXPECT_FLOAT_EQ(pressed->getScaleX(), 2);
        if (zoom) {
            frame();
            frame();
            EXPECT_GT(normal->getScaleX(), 1.01f);  // still zooming back
            frame();
            frame();
        }
        // Without the zoom the normal image never left scale 1.
        EXPECT_NEAR(normal->getScaleX(), 1.0f, 1e-4);
        EXPECT_NEAR(normal->getScaleY(), 1.0f, 1e-4);
    }
}

// All three looks use the same file, so only the virtual renderer and visibility show which look
// is active.
TEST_F(ButtonTest, TheVirtualRendererFollowsTheLook) {
    image("normal.png", 10, 10);
    Button* button = placed();
    button->loadTextures("normal.png", "normal.png", "normal.png");
    std::vector<VXSprite*> images = renderersOf<VXSprite>(button);
    EXPECT_EQ(button->getVirtualRenderer(), images[0]);
    down(1, 400, 240);
    EXPECT_EQ(button->getVirtualRenderer(), images[1]);
    button->setBright(false);
    EXPECT_EQ(button->getVirtualRenderer(), images[2]);
    EXPECT_FALSE(images[0]->isVisible());
    EXPECT_FALSE(images[1]->isVisible());
    EXPECT_TRUE(images[2]->isVisible());
    // The lift still sends t2 while the button is not bright.
    up(1, 400, 240);
    EXPECT_TRUE(images[2]->isVisible());  // not bright: the disabled look through the lift
    EXPECT_EQ(listener->events, (Log{"b:t0", "b:t2"}));
    // Going bright again switches to the normal look, because no touch is held.
    button->setBright(true);
    EXPECT_EQ(button->getVirtualRenderer(), images[0]);
    EXPECT_TRUE(images[0]->isVisible());
    EXPECT_FALSE(images[2]->isVisible());
}

// The cap insets are set before nine-slice mode is on and are only applied when it turns on.
TEST_F(ButtonTest, NineSliceModeStretchesEachImageAndTurnsIgnoringTheSizeOff) {
    image("normal.png", 30, 30);
    Button* button = placed();
    button->setCapInsets(VXRect(10, 10, 10, 10));  // stored until the mode is on
    button->loadTextureNormal("normal.png");
    // The button still ignores content size, so the set size is dropped and the image's 30x30
    // stays.
    button->setSize(VXSize(120, 60));
    EXPECT_TRUE(nearSize(button->getSize(), VXSize(30, 30)));

    // Turning the mode on stops the button ignoring content size, so the stored 120x60 size takes
    // effect.
    button->setScale9Enabled(true);
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
    button->ignoreContentAdaptWithSize(true);  // refused
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
    EXPECT_TRUE(nearSize(button->getSize(), VXSize(120, 60)));
    std::vector<VXScale9Sprite*> images = renderersOf<VXScale9Sprite>(button);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_TRUE(renderersOf<VXSprite>(button).empty());
    EXPECT_EQ(images[0]->getZOrder(), -2);
    EXPECT_TRUE(nearSize(images[0]->getContentSize(), VXSize(120, 60)));
    EXPECT_TRUE(layerstest::nearRect(images[0]->getCapInsets(), VXRect(10, 10, 10, 10)));
    // The content size stays that of the image, while getSize reports the stretched size.
    EXPECT_TRUE(nearSize(button->getContentSize(), VXSize(30, 30)));

    // Pressed without a pressed image: grey, then the widget's colour again.
    button->setColor(vxc3(200, 100, 50));
    down(1, 400, 240);
    EXPECT_TRUE(sameColour(images[0]->getColor(), vxGRAY));
    EXPECT_FLOAT_EQ(images[0]->getScaleX(), 1);  // no growing in this mode
    up(1, 400, 240);
    EXPECT_TRUE(sameColour(images[0]->getColor(), vxc3(200, 100, 50)));

    // Turning the mode off brings back ignoring of content size, because the button was ignoring
    // it before. The size returns to the image's 30x30 and the widget colour is kept.
    button->setScale9Enabled(false);
    EXPECT_TRUE(button->isIgnoreContentAdaptWithSize());
    EXPECT_TRUE(nearSize(button->getSize(), VXSize(30, 30)));
    ASSERT_EQ(renderersOf<VXSprite>(button).size(), 3u);
    EXPECT_TRUE(nearSize(renderersOf<VXSprite>(button)[0]->getContentSize(), VXSize(30, 30)));
    EXPECT_TRUE(sameColour(renderersOf<VXSprite>(button)[0]->getColor(), vxc3(200, 100, 50)));

    // A button that did not ignore its size keeps that through both switches.
    button->ignoreContentAdaptWithSize(false);
    button->setScale9Enabled(true);
    button->setScale9Enabled(false);
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
}

// The title sits at size times (0.5 minus anchor). Anchor (0,0) on 100x40 gives (50,20).
TEST_F(ButtonTest, TheTitleIsCentredWhenTheAnchorIsSet) {
    Button* button = Button::create();
    button->ignoreContentAdaptWithSize(false);
    button->setSize(VXSize(100, 40));
    button->setTitleText("OK");
    button->setAnchorPoint(VXPoint(0, 0));
    VXLabelTTF* title = renderersOf<VXLabelTTF>(button)[0];
    EXPECT_TRUE(nearPoint(title->getPosition(), VXPoint(50, 20)));
    button->setSize(VXSize(200, 80));  // not moved by a size change
    EXPECT_TRUE(nearPoint(title->getPosition(), VXPoint(50, 20)));
    button->setAnchorPoint(VXPoint(1, 1));
    // The title moved only when the anchor changed. It used the size set before, 200x80: 200 x
    // (0.5 - 1) = -100 and 80 x (0.5 - 1) = -40.
    EXPECT_TRUE(nearPoint(title->getPosition(), VXPoint(-100, -40)));
    EXPECT_STREQ(button->getTitleText(), "OK");
    EXPECT_GT(title->getContentSize().width, 0);
}

// Plain sprites and the title mirror through their flip flags.
TEST_F(ButtonTest, FlipsMirrorSpritesOrNegateNineSliceScales) {
    image("normal.png", 20, 20);
    Button* button = Button::create();
    button->loadTextureNormal("normal.png");
    button->setFlipX(true);
    for (VXSprite* image : renderersOf<VXSprite>(button)) EXPECT_TRUE(image->isFlipX());
    EXPECT_TRUE(renderersOf<VXLabelTTF>(button)[0]->isFlipX());
    button->loadTextureNormal("normal.png");  // reloading resets the sprite; the flip comes back
    EXPECT_TRUE(renderersOf<VXSprite>(button)[0]->isFlipX());

    button->setScale9Enabled(true);
    button->setFlipY(true);
    // Nine-slice images flip by negating their scales, so both flips give -1 on each axis.
    for (VXScale9Sprite* image : renderersOf<VXScale9Sprite>(button)) {
        EXPECT_FLOAT_EQ(image->getScaleX(), -1);
        EXPECT_FLOAT_EQ(image->getScaleY(), -1);
    }
    button->setFlipX(false);
    // Unflipping X restores scale 1 on that axis only.
    EXPECT_FLOAT_EQ(renderersOf<VXScale9Sprite>(button)[0]->getScaleX(), 1);
}

// The normal image comes from a sheet frame and the pressed one from a file, so the clone must
// keep each image's resource type.
TEST_F(ButtonTest, ACloneHasTheModelsImagesModeTitleAndZoom) {
    image("pressed.png", 30, 30);
    sheet({{"normal_f.png", VXRect(0, 0, 30, 30)}});
    Button* model = Button::create();
    model->setName("model");
    model->loadTextures("normal_f.png", "", "", UI_TEX_TYPE_PLIST);
    model->loadTexturePressed("pressed.png", UI_TEX_TYPE_LOCAL);
    model->setScale9Enabled(true);
    model->setSize(VXSize(90, 60));
    model->setCapInsetsNormalRenderer(VXRect(5, 5, 20, 20));
    model->setCapInsetsPressedRenderer(VXRect(8, 8, 14, 14));
    model->setTitleText("Go");
    model->setTitleFontName("Thonburi");
    model->setTitleFontSize(18);
    model->setTitleColor(vxc3(0, 0, 255));
    model->setPressedActionEnabled(true);
    model->addTouchEventListener(listener, toucheventselector(Recorder::onTouch));

    Button* copy = static_cast<Button*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDescription(), "Button");
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_TRUE(nearSize(copy->getSize(), VXSize(90, 60)));
    std::vector<VXScale9Sprite*> images = renderersOf<VXScale9Sprite>(copy);
    ASSERT_EQ(images.size(), 3u);
    // The original size comes from the 30x30 frame, and the content size is the 90x60 the model
    // was given.
    EXPECT_TRUE(nearSize(images[0]->getOriginalSize(), VXSize(30, 30)));
    EXPECT_TRUE(nearSize(images[0]->getContentSize(), VXSize(90, 60)));
    EXPECT_TRUE(layerstest::nearRect(images[0]->getCapInsets(), VXRect(5, 5, 20, 20)));
    EXPECT_TRUE(layerstest::nearRect(images[1]->getCapInsets(), VXRect(8, 8, 14, 14)));
    EXPECT_STREQ(copy->getTitleText(), "Go");
    EXPECT_STREQ(copy->getTitleFontName(), "Thonburi");
    EXPECT_FLOAT_EQ(copy->getTitleFontSize(), 18);
    EXPECT_TRUE(sameColour(copy->getTitleColor(), vxc3(0, 0, 255)));

    // The zoom came along; the listener did not.
    copy->setPosition(VXPoint(400, 240));
    group->addWidget(copy);
    down(1, 400, 240);
    EXPECT_TRUE(images[1]->isVisible());
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_NEAR(images[1]->getScaleX(), 1.1f, 1e-4);  // fitted by its preferred size: 1 + 0.1
    up(1, 400, 240);
    EXPECT_TRUE(listener->events.empty());
}

// Each look has its own solid 40x40 colour, so the centre pixel tells which image was drawn.
TEST_F(ButtonTest, DrawsTheImageOfEachLookAndTheTitleOverIt) {
    image("red.png", 40, 40, 0xff0000ff);
    image("green.png", 40, 40, 0x00ff00ff);
    image("blue.png", 40, 40, 0x0000ffff);
    Button* button = placed();
    button->loadTextures("red.png", "green.png", "blue.png");
    testkit::Frame f = draw();
    EXPECT_TRUE(pixelNear(f, 400, 240, kRed));
    // (382,222) is inside the 40x40 image centred at (400,240), which spans 380 to 420. (377,240)
    // is just outside it.
    EXPECT_TRUE(pixelNear(f, 382, 222, kRed));
    EXPECT_TRUE(pixelNear(f, 377, 240, kBlack));

    down(1, 400, 240);
    EXPECT_TRUE(pixelNear(draw(), 400, 240, kGreen));
    up(1, 400, 240);
    button->setBright(false);
    EXPECT_TRUE(pixelNear(draw(), 400, 240, kBlue));
    button->setBright(true);
    button->setEnabled(false);  // not drawn at all
    EXPECT_TRUE(pixelNear(draw(), 400, 240, kBlack));
    button->setEnabled(true);

    // A black title in the middle: some pixels of the image's centre turn dark.
    button->setTitleText("MMMM");
    button->setTitleFontSize(30);
    button->setTitleColor(vxc3(0, 0, 0));
    f = draw();
    // This counts pixels along the centre row whose red channel is under 100, meaning black title
    // strokes over the red image.
    int dark = 0;
    for (int x = 385; x < 415; ++x) dark += f.at(x, 240).r < 100;
    EXPECT_GT(dark, 3);
    // The title covers only the middle, so the image's corner stays red.
    EXPECT_TRUE(pixelNear(f, 382, 222, kRed));
}

}  // namespace
