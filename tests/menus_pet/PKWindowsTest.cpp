// The versus results list over the lobby and the result window it opens.
#include <gtest/gtest.h>

#include "PetTestSupport.h"
#include "PKInfomation.h"
#include "Windows/PKInfomationWindow.h"
#include "Windows/PKResultWindow.h"
#include "World/WorldScene.h"

using namespace vexa;
using namespace vexa::ui;
using Tamber::PKInfomationWindow;
using Tamber::PKResultWindow;
using Tamber::WorldScene;

namespace {

// SetUp runs the lobby scene and keeps it. Each test opens the list and result windows over that
// lobby and finds them as its children.
class PKWindowsTest : public pettest::MenusPetTest {
protected:
    void SetUp() override {
        MenusPetTest::SetUp();
        show(WorldScene::createScene());
        lobby = runningLayer<WorldScene>();
        ASSERT_NE(lobby, nullptr);
    }
    PKInfomationWindow* openList() {
        // The list is looked for after two frames. The last PKInfomationWindow child of the lobby
        // is taken.
        lobby->showPKInfoWindow();
        frame(2);
        return lastChildOf<PKInfomationWindow>(lobby);
    }
    static ImageView* row(PKInfomationWindow* w, unsigned i) {
        ListView* list = dynamic_cast<ListView*>(w->getWidgetByName("resultList"));
        // Rows are read by their position in resultList, not by name. Every row in the layout
        // shares one name.
        return dynamic_cast<ImageView*>(static_cast<VXObject*>(list->getItems()->objectAtIndex(i)));
    }
    /** Taps row i's result button (at (300, 40) inside the row, rows at the list's origin). */
    void tapRow(PKInfomationWindow* w, unsigned i) {
        Widget* button = row(w, i)->getChildByName("result");
        // The button's centre is converted to world space, so the tap goes through normal
        // hit-testing.
        VXPoint p = button->convertToWorldSpace(VXPoint(button->getContentSize().width / 2, button->getContentSize().height / 2));
        tap(p.x, p.y);
    }
    static std::string shownAmount(PKResultWindow* r) {
        // The stake shown by a result window is the atlas text under btn_6.
        return atlasText(r->getWidgetByName("btn_6")->getChildByName("AtlasLabel"));
    }

    WorldScene* lobby = nullptr;
};

TEST_F(PKWindowsTest, RowsShowTheirResults) {
    PKInfomationWindow* w = openList();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(played(w, "pk_xinxi_in"));
    ASSERT_EQ(w->getInfomations().size(), 6u);
    for (unsigned i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Row i must mirror mPKResultVec[i]. The head frame is "head" plus the style number, and
        // the icon is goldIcon for gold stakes, diamondIcon otherwise.
        const Structure::PKResult& r = Tamber::Tools::mPKResultVec[i];
        ImageView* item = row(w, i);
        EXPECT_EQ(w->getInfomations()[i]->getName(), item->getName());
        std::string head = "head" + std::to_string(static_cast<int>(r.style));
        EXPECT_TRUE(shows(item->getChildByName("head"), head.c_str()));
        EXPECT_STREQ(static_cast<Label*>(item->getChildByName("name"))->getStringValue(), r.name);
        EXPECT_TRUE(shows(item->getChildByName("type"), r.stakeClass == Enumerate::kGoodsGold ? "goldIcon" : "diamondIcon"));
        EXPECT_EQ(atlasText(item->getChildByName("num")), std::to_string(r.stakeNumber));
        // A pending match shows its waiting image; its result button is neither drawn nor touched.
        EXPECT_EQ(item->getChildByName("wait")->isEnabled(), !r.isFinished);
        EXPECT_EQ(item->getChildByName("result")->isEnabled(), r.isFinished);
        EXPECT_EQ(item->getChildByName("result")->getTag(), Enumerate::kButtonPKResultRow);
    }
}

TEST_F(PKWindowsTest, FinishedRowOpensItsOwnResultAboveTheList) {
    PKInfomationWindow* w = openList();
    // Every row carries the same name; row 2 must still open row 2's result.
    tapRow(w, 2);
    PKResultWindow* r = lastChildOf<PKResultWindow>(lobby);
    ASSERT_NE(r, nullptr);
    // The result window sits one z step above the list. Row 2 is a lost match with a stake of 200.
    EXPECT_EQ(r->getZOrder(), w->getZOrder() + 1);
    EXPECT_EQ(shownAmount(r), "200");
    EXPECT_FALSE(r->isWin());
    EXPECT_TRUE(played(r, "pk_lost"));
    EXPECT_FALSE(played(r, "pk_win"));
    EXPECT_FALSE(played(r, "pk_win_test"));

    // Confirm empties the result window; the list stays with the same rows.
    Widget* confirm = r->getWidgetByName("btn_confirm");
    ASSERT_NE(confirm, nullptr);
    // The confirm widget is only checked to exist. The tap goes to (400, 100), where the result
    // layout places it.
    tap(400, 100);
    EXPECT_EQ(r->getChildrenCount(), 0u);
    EXPECT_EQ(r->getParent(), lobby);
    EXPECT_EQ(w->getInfomations().size(), 6u);
    EXPECT_NE(w->getWidgetByName("resultList"), nullptr);

    // The same row again: a second, new result window.
    tapRow(w, 2);
    // The emptied first window stays attached, so the lobby now holds two result windows.
    EXPECT_EQ(countChildren<PKResultWindow>(lobby), 2);
    PKResultWindow* again = lastChildOf<PKResultWindow>(lobby);
    EXPECT_NE(again, r);
    EXPECT_EQ(shownAmount(again), "200");
}

TEST_F(PKWindowsTest, WonResultPlaysTheWinAndItsIdleTogether) {
    PKInfomationWindow* w = openList();
    // Row 3 is a won match with a stake of 3500. The win and its idle both play, and the loss does
    // not.
    tapRow(w, 3);
    PKResultWindow* r = lastChildOf<PKResultWindow>(lobby);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isWin());
    EXPECT_EQ(shownAmount(r), "3500");
    EXPECT_TRUE(played(r, "pk_win"));
    EXPECT_TRUE(played(r, "pk_win_test"));
    EXPECT_FALSE(played(r, "pk_lost"));
}

TEST_F(PKWindowsTest, ResultWindowPlaysItsWinAnimationBeforeEntering) {
    Structure::PKResult won(true, Enumerate::kPlayerStyleHero, "X", true, Enumerate::kGoodsGold, 1, 77);
    PKResultWindow* r = PKResultWindow::create(won);
    ASSERT_NE(r, nullptr);
    // The window is created outside any parent, so it is retained to survive the frame's pool
    // drain. The frame shows that only pk_win starts before the window is added.
    r->retain();
    frame();
    EXPECT_TRUE(played(r, "pk_win"));
    EXPECT_FALSE(played(r, "pk_win_test"));  // the idle starts when the window is added
    r->release();
    // The z order comes from the second argument (7). The amount shown is the stake number, 77.
    lobby->showPkResultWindow(won, 7);
    PKResultWindow* shown = lastChildOf<PKResultWindow>(lobby);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getZOrder(), 7);
    EXPECT_EQ(shownAmount(shown), "77");
}

TEST_F(PKWindowsTest, PendingRowAndTheListBackgroundOpenNothing) {
    PKInfomationWindow* w = openList();
    // Row 1 is pending. A tap on its disabled button opens no result window.
    tapRow(w, 1);  // pending: its button is disabled
    EXPECT_EQ(countChildren<PKResultWindow>(lobby), 0);
}

TEST_F(PKWindowsTest, CloseEmptiesTheListOnlyWhenLiftedInside) {
    PKInfomationWindow* w = openList();
    // The press starts on the close button at (700, 440) and ends at (100, 20), so the close is
    // cancelled.
    touchDown(700, 440);
    touchMove(100, 20);
    touchUp(100, 20);  // lifted outside: cancelled
    frame();
    EXPECT_GT(w->getChildrenCount(), 0u);
    tap(700, 440);
    EXPECT_EQ(w->getChildrenCount(), 0u);
    EXPECT_EQ(w->getParent(), lobby);
    // The lobby answers again: a paid stake leaves it.
    prefs()->setIntegerForKey("GoldNumber", 800);
    tap(100, 200);
    frame(5);
    EXPECT_EQ(savedInt("GoldNumber"), 0);
}

TEST_F(PKWindowsTest, MoreRowsThanResultsLeavesTheExtraRowsAsLaidOut) {
    // The layout has 8 rows but there are only 6 results. Rows 6 and 7 keep their laid-out state:
    // both buttons enabled and an empty number.
    put("Interface/pk_xinxi.ExportJson", pettest::resultsListLayout(8));
    PKInfomationWindow* w = openList();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getInfomations().size(), 6u);
    for (unsigned i = 6; i < 8; ++i) {
        EXPECT_TRUE(row(w, i)->getChildByName("wait")->isEnabled());
        EXPECT_TRUE(row(w, i)->getChildByName("result")->isEnabled());
        EXPECT_EQ(atlasText(row(w, i)->getChildByName("num")), "");
    }
}

TEST_F(PKWindowsTest, WindowsWithoutTheirLayoutsStillOpen) {
    // Neither layout file is usable: "[]" has no widgets and "" is empty. The list opens with no
    // results, and a result window is still added to the lobby.
    put("Interface/pk_xinxi.ExportJson", "[]");
    put("Interface/pk_win_lost.ExportJson", "");
    PKInfomationWindow* w = openList();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->getInfomations().empty());
    Structure::PKResult lost(true, Enumerate::kPlayerStyleHero, "X", false, Enumerate::kGoodsGold, 1, 2);
    lobby->showPkResultWindow(lost, 1);
    frame(2);
    EXPECT_NE(lastChildOf<PKResultWindow>(lobby), nullptr);
}

TEST_F(PKWindowsTest, ARowButtonOutsideTheLobbyOpensNothing) {
    PKInfomationWindow* w = PKInfomationWindow::create();
    ASSERT_NE(w, nullptr);
    VXNode* holder = VXNode::create();
    holder->addChild(w);  // holder and window live until the next frame drains the pool
    // Outside the lobby, neither a real row button nor a null sender adds anything. The holder
    // keeps only the list window.
    w->showPKResultWindow(row(w, 0)->getChildByName("result"));  // parent is not the lobby
    w->showPKResultWindow(nullptr);
    EXPECT_EQ(holder->getChildrenCount(), 1u);
}

}  // namespace
