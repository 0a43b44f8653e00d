// Every pop-up window, the run's windows included, over the generated layouts: it opens with
// nothing missing, draws, and the player can leave it with real touches on its buttons (which
// the code wires only once the window's animations have run).
#include "MenusBundleSupport.h"

#include <functional>

#include "Game/FreeGift.h"
#include "Game/GameGuide.h"
#include "Game/GameUILayer.h"
#include "Game/PKPoints.h"
#include "Game/Revive.h"
#include "Game/TaskResult.h"
#include "Public/GlobalValues.h"
#include "Windows/ComplaintsWindow.h"
#include "Windows/DailyWindow.h"
#include "Windows/ExitWindow.h"
#include "Windows/MissionWindow.h"
#include "Windows/MountGiftWindow.h"
#include "Windows/PKInfomationWindow.h"
#include "Windows/PKResultWindow.h"
#include "Windows/RankWindow.h"
#include "Windows/SetWindow.h"
#include "Windows/ShopWindow.h"
#include "Windows/TipWindow.h"
#include "Windows/VipGiftWindow.h"
#include "Windows/gift/CarnivalWindow.h"
#include "Windows/gift/LollipopWindow.h"
#include "Windows/gift/OnLineWindow.h"

namespace bundletest {

namespace {

// One window case: how to build the window, the buttons to tap in order, and the wait before the
// first tap.
struct Window {
    const char* name;
    std::function<vexa::VXNode*()> make;
    std::vector<const char*> taps;  // tapped in turn, the window's animations run before each; none: it stays
    float wait;                     // seconds before the first tap
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const Window& w, std::ostream* os) { *os << w.name; }

class WindowsTest : public MenusBundleTest, public ::testing::WithParamInterface<Window> {};

// Each window is opened over a host screen, waited on, drawn, and then tapped through its buttons
// in order.
TEST_P(WindowsTest, OpensDrawsAndCloses) {
    const Window& w = GetParam();
    g_bReceiveCarnival = true;
    Tamber::BaseScene* host = runHostScene();
    ASSERT_NE(host, nullptr);
    vexa::VXNode* window = w.make();
    ASSERT_NE(window, nullptr);
    // The extra reference keeps the window alive after closing removes it, so the checks after the
    // taps can still read its parent and children.
    window->retain();
    host->addChild(window, 10);
    // The buttons are wired only after the entry animations end, so a tap made before this wait
    // would hit a button that does nothing.
    seconds(w.wait);
    const vexa::testkit::Frame shot = drawAndRead();
    shot.save(std::string("window_") + w.name);  // for a look at the placeholders
    // Requiring at least 12 distinct colours shows the window drew its placeholders rather than
    // one flat fill.
    EXPECT_TRUE(drawnWithColours(shot, 12, std::string("window_") + w.name));

    for (const char* name : w.taps) {
        // Each tap is followed by 0.6 seconds so that the next step's animation runs before the
        // next tap.
        EXPECT_TRUE(tap(widget(name, window))) << name << " is not in the window";
        seconds(0.6f);
    }
    // Closed: emptied, removed, or gone with the screen it led away from.
    if (!w.taps.empty()) {
        // A window with no parent left, or with no children, counts as closed.
        EXPECT_TRUE(!window->getParent() || window->getChildrenCount() == 0) << "still open after tapping";
    }
    EXPECT_TRUE(nothingMissing());
    // Releases the reference taken before the window was added.
    window->release();
}

// A fixed versus result to feed PKResultWindow.
Structure::PKResult wonResult() {
    return Structure::PKResult(true, Enumerate::PlayerStyle(2), "rival", true, Enumerate::kGoodsGold, 800, 1000);
}

// Most windows wait 0.6 seconds before the first tap; run_guide waits 3.5 and level_result waits
// 2.5; hud has no taps, so only its drawing and log are checked.
INSTANTIATE_TEST_SUITE_P(
    Menus, WindowsTest,
    ::testing::Values(
        Window{"shop", [] { return Tamber::ShopWindow::create(Enumerate::kGoodsLives, Enumerate::kScreenMode, nullptr); },
               {"closeBtn"}, 0.6f},
        Window{"tip", [] { return Tamber::TipWindow::create(); }, {"closeBtn"}, 0.6f},
        Window{"settings", [] { return Tamber::SetWindow::create(); }, {"closeBtn"}, 0.6f},
        Window{"exit", [] { return Tamber::ExitWindow::create(); }, {"nobtn"}, 0.6f},
        Window{"rank", [] { return Tamber::RankWindow::create(); }, {"closeBtn"}, 0.6f},
        Window{"versus_results", [] { return Tamber::PKInfomationWindow::create(); }, {"closeBtn"}, 0.6f},
        Window{"versus_result", [] { return Tamber::PKResultWindow::create(wonResult()); }, {"btn_confirm"}, 0.6f},
        Window{"missions", [] { return Tamber::MissionWindow::create(); }, {"closeBtn"}, 0.6f},
        Window{"daily", [] { return Tamber::DailyWindow::create(false); }, {"btn_lingqu", "Panel_106"}, 0.6f},
        Window{"online", [] { return Tamber::OnLineWindow::create(); }, {"closeBtn"}, 0.6f},
        Window{"carnival", [] { return Tamber::CarnivalWindow::create(); }, {"btn", "Panel_20"}, 0.6f},
        Window{"lollipop", [] { return Tamber::LollipopWindow::create(); }, {"Button_41"}, 0.6f},
        Window{"complaints", [] { return Tamber::ComplaintsWindow::create(); }, {"closeBtn"}, 0.6f},
        Window{"vip", [] { return Tamber::VipGiftWindow::create(); }, {"closeBtn_0"}, 0.6f},
        Window{"mount", [] { return Tamber::MountGiftWindow::create(); }, {"closeBtn"}, 0.6f},
        Window{"revive", [] { return Revive::create(); }, {"closeBtn"}, 0.6f},
        Window{"diamond_gift", [] { return FreeGift::create(kFreeGiftType0, nullptr, nullptr); }, {"closeBtn"}, 0.6f},
        Window{"gold_gift", [] { return FreeGift::create(kFreeGiftType1, nullptr, nullptr); }, {"closeBtn"}, 0.6f},
        Window{"run_guide", [] { return GameGuide::create(); }, {"guide_button"}, 3.5f},
        Window{"level_result", [] { return TaskResult::create(); }, {"btn_countie"}, 2.5f},
        Window{"rival_finished", [] { return PKPoints::create(Enumerate::PKResultType(0), Structure::PKInfo()); },
               {"btn_9"}, 0.6f},
        // The run's controls in their level-mode arrangement (nothing to close).
        Window{"hud", [] { return GameUILayer::create(); }, {}, 0.6f},
        Window{"versus_verdict", [] { return PKPoints::create(Enumerate::PKResultType(1), Structure::PKInfo()); },
               {"btn_confirm"}, 0.6f}),
    [](const ::testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace bundletest
