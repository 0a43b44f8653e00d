// What sprites and batches put on the surface: texture orientation, flips, a turned sheet frame,
// opacity, painting order inside one batched draw, and a long run of moving sprites.
#include <vector>

#include "SpriteTestSupport.h"
#include "VXManualClock.h"

using namespace spritetest;

namespace {

// Each colour is fully opaque; pixelNear compares a read-back pixel against one of these within a
// per-channel tolerance.
const RGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
const RGBA kBlack{0, 0, 0, 255};

// Adds a quadrant check to the shared sprite fixture, so each test can test a 100 × 100 picture
// with four samples.
class SpritePixelTest : public SpriteTest {
protected:
    // Centres of the four quadrants of a 100 × 100 square centred on (cx, cy).
    void expectQuadrants(const Frame& frame, float cx, float cy, RGBA topLeft, RGBA topRight, RGBA bottomLeft,
                         RGBA bottomRight, int tolerance = 8) {
        // Each sample sits 25 pixels from the centre on both axes, the middle of a 50 × 50
        // quadrant. y grows upward, so y1 is the top row: for centre (200, 150) the top-left
        // sample is (175, 175).
        const int x0 = int(cx) - 25, x1 = int(cx) + 25, y0 = int(cy) - 25, y1 = int(cy) + 25;
        EXPECT_TRUE(pixelNear(frame, x0, y1, topLeft, tolerance)) << "top left";
        EXPECT_TRUE(pixelNear(frame, x1, y1, topRight, tolerance)) << "top right";
        EXPECT_TRUE(pixelNear(frame, x0, y0, bottomLeft, tolerance)) << "bottom left";
        EXPECT_TRUE(pixelNear(frame, x1, y0, bottomRight, tolerance)) << "bottom right";
    }
};

// A 2 × 2 texture at scale 50 with the centred anchor covers 150..250 by 100..200. The first
// texture row must land at the top, red and green above blue and white.
TEST_F(SpritePixelTest, AScaledTwoByTwoSpriteShowsItsQuadrantsUpright) {
    VXSprite* sprite = VXSprite::createWithTexture(textureOf(2, 2, quadrantPixels()));
    sprite->setPosition(VXPoint(200, 150));
    sprite->setScale(50);
    Frame frame = render(sprite);
    expectQuadrants(frame, 200, 150, kRed, kGreen, kBlue, kWhite);
    // y 205 lies five pixels above the sprite's top edge at 200, so it must still show the black
    // background.
    EXPECT_TRUE(pixelNear(frame, 200, 205, kBlack)) << "nothing above the sprite";
}

TEST_F(SpritePixelTest, FlipsMirrorThePicture) {
    struct Case {
        bool flipX, flipY;
        RGBA tl, tr, bl, br;
    };
    // flipX swaps the columns, flipY swaps the rows, and both together give a half turn. For
    // example, with flipX alone, red moves from top left to top right.
    const Case cases[] = {
        {true, false, kGreen, kRed, kWhite, kBlue},
        {false, true, kBlue, kWhite, kRed, kGreen},
        {true, true, kWhite, kBlue, kGreen, kRed},
    };
    for (const Case& c : cases) {
        // Tags any failure inside the loop with the flip pair that produced it.
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        VXSprite* sprite = VXSprite::createWithTexture(textureOf(2, 2, quadrantPixels()));
        sprite->setPosition(VXPoint(300, 200));
        sprite->setScale(50);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        expectQuadrants(render(sprite), 300, 200, c.tl, c.tr, c.bl, c.br);
    }
}

TEST_F(SpritePixelTest, ATurnedSheetFrameIsDrawnUpright) {
    // The picture, 4 × 2: red | green over blue | white, each half two pixels wide. The sheet
    // keeps it turned a quarter clockwise in a 2 × 4 area at (2, 1) of an 8 × 8 magenta texture:
    // area row r, column c holds picture row (1 − c), column r.
    const uint8_t picture[2][4][3] = {{{255, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 255, 0}},
                                      {{0, 0, 255}, {0, 0, 255}, {255, 255, 255}, {255, 255, 255}}};
    // Builds the 8 × 8 sheet row by row. Inside the turned area, r = y − 1 and c = x − 2: texture
    // pixel (3, 1) gives r 0, c 1, so it holds picture[0][0], red.
    std::string sheet;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int r = y - 1, c = x - 2;
            if (r >= 0 && r < 4 && c >= 0 && c < 2) {
                const uint8_t* p = picture[1 - c][r];
                sheet += rgbaPixels(1, p[0], p[1], p[2]);
            } else {
                // The magenta surround makes any sample read outside the area fail the colour
                // checks.
                sheet += rgbaPixels(1, 255, 0, 255);
            }
        }
    }
    put("sheet.png", encodePng(8, 8, sheet));
    // The plist gives the frame its upright size 4 × 2 at (2, 1) with rotated set, which describes
    // the 2 × 4 turned area written above.
    put("sheet.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
        "<key>turned.png</key><dict><key>frame</key><string>{{2,1},{4,2}}</string><key>offset</key>"
        "<string>{0,0}</string><key>rotated</key><true/><key>sourceSize</key><string>{4,2}</string></dict>"
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>");
    VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");

    VXSprite* plain = VXSprite::createWithSpriteFrameName("turned.png");
    ASSERT_NE(plain, nullptr);
    // The content size comes out upright, 4 × 2, not the 2 × 4 of the stored area.
    EXPECT_TRUE(plain->getContentSize().equals(VXSize(4, 2)));
    plain->setPosition(VXPoint(150, 150));
    plain->setScale(25);  // 100 × 50
    // At scale 25 the sprite covers x 100..200 and y 125..175. The samples at x 125 and 175, y 162
    // and 137 fall in the middle of each 50 × 25 quarter.
    Frame frame = render(plain);
    EXPECT_TRUE(pixelNear(frame, 125, 162, kRed, 8));
    EXPECT_TRUE(pixelNear(frame, 175, 162, kGreen, 8));
    EXPECT_TRUE(pixelNear(frame, 125, 137, kBlue, 8));
    EXPECT_TRUE(pixelNear(frame, 175, 137, kWhite, 8));

    // The same frame drawn by a batch of the sheet's texture.
    VXSpriteBatchNode* batch = VXSpriteBatchNode::createWithTexture(plain->getTexture());
    VXSprite* batched = VXSprite::createWithSpriteFrameName("turned.png");
    batched->setPosition(VXPoint(400, 300));
    batched->setScale(25);
    batch->addChild(batched);
    // Same checks as the plain sprite, moved by (250, 150) to the batched sprite's centre.
    frame = render(batch);
    EXPECT_TRUE(pixelNear(frame, 375, 312, kRed, 8));
    EXPECT_TRUE(pixelNear(frame, 425, 312, kGreen, 8));
    EXPECT_TRUE(pixelNear(frame, 375, 287, kBlue, 8));
    EXPECT_TRUE(pixelNear(frame, 425, 287, kWhite, 8));
}

TEST_F(SpritePixelTest, HalfOpacityOverBlackIsHalfBright) {
    // Sixteen white pixels make the 4 × 4 image. Loaded through a file, it becomes the
    // premultiplied case, unlike solidTexture.
    put("white.png", encodePng(4, 4, rgbaPixels(16, 255, 255, 255)));
    struct Case {
        const char* what;
        VXSprite* sprite;
    };
    const Case cases[] = {
        {"straight alpha", VXSprite::createWithTexture(solidTexture(4, 4))},
        {"premultiplied", VXSprite::create("white.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.sprite, nullptr);
        c.sprite->setPosition(VXPoint(100, 100));
        c.sprite->setScale(10);
        c.sprite->setOpacity(128);
        Frame frame = render(c.sprite);
        // Opacity 128 over black gives 255 · 128 / 255 = 128 per channel. The tolerance of 3
        // absorbs rounding in either blend mode.
        EXPECT_TRUE(pixelNear(frame, 100, 100, {128, 128, 128, 255}, 3));

        // Tinting red keeps the half brightness in red and zeroes green and blue.
        c.sprite->setColor(vxc3(255, 0, 0));
        frame = render(c.sprite);
        EXPECT_TRUE(pixelNear(frame, 100, 100, {128, 0, 0, 255}, 3));
    }
}

TEST_F(SpritePixelTest, AZOrderedBatchIsOneDrawInPaintingOrder) {
    // Three overlapping squares added out of order; the batch must paint them by z.
    VXSpriteBatchNode* batch = VXSpriteBatchNode::createWithTexture(solidTexture(8, 8));
    struct Square {
        vxColor3B color;
        int z;
        float x;
    };
    // Each square is 80 wide: green covers x 160..240, blue 180..260, red 200..280. They are added
    // with z −1, 1 and 2, but not in that order.
    const Square squares[] = {{{255, 0, 0}, 2, 240}, {{0, 255, 0}, -1, 200}, {{0, 0, 255}, 1, 220}};
    for (const Square& s : squares) {
        VXSprite* sprite = VXSprite::createWithTexture(batch->getTexture());
        sprite->setColor(s.color);
        sprite->setScale(10);  // 80 × 80
        sprite->setPosition(VXPoint(s.x, 200));
        batch->addChild(sprite, s.z);
    }
    // The spy counts GL calls by name while it lives, so only this render is counted.
    GLSpy spy;
    Frame frame = render(batch);
    // A single indexed draw and no DrawArrays shows that all three quads went out in one batched
    // call.
    EXPECT_EQ(spy.count("DrawElements"), 1);
    EXPECT_EQ(spy.count("DrawArrays"), 0);
    // Each x below is covered by a different set of squares. The expected colour is the one with
    // the highest z among them.
    EXPECT_TRUE(pixelNear(frame, 170, 200, kGreen));  // green alone
    EXPECT_TRUE(pixelNear(frame, 195, 200, kBlue));   // blue over green
    EXPECT_TRUE(pixelNear(frame, 230, 200, kRed));    // red over both
    EXPECT_TRUE(pixelNear(frame, 270, 200, kRed));
}

TEST_F(SpritePixelTest, AChildWithNegativeZIsPaintedBehindItsParent) {
    for (bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "batched" : "plain");
        VXTexture2D* texture = solidTexture(8, 8);
        VXSprite* parent = VXSprite::createWithTexture(texture);
        parent->setColor(vxc3(255, 0, 0));
        VXSprite* behind = VXSprite::createWithTexture(texture);
        behind->setColor(vxc3(0, 255, 0));
        behind->setPosition(VXPoint(8, 4));  // on the parent's right edge, in its space
        VXSprite* front = VXSprite::createWithTexture(texture);
        front->setColor(vxc3(0, 0, 255));
        front->setPosition(VXPoint(0, 4));  // on its left edge
        parent->setPosition(VXPoint(400, 240));
        parent->setScale(10);

        VXNode* root = VXNode::create();
        VXSpriteBatchNode* batch = VXSpriteBatchNode::createWithTexture(texture);
        (batched ? static_cast<VXNode*>(batch) : root)->addChild(parent);
        parent->addChild(behind, -1);
        parent->addChild(front, 1);
        if (batched) root->addChild(batch);

        GLSpy spy;
        Frame frame = render(root);
        // The batch draws parent and children in one call; unbatched, each sprite issues its own
        // draw.
        EXPECT_EQ(spy.count("DrawElements") + spy.count("DrawArrays"), batched ? 1 : 3);
        // Each 80 × 80: the parent over x 360..440, the child behind over 400..480, the child in
        // front over 320..400.
        EXPECT_TRUE(pixelNear(frame, 420, 240, kRed)) << "parent over the child behind it";
        // x 460 is covered only by the child behind; x 380 by parent and front child, where blue
        // must win; x 330 only by the front child; x 500 by nothing.
        EXPECT_TRUE(pixelNear(frame, 460, 240, kGreen)) << "the child behind, beyond the parent";
        EXPECT_TRUE(pixelNear(frame, 380, 240, kBlue)) << "the child in front, over the parent";
        EXPECT_TRUE(pixelNear(frame, 330, 240, kBlue));
        EXPECT_TRUE(pixelNear(frame, 500, 240, kBlack));
    }
}

// 200 sprites, half plain and half batched, moving, turning, fading and being reordered, shown
// by the director for 600 stepped frames.
TEST_F(SpritePixelTest, TwoHundredMovingSpritesRunSixHundredFramesWithoutAGLError) {
    // Each advanceFrame before mainLoop gives the director one frame's step of time, so the
    // actions progress the same way on every run.
    ManualClock clock;
    VXDirector* director = VXDirector::sharedDirector();
    VXScene* scene = VXScene::create();
    VXTexture2D* texture = solidTexture(32, 32, 200, 180, 60);
    // The atlas starts with room for 10 quads but receives 100 sprites, so it must grow; the
    // capacity check at the end relies on this.
    VXSpriteBatchNode* batch = VXSpriteBatchNode::createWithTexture(texture, 10);
    scene->addChild(batch, 1);
    std::vector<VXSprite*> sprites;
    for (int i = 0; i < 200; ++i) {
        VXSprite* sprite = VXSprite::createWithTexture(texture);
        // The moduli spread the sprites across 800 × 480; for example, i = 30 gives (1110 % 800,
        // 1590 % 480) = (310, 150).
        sprite->setPosition(VXPoint(float(i * 37 % 800), float(i * 53 % 480)));
        (i % 2 ? static_cast<VXNode*>(batch) : static_cast<VXNode*>(scene))->addChild(sprite, i % 7 - 3);
        // Durations run from 1.0 to 2.0 in 0.25 steps; x moves from −40 to +40, always 30 up.
        VXActionInterval* move = VXMoveBy::create(1.0f + (i % 5) * 0.25f, VXPoint(float(i % 11) * 8 - 40, 30));
        sprite->runAction(VXRepeatForever::create(VXSequence::create(
            move, VXRotateBy::create(0.5f, 90), VXFadeTo::create(0.3f, 60 + i % 190), move->reverse(), nullptr)));
        sprites.push_back(sprite);
    }
    director->runWithScene(scene);
    int errors = 0;
    for (int frame = 0; frame < 600; ++frame) {
        clock.advanceFrame();
        // At frames 25, 75, 125 … one sprite gets a new z in −2..2. The next sprite is shown at
        // 25, 125 … and hidden at 75, 175 …; at frame 75, sprite 75 moves to z −1 and sprite 76 is
        // hidden.
        if (frame % 50 == 25) {
            VXSprite* s = sprites[frame % 200];
            // The reorder goes through whichever parent holds the sprite, batch or scene.
            s->getParent()->reorderChild(s, (frame / 50) % 5 - 2);
            sprites[(frame + 1) % 200]->setVisible(frame % 100 == 25);
        }
        director->mainLoop();
        while (glGetError() != GL_NO_ERROR) ++errors;
    }
    // The inner while loop drains every queued GL error after each frame, so this counts them all.
    EXPECT_EQ(errors, 0);
    // More than 100 shows the batch's atlas grew past its initial 10 to hold all batched quads.
    EXPECT_GT(batch->getTextureAtlas()->getCapacity(), 100u);
    director->end();
    director->mainLoop();
}

}  // namespace
