// The windows opened the way the screens open them: the header's shop button, the back key.
#include "../menus_kit/MenusSupport.h"

#include "Public/BaseScene.h"
#include "Windows/ExitWindow.h"
#include "Windows/ShopWindow.h"

using namespace vexa;
using namespace vexa::ui;
using namespace menustest;

namespace {

/** A screen with the wealth header whose buttons do what every header screen does with them. */
class HeaderScreen : public Tamber::BaseScene {
public:
    // The screen is added to the scene only when its init succeeds. On failure it is deleted and
    // the scene is returned without a screen.
    static VXScene* createScene() {
        VXScene* scene = VXScene::create();
        auto* screen = new HeaderScreen();
        if (screen->init()) {
            screen->autorelease();
            scene->addChild(screen);
        } else {
            delete screen;
        }
        return scene;
    }
    bool init() override {
        if (!BaseScene::init()) return false;
        // The screen index is set before SetSceneIndexToVector is called; the shop opened from the
        // header later reports this same index through getScreenIndex.
        mScreenIndex = Enumerate::kScreenMode;
        SetSceneIndexToVector();
        loadLayout("header.ExportJson");
        // These names must match the widgets of the header layout put in SetUp: three wealth
        // images, two buttons and the atlas label.
        setupWealthHeader("ms_3", "ms_4", "ms_5", "ms_1", "ms_2", "AtlasLabel_7");
        initWealth();
        addTouchEventForButton(this, toucheventselector(HeaderScreen::buttonTouchCallBack));
        return true;
    }
    // Only a finished touch reaches the shared header handler, which acts on the widget's tag.
    void buttonTouchCallBack(VXObject* sender, TouchEventType type) {
        if (type == TOUCH_EVENT_ENDED) onHeaderButton(static_cast<Widget*>(sender)->getTag());
    }
};

// Builds a panel of four boxes spaced 100 points apart, each with its own buy button; both shop
// tabs use it.
W boxes(const char* name) {
    W p = panel(name, 0, 0);
    for (int n = 1; n <= 4; ++n) p.children.push_back(image("Box" + std::to_string(n), -1, 100.0f * n, 100, {button("buyBtn")}));
    return p;
}

class ScreenWiringTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // Each wealth image holds a "number" atlas for its amount and an "ms_btn" button that
        // opens the shop.
        putLayout("header.ExportJson",
                  {button("ms_1", -1, 40, 440), button("ms_2", -1, 760, 440),
                   image("ms_3", -1, 200, 440, {atlas("number"), button("ms_btn", -1, 30, 0)}),
                   image("ms_4", -1, 350, 440, {atlas("number"), button("ms_btn", -1, 30, 0)}),
                   image("ms_5", -1, 500, 440, {atlas("number"), button("ms_btn", -1, 30, 0)}),
                   atlas("AtlasLabel_7", 200, 400)});
        putLayout("Supply.ExportJson",
                  {image("shopPanel", -1, 0, 0,
                         {checkBox("TiLiBtn", -1, 100, 300), checkBox("JinBiBtn", -1, 200, 300), boxes("TiLiPanel"),
                          boxes("JinBiPanel")}),
                   button("closeBtn", -1, 400, 240), panel("Panel_87", 600, 200, {image("Image_89", -1, 0, 0, {image("Image_90")})})},
                  {"show", "shop_test", "gongxihuode_in", "gongxihuode_test"});
        putLayout("exitWindow.ExportJson", {button("yesbtn", -1, 300, 240), button("nobtn", -1, 500, 240)}, {"showIn"});
    }
    static Widget* amount(HeaderScreen* screen, const char* image) {
        Widget* holder = screen->findWidget(image);
        // Returns null when the header image is not found.
        return holder ? holder->getChildByName("number") : nullptr;
    }
    // A node with no child array counts as having no children.
    static unsigned childCount(VXNode* node) { return node->getChildren() ? node->getChildren()->count() : 0; }
};

TEST_F(ScreenWiringTest, TheHeadersShopButtonOpensTheShopAndItsTradesShowInTheHeader) {
    prefs()->setIntegerForKey("DiamondNumber", 10);
    prefs()->setIntegerForKey("LifeNumber", 5);
    auto* screen = runLayer<HeaderScreen>(HeaderScreen::createScene());
    ASSERT_NE(screen, nullptr);
    // ms_3 shows the life count, which is 5 here.
    EXPECT_EQ(textOf(amount(screen, "ms_3")), "5");

    ASSERT_TRUE(tap(screen->findWidget("ms_3")->getChildByName("ms_btn")));
    std::vector<Tamber::ShopWindow*> shops = childrenOf<Tamber::ShopWindow>(screen);
    ASSERT_EQ(shops.size(), 1u);
    Tamber::ShopWindow* shop = shops[0];
    EXPECT_EQ(shop->getTouchPriority(), -10);
    EXPECT_EQ(shop->getCurrentTab(), 0);
    EXPECT_EQ(shop->getScreenIndex(), Enumerate::kScreenMode);

    Widget* box = shop->getWidgetByName("TiLiPanel")->getChildByName("Box2");
    // Box 2 of the first tab trades the 10 diamonds for 3 lives. The header moves from 5 to 8
    // lives and 0 diamonds, and the saved values match.
    ASSERT_TRUE(tap(box->getChildByName("buyBtn")));
    EXPECT_EQ(textOf(amount(screen, "ms_3")), "8");
    EXPECT_EQ(textOf(amount(screen, "ms_5")), "0");
    EXPECT_EQ(savedInt("LifeNumber"), 8);
    EXPECT_EQ(savedInt("DiamondNumber"), 0);

    // Closed by emptying: the header under it answers again, and the next shop is a new one.
    ASSERT_TRUE(tap(shop->getWidgetByName("closeBtn")));
    EXPECT_EQ(childCount(shop), 0u);
    // The shop for ms_4 opens on tab 1. The emptied first shop is still a child, so two shops are
    // found.
    ASSERT_TRUE(tap(screen->findWidget("ms_4")->getChildByName("ms_btn")));
    shops = childrenOf<Tamber::ShopWindow>(screen);
    ASSERT_EQ(shops.size(), 2u);
    EXPECT_EQ(shops[1]->getCurrentTab(), 1);
}

TEST_F(ScreenWiringTest, TheBackKeyAsksOnceAndAgainAfterNo) {
    auto* screen = runLayer<HeaderScreen>(HeaderScreen::createScene());
    ASSERT_NE(screen, nullptr);
    backKey();
    backKey();  // the question is already showing
    std::vector<Tamber::ExitWindow*> windows = childrenOf<Tamber::ExitWindow>(screen);
    ASSERT_EQ(windows.size(), 1u);
    // The question sits above everything, with the touch priority and z order the screen gives it.
    EXPECT_EQ(windows[0]->getTouchPriority(), -128);
    EXPECT_EQ(windows[0]->getZOrder(), 999999999);
    EXPECT_TRUE(mShowExit);

    ASSERT_TRUE(tap(windows[0]->getWidgetByName("nobtn")));
    EXPECT_FALSE(mShowExit);
    // With the flag cleared by No, the back key builds a fresh window beside the emptied one.
    backKey();
    windows = childrenOf<Tamber::ExitWindow>(screen);
    ASSERT_EQ(windows.size(), 2u) << "the first stays as an empty layer";
    EXPECT_EQ(childCount(windows[0]), 0u);
    EXPECT_GT(childCount(windows[1]), 0u);
}

TEST_F(ScreenWiringTest, AQuestionThatGoesWithItsScreenLetsTheNextScreenAsk) {
    ASSERT_NE(runLayer<HeaderScreen>(HeaderScreen::createScene()), nullptr);
    backKey();
    EXPECT_TRUE(mShowExit);
    // Left unanswered: the screen is replaced (as a versus run starting would) and freed.
    auto* next = runLayer<HeaderScreen>(HeaderScreen::createScene());
    ASSERT_NE(next, nullptr);
    // Two frames let the replacement take effect and the old screen be freed. After that the flag
    // the unanswered question left set must read false.
    frame(2);
    EXPECT_FALSE(mShowExit);
    backKey();
    EXPECT_EQ(childrenOf<Tamber::ExitWindow>(next).size(), 1u);
}

}  // namespace
