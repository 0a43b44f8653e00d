// The image view: images from files and sheet frames, ignoring or filling its size, nine-slice
// mode in and out, flips, ignored names, cloning, and drawing.
#include <gtest/gtest.h>

#include "ControlsSupport.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::controlstest;
using layerstest::nearRect;
using layerstest::nearSize;

namespace {

using ImageViewTest = ControlsTest;

// A fresh view must hold exactly one node child of class VXSprite, and it must be the virtual
// renderer. renderersOf matches the exact dynamic class, so a VXScale9Sprite child would not be
// counted here.
TEST_F(ImageViewTest, NewImageViewDefaults) {
    ImageView* view = ImageView::create();
    EXPECT_FALSE(view->isTouchEnabled());
    EXPECT_TRUE(view->isIgnoreContentAdaptWithSize());
    EXPECT_TRUE(nearSize(view->getSize(), VXSize(0, 0)));
    EXPECT_FALSE(view->isScale9Enabled());
    EXPECT_EQ(view->getDescription(), "ImageView");
    ASSERT_EQ(renderersOf<VXSprite>(view).size(), 1u);
    EXPECT_EQ(view->getVirtualRenderer(), renderersOf<VXSprite>(view)[0]);
    EXPECT_EQ(view->getVirtualRenderer()->getZOrder(), -1);
    EXPECT_EQ(view->getVirtualRenderer()->getTag(), -1);
}

TEST_F(ImageViewTest, ImagesSizeTheViewOrFillIt) {
    image("wide.png", 64, 32);
    image("small.png", 16, 16);
    sheet({{"wide_f.png", VXRect(0, 0, 64, 32)}, {"small_f.png", VXRect(0, 32, 16, 16)}});
    for (TextureResType type : {UI_TEX_TYPE_LOCAL, UI_TEX_TYPE_PLIST}) {
        // Each failure is labelled with the resource type, because one loop runs every check for
        // files and for sheet frames.
        SCOPED_TRACE(type);
        const bool file = type == UI_TEX_TYPE_LOCAL;
        ImageView* view = ImageView::create();
        view->loadTexture(file ? "wide.png" : "wide_f.png", type);
        EXPECT_TRUE(nearSize(view->getSize(), VXSize(64, 32)));
        view->loadTexture(file ? "small.png" : "small_f.png", type);
        EXPECT_TRUE(nearSize(view->getSize(), VXSize(16, 16)));
        // An empty name, a null name, a missing file and the out-of-range resource type 2 must
        // each be ignored. The 16 x 16 of the last good image is still expected afterwards.
        view->loadTexture("", type);
        view->loadTexture(nullptr, type);
        view->loadTexture(file ? "missing.png" : "missing_f.png", type);
        view->loadTexture("wide.png", static_cast<TextureResType>(2));
        EXPECT_TRUE(nearSize(view->getSize(), VXSize(16, 16)));

        view->loadTexture(file ? "wide.png" : "wide_f.png", type);
        // Once the size is no longer ignored, a set size stretches the renderer. Here 128 / 64
        // gives a scale of 2 across and 128 / 32 gives 4 up. The widget's content size still
        // reports the image's 64 x 32.
        view->ignoreContentAdaptWithSize(false);
        view->setSize(VXSize(128, 128));
        EXPECT_FLOAT_EQ(view->getVirtualRenderer()->getScaleX(), 2);
        EXPECT_FLOAT_EQ(view->getVirtualRenderer()->getScaleY(), 4);
        EXPECT_TRUE(nearSize(view->getContentSize(), VXSize(64, 32)));
    }
}

TEST_F(ImageViewTest, NineSliceModeInAndOut) {
    image("frame.png", 30, 30);
    ImageView* view = ImageView::create();
    view->loadTexture("frame.png");
    view->setSize(VXSize(90, 60));
    view->setCapInsets(VXRect(10, 10, 10, 10));

    // Nine-slice mode switches ignoring the size off and refuses to switch it back on. The 90 x 60
    // set before the switch carries over to the new nine-slice renderer.
    view->setScale9Enabled(true);
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize());
    view->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize());
    // The virtual renderer is replaced when the mode changes, so it is fetched again and its class
    // checked.
    VXScale9Sprite* nine = dynamic_cast<VXScale9Sprite*>(view->getVirtualRenderer());
    ASSERT_NE(nine, nullptr);
    EXPECT_TRUE(nearSize(view->getSize(), VXSize(90, 60)));
    EXPECT_TRUE(nearSize(nine->getContentSize(), VXSize(90, 60)));
    EXPECT_TRUE(nearRect(nine->getCapInsets(), VXRect(10, 10, 10, 10)));
    EXPECT_EQ(nine->getZOrder(), -1);

    // In nine-slice mode a flip shows up as a scale of -1 on X, with Y left at 1.
    view->setFlipX(true);
    EXPECT_FLOAT_EQ(nine->getScaleX(), -1);
    EXPECT_FLOAT_EQ(nine->getScaleY(), 1);

    // Leaving nine-slice mode turns ignoring the size back on, so the view falls back to the
    // image's 30 x 30. The flip moves from the scale to the sprite's own flag.
    view->setScale9Enabled(false);
    EXPECT_TRUE(view->isIgnoreContentAdaptWithSize());
    VXSprite* plain = dynamic_cast<VXSprite*>(view->getVirtualRenderer());
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(nearSize(view->getSize(), VXSize(30, 30)));
    EXPECT_TRUE(plain->isFlipX());  // the flip carried over as a sprite flip
    EXPECT_FLOAT_EQ(plain->getScaleX(), 1);
}

// Touch is off by default, so the first tap records nothing. After touch is enabled, one tap
// records two events from sender "v".
TEST_F(ImageViewTest, TakesTouchesOnlyOnceTouchIsOn) {
    image("frame.png", 30, 30);
    ImageView* view = ImageView::create();
    view->setName("v");
    view->loadTexture("frame.png");
    view->setPosition(VXPoint(400, 240));
    view->addTouchEventListener(listener, toucheventselector(Recorder::onTouch));
    group->addWidget(view);
    tap(1, 400, 240);
    EXPECT_TRUE(listener->events.empty());
    view->setTouchEnabled(true);
    tap(1, 400, 240);
    EXPECT_EQ(listener->events, (Log{"v:t0", "v:t2"}));
}

// The frame's 30 x 30 is the original size, 100 x 50 is the stretched size, and the insets must
// all survive cloning. The copy's own content size still reports the image's 30 x 30.
TEST_F(ImageViewTest, ACloneShowsTheSameImageModeAndInsets) {
    sheet({{"frame_f.png", VXRect(0, 0, 30, 30)}});
    ImageView* model = ImageView::create();
    model->loadTexture("frame_f.png", UI_TEX_TYPE_PLIST);
    model->setScale9Enabled(true);
    model->setSize(VXSize(100, 50));
    model->setCapInsets(VXRect(4, 4, 22, 22));
    ImageView* copy = static_cast<ImageView*>(model->clone());
    EXPECT_TRUE(copy->isScale9Enabled());
    VXScale9Sprite* nine = dynamic_cast<VXScale9Sprite*>(copy->getVirtualRenderer());
    ASSERT_NE(nine, nullptr);
    EXPECT_TRUE(nearSize(nine->getOriginalSize(), VXSize(30, 30)));
    EXPECT_TRUE(nearSize(nine->getContentSize(), VXSize(100, 50)));
    EXPECT_TRUE(nearRect(nine->getCapInsets(), VXRect(4, 4, 22, 22)));
    EXPECT_TRUE(nearSize(copy->getContentSize(), VXSize(30, 30)));
}

// A 20 x 20 image stretched to 200 x 100 and centred on (400, 240) spans x 300..500 and y
// 190..290. So x 310 lies in the red left half and x 490 in the green right half.
TEST_F(ImageViewTest, DrawsTheImageStretchedWithItsColour) {
    put("halves.png", halvesPng(20, 20, 0xff0000ff, 0x00ff00ff));
    ImageView* view = ImageView::create();
    view->loadTexture("halves.png");
    view->ignoreContentAdaptWithSize(false);
    view->setSize(VXSize(200, 100));
    view->setPosition(VXPoint(400, 240));
    group->addWidget(view);
    testkit::Frame f = draw();
    EXPECT_TRUE(pixelNear(f, 310, 240, kRed));
    EXPECT_TRUE(pixelNear(f, 490, 240, kGreen));
    // Both points lie just outside the stretched image, where only the black background shows.
    EXPECT_TRUE(pixelNear(f, 295, 240, kBlack));
    EXPECT_TRUE(pixelNear(f, 400, 295, kBlack));

    // The flip swaps the halves. The grey tint scales each channel by about 128 / 255, so 255
    // becomes roughly 128, which is why a tolerance of 4 is allowed.
    view->setFlipX(true);
    view->setColor(vxc3(128, 128, 128));
    f = draw();
    EXPECT_TRUE(pixelNear(f, 310, 240, RGBA{0, 128, 0, 255}, 4));
    EXPECT_TRUE(pixelNear(f, 490, 240, RGBA{128, 0, 0, 255}, 4));
}

}  // namespace
