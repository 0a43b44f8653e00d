// The base screen: the back stack's push rule, back navigation, the widget lists and their
// touch wiring, the back key.
#include "Mode/ModeScene.h"
#include "ProbeScene.h"
#include "World/WorldScene.h"

namespace menustest {
namespace {

using Stack = std::vector<Enumerate::ScreenIndex>;

Stack stackOf(std::initializer_list<int> values) {
    Stack s;
    for (int v : values) s.push_back(static_cast<Enumerate::ScreenIndex>(v));
    return s;
}

class BaseSceneTest : public MenusTest {};

TEST_F(BaseSceneTest, InitGivesTheDefaultIndexAndKeypad) {
    Tamber::BaseScene* host = runHostScene();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->getScreenIndex(), Enumerate::kScreenNone);
    EXPECT_TRUE(host->isKeypadEnabled());
    EXPECT_TRUE(host->getButtonVec().empty());
    EXPECT_TRUE(host->getImageViewVec().empty());
    EXPECT_TRUE(Tamber::Tools::mSceneTagVec.empty()) << "the base's init pushes nothing";
}

TEST_F(BaseSceneTest, BuildingAScreenPushesItsIndexUnlessAlreadyOnTop) {
    struct Case {
        Stack before;
        int index;
        Stack after;
    };
    const Case cases[] = {
        {stackOf({}), 2, stackOf({2})},
        {stackOf({2}), 1, stackOf({2, 1})},
        {stackOf({2, 1, 8}), 8, stackOf({2, 1, 8})},         // back from a run to the level map
        {stackOf({2, 1, 5, 7}), 7, stackOf({2, 1, 5, 7})},   // back from a run to the ready screen
        {stackOf({2, 1, 5, 9, 3}), 9, stackOf({2, 1, 5, 9, 3, 9})},  // a versus run back to the world
        {stackOf({2, 1, 5, 1}), 5, stackOf({2, 1, 5, 1, 5})},  // only the top entry counts
    };
    for (const Case& c : cases) {
        Tamber::Tools::mSceneTagVec = c.before;
        ProbeScene* scene = ProbeScene::create(c.index);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(Tamber::Tools::mSceneTagVec, c.after) << "index " << c.index;
    }
}

// A target that is never rebuilt (loading, matching, 12, 13) is passed for the nearest screen
// under it that is; when that is the screen already showing it stays, on top of the stack
// again; with none at all it stays and the two entries are gone.
TEST_F(BaseSceneTest, BackPassesScreensThatAreNeverRebuilt) {
    struct Case {
        Stack before;  // the running screen's own index last
        Stack after;
        bool replaced;
    };
    std::vector<Case> cases;
    for (int target : {2, 3, 12, 13}) cases.push_back({stackOf({2, 1, 5, target, 9}), stackOf({2, 1, 5}), true});
    cases.push_back({stackOf({2, 1, 5, 9, 3, 4}), stackOf({2, 1, 5, 9}), true});   // the characters screen after a versus run
    cases.push_back({stackOf({2, 1, 5, 9, 3, 12, 4}), stackOf({2, 1, 5, 9}), true});
    cases.push_back({stackOf({2, 1, 5, 9, 3, 9}), stackOf({2, 1, 5, 9}), false});  // the lobby after a versus run
    cases.push_back({stackOf({2, 3, 9}), stackOf({2}), false});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.before));
        Tamber::Tools::mSceneTagVec = c.before;
        Tamber::Tools::mSceneTagVec.pop_back();
        runScene(ProbeScene::createScene(c.before.back()));
        ASSERT_EQ(Tamber::Tools::mSceneTagVec, c.before);
        vexa::VXScene* before = director()->getRunningScene();
        EXPECT_EQ(runningLayer<ProbeScene>()->doBack(), c.replaced);
        frame();
        EXPECT_EQ(Tamber::Tools::mSceneTagVec, c.after);
        EXPECT_EQ(director()->getRunningScene() != before, c.replaced);
        if (c.replaced) {
            const int landed = c.after.back();
            EXPECT_TRUE(landed == 5 ? runningLayer<Tamber::ModeScene>() != nullptr
                                    : runningLayer<Tamber::WorldScene>() != nullptr);
        }
    }
    for (int index : {2, 3, 12, 13}) {
        EXPECT_EQ(Tamber::BaseScene::createSceneForIndex(index), nullptr);
        EXPECT_FALSE(Tamber::BaseScene::rebuildsOnBack(index)) << index;
    }
}

TEST_F(BaseSceneTest, WorldMatchingRunAndBackStaysThenLeadsBelow) {
    // The world screen rebuilt after a versus run sits over the matching screen's entry.
    Tamber::Tools::mSceneTagVec = stackOf({2, 1, 5, 9, 3});
    runScene(ProbeScene::createScene(9));
    EXPECT_EQ(Tamber::Tools::mSceneTagVec, stackOf({2, 1, 5, 9, 3, 9}));
    runningLayer<ProbeScene>()->doBack();  // reads 3: stays
    EXPECT_EQ(Tamber::Tools::mSceneTagVec, stackOf({2, 1, 5, 9}));
    runningLayer<ProbeScene>()->doBack();  // reads 5: a new mode screen, which pushes 5 again
    EXPECT_EQ(Tamber::Tools::mSceneTagVec, stackOf({2, 1, 5}));
}

TEST_F(BaseSceneTest, BackWithFewerThanTwoEntriesDoesNothing) {
    for (const Stack& s : {stackOf({}), stackOf({4})}) {
        Tamber::Tools::mSceneTagVec = s;
        Tamber::BaseScene* host = runHostScene();
        vexa::VXScene* before = director()->getRunningScene();
        host->doBack();
        frame();
        EXPECT_EQ(Tamber::Tools::mSceneTagVec, s);
        EXPECT_EQ(director()->getRunningScene(), before);
    }
}

TEST_F(BaseSceneTest, CollectedWidgetsWaitForTheirTouchWiring) {
    putLayout("probe.ExportJson", {button("ok", -1, 100, 100), image("pic", -1, 300, 100), button("other", -1, 500, 100)});
    ProbeScene* scene = runLayer<ProbeScene>(ProbeScene::createScene(5, "probe.ExportJson"));
    ASSERT_NE(scene, nullptr);
    vexa::ui::Button* ok = scene->collectButton("ok", Enumerate::kButtonConfirm);
    vexa::ui::ImageView* pic = scene->collectImageView("pic", 42);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(ok->getTag(), Enumerate::kButtonConfirm);
    EXPECT_FALSE(ok->isTouchEnabled()) << "nothing can be pressed while the screen flies in";
    EXPECT_EQ(scene->collectButton("pic", 1), nullptr) << "an image is not a button";
    EXPECT_EQ(scene->collectButton("nowhere", 1), nullptr);
    EXPECT_EQ(scene->getButtonVec().size(), 1u);

    EXPECT_TRUE(tap(ok));
    EXPECT_TRUE(scene->events.empty());

    scene->enableTouches();
    EXPECT_TRUE(ok->isTouchEnabled());
    tap(ok);
    tap(pic);
    EXPECT_EQ(scene->finished(Enumerate::kButtonConfirm), 1);
    EXPECT_EQ(scene->finished(42), 1);
    // Lifted outside: began, then cancelled, never finished.
    scene->events.clear();
    tapAndSlideOff(ok);
    ASSERT_FALSE(scene->events.empty());
    EXPECT_EQ(scene->events.front().second, 0);
    EXPECT_EQ(scene->events.back().second, 3);
    EXPECT_EQ(scene->finished(Enumerate::kButtonConfirm), 0);
}

TEST_F(BaseSceneTest, BackButtonOfTheHeaderGoesBack) {
    putLayout("probe.ExportJson", headerWidgets());
    Tamber::Tools::mSceneTagVec = stackOf({2, 12});
    ProbeScene* scene = runLayer<ProbeScene>(ProbeScene::createScene(5, "probe.ExportJson", true));
    ASSERT_NE(scene, nullptr);
    scene->enableTouches();
    vexa::ui::Button* back = Tamber::Tools::getButtonByTag(scene->getButtonVec(), Enumerate::kButtonBack);
    ASSERT_NE(back, nullptr);
    tap(back);
    EXPECT_EQ(scene->finished(Enumerate::kButtonBack), 1);
    EXPECT_EQ(Tamber::Tools::mSceneTagVec, stackOf({2}));
}

TEST_F(BaseSceneTest, AScreenWithoutItsLayoutStillBuilds) {
    Tamber::Tools::mSceneTagVec = stackOf({2});
    ProbeScene* scene = runLayer<ProbeScene>(ProbeScene::createScene(8, "missing.ExportJson", true));
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene->getTouchGroup(), nullptr);
    EXPECT_TRUE(scene->getButtonVec().empty());
    EXPECT_EQ(scene->addBackground("nothing.png"), nullptr);
    nCalc = 3;
    scene->changeGoldNumber();
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber", 0), 3) << "the amount is saved without a label";
    frame(122);
    EXPECT_EQ(mCurLifeTime, 178);
    scene->enableTouches();
    scene->onHeaderButton(Enumerate::kButtonHeaderLives);
    scene->onHeaderButton(Enumerate::kButtonSettings);
}

TEST_F(BaseSceneTest, BackgroundSitsCentredBehindTheLayout) {
    putImage("bg.png", 16, 16);
    Tamber::BaseScene* host = runHostScene();
    vexa::VXNode* bg = host->addBackground("bg.png");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getZOrder(), -5);
    EXPECT_FLOAT_EQ(bg->getPositionX(), 400.0f);
    EXPECT_FLOAT_EQ(bg->getPositionY(), 240.0f);
}

TEST_F(BaseSceneTest, EntryAnimationEndsBeforeTouchesAndAMissingOneDoesNotBlock) {
    putLayout("probe.ExportJson", {button("ok", -1, 100, 100)}, {Anim("probe_in", 3), Anim("probe_test", 2, true)});
    ProbeScene* scene = runLayer<ProbeScene>(ProbeScene::createScene(5, "probe.ExportJson"));
    scene->collectButton("ok", Enumerate::kButtonConfirm);
    int ended = 0;
    struct Done : vexa::VXObject {
        int* counter;
        void fire() { ++*counter; }
    };
    Done* done = new Done();
    done->counter = &ended;
    scene->playUIAnimation("probe.ExportJson", "probe_in", vexa::VXCallFunc::create(done, callfunc_selector(Done::fire)));
    EXPECT_TRUE(played("probe_in"));
    EXPECT_EQ(ended, 0);
    seconds(0.5f);
    EXPECT_EQ(ended, 1);
    // A name the layout does not define: logged, and the end callback runs at once.
    EXPECT_EQ(scene->playUIAnimation("probe.ExportJson", "nope", vexa::VXCallFunc::create(done, callfunc_selector(Done::fire))),
              nullptr);
    EXPECT_EQ(ended, 2);
    done->release();
}

// A screen that counts the ends reaching it and its own live instances.
class EndProbe : public ProbeScene {
public:
    EndProbe() { ++alive; }
    ~EndProbe() override { --alive; }
    void ended() { ++ends; }
    static inline int alive = 0;
    static inline int ends = 0;
};

TEST_F(BaseSceneTest, EndCallbacksReachTheScreenOnlyWhileItLives) {
    putLayout("probe.ExportJson", {button("ok", -1, 100, 100)}, {Anim("probe_in", 3)});
    EndProbe::alive = EndProbe::ends = 0;
    EndProbe* probe = new EndProbe();
    ASSERT_TRUE(probe->initWith(5, "probe.ExportJson", false));
    probe->autorelease();
    vexa::VXScene* scene = vexa::VXScene::create();
    scene->addChild(probe);
    runScene(scene);
    probe->playUIAnimation("probe.ExportJson", "probe_in", callfunc_selector(EndProbe::ended));
    seconds(0.5f);
    EXPECT_EQ(EndProbe::ends, 1);
    // Left mid-animation: the animation keeps its end callback, yet the screen is freed, and the
    // callbacks it handed out do nothing afterwards.
    vexa::VXCallFunc* late = probe->weakCallFunc(callfunc_selector(EndProbe::ended));
    late->retain();
    probe->playUIAnimation("probe.ExportJson", "probe_in", callfunc_selector(EndProbe::ended));
    runScene(vexa::VXScene::create());
    frame(2);
    EXPECT_EQ(EndProbe::alive, 0);
    late->execute();
    seconds(0.5f);
    EXPECT_EQ(EndProbe::ends, 1);
    late->release();
}

}  // namespace
}  // namespace menustest
