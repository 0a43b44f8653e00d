// The page view on a running scene: pages placed side by side and sized to the view, drags
// stopped at the ends of the strip, the turn or slide back on release in 0.2 s with its event,
// scrollToPage, the take-over of a child's sideways touch, size changes, removal and cloning.
#include <gtest/gtest.h>

#include "ScrollersSupport.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::scrollerstest;

namespace {

using Events = std::vector<int>;
using Log = std::vector<std::string>;

/** A layout that does not count as a container. */
class FlatLayout : public Layout {
public:
    static FlatLayout* make() {
        FlatLayout* layout = new FlatLayout();
        layout->init();
        layout->autorelease();
        return layout;
    }

private:
    FlatLayout() { m_nWidgetType = 0; }
};

class PageViewTest : public ScrollersTest {
protected:
    /** A view of 400 x 300 with its lower left corner at (100, 100) holding `pages` pages. */
    PageView* makeView(int pages) {
        PageView* view = PageView::create();
        view->setSize(VXSize(400, 300));
        view->setPosition(VXPoint(100, 100));
        for (int i = 0; i < pages; i++) view->addPage(layoutAt(0, 0, 400, 300));
        view->addEventListenerPageView(viewEvents, pagevieweventselector(ViewEvents::onPage));
        group->addWidget(view);
        return view;
    }
    static std::vector<float> xs(PageView* view) {
        std::vector<float> out;
        for (unsigned int i = 0; i < view->getPages()->count(); i++) {
            out.push_back(static_cast<Widget*>(view->getPages()->objectAtIndex(i))->getPosition().x);
        }
        return out;
    }
    static ::testing::AssertionResult standAt(PageView* view, const std::vector<float>& expected,
                                              float tolerance = 1e-3f) {
        const std::vector<float> got = xs(view);
        bool same = got.size() == expected.size();
        for (size_t i = 0; same && i < got.size(); i++) same = std::fabs(got[i] - expected[i]) <= tolerance;
        if (same) return ::testing::AssertionSuccess();
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        for (float x : got) failure << x << " ";
        return failure;
    }
};

TEST_F(PageViewTest, PagesStandSideBySideAtTheViewsSize) {
    PageView* view = PageView::create();
    EXPECT_EQ(view->getDescription(), "PageView");
    EXPECT_TRUE(view->isTouchEnabled());
    EXPECT_TRUE(view->isClippingEnabled());
    view->setLayoutType(LAYOUT_LINEAR_VERTICAL);
    EXPECT_EQ(view->getLayoutType(), LAYOUT_ABSOLUTE);

    view = makeView(3);
    EXPECT_TRUE(standAt(view, {0, 400, 800}));
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    Layout* small = layoutAt(30, 40, 300, 100);
    view->addPage(small);
    EXPECT_TRUE(nearSize(small->getSize(), VXSize(400, 300)));
    EXPECT_TRUE(nearPoint(small->getPosition(), VXPoint(1200, 0)));
    EXPECT_EQ(small->getParent(), view);

    // Refused: null, a page already held, a widget that is no container, one with a parent.
    Layout* elsewhere = layoutAt(0, 0, 10, 10);
    group->addWidget(elsewhere);
    view->addPage(nullptr);
    view->addPage(small);
    view->addPage(FlatLayout::make());
    view->addPage(elsewhere);
    EXPECT_EQ(view->getPages()->count(), 4u);
    EXPECT_NE(elsewhere->getParent(), view);

    // A child that is not a page is neither placed nor sized.
    Widget* label = widgetAt("label", 20, 20, 10, 10);
    view->addChild(label);
    EXPECT_EQ(view->getPages()->count(), 4u);
    EXPECT_EQ(view->getChildByName("label"), label);
    view->setSize(VXSize(500, 300));
    EXPECT_TRUE(nearPoint(label->getPosition(), VXPoint(20, 20)));
    EXPECT_TRUE(nearSize(label->getSize(), VXSize(10, 10)));
}

TEST_F(PageViewTest, DragsNeverPassTheEndsOfTheStrip) {
    PageView* view = makeView(3);
    drag(VXPoint(200, 250), {{50, 0}, {100, 0}});
    EXPECT_TRUE(standAt(view, {0, 400, 800}));
    lift();
    frames(15);

    view->scrollToPage(2);
    frames(15);
    takeEvents();
    drag(VXPoint(450, 250), {{-50, 0}, {-100, 0}});
    EXPECT_TRUE(standAt(view, {-800, -400, 0}));
    // Back the other way the strip follows the finger, vertical travel aside.
    move(1, 330, 350);
    EXPECT_TRUE(standAt(view, {-770, -370, 30}));
    lift();
    frames(15);
    EXPECT_TRUE(standAt(view, {-800, -400, 0}));
    EXPECT_EQ(takeEvents(), Events{0});
}

TEST_F(PageViewTest, AReleaseTurnsWhenThePageMovedHalfTheWidth) {
    struct Case {
        float from;  // the page shown when the drag starts
        float dx;
        int page;    // the page after the slide
    };
    const Case cases[] = {
        {0, -150, 0}, {0, -199, 0}, {0, -200, 1}, {0, -250, 1}, {1, 200, 0}, {1, 150, 1}, {1, -200, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " by " << c.dx);
        PageView* view = makeView(3);
        view->scrollToPage(static_cast<int>(c.from));
        frames(15);
        takeEvents();

        drag(VXPoint(c.dx < 0 ? 450 : 150, 250), {{c.dx, 0}});
        lift();
        EXPECT_EQ(view->getCurrentPageIndex(), c.page);
        const float held = xs(view)[static_cast<size_t>(c.page)];
        // Linear over 0.2 s: half way after six frames.
        frames(6);
        EXPECT_NEAR(xs(view)[static_cast<size_t>(c.page)], held / 2, 0.05);
        frames(5);
        EXPECT_EQ(takeEvents(), Events{});
        frames(2);
        EXPECT_EQ(takeEvents(), Events{0});
        std::vector<float> rest;
        for (int i = 0; i < 3; i++) rest.push_back(static_cast<float>(i - c.page) * 400);
        EXPECT_TRUE(standAt(view, rest, 0.01f));
        frames(5);
        EXPECT_EQ(takeEvents(), Events{});
        view->removeFromParent();
    }
}

TEST_F(PageViewTest, ScrollToPageSlidesOnlyToPagesThatExist) {
    PageView* view = makeView(3);
    view->scrollToPage(3);
    view->scrollToPage(-1);
    frames(15);
    EXPECT_EQ(takeEvents(), Events{});
    EXPECT_EQ(view->getCurrentPageIndex(), 0);

    view->scrollToPage(2);
    EXPECT_EQ(view->getCurrentPageIndex(), 2);  // at once; the strip follows in 0.2 s
    frames(6);
    EXPECT_TRUE(standAt(view, {-400, 0, 400}, 0.05f));
    frames(7);
    EXPECT_TRUE(standAt(view, {-800, -400, 0}, 0.01f));
    EXPECT_EQ(takeEvents(), Events{0});

    // A press does not stop a slide: the finger and the slide both move the strip.
    view->scrollToPage(1);
    frames(3);
    drag(VXPoint(300, 250), {{-10, 0}});
    frames(12);
    EXPECT_TRUE(standAt(view, {-410, -10, 390}, 0.05f));
    EXPECT_EQ(takeEvents(), Events{0});
    lift();
    frames(13);
    EXPECT_TRUE(standAt(view, {-400, 0, 400}, 0.01f));
    EXPECT_EQ(takeEvents(), Events{0});
}

TEST_F(PageViewTest, AChildsSidewaysTouchIsTakenOverPast5Points) {
    struct Case {
        const char* name;
        VXPoint step;
        float strip;  // the first page's x before the lift
        Log events;
    };
    const Case cases[] = {
        {"5 sideways", VXPoint(-5, 0), 0, {"b:0", "b:1", "b:2"}},
        {"6 sideways", VXPoint(-6, 0), -6, {"b:0", "b:1", "b:3"}},
        // Vertical travel never takes over: the button keeps the touch.
        {"50 up", VXPoint(0, 50), 0, {"b:0", "b:1", "b:2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageView* view = makeView(3);
        Widget* button = widgetAt("b", 200, 150, 200, 160);  // on the screen: x 200..400, y 170..330
        recorder->listen(button);
        static_cast<Layout*>(view->getPages()->objectAtIndex(0))->addChild(button);
        recorder->events.clear();

        drag(VXPoint(300, 250), {c.step});
        EXPECT_TRUE(standAt(view, {c.strip, 400 + c.strip, 800 + c.strip}));
        lift();
        EXPECT_EQ(events(), c.events);
        // Every lift settles the strip, a tap with a slide of no length.
        frames(13);
        EXPECT_TRUE(standAt(view, {0, 400, 800}, 0.01f));
        EXPECT_EQ(takeEvents(), Events{0});
        view->removeFromParent();
    }
}

TEST_F(PageViewTest, TheViewsOwnTouchKeepsItsFocusWhileMoving) {
    PageView* view = makeView(3);
    view->setName("pv");
    recorder->listen(view);
    // Out of the view and lifted there: still "ended", since moves leave the focus alone.
    drag(VXPoint(450, 250), {{-300, 0}, {0, 200}});
    lift();
    EXPECT_EQ(events(), (Log{"pv:0", "pv:1", "pv:1", "pv:2"}));
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    frames(13);
    EXPECT_TRUE(standAt(view, {-400, 0, 400}, 0.01f));

    // A cancelled touch settles the strip the same way.
    drag(VXPoint(450, 250), {{-100, 0}});
    cancel(1, last.x, last.y);
    frames(13);
    EXPECT_TRUE(standAt(view, {-400, 0, 400}, 0.01f));
}

TEST_F(PageViewTest, ASizeChangeResizesAndReplacesThePages) {
    PageView* view = makeView(3);
    view->scrollToPage(1);
    frames(15);
    view->setSize(VXSize(500, 300));
    EXPECT_TRUE(standAt(view, {-500, 0, 500}));
    for (unsigned int i = 0; i < 3; i++) {
        EXPECT_TRUE(nearSize(static_cast<Widget*>(view->getPages()->objectAtIndex(i))->getSize(), VXSize(500, 300)));
    }
    // The right end follows the width.
    drag(VXPoint(590, 250), {{-580, 0}});
    EXPECT_TRUE(standAt(view, {-1000, -500, 0}));
    lift();
}

TEST_F(PageViewTest, RemovingPagesKeepsTheCurrentIndexOnAPage) {
    PageView* view = makeView(3);
    view->scrollToPage(2);
    frames(15);
    Widget* third = static_cast<Widget*>(view->getPages()->objectAtIndex(2));
    third->retain();
    view->removeChild(third);
    EXPECT_EQ(third->getParent(), nullptr);
    third->release();
    EXPECT_EQ(view->getPages()->count(), 2u);
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    // The others stay where they stood until the strip moves.
    EXPECT_TRUE(standAt(view, {-800, -400}));

    Widget* label = widgetAt("label", 20, 20, 10, 10);
    view->addChild(label);
    view->removeChild(label);
    EXPECT_EQ(view->getPages()->count(), 2u);

    // Emptied, the view starts over at index 0: a new page shows.
    view->removeAllChildren();
    EXPECT_EQ(view->getPages()->count(), 0u);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    drag(VXPoint(300, 250), {{-100, 0}});  // nothing to move
    lift();
    view->addPage(layoutAt(0, 0, 1, 1));
    EXPECT_TRUE(standAt(view, {0}));
}

TEST_F(PageViewTest, ACloneHoldsClonesOfThePagesAndStartsOnTheFirst) {
    PageView* model = makeView(3);
    static_cast<Widget*>(model->getPages()->objectAtIndex(1))->setName("second");
    model->addChild(widgetAt("label", 20, 20, 10, 10));
    model->scrollToPage(2);
    frames(15);
    takeEvents();

    PageView* copy = dynamic_cast<PageView*>(model->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getPages()->count(), 3u);
    EXPECT_EQ(copy->getChildrenCount(), 3u);  // the label is not a page and is not cloned
    EXPECT_STREQ(static_cast<Widget*>(copy->getPages()->objectAtIndex(1))->getName(), "second");
    EXPECT_EQ(copy->getCurrentPageIndex(), 0);
    EXPECT_TRUE(standAt(copy, {0, 400, 800}));
    EXPECT_TRUE(copy->isClippingEnabled());

    copy->setPosition(VXPoint(100, 100));
    model->removeFromParent();
    group->addWidget(copy);
    copy->scrollToPage(1);
    frames(15);
    EXPECT_EQ(takeEvents(), Events{});  // no listener
    EXPECT_TRUE(standAt(copy, {-400, 0, 400}, 0.01f));
}

}  // namespace
