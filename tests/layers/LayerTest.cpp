// Layers: registration with the dispatchers while running, touch modes and priorities, the
// colour layer's geometry and the gradient's vertex colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayersSupport.h"

using namespace vexa;
using namespace vexa::layerstest;

namespace {

using Log = std::vector<std::string>;

// Logs "name:phase"; claims touches (mode 1) when `claims` is set.
class TouchLayer : public VXLayer {
public:
    // init runs before the touch mode and touch flag are set, because init clears the touch flag.
    // The layer is returned autoreleased, so a caller that keeps it past a frame must retain it.
    static TouchLayer* make(const std::string& name, Log* log, vxTouchesMode mode = kVXTouchesOneByOne,
                            bool claims = true) {
        TouchLayer* l = new TouchLayer(name, log, claims);
        l->init();
        l->setTouchMode(mode);
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    // Returning true claims the touch, so this layer also receives its end.
    bool vxTouchBegan(VXTouch*, VXEvent*) override {
        note("began");
        return m_claims;
    }
    void vxTouchEnded(VXTouch*, VXEvent*) override { note("ended"); }
    // The set's size is logged with the phase, so the log shows how many touches a standard
    // handler received.
    void vxTouchesBegan(VXSet* s, VXEvent*) override { note("Began" + std::to_string(s->count())); }
    void vxTouchesEnded(VXSet* s, VXEvent*) override { note("Ended" + std::to_string(s->count())); }
    void keyBackClicked() override { note("back"); }

private:
    // The constructor is private, so layers are built only through make(), which initialises them.
    TouchLayer(std::string name, Log* log, bool claims) : m_name(std::move(name)), m_log(log), m_claims(claims) {}
    void note(const std::string& what) { m_log->push_back(m_name + ":" + what); }
    std::string m_name;
    // Not owned: the log belongs to the fixture and outlives every layer.
    Log* m_log;
    bool m_claims;
};

class LayerTest : public LayersTest {
protected:
    // The scene runs from setup onwards, so layers added to it are running at once.
    void SetUp() override {
        LayersTest::SetUp();
        scene = VXScene::create();
        run(scene);
    }
    // Only this tap's entries are returned, because the log is cleared before the tap with id 1 at
    // (100, 100).
    Log tapAndLog() {
        log.clear();
        tap(1, 100, 100);
        return log;
    }
    VXScene* scene = nullptr;
    Log log;
};

TEST_F(LayerTest, PlainLayerAfterInit) {
    VXLayer* layer = new VXLayer();
    ASSERT_TRUE(layer->init());
    // init sizes a layer to the window, which is 800 x 480 here.
    EXPECT_TRUE(nearSize(layer->getContentSize(), VXSize(800, 480)));
    EXPECT_TRUE(nearPoint(layer->getAnchorPoint(), VXPoint(0.5f, 0.5f)));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getTouchMode(), kVXTouchesAllAtOnce);
    EXPECT_EQ(layer->getTouchPriority(), 0);
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    EXPECT_FALSE(layer->isKeypadEnabled());

    // The keypad flag survives a second init; touch and accelerometer do not.
    layer->setKeypadEnabled(true);
    // Touch and accelerometer are switched on only to show that a second init clears them.
    layer->setTouchEnabled(true);
    layer->setAccelerometerEnabled(true);
    layer->init();
    EXPECT_TRUE(layer->isKeypadEnabled());
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    // This balances the new above, since this layer was never autoreleased.
    layer->release();
}

TEST_F(LayerTest, RegisteredOnlyWhileRunningAndEnabled) {
    TouchLayer* layer = TouchLayer::make("L", &log);
    // The retain keeps the layer alive once frame() drains the pool.
    layer->retain();
    frame();  // drains the pool
    // The baseline count is taken with only this test's retain, before any dispatcher holds the
    // layer.
    const unsigned int alone = layer->retainCount();
    EXPECT_EQ(tapAndLog(), Log{}) << "enabled but not running: not registered";

    // Being added to a running scene makes the layer start receiving touches.
    scene->addChild(layer);
    EXPECT_EQ(tapAndLog(), (Log{"L:began", "L:ended"}));
    EXPECT_GT(layer->retainCount(), alone + 1) << "the dispatcher holds a registered layer";

    // Disabling touch stops delivery at once. Enabling it again while running restores it.
    layer->setTouchEnabled(false);
    EXPECT_EQ(tapAndLog(), Log{});
    layer->setTouchEnabled(true);
    EXPECT_EQ(tapAndLog(), (Log{"L:began", "L:ended"}));

    // Leaving the scene stops delivery, and the held references are released.
    layer->removeFromParent();
    EXPECT_EQ(tapAndLog(), Log{});
    frame();  // the released handlers were autoreleased when made
    EXPECT_EQ(layer->retainCount(), alone);
    // The flag stays set, so the layer registers again on its next entry into a running scene.
    EXPECT_TRUE(layer->isTouchEnabled()) << "only the flag is kept";

    // Mode 0: the whole set, as a standard handler.
    layer->setTouchMode(kVXTouchesAllAtOnce);
    // Touch mode 0 delivers whole sets: one began and one ended, each with one touch.
    scene->addChild(layer);
    EXPECT_EQ(tapAndLog(), (Log{"L:Began1", "L:Ended1"}));
    layer->removeFromParent();
    layer->release();
}

// Among claiming one-by-one layers, a lower priority value is offered the touch first. At equal
// priority, the later registration is offered the touch first. A claim stops the touch from
// reaching the others.
TEST_F(LayerTest, PriorityAndOrderDecideWhoClaims) {
    TouchLayer* a = TouchLayer::make("A", &log);
    TouchLayer* b = TouchLayer::make("B", &log);
    scene->addChild(a);
    scene->addChild(b);
    // Same priority: the later registration is offered the touch first, and swallows it.
    EXPECT_EQ(tapAndLog(), (Log{"B:began", "B:ended"}));

    // Re-registered at -10 while running: A now goes first.
    a->setTouchPriority(-10);
    // Changing the priority also reports the new value back.
    EXPECT_EQ(a->getTouchPriority(), -10);
    EXPECT_EQ(tapAndLog(), (Log{"A:began", "A:ended"}));

    // Back to 0: A re-registers after B, so it is still first among equals.
    a->setTouchPriority(0);
    // A is still offered the touch first, as the comment above says.
    EXPECT_EQ(tapAndLog(), (Log{"A:began", "A:ended"}));

    // A layer that does not claim passes the touch on.
    TouchLayer* c = TouchLayer::make("C", &log, kVXTouchesOneByOne, false);
    scene->addChild(c);
    // C was registered last and is offered the touch first, but it declines. A then claims it, so
    // B never sees it.
    EXPECT_EQ(tapAndLog(), (Log{"C:began", "A:began", "A:ended"}));
}

// A plain layer in mode 1 claims every touch with its default began. Nothing behind it gets
// anything, and the all-at-once layer gets nothing either.
TEST_F(LayerTest, ModeOneLayerWithoutOverridesSwallowsEverything) {
    TouchLayer* below = TouchLayer::make("below", &log);
    TouchLayer* standard = TouchLayer::make("standard", &log, kVXTouchesAllAtOnce);
    scene->addChild(below);
    scene->addChild(standard);

    VXLayer* wall = new VXLayer();
    wall->init();
    wall->setTouchMode(kVXTouchesOneByOne);
    wall->setTouchEnabled(true);
    scene->addChild(wall);
    // The scene now holds the layer, so this test's reference can go.
    wall->release();
    EXPECT_EQ(tapAndLog(), Log{}) << "the plain layer claims and swallows every touch";

    wall->setTouchPriority(1);  // behind `below` now
    // Below claims the tap first, and the all-at-once layer still logs nothing.
    EXPECT_EQ(tapAndLog(), (Log{"below:began", "below:ended"}));
}

TEST_F(LayerTest, ChildLayerIsOfferedTouchesBeforeItsParent) {
    TouchLayer* parent = TouchLayer::make("parent", &log);
    TouchLayer* child = TouchLayer::make("child", &log);
    parent->addChild(child);
    scene->addChild(parent);  // the parent registers before its child enters
    // The child is offered the tap first and swallows it, although its parent registered earlier.
    EXPECT_EQ(tapAndLog(), (Log{"child:began", "child:ended"}));
}

TEST_F(LayerTest, KeypadRegistrationFollowsTheScene) {
    TouchLayer* layer = TouchLayer::make("K", &log);
    layer->setTouchEnabled(false);
    layer->setKeypadEnabled(true);
    VXKeypadDispatcher* keypad = director()->getKeypadDispatcher();
    // With no registered keypad delegate, the back key is reported as not handled.
    EXPECT_FALSE(keypad->dispatchKeypadMSG(kTypeBackClicked));

    scene->addChild(layer);
    // A keypad-enabled layer registers for keys when it enters the running scene.
    EXPECT_TRUE(keypad->dispatchKeypadMSG(kTypeBackClicked));
    EXPECT_EQ(log, Log{"K:back"});

    layer->setKeypadEnabled(false);
    EXPECT_FALSE(keypad->dispatchKeypadMSG(kTypeBackClicked));
    // The flag is set again, but leaving the scene unregisters the layer all the same.
    layer->setKeypadEnabled(true);
    layer->removeFromParent();
    EXPECT_FALSE(keypad->dispatchKeypadMSG(kTypeBackClicked));
    // Only the one back press made while registered was logged.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(LayerTest, ScriptTouchHandlerChoosesTheRegistration) {
    // A multi-touch script entry makes even a mode-1 layer a standard handler.
    TouchLayer* layer = TouchLayer::make("S", &log);
    // The script entry stores handler id 7, and registration follows that entry rather than the
    // layer's own touch mode.
    layer->registerScriptTouchHandler(7, true, -5, true);
    ASSERT_NE(layer->getScriptTouchHandlerEntry(), nullptr);
    EXPECT_EQ(layer->getScriptTouchHandlerEntry()->getHandler(), 7);
    scene->addChild(layer);
    // The log shows set delivery, not the one-by-one began and ended of mode 1.
    EXPECT_EQ(tapAndLog(), (Log{"S:Began1", "S:Ended1"}));
    layer->unregisterScriptTouchHandler();
    EXPECT_EQ(layer->getScriptTouchHandlerEntry(), nullptr);
}

// Colour layers.

TEST_F(LayerTest, ColourLayerGeometryColoursAndBlend) {
    // Vertices run (0,0), (w,0), (0,h), (w,h). Every vertex gets the colour scaled to 0..1, so an
    // alpha of 128 becomes 128/255 = 0.5019608.
    VXLayerColor* layer = VXLayerColor::create(vxc4(255, 0, 0, 128), 100, 50);
    ASSERT_NE(layer, nullptr);
    const vxVertex2F* v = layer->getSquareVertices();
    const float expected[4][2] = {{0, 0}, {100, 0}, {0, 50}, {100, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << "vertex " << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << "vertex " << i;
        const vxColor4F& c = layer->getSquareColors()[i];
        EXPECT_FLOAT_EQ(c.r, 1);
        EXPECT_FLOAT_EQ(c.g, 0);
        EXPECT_FLOAT_EQ(c.b, 0);
        EXPECT_FLOAT_EQ(c.a, 0.5019608f);
    }
    EXPECT_EQ(layer->getBlendFunc().src, static_cast<unsigned>(GL_SRC_ALPHA));
    EXPECT_EQ(layer->getBlendFunc().dst, static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(layer->getShaderProgram(), VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionColor));
    EXPECT_EQ(layer->getOpacity(), 128);

    // Opacity changes rebuild the vertex alphas at once. Here 0 gives alpha 0 everywhere.
    layer->setOpacity(0);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(layer->getSquareColors()[i].a, 0);
    layer->setColor(vxc3(0, 51, 255));
    // The green of 51 becomes 51/255 = 0.2.
    EXPECT_FLOAT_EQ(layer->getSquareColors()[3].g, 0.2f);
    EXPECT_FLOAT_EQ(layer->getSquareColors()[3].b, 1);

    // The vertices follow a new content size.
    layer->setContentSize(VXSize(30, 40));
    EXPECT_FLOAT_EQ(layer->getSquareVertices()[3].x, 30);
    EXPECT_FLOAT_EQ(layer->getSquareVertices()[3].y, 40);
    EXPECT_FLOAT_EQ(layer->getSquareVertices()[1].y, 0);
}

TEST_F(LayerTest, ColourLayerCreationResults) {
    // Constructed but not initialised: straight-alpha blending until a colour is given.
    VXLayerColor* bare = new VXLayerColor();
    // A colour layer that was never initialised still reports full opacity and blends with GL_ONE.
    EXPECT_EQ(bare->getBlendFunc().src, static_cast<unsigned>(GL_ONE));
    EXPECT_EQ(bare->getOpacity(), 255);
    bare->release();

    VXLayerColor* plain = VXLayerColor::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(nearSize(plain->getContentSize(), VXSize(800, 480)));
    // The argument-less create() covers the window with opacity 0.
    EXPECT_EQ(plain->getOpacity(), 0);
    EXPECT_FLOAT_EQ(plain->getSquareVertices()[3].x, 800);

    // Giving only a colour also sizes the layer to the window, and the colour's alpha becomes its
    // opacity.
    VXLayerColor* window = VXLayerColor::create(vxc4(10, 20, 30, 40));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(nearSize(window->getContentSize(), VXSize(800, 480)));
    EXPECT_EQ(window->getColor().g, 20);
    EXPECT_EQ(window->getDisplayedOpacity(), 40);
}

TEST_F(LayerTest, CascadedColourDoesNotRebuildTheVertexColours) {
    VXLayerColor* layer = VXLayerColor::create(vxc4(255, 255, 255, 255), 10, 10);
    layer->setCascadeOpacityEnabled(true);
    // The displayed opacity changes, but the vertex colours are only rebuilt by the next
    // setOpacity or setColor, as shown below.
    layer->updateDisplayedOpacity(128);
    EXPECT_EQ(layer->getDisplayedOpacity(), 128);
    EXPECT_FLOAT_EQ(layer->getSquareColors()[0].a, 1) << "kept until the next setOpacity or setColor";
    layer->setColor(vxWHITE);
    // The rebuild uses the displayed opacity: 128/255.
    EXPECT_FLOAT_EQ(layer->getSquareColors()[0].a, 128 / 255.0f);
}

// Initialises with an explicit direction vector, then autoreleases like create().
VXLayerGradient* gradient(const vxColor4B& start, const vxColor4B& end, const VXPoint& v) {
    VXLayerGradient* g = new VXLayerGradient();
    g->initWithColor(start, end, v);
    g->autorelease();
    return g;
}

struct GradientCase {
    const char* name;
    vxColor4B start, end;
    VXPoint vector;
    bool compressed;
    // Vertex order matches the colour layer: (0,0), (w,0), (0,h), (w,h).
    float k[4];  // share of the start colour at (0, 0), (w, 0), (0, h), (w, h)
};

TEST_F(LayerTest, GradientVertexColours) {
    const vxColor4B white = vxc4(255, 255, 255, 255), black = vxc4(0, 0, 0, 255);
    // White to black makes each vertex's red equal to its share of the start colour. Plain
    // interpolation leaves the edges between 0 and 1. Compressed interpolation stretches them to
    // exactly 1 and 0. A diagonal gives the two middle corners 0.5. A zero vector gives the solid
    // start colour.
    const GradientCase cases[] = {
        {"default: top to bottom", white, black, VXPoint(0, -1), true, {0, 0, 1, 1}},
        {"left to right, plain", white, black, VXPoint(1, 0), false, {0.8535534f, 0.14644662f, 0.8535534f, 0.14644662f}},
        {"left to right, compressed", white, black, VXPoint(1, 0), true, {1, 0, 1, 0}},
        {"diagonal, compressed", white, black, VXPoint(1, 1), true, {1, 0.5f, 0.5f, 0}},
        {"no vector: solid start colour", white, black, VXPoint(0, 0), true, {1, 1, 1, 1}},
    };
    for (const GradientCase& c : cases) {
        SCOPED_TRACE(c.name);
        VXLayerGradient* g = gradient(c.start, c.end, c.vector);
        // The interpolation mode is set after init, so the setter itself must rebuild the colours
        // for these checks to hold.
        g->setCompressedInterpolation(c.compressed);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(g->getSquareColors()[i].r, c.k[i], 1e-6) << "vertex " << i;
            EXPECT_NEAR(g->getSquareColors()[i].a, 1, 1e-6) << "vertex " << i;
        }
    }

    // Opacities: the end opacity at the bottom, scaled by the layer's own opacity.
    VXLayerGradient* g = new VXLayerGradient();
    // Two colours with no vector give the default top-to-bottom direction, as checked below.
    g->initWithColor(vxc4(255, 0, 0, 255), vxc4(0, 0, 255, 51));  // top to bottom
    g->autorelease();
    EXPECT_EQ(g->getStartOpacity(), 255);
    EXPECT_EQ(g->getEndOpacity(), 51);
    EXPECT_EQ(g->getOpacity(), 255);
    EXPECT_TRUE(g->isCompressedInterpolation());
    EXPECT_TRUE(nearPoint(g->getVector(), VXPoint(0, -1)));
    // Vertex 0 is at the bottom, so it takes the end colour, blue, with an alpha of 51/255 = 0.2.
    // Vertex 2 is at the top and takes opaque red.
    EXPECT_FLOAT_EQ(g->getSquareColors()[0].a, 0.2f);
    EXPECT_FLOAT_EQ(g->getSquareColors()[0].b, 1);
    EXPECT_FLOAT_EQ(g->getSquareColors()[2].a, 1);
    EXPECT_FLOAT_EQ(g->getSquareColors()[2].r, 1);
    g->setOpacity(51);
    // A layer opacity of 51 scales both ends by 0.2: the top becomes 1 x 0.2 = 0.2 and the bottom
    // 0.2 x 0.2 = 0.04.
    EXPECT_NEAR(g->getSquareColors()[2].a, 0.2f, 1e-6);
    EXPECT_NEAR(g->getSquareColors()[0].a, 0.04f, 1e-6);

    // The start colour is the layer's colour; setters rebuild the colours at once.
    g->setStartColor(vxc3(0, 255, 0));
    // Setting the start colour also changes the layer's colour, and the top vertices turn green at
    // once.
    EXPECT_EQ(g->getColor().g, 255);
    EXPECT_EQ(g->getStartColor().g, 255);
    EXPECT_FLOAT_EQ(g->getSquareColors()[2].g, 1);
    g->setEndColor(vxc3(255, 255, 255));
    // A white end makes the bottom vertex's red 1.
    EXPECT_FLOAT_EQ(g->getSquareColors()[0].r, 1);
    // A zero vector gives the solid start colour green everywhere: green 1, red 0.
    g->setVector(VXPoint(0, 0));
    EXPECT_FLOAT_EQ(g->getSquareColors()[0].g, 1) << "no direction: the solid start colour";
    EXPECT_FLOAT_EQ(g->getSquareColors()[0].r, 0);

    // create(): opaque black to opaque black over the window.
    VXLayerGradient* plain = VXLayerGradient::create();
    // The argument-less create() covers the window and ends in opaque black.
    EXPECT_TRUE(nearSize(plain->getContentSize(), VXSize(800, 480)));
    EXPECT_EQ(plain->getEndColor().r, 0);
    EXPECT_EQ(plain->getEndOpacity(), 255);
}

}  // namespace
