// The loading bar: percentages and when they are ignored, direction, fitting, nine-slice mode,
// images from files and sheet frames, cloning, and the part of the bar drawn for each direction
// and percentage.
#include <gtest/gtest.h>

#include "ControlsSupport.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::controlstest;
using layerstest::nearPoint;
using layerstest::nearSize;

namespace {

// Every test starts from the fixture's base set-up plus a fresh "bar.png", so the pixel checks
// below can tell the image's left (red) part from its right (green) part.
class LoadingBarTest : public ControlsTest {
protected:
    // The base set-up runs first; the image written after it is available to every test by name.
    void SetUp() override {
        ControlsTest::SetUp();
        // Red left half, green right half: shows which end of the image is drawn, and mirroring.
        put("bar.png", halvesPng(200, 20, 0xff0000ff, 0x00ff00ff));
    }
    /** A bar on the group centred at (400, 240). */
    LoadingBar* placed(const char* file = "bar.png") {
        // Loading before placing means the bar already has the image's 200 x 20 size, so centred
        // at x 400 it spans columns 300 to 500.
        LoadingBar* bar = LoadingBar::create();
        bar->loadTexture(file);
        bar->setPosition(VXPoint(400, 240));
        group->addWidget(bar);
        return bar;
    }
    // The cast holds only outside nine-slice mode; there the renderer is a VXScale9Sprite, which
    // the nine-slice tests reach with dynamic_cast instead.
    static VXSprite* sprite(LoadingBar* bar) { return static_cast<VXSprite*>(bar->getVirtualRenderer()); }
    /** The drawn span of row 240 between x 200 and 600 as (first, last) lit column; (-1, -1)
     *  when nothing is lit. */
    static std::pair<int, int> span(const testkit::Frame& f) {
        // A column counts as lit when its channels sum above 128, so the dark background never
        // does; only row 240 between x 200 and 599 is scanned. For example, a left-anchored bar at
        // 25 % lights columns 300 to 349.
        int first = -1, last = -1;
        for (int x = 200; x < 600; ++x) {
            const RGBA c = f.at(x, 240);
            if (c.r + c.g + c.b > 128) {
                if (first < 0) first = x;
                last = x;
            }
        }
        return {first, last};
    }
};

// With zero length a percentage has nothing to cut, so the call is dropped and the default of 100
// stays.
TEST_F(LoadingBarTest, ANewBarHasNoLengthYet) {
    LoadingBar* bar = LoadingBar::create();
    EXPECT_EQ(bar->getPercent(), 100);
    EXPECT_EQ(bar->getDirection(), LoadingBarTypeLeft);
    EXPECT_TRUE(nearSize(bar->getSize(), VXSize(0, 0)));
    EXPECT_TRUE(bar->isIgnoreContentAdaptWithSize());
    EXPECT_FALSE(bar->isTouchEnabled());
    EXPECT_FALSE(bar->isScale9Enabled());
    EXPECT_EQ(bar->getDescription(), "LoadingBar");
    EXPECT_TRUE(nearPoint(bar->getVirtualRenderer()->getAnchorPoint(), VXPoint(0, 0.5f)));
    bar->setPercent(50);  // no length: ignored
    EXPECT_EQ(bar->getPercent(), 100);
}

// The cut width is the image width times percent over 100, so 25 of 200 gives 50. Values outside 0
// to 100 are dropped, not clamped: 101 and -1 both leave 25. The sprite sits at minus half the
// width (-100) with a left-middle anchor, so its left end stays on the bar's left edge while the
// content size stays 200 x 20.
TEST_F(LoadingBarTest, PercentagesCutTheTextureRectangle) {
    sheet({{"bar_f.png", VXRect(0, 0, 200, 20)}});
    for (TextureResType type : {UI_TEX_TYPE_LOCAL, UI_TEX_TYPE_PLIST}) {
        SCOPED_TRACE(type);
        LoadingBar* bar = LoadingBar::create();
        bar->loadTexture(type == UI_TEX_TYPE_LOCAL ? "bar.png" : "bar_f.png", type);
        EXPECT_TRUE(nearSize(bar->getSize(), VXSize(200, 20)));
        EXPECT_TRUE(nearPoint(sprite(bar)->getPosition(), VXPoint(-100, 0)));
        EXPECT_TRUE(nearPoint(sprite(bar)->getAnchorPoint(), VXPoint(0, 0.5f)));
        EXPECT_FLOAT_EQ(sprite(bar)->getTextureRect().size.width, 200);  // a load shows it all

        bar->setPercent(25);
        EXPECT_EQ(bar->getPercent(), 25);
        EXPECT_FLOAT_EQ(sprite(bar)->getTextureRect().size.width, 50);
        EXPECT_FLOAT_EQ(sprite(bar)->getTextureRect().size.height, 20);
        bar->setPercent(101);
        bar->setPercent(-1);
        EXPECT_EQ(bar->getPercent(), 25);
        bar->setPercent(0);
        EXPECT_FLOAT_EQ(sprite(bar)->getTextureRect().size.width, 0);
        bar->setPercent(100);
        EXPECT_FLOAT_EQ(sprite(bar)->getTextureRect().size.width, 200);
        EXPECT_TRUE(nearSize(bar->getContentSize(), VXSize(200, 20)));
    }
}

// Scale is fixed width over image width, 300 / 200 = 1.5, and the sprite moves to -150. At 50 %
// the 100-wide cut is scaled to 150, drawn from 400 - 150 = 250 to 399.
TEST_F(LoadingBarTest, AFixedSizeStretchesTheBar) {
    LoadingBar* bar = placed();
    bar->ignoreContentAdaptWithSize(false);
    bar->setSize(VXSize(300, 20));
    EXPECT_FLOAT_EQ(sprite(bar)->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(sprite(bar)->getScaleY(), 1);
    EXPECT_TRUE(nearPoint(sprite(bar)->getPosition(), VXPoint(-150, 0)));
    bar->setPercent(50);
    EXPECT_FLOAT_EQ(sprite(bar)->getTextureRect().size.width, 100);
    std::pair<int, int> s = span(draw());
    EXPECT_NEAR(s.first, 250, 1);
    EXPECT_NEAR(s.second, 399, 1);  // 150 units from the left end
}

// Left: 25 % is the image's first 50 columns, red, drawn from 300 to 349. Right: the anchor moves
// to the right end at +100 and the sprite is mirrored, so the same red cut sits against the bar's
// right edge, 450 to 499. At 100 % the whole mirrored image puts green at 320 and red at 480.
TEST_F(LoadingBarTest, TheDirectionDecidesWhichEndStays) {
    LoadingBar* bar = placed();
    bar->setPercent(25);
    testkit::Frame f = draw();
    std::pair<int, int> s = span(f);
    EXPECT_NEAR(s.first, 300, 1);
    EXPECT_NEAR(s.second, 349, 1);
    EXPECT_TRUE(pixelNear(f, 320, 240, kRed));

    bar->setDirection(LoadingBarTypeRight);
    EXPECT_EQ(bar->getDirection(), LoadingBarTypeRight);
    EXPECT_TRUE(nearPoint(sprite(bar)->getPosition(), VXPoint(100, 0)));
    EXPECT_TRUE(nearPoint(sprite(bar)->getAnchorPoint(), VXPoint(1, 0.5f)));
    EXPECT_TRUE(sprite(bar)->isFlipX());
    f = draw();
    s = span(f);
    EXPECT_NEAR(s.first, 450, 1);
    EXPECT_NEAR(s.second, 499, 1);
    EXPECT_TRUE(pixelNear(f, 475, 240, kRed));  // the image's left part, mirrored

    bar->setPercent(100);
    f = draw();
    EXPECT_TRUE(pixelNear(f, 320, 240, kGreen));  // the whole image mirrored
    EXPECT_TRUE(pixelNear(f, 480, 240, kRed));

    // Any other value is stored and changes nothing.
    bar->setDirection(static_cast<LoadingBarType>(5));
    // The unknown value is stored, but the anchor keeps the right-end setting from before.
    EXPECT_EQ(bar->getDirection(), 5);
    EXPECT_TRUE(nearPoint(sprite(bar)->getAnchorPoint(), VXPoint(1, 0.5f)));
}

// A new image shows its whole 100 width, centred from 350 to 449, even though the stored 50 % is
// kept; only the next setPercent cuts it to 50.
TEST_F(LoadingBarTest, AnotherImageShowsWholeUntilTheNextPercentage) {
    put("blue.png", solidPng(100, 20, 0x0000ffff));
    LoadingBar* bar = placed();
    bar->setPercent(50);
    bar->loadTexture("blue.png");
    EXPECT_EQ(bar->getPercent(), 50);
    EXPECT_FLOAT_EQ(sprite(bar)->getTextureRect().size.width, 100);
    std::pair<int, int> s = span(draw());
    EXPECT_NEAR(s.first, 350, 1);
    EXPECT_NEAR(s.second, 449, 1);
    bar->setPercent(50);
    EXPECT_FLOAT_EQ(sprite(bar)->getTextureRect().size.width, 50);

    // After the empty name and the missing file, the size is that of the sprite's last 50-wide
    // cut.
    bar->loadTexture("");
    bar->loadTexture("missing.png");  // logged; the sprite stays, cut as it was, and the bar takes its size
    EXPECT_TRUE(nearSize(bar->getSize(), VXSize(50, 20)));
    EXPECT_EQ(bar->getPercent(), 50);
}

// In nine-slice mode the preferred width is the bar width times the percentage: 300 at 40 % gives
// 120, at 50 % 150, drawn from 250 to 399. Right direction keeps scale 1 and anchors at the right
// end, so 150 ends at 549. Leaving the mode brings back fitting, the 200 x 20 image size, a
// 100-wide cut for 50 % and mirroring for the stored direction.
TEST_F(LoadingBarTest, NineSliceModeCutsThePreferredWidth) {
    LoadingBar* bar = placed();
    bar->setSize(VXSize(300, 20));
    bar->setPercent(40);
    bar->setScale9Enabled(true);
    EXPECT_FALSE(bar->isIgnoreContentAdaptWithSize());
    bar->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(bar->isIgnoreContentAdaptWithSize());
    VXScale9Sprite* nine = dynamic_cast<VXScale9Sprite*>(bar->getVirtualRenderer());
    ASSERT_NE(nine, nullptr);
    EXPECT_TRUE(nearSize(nine->getContentSize(), VXSize(120, 20)));
    bar->setPercent(50);
    EXPECT_TRUE(nearSize(nine->getPreferredSize(), VXSize(150, 20)));
    std::pair<int, int> s = span(draw());
    EXPECT_NEAR(s.first, 250, 1);
    EXPECT_NEAR(s.second, 399, 1);

    bar->setDirection(LoadingBarTypeRight);  // no mirroring in this mode
    EXPECT_FLOAT_EQ(nine->getScaleX(), 1);
    s = span(draw());
    EXPECT_NEAR(s.first, 400, 1);
    EXPECT_NEAR(s.second, 549, 1);

    bar->setScale9Enabled(false);
    EXPECT_TRUE(bar->isIgnoreContentAdaptWithSize());
    EXPECT_TRUE(nearSize(bar->getSize(), VXSize(200, 20)));
    EXPECT_FLOAT_EQ(sprite(bar)->getTextureRect().size.width, 100);  // the percentage applied again
    EXPECT_TRUE(sprite(bar)->isFlipX());
}

// The copy's width is 30 % of 100 = 30, and with the right-end anchor it sits at +50, half the
// bar's width.
TEST_F(LoadingBarTest, ACloneHasImageModeInsetsPercentageAndDirection) {
    LoadingBar* model = LoadingBar::create();
    model->loadTexture("bar.png");
    model->setScale9Enabled(true);
    model->setSize(VXSize(100, 20));
    model->setCapInsets(VXRect(10, 5, 180, 10));
    model->setPercent(30);
    model->setDirection(LoadingBarTypeRight);
    LoadingBar* copy = static_cast<LoadingBar*>(model->clone());
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_EQ(copy->getPercent(), 30);
    EXPECT_EQ(copy->getDirection(), LoadingBarTypeRight);
    VXScale9Sprite* nine = dynamic_cast<VXScale9Sprite*>(copy->getVirtualRenderer());
    ASSERT_NE(nine, nullptr);
    EXPECT_TRUE(layerstest::nearRect(nine->getCapInsets(), VXRect(10, 5, 180, 10)));
    EXPECT_TRUE(nearSize(nine->getContentSize(), VXSize(30, 20)));
    EXPECT_TRUE(nearPoint(nine->getPosition(), VXPoint(50, 0)));
    EXPECT_TRUE(nearPoint(nine->getAnchorPoint(), VXPoint(1, 0.5f)));
}

}  // namespace
