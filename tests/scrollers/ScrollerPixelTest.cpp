// What the scrolling containers draw, read back from the frame: content clipped to the view's
// rectangle (stencil and scissor), and what shows after the content moved.
#include <gtest/gtest.h>

#include "ScrollersSupport.h"
#include "VXPixels.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::testkit;
using namespace vexa::scrollerstest;

namespace {

const RGBA kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
const vxColor3B kRed3 = vxc3(255, 0, 0), kGreen3 = vxc3(0, 255, 0), kBlue3 = vxc3(0, 0, 255);

class ScrollerPixelTest : public ScrollersTest {
protected:
    void TearDown() override {
        EXPECT_EQ(g_nStencilLayer, -1);
        ScrollersTest::TearDown();
    }
    Frame draw() {
        frame();
        return readFrame();
    }
};

TEST_F(ScrollerPixelTest, AScrollViewShowsItsContentOnlyInsideItself) {
    for (LayoutClippingType type : {LAYOUT_CLIPPING_STENCIL, LAYOUT_CLIPPING_SCISSOR}) {
        SCOPED_TRACE(type);
        // View: x 100..400, y 100..300. Content 300 x 500: a red band over its top 100 points,
        // blue below, reaching 100 points past the view on either side.
        ScrollView* view = ScrollView::create();
        view->setClippingType(type);
        view->setSize(VXSize(300, 200));
        view->setPosition(VXPoint(100, 100));
        view->setInnerContainerSize(VXSize(300, 500));
        view->setInertiaScrollEnabled(false);
        view->addChild(colourBlock(-100, 0, 500, 400, kBlue3));
        view->addChild(colourBlock(0, 400, 300, 100, kRed3));
        group->addWidget(view);

        Frame f = draw();
        EXPECT_TRUE(regionNear(f, 102, 202, 296, 96, kRed));
        EXPECT_TRUE(regionNear(f, 102, 102, 296, 96, kBlue));
        EXPECT_TRUE(pixelNear(f, 250, 95, kBlack));   // blue content below the view
        EXPECT_TRUE(pixelNear(f, 95, 150, kBlack));   // and beside it
        EXPECT_TRUE(pixelNear(f, 405, 150, kBlack));
        EXPECT_TRUE(pixelNear(f, 250, 305, kBlack));

        // Dragged up by 100: the red band moves above the view and is cut away.
        drag(VXPoint(250, 150), {{0, 100}});
        lift();
        f = draw();
        EXPECT_TRUE(regionNear(f, 102, 102, 296, 196, kBlue));
        EXPECT_TRUE(pixelNear(f, 250, 305, kBlack));
        EXPECT_TRUE(pixelNear(f, 250, 395, kBlack));
        view->removeFromParent();
    }
}

TEST_F(ScrollerPixelTest, AListViewShowsTheItemsWithinItsRectangle) {
    // List: x 100..300, y 100..200; items 80 high: red, green, blue from the top.
    ListView* list = ListView::create();
    list->setSize(VXSize(200, 100));
    list->setPosition(VXPoint(100, 100));
    list->setInertiaScrollEnabled(false);
    for (const vxColor3B& colour : {kRed3, kGreen3, kBlue3}) list->pushBackCustomItem(colourBlock(0, 0, 200, 80, colour));
    group->addWidget(list);

    Frame f = draw();
    EXPECT_TRUE(regionNear(f, 102, 122, 196, 76, kRed));
    EXPECT_TRUE(regionNear(f, 102, 102, 196, 16, kGreen));
    EXPECT_TRUE(pixelNear(f, 200, 95, kBlack));
    EXPECT_TRUE(pixelNear(f, 200, 205, kBlack));

    // To the bottom end: the blue item fills the lower 80 points, green the rest.
    drag(VXPoint(200, 110), {{0, 200}});
    lift();
    f = draw();
    EXPECT_TRUE(regionNear(f, 102, 102, 196, 76, kBlue));
    EXPECT_TRUE(regionNear(f, 102, 182, 196, 16, kGreen));
    EXPECT_TRUE(pixelNear(f, 200, 205, kBlack));
    EXPECT_TRUE(pixelNear(f, 200, 95, kBlack));
}

TEST_F(ScrollerPixelTest, APageViewShowsOnePageAndTheStripWhileItMoves) {
    // View: x 100..500, y 100..400; page 0 red, page 1 green.
    PageView* view = PageView::create();
    view->setSize(VXSize(400, 300));
    view->setPosition(VXPoint(100, 100));
    view->addPage(colourBlock(0, 0, 400, 300, kRed3));
    view->addPage(colourBlock(0, 0, 400, 300, kGreen3));
    group->addWidget(view);

    Frame f = draw();
    EXPECT_TRUE(regionNear(f, 102, 102, 396, 296, kRed));
    EXPECT_TRUE(pixelNear(f, 505, 250, kBlack));  // page 1 waits, cut away, right of the view

    // Held half way: the strip shows both.
    drag(VXPoint(450, 250), {{-100, 0}});
    f = draw();
    EXPECT_TRUE(regionNear(f, 102, 102, 296, 296, kRed));
    EXPECT_TRUE(regionNear(f, 402, 102, 96, 296, kGreen));
    EXPECT_TRUE(pixelNear(f, 505, 250, kBlack));
    lift();  // back to page 0

    view->scrollToPage(1);
    frames(13);
    f = draw();
    EXPECT_TRUE(regionNear(f, 102, 102, 396, 296, kGreen));
    EXPECT_TRUE(pixelNear(f, 95, 250, kBlack));
}

}  // namespace
