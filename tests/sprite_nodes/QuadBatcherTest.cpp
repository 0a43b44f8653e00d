// Plain sprites drawn in a row on one texture go out in one call while the batcher is on, and the
// frame is the one they draw one by one: positions under any transform, texture coordinates,
// colours, blending and painting order, with other drawing in between.
#include <EGL/egl.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "SpriteTestSupport.h"
#include "VXManualClock.h"

using namespace spritetest;

namespace {

// These are the expected colours for pixelNear, and kBlack is also the cleared background that
// drawnPixels measures against.
const RGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

// The batcher's switch is static and shared by all tests. TearDown turns it off so that a failed
// test does not leave it on for the next one.
class QuadBatcherTest : public SpriteTest {
protected:
    void TearDown() override {
        VXQuadBatcher::setEnabled(false);
        SpriteTest::TearDown();
    }

    // Drawn pairs the frame read back with the number of draw calls made while rendering it.
    struct Drawn {
        Frame frame;
        int calls;
    };

    /** Draws the scene `build` makes, with the batcher on or off. */
    static Drawn draw(const std::function<VXNode*()>& build, bool batched) {
        // The switch is set before build runs, so the nodes are made and drawn with the same
        // setting.
        VXQuadBatcher::setEnabled(batched);
        VXNode* root = build();
        // The spy starts after build. Drawing done inside build, such as filling a render texture,
        // is therefore not counted.
        GLSpy spy;
        Frame frame = render(root);
        // Both kinds of call are summed. Sprites drawn one by one use DrawArrays (see
        // SpriteBatchNodeTest), while batches use DrawElements.
        const int calls = spy.count("DrawElements") + spy.count("DrawArrays");
        VXQuadBatcher::setEnabled(false);
        return {frame, calls};
    }

    // Each of the four channels, alpha included, must lie within the tolerance. For example, (250,
    // 3, 0, 255) is near red with tolerance 5.
    static bool near(RGBA a, RGBA b, int tolerance) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
               std::abs(a.a - b.a) <= tolerance;
    }

    /** Pixels not left black. */
    static int drawnPixels(const Frame& f) {
        // A pixel counts as drawn when any channel is more than 2 away from black.
        int n = 0;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) n += near(f.at(x, y), kBlack, 2) ? 0 : 1;
        }
        return n;
    }

    /** Pixels of the two frames that differ by more than `tolerance` in a channel; the batched
     *  frame is saved when any do. */
    static int differing(const Frame& plain, const Frame& batched, int tolerance = 2) {
        // The sizes are taken from the plain frame, so both frames are assumed to have the same
        // size.
        int n = 0;
        for (int y = 0; y < plain.height; ++y) {
            for (int x = 0; x < plain.width; ++x) n += near(plain.at(x, y), batched.at(x, y), tolerance) ? 0 : 1;
        }
        // Both images are saved only when some pixel differs, so they can be compared by eye.
        if (n) {
            plain.save("QuadBatcherTest-plain");
            batched.save("QuadBatcherTest-batched");
        }
        return n;
    }
};

// Each square spans the whole texture, tinted by color and scaled by scale, 10 unless given,
// around its position (x, y).
VXSprite* square(VXTexture2D* texture, vxColor3B color, float x, float y, float scale = 10) {
    VXSprite* s = VXSprite::createWithTexture(texture);
    s->setColor(color);
    s->setScale(scale);
    s->setPosition(VXPoint(x, y));
    return s;
}

// Each case is drawn with the batcher off and then on. The call counts must match the expected
// ones, the frames must agree within 2 per channel, and the plain frame must have more than 100
// drawn pixels, so a blank scene cannot pass.
TEST_F(QuadBatcherTest, ScenesDrawTheSameFrameWithFewerCalls) {
    struct Case {
        const char* what;
        std::function<VXNode*()> build;
        int plainCalls, batchedCalls;
    };
    const Case cases[] = {
        {"a row of sprites on one texture, turned, scaled, flipped and fading",
         [] {
             VXTexture2D* texture = textureOf(2, 2, quadrantPixels());
             VXNode* root = VXNode::create();
             for (int i = 0; i < 6; ++i) {
                 // The x positions run from 90 to 690 in steps of 120, green from 255 down to 55,
                 // and scale from 20 to 40. For i = 5 that gives x 690, green 55, scale 40,
                 // rotation 75 and opacity 105.
                 VXSprite* s = square(texture, vxc3(255, 255 - 40 * i, 255), 90 + 120 * i, 240, 20 + 4 * i);
                 s->setRotation(15.0f * i);
                 s->setFlipX(i % 2 == 1);
                 s->setOpacity(static_cast<GLubyte>(255 - 30 * i));
                 root->addChild(s);
             }
             return root;
         },
         6, 1},
        {"sprites inside moved, scaled and turned parents, children behind and in front",
         [] {
             VXTexture2D* texture = solidTexture(8, 8);
             VXNode* root = VXNode::create();
             VXNode* holder = VXNode::create();
             holder->setPosition(VXPoint(300, 200));
             holder->setScale(1.5f);
             holder->setRotation(30);
             root->addChild(holder);
             // The parent, at scale 6, sits inside a holder that is moved, scaled by 1.5 and
             // turned by 30°. The z values -1 and 1 put the green child behind the parent and the
             // blue one in front.
             VXSprite* parent = square(texture, vxc3(255, 0, 0), 0, 0, 6);
             holder->addChild(parent);
             parent->addChild(square(texture, vxc3(0, 255, 0), 8, 4, 0.8f), -1);
             parent->addChild(square(texture, vxc3(0, 0, 255), 0, 4, 0.8f), 1);
             return root;
         },
         3, 1},
        {"textures taking turns: one call per change",
         [] {
             VXTexture2D* a = solidTexture(8, 8, 255, 0, 0);
             VXTexture2D* b = solidTexture(8, 8, 0, 255, 0);
             VXNode* root = VXNode::create();
             const float xs[] = {100, 150, 200, 250, 300};
             VXTexture2D* order[] = {a, a, b, b, a};
             // The texture order a, a, b, b, a forms three runs (aa, bb, a), so batching gives
             // three calls instead of five.
             for (int i = 0; i < 5; ++i) root->addChild(square(order[i], vxc3(255, 255, 255), xs[i], 240, 8));
             return root;
         },
         5, 3},
        {"another blend function starts another call",
         [] {
             VXTexture2D* texture = solidTexture(8, 8, 0, 0, 255);
             VXNode* root = VXNode::create();
             root->addChild(square(texture, vxc3(255, 255, 255), 300, 240));
             VXSprite* added = square(texture, vxc3(255, 255, 255), 340, 240);
             // The middle sprite's additive blend splits the run into three single sprites, so
             // both modes make three calls.
             added->setBlendFunc({GL_ONE, GL_ONE});
             root->addChild(added);
             root->addChild(square(texture, vxc3(255, 255, 255), 380, 240));
             return root;
         },
         3, 3},
        {"other drawing between sprites keeps its place in the painting order",
         [] {
             VXTexture2D* texture = solidTexture(8, 8, 255, 0, 0);
             VXNode* root = VXNode::create();
             root->addChild(square(texture, vxc3(255, 255, 255), 380, 240));
             // The 100 × 100 layer at (390, 190) overlaps the sprites on either side and makes its
             // own call. That splits the sprites, so there are three calls either way.
             VXLayerColor* layer = VXLayerColor::create(vxc4(0, 255, 0, 255), 100, 100);
             layer->setPosition(VXPoint(390, 190));
             root->addChild(layer);
             root->addChild(square(texture, vxc3(0, 0, 255), 460, 240));
             return root;
         },
         3, 3},
        {"sprites with their own program between kept ones draw with theirs",
         [] {
             // The second own-program sprite finds its program and texture already set in the
             // state cache; the kept quad drawn before it must not leave others set.
             VXTexture2D* white = solidTexture(8, 8);
             VXTexture2D* green = solidTexture(8, 8, 0, 255, 0);
             VXGLProgram* plain = VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTexture);
             VXNode* root = VXNode::create();
             // Both red sprites use the plain position-texture program. The green sprite between
             // them keeps its default program and is the one that is kept as a quad.
             VXSprite* first = square(white, vxc3(255, 0, 0), 300, 240);
             first->setShaderProgram(plain);
             root->addChild(first);
             root->addChild(square(green, vxc3(0, 0, 255), 400, 240));
             VXSprite* second = square(white, vxc3(255, 0, 0), 500, 240);
             second->setShaderProgram(plain);
             root->addChild(second);
             return root;
         },
         3, 3},
        {"a batch node between plain sprites, overlapping both",
         [] {
             VXTexture2D* texture = solidTexture(8, 8);
             VXNode* root = VXNode::create();
             // Plain gives 4 calls: red, the batch node's one call, blue and magenta. Batched
             // gives 3: red alone before the batch, the batch, then blue and magenta together.
             root->addChild(square(texture, vxc3(255, 0, 0), 360, 240));
             VXSpriteBatchNode* batch = VXSpriteBatchNode::createWithTexture(texture);
             batch->addChild(square(texture, vxc3(0, 255, 0), 400, 240));
             batch->addChild(square(texture, vxc3(0, 255, 255), 420, 250));
             root->addChild(batch);
             root->addChild(square(texture, vxc3(0, 0, 255), 440, 240));
             root->addChild(square(texture, vxc3(255, 0, 255), 450, 230));
             return root;
         },
         4, 3},
        {"sprites drawn into a render texture, shown by its sprite beside plain ones",
         [] {
             VXTexture2D* texture = solidTexture(8, 8);
             // The 64 × 64 target is filled during build, before the spy exists, so its two
             // squares do not count toward the calls checked.
             VXRenderTexture* target = VXRenderTexture::create(64, 64);
             VXNode* content = VXNode::create();
             content->addChild(square(texture, vxc3(255, 0, 0), 16, 16, 3));
             content->addChild(square(texture, vxc3(0, 255, 0), 40, 40, 3));
             // The fixture's surface has no director view, whose viewport end would put back.
             GLint viewport[4];
             glGetIntegerv(GL_VIEWPORT, viewport);
             // The target is cleared to opaque black, so its unfilled area matches the background
             // in both frames.
             target->beginWithClear(0, 0, 0, 1, 0, 0, GL_COLOR_BUFFER_BIT);
             content->visit();
             target->end();
             glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
             target->setPosition(VXPoint(400, 240));
             VXNode* root = VXNode::create();
             root->addChild(square(texture, vxc3(0, 0, 255), 380, 240, 4));
             // The target's sprite uses another texture, between two squares on the same texture,
             // so each of the three draws separately in both modes.
             root->addChild(target);
             root->addChild(square(texture, vxc3(255, 255, 0), 420, 240, 4));
             return root;
         },
         3, 3},
    };
    // build runs once per mode and makes new nodes each time, so the two renders share no state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Drawn plain = draw(c.build, false);
        const Drawn batched = draw(c.build, true);
        EXPECT_EQ(plain.calls, c.plainCalls);
        EXPECT_EQ(batched.calls, c.batchedCalls);
        EXPECT_EQ(differing(plain.frame, batched.frame), 0);
        EXPECT_GT(drawnPixels(plain.frame), 100) << "the scene draws something";
    }
}

// This test draws with the batcher on and checks the painting order pixel by pixel.
TEST_F(QuadBatcherTest, OtherDrawingBetweenKeepsThePaintingOrder) {
    // Red under a green layer, blue over it: each sprite's place in the frame's order is kept.
    const Drawn drawn = draw(
        [] {
            VXTexture2D* texture = solidTexture(8, 8);
            VXNode* root = VXNode::create();
            root->addChild(square(texture, vxc3(255, 0, 0), 380, 240));
            VXLayerColor* layer = VXLayerColor::create(vxc4(0, 255, 0, 255), 100, 100);
            layer->setPosition(VXPoint(390, 190));
            root->addChild(layer);
            root->addChild(square(texture, vxc3(0, 0, 255), 480, 240));
            return root;
        },
        true);
    // The red square spans x 340–420 and the layer spans x 390–490. So x 350 is red alone, and x
    // 410 is under the layer, which must paint over red.
    EXPECT_TRUE(pixelNear(drawn.frame, 350, 240, kRed));
    EXPECT_TRUE(pixelNear(drawn.frame, 410, 240, kGreen)) << "the layer over the red sprite";
    // The blue square spans x 440–520, so x 470 lies over the layer and must be blue, and x 510 is
    // blue alone.
    EXPECT_TRUE(pixelNear(drawn.frame, 470, 240, kBlue)) << "the blue sprite over the layer";
    EXPECT_TRUE(pixelNear(drawn.frame, 510, 240, kBlue));
}

TEST_F(QuadBatcherTest, SpritesOfNoAreaMakeNoCall) {
    VXQuadBatcher::setEnabled(true);
    VXNode* root = VXNode::create();
    root->addChild(VXSprite::create());  // no texture, no size
    VXSprite* flat = VXSprite::createWithTexture(solidTexture(8, 8));
    // A texture rect of height 0 gives a sprite with no area.
    flat->setTextureRect(VXRect(0, 0, 8, 0));
    root->addChild(flat);
    GLSpy spy;
    const Frame frame = render(root);
    // Neither sprite produces a call in either form, so nothing is kept to flush later either.
    EXPECT_EQ(spy.count("DrawElements") + spy.count("DrawArrays"), 0);
    EXPECT_TRUE(pixelNear(frame, 400, 240, kBlack));
}

TEST_F(QuadBatcherTest, WhatIsKeptWaitsForTheNextCallOrAFlush) {
    VXQuadBatcher::setEnabled(true);
    VXNode* root = VXNode::create();
    root->addChild(square(solidTexture(8, 8, 0, 255, 0), vxc3(255, 255, 255), 400, 240));
    // The frame is cleared and the projection set by hand, and the tree is visited directly rather
    // than through render. That way nothing flushes the kept quad until the test asks.
    glClear(GL_COLOR_BUFFER_BIT);
    setPixelProjection();
    GLSpy spy;
    root->visit();
    // Exactly one quad is kept, and the spy has seen no DrawElements for it yet.
    EXPECT_EQ(VXQuadBatcher::pending(), 1u);
    EXPECT_EQ(spy.count("DrawElements"), 0) << "kept, not drawn yet";
    // flush sends the kept quad as one DrawElements, and the pixel check reads it back in green.
    VXQuadBatcher::flush();
    EXPECT_EQ(spy.count("DrawElements"), 1);
    EXPECT_TRUE(pixelNear(readFrame(), 400, 240, kGreen));
}

// The whole table is compared byte by byte, so every entry point counts.
bool sameTable(const VXGLTable& a, const VXGLTable& b) { return std::memcmp(&a, &b, sizeof(VXGLTable)) == 0; }

// This adapts eglGetProcAddress to the void*-returning lookup that vxglLoadExtensions takes.
void* eglProc(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

// There are three cases: a table left alone, one whose extension entries are looked up while quads
// are kept, and one where a spy is installed meanwhile. In each, switching off must give back the
// expected table and draw the kept quad.
TEST_F(QuadBatcherTest, TheGLTableIsGivenBackAsItWasOrAsChangedMeanwhile) {
    // While quads are kept the engine's GL table is a flushing one; turning the batcher off must
    // leave the table that was there before it came on, and keep any entry set meanwhile.
    ASSERT_NE(vxglDriverTable().BindVertexArrayOES, nullptr) << "the context has vertex array objects";
    // plain is the table before any case, and each case is reset to it at its end.
    const VXGLTable plain = vxgl;
    // The spy lives in a unique_ptr so that it outlives the lambda that installs it and is dropped
    // at the end of each case.
    std::unique_ptr<GLSpy> spy;
    VXGLTable spied{};
    struct Case {
        const char* what;
        std::function<void()> before;     // done before the batcher comes on
        std::function<void()> meanwhile;  // done while quads are kept
        std::function<VXGLTable()> expected;
    };
    const Case cases[] = {
        {"nothing else touches the table", [] {}, [] {}, [&] { return plain; }},
        {"extension entry points looked up while quads are kept stay looked up",
         [] {
             // The extension entries are cleared before the batcher comes on and looked up again
             // while quads are kept. The expected table is plain with those entries filled, so
             // they must survive the switch-off.
             vxgl.GenVertexArraysOES = nullptr;
             vxgl.BindVertexArrayOES = nullptr;
             vxgl.DeleteVertexArraysOES = nullptr;
             vxgl.IsVertexArrayOES = nullptr;
             vxgl.MapBufferOES = nullptr;
             vxgl.UnmapBufferOES = nullptr;
             vxgl.GetBufferPointervOES = nullptr;
         },
         [] { vxglLoadExtensions(&eglProc); }, [&] { return plain; }},
        {"a spy installed while quads are kept stays installed", [] {},
         [&] {
             spy.reset(new GLSpy());
             spied = vxgl;
         },
         [&] { return spied; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        // atStart is the table as the batcher finds it when switched on.
        const VXGLTable atStart = vxgl;
        VXQuadBatcher::setEnabled(true);
        VXNode* root = VXNode::create();
        root->addChild(square(solidTexture(8, 8, 0, 255, 0), vxc3(255, 255, 255), 400, 240));
        glClear(GL_COLOR_BUFFER_BIT);
        setPixelProjection();
        root->visit();
        ASSERT_EQ(VXQuadBatcher::pending(), 1u);
        // With one quad kept, the table differs from atStart, because flushing entries are in
        // place.
        EXPECT_FALSE(sameTable(vxgl, atStart)) << "kept quads are drawn before the next GL call";
        c.meanwhile();
        VXQuadBatcher::setEnabled(false);
        // Switching off must give back the expected table: the starting one, or the one changed in
        // meanwhile.
        EXPECT_TRUE(sameTable(vxgl, c.expected()));
        EXPECT_TRUE(pixelNear(readFrame(), 400, 240, kGreen)) << "the kept quad went out";
        // The spy is dropped and the table reset, so each case starts from plain.
        spy.reset();
        vxgl = plain;
    }
}

TEST_F(QuadBatcherTest, ANewDirectorsSpritesShareOneCallFromItsFirstFrame) {
    // A director's end purges the shader cache, and the next director counts its frames from 0
    // again and builds the standard program anew. A sprite of the first one outlives it, so the
    // old program stays alive at its address: whatever the batcher took for the standard program
    // in the first director's frame 0 is not the one of the second director's frame 0.
    ManualClock clock;
    VXQuadBatcher::setEnabled(true);
    VXSprite* survivor = nullptr;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        VXDirector* director = VXDirector::sharedDirector();
        // Each round's director must start at frame 0. This is the condition the comment above
        // describes.
        ASSERT_EQ(director->getTotalFrames(), 0u);
        VXScene* scene = VXScene::create();
        VXTexture2D* texture = solidTexture(8, 8, 0, 255, 0);
        for (int i = 0; i < 4; ++i) scene->addChild(square(texture, vxc3(255, 255, 255), 250 + 100 * i, 240));
        // The first round's first sprite is retained, so it outlives that director and keeps the
        // old standard program alive at its address.
        if (!survivor) {
            survivor = static_cast<VXSprite*>(scene->getChildren()->objectAtIndex(0));
            survivor->retain();
        }
        director->runWithScene(scene);
        setPixelProjection();
        clock.advanceFrame();
        GLSpy spy;
        director->mainLoop();
        // The four sprites on one texture with the standard program go out in one call in each
        // round, the second included.
        EXPECT_EQ(spy.count("DrawElements") + spy.count("DrawArrays"), 1);
        const Frame frame = readFrame();
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(pixelNear(frame, 250 + 100 * i, 240, kGreen)) << "sprite " << i;
        // end followed by mainLoop lets the end take effect, so the next round's director starts
        // again from frame 0.
        director->end();
        director->mainLoop();
    }
    // This drops the extra reference taken in the first round.
    survivor->release();
}

}  // namespace
