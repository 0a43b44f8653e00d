// The shop: tabs, diamond trades through the opener's callbacks, rewarded videos, the tip.
#include "ShopSupport.h"

#include "VXPixels.h"

#include "Public/Tools.h"
#include "Windows/ShopWindow.h"
#include "Windows/TipWindow.h"

using namespace vexa;
using namespace vexa::ui;
using shoptest::HostLayer;
using shoptest::W;

namespace {

// Where the test layout puts things (bottom-left corners; every widget is 20 × 20).
constexpr float kClose[2] = {400, 240};
// The tab check boxes: index 0 is the lives tab "TiLiBtn", index 1 the gold tab "JinBiBtn". Each
// pair is a bottom-left corner, so taps aim at corner + 10, the middle of the 20 × 20 box.
constexpr float kTabBox[2][2] = {{100, 400}, {200, 400}};
// Boxes lie 100 units apart along one row: box 1's button is at (100, 100) and box 4's at (400,
// 100), clear of the close button at (400, 240).
inline float boxX(int n) { return 100.0f * n; }  // the "buyBtn" of "Box" n
constexpr float kBoxY = 100;
// The result panel "Panel_87" has its corner here. Its inner image "Image_90" sits 30 units right
// of the outer "Image_89", and the pixel test samples both.
constexpr float kResult[2] = {600, 300};

// Both tab panels are built alike and overlap at the origin. Each box is an untouchable image
// whose touchable "buyBtn" starts at the box's own corner, so a button's screen corner is
// (boxX(n), kBoxY).
W panelOfBoxes(const char* name) {
    W panel{"Panel", name, {}, 0, 0, 20, false};
    for (int n = 1; n <= 4; ++n) {
        panel.children.push_back(
            {"ImageView", "Box" + std::to_string(n), {{"Button", "buyBtn"}}, boxX(n), kBoxY, 20, false});
    }
    return panel;
}

// The shop's tree: a "shopPanel" holding both tab boxes and both tab panels, the close button, and
// the result panel. Because the two panels overlap, only the shown tab's buttons may take touches,
// and expectTabShown checks this.
std::vector<W> supplyWidgets() {
    return {{"ImageView",
             "shopPanel",
             {{"CheckBox", "TiLiBtn", {}, kTabBox[0][0], kTabBox[0][1]},
              {"CheckBox", "JinBiBtn", {}, kTabBox[1][0], kTabBox[1][1]},
              panelOfBoxes("TiLiPanel"),
              panelOfBoxes("JinBiPanel")},
             0,
             0,
             20,
             false},
            {"Button", "closeBtn", {}, kClose[0], kClose[1]},
            {"Panel",
             "Panel_87",
             {{"ImageView", "Image_89", {{"ImageView", "Image_90", {}, 30, 0, 20, false}}, 0, 0, 20, false}},
             kResult[0],
             kResult[1]}};
}

// Before each test, the fixture writes the shop's layout and the tip's layout
// "ZuanShiBuZu.ExportJson". The tip's only widget is a close button at the very spot of the shop's
// own, which the tip test relies on.
class ShopWindowTest : public shoptest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Each of these animation names gets a marker panel, so played() can tell whether the
        // entry and the result animations ran.
        putLayout("Supply.ExportJson", supplyWidgets(), {"show", "shop_test", "gongxihuode_in", "gongxihuode_test"});
        putLayout("ZuanShiBuZu.ExportJson", {{"Button", "closeBtn", {}, kClose[0], kClose[1]}}, {});
    }

    // Wires the three buy callbacks in the order lives, gold, diamonds to the host's matching
    // change operations. It then adds the shop under the host, so the shop is in the running scene
    // and gets touches. An unreadable layout returns null before any callback is set.
    Tamber::ShopWindow* openShop(Enumerate::GoodsClasses goods) {
        Tamber::ShopWindow* shop = Tamber::ShopWindow::create(goods, Enumerate::kScreenMode, nullptr);
        if (!shop) return nullptr;
        shop->setBuyResultFunc(VXCallFunc::create(host, callfunc_selector(HostLayer::changeLifeNumber)),
                               VXCallFunc::create(host, callfunc_selector(HostLayer::changeGoldNumber)),
                               VXCallFunc::create(host, callfunc_selector(HostLayer::changeDiamondNumber)));
        host->addChild(shop);
        return shop;
    }
    // Both tabs reuse the names "Box1".."Box4" and "buyBtn", so the lookup goes through the tab's
    // own panel. Any missing step yields null.
    static Widget* buyButton(Tamber::ShopWindow* shop, int tab, int n) {
        Widget* panel = shop->getWidgetByName(tab == 0 ? "TiLiPanel" : "JinBiPanel");
        Widget* box = panel ? panel->getChildByName(("Box" + std::to_string(n)).c_str()) : nullptr;
        return box ? box->getChildByName("buyBtn") : nullptr;
    }
    static CheckBox* tabBox(Tamber::ShopWindow* shop, int tab) {
        return dynamic_cast<CheckBox*>(shop->getWidgetByName(tab == 0 ? "TiLiBtn" : "JinBiBtn"));
    }
    // Looks only at the shop's direct children and returns the first TipWindow among them.
    static Tamber::TipWindow* tipOf(Tamber::ShopWindow* shop) {
        for (unsigned i = 0; i < childCount(shop); ++i) {
            if (auto* tip = dynamic_cast<Tamber::TipWindow*>(shop->getChildren()->objectAtIndex(i))) return tip;
        }
        return nullptr;
    }
    /** The shown tab, as the player sees it: its check box, its panel and its buttons. */
    static void expectTabShown(Tamber::ShopWindow* shop, int tab) {
        // The shown tab must agree in four ways: the shop's own index, the checked box, the
        // enabled and visible panel, and buy buttons that are both visible and touchable.
        EXPECT_EQ(shop->getCurrentTab(), tab);
        for (int t = 0; t < 2; ++t) {
            SCOPED_TRACE(t);
            const bool on = t == tab;
            ASSERT_NE(tabBox(shop, t), nullptr);
            EXPECT_EQ(tabBox(shop, t)->getSelectedState(), on);
            Widget* panel = shop->getWidgetByName(t == 0 ? "TiLiPanel" : "JinBiPanel");
            EXPECT_EQ(panel->isEnabled(), on);
            EXPECT_EQ(panel->isVisible(), on);
            for (int n = 1; n <= 4; ++n) {
                Widget* buy = buyButton(shop, t, n);
                ASSERT_NE(buy, nullptr);
                // Both tabs tag their buttons 151 to 154. A tag alone therefore does not name the
                // goods; the current tab decides, as the bad-layout test shows with tag 153.
                EXPECT_EQ(buy->getTag(), 150 + n);
                EXPECT_EQ(buy->isVisible(), on);
                EXPECT_EQ(buy->isTouchEnabled(), on);
            }
        }
    }
    // Taps the middle of box n's button. With the panels overlapping, only the shown tab's button
    // takes the tap.
    void tapBox(int n) { tap(boxX(n) + 10, kBoxY + 10); }
    static Widget* resultPanel(Tamber::ShopWindow* shop) { return shop->getWidgetByName("Panel_87"); }
};

TEST_F(ShopWindowTest, OpensOnTheTabOfItsGoodsAndPlaysItsEntry) {
    // Goods 1 (lives) must open on tab 0 and goods 2 (gold) on tab 1, hence goods - 1.
    for (int goods : {1, 2}) {
        SCOPED_TRACE(goods);
        Tamber::ShopWindow* shop = openShop(static_cast<Enumerate::GoodsClasses>(goods));
        ASSERT_NE(shop, nullptr);
        expectTabShown(shop, goods - 1);
        // The shop asks for touches at priority -10. The tip, at -128, is asked before it.
        EXPECT_EQ(shop->getTouchPriority(), -10);
        EXPECT_EQ(shop->getScreenIndex(), Enumerate::kScreenMode);
        EXPECT_FALSE(resultPanel(shop)->isVisible());
        EXPECT_FALSE(resultPanel(shop)->isEnabled());
        // The entry animations only move their markers once a frame has run.
        frame();
        EXPECT_TRUE(played(shop, "show"));
        EXPECT_TRUE(played(shop, "shop_test"));
        shop->removeFromParentAndCleanup(true);
    }
}

TEST_F(ShopWindowTest, TabsSwitchByTouchAndTheShownTabCannotBeSwitchedOff) {
    Tamber::ShopWindow* shop = openShop(Enumerate::kGoodsLives);
    ASSERT_NE(shop, nullptr);
    // Tapping the tab that is already checked must not uncheck it; the shop stays on that tab.
    tap(kTabBox[0][0] + 10, kTabBox[0][1] + 10);  // the tab already shown
    expectTabShown(shop, 0);
    tap(kTabBox[1][0] + 10, kTabBox[1][1] + 10);
    expectTabShown(shop, 1);
    tap(kTabBox[1][0] + 10, kTabBox[1][1] + 10);
    expectTabShown(shop, 1);
    tap(kTabBox[0][0] + 10, kTabBox[0][1] + 10);
    expectTabShown(shop, 0);
    // Switching tabs trades nothing, so no buy callback may fire.
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(ShopWindowTest, BoxesTradeDiamondsThroughTheOpenersCallbacks) {
    // Each row gives the goods (1 lives, 2 gold), the box, the balance before, the callback name,
    // the amount given, the price, and the two frames the result shows.
    struct Case {
        int goods, box, diamonds;
        const char* what;
        int amount, price;
        const char *outer, *inner;
    } cases[] = {
        {1, 2, 10, "lives", 3, 10, "shop/shop_8.png", "shop/shop_17.png"},  // the whole balance
        {1, 3, 100, "lives", 20, 60, "shop/shop_9.png", "shop/shop_18.png"},
        {1, 4, 180, "lives", 70, 180, "shop/shop_10.png", "shop/shop_19.png"},
        {2, 2, 31, "gold", 6000, 30, "shop/shop_11.png", "shop/shop_20.png"},
        {2, 3, 300, "gold", 66000, 300, "shop/shop_12.png", "shop/shop_21.png"},
        {2, 4, 600, "gold", 140000, 600, "shop/shop_13.png", "shop/shop_22.png"},
    };
    // The sheet must exist before any purchase, so that showsFrame can match each box's result
    // images.
    putFrames({"shop/shop_8.png", "shop/shop_9.png", "shop/shop_10.png", "shop/shop_11.png", "shop/shop_12.png",
               "shop/shop_13.png", "shop/shop_17.png", "shop/shop_18.png", "shop/shop_19.png", "shop/shop_20.png",
               "shop/shop_21.png", "shop/shop_22.png"});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " box " + std::to_string(c.box));
        // Fresh balances for each case. Starting at 5 lives and 7 gold shows which goods changed:
        // gold box 3 with 300 diamonds leaves 300 - 300 = 0 diamonds, 7 + 66000 = 66007 gold, and
        // 5 lives.
        prefs()->setIntegerForKey("DiamondNumber", c.diamonds);
        prefs()->setIntegerForKey("LifeNumber", 5);
        prefs()->setIntegerForKey("GoldNumber", 7);
        host->calls.clear();
        Tamber::ShopWindow* shop = openShop(static_cast<Enumerate::GoodsClasses>(c.goods));
        ASSERT_NE(shop, nullptr);
        tapBox(c.box);
        // Spent first, then given; each amount through nCalc just before its call.
        std::vector<std::pair<std::string, int>> expected = {{"diamonds", -c.price}, {c.what, c.amount}};
        EXPECT_EQ(host->calls, expected);
        EXPECT_EQ(savedInt("DiamondNumber"), c.diamonds - c.price);
        EXPECT_EQ(savedInt("LifeNumber"), 5 + (c.goods == 1 ? c.amount : 0));
        EXPECT_EQ(savedInt("GoldNumber"), 7 + (c.goods == 2 ? c.amount : 0));
        // With enough diamonds no tip may open.
        EXPECT_EQ(tipOf(shop), nullptr);

        Widget* result = resultPanel(shop);
        EXPECT_TRUE(result->isVisible());
        EXPECT_TRUE(result->isEnabled());
        // Each box has its own pair of frames, e.g. lives box 2 shows shop_8 outside and shop_17
        // inside.
        EXPECT_TRUE(showsFrame(shop->getWidgetByName("Image_89"), c.outer));
        EXPECT_TRUE(showsFrame(shop->getWidgetByName("Image_90"), c.inner));
        // Thirty frames give the result's entry animation time to finish, so that its idle
        // animation starts.
        frame(30);
        EXPECT_TRUE(played(shop, "gongxihuode_test")) << "the idle animation follows the result's entry";
        // Tapping the result panel puts it away; the shop stays on its tab.
        tap(kResult[0] + 10, kResult[1] + 10);
        EXPECT_FALSE(result->isVisible());
        EXPECT_FALSE(result->isEnabled());
        // The result panel is hidden, not removed: the shop still has just its layout as a child.
        EXPECT_EQ(childCount(shop), 1u);
        expectTabShown(shop, c.goods - 1);
        shop->removeFromParentAndCleanup(true);
    }
}

// The picture itself is checked here, not only the widgets' flags. Lives box 2 uses shop_8 (red)
// for the outer image and shop_17 (blue) for the inner one.
TEST_F(ShopWindowTest, TheResultPanelDrawsTheBoughtGoodsUntilTapped) {
    // A sheet of two frames: the first red, the second blue.
    put("result.png", vexa::testkit::encodePngOf(4, 2, [](int x, int) { return x < 2 ? 0xdc1e1effu : 0x1e1edcffu; }));
    put("result.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
        "<key>shop/shop_8.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key>"
        "<string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{2,2}</string></dict>"
        "<key>shop/shop_17.png</key><dict><key>frame</key><string>{{2,0},{2,2}}</string><key>offset</key>"
        "<string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{2,2}</string></dict>"
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>");
    VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("result.plist");
    prefs()->setIntegerForKey("DiamondNumber", 10);
    Tamber::ShopWindow* shop = openShop(Enumerate::kGoodsLives);
    ASSERT_NE(shop, nullptr);
    const vexa::testkit::RGBA red{220, 30, 30, 255}, blue{30, 30, 220, 255}, black{0, 0, 0, 255};
    // The sample points are the middles of the two images: outer at (610, 310), inner 30 to its
    // right at (640, 310).
    const int outerX = static_cast<int>(kResult[0]) + 10, innerX = outerX + 30, y = static_cast<int>(kResult[1]) + 10;

    frame();
    vexa::testkit::Frame shot = vexa::testkit::readFrame();
    // Each colour check allows a difference of up to 8.
    EXPECT_TRUE(vexa::testkit::pixelNear(shot, outerX, y, black, 8)) << "hidden until something is bought";

    tapBox(2);
    frame();
    shot = vexa::testkit::readFrame();
    EXPECT_TRUE(vexa::testkit::pixelNear(shot, outerX, y, red, 8));
    EXPECT_TRUE(vexa::testkit::pixelNear(shot, innerX, y, blue, 8));

    frame(30);
    tap(kResult[0] + 10, kResult[1] + 10);
    frame();
    shot = vexa::testkit::readFrame();
    EXPECT_TRUE(vexa::testkit::pixelNear(shot, outerX, y, black, 8));
    EXPECT_TRUE(vexa::testkit::pixelNear(shot, innerX, y, black, 8));
}

TEST_F(ShopWindowTest, TooFewDiamondsOpensTheTipAboveTheShop) {
    // Nine diamonds is one short of lives box 2's price of 10, so the purchase must fail
    // untouched.
    prefs()->setIntegerForKey("DiamondNumber", 9);
    prefs()->setIntegerForKey("LifeNumber", 5);
    Tamber::ShopWindow* shop = openShop(Enumerate::kGoodsLives);
    ASSERT_NE(shop, nullptr);
    tapBox(2);
    EXPECT_TRUE(host->calls.empty());
    EXPECT_EQ(savedInt("DiamondNumber"), 9);
    EXPECT_EQ(savedInt("LifeNumber"), 5);
    EXPECT_FALSE(resultPanel(shop)->isVisible());
    Tamber::TipWindow* tip = tipOf(shop);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getTouchPriority(), -128);
    // The tip draws above everything in the shop, and with its lower priority it also takes
    // touches first.
    EXPECT_EQ(tip->getZOrder(), 999999999);

    // Both close buttons lie under the finger: the tip is asked first and only it goes.
    tap(kClose[0] + 10, kClose[1] + 10);
    EXPECT_EQ(tipOf(shop), nullptr);
    EXPECT_EQ(childCount(shop), 1u) << "the shop keeps its layout";
    // The shop itself must still take touches after the tip has gone.
    EXPECT_TRUE(shop->isTouchEnabled());
    tap(kClose[0] + 10, kClose[1] + 10);
    EXPECT_EQ(childCount(shop), 0u) << "now the shop's own close button";
}

TEST_F(ShopWindowTest, ClosesByEmptyingOnAFinishedTouchOnly) {
    Tamber::ShopWindow* shop = openShop(Enumerate::kGoodsGold);
    ASSERT_NE(shop, nullptr);
    // The finger is lifted 200 units right of the close button, outside it, so the touch does not
    // finish on the button and the shop stays.
    slide(kClose[0] + 10, kClose[1] + 10, kClose[0] + 200, kClose[1] + 10);  // lifted outside
    EXPECT_EQ(childCount(shop), 1u);
    tap(kClose[0] + 10, kClose[1] + 10);
    EXPECT_EQ(childCount(shop), 0u);
    EXPECT_EQ(shop->getParent(), host) << "an emptied shop stays in the scene";
    EXPECT_FALSE(shop->isTouchEnabled());
    // A second shop is a new window beside the empty one.
    Tamber::ShopWindow* again = openShop(Enumerate::kGoodsGold);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, shop);
    EXPECT_EQ(childCount(host), 2u);
}

// Box 1 of the lives tab starts a rewarded video. Only a finished video, run through
// runAdSucceedFun, counts and pays. The label shows 3 minus today's count: after video 1 it reads
// 2, after video 4 it reads -1.
TEST_F(ShopWindowTest, VideosGiveTwoLivesAndCountPerDay) {
    Label* remaining = Label::create();
    host->addChild(remaining);
    freeGoldLabel = remaining;
    prefs()->setIntegerForKey("LifeNumber", 0);
    Tamber::ShopWindow* shop = openShop(Enumerate::kGoodsLives);
    ASSERT_NE(shop, nullptr);
    // The key is built from the day of the manual clock, which stands at noon on 10 March 2026 at
    // the start.
    const std::string today = Tamber::Tools::videoCountKey(2026, 3, 10);
    EXPECT_EQ(Tamber::Tools::todayVideoCountKey(), today);
    EXPECT_EQ(today, "2026_3_10_ad");

    const char* labels[] = {"今天剩余次数:2次", "今天剩余次数:1次", "今天剩余次数:0次", "今天剩余次数:-1次"};
    for (int video = 1; video <= 4; ++video) {
        SCOPED_TRACE(video);
        tapBox(1);
        EXPECT_EQ(savedInt(today.c_str()), video - 1) << "nothing counts before the end of the video";
        ASSERT_TRUE(runAdSucceedFun());
        EXPECT_EQ(savedInt(today.c_str()), video) << "no cap: a fourth video is offered and rewarded";
        EXPECT_EQ(savedInt("LifeNumber"), 2 * video);
        EXPECT_EQ(host->calls.back(), std::make_pair(std::string("lives"), 2));
        EXPECT_STREQ(remaining->getStringValue(), labels[video - 1]);
    }

    // A video left before its end gives nothing.
    tapBox(1);
    // Dropping the pending callbacks without running them stands for a video the player left
    // before its end.
    releaseAdCallbacks();
    EXPECT_EQ(savedInt(today.c_str()), 4);
    EXPECT_EQ(savedInt("LifeNumber"), 8);

    // The next day counts under its own key.
    clock->advance(24 * 3600);
    tapBox(1);
    ASSERT_TRUE(runAdSucceedFun());
    EXPECT_EQ(savedInt("2026_3_11_ad"), 1);
    EXPECT_EQ(savedInt(today.c_str()), 4);
    EXPECT_STREQ(remaining->getStringValue(), "今天剩余次数:2次");
}

TEST_F(ShopWindowTest, TheVideoBoxOfTheGoldTabDoesNothing) {
    Tamber::ShopWindow* shop = openShop(Enumerate::kGoodsGold);
    ASSERT_NE(shop, nullptr);
    // On the gold tab, box 1 leaves no video callback pending, so runAdSucceedFun reports that
    // there was none to run.
    tapBox(1);
    EXPECT_FALSE(runAdSucceedFun());
    EXPECT_TRUE(host->calls.empty());
    EXPECT_EQ(tipOf(shop), nullptr);
}

TEST_F(ShopWindowTest, ALabelOfAScreenThatIsGoneIsNotWritten) {
    // The label's screen is no longer running: the pointer is stale and must not be followed.
    Label* stale = Label::create();
    stale->setText("kept");
    // The label belongs to no scene. The retain keeps it alive so the test can read it afterwards,
    // and the release at the end balances it.
    stale->retain();
    freeGoldLabel = stale;
    Tamber::ShopWindow* shop = openShop(Enumerate::kGoodsLives);
    ASSERT_NE(shop, nullptr);
    tapBox(1);
    ASSERT_TRUE(runAdSucceedFun());
    EXPECT_STREQ(stale->getStringValue(), "kept");
    EXPECT_EQ(savedInt("LifeNumber"), 2);
    freeGoldLabel = nullptr;
    stale->release();
}

TEST_F(ShopWindowTest, TheOpenerIsFreedWithItsSceneDespiteTheCallbacks) {
    // The shop holds callbacks on its opener, which holds the shop.
    Tamber::ShopWindow* shop = openShop(Enumerate::kGoodsLives);
    ASSERT_NE(shop, nullptr);
    // Only the fixture's host is alive at this point.
    EXPECT_EQ(HostLayer::alive, 1);
    // The fixture's pointers are dropped because replacing the scene frees the nodes they point
    // to.
    host = nullptr;
    scene = nullptr;
    director()->replaceScene(VXScene::create());
    // Two frames let the replacement finish and the old scene go before the count is read.
    frame(2);
    EXPECT_EQ(HostLayer::alive, 0);
}

TEST_F(ShopWindowTest, AVideoEndingAfterItsSceneIsPaidOrNeverCounted) {
    const std::string today = Tamber::Tools::videoCountKey(2026, 3, 10);
    prefs()->setIntegerForKey("LifeNumber", 0);
    // Leaves the shop's scene for an empty one and forgets the fixture's nodes, which are freed
    // with it.
    auto leaveScene = [&] {
        host = nullptr;
        scene = nullptr;
        director()->replaceScene(VXScene::create());
        frame(2);
    };
    // Builds a fresh running scene with a new host, so a second shop can be opened.
    auto newScene = [&] {
        scene = VXScene::create();
        host = HostLayer::create();
        scene->addChild(host);
        director()->replaceScene(scene);
        frame(2);
    };

    // Watched to its end once the player has left the shop's scene: counted and paid.
    ASSERT_NE(openShop(Enumerate::kGoodsLives), nullptr);
    tapBox(1);
    leaveScene();
    ASSERT_TRUE(runAdSucceedFun());
    EXPECT_EQ(savedInt(today.c_str()), 1);
    EXPECT_EQ(savedInt("LifeNumber"), 2);
    EXPECT_EQ(HostLayer::alive, 0) << "the opener goes once the video is paid";

    // Never finished: nothing is counted, and the opener goes when the bridge lets go.
    newScene();
    ASSERT_NE(openShop(Enumerate::kGoodsLives), nullptr);
    tapBox(1);
    leaveScene();
    EXPECT_EQ(HostLayer::alive, 1) << "held while the video may still end";
    releaseAdCallbacks();
    EXPECT_EQ(HostLayer::alive, 0);
    EXPECT_EQ(savedInt(today.c_str()), 1);
    EXPECT_EQ(savedInt("LifeNumber"), 2);
}

TEST_F(ShopWindowTest, BadLayoutsGiveNoWindowOrAHarmlessOne) {
    // One layout is not JSON and the other is empty, and each makes its create return null.
    put("Interface/Supply.ExportJson", "{not json");
    put("Interface/ZuanShiBuZu.ExportJson", "");
    EXPECT_EQ(Tamber::ShopWindow::create(Enumerate::kGoodsLives, Enumerate::kScreenMode, nullptr), nullptr);
    EXPECT_EQ(Tamber::TipWindow::create(), nullptr);

    // A layout without any of the shop's widgets: the shop opens, and its handlers cope.
    putLayout("Supply.ExportJson", {}, {});
    Tamber::ShopWindow* shop = openShop(Enumerate::kGoodsGold);
    ASSERT_NE(shop, nullptr);
    frame();
    prefs()->setIntegerForKey("DiamondNumber", 1000);
    // A button from outside the layout, tagged 153 like box 3, goes to the handler directly. On
    // the gold tab this buys 66000 gold for 300 diamonds: 1000 - 300 = 700.
    Button* foreign = Button::create();
    foreign->setTag(153);
    shop->buttonTouchCallBack(foreign, TOUCH_EVENT_ENDED);
    EXPECT_EQ(savedInt("DiamondNumber"), 700);
    EXPECT_EQ(savedInt("GoldNumber"), 66000);
    // With no diamonds, the purchase needs the tip, whose layout is empty, so the handler must
    // cope with a tip that cannot be created.
    prefs()->setIntegerForKey("DiamondNumber", 0);
    shop->buttonTouchCallBack(foreign, TOUCH_EVENT_ENDED);  // the tip's layout is unreadable too
    EXPECT_EQ(tipOf(shop), nullptr);
    EXPECT_EQ(savedInt("GoldNumber"), 66000);
}

}  // namespace
