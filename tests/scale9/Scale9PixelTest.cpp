// What a nine-slice sprite puts on the surface: stretched grids from files, turned sheet frames
// and a caller's batch node, in one draw call, with colour and opacity set or cascaded.
#include "Scale9TestSupport.h"
#include "VXGLSpy.h"

using namespace scale9test;

namespace {

// A 30 × 30 grid asked for at 90 × 60 and centred on (400, 240) covers x 355..445 and
// y 210..270: columns 10, 70, 10 wide and rows 10, 40, 10 tall.
const int kXs[3] = {360, 400, 440};
const int kYs[3] = {265, 240, 215};

class Scale9PixelTest : public Scale9Test {
protected:
    static VXScale9Sprite* placed(VXScale9Sprite* sprite) {
        sprite->setPreferredSize(VXSize(90, 60));
        sprite->setPosition(VXPoint(400, 240));
        return sprite;
    }
    static void expectNothingAround(const Frame& frame) {
        EXPECT_TRUE(pixelNear(frame, 350, 240, kBlack)) << "left of the sprite";
        EXPECT_TRUE(pixelNear(frame, 450, 240, kBlack)) << "right of the sprite";
        EXPECT_TRUE(pixelNear(frame, 400, 275, kBlack)) << "above the sprite";
        EXPECT_TRUE(pixelNear(frame, 400, 205, kBlack)) << "below the sprite";
    }
};

TEST_F(Scale9PixelTest, AStretchedGridKeepsItsCornersAndDrawsInOneCall) {
    VXScale9Sprite* sprite = placed(gridSprite());
    GLSpy spy;
    Frame frame = renderNode(sprite);
    EXPECT_EQ(spy.count("DrawElements") + spy.count("DrawArrays"), 1);
    expectGrid(frame, kXs, kYs);
    // Corners stay 10 × 10: the corner colour stops 10 pixels in (the stretched edge beside
    // it blends with the corner texel for a few pixels, as linear filtering does).
    EXPECT_TRUE(pixelNear(frame, 363, 267, cellColour(0, 0), 6));
    EXPECT_TRUE(pixelNear(frame, 372, 267, cellColour(0, 1), 6));
    EXPECT_TRUE(pixelNear(frame, 442, 212, cellColour(2, 2), 6));
    EXPECT_TRUE(pixelNear(frame, 442, 223, cellColour(1, 2), 6));
    expectNothingAround(frame);
}

TEST_F(Scale9PixelTest, ATurnedSheetFrameIsDrawnUpright) {
    // The 30 × 60 picture (cells 10 × 20) kept turned a quarter turn clockwise in the 60 × 30
    // area at (100, 50) of the sheet: area row r, column c holds picture row 59 − c, column r.
    put("sheet.png", encodePngOf(160, 96, [](int x, int y) -> uint32_t {
            if (x < 100 || y < 50 || y >= 80) return 0x000000ff;
            const int px = y - 50, py = 59 - (x - 100);
            return kCells[py / 20][px / 10];
        }));
    put("sheet.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
        "<key>turned.png</key><dict><key>frame</key><string>{{100,50},{30,60}}</string><key>offset</key>"
        "<string>{0,0}</string><key>rotated</key><true/><key>sourceSize</key><string>{30,60}</string></dict>"
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>");
    VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");

    VXScale9Sprite* sprite = VXScale9Sprite::create();
    ASSERT_TRUE(sprite->initWithSpriteFrameName("turned.png"));
    EXPECT_TRUE(slice(sprite, 6)->getTextureRect().equals(VXRect(140, 50, 10, 20)));
    sprite->setPreferredSize(VXSize(90, 120));
    sprite->setPosition(VXPoint(400, 240));
    // Covers x 355..445 and y 180..300: rows 20, 80, 20 tall.
    const int ys[3] = {290, 240, 190};
    Frame frame = renderNode(sprite);
    expectGrid(frame, kXs, ys);
    EXPECT_TRUE(pixelNear(frame, 400, 305, kBlack));
    EXPECT_TRUE(pixelNear(frame, 400, 175, kBlack));
}

TEST_F(Scale9PixelTest, ACallersBatchNodeShowsTheGivenRegion) {
    // Grey on the left half, the grid on the right.
    put("pair.png", encodePngOf(60, 30, [](int x, int y) -> uint32_t {
            return x < 30 ? 0x5a5a5aff : kCells[y / 10][(x - 30) / 10];
        }));
    VXSpriteBatchNode* batch = VXSpriteBatchNode::create("pair.png", 9);
    ASSERT_NE(batch, nullptr);
    VXScale9Sprite* sprite = VXScale9Sprite::create();
    ASSERT_TRUE(sprite->initWithBatchNode(batch, VXRect(30, 0, 30, 30), VXRectZero));
    EXPECT_EQ(batchOf(sprite), batch);
    EXPECT_TRUE(sprite->getOriginalSize().equals(VXSize(30, 30)));
    placed(sprite);
    GLSpy spy;
    Frame frame = renderNode(sprite);
    EXPECT_EQ(spy.count("DrawElements") + spy.count("DrawArrays"), 1);
    expectGrid(frame, kXs, kYs);
    expectNothingAround(frame);

    // The same batch node again, over the grey half: its old slices give way to new ones.
    ASSERT_TRUE(sprite->initWithBatchNode(batch, VXRect(0, 0, 30, 30), VXRectZero));
    EXPECT_EQ(batchOf(sprite), batch);
    EXPECT_EQ(batch->getChildrenCount(), 9u);
    EXPECT_EQ(batch->getDescendants()->count(), 9u);
    placed(sprite);
    EXPECT_TRUE(regionNear(renderNode(sprite), 356, 211, 88, 58, RGBA{90, 90, 90, 255}, 3));
}

TEST_F(Scale9PixelTest, ACentreWithoutWidthOrHeightDrawsOnlyTheCorners) {
    VXScale9Sprite* sprite = gridSprite();
    sprite->setCapInsets(VXRect(10, 10, 0, 0));
    sprite->setPreferredSize(VXSize(100, 50));
    sprite->setAnchorPoint(VXPointZero);
    sprite->setPosition(VXPoint(300, 200));
    Frame frame = renderNode(sprite);
    // Left column 10 wide, right column 20 (picture x 10..30); bottom row 20 tall (picture
    // y 10..30), top row 10; nothing in between.
    EXPECT_TRUE(pixelNear(frame, 305, 245, cellColour(0, 0), 6));
    EXPECT_TRUE(pixelNear(frame, 395, 245, cellColour(0, 2), 6));
    EXPECT_TRUE(pixelNear(frame, 305, 205, cellColour(2, 0), 6));
    EXPECT_TRUE(pixelNear(frame, 395, 205, cellColour(2, 2), 6));
    EXPECT_TRUE(pixelNear(frame, 385, 215, cellColour(1, 1), 6));
    EXPECT_TRUE(pixelNear(frame, 345, 230, kBlack));
    EXPECT_TRUE(pixelNear(frame, 345, 245, kBlack));
    EXPECT_TRUE(pixelNear(frame, 305, 230, kBlack));
}

TEST_F(Scale9PixelTest, ColourAndOpacityWaitForTheFirstImageAndOutliveLaterOnes) {
    put("grid.png", gridPng(10, 10));
    put("grid2.png", gridPng(10, 10));
    VXScale9Sprite* sprite = VXScale9Sprite::create();
    sprite->setColor(vxc3(255, 0, 0));
    sprite->setOpacity(128);
    ASSERT_TRUE(sprite->initWithFile("grid.png"));
    EXPECT_TRUE(sameColour(sprite->getColor(), vxWHITE));
    EXPECT_EQ(sprite->getOpacity(), 255);
    expectGrid(renderNode(placed(sprite)), kXs, kYs);

    sprite->setColor(vxc3(255, 0, 0));
    sprite->setOpacity(128);
    const RGBA halfRed{128, 0, 0, 255};
    expectGrid(renderNode(placed(sprite)), kXs, kYs, halfRed);

    struct Reload {
        const char* what;
        bool (*load)(VXScale9Sprite*);
    };
    const Reload reloads[] = {
        {"another file", [](VXScale9Sprite* s) { return s->initWithFile("grid2.png"); }},
        {"new cap insets", [](VXScale9Sprite* s) { s->setCapInsets(VXRect(10, 10, 10, 10)); return true; }},
        {"a sprite frame",
         [](VXScale9Sprite* s) {
             VXTexture2D* texture = VXTextureCache::sharedTextureCache()->addImage("grid.png");
             s->setSpriteFrame(VXSpriteFrame::createWithTexture(texture, VXRect(0, 0, 30, 30), false, VXPointZero,
                                                                VXSize(30, 30)));
             return true;
         }},
    };
    for (const Reload& r : reloads) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(r.load(sprite));
        EXPECT_TRUE(sameColour(sprite->getColor(), vxc3(255, 0, 0)));
        EXPECT_EQ(sprite->getOpacity(), 128);
        expectGrid(renderNode(placed(sprite)), kXs, kYs, halfRed);
    }
}

TEST_F(Scale9PixelTest, OpacityModifiesRGBOnlyWhenTheSlicesAreToldSo) {
    VXScale9Sprite* sprite = placed(gridSprite());
    // The slices follow their premultiplied texture; the sprite's own flag starts false.
    EXPECT_FALSE(sprite->isOpacityModifyRGB());
    EXPECT_TRUE(slice(sprite, 0)->isOpacityModifyRGB());
    sprite->setOpacity(128);
    const RGBA half{128, 128, 128, 255};
    expectGrid(renderNode(sprite), kXs, kYs, half);

    // Premultiplied pixels with unmodified colours are added at full strength over black.
    sprite->setOpacityModifyRGB(false);
    EXPECT_FALSE(slice(sprite, 0)->isOpacityModifyRGB());
    expectGrid(renderNode(sprite), kXs, kYs);
    sprite->setOpacityModifyRGB(true);
    EXPECT_TRUE(sprite->isOpacityModifyRGB());
    expectGrid(renderNode(sprite), kXs, kYs, half);
}

// A cascading parent's displayed colour and opacity become the sprite's own, replacing what
// was set on it rather than modulating it.
TEST_F(Scale9PixelTest, ACascadingParentReplacesTheSpritesColourAndOpacity) {
    VXNodeRGBA* parent = VXNodeRGBA::create();
    VXScale9Sprite* sprite = placed(gridSprite());
    parent->addChild(sprite);
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);

    sprite->setColor(vxc3(255, 0, 0));
    sprite->setOpacity(200);
    parent->setColor(vxc3(0, 255, 0));
    EXPECT_TRUE(sameColour(sprite->getColor(), vxc3(0, 255, 0)));
    EXPECT_TRUE(sameColour(sprite->getDisplayedColor(), vxc3(0, 255, 0))) << "white real colour times green";
    expectGrid(renderNode(parent), kXs, kYs, RGBA{0, 200, 0, 255});

    parent->setOpacity(128);
    EXPECT_EQ(sprite->getOpacity(), 128);
    EXPECT_EQ(sprite->getDisplayedOpacity(), 128);
    expectGrid(renderNode(parent), kXs, kYs, RGBA{0, 128, 0, 255});

    // Without cascading the parent passes nothing on.
    parent->setCascadeColorEnabled(false);
    parent->setColor(vxc3(0, 0, 255));
    EXPECT_TRUE(sameColour(sprite->getColor(), vxc3(0, 255, 0)));
}

}  // namespace
