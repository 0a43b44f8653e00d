// The layout container: defaults and hit test, background colour, gradient and image (plain and
// nine-slice, from a file or a sheet frame), clipping by stencil and by scissor drawn by the
// director and read back, nesting of clips, and cloning.
#include <gtest/gtest.h>

#include <typeinfo>

#include "../widgets/WidgetsSupport.h"
#include "VXBundle.h"
#include "VXFileBytes.h"
#include "VXGLSpy.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::testkit;
using namespace vexa::widgetstest;
using layerstest::nearPoint;
using layerstest::nearRect;
using layerstest::nearSize;

namespace {

// Opaque reference colours for pixelNear. Black is what the tests expect wherever nothing was
// drawn.
const RGBA kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

/** The layout's background node of exactly class T, or null. */
template <class T>
T* background(Layout* layout) {
    // This is VXNode's own child list, which also holds the background nodes. Layout's
    // getChildrenCount counts only widget children and stays 0 while a gradient layer is present.
    VXArray* children = layout->VXNode::getChildren();
    for (unsigned int i = 0; children && i < children->count(); i++) {
        VXNode* node = static_cast<VXNode*>(children->objectAtIndex(i));
        // typeid compares the exact dynamic class, so a node of a class derived from T is skipped.
        if (typeid(*node) == typeid(T)) return static_cast<T*>(node);
    }
    return nullptr;
}

/** A layout drawing a solid colour far beyond any clip: what clipping tests cut. */
Layout* paint(const vxColor3B& colour) {
    // 3000 × 3000 from (−1000, −1000) covers the whole frame. Every pixel inside a clip therefore
    // shows this colour, and every pixel outside it stays black.
    Layout* everywhere = layoutAt(-1000, -1000, 3000, 3000);
    everywhere->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    everywhere->setBackGroundColor(colour);
    return everywhere;
}

class LayoutTest : public WidgetsTest {
protected:
    void TearDown() override {
        // Every test must leave the shared stencil depth back at −1, so no clip remains entered
        // after the last draw.
        EXPECT_EQ(g_nStencilLayer, -1);
        WidgetsTest::TearDown();
    }
    Frame draw() {
        // Draws the scene once, then returns the pixels read back, which the tests inspect with
        // pixelNear and at().
        frame();
        return readFrame();
    }
    /** A clipping layout of the given type on the scene, holding `content`. */
    Layout* clipped(LayoutClippingType type, float x, float y, float w, float h, Widget* content) {
        Layout* layout = layoutAt(x, y, w, h);
        // The type is set before clipping is enabled, and the content is added before the layout
        // joins the scene.
        layout->setClippingType(type);
        layout->setClippingEnabled(true);
        if (content) layout->addChild(content);
        scene->addChild(layout);
        return layout;
    }
    BundleDirs dirs;
};

TEST_F(LayoutTest, NewLayoutDefaultsAndHitTest) {
    Layout* layout = Layout::create();
    EXPECT_TRUE(nearPoint(layout->getAnchorPoint(), VXPoint(0, 0)));
    EXPECT_TRUE(nearSize(layout->getSize(), VXSize(0, 0)));
    EXPECT_FALSE(layout->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(layout->getBackGroundColorType(), LAYOUT_COLOR_NONE);
    EXPECT_FALSE(layout->isClippingEnabled());
    EXPECT_EQ(layout->getClippingType(), LAYOUT_CLIPPING_STENCIL);
    EXPECT_EQ(layout->getLayoutType(), LAYOUT_ABSOLUTE);
    EXPECT_EQ(layout->getWidgetType(), 1);
    EXPECT_EQ(layout->getDescription(), "Layout");
    // The gradient vector defaults to (0, −1) even though no gradient layer exists yet.
    EXPECT_TRUE(nearPoint(layout->getBackGroundColorVector(), VXPoint(0, -1)));
    EXPECT_EQ(layout->VXNode::getChildrenCount(), 0u);  // no background nodes until asked

    layout->setSize(VXSize(100, 50));
    EXPECT_TRUE(nearSize(layout->VXNode::getContentSize(), VXSize(100, 50)));
    // The hit test includes both edges: (0, 0) and (100, 50) are inside, while a hundredth beyond
    // either edge is not.
    EXPECT_TRUE(layout->hitTest(VXPoint(0, 0)));
    EXPECT_TRUE(layout->hitTest(VXPoint(100, 50)));
    EXPECT_FALSE(layout->hitTest(VXPoint(100.01f, 25)));
    EXPECT_FALSE(layout->hitTest(VXPoint(50, -0.01f)));
}

TEST_F(LayoutTest, ColourTypeSwapsTheLayerWithTheStoredSettings) {
    Layout* layout = layoutAt(0, 0, 120, 80);
    layout->setBackGroundColorOpacity(77);  // no layer yet: only stored
    layout->setBackGroundColor(vxc3(1, 2, 3));
    layout->setBackGroundColor(vxc3(10, 20, 30), vxc3(40, 50, 60));
    layout->setBackGroundColorVector(VXPoint(1, 0));
    EXPECT_EQ(layout->VXNode::getChildrenCount(), 0u);

    // Switching to solid builds the layer from the values stored so far: opacity 77 and colour (1,
    // 2, 3). It sits at z −2 and is sized like the layout.
    layout->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    VXLayerColor* solid = background<VXLayerColor>(layout);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->getOpacity(), 77);
    EXPECT_EQ(solid->getColor().b, 3);
    EXPECT_EQ(solid->getZOrder(), -2);
    EXPECT_EQ(solid->getTag(), -1);
    EXPECT_TRUE(nearSize(solid->getContentSize(), VXSize(120, 80)));

    // The gradient layer replaces the solid one and takes the two colours, the opacity and the
    // vector stored earlier.
    layout->setBackGroundColorType(LAYOUT_COLOR_GRADIENT);
    EXPECT_EQ(background<VXLayerColor>(layout), nullptr);
    VXLayerGradient* gradient = background<VXLayerGradient>(layout);
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->getStartColor().r, 10);
    EXPECT_EQ(gradient->getEndColor().g, 50);
    EXPECT_EQ(gradient->getOpacity(), 77);
    EXPECT_TRUE(nearPoint(gradient->getVector(), VXPoint(1, 0)));
    EXPECT_EQ(layout->getChildrenCount(), 0u);  // not a widget child

    layout->setBackGroundColorType(LAYOUT_COLOR_GRADIENT);  // unchanged: the same layer
    EXPECT_EQ(background<VXLayerGradient>(layout), gradient);
    // Once a layer exists, the opacity setter reaches it at once.
    layout->setBackGroundColorOpacity(200);
    EXPECT_EQ(gradient->getOpacity(), 200);

    // A resize is passed on to the layer's content size.
    layout->setSize(VXSize(60, 30));
    EXPECT_TRUE(nearSize(gradient->getContentSize(), VXSize(60, 30)));

    // LAYOUT_COLOR_NONE removes the layer, leaving no node-level child.
    layout->setBackGroundColorType(LAYOUT_COLOR_NONE);
    EXPECT_EQ(layout->VXNode::getChildrenCount(), 0u);
}

TEST_F(LayoutTest, SolidAndGradientBackgroundsOnTheSurface) {
    Layout* solid = layoutAt(50, 50, 200, 100);
    solid->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    solid->setBackGroundColor(vxc3(255, 0, 0));
    // Red at opacity 128 over black reads about (128, 0, 0), checked within 3.
    solid->setBackGroundColorOpacity(128);
    scene->addChild(solid);

    Layout* gradient = layoutAt(400, 100, 200, 200);
    gradient->setBackGroundColorType(LAYOUT_COLOR_GRADIENT);
    gradient->setBackGroundColor(vxc3(255, 0, 0), vxc3(0, 0, 255));  // top red, bottom blue
    scene->addChild(gradient);

    Frame f = draw();
    EXPECT_TRUE(pixelNear(f, 150, 100, {128, 0, 0, 255}, 3));
    EXPECT_TRUE(pixelNear(f, 30, 100, kBlack));
    // The gradient layout spans y 100 to 300 in the frame, so row 295 is near its top and row 105
    // near its bottom.
    const RGBA top = f.at(500, 295), bottom = f.at(500, 105);
    EXPECT_GT(top.r, 200);
    EXPECT_LT(top.b, 60);
    EXPECT_GT(bottom.b, 200);
    EXPECT_LT(bottom.r, 60);
}

TEST_F(LayoutTest, BackgroundImageFromAFileSitsAtTheCentre) {
    // 800 pixels = 40 × 20, all opaque red.
    dirs.writeBundle("red.png", encodePng(40, 20, rgbaPixels(800, 255, 0, 0)));
    Layout* layout = layoutAt(100, 100, 200, 100);
    layout->setBackGroundImage("");  // ignored
    layout->setBackGroundImage(nullptr);
    EXPECT_EQ(layout->VXNode::getChildrenCount(), 0u);

    layout->setBackGroundImage("red.png");
    layout->setBackGroundImageColor(vxc3(255, 255, 0));  // red tinted yellow stays red
    layout->setBackGroundImageOpacity(255);
    EXPECT_TRUE(nearSize(layout->getBackGroundImageTextureSize(), VXSize(40, 20)));
    VXSprite* image = background<VXSprite>(layout);
    ASSERT_NE(image, nullptr);
    // The image sits at z −1, above the colour layer's −2, at the centre of the 200 × 100 layout:
    // (100, 50).
    EXPECT_EQ(image->getZOrder(), -1);
    EXPECT_TRUE(nearPoint(image->getPosition(), VXPoint(100, 50)));
    scene->addChild(layout);

    Frame f = draw();
    // The layout starts at (100, 100), so the image centre lands at (200, 150) and the image spans
    // x 180 to 220. x 175 lies outside it.
    EXPECT_TRUE(pixelNear(f, 200, 150, kRed));
    EXPECT_TRUE(pixelNear(f, 175, 150, kBlack));  // a plain sprite keeps the image's size

    layout->setSize(VXSize(300, 200));
    // A resize moves the image to the new centre (150, 100), which is (250, 200) in the frame.
    EXPECT_TRUE(nearPoint(image->getPosition(), VXPoint(150, 100)));
    f = draw();
    EXPECT_TRUE(pixelNear(f, 250, 200, kRed));

    layout->setBackGroundImageOpacity(0);
    // Opacity 0 hides the image, leaving black.
    EXPECT_TRUE(pixelNear(draw(), 250, 200, kBlack));
}

TEST_F(LayoutTest, NineSliceBackgroundStretchesToTheLayout) {
    // 30 x 30: a blue frame 10 wide around a green centre.
    dirs.writeBundle("frame.png", encodePngOf(30, 30, [](int x, int y) {
                         const bool centre = x >= 10 && x < 20 && y >= 10 && y < 20;
                         return centre ? 0x00FF00FFu : 0x0000FFFFu;
                     }));
    Layout* layout = layoutAt(100, 100, 200, 100);
    // VXRect(10, 10, 10, 10) marks the 10 × 10 centre of the 30 × 30 image as the part that
    // stretches.
    layout->setBackGroundImageCapInsets(VXRect(10, 10, 10, 10));
    layout->setBackGroundImageScale9Enabled(true);  // before any image: an empty renderer
    extension::VXScale9Sprite* nine = background<extension::VXScale9Sprite>(layout);
    ASSERT_NE(nine, nullptr);
    EXPECT_TRUE(nearSize(nine->getOriginalSize(), VXSize(0, 0)));  // nothing loaded

    layout->setBackGroundImage("frame.png");
    // Loading the image sizes the renderer to the layout, 200 × 100, while its original size stays
    // the image's 30 × 30.
    EXPECT_TRUE(nearSize(nine->getPreferredSize(), VXSize(200, 100)));
    EXPECT_TRUE(nearSize(nine->getOriginalSize(), VXSize(30, 30)));
    // A new image starts from the default thirds; the stored insets are applied again only by
    // setting them (as the layout reader does after the image) or by switching the mode.
    EXPECT_TRUE(nearRect(nine->getCapInsets(), VXRectZero));
    layout->setBackGroundImageCapInsets(VXRect(10, 10, 10, 10));
    EXPECT_TRUE(nearRect(nine->getCapInsets(), VXRect(10, 10, 10, 10)));
    scene->addChild(layout);
    Frame f = draw();
    // The border keeps its 10 pixels, so x 100 to 110 and y 100 to 110 are blue, while the
    // stretched centre fills the middle. Colours are checked within 8.
    EXPECT_TRUE(pixelNear(f, 200, 150, kGreen, 8));
    EXPECT_TRUE(pixelNear(f, 104, 104, kBlue, 8));
    EXPECT_TRUE(pixelNear(f, 104, 150, kBlue, 8));  // the left edge slice, stretched upwards
    EXPECT_TRUE(pixelNear(f, 295, 195, kBlue, 8));

    // Back to a plain sprite: the stored image is loaded again at its own size.
    layout->setBackGroundImageScale9Enabled(false);
    EXPECT_EQ(background<extension::VXScale9Sprite>(layout), nullptr);
    ASSERT_NE(background<VXSprite>(layout), nullptr);
    f = draw();
    // The plain sprite is 30 × 30, centred at (200, 150) and spanning 185 to 215. (200, 150)
    // therefore falls in its green centre, and (104, 104) falls outside it.
    EXPECT_TRUE(pixelNear(f, 200, 150, kGreen, 8));
    EXPECT_TRUE(pixelNear(f, 104, 104, kBlack));
}

TEST_F(LayoutTest, BackgroundImageFromASheetFrame) {
    // 64 = 8 × 8 pixels, all blue.
    dirs.writeBundle("sheet.png", encodePng(8, 8, rgbaPixels(64, 0, 0, 255)));
    dirs.writeBundle("sheet.plist",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
                     "<key>tile.png</key><dict><key>frame</key><string>{{0,0},{6,4}}</string><key>offset</key>"
                     "<string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{6,4}</string>"
                     "</dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict>"
                     "</plist>");
    // The frame "tile.png" must be in the shared frame cache before UI_TEX_TYPE_PLIST looks it up.
    VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
    Layout* layout = layoutAt(0, 0, 100, 100);
    layout->setBackGroundImage("tile.png", UI_TEX_TYPE_PLIST);
    // The reported texture size is the frame's 6 × 4, not the sheet's 8 × 8.
    EXPECT_TRUE(nearSize(layout->getBackGroundImageTextureSize(), VXSize(6, 4)));
    layout->setBackGroundImage("missing.png", UI_TEX_TYPE_PLIST);  // logged; the image stays
    EXPECT_TRUE(nearSize(layout->getBackGroundImageTextureSize(), VXSize(6, 4)));
    // Scaled by 10, the 6 × 4 frame covers 60 × 40 around the layout's centre (50, 50).
    background<VXSprite>(layout)->setScale(10);
    scene->addChild(layout);
    EXPECT_TRUE(pixelNear(draw(), 50, 50, kBlue));
}

TEST_F(LayoutTest, StencilAndScissorClipTheContentToTheLayout) {
    // Both clip types must give the same result. The layout covers x 100 to 300 and y 100 to 200,
    // so samples 10 inside the corners are green and samples 5 beyond each edge are black.
    for (LayoutClippingType type : {LAYOUT_CLIPPING_STENCIL, LAYOUT_CLIPPING_SCISSOR}) {
        SCOPED_TRACE(type);
        Layout* layout = clipped(type, 100, 100, 200, 100, paint(vxc3(0, 255, 0)));
        Frame f = draw();
        EXPECT_TRUE(pixelNear(f, 110, 110, kGreen));
        EXPECT_TRUE(pixelNear(f, 290, 190, kGreen));
        EXPECT_TRUE(pixelNear(f, 95, 150, kBlack));
        EXPECT_TRUE(pixelNear(f, 305, 150, kBlack));
        EXPECT_TRUE(pixelNear(f, 200, 205, kBlack));
        EXPECT_TRUE(pixelNear(f, 200, 95, kBlack));
        // Removed so that the next type's frame shows only its own layout.
        layout->removeFromParent();
    }
}

TEST_F(LayoutTest, ClippingTurnedOnOrRetypedWhileRunning) {
    Layout* layout = layoutAt(100, 100, 200, 100);
    layout->addChild(paint(vxc3(0, 255, 0)));
    scene->addChild(layout);
    // Unclipped, the painted content covers (50, 50), far outside the layout's box.
    EXPECT_TRUE(pixelNear(draw(), 50, 50, kGreen));

    layout->setClippingEnabled(true);  // the stencil enters at once and clips the next frame
    GLSpy spy;
    Frame f = draw();
    EXPECT_TRUE(pixelNear(f, 50, 50, kBlack));
    EXPECT_TRUE(pixelNear(f, 150, 150, kGreen));
    // The stencil clip issues StencilOp calls and no Scissor.
    EXPECT_GT(spy.count("StencilOp"), 0);
    EXPECT_EQ(spy.count("Scissor"), 0);

    layout->setClippingType(LAYOUT_CLIPPING_SCISSOR);  // the stencil is dropped
    spy.reset();
    f = draw();
    EXPECT_TRUE(pixelNear(f, 50, 50, kBlack));
    EXPECT_TRUE(pixelNear(f, 150, 150, kGreen));
    EXPECT_EQ(spy.count("StencilOp"), 0);
    // The scissor clip sets exactly one scissor rectangle in this frame.
    EXPECT_EQ(spy.count("Scissor"), 1);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));  // switched off after the layout drew

    layout->setClippingType(LAYOUT_CLIPPING_STENCIL);
    // Retyped to stencil and then disabled, the layout draws green everywhere again, with no
    // stencil operation.
    layout->setClippingEnabled(false);
    spy.reset();
    EXPECT_TRUE(pixelNear(draw(), 50, 50, kGreen));
    EXPECT_EQ(spy.count("StencilOp"), 0);
}

TEST_F(LayoutTest, NinthNestedStencilLayoutDrawsWithinTheEightAroundIt) {
    Layout* outer = layoutAt(100, 100, 400, 300);
    Layout* parent = outer;
    // Seven more layouts at (0, 0) with the same size stack inside the outer one, so all eight
    // cover x 100 to 500 and y 100 to 400 on the screen.
    for (int depth = 2; depth <= 8; depth++) {
        Layout* next = layoutAt(0, 0, 400, 300);
        parent->addChild(next);
        parent = next;
    }
    Layout* ninth = layoutAt(100, 100, 50, 50);  // (200, 200) to (250, 250) on the screen
    parent->addChild(ninth);
    ninth->addChild(paint(vxc3(0, 255, 0)));
    // Enables clipping on the ninth and on each ancestor the cast accepts as a Layout, stopping at
    // the first parent that is not one.
    for (Layout* l = ninth; l; l = dynamic_cast<Layout*>(l->getParent())) l->setClippingEnabled(true);
    scene->addChild(outer);

    Frame f = draw();
    // The stencil buffer has 8 bits. Green shows at (450, 350), outside the ninth's box, yet stops
    // at the eight's edge, x 500.
    EXPECT_EQ(g_sStencilBits, 8);
    EXPECT_TRUE(pixelNear(f, 225, 225, kGreen));
    EXPECT_TRUE(pixelNear(f, 450, 350, kGreen));  // outside the ninth: it does not clip
    EXPECT_TRUE(pixelNear(f, 50, 50, kBlack));     // outside the eight
    EXPECT_TRUE(pixelNear(f, 550, 350, kBlack));
}

TEST_F(LayoutTest, StencilLayoutAndClippingNodeShareTheStencilDepth) {
    VXClippingNode* clip = VXClippingNode::create();
    VXDrawNode* stencil = VXDrawNode::create();
    // The layout's position (100, 100) offsets this rectangle to x 300 to 500 and y 150 to 250 on
    // the screen.
    VXPoint v[] = {{200, 50}, {400, 50}, {400, 150}, {200, 150}};  // in the layout's space
    stencil->drawPolygon(v, 4, vxc4f(1, 1, 1, 1), 0, vxc4f(0, 0, 0, 0));
    clip->setStencil(stencil);
    clip->addChild(VXLayerColor::create(vxc4(0, 255, 0, 255), 800, 480));
    Layout* layout = layoutAt(100, 100, 300, 200);  // x 100..400 on the screen
    layout->setClippingEnabled(true);
    layout->addNode(clip);
    scene->addChild(layout);

    Frame f = draw();
    // Green shows only where both clips pass, in the overlap x 300 to 400.
    EXPECT_TRUE(pixelNear(f, 350, 200, kGreen));  // in both
    EXPECT_TRUE(pixelNear(f, 450, 200, kBlack));  // in the clipping node's stencil only
    EXPECT_TRUE(pixelNear(f, 150, 200, kBlack));  // in the layout only
}

TEST_F(LayoutTest, NestedScissorLayoutIntersectsWithItsParent) {
    // On the screen the inner layout covers x 150 to 250 and y 50 to 150, against the outer's 100
    // to 300 on both axes.
    Layout* inner = layoutAt(50, -50, 100, 100);  // reaches below the outer layout's bottom
    inner->setClippingType(LAYOUT_CLIPPING_SCISSOR);
    inner->setClippingEnabled(true);
    inner->addChild(paint(vxc3(0, 255, 0)));
    Layout* outer = clipped(LAYOUT_CLIPPING_SCISSOR, 100, 100, 200, 200, inner);

    Frame f = draw();
    EXPECT_TRUE(nearRect(outer->getClippingRect(), VXRect(100, 100, 200, 200)));
    // The inner rectangle is the intersection, x 150 to 250 and y 100 to 150, that is (150, 100,
    // 100, 50).
    EXPECT_TRUE(nearRect(inner->getClippingRect(), VXRect(150, 100, 100, 50)));
    EXPECT_TRUE(pixelNear(f, 200, 125, kGreen));
    EXPECT_TRUE(pixelNear(f, 200, 75, kBlack));   // the inner layout below the outer one
    EXPECT_TRUE(pixelNear(f, 200, 175, kBlack));  // the outer layout above the inner one
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    // Moving a running layout keeps the rectangle computed on entering; a size change renews it.
    outer->setPosition(VXPoint(300, 100));
    draw();
    // The rectangle is still the one computed on entering, though the layout now sits at x 300.
    EXPECT_TRUE(nearRect(outer->getClippingRect(), VXRect(100, 100, 200, 200)));
    outer->setSize(VXSize(200, 150));
    // setSize recomputes the rectangle from the new position: (300, 100, 200, 150).
    EXPECT_TRUE(nearRect(outer->getClippingRect(), VXRect(300, 100, 200, 150)));
}

TEST_F(LayoutTest, CloneCopiesBackgroundArrangementAndClipping) {
    // 16 = 4 × 4 red pixels.
    dirs.writeBundle("red.png", encodePng(4, 4, rgbaPixels(16, 255, 0, 0)));
    Layout* model = layoutAt(10, 20, 200, 100);
    model->setBackGroundImageScale9Enabled(true);
    model->setBackGroundImage("red.png");
    model->setBackGroundImageCapInsets(VXRect(1, 1, 2, 2));
    model->setBackGroundImageColor(vxc3(0, 255, 0));
    model->setBackGroundColorType(LAYOUT_COLOR_GRADIENT);
    model->setBackGroundColor(vxc3(1, 2, 3), vxc3(4, 5, 6));
    model->setBackGroundColorOpacity(90);
    model->setBackGroundColorVector(VXPoint(1, 1));
    model->setLayoutType(LAYOUT_LINEAR_HORIZONTAL);
    model->setClippingType(LAYOUT_CLIPPING_SCISSOR);
    model->setClippingEnabled(true);
    model->addChild(widgetAt("item", 0, 0, 10, 10));

    Layout* copy = dynamic_cast<Layout*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(nearSize(copy->getSize(), VXSize(200, 100)));
    EXPECT_TRUE(copy->isBackGroundImageScale9Enabled());
    extension::VXScale9Sprite* nine = background<extension::VXScale9Sprite>(copy);
    ASSERT_NE(nine, nullptr);
    EXPECT_TRUE(nearSize(nine->getOriginalSize(), VXSize(4, 4)));
    // The copy's renderer holds the model's 4 × 4 image and is stretched to the copied size.
    EXPECT_TRUE(nearSize(nine->getPreferredSize(), VXSize(200, 100)));
    EXPECT_TRUE(nearRect(copy->getBackGroundImageCapInsets(), VXRect(1, 1, 2, 2)));
    EXPECT_EQ(copy->getBackGroundColorType(), LAYOUT_COLOR_GRADIENT);
    EXPECT_EQ(copy->getBackGroundEndColor().b, 6);
    EXPECT_EQ(copy->getBackGroundColorOpacity(), 90);
    EXPECT_TRUE(nearPoint(copy->getBackGroundColorVector(), VXPoint(1, 1)));
    EXPECT_EQ(copy->getLayoutType(), LAYOUT_LINEAR_HORIZONTAL);
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_EQ(copy->getClippingType(), LAYOUT_CLIPPING_SCISSOR);
    // The model's tint had red 0, so the 255 read here is the copy's own value, not the model's.
    EXPECT_EQ(copy->getBackGroundImageColor().r, 255);  // the image's tint is not copied
    ASSERT_NE(copy->getChildByName("item"), nullptr);
    // The copied child lives in a horizontal linear layout, so it carries a linear parameter.
    EXPECT_NE(copy->getChildByName("item")->getLayoutParameter(LAYOUT_PARAMETER_LINEAR), nullptr);
}

}  // namespace
