// The slider: values clamped and shown by the ball and the progress image, touches and moves
// that set the value and tell the listener, the ball's looks, fitting, nine-slice mode, cloning,
// and what is drawn.
#include <gtest/gtest.h>

#include "ControlsSupport.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::controlstest;
using layerstest::nearPoint;
using layerstest::nearSize;

namespace {

class SliderTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        image("track.png", 200, 20, 0x0000ffff);
        // Red left half, green right half: shows how much of the progress image is drawn.
        put("progress.png", halvesPng(200, 20, 0xff0000ff, 0x00ff00ff));
        image("ball.png", 20, 20, 0xffffffff);
        image("ballp.png", 20, 20, 0xffff00ff);
        image("balld.png", 20, 20, 0x808080ff);
    }
    /** A slider with all images at (400, 240), its listeners on the recorder. */
    Slider* placed() {
        Slider* slider = Slider::create();
        slider->setName("s");
        slider->loadBarTexture("track.png");
        slider->loadProgressBarTexture("progress.png");
        slider->loadSlidBallTextures("ball.png", "ballp.png", "balld.png");
        slider->setPosition(VXPoint(400, 240));
        slider->addTouchEventListener(listener, toucheventselector(Recorder::onTouch));
        slider->addEventListenerSlider(listener, sliderpercentchangedselector(Recorder::onSlide));
        group->addWidget(slider);
        return slider;
    }
    static VXNode* ball(Slider* slider) { return renderersOf<VXNode>(slider).at(0); }
    static VXSprite* progress(Slider* slider) { return renderersOf<VXSprite>(slider).at(1); }
    /** Visibility of the normal, pressed and disabled ball, as "100". */
    static std::string looks(Slider* slider) {
        std::string s;
        for (VXSprite* r : renderersOf<VXSprite>(ball(slider))) s += r->isVisible() ? '1' : '0';
        return s;
    }
};

TEST_F(SliderTest, ANewSliderIsAtZeroWithoutImages) {
    Slider* slider = Slider::create();
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_TRUE(slider->isTouchEnabled());
    EXPECT_TRUE(slider->isIgnoreContentAdaptWithSize());
    EXPECT_FALSE(slider->isScale9Enabled());
    EXPECT_EQ(slider->getDescription(), "Slider");
    EXPECT_TRUE(nearSize(slider->getSize(), VXSize(0, 0)));
    std::vector<VXSprite*> sprites = renderersOf<VXSprite>(slider);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0]->getZOrder(), -3);
    EXPECT_EQ(sprites[1]->getZOrder(), -2);
    EXPECT_EQ(ball(slider)->getZOrder(), -1);
    EXPECT_TRUE(nearPoint(sprites[1]->getAnchorPoint(), VXPoint(0, 0.5f)));
    EXPECT_EQ(slider->getVirtualRenderer(), sprites[0]);
    EXPECT_EQ(looks(slider), "100");
    EXPECT_FLOAT_EQ(slider->getPercentWithBallPos(10), 0);  // no track: no length, no division by it

    slider->loadBarTexture("track.png");
    EXPECT_TRUE(nearSize(slider->getContentSize(), VXSize(200, 20)));
    EXPECT_TRUE(nearSize(slider->getSize(), VXSize(200, 20)));
    slider->loadBarTexture(nullptr);
    slider->loadBarTexture("");
    EXPECT_TRUE(nearSize(slider->getSize(), VXSize(200, 20)));
}

TEST_F(SliderTest, ValuesAreClampedAndMoveBallAndProgress) {
    Slider* slider = placed();
    struct Case {
        int given, kept;
        float ballX, progressWidth;
    } cases[] = {{25, 25, -50, 50}, {150, 100, 100, 200}, {-5, 0, -100, 0}, {50, 50, 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        slider->setPercent(c.given);
        EXPECT_EQ(slider->getPercent(), c.kept);
        EXPECT_TRUE(nearPoint(ball(slider)->getPosition(), VXPoint(c.ballX, 0)));
        EXPECT_FLOAT_EQ(progress(slider)->getTextureRect().size.width, c.progressWidth);
        EXPECT_TRUE(nearPoint(progress(slider)->getPosition(), VXPoint(-100, 0)));
    }
    EXPECT_TRUE(listener->events.empty());  // setPercent tells no one
}

TEST_F(SliderTest, ATrackLoadedLaterReappliesTheValue) {
    Slider* slider = Slider::create();
    slider->loadProgressBarTexture("progress.png");
    slider->setPercent(25);
    EXPECT_TRUE(nearPoint(ball(slider)->getPosition(), VXPoint(0, 0)));  // no length yet
    slider->loadBarTexture("track.png");
    EXPECT_TRUE(nearPoint(ball(slider)->getPosition(), VXPoint(-50, 0)));
    EXPECT_TRUE(nearPoint(progress(slider)->getPosition(), VXPoint(-100, 0)));
    EXPECT_FLOAT_EQ(progress(slider)->getTextureRect().size.width, 50);
}

TEST_F(SliderTest, ATouchSetsTheValueFromItsX) {
    Slider* slider = placed();
    struct Case {
        float nodeX;
        int percent;
    } cases[] = {{0, 50}, {-99.9f, 0}, {99.9f, 99}, {-50, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodeX);
        listener->events.clear();
        down(1, 400 + c.nodeX, 240);
        EXPECT_EQ(slider->getPercent(), c.percent);
        EXPECT_EQ(looks(slider), "010");
        up(1, 400 + c.nodeX, 240);
        EXPECT_EQ(looks(slider), "100");
        EXPECT_EQ(listener->events, (Log{"s:t0", "s:s0", "s:t2"}));
    }
    // Outside the widget: not taken, nothing changes.
    listener->events.clear();
    tap(1, 400, 300);
    EXPECT_EQ(slider->getPercent(), 25);
    EXPECT_TRUE(listener->events.empty());
}

TEST_F(SliderTest, EveryMoveSetsTheValueAndTellsTheListener) {
    Slider* slider = placed();
    down(1, 400, 240);
    move(1, 400, 240);  // unchanged: still told
    move(1, 550, 240);  // beyond the track: 100, the ball back on its end
    EXPECT_EQ(slider->getPercent(), 100);
    EXPECT_TRUE(nearPoint(ball(slider)->getPosition(), VXPoint(100, 0)));
    EXPECT_EQ(looks(slider), "010");  // moves keep the pressed look
    move(1, 200, 300);
    EXPECT_EQ(slider->getPercent(), 0);
    // The widget's own move handling does not run: no move event, and the focus stays, so the
    // lift far away still ends the touch as a lift on the slider.
    up(1, 200, 300);
    EXPECT_EQ(listener->events, (Log{"s:t0", "s:s0", "s:s0", "s:s0", "s:s0", "s:t2"}));
    EXPECT_EQ(looks(slider), "100");
}

TEST_F(SliderTest, TheDisabledLookAndColourReachTheBall) {
    Slider* slider = placed();
    slider->setBright(false);
    EXPECT_EQ(looks(slider), "001");
    slider->setBright(true);
    EXPECT_EQ(looks(slider), "100");
    slider->setColor(vxc3(10, 20, 30));
    slider->setOpacity(40);
    for (VXSprite* r : renderersOf<VXSprite>(slider)) EXPECT_TRUE(sameColour(r->getColor(), vxc3(10, 20, 30)));
    for (VXSprite* r : renderersOf<VXSprite>(ball(slider))) {
        EXPECT_TRUE(sameColour(r->getColor(), vxc3(10, 20, 30)));
        EXPECT_EQ(r->getOpacity(), 40);
    }
}

TEST_F(SliderTest, AFixedSizeStretchesTrackAndProgress) {
    Slider* slider = placed();
    slider->setPercent(50);
    slider->ignoreContentAdaptWithSize(false);
    slider->setSize(VXSize(300, 40));
    std::vector<VXSprite*> sprites = renderersOf<VXSprite>(slider);
    EXPECT_FLOAT_EQ(sprites[0]->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(sprites[0]->getScaleY(), 2);
    EXPECT_FLOAT_EQ(sprites[1]->getScaleX(), 1.5f);
    EXPECT_TRUE(nearPoint(sprites[1]->getPosition(), VXPoint(-150, 0)));
    EXPECT_TRUE(nearPoint(ball(slider)->getPosition(), VXPoint(0, 0)));
    down(1, 475.5f, 240);  // node x 75.5 of a 300 track (off the boundary, as the value is truncated)
    EXPECT_EQ(slider->getPercent(), 75);
    up(1, 475.5f, 240);
}

TEST_F(SliderTest, NineSliceModeForcesAFixedSizeUntilLeft) {
    Slider* slider = placed();
    slider->setPercent(40);
    slider->setScale9Enabled(true);
    EXPECT_TRUE(slider->isScale9Enabled());
    EXPECT_FALSE(slider->isIgnoreContentAdaptWithSize());
    slider->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(slider->isIgnoreContentAdaptWithSize());
    std::vector<VXScale9Sprite*> nine = renderersOf<VXScale9Sprite>(slider);
    ASSERT_EQ(nine.size(), 2u);
    EXPECT_EQ(slider->getVirtualRenderer(), nine[0]);
    slider->setSize(VXSize(300, 20));
    EXPECT_TRUE(nearSize(nine[0]->getPreferredSize(), VXSize(300, 20)));
    EXPECT_TRUE(nearSize(nine[1]->getPreferredSize(), VXSize(120, 20)));
    EXPECT_TRUE(nearPoint(nine[1]->getPosition(), VXPoint(-150, 0)));
    slider->setCapInsetsBarRenderer(VXRect(10, 5, 180, 10));
    slider->setCapInsetProgressBarRebderer(VXRect(20, 5, 160, 10));
    EXPECT_TRUE(layerstest::nearRect(nine[0]->getCapInsets(), VXRect(10, 5, 180, 10)));
    EXPECT_TRUE(layerstest::nearRect(nine[1]->getCapInsets(), VXRect(20, 5, 160, 10)));

    slider->setScale9Enabled(false);
    EXPECT_TRUE(slider->isIgnoreContentAdaptWithSize());
    EXPECT_TRUE(nearSize(slider->getSize(), VXSize(200, 20)));
    EXPECT_EQ(renderersOf<VXScale9Sprite>(slider).size(), 0u);
    EXPECT_FLOAT_EQ(progress(slider)->getTextureRect().size.width, 80);

    // Leaving the mode restores what was set before it, also a fixed size.
    slider->ignoreContentAdaptWithSize(false);
    slider->setScale9Enabled(true);
    slider->setScale9Enabled(false);
    EXPECT_FALSE(slider->isIgnoreContentAdaptWithSize());
}

TEST_F(SliderTest, ACloneHasImagesModeAndValueButNoListener) {
    Slider* model = placed();
    model->setPercent(30);
    Slider* copy = static_cast<Slider*>(model->clone());
    EXPECT_EQ(copy->getPercent(), 30);
    EXPECT_TRUE(nearSize(copy->getSize(), VXSize(200, 20)));
    EXPECT_TRUE(nearPoint(ball(copy)->getPosition(), VXPoint(-40, 0)));
    std::vector<VXSprite*> a = renderersOf<VXSprite>(ball(model)), b = renderersOf<VXSprite>(ball(copy));
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i]->getTexture(), b[i]->getTexture()) << i;

    model->removeFromParent();
    copy->setPosition(VXPoint(400, 240));
    group->addWidget(copy);
    tap(1, 450.5f, 240);
    EXPECT_EQ(copy->getPercent(), 75);
    EXPECT_TRUE(listener->events.empty());
}

TEST_F(SliderTest, DrawsProgressUpToTheBall) {
    Slider* slider = placed();
    slider->setPercent(25);
    testkit::Frame f = draw();
    EXPECT_TRUE(pixelNear(f, 320, 240, kRed));    // the progress image's left quarter
    EXPECT_TRUE(pixelNear(f, 350, 236, kWhite));  // the ball at 25 %
    EXPECT_TRUE(pixelNear(f, 380, 240, kBlue));   // the track beyond it
    EXPECT_TRUE(pixelNear(f, 495, 240, kBlue));

    slider->setPercent(75);
    f = draw();
    EXPECT_TRUE(pixelNear(f, 320, 240, kRed));
    EXPECT_TRUE(pixelNear(f, 420, 240, kGreen));  // three quarters: into the image's right half
    EXPECT_TRUE(pixelNear(f, 450, 236, kWhite));
    EXPECT_TRUE(pixelNear(f, 480, 240, kBlue));

    down(1, 450, 240);
    f = draw();
    EXPECT_TRUE(pixelNear(f, 450, 236, RGBA{255, 255, 0, 255}));  // the pressed ball
    up(1, 450, 240);
}

}  // namespace
