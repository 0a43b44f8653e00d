// Back navigation into the game's real screens, the back key's exit window and the header's
// shop and settings buttons. The screens' layouts are empty here: each screen must still build.
#include "Cover/CoverScene.h"
#include "Level/LevelScene.h"
#include "Lottery/LotteryScene.h"
#include "Mode/ModeScene.h"
#include "Pet/PetScene.h"
#include "ProbeScene.h"
#include "Ready/ReadyScene.h"
#include "Role/RoleScene.h"
#include "Windows/ExitWindow.h"
#include "Windows/SetWindow.h"
#include "Windows/ShopWindow.h"
#include "World/WorldScene.h"

namespace menustest {
namespace {

using Stack = std::vector<Enumerate::ScreenIndex>;

// Fixture for the real screens: every test starts with the guide flag set and an empty layout
// registered for each screen and window it can reach, so only navigation and stack effects are
// checked.
class NavigationTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        prefs()->setBoolForKey("Teacher", true);  // no guide overlay in these screens
        for (const char* file : {"fengmian.ExportJson", "renwushengji.ExportJson", "moshi.ExportJson", "pet.ExportJson",
                                 "zhanqianbuji.ExportJson", "xuanguan.ExportJson", "word.ExportJson",
                                 "Lottery.ExportJson", "exitWindow.ExportJson", "Supply.ExportJson",
                                 "set.ExportJson"}) {
            putLayout(file, {});  // each screen reads its layout; the widgets it names may be missing
        }
    }
    /** The class of the running screen's layer, by index. */
    static bool runningIs(int index) {
        // Maps a stack index to the layer class that screen uses; 4 and 10 both land on RoleScene,
        // and any unlisted index gives false, so an unexpected target fails the check instead of
        // passing.
        switch (index) {
            case 1: return runningLayer<Tamber::CoverScene>() != nullptr;
            case 4:
            case 10: return runningLayer<Tamber::RoleScene>() != nullptr;
            case 5: return runningLayer<Tamber::ModeScene>() != nullptr;
            case 6: return runningLayer<Tamber::PetScene>() != nullptr;
            case 7: return runningLayer<Tamber::ReadyScene>() != nullptr;
            case 8: return runningLayer<Tamber::LevelScene>() != nullptr;
            case 9: return runningLayer<Tamber::WorldScene>() != nullptr;
            case 11: return runningLayer<Tamber::LotteryScene>() != nullptr;
            default: return false;
        }
    }
    // Counts only direct children of `node` that `kind` accepts; a node without a child array
    // gives 0. The tests pass captureless lambdas, which convert to this function pointer.
    static int childrenOfKind(vexa::VXNode* node, bool (*kind)(vexa::VXObject*)) {
        int n = 0;
        vexa::VXArray* children = node->getChildren();
        for (unsigned i = 0; children && i < children->count(); ++i) n += kind(static_cast<vexa::VXObject*>(children->objectAtIndex(i)));
        return n;
    }
};

// Each case starts from [loading, target, none] and expects back to pop the running entry and the
// target, after which the rebuilt screen pushes its own index. For {10, 4} the stack goes from
// [loading, 10, none] to [loading, 4], because index 10 rebuilds a RoleScene that pushes 4.
TEST_F(NavigationTest, BackReplacesTheScreenWithTheOneBelow) {
    struct Case {
        int target;
        int pushed;  // what the new screen puts back on the stack
    };
    const Case cases[] = {{1, 1}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 4}, {11, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Tamber::Tools::mSceneTagVec = {Enumerate::kScreenLoading, static_cast<Enumerate::ScreenIndex>(c.target),
                                       Enumerate::kScreenNone};
        // The probe's index matches the top entry, so building it pushes nothing and the stack
        // keeps its three entries.
        ProbeScene* from = runLayer<ProbeScene>(ProbeScene::createScene(Enumerate::kScreenNone));
        ASSERT_NE(from, nullptr);
        from->doBack();
        // The stack is checked before any frame runs, so the new screen must be built and pushed
        // inside doBack; the running scene only changes after the frames below.
        EXPECT_EQ(Tamber::Tools::mSceneTagVec,
                  (Stack{Enumerate::kScreenLoading, static_cast<Enumerate::ScreenIndex>(c.pushed)}));
        frame(2);
        EXPECT_TRUE(runningIs(c.target));
    }
}

// Each real screen pushes its own index when created: cover gives [loading, cover], mode adds
// mode, and back pops mode and cover before the new cover pushes cover again.
TEST_F(NavigationTest, CoverModeAndBack) {
    Tamber::Tools::mSceneTagVec = {Enumerate::kScreenLoading};
    runScene(Tamber::CoverScene::createScene());
    EXPECT_EQ(Tamber::Tools::mSceneTagVec, (Stack{Enumerate::kScreenLoading, Enumerate::kScreenCover}));
    Tamber::ModeScene* mode = runLayer<Tamber::ModeScene>(Tamber::ModeScene::createScene());
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(Tamber::Tools::mSceneTagVec,
              (Stack{Enumerate::kScreenLoading, Enumerate::kScreenCover, Enumerate::kScreenMode}));
    mode->doBack();
    frame(2);
    EXPECT_EQ(Tamber::Tools::mSceneTagVec, (Stack{Enumerate::kScreenLoading, Enumerate::kScreenCover}));
    EXPECT_TRUE(runningIs(1));
}

TEST_F(NavigationTest, BackKeyOpensOneExitWindowUntilItCloses) {
    putLayout("exitWindow.ExportJson", {button("yesbtn", -1, 300, 200), button("nobtn", -1, 500, 200)}, {"showIn"});
    Tamber::Tools::mSceneTagVec = {Enumerate::kScreenLoading, Enumerate::kScreenCover};
    ProbeScene* scene = runLayer<ProbeScene>(ProbeScene::createScene(Enumerate::kScreenMode));
    auto isExit = [](vexa::VXObject* o) { return dynamic_cast<Tamber::ExitWindow*>(o) != nullptr; };
    EXPECT_TRUE(backKey());
    // The back key raises this flag, and the flag stops a second press from opening another window
    // until it is cleared.
    EXPECT_TRUE(mShowExit);
    EXPECT_EQ(childrenOfKind(scene, isExit), 1);
    // Keeps the first ExitWindow child found, so the z-order and priority checks below look at the
    // one window the key opened.
    Tamber::ExitWindow* exit = nullptr;
    vexa::VXArray* children = scene->getChildren();
    for (unsigned i = 0; i < children->count(); ++i) {
        if (!exit) exit = dynamic_cast<Tamber::ExitWindow*>(static_cast<vexa::VXObject*>(children->objectAtIndex(i)));
    }
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->getZOrder(), 999999999);
    EXPECT_EQ(exit->getTouchPriority(), -128);
    backKey();
    EXPECT_EQ(childrenOfKind(scene, isExit), 1) << "a second press opens nothing";
    // The no button closes the window and clears the flag; the two frames let that close run
    // before the flag is read.
    tap(widget("nobtn", exit));
    frame(2);
    EXPECT_FALSE(mShowExit);
    backKey();
    EXPECT_TRUE(mShowExit);
    // GE rather than EQ: the closed window may still be a child when the new one is added.
    EXPECT_GE(childrenOfKind(scene, isExit), 1);
}

// The gold and energy header buttons each add a separate shop, and the settings button adds a
// settings window; both shops record the level screen as their opener.
TEST_F(NavigationTest, HeaderButtonsOpenTheShopAndSettings) {
    putLayout("probe.ExportJson", headerWidgets());
    Tamber::Tools::mSceneTagVec = {Enumerate::kScreenLoading, Enumerate::kScreenCover};
    ProbeScene* scene = runLayer<ProbeScene>(ProbeScene::createScene(Enumerate::kScreenLevel, "probe.ExportJson", true));
    scene->enableTouches();
    auto isShop = [](vexa::VXObject* o) { return dynamic_cast<Tamber::ShopWindow*>(o) != nullptr; };
    auto isSet = [](vexa::VXObject* o) { return dynamic_cast<Tamber::SetWindow*>(o) != nullptr; };
    tap(widget("ms_btn", widget("ms_4")));
    EXPECT_EQ(childrenOfKind(scene, isShop), 1);
    sendTap(widget("ms_btn", widget("ms_3")));
    EXPECT_EQ(childrenOfKind(scene, isShop), 2);
    sendTap(widget("ms_2"));
    EXPECT_EQ(childrenOfKind(scene, isSet), 1);
    vexa::VXArray* children = scene->getChildren();
    std::vector<int> tabs;
    for (unsigned i = 0; i < children->count(); ++i) {
        if (auto* shop = dynamic_cast<Tamber::ShopWindow*>(static_cast<vexa::VXObject*>(children->objectAtIndex(i)))) {
            EXPECT_EQ(shop->getScreenIndex(), Enumerate::kScreenLevel);
            tabs.push_back(shop->getCurrentTab());
        }
    }
    EXPECT_EQ(tabs.size(), 2u);
    // The screen goes with its shops (their callbacks hold it): no leak, no dangling call.
    runScene(ProbeScene::createScene(Enumerate::kScreenPet));
    frame(2);
}

// The saved gold is 40 and nCalc is 60. Running changeGoldNumber adds nCalc to the saved amount,
// and the gold header's number label then shows 40 + 60 = 100.
TEST_F(NavigationTest, ShopCallbacksChangeTheHeaderOfTheScreenThatOpenedIt) {
    putLayout("probe.ExportJson", headerWidgets());
    prefs()->setIntegerForKey("GoldNumber", 40);
    ProbeScene* scene = runLayer<ProbeScene>(ProbeScene::createScene(Enumerate::kScreenRole, "probe.ExportJson", true));
    // What the shop runs after a purchase: nCalc set, then the opener's change operation.
    vexa::VXCallFunc* gold = vexa::VXCallFunc::create(scene, callfunc_selector(Tamber::BaseScene::changeGoldNumber));
    nCalc = 60;
    gold->execute();
    EXPECT_EQ(textOf(widget("number", widget("ms_4"))), "100");
}

}  // namespace
}  // namespace menustest
