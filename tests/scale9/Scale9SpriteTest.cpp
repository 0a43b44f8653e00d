// How the nine slices are cut and laid out: cap insets and their defaults, preferred sizes
// (also below the corners), inset setters, turned sheet frames, and what failures leave.
#include <cmath>

#include "Scale9TestSupport.h"

using namespace scale9test;

namespace {

// One expected slice: its tag in the batch node, its z order, and its texture rect in image pixels
// with y counted from the top, so the top row sits at y = 0.
struct SliceCut {
    int tag;
    int z;
    VXRect textureRect;
};

// Checks that the sprite's only child is a batch node of exactly nine slices, each with the listed
// z order and rect, the given rotation flag, and a content size equal to the rect's size. A
// failing ASSERT here ends only this helper, not the calling test.
void expectCuts(VXScale9Sprite* sprite, const SliceCut (&cuts)[9], bool rotated) {
    VXSpriteBatchNode* batch = batchOf(sprite);
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->getChildrenCount(), 9u);
    for (const SliceCut& c : cuts) {
        SCOPED_TRACE(testing::Message() << "slice tag " << c.tag);
        // Slices are looked up by tag, so the order of the table does not matter; a missing tag
        // stops the helper at the next ASSERT.
        VXSprite* s = static_cast<VXSprite*>(batch->getChildByTag(c.tag));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getZOrder(), c.z);
        EXPECT_TRUE(s->getTextureRect().equals(c.textureRect)) << s->getTextureRect();
        EXPECT_EQ(s->isTextureRectRotated(), rotated);
        EXPECT_TRUE(s->getContentSize().equals(c.textureRect.size)) << s->getContentSize();
        EXPECT_EQ(s->getBatchNode(), batch);
        EXPECT_EQ(s->getTexture(), batch->getTexture());
    }
}

// The fixture brings gridSprite(), a fresh bundle and GL, so each test starts from the 30 × 30
// grid with 10-pixel cells.
class Scale9SpriteTest : public Scale9Test {};

// With cap insets left at zero, the image is cut into equal thirds. getCapInsets() still reports
// zero rather than the rect (10, 10, 10, 10) that the cut uses.
TEST_F(Scale9SpriteTest, ZeroCapInsetsCutTheImageIntoThirds) {
    VXScale9Sprite* sprite = gridSprite();
    EXPECT_TRUE(sprite->getCapInsets().equals(VXRectZero)) << "the thirds in use are not reported";
    EXPECT_TRUE(sprite->getOriginalSize().equals(VXSize(30, 30)));
    EXPECT_TRUE(sprite->getPreferredSize().equals(VXSize(30, 30)));
    EXPECT_TRUE(sprite->getContentSize().equals(VXSize(30, 30)));
    EXPECT_TRUE(sprite->getAnchorPoint().equals(VXPoint(0.5f, 0.5f)));
    // The centre has z 0, the four edges z 1 and the four corners z 2. For example, tag 4 (bottom)
    // is the middle column of the bottom third, at (10, 20) because y grows downwards in the
    // texture.
    const SliceCut cuts[9] = {
        {0, 0, VXRect(10, 10, 10, 10)}, {1, 1, VXRect(10, 0, 10, 10)},  {2, 1, VXRect(0, 10, 10, 10)},
        {3, 1, VXRect(20, 10, 10, 10)}, {4, 1, VXRect(10, 20, 10, 10)}, {5, 2, VXRect(20, 0, 10, 10)},
        {6, 2, VXRect(0, 0, 10, 10)},   {7, 2, VXRect(20, 20, 10, 10)}, {8, 2, VXRect(0, 20, 10, 10)},
    };
    expectCuts(sprite, cuts, false);
}

// The rect passed to initWithFile limits the image to 20 × 10, and its thirds are 20/3 by 10/3.
// The centre starts at x = 20/3 with no rounding to whole pixels.
TEST_F(Scale9SpriteTest, ThirdsOfAnUnevenImageAreNotRounded) {
    put("odd.png", gridPng(10, 10));
    VXScale9Sprite* sprite = VXScale9Sprite::create();
    ASSERT_TRUE(sprite->initWithFile("odd.png", VXRect(0, 0, 20, 10)));
    VXSprite* centre = slice(sprite, 0);
    ASSERT_NE(centre, nullptr);
    EXPECT_FLOAT_EQ(centre->getTextureRect().origin.x, 20.f / 3);
    EXPECT_FLOAT_EQ(centre->getTextureRect().size.width, 20.f / 3);
    EXPECT_FLOAT_EQ(centre->getTextureRect().size.height, 10.f / 3);
}

// Positions of the slices after a visit, for a 30 × 30 image of 10-point corners: the middle
// stretches by (h, v), the right column starts at rightX and the top row at topY.
TEST_F(Scale9SpriteTest, PreferredSizesStretchOnlyTheMiddle) {
    // Each case gives a preferred size and the expected layout. For 90 × 60: the middle is 90 − 20
    // = 70 wide, so h = 70 / 10 = 7, and 60 − 20 = 40 tall, so v = 4. rightX is 90 − 10 = 80 and
    // topY is 60 − 10 = 50.
    struct Case {
        const char* what;
        VXSize size;
        float h, v, rightX, topY;
    };
    // At 15 × 15 the corners overlap: the middle is 15 − 20 = −5, which gives a scale of −0.5, and
    // the far corners start at 5 rather than 10.
    const Case cases[] = {
        {"larger", VXSize(90, 60), 7, 4, 80, 50},
        {"the original size", VXSize(30, 30), 1, 1, 20, 20},
        {"smaller than the corners", VXSize(15, 15), -0.5f, -0.5f, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VXScale9Sprite* sprite = gridSprite();
        sprite->setPreferredSize(c.size);
        EXPECT_TRUE(sprite->getPreferredSize().equals(c.size));
        EXPECT_TRUE(sprite->getContentSize().equals(c.size));
        EXPECT_TRUE(sprite->getOriginalSize().equals(VXSize(30, 30)));
        // Slices are only placed during a visit, so the sprite must be rendered before positions
        // are read.
        renderNode(sprite);

        struct Placed {
            int tag;
            VXPoint position;
            float scaleX, scaleY;
        };
        // Positions are in node space with y up, so the bottom-left slice (tag 8) is at the
        // origin. Corners keep scale 1; edges stretch along one axis and the centre along both.
        const Placed placed[] = {
            {8, VXPoint(0, 0), 1, 1},          {7, VXPoint(c.rightX, 0), 1, 1},
            {6, VXPoint(0, c.topY), 1, 1},     {5, VXPoint(c.rightX, c.topY), 1, 1},
            {2, VXPoint(0, 10), 1, c.v},       {3, VXPoint(c.rightX, 10), 1, c.v},
            {4, VXPoint(10, 0), c.h, 1},       {1, VXPoint(10, c.topY), c.h, 1},
            {0, VXPoint(10, 10), c.h, c.v},
        };
        for (const Placed& p : placed) {
            SCOPED_TRACE(testing::Message() << "slice tag " << p.tag);
            VXSprite* s = slice(sprite, p.tag);
            ASSERT_NE(s, nullptr);
            // Every slice is anchored at its bottom-left corner, which is why each position is the
            // near edge of its cell.
            EXPECT_TRUE(s->getAnchorPoint().equals(VXPointZero));
            EXPECT_TRUE(s->getPosition().equals(p.position)) << s->getPosition();
            EXPECT_FLOAT_EQ(s->getScaleX(), p.scaleX);
            EXPECT_FLOAT_EQ(s->getScaleY(), p.scaleY);
        }
    }
}

// setPreferredSize and setContentSize only record the size; the slices keep their old layout until
// the next renderNode.
TEST_F(Scale9SpriteTest, SlicesArePlacedAtTheNextVisitOnly) {
    VXScale9Sprite* sprite = gridSprite();
    renderNode(sprite);
    sprite->setPreferredSize(VXSize(90, 60));
    EXPECT_TRUE(slice(sprite, 7)->getPosition().equals(VXPoint(20, 0))) << "not placed before the visit";
    renderNode(sprite);
    EXPECT_TRUE(slice(sprite, 7)->getPosition().equals(VXPoint(80, 0)));
    // setContentSize alone moves the right column to 50 − 10 = 40 but does not change the recorded
    // preferred size.
    sprite->setContentSize(VXSize(50, 30));
    EXPECT_TRUE(sprite->getPreferredSize().equals(VXSize(90, 60))) << "only setPreferredSize records it";
    renderNode(sprite);
    EXPECT_TRUE(slice(sprite, 7)->getPosition().equals(VXPoint(40, 0)));
}

// Insets (5, 4, 20, 21) on a 30 × 30 image give columns 5, 20, 5 and rows 4, 21, 5. New insets
// rebuild the slices into the same batch node. The content size stays 90 × 60, but the preferred
// size becomes the image's original 30 × 30.
TEST_F(Scale9SpriteTest, NewCapInsetsRebuildTheSlicesAndKeepTheSize) {
    VXScale9Sprite* sprite = gridSprite();
    sprite->setPreferredSize(VXSize(90, 60));
    VXSpriteBatchNode* batch = batchOf(sprite);
    sprite->setCapInsets(VXRect(5, 4, 20, 21));
    EXPECT_EQ(batchOf(sprite), batch) << "the same batch node";
    EXPECT_TRUE(sprite->getContentSize().equals(VXSize(90, 60)));
    EXPECT_TRUE(sprite->getPreferredSize().equals(VXSize(30, 30))) << "the update's original size";
    EXPECT_TRUE(sprite->getCapInsets().equals(VXRect(5, 4, 20, 21)));
    const SliceCut cuts[9] = {
        {0, 0, VXRect(5, 4, 20, 21)}, {1, 1, VXRect(5, 0, 20, 4)},  {2, 1, VXRect(0, 4, 5, 21)},
        {3, 1, VXRect(25, 4, 5, 21)}, {4, 1, VXRect(5, 25, 20, 5)}, {5, 2, VXRect(25, 0, 5, 4)},
        {6, 2, VXRect(0, 0, 5, 4)},   {7, 2, VXRect(25, 25, 5, 5)}, {8, 2, VXRect(0, 25, 5, 5)},
    };
    expectCuts(sprite, cuts, false);

    // After the visit: the right column is at 90 − 5 = 85, the top row at 60 − 4 = 56 (compared
    // with a tolerance), the centre width scale is (90 − 10) / 20 and its height scale is (60 − 4
    // − 5) / 21 = 51 / 21.
    renderNode(sprite);
    EXPECT_TRUE(slice(sprite, 7)->getPosition().equals(VXPoint(85, 0)));
    EXPECT_NEAR(slice(sprite, 6)->getPositionY(), 56, 1e-4);
    EXPECT_FLOAT_EQ(slice(sprite, 0)->getScaleX(), 80.f / 20);
    EXPECT_FLOAT_EQ(slice(sprite, 0)->getScaleY(), 51.f / 21);
}

// Each inset setter rebuilds the cap insets from all four insets: left 5 alone gives (5, 0, 30 −
// 5, 30). Adding top 4, right 6 and bottom 7 gives (5, 4, 30 − 5 − 6, 30 − 4 − 7) = (5, 4, 19,
// 19).
TEST_F(Scale9SpriteTest, InsetSettersBuildCapInsetsAndAllZeroRestoresTheThirds) {
    VXScale9Sprite* sprite = gridSprite();
    sprite->setPreferredSize(VXSize(90, 60));
    sprite->setInsetLeft(5);
    EXPECT_TRUE(sprite->getCapInsets().equals(VXRect(5, 0, 25, 30))) << sprite->getCapInsets();
    sprite->setInsetTop(4);
    sprite->setInsetRight(6);
    sprite->setInsetBottom(7);
    EXPECT_TRUE(sprite->getCapInsets().equals(VXRect(5, 4, 19, 19))) << sprite->getCapInsets();
    EXPECT_FLOAT_EQ(sprite->getInsetLeft(), 5);
    EXPECT_FLOAT_EQ(sprite->getInsetTop(), 4);
    EXPECT_FLOAT_EQ(sprite->getInsetRight(), 6);
    EXPECT_FLOAT_EQ(sprite->getInsetBottom(), 7);
    // The bottom-right slice starts at 5 + 19 = 24 and 4 + 19 = 23, and it is right × bottom = 6 ×
    // 7.
    EXPECT_TRUE(slice(sprite, 7)->getTextureRect().equals(VXRect(24, 23, 6, 7)));
    EXPECT_TRUE(sprite->getContentSize().equals(VXSize(90, 60)));

    // Once all four insets are zero again, the cap insets read as zero and the cut goes back to
    // thirds.
    sprite->setInsetLeft(0);
    sprite->setInsetTop(0);
    sprite->setInsetRight(0);
    sprite->setInsetBottom(0);
    EXPECT_TRUE(sprite->getCapInsets().equals(VXRectZero));
    EXPECT_TRUE(slice(sprite, 0)->getTextureRect().equals(VXRect(10, 10, 10, 10)));
}

// The picture of 30 × 60 points kept turned a quarter turn at (100, 50) of a sheet.
class Scale9TurnedFrameTest : public Scale9Test {
protected:
    // Builds a 160 × 96 RGBA texture and a frame marked as rotated at (100, 50), with an original
    // size of 30 × 60. The texture is handed over with autorelease, so nothing here releases it.
    VXSpriteFrame* turnedFrame() {
        VXTexture2D* texture = new VXTexture2D();
        const std::string pixels = rgbaPixels(160 * 96, 0, 0, 0);
        EXPECT_TRUE(texture->initWithData(pixels.data(), kVXTexture2DPixelFormat_RGBA8888, 160, 96, VXSize(160, 96)));
        texture->autorelease();
        return VXSpriteFrame::createWithTexture(texture, VXRect(100, 50, 30, 60), true, VXPointZero, VXSize(30, 60));
    }
};

// A region (x, y, w, h) of the upright picture lands at (100 + 60 − y − h, 50 + x) in the sheet
// and keeps size w × h. For example, the top region (10, 0, 10, 20) lands at (100 + 60 − 0 − 20,
// 50 + 10) = (140, 60).
TEST_F(Scale9TurnedFrameTest, SlicesOfATurnedFrameTakeTurnedRegions) {
    VXScale9Sprite* sprite = VXScale9Sprite::create();
    ASSERT_TRUE(sprite->initWithSpriteFrame(turnedFrame(), VXRect(10, 20, 10, 20)));
    EXPECT_TRUE(sprite->getOriginalSize().equals(VXSize(30, 60)));
    EXPECT_TRUE(sprite->getContentSize().equals(VXSize(30, 60)));
    // Unrotated regions (x, y): centre (10, 20), top (10, 0), left (0, 20), right (20, 20),
    // bottom (10, 40), top-right (20, 0), top-left (0, 0), bottom-right (20, 40), bottom-left (0, 40).
    const SliceCut cuts[9] = {
        {0, 0, VXRect(120, 60, 10, 20)}, {1, 1, VXRect(140, 60, 10, 20)}, {2, 1, VXRect(120, 50, 10, 20)},
        {3, 1, VXRect(120, 70, 10, 20)}, {4, 1, VXRect(100, 60, 10, 20)}, {5, 2, VXRect(140, 70, 10, 20)},
        {6, 2, VXRect(140, 50, 10, 20)}, {7, 2, VXRect(100, 70, 10, 20)}, {8, 2, VXRect(100, 50, 10, 20)},
    };
    expectCuts(sprite, cuts, true);
}

// Inset setters measure the upright 30 × 60 picture: (4, 8, 30 − 4 − 6, 60 − 8 − 12). The top-left
// region (0, 0, 4, 8) maps to (100 + 60 − 0 − 8, 50 + 0) = (152, 50).
TEST_F(Scale9TurnedFrameTest, InsetSettersReadATurnedFrameUnturned) {
    VXScale9Sprite* sprite = VXScale9Sprite::create();
    ASSERT_TRUE(sprite->initWithSpriteFrame(turnedFrame()));
    sprite->setInsetLeft(4);
    sprite->setInsetTop(8);
    sprite->setInsetRight(6);
    sprite->setInsetBottom(12);
    EXPECT_TRUE(sprite->getCapInsets().equals(VXRect(4, 8, 20, 40))) << sprite->getCapInsets();
    // Top-left region (0, 0, 4, 8) of the unturned picture.
    EXPECT_TRUE(slice(sprite, 6)->getTextureRect().equals(VXRect(152, 50, 4, 8))) << slice(sprite, 6)->getTextureRect();
}

// setSpriteFrame clears the insets and takes the frame's size as the preferred size, but keeps the
// anchor that was set. An initialiser resets the anchor to the middle.
TEST_F(Scale9TurnedFrameTest, SetSpriteFrameResetsInsetsAndKeepsTheAnchor) {
    VXScale9Sprite* sprite = gridSprite();
    sprite->setInsetLeft(3);
    sprite->setAnchorPoint(VXPoint(0, 1));
    sprite->setPreferredSize(VXSize(90, 60));
    sprite->setSpriteFrame(turnedFrame());
    EXPECT_FLOAT_EQ(sprite->getInsetLeft(), 0);
    EXPECT_TRUE(sprite->getCapInsets().equals(VXRectZero));
    EXPECT_TRUE(sprite->getAnchorPoint().equals(VXPoint(0, 1)));
    EXPECT_TRUE(sprite->getPreferredSize().equals(VXSize(30, 60)));
    EXPECT_TRUE(slice(sprite, 6)->isTextureRectRotated());

    // An initialiser puts the anchor back in the middle.
    sprite->setAnchorPoint(VXPoint(0, 1));
    ASSERT_TRUE(sprite->initWithFile("grid.png"));
    EXPECT_TRUE(sprite->getAnchorPoint().equals(VXPoint(0.5f, 0.5f)));
    EXPECT_FALSE(slice(sprite, 6)->isTextureRectRotated());
}

// A sprite with no image has no children. Colour, opacity, opacityModifyRGB and cap insets stay at
// their defaults; only the size is recorded.
TEST_F(Scale9SpriteTest, AnEmptySpriteIgnoresEverythingButItsSize) {
    VXScale9Sprite* sprite = VXScale9Sprite::create();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getChildrenCount(), 0u);
    sprite->setColor(vxc3(255, 0, 0));
    sprite->setOpacity(10);
    sprite->setOpacityModifyRGB(true);
    sprite->setCapInsets(VXRect(1, 2, 3, 4));
    sprite->setInsetLeft(2);
    EXPECT_TRUE(sameColour(sprite->getColor(), vxWHITE));
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_FALSE(sprite->isOpacityModifyRGB());
    EXPECT_TRUE(sprite->getCapInsets().equals(VXRectZero));
    sprite->setPreferredSize(VXSize(50, 40));
    EXPECT_TRUE(sprite->getContentSize().equals(VXSize(50, 40)));
    EXPECT_TRUE(sprite->getPreferredSize().equals(VXSize(50, 40)));
    // Initialising with a null batch node returns true yet adds no slices.
    EXPECT_TRUE(sprite->initWithBatchNode(nullptr, VXRectZero, VXRectZero)) << "a null batch node is no failure";
    EXPECT_EQ(sprite->getChildrenCount(), 0u);
    sprite->setPosition(VXPoint(100, 100));
    // The pixels near the sprite's position stay exactly black, because nothing is drawn.
    EXPECT_TRUE(regionNear(renderNode(sprite), 60, 60, 80, 80, kBlack, 0));
}

// Images that do not arrive leave the sprite as it was, empty or showing its image.
TEST_F(Scale9SpriteTest, MissingImagesFailAndChangeNothing) {
    // Each case names a load that must fail and is applied through a function pointer, which the
    // lambdas can convert to because they capture nothing.
    struct Case {
        const char* what;
        bool (*load)(VXScale9Sprite*);
    };
    const Case cases[] = {
        {"missing file", [](VXScale9Sprite* s) { return s->initWithFile("missing.png"); }},
        {"missing file with insets", [](VXScale9Sprite* s) { return s->initWithFile(VXRect(1, 1, 1, 1), "missing.png"); }},
        {"unknown frame name", [](VXScale9Sprite* s) { return s->initWithSpriteFrameName("nothing.png"); }},
        {"null frame name", [](VXScale9Sprite* s) { return s->initWithSpriteFrameName(nullptr); }},
        {"null frame", [](VXScale9Sprite* s) { return s->initWithSpriteFrame(nullptr); }},
        {"frame without a texture",
         [](VXScale9Sprite* s) {
             return s->initWithSpriteFrame(VXSpriteFrame::createWithTexture(nullptr, VXRect(0, 0, 4, 4), false,
                                                                            VXPointZero, VXSize(4, 4)));
         }},
        {"null batch node update",
         [](VXScale9Sprite* s) { return s->updateWithBatchNode(nullptr, VXRectZero, false, VXRectZero); }},
    };
    // Each failing load runs twice. On an empty sprite it must add no children. On a showing
    // sprite, its batch node, nine slices, sizes and its (0, 0) anchor must all survive; the
    // anchor is moved first because an initialiser would otherwise reset it to the middle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VXScale9Sprite* empty = VXScale9Sprite::create();
        EXPECT_FALSE(c.load(empty));
        EXPECT_EQ(empty->getChildrenCount(), 0u);

        VXScale9Sprite* showing = gridSprite();
        showing->setPreferredSize(VXSize(90, 60));
        showing->setAnchorPoint(VXPoint(0, 0));
        VXSpriteBatchNode* batch = batchOf(showing);
        EXPECT_FALSE(c.load(showing));
        EXPECT_EQ(batchOf(showing), batch);
        EXPECT_EQ(batch->getChildrenCount(), 9u);
        EXPECT_TRUE(showing->getContentSize().equals(VXSize(90, 60)));
        EXPECT_TRUE(showing->getPreferredSize().equals(VXSize(90, 60)));
        EXPECT_TRUE(showing->getAnchorPoint().equals(VXPointZero));
    }

    VXScale9Sprite* showing = gridSprite();
    VXSpriteBatchNode* batch = batchOf(showing);
    // A null frame also leaves the current batch node in place.
    showing->setSpriteFrame(nullptr);
    EXPECT_EQ(batchOf(showing), batch);
}

// A centre slice without width or height has nothing to stretch: the far corners still reach
// the content's edges and no scale becomes infinite or undefined.
TEST_F(Scale9SpriteTest, ACentreWithoutWidthOrHeightLeavesTheMiddleEmpty) {
    // Insets (10, 10, 0, 0) on 30 × 30 leave a 0 × 0 centre, with the right column and the bottom
    // row each 30 − 10 − 0 = 20 wide or tall. At 100 × 50 the right column starts at 100 − 20 = 80
    // and the top row at 50 − 10 = 40, and the centre scales stay 0 rather than dividing by zero.
    VXScale9Sprite* sprite = gridSprite();
    sprite->setCapInsets(VXRect(10, 10, 0, 0));
    sprite->setPreferredSize(VXSize(100, 50));
    renderNode(sprite);
    for (int tag = 0; tag < 9; ++tag) {
        VXSprite* s = slice(sprite, tag);
        EXPECT_TRUE(std::isfinite(s->getScaleX()) && std::isfinite(s->getScaleY())) << "slice tag " << tag;
        EXPECT_TRUE(std::isfinite(s->getPositionX()) && std::isfinite(s->getPositionY())) << "slice tag " << tag;
    }
    // Right column 20 wide, top row 10 tall, bottom row 20 tall.
    EXPECT_TRUE(slice(sprite, 7)->getPosition().equals(VXPoint(80, 0)));
    EXPECT_TRUE(slice(sprite, 6)->getPosition().equals(VXPoint(0, 40)));
    EXPECT_TRUE(slice(sprite, 5)->getPosition().equals(VXPoint(80, 40)));
    EXPECT_FLOAT_EQ(slice(sprite, 0)->getScaleX(), 0);
    EXPECT_FLOAT_EQ(slice(sprite, 0)->getScaleY(), 0);
}

}  // namespace
