// The check box: toggling on a tap and its two listeners, lifts elsewhere, the pressed and
// disabled looks over the selected state, image loading and fitting, cloning, and drawing.
#include <gtest/gtest.h>

#include "ControlsSupport.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::controlstest;
using layerstest::nearSize;

namespace {

// The base set-up runs first. Then five solid-colour images are made, the crosses half the size of
// the backgrounds.
class CheckBoxTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        image("bg.png", 40, 40, 0xff0000ff);
        image("bgsel.png", 40, 40, 0x00ff00ff);
        image("cross.png", 20, 20, 0x0000ffff);
        image("bgdis.png", 40, 40, 0x808080ff);
        image("crossdis.png", 20, 20, 0xffffffff);
    }
    /** A box with the five images at (400, 240), both listeners on the recorder. */
    CheckBox* placed() {
        CheckBox* box = CheckBox::create();
        box->setName("x");
        box->loadTextures("bg.png", "bgsel.png", "cross.png", "bgdis.png", "crossdis.png");
        box->setPosition(VXPoint(400, 240));
        box->addTouchEventListener(listener, toucheventselector(Recorder::onTouch));
        box->addEventListenerCheckBox(listener, checkboxselectedeventselector(Recorder::onCheck));
        group->addWidget(box);
        return box;
    }
    /** Visibility of background, background selected, cross, background disabled, cross
     *  disabled, as "10100". */
    static std::string looks(CheckBox* box) {
        // The five characters follow renderer order: background, selected background, cross,
        // disabled background, disabled cross.
        std::string s;
        for (VXSprite* r : renderersOf<VXSprite>(box)) s += r->isVisible() ? '1' : '0';
        return s;
    }
};

TEST_F(CheckBoxTest, NewBoxIsUnselectedAndTakesTouches) {
    CheckBox* box = CheckBox::create();
    EXPECT_FALSE(box->getSelectedState());
    EXPECT_TRUE(box->isTouchEnabled());
    EXPECT_TRUE(box->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(box->getDescription(), "CheckBox");
    std::vector<VXSprite*> renderers = renderersOf<VXSprite>(box);
    ASSERT_EQ(renderers.size(), 5u);
    // All five renderers sit at z -1. Only the plain background shows at first.
    for (VXSprite* r : renderers) EXPECT_EQ(r->getZOrder(), -1);
    EXPECT_EQ(looks(box), "10000");
    EXPECT_EQ(box->getVirtualRenderer(), renderers[0]);

    // Setting the state shows the cross. Setting it to the same state again keeps it selected.
    box->setSelectedState(true);  // silently
    EXPECT_EQ(looks(box), "10100");
    box->setSelectedState(true);
    EXPECT_TRUE(box->getSelectedState());
}

TEST_F(CheckBoxTest, TapsToggleAndTellBothListeners) {
    CheckBox* box = placed();
    down(1, 400, 240);
    // On press, the selected background replaces the plain one. The cross keeps showing the
    // current state.
    EXPECT_EQ(looks(box), "01000");  // pressed background, cross unchanged (hidden)
    up(1, 400, 240);
    EXPECT_TRUE(box->getSelectedState());
    EXPECT_EQ(looks(box), "10100");
    // The touch events come before the check-box event: c0 on selecting, c1 on unselecting below.
    EXPECT_EQ(listener->events, (Log{"x:t0", "x:t2", "x:c0"}));

    listener->events.clear();
    down(1, 400, 240);
    EXPECT_EQ(looks(box), "01100");
    up(1, 400, 240);
    EXPECT_FALSE(box->getSelectedState());
    EXPECT_EQ(looks(box), "10000");
    EXPECT_EQ(listener->events, (Log{"x:t0", "x:t2", "x:c1"}));

    // Without a check-box listener a tap still toggles.
    box->addEventListenerCheckBox(nullptr, nullptr);
    tap(1, 400, 240);
    EXPECT_TRUE(box->getSelectedState());
}

TEST_F(CheckBoxTest, ALiftAwayFromTheBoxSendsNothingAndKeepsTheState) {
    CheckBox* box = placed();
    down(1, 400, 240);
    move(1, 600, 240);
    up(1, 600, 240);
    EXPECT_FALSE(box->getSelectedState());
    // No lift event is sent when the touch ends outside the box.
    EXPECT_EQ(listener->events, (Log{"x:t0", "x:t1"}));  // no cancel, no check-box event
    EXPECT_EQ(looks(box), "10000");
    EXPECT_FALSE(box->isFocused());

    // A cancelled touch goes through the widget's handler: event 3, no toggle.
    listener->events.clear();
    down(1, 400, 240);
    cancel(1, 400, 240);
    EXPECT_EQ(listener->events, (Log{"x:t0", "x:t3"}));
    EXPECT_FALSE(box->getSelectedState());
}

TEST_F(CheckBoxTest, TheDisabledLookCoversTheStateUnderneath) {
    CheckBox* box = placed();
    box->setSelectedState(true);
    box->setBright(false);
    // Not bright, only the disabled background shows, plus the disabled cross when selected.
    EXPECT_EQ(looks(box), "00011");
    box->setBright(true);
    EXPECT_EQ(looks(box), "10100");

    box->setSelectedState(false);
    box->setBright(false);
    EXPECT_EQ(looks(box), "00010");
    tap(1, 400, 240);  // still toggles; the lift's disabled look then shows the disabled cross
    EXPECT_TRUE(box->getSelectedState());
    EXPECT_EQ(looks(box), "00011");
}

// Each case loads from files and from sheet frames of the same sizes.
TEST_F(CheckBoxTest, ImagesSizeTheBoxOrAreStretchedToIt) {
    sheet({{"bg_f.png", VXRect(0, 0, 40, 40)}, {"cross_f.png", VXRect(40, 0, 20, 20)}});
    for (TextureResType type : {UI_TEX_TYPE_LOCAL, UI_TEX_TYPE_PLIST}) {
        SCOPED_TRACE(type);
        const bool file = type == UI_TEX_TYPE_LOCAL;
        CheckBox* box = CheckBox::create();
        box->loadTextureFrontCross(file ? "cross.png" : "cross_f.png", type);
        EXPECT_TRUE(nearSize(box->getSize(), VXSize(0, 0)));  // only the background sizes the box
        box->loadTextureBackGround(file ? "bg.png" : "bg_f.png", type);
        EXPECT_TRUE(nearSize(box->getSize(), VXSize(40, 40)));
        EXPECT_TRUE(nearSize(box->getContentSize(), VXSize(40, 40)));
        box->loadTextureBackGround("", type);
        box->loadTextureBackGround(file ? "missing.png" : "missing_f.png", type);
        EXPECT_TRUE(nearSize(box->getSize(), VXSize(40, 40)));

        box->ignoreContentAdaptWithSize(false);
        // Stretching to 80x40 scales the 20x20 cross by (4,2) and the 40x40 background by (2,1).
        box->setSize(VXSize(80, 40));
        VXSprite* cross = renderersOf<VXSprite>(box)[2];
        EXPECT_FLOAT_EQ(cross->getScaleX(), 4);
        EXPECT_FLOAT_EQ(cross->getScaleY(), 2);
        EXPECT_FLOAT_EQ(renderersOf<VXSprite>(box)[0]->getScaleX(), 2);
        EXPECT_FLOAT_EQ(renderersOf<VXSprite>(box)[0]->getScaleY(), 1);
        EXPECT_FLOAT_EQ(renderersOf<VXSprite>(box)[1]->getScaleX(), 1);  // no image: scale 1
    }
}

// The anchor, flip, colour and opacity set before loading must reach every sprite once its image
// loads.
TEST_F(CheckBoxTest, ReloadingKeepsAnchorFlipsAndColour) {
    CheckBox* box = CheckBox::create();
    box->setAnchorPoint(VXPoint(0, 1));
    box->setFlipX(true);
    box->setColor(vxc3(10, 20, 30));
    box->setOpacity(40);
    box->loadTextures("bg.png", "bgsel.png", "cross.png", "bgdis.png", "crossdis.png");
    for (VXSprite* r : renderersOf<VXSprite>(box)) {
        EXPECT_TRUE(layerstest::nearPoint(r->getAnchorPoint(), VXPoint(0, 1)));
        EXPECT_TRUE(r->isFlipX());
        EXPECT_FALSE(r->isFlipY());
        EXPECT_TRUE(sameColour(r->getColor(), vxc3(10, 20, 30)));
        EXPECT_EQ(r->getOpacity(), 40);
    }
}

TEST_F(CheckBoxTest, ACloneHasTheImagesAndStateButNoListener) {
    CheckBox* model = placed();
    model->setSelectedState(true);
    CheckBox* copy = static_cast<CheckBox*>(model->clone());
    EXPECT_TRUE(copy->getSelectedState());
    EXPECT_EQ(looks(copy), "10100");
    EXPECT_TRUE(nearSize(copy->getSize(), VXSize(40, 40)));
    std::vector<VXSprite*> a = renderersOf<VXSprite>(model), b = renderersOf<VXSprite>(copy);
    // The clone uses the same texture as the model for each of the five renderers, index by index.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i]->getTexture(), b[i]->getTexture()) << i;

    // The model is removed so that the tap reaches only the copy. The copy toggles back to
    // unselected and sends nothing, because it has no listener.
    model->removeFromParent();
    copy->setPosition(VXPoint(400, 240));
    group->addWidget(copy);
    tap(1, 400, 240);
    EXPECT_FALSE(copy->getSelectedState());
    EXPECT_TRUE(listener->events.empty());
}

TEST_F(CheckBoxTest, DrawsTheCrossOverTheBackground) {
    CheckBox* box = placed();
    testkit::Frame f = draw();
    EXPECT_TRUE(pixelNear(f, 400, 240, kRed));
    tap(1, 400, 240);
    f = draw();
    EXPECT_TRUE(pixelNear(f, 400, 240, kBlue));  // the cross, drawn after the background
    // (385,225) lies inside the 40x40 background but outside the 20x20 cross, which spans 390 to
    // 410.
    EXPECT_TRUE(pixelNear(f, 385, 225, kRed));
    box->setBright(false);
    f = draw();
    // Not bright and selected, the disabled cross covers the centre, and the disabled background
    // shows around it.
    EXPECT_TRUE(pixelNear(f, 400, 240, kWhite));
    EXPECT_TRUE(pixelNear(f, 385, 225, RGBA{128, 128, 128, 255}));
}

}  // namespace
