// Named animations of layout files: registration and lookup by file and animation name, playing,
// the once-per-frame end check with its one-shot completion callback, stopping and replaying.
#include <gtest/gtest.h>

#include "UiAnimationSupport.h"
#include "VXPixels.h"

using namespace vexa;
using namespace vexa::extension;
using namespace vexa::uianimtest;
using layerstest::nearPoint;

namespace {

class Playing : public UiAnimationTest {
protected:
    /** A one-second move of the widget tagged 7 from (0, 0) to (60, 0). */
    std::string oneSecond(const std::string& name = "a", bool loop = false) {
        return action(name, node(7, key(0, pos(0, 0)) + "," + key(10, pos(60, 0))), 0.1f, loop);
    }
};

}  // namespace

TEST_F(Playing, AnimationsAreFoundByBareFileNameAndExactName) {
    widget(7);
    load("Interface/" + file(), "{\"actionlist\":[" + oneSecond("meiri_in") + "," + oneSecond("twice") + "," +
                                    action("twice", "") + "]}");
    ActionObject* in = manager()->getActionByName(file().c_str(), "meiri_in");
    ASSERT_NE(in, nullptr);
    EXPECT_STREQ(in->getName(), "meiri_in");
    EXPECT_FLOAT_EQ(in->getUnitTime(), 0.1f);
    EXPECT_EQ(manager()->getActionByName(("Interface/" + file()).c_str(), "meiri_in"), nullptr);
    EXPECT_EQ(manager()->getActionByName(file().c_str(), "MEIRI_IN"), nullptr);
    EXPECT_EQ(manager()->getActionByName(file().c_str(), "meiri"), nullptr);
    EXPECT_EQ(manager()->getActionByName("never.ExportJson", "meiri_in"), nullptr);
    EXPECT_EQ(manager()->getActionByName(nullptr, "meiri_in"), nullptr);
    EXPECT_EQ(manager()->getActionByName(file().c_str(), nullptr), nullptr);
    // Two of one name: the first in file order.
    ActionObject* twice = manager()->getActionByName(file().c_str(), "twice");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->getActionNodeList()->count(), 1u);
}

TEST_F(Playing, LoadingAFileAgainRebindsItsNamesToTheNewWidgets) {
    Widget* first = widget(7, 5, 5);
    load(file(), "{\"actionlist\":[" + oneSecond() + "]}");
    ActionObject* old = manager()->getActionByName(file().c_str(), "a");
    old->retain();
    frame();

    Widget* tree = Widget::create();
    Widget* second = Widget::create();
    second->setActionTag(7);
    tree->addChild(second);
    root->addChild(tree);
    load(file(), "{\"actionlist\":[" + oneSecond() + "]}", tree);
    EXPECT_EQ(old->retainCount(), 1u);  // the list let go of it
    ActionObject* now = manager()->getActionByName(file().c_str(), "a");
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old);
    now->play();
    EXPECT_TRUE(nearPoint(second->getPosition(), VXPoint(0, 0)));
    EXPECT_TRUE(nearPoint(first->getPosition(), VXPoint(5, 5)));
    old->release();
}

TEST_F(Playing, MissingOrMalformedAnimationDataRegistersWhatItCan) {
    widget(7);
    const char* cases[] = {
        "",  // no "animation" object at all
        "{}",
        "{\"actionlist\":null}",
        "{\"actionlist\":7}",
        "{\"actionlist\":\"x\"}",
        "[1,2,3]",
        "{\"actionlist\":[null,3,\"s\",[],{\"name\":5,\"unittime\":\"fast\",\"loop\":1,\"actionnodelist\":{}}]}",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        load(file(), text);
        ActionObject* a = manager()->getActionByName(file().c_str(), "");
        if (a) {
            a->play(finisher->callback());
            frames(3);
        }
        EXPECT_EQ(manager()->getActionByName(file().c_str(), "a"), nullptr);
    }
    // Entries that are no objects still became (empty, nameless) animations; one was played.
    EXPECT_EQ(finisher->calls, 1);
    manager()->initWithDictionary(nullptr, rapidjson::Value(), root);  // logged, nothing registered
}

TEST_F(Playing, CompletionRunsOnceInTheFrameTheLastWidgetArrives) {
    Widget* w = widget(7);
    Widget* slow = widget(8);
    ActionObject* a = loadOne(action("a", node(7, key(0, pos(0, 0)) + "," + key(10, pos(60, 0))) + "," +
                                              node(8, key(0, pos(0, 0)) + "," + key(5, pos(0, 30)))));
    VXPoint atCall(-1, -1);
    finisher->hook = [&] { atCall = w->getPosition(); };
    a->play(finisher->callback());
    frame();
    int frame0 = 0;
    for (int i = 1; i <= 90 && finisher->calls == 0; i++) {
        const float before = w->getPositionX();
        frame();
        if (finisher->calls) {
            frame0 = i;
            EXPECT_LT(before, 60.0f);  // not done a frame earlier
        }
    }
    EXPECT_GE(frame0, 60);
    EXPECT_LE(frame0, 61);
    EXPECT_TRUE(nearPoint(atCall, VXPoint(60, 0)));  // the actions of that frame had run
    EXPECT_TRUE(nearPoint(slow->getPosition(), VXPoint(0, 30)));
    frames(120);
    EXPECT_EQ(finisher->calls, 1);
    // Run and released: the callback (which held its target) is gone.
    EXPECT_EQ(finisher->retainCount(), 1u);
}

TEST_F(Playing, FinishedAnimationStopsCheckingAndIsNotHeldByTheScheduler) {
    widget(7);
    ActionObject* a = loadOne(oneSecond());
    frame();
    const unsigned idle = a->retainCount();
    a->play();
    EXPECT_EQ(a->retainCount(), idle + 1);  // the scheduler holds it while it checks
    frames(70);
    EXPECT_EQ(a->retainCount(), idle);
    a->play();
    a->stop();
    EXPECT_EQ(a->retainCount(), idle);
}

TEST_F(Playing, LoopingRestartsFromTheStartAndRunsTheCallbackAfterTheFirstPassOnly) {
    Widget* w = widget(7);
    ActionObject* a = loadOne(oneSecond("a", true));
    EXPECT_TRUE(a->getLoop());
    a->play(finisher->callback());
    frame();
    frames(61);
    EXPECT_EQ(finisher->calls, 1);
    EXPECT_LT(w->getPositionX(), 2.0f);  // back at the start
    frames(30);
    EXPECT_NEAR(w->getPositionX(), 30.0f, 1.5f);
    frames(200);
    EXPECT_EQ(finisher->calls, 1);
    EXPECT_EQ(finisher->retainCount(), 1u);
    a->stop();
    const float stopped = w->getPositionX();
    frames(30);
    EXPECT_FLOAT_EQ(w->getPositionX(), stopped);
}

TEST_F(Playing, ASecondCallbackReplacesThePendingOne) {
    widget(7);
    ActionObject* a = loadOne(oneSecond());
    a->play(finisher->otherCallback());
    frame();
    frames(20);
    a->play(finisher->callback());
    frame();
    EXPECT_EQ(finisher->retainCount(), 2u);  // the first callback was let go of at once
    frames(70);
    EXPECT_EQ(finisher->otherCalls, 0);
    EXPECT_EQ(finisher->calls, 1);
    EXPECT_EQ(finisher->retainCount(), 1u);
}

TEST_F(Playing, APlainPlayKeepsThePendingCallback) {
    widget(7);
    ActionObject* a = loadOne(oneSecond());
    a->play(finisher->callback());
    frame();
    frames(20);
    a->play();
    frame();
    frames(50);
    EXPECT_EQ(finisher->calls, 0);  // the restart takes a whole second again
    frames(20);
    EXPECT_EQ(finisher->calls, 1);
}

TEST_F(Playing, StopKeepsTheCallbackForALaterPlayWhichStartsOver) {
    Widget* w = widget(7);
    ActionObject* a = loadOne(oneSecond());
    a->play(finisher->callback());
    frame();
    frames(30);
    a->stop();
    const float stopped = w->getPositionX();
    EXPECT_NEAR(stopped, 30.0f, 1.0f);
    frames(90);
    EXPECT_EQ(finisher->calls, 0);
    EXPECT_FLOAT_EQ(w->getPositionX(), stopped);

    a->play();
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(0, 0)));  // from time 0 again
    frame();
    frames(30);
    EXPECT_NEAR(w->getPositionX(), 30.0f, 1.0f);
    frames(31);
    EXPECT_EQ(finisher->calls, 1);
}

TEST_F(Playing, AnimationWithoutWidgetsEndsAtTheFirstCheck) {
    ActionObject* a = loadOne(action("a", node(404, key(0, pos(0, 0)) + "," + key(10, pos(60, 0)))));
    a->play(finisher->callback());
    frame();  // the check's timer starts in this frame
    EXPECT_EQ(finisher->calls, 0);
    frame();
    EXPECT_EQ(finisher->calls, 1);

    ActionObject* empty = loadOne(action("a", ""));
    empty->play(finisher->callback());
    frames(2);
    EXPECT_EQ(finisher->calls, 2);
}

TEST_F(Playing, WithoutUnitTimeTheAnimationJumpsToItsEnd) {
    Widget* w = widget(7);
    load(file(), "{\"actionlist\":[{\"name\":\"a\",\"actionnodelist\":[" +
                     node(7, key(0, pos(0, 0)) + "," + key(10, pos(60, 0)) + "," + key(30, pos(60, 90))) + "]}]}");
    ActionObject* a = manager()->getActionByName(file().c_str(), "a");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->getUnitTime(), 0.0f);
    a->play(finisher->callback());
    frames(2);
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(60, 90)));
    EXPECT_EQ(finisher->calls, 1);
}

TEST_F(Playing, ACallbackMayPlayItsAnimationAgain) {
    Widget* w = widget(7);
    ActionObject* a = loadOne(oneSecond());
    int rounds = 0;
    finisher->hook = [&] {
        if (++rounds == 1) a->play(finisher->otherCallback());
    };
    a->play(finisher->callback());
    frame();
    frames(61);
    EXPECT_EQ(finisher->calls, 1);
    EXPECT_LT(w->getPositionX(), 2.0f);
    frames(62);
    EXPECT_EQ(finisher->otherCalls, 1);
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(60, 0)));
}

TEST_F(Playing, PendingCallbackGoesWithItsAnimation) {
    widget(7);
    ActionObject* a = loadOne(oneSecond());
    a->play(finisher->callback());
    a->stop();
    frame();
    EXPECT_EQ(finisher->retainCount(), 2u);
    load(file(), "{}");  // the list, and the animation with it, is dropped
    EXPECT_EQ(finisher->retainCount(), 1u);
    EXPECT_EQ(finisher->calls, 0);
}

TEST_F(Playing, PlayWithoutACallbackObjectIsAPlainPlay) {
    widget(7);
    ActionObject* a = loadOne(oneSecond());
    a->play(nullptr);
    frame();
    frames(61);
    SUCCEED();
}

TEST_F(Playing, SettingTheUnitTimeRetimesEveryNode) {
    Widget* w = widget(7);
    ActionObject* a = loadOne(oneSecond());
    a->setUnitTime(0.05f);
    EXPECT_FLOAT_EQ(static_cast<ActionNode*>(a->getActionNodeList()->objectAtIndex(0))->getUnitTime(), 0.05f);
    playFor(a, 0.25f);
    EXPECT_NEAR(w->getPositionX(), 30.0f, 0.5f);
    // While playing: the node lets go of what runs; the widget keeps moving to its end.
    a->setUnitTime(0.2f);
    frames(30);
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(60, 0)));
}

TEST_F(Playing, AnimatedLayoutIsDrawnWhereTheKeyframesPutIt) {
    ui::Layout* panel = ui::Layout::create();
    panel->setSize(VXSize(40, 40));
    panel->setBackGroundColorType(ui::LAYOUT_COLOR_SOLID);
    panel->setBackGroundColor(vxc3(255, 0, 0));
    panel->setActionTag(12);
    root->addChild(panel);
    ActionObject* a = loadOne(action("a", node(12, key(0, pos(100, 100)) + "," + key(10, pos(500, 100)))));
    playFor(a, 0.5f);
    testkit::Frame half = testkit::readFrame();
    EXPECT_TRUE(testkit::regionNear(half, 305, 105, 30, 30, {255, 0, 0, 255}, 2));
    frames(60);
    testkit::Frame shot = testkit::readFrame();
    EXPECT_TRUE(testkit::regionNear(shot, 505, 105, 30, 30, {255, 0, 0, 255}, 2));
    EXPECT_LT(shot.at(120, 120).r, 10);
    EXPECT_LT(shot.at(320, 120).r, 10);
}

TEST_F(Playing, ACallbackMayCloseTheWindowItAnimated) {
    // The usual exit: the "out" animation's callback removes the window and its widgets go.
    Widget* window = Widget::create();
    window->retain();
    root->addChild(window);
    Widget* w = Widget::create();
    w->setActionTag(7);
    window->addChild(w);
    load(file(), "{\"actionlist\":[" + oneSecond("out") + "]}", window);
    ActionObject* out = manager()->getActionByName(file().c_str(), "out");
    finisher->hook = [&] {
        window->removeFromParent();
        window->release();
        window = nullptr;
    };
    out->play(finisher->callback());
    frame();
    frames(70);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(finisher->calls, 1);
    frames(5);
}

TEST_F(Playing, AnimationOfAWindowThatWentStaysSafeToPlay) {
    // A looping animation over a window and a widget that stays; the window is closed mid-pass
    // while its file's animations stay registered.
    Widget* window = Widget::create();
    root->addChild(window);
    Widget* gone = Widget::create();
    gone->setActionTag(7);
    window->addChild(gone);
    Widget* kept = widget(8);
    ActionObject* a = loadOne(action("a", node(7, key(0, pos(0, 0)) + "," + key(10, pos(60, 0))) + "," +
                                              node(8, key(0, pos(0, 0)) + "," + key(10, pos(0, 60))),
                                     0.1f, true));
    a->play(finisher->callback());
    frame();
    frames(30);
    window->removeFromParent();  // the window and its widget go
    // The pass the window was in never finishes.
    frames(120);
    EXPECT_EQ(finisher->calls, 0);

    // Played again, the widget that went is left out and the rest runs as before.
    a->updateToFrameByTime(0.5f);
    EXPECT_TRUE(nearPoint(kept->getPosition(), VXPoint(0, 30)));
    a->stop();
    a->play(finisher->otherCallback());
    frame();
    frames(61);
    EXPECT_EQ(finisher->otherCalls, 1);
    EXPECT_EQ(finisher->calls, 0);
    EXPECT_LT(kept->getPositionY(), 2.0f);  // looped back to the start
    a->stop();
}
