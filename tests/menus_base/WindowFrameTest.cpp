// The window frame: a window built from a layout with the frame's helpers, its entry animation,
// its handler on finished touches only, amounts handed to the screen under it, and both ways of
// closing.
#include "ProbeScene.h"
#include "Public/WindowFrame.h"

namespace menustest {
namespace {

using Tamber::WindowFrame;

/** A window as the game's windows are made: closes by removal or by emptying on 110, grants
 *  lives and gold on 109. */
class ProbeWindow : public vexa::ui::TouchGroup {
public:
    // Two-phase creation: a failed init deletes the object and returns nullptr, and a successful
    // one is autoreleased, so a parent must retain it.
    static ProbeWindow* create(bool emptying) {
        ProbeWindow* w = new ProbeWindow();
        if (!w->initWith(emptying)) {
            delete w;
            return nullptr;
        }
        w->autorelease();
        return w;
    }
    // mEmptying is stored before anything is wired because the close handler reads it; "absent" is
    // not in the layout, and wiring it only returns nullptr rather than failing init.
    bool initWith(bool emptying) {
        if (!TouchGroup::init()) return false;
        mEmptying = emptying;
        WindowFrame::loadLayout(this, "probeWindow.ExportJson");
        WindowFrame::wireButton(this, "close", Enumerate::kButtonClose, this,
                                toucheventselector(ProbeWindow::buttonTouchCallBack));
        WindowFrame::wireButton(this, "yes", Enumerate::kButtonConfirm, this,
                                toucheventselector(ProbeWindow::buttonTouchCallBack));
        WindowFrame::wireButton(this, "absent", 1, this, toucheventselector(ProbeWindow::buttonTouchCallBack));
        return true;
    }
    // The entry animation starts on entering the scene, not in init, so a window that was created
    // but never added has not played it.
    void onEnterTransitionDidFinish() override {
        TouchGroup::onEnterTransitionDidFinish();
        WindowFrame::playAnimation("probeWindow.ExportJson", "show_in");
    }
    // Only TOUCH_EVENT_ENDED acts, so a touch that slides off before lifting changes nothing; the
    // button's tag chooses the action.
    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type) {
        if (type != vexa::ui::TOUCH_EVENT_ENDED) return;
        switch (static_cast<vexa::ui::Widget*>(sender)->getTag()) {
            case Enumerate::kButtonClose:
                if (mEmptying) {
                    WindowFrame::closeByEmptying(this);
                } else {
                    WindowFrame::closeByRemoval(this, true);
                }
                break;
            case Enumerate::kButtonConfirm:
                // Lives are granted before gold, so nCalc holds 500 afterwards because each grant
                // sets it and nothing resets it.
                WindowFrame::grant(this, Enumerate::kGoodsLives, 2);
                WindowFrame::grant(this, Enumerate::kGoodsGold, 500);
                break;
            default:
                break;
        }
    }

private:
    // Chooses between emptying the window and removing it from its parent when close is tapped.
    bool mEmptying = false;
};

// Each test gets a ProbeScene under a window layout with close and yes buttons; the scene's own
// "under" button lies beneath the window's close button, and "free" lies where the window has no
// widget.
class WindowFrameTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        putLayout("probeWindow.ExportJson", {button("close", -1, 600, 300), button("yes", -1, 300, 300)}, {"show_in"});
        putLayout("probe.ExportJson", [] {
            std::vector<W> w = headerWidgets();
            w.push_back(button("under", -1, 600, 300));  // under the window's close button
            w.push_back(button("free", -1, 100, 100));   // where the window has nothing
            return w;
        }());
        Tamber::Tools::mSceneTagVec = {Enumerate::kScreenLoading, Enumerate::kScreenCover};
        scene = runLayer<ProbeScene>(ProbeScene::createScene(5, "probe.ExportJson", true));
        // The tags passed here are the numbers that scene->finished later counts finished touches
        // by.
        scene->collectButton("under", 1);
        scene->collectButton("free", 2);
        // Touches are turned on only after both buttons are collected.
        scene->enableTouches();
    }
    // Adding the window to the running scene is what starts its entry animation.
    ProbeWindow* open(bool emptying) {
        ProbeWindow* w = ProbeWindow::create(emptying);
        scene->addChild(w);
        return w;
    }
    ProbeScene* scene = nullptr;
};

TEST_F(WindowFrameTest, EntryAnimationPlaysWhenAdded) {
    ProbeWindow* w = ProbeWindow::create(false);
    EXPECT_FALSE(played("show_in", w));
    scene->addChild(w);
    EXPECT_TRUE(played("show_in", w));
}

// A touch that slides off keeps the window and still does not reach the screen; after a full tap
// the window is removed, and the button beneath answers again.
TEST_F(WindowFrameTest, RemovalClosesOnlyOnAFinishedTouch) {
    ProbeWindow* w = open(false);
    const unsigned children = scene->getChildrenCount();
    tapAndSlideOff(widget("close", w));
    EXPECT_EQ(scene->getChildrenCount(), children) << "lifted outside: not closed";
    EXPECT_EQ(scene->finished(1), 0) << "the window took the touch, not the screen";
    tap(widget("close", w));
    EXPECT_EQ(scene->getChildrenCount(), children - 1);
    tap(widget("under", scene));
    EXPECT_EQ(scene->finished(1), 1) << "the screen answers again";
}

// Emptying keeps the window as a child of the scene with no children and touch off, yet it no
// longer blocks the button beneath; a second window is a new object, so the scene has two extra
// children.
TEST_F(WindowFrameTest, EmptyingLeavesAnEmptyWindowAndANewOneOpensAgain) {
    const unsigned children = scene->getChildrenCount();
    ProbeWindow* w = open(true);
    tap(widget("close", w));
    EXPECT_EQ(scene->getChildrenCount(), children + 1) << "the empty window stays";
    EXPECT_EQ(w->getChildrenCount(), 0u);
    EXPECT_FALSE(w->isTouchEnabled());
    tap(widget("under", scene));
    EXPECT_EQ(scene->finished(1), 1);
    ProbeWindow* again = open(true);
    EXPECT_NE(again, w);
    EXPECT_EQ(scene->getChildrenCount(), children + 2);
}

TEST_F(WindowFrameTest, TouchesWhereTheWindowHasNothingReachTheScreen) {
    open(false);
    tap(widget("free", scene));
    EXPECT_EQ(scene->finished(2), 1);
}

// A grant updates the saved amount and the header numbers of the screen under the window: lives
// 3+2=5 and gold 10+500=510.
TEST_F(WindowFrameTest, GrantsReachTheHeaderOfTheScreenUnderTheWindow) {
    prefs()->setIntegerForKey("LifeNumber", 3);
    prefs()->setIntegerForKey("GoldNumber", 10);
    ProbeWindow* w = open(false);
    tap(widget("yes", w));
    EXPECT_EQ(prefs()->getIntegerForKey("LifeNumber", 0), 5);
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber", 0), 510);
    EXPECT_EQ(textOf(widget("number", widget("ms_3", scene))), "5");
    EXPECT_EQ(textOf(widget("number", widget("ms_4", scene))), "510");
    EXPECT_EQ(nCalc, 500) << "set before each change, never reset";
}

// With a plain scene underneath there is no header to update, so grant returns false, saves 10
// diamonds directly and leaves nCalc at 0.
TEST_F(WindowFrameTest, WithoutAScreenUnderItAGrantIsSavedDirectly) {
    runScene(vexa::VXScene::create());
    ProbeWindow* w = ProbeWindow::create(false);
    director()->getRunningScene()->addChild(w);
    nCalc = 0;
    EXPECT_FALSE(WindowFrame::grant(w, Enumerate::kGoodsDiamonds, 10));
    EXPECT_EQ(prefs()->getIntegerForKey("DiamondNumber", 0), 10);
    EXPECT_EQ(nCalc, 0);
}

// Each helper returns nullptr or does nothing when the layout, widget, node or animation is
// missing or of the wrong kind, and nothing here may crash.
TEST_F(WindowFrameTest, MissingPiecesAreReportedNotFatal) {
    vexa::ui::TouchGroup* group = vexa::ui::TouchGroup::create();
    EXPECT_EQ(WindowFrame::loadLayout(group, "nothing.ExportJson"), nullptr);
    EXPECT_EQ(WindowFrame::find(group, "close"), nullptr);
    EXPECT_EQ(WindowFrame::child(nullptr, "number"), nullptr);
    EXPECT_EQ(WindowFrame::wireButton(group, "close", 110, nullptr, nullptr), nullptr);
    WindowFrame::loadLayout(group, "probeWindow.ExportJson");
    EXPECT_EQ(WindowFrame::findAs<vexa::ui::LabelAtlas>(group, "close"), nullptr) << "another kind";
    EXPECT_EQ(WindowFrame::playAnimation("probeWindow.ExportJson", "gone"), nullptr);
    WindowFrame::setNumber(nullptr, 4);
    WindowFrame::closeByRemoval(nullptr);
    WindowFrame::closeByEmptying(nullptr);
}

}  // namespace
}  // namespace menustest
