// Windows on the generated bundle look the state their code gives them, read from the drawn
// frame: the daily mission's receive button is dimmed until the mission is done, and the
// carnival frames the card of the day its receive button gives, only while that reward is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "../game_run/RunSupport.h"
#include "AppDelegate.h"
#include "BundleSupport.h"
#include "LegibilitySupport.h"
#include "Public/Tools.h"
#include "Studio/Action/ActionManager.h"
#include "VXPixels.h"
#include "VexaExtensions.h"
#include "Windows/MissionWindow.h"
#include "Windows/gift/CarnivalWindow.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXLaunchOptions.h"

using namespace vexa;
using legibility::Rect;

namespace {

// Measures the widget's drawn picture when it has a virtual renderer, else the widget node itself,
// carrying its local content rectangle through nodeToWorldTransform into screen corners.
Rect boxOf(ui::Widget* w) {
    VXNode* node = w->getVirtualRenderer() ? w->getVirtualRenderer() : w;
    const VXSize size = node->getContentSize();
    const VXRect r = VXRectApplyAffineTransform(VXRect(0, 0, size.width, size.height), node->nodeToWorldTransform());
    return Rect{r.origin.x, r.origin.y, r.origin.x + r.size.width, r.origin.y + r.size.height};
}

// Share of the pixels inside `outer` and outside `inner` that `match` picks.
float share(const testkit::Frame& frame, const Rect& outer, const Rect& inner,
            const std::function<bool(const testkit::RGBA&)>& match) {
    // Counts the pixels of outer, leaving out one pixel on each of its edges and every pixel
    // strictly inside inner; an empty region gives 0 rather than a division by zero.
    int all = 0, picked = 0;
    for (int y = static_cast<int>(outer.y0) + 1; y < static_cast<int>(outer.y1) - 1; ++y) {
        for (int x = static_cast<int>(outer.x0) + 1; x < static_cast<int>(outer.x1) - 1; ++x) {
            if (x > inner.x0 && x < inner.x1 && y > inner.y0 && y < inner.y1) continue;
            ++all;
            picked += match(frame.at(x, y));
        }
    }
    return all ? static_cast<float>(picked) / all : 0;
}

// A pixel is colourful when its channels spread more than 60 apart: (200, 80, 80) spreads 120 and
// counts, a grey (120, 110, 100) spreads 20 and does not.
bool colourful(const testkit::RGBA& p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 60; }
// The frame's star yellow.
bool yellow(const testkit::RGBA& p) { return p.r > 200 && p.g > 150 && p.b < 110; }

class WindowLooks : public runtest::RunTest {
protected:
    // Points file lookups at the generated bundle, then purges the file utilities so later reads
    // resolve there, and rebuilds the mission list from an empty vector.
    void SetUp() override {
        RunTest::SetUp();
        VXLaunchOptions::shared().bundleDir = bundletest::shared().root();
        VXFileUtils::purgeFileUtils();
        Tamber::Tools::mNormalMissionVec.clear();
        AppDelegate::initMissions();
    }
    // Resets the action manager's entries for both layouts' export files to an empty dictionary,
    // and clears the missions and the carnival flag so no later test starts with them.
    void TearDown() override {
        for (const char* file : {"meiri.ExportJson", "Carnival.ExportJson"})
            extension::ActionManager::shareManager()->initWithDictionary(file, rapidjson::Value(), nullptr);
        Tamber::Tools::mNormalMissionVec.clear();
        g_bReceiveCarnival = false;
        RunTest::TearDown();
    }

    /** Shows the window alone on a screen until its opening has played; the frame drawn. */
    testkit::Frame show(ui::TouchGroup* window, const std::string& name) {
        // Passes 60 as showAlone's length for the opening; the frame is saved under the case's
        // name whether or not the checks pass.
        showAlone(window, 60);
        const testkit::Frame shown = testkit::readFrame();
        shown.save("WindowLooks." + name);
        return shown;
    }
};

TEST_F(WindowLooks, MissionsReceiveButtonIsDimmedUntilTheMissionIsDone) {
    // With target 1, the two cases below are 0 of 1 done and 1 of 1 done.
    prefs()->setIntegerForKey("MissIndex", 1);  // target 1
    struct Case {
        int done;
        bool receivable;
    };
    // Each case creates its own window over the same preferences, changing only the completed
    // count.
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        prefs()->setIntegerForKey("MissionComplateNum", c.done);
        Tamber::MissionWindow* window = Tamber::MissionWindow::create();
        ASSERT_NE(window, nullptr);
        ui::Widget* receive = window->getWidgetByName("btn4");
        ASSERT_NE(receive, nullptr);
        const testkit::Frame shown = show(window, "missions." + std::to_string(c.done));
        // Whether the button takes touches has to match what the pixels show.
        EXPECT_EQ(receive->isTouchEnabled(), c.receivable);
        const Rect box = boxOf(receive);
        // Measured over the whole button box, leaving nothing out.
        const float coloured = share(shown, box, Rect{}, colourful);
        if (c.receivable) {
            // More than half the button must keep its colour once the mission is done, and under
            // 5% while it is not.
            EXPECT_GT(coloured, 0.5f) << "a complete mission's receive button is in its colour";
        } else {
            EXPECT_LT(coloured, 0.05f) << "at " << c.done << "/1 the receive button looks pressable";
        }
    }
}

TEST_F(WindowLooks, CarnivalFramesTheCardOfTheDayToReceive) {
    // With two carnival days stored, the card expected to be framed is d3, the one after them.
    prefs()->setIntegerForKey("CarnivalDays", 2);
    for (bool open : {true, false}) {
        g_bReceiveCarnival = open;
        Tamber::CarnivalWindow* window = Tamber::CarnivalWindow::create();
        ASSERT_NE(window, nullptr);
        ui::Widget* box = window->getWidgetByName("Box");
        ASSERT_NE(box, nullptr);
        const testkit::Frame shown = show(window, open ? "carnival.open" : "carnival.taken");
        // The seven cards are looked up by name, d1 to d7, under Box.
        for (int day = 1; day <= 7; ++day) {
            ui::Widget* card = box->getChildByName(("d" + std::to_string(day)).c_str());
            ASSERT_NE(card, nullptr) << day;
            const Rect inner = boxOf(card);
            // A ring 4 pixels wide around the card; share counts only the ring, since the card's
            // own box is passed as inner.
            const Rect ring{inner.x0 - 4, inner.y0 - 4, inner.x1 + 4, inner.y1 + 4};
            // A card is framed when over half its ring is star yellow; only day 3 may be, and only
            // while the reward is open.
            const bool framed = share(shown, ring, inner, yellow) > 0.5f;
            EXPECT_EQ(framed, open && day == 3) << "day " << day << (open ? ", today's reward open" : ", today's reward taken");
        }
    }
}

}  // namespace
