// The two leaderboards: tabs, row texts, and lists shorter than their tables.
#include "ShopSupport.h"

#include "Public/Tools.h"
#include "Windows/RankWindow.h"

using namespace vexa;
using namespace vexa::ui;
using shoptest::W;

namespace {

// The tab and close positions serve both the layout and the taps, which aim 10 points inside each
// widget.
constexpr float kLevelTab[2] = {100, 400};
constexpr float kWorldTab[2] = {200, 400};
constexpr float kClose[2] = {400, 240};

// Builds a list widget holding the given number of row templates, each with the place, head, name
// and score children the window fills. The count sets how many rows the board has room for.
W rankList(const char* name, int items) {
    W list{"ListView", name, {}, 0, 0, 20, false};
    for (int i = 0; i < items; ++i) {
        list.children.push_back({"ImageView",
                                 "row",
                                 {{"LabelAtlas", "mingci", {}, 0, 0, 20, false},
                                  {"ImageView", "touxiang", {}, 0, 0, 20, false},
                                  {"Label", "mingzi", {}, 0, 0, 20, false},
                                  {"LabelAtlas", "defen", {}, 0, 0, 20, false}},
                                 0,
                                 0,
                                 20,
                                 false});
    }
    return list;
}

// Builds ten rows starting at place first: place first+i, style 1+i%5 so the heads cycle 1 to 5,
// name "p" plus the place, and score 1000-i. For first 101, row 9 is place 110, name p110, score
// 991.
std::vector<Structure::RankInfo> table(int first) {
    std::vector<Structure::RankInfo> rows;
    for (int i = 0; i < 10; ++i) {
        rows.emplace_back(first + i, static_cast<Enumerate::PlayerStyle>(1 + i % 5), "p" + std::to_string(first + i),
                          1000 - i);
    }
    return rows;
}

class RankWindowTest : public shoptest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The boards live in static members of Tools, shared by every test. They are saved here
        // and restored in TearDown so the next test starts from the values it had.
        savedLevel = Tamber::Tools::mRankForLevelVec;
        savedWorld = Tamber::Tools::mRankForWorldVec;
        Tamber::Tools::mRankForLevelVec = table(1);
        Tamber::Tools::mRankForWorldVec = table(101);
        // There is one head frame per player style, so a row's head image can be matched to its
        // style.
        putFrames({"head1", "head2", "head3", "head4", "head5"});
        putRankLayout(10, 10);
    }
    void TearDown() override {
        Tamber::Tools::mRankForLevelVec = savedLevel;
        Tamber::Tools::mRankForWorldVec = savedWorld;
        WindowTest::TearDown();
    }
    void putRankLayout(int levelItems, int worldItems) {
        putLayout("Rank.ExportJson",
                  {{"ImageView",
                    "RankPanel",
                    {{"CheckBox", "LevelBtn", {}, kLevelTab[0], kLevelTab[1]},
                     {"CheckBox", "LoopBtn", {}, kWorldTab[0], kWorldTab[1]},
                     {"Button", "closeBtn", {}, kClose[0], kClose[1]},
                     rankList("LevelList", levelItems),
                     rankList("LevelList_0", worldItems)},
                    0,
                    0,
                    20,
                    false}},
                  {"show"});
    }
    Tamber::RankWindow* openRank() {
        Tamber::RankWindow* window = Tamber::RankWindow::create();
        if (window) host->addChild(window);
        return window;
    }
    static ListView* list(TouchGroup* window, int tab) {
        return dynamic_cast<ListView*>(window->getWidgetByName(tab == 0 ? "LevelList" : "LevelList_0"));
    }
    // Returns null when the list is missing or the row is past its item count, so a check on an
    // absent row fails through atlas's "<missing>" text rather than crashing.
    static Widget* cell(TouchGroup* window, int tab, unsigned row, const char* name) {
        ListView* l = list(window, tab);
        if (!l || row >= l->getItems()->count()) return nullptr;
        return static_cast<Widget*>(l->getItems()->objectAtIndex(row))->getChildByName(name);
    }
    static std::string atlas(Widget* w) {
        auto* label = dynamic_cast<LabelAtlas*>(w);
        return label ? label->getStringValue() : "<missing>";
    }
    // Only the chosen tab's list is visible, enabled and touchable, and only its checkbox is
    // selected; every check expects the opposite for the other tab.
    static void expectShown(Tamber::RankWindow* window, int tab) {
        EXPECT_EQ(window->getCurrentTab(), tab);
        for (int t = 0; t < 2; ++t) {
            SCOPED_TRACE(t);
            const bool on = t == tab;
            ListView* l = list(window, t);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->isVisible(), on);
            EXPECT_EQ(l->isEnabled(), on);
            EXPECT_EQ(l->isTouchEnabled(), on);
            auto* box = dynamic_cast<CheckBox*>(window->getWidgetByName(t == 0 ? "LevelBtn" : "LoopBtn"));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->getSelectedState(), on);
        }
    }

    std::vector<Structure::RankInfo> savedLevel, savedWorld;
};

TEST_F(RankWindowTest, OpensOnTheLevelBoardAndTabsSwitchByTouch) {
    Tamber::RankWindow* window = openRank();
    ASSERT_NE(window, nullptr);
    expectShown(window, 0);
    frame();
    EXPECT_TRUE(played(window, "show"));

    // Tapping the world tab switches to it; tapping it again must not switch it back off.
    tap(kWorldTab[0] + 10, kWorldTab[1] + 10);
    expectShown(window, 1);
    tap(kWorldTab[0] + 10, kWorldTab[1] + 10);  // the shown tab stays on
    expectShown(window, 1);
    tap(kLevelTab[0] + 10, kLevelTab[1] + 10);
    expectShown(window, 0);
}

TEST_F(RankWindowTest, RowsShowPlaceHeadNameAndScore) {
    // Replaces the first level row with a large place, style 3, a 26-letter name and a zero score,
    // to test how each cell is formatted.
    Tamber::Tools::mRankForLevelVec[0] = Structure::RankInfo(1234, Enumerate::PlayerStyle(3), "Abcdefghijklmnopqrstuvwxyz", 0);
    Tamber::RankWindow* window = openRank();
    ASSERT_NE(window, nullptr);

    EXPECT_EQ(atlas(cell(window, 0, 0, "mingci")), "1234");
    EXPECT_TRUE(showsFrame(cell(window, 0, 0, "touxiang"), "head3"));
    auto* name = dynamic_cast<Label*>(cell(window, 0, 0, "mingzi"));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->getStringValue(), "Abcdefghijklmnopqrstuvw") << "names pass a 24-byte buffer";
    // The name label is expected to take this fixed colour, whatever the row.
    const vxColor3B colour = name->getColor();
    EXPECT_EQ(colour.r, 25);
    EXPECT_EQ(colour.g, 114);
    EXPECT_EQ(colour.b, 171);
    EXPECT_EQ(atlas(cell(window, 0, 0, "defen")), "0");

    // The last row of each board, from its own table.
    EXPECT_EQ(atlas(cell(window, 0, 9, "mingci")), "10");
    EXPECT_EQ(atlas(cell(window, 1, 9, "mingci")), "110");
    EXPECT_EQ(atlas(cell(window, 1, 9, "defen")), "991");
    EXPECT_STREQ(dynamic_cast<Label*>(cell(window, 1, 9, "mingzi"))->getStringValue(), "p110");
    // Row 4 of the world table has style 1+4%5 = 5, so its head shows head5.
    EXPECT_TRUE(showsFrame(cell(window, 1, 4, "touxiang"), "head5"));
}

TEST_F(RankWindowTest, AShortListShowsTheRowsItHasRoomFor) {
    // The level list has three rows against ten table entries, and the world list none, so the
    // window fills only the rows each list holds.
    putRankLayout(3, 0);
    Tamber::RankWindow* window = openRank();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(atlas(cell(window, 0, 2, "mingci")), "3");
    EXPECT_EQ(list(window, 1)->getItems()->count(), 0u);
}

TEST_F(RankWindowTest, ClosesByEmptyingOnAFinishedTouchOfTheCloseButton) {
    Tamber::RankWindow* window = openRank();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getWidgetByName("closeBtn")->getTag(), Enumerate::kButtonClose);
    // A touch that starts on the close button and lifts outside it leaves the window's one child
    // in place.
    slide(kClose[0] + 10, kClose[1] + 10, kClose[0] + 200, kClose[1] + 100);
    EXPECT_EQ(childCount(window), 1u);
    tap(kClose[0] + 10, kClose[1] + 10);
    // Closing empties the window of its content but keeps it under the host, with touch switched
    // off.
    EXPECT_EQ(childCount(window), 0u);
    EXPECT_EQ(window->getParent(), host);
    EXPECT_FALSE(window->isTouchEnabled());
}

TEST_F(RankWindowTest, AnUnreadableLayoutGivesNoWindow) {
    // A lone brace is unreadable JSON, so create returns null. The empty but valid layout that
    // follows still gives a window, which survives a frame with none of its widgets.
    put("Interface/Rank.ExportJson", "{");
    EXPECT_EQ(Tamber::RankWindow::create(), nullptr);
    putLayout("Rank.ExportJson", {}, {});
    Tamber::RankWindow* window = openRank();
    ASSERT_NE(window, nullptr);
    frame();
}

}  // namespace
