// Sprites on their own: every creation path and its failures, texture coordinates (plain, rotated,
// flipped), trimmed frames, colour and blending, frames shown and read back.
#include "SpriteTestSupport.h"

using namespace spritetest;

namespace {

// Plain alias of the shared sprite fixture; it adds nothing.
class SpriteUnitTest : public SpriteTest {};

// Compares a sprite's source and destination blend factors with GL enum values.
bool sameBlend(vxBlendFunc b, unsigned src, unsigned dst) { return b.src == src && b.dst == dst; }

// A sprite made with no arguments uses the cached 2 × 2 white texture. Because that texture is
// straight-alpha, the sprite gets SRC_ALPHA / ONE_MINUS_SRC_ALPHA blending and no opacity-modified
// colours.
TEST_F(SpriteUnitTest, CreateShowsTheSharedWhiteTextureWithAnEmptyRect) {
    VXSprite* sprite = VXSprite::create();
    ASSERT_NE(sprite, nullptr);
    VXTexture2D* white = VXTextureCache::sharedTextureCache()->textureForKey("vx_2x2_white_image");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(sprite->getTexture(), white);
    EXPECT_EQ(white->getPixelsWide(), 2u);
    EXPECT_FALSE(white->hasPremultipliedAlpha());
    EXPECT_TRUE(sprite->getTextureRect().equals(VXRectZero));
    EXPECT_TRUE(sprite->getContentSize().equals(VXSizeZero));
    EXPECT_TRUE(sameBlend(sprite->getBlendFunc(), GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_FALSE(sprite->isOpacityModifyRGB());
    EXPECT_TRUE(sprite->getAnchorPoint().equals(VXPoint(0.5f, 0.5f)));
    // The atlas index stays at its not-initialized marker because the sprite belongs to no batch.
    EXPECT_EQ(sprite->getAtlasIndex(), VXSprite::kIndexNotInitialized);
    EXPECT_EQ(sprite->getShaderProgram(),
              VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColor));
    const vxV3F_C4B_T2F_Quad& q = sprite->getQuad();
    // With a zero rect all four corners sit at the origin, each opaque white.
    for (const vxV3F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        EXPECT_EQ(v->vertices.x, 0);
        EXPECT_EQ(v->vertices.y, 0);
        EXPECT_EQ(v->colors.r, 255);
        EXPECT_EQ(v->colors.a, 255);
    }

    // The white texture is made once and shared; a degenerate quad draws without error.
    EXPECT_EQ(VXSprite::create()->getTexture(), white);
    GLSpy spy;
    render(sprite);
    // An unbatched sprite draws with DrawArrays, once, even when its quad has no area.
    EXPECT_EQ(spy.count("DrawArrays"), 1);
}

TEST_F(SpriteUnitTest, AWholeTextureSpriteMapsTheFirstRowToTheTop) {
    VXSprite* sprite = VXSprite::createWithTexture(solidTexture(100, 50));
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getAnchorPoint().equals(VXPoint(0.5f, 0.5f)));
    EXPECT_TRUE(sprite->getContentSize().equals(VXSize(100, 50)));
    EXPECT_TRUE(sprite->getTextureRect().equals(VXRect(0, 0, 100, 50)));
    const vxV3F_C4B_T2F_Quad& q = sprite->getQuad();
    // The bottom corners take v = 1 and the top ones v = 0, so texture row 0 appears at the top.
    // The vertices span the content size from the local origin.
    expectTexCoord(q.bl, 0, 1, "bl");
    expectTexCoord(q.br, 1, 1, "br");
    expectTexCoord(q.tl, 0, 0, "tl");
    expectTexCoord(q.tr, 1, 0, "tr");
    expectQuadVertex(q.bl, 0, 0, "bl");
    expectQuadVertex(q.br, 100, 0, "br");
    expectQuadVertex(q.tl, 0, 50, "tl");
    expectQuadVertex(q.tr, 100, 50, "tr");
}

TEST_F(SpriteUnitTest, FlipsMirrorTheTextureCoordinates) {
    struct Case {
        bool flipX, flipY;
        float blU, blV, trU, trV;
    };
    // Only bl and tr are checked. flipX swaps u between 0 and 1, flipY swaps v.
    const Case cases[] = {
        {false, false, 0, 1, 1, 0},
        {true, false, 1, 1, 0, 0},
        {false, true, 0, 0, 1, 1},
        {true, true, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        VXSprite* sprite = VXSprite::createWithTexture(solidTexture(100, 50));
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        EXPECT_EQ(sprite->isFlipX(), c.flipX);
        EXPECT_EQ(sprite->isFlipY(), c.flipY);
        expectTexCoord(sprite->getQuad().bl, c.blU, c.blV, "bl");
        expectTexCoord(sprite->getQuad().tr, c.trU, c.trV, "tr");
        // Flipping back restores the plain coordinates.
        sprite->setFlipX(false);
        sprite->setFlipY(false);
        expectTexCoord(sprite->getQuad().bl, 0, 1, "bl restored");
        expectTexCoord(sprite->getQuad().tr, 1, 0, "tr restored");
    }
}

TEST_F(SpriteUnitTest, SettingTheSameFlipAgainRecomputesNothing) {
    VXSprite* sprite = VXSprite::createWithTexture(solidTexture(100, 50));
    sprite->setFlipX(true);
    // If the second setFlipX(true) recomputed, bl's u would become 0.5, the right edge of a
    // 50-wide rect on a 100-wide texture; it stays 1.
    sprite->setVertexRect(VXRect(0, 0, 50, 50));  // a recomputation would pick this up
    sprite->setFlipX(true);
    expectTexCoord(sprite->getQuad().bl, 1, 1, "bl");
    sprite->setFlipX(false);
    // The real change does recompute, and it picks up the 50-wide rect.
    expectTexCoord(sprite->getQuad().br, 0.5f, 1, "br after a real change");
}

TEST_F(SpriteUnitTest, ARotatedRectReadsItsAreaTurned) {
    // Built with new and init so the rotated flag can be passed; autorelease then hands ownership
    // back as with the create functions.
    VXSprite* sprite = new VXSprite();
    ASSERT_TRUE(sprite->initWithTexture(solidTexture(256, 256), VXRect(10, 20, 30, 40), true));
    sprite->autorelease();
    EXPECT_TRUE(sprite->isTextureRectRotated());
    EXPECT_TRUE(sprite->getContentSize().equals(VXSize(30, 40)));
    // A rotated 30 × 40 rect occupies 40 × 30 on the texture, x 10..50 and y 20..50. The content
    // size stays 30 × 40.
    const float left = 10 / 256.f, right = 50 / 256.f, top = 20 / 256.f, bottom = 50 / 256.f;
    const vxV3F_C4B_T2F_Quad& q = sprite->getQuad();
    // Going from bl to br changes v rather than u: the sprite's width runs down the texture.
    expectTexCoord(q.bl, left, top, "bl");
    expectTexCoord(q.br, left, bottom, "br");
    expectTexCoord(q.tl, right, top, "tl");
    expectTexCoord(q.tr, right, bottom, "tr");

    // On a turned area a horizontal flip swaps top and bottom, a vertical one left and right.
    sprite->setFlipX(true);
    // flipX gives bl the coordinates br had, and flipY gives it those tl had.
    expectTexCoord(sprite->getQuad().bl, left, bottom, "bl flipped x");
    sprite->setFlipX(false);
    sprite->setFlipY(true);
    expectTexCoord(sprite->getQuad().bl, right, top, "bl flipped y");
}

TEST_F(SpriteUnitTest, ATrimmedFrameKeepsItsUntrimmedSizeAndOffset) {
    // A 60 × 40 frame trimmed from a 100 × 100 original, shifted by (5, −3) from centred.
    VXSpriteFrame* frame = VXSpriteFrame::createWithTexture(solidTexture(128, 128), VXRect(0, 0, 60, 40), false,
                                                            VXPoint(5, -3), VXSize(100, 100));
    VXSprite* sprite = VXSprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getContentSize().equals(VXSize(100, 100)));
    // The offset is ((100 − 60)/2 + 5, (100 − 40)/2 − 3) = (25, 27). The quad then spans 25..85 by
    // 27..67 inside the 100 × 100 content.
    EXPECT_TRUE(sprite->getOffsetPosition().equals(VXPoint(25, 27)));
    expectQuadVertex(sprite->getQuad().bl, 25, 27, "bl");
    expectQuadVertex(sprite->getQuad().tr, 85, 67, "tr");
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));

    // Flips mirror the offset with the picture.
    sprite->setFlipX(true);
    // Flipping x negates the shift: 20 − 5 = 15. Flipping y then gives 30 + 3 = 33.
    EXPECT_TRUE(sprite->getOffsetPosition().equals(VXPoint(15, 27)));
    sprite->setFlipY(true);
    EXPECT_TRUE(sprite->getOffsetPosition().equals(VXPoint(15, 33)));
}

TEST_F(SpriteUnitTest, OpacityModifiesTheColoursOnlyWhenAsked) {
    struct Case {
        bool modify;
        vxColor4B expected;
    };
    // With modify on, each channel is scaled by 128/255: 255 becomes 128 and 100 becomes 50. Off,
    // the colour stays 255, 100, 0. Alpha is 128 in both cases.
    const Case cases[] = {{true, {128, 50, 0, 128}}, {false, {255, 100, 0, 128}}};
    for (const Case& c : cases) {
        VXSprite* sprite = VXSprite::createWithTexture(solidTexture(4, 4));
        sprite->setOpacityModifyRGB(c.modify);
        sprite->setOpacity(128);
        sprite->setColor(vxc3(255, 100, 0));
        const vxV3F_C4B_T2F_Quad& q = sprite->getQuad();
        for (const vxV3F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            EXPECT_EQ(v->colors.r, c.expected.r) << "modify " << c.modify;
            EXPECT_EQ(v->colors.g, c.expected.g) << "modify " << c.modify;
            EXPECT_EQ(v->colors.b, c.expected.b) << "modify " << c.modify;
            EXPECT_EQ(v->colors.a, c.expected.a) << "modify " << c.modify;
        }
    }
}

TEST_F(SpriteUnitTest, ThePremultipliedTextureOfAFileBlendsWithOne) {
    // Eight pixels fill the 4 × 2 image, each with alpha 128.
    put("ball.png", encodePng(4, 2, rgbaPixels(8, 200, 100, 50, 128)));
    VXSprite* sprite = VXSprite::create("ball.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), VXTextureCache::sharedTextureCache()->textureForKey("ball.png"));
    EXPECT_TRUE(sprite->getContentSize().equals(VXSize(4, 2)));
    // The texture loaded from the file is premultiplied, so the sprite blends with ONE and folds
    // opacity into its colours.
    EXPECT_TRUE(sameBlend(sprite->getBlendFunc(), GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_TRUE(sprite->isOpacityModifyRGB());

    // Back to a straight-alpha texture: blending and colour follow.
    sprite->setTexture(solidTexture(2, 2));
    EXPECT_TRUE(sameBlend(sprite->getBlendFunc(), GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_FALSE(sprite->isOpacityModifyRGB());
    // A null texture shows the white one.
    sprite->setTexture(nullptr);
    EXPECT_EQ(sprite->getTexture(), VXTextureCache::sharedTextureCache()->textureForKey("vx_2x2_white_image"));

    VXSprite* part = new VXSprite();
    // The rect picks a 2 × 2 part of the 4 × 2 image, and the content size follows the rect.
    // Because the sprite came from new, release balances it.
    ASSERT_TRUE(part->initWithFile("ball.png", VXRect(1, 0, 2, 2)));
    EXPECT_TRUE(part->getContentSize().equals(VXSize(2, 2)));
    part->release();
}

TEST_F(SpriteUnitTest, MissingInputsAreRefusedWithNull) {
    // The file exists but cannot be decoded, as opposed to missing.png, which does not exist.
    put("garbage.png", "not an image at all");
    EXPECT_EQ(VXSprite::create("missing.png"), nullptr);
    EXPECT_EQ(VXSprite::create("garbage.png"), nullptr);
    EXPECT_EQ(VXSprite::create(nullptr), nullptr);
    EXPECT_EQ(VXSprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(VXSprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(VXSprite::createWithSpriteFrameName("nowhere.png"), nullptr);
    EXPECT_EQ(VXSprite::createWithSpriteFrameName(nullptr), nullptr);

    // Every init below fails on the same object. It is still owned by the caller and must be
    // released.
    VXSprite* sprite = new VXSprite();
    EXPECT_FALSE(sprite->initWithFile("missing.png", VXRect(0, 0, 1, 1)));
    EXPECT_FALSE(sprite->initWithSpriteFrameName("nowhere.png"));
    EXPECT_FALSE(sprite->initWithSpriteFrame(nullptr));
    EXPECT_FALSE(sprite->initWithTexture(nullptr));
    sprite->release();

    // A null frame shown on a live sprite leaves it as it was.
    VXSprite* live = VXSprite::createWithTexture(solidTexture(8, 8));
    // A null frame is ignored, so the rect still covers the whole 8 × 8 texture.
    live->setDisplayFrame(nullptr);
    EXPECT_TRUE(live->getTextureRect().equals(VXRect(0, 0, 8, 8)));
}

TEST_F(SpriteUnitTest, FramesFromTheCacheAreShownAndReadBack) {
    put("sheet.png", encodePng(64, 64, rgbaPixels(64 * 64, 10, 20, 30)));
    // Frame a is a plain 16 × 8 area. Frame b is an 8 × 8 rotated area with offset (1, 1) from a
    // 10 × 10 original.
    put("sheet.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
        "<key>a.png</key><dict><key>frame</key><string>{{0,0},{16,8}}</string><key>offset</key><string>{0,0}"
        "</string><key>rotated</key><false/><key>sourceSize</key><string>{16,8}</string></dict>"
        "<key>b.png</key><dict><key>frame</key><string>{{16,0},{8,8}}</string><key>offset</key><string>{1,1}"
        "</string><key>rotated</key><true/><key>sourceSize</key><string>{10,10}</string></dict>"
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>");
    VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
    VXSpriteFrame* a = VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("a.png");
    VXSpriteFrame* b = VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("b.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    VXSprite* sprite = VXSprite::createWithSpriteFrameName("a.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFrameDisplayed(a));
    EXPECT_FALSE(sprite->isFrameDisplayed(b));
    EXPECT_TRUE(sprite->getContentSize().equals(VXSize(16, 8)));

    sprite->setDisplayFrame(b);
    EXPECT_TRUE(sprite->isFrameDisplayed(b));
    EXPECT_TRUE(sprite->isTextureRectRotated());
    // The content size takes b's original size, 10 × 10, not its 8 × 8 area.
    EXPECT_TRUE(sprite->getContentSize().equals(VXSize(10, 10)));

    // What the sprite shows comes back as an equal new frame.
    VXSpriteFrame* shown = sprite->displayFrame();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, b);
    EXPECT_TRUE(shown->getRect().equals(b->getRect()));
    EXPECT_TRUE(shown->getOffset().equals(b->getOffset()));
    EXPECT_TRUE(shown->getOriginalSize().equals(VXSize(10, 10)));
    EXPECT_TRUE(shown->isRotated());
    EXPECT_EQ(shown->getTexture(), sprite->getTexture());

    VXSprite* byInit = new VXSprite();
    EXPECT_TRUE(byInit->initWithSpriteFrameName("b.png"));
    EXPECT_TRUE(byInit->isFrameDisplayed(b));
    byInit->release();
}

TEST_F(SpriteUnitTest, ANamedAnimationShowsTheFrameAskedFor) {
    VXTexture2D* texture = solidTexture(32, 32);
    VXAnimation* animation = VXAnimation::create();
    VXSpriteFrame* frames[3];
    for (int i = 0; i < 3; ++i) {
        // Three 8 × 8 cells side by side at x 0, 8 and 16 of one texture.
        frames[i] = VXSpriteFrame::createWithTexture(texture, VXRect(i * 8.f, 0, 8, 8), false, VXPointZero, VXSize(8, 8));
        animation->addSpriteFrame(frames[i]);
    }
    // The name is confirmed unused before it is added, so the lookups below find only this
    // animation.
    EXPECT_EQ(VXAnimationCache::sharedAnimationCache()->animationByName("walk"), nullptr);
    VXAnimationCache::sharedAnimationCache()->addAnimation(animation, "walk");

    VXSprite* sprite = VXSprite::createWithTexture(texture);
    sprite->setDisplayFrameWithAnimationName("walk", 2);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[2]));
    sprite->setDisplayFrameWithAnimationName("walk", 0);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[0]));

    // A missing animation or an index outside the frames changes nothing.
    for (int index : {-1, 3, 1000}) {
        sprite->setDisplayFrameWithAnimationName("walk", index);
        EXPECT_TRUE(sprite->isFrameDisplayed(frames[0])) << index;
    }
    // An unknown name and a null name are ignored in the same way.
    sprite->setDisplayFrameWithAnimationName("run", 0);
    sprite->setDisplayFrameWithAnimationName(nullptr, 0);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[0]));
}

TEST_F(SpriteUnitTest, ChildrenAreSortedByZThenArrival) {
    VXSprite* parent = VXSprite::createWithTexture(solidTexture(4, 4));
    VXSprite* a = VXSprite::createWithTexture(solidTexture(4, 4));
    VXSprite* b = VXSprite::createWithTexture(solidTexture(4, 4));
    VXSprite* c = VXSprite::createWithTexture(solidTexture(4, 4));
    parent->addChild(a, 2);
    parent->addChild(b, -1);
    parent->addChild(c, 2);
    parent->sortAllChildren();
    VXArray* children = parent->getChildren();
    // Sorted by z, and by order of addition within equal z: b (−1), then a and c (both 2), with a
    // first because it was added first.
    EXPECT_EQ(children->objectAtIndex(0), b);
    EXPECT_EQ(children->objectAtIndex(1), a);
    EXPECT_EQ(children->objectAtIndex(2), c);
    // Once re-sorted, c moves to the front with z −5. The same children array is read again.
    parent->reorderChild(c, -5);
    parent->sortAllChildren();
    EXPECT_EQ(children->objectAtIndex(0), c);

    // Removal with cleanup empties the child list.
    parent->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

}  // namespace
