// The lollipop exchange window: the six offers at their prices, the result panel, closing one
// action step after the tap.
#include "GiftSupport.h"
#include "Windows/gift/LollipopWindow.h"

using namespace vexa;
using namespace vexa::ui;
using Tamber::LollipopWindow;

namespace gifttest {
namespace {

// Fixture for the lollipop window. Offer buttons are found through the ListView's items, and
// exchanges are driven through the button callback.
class LollipopWindowTest : public GiftTest {
protected:
    LollipopWindow* open(VXNode* parent) {
        LollipopWindow* window = LollipopWindow::create();
        parent->addChild(window);
        return window;
    }
    static Widget* box(LollipopWindow* w) { return w->getWidgetByName("Box"); }
    // Returns nullptr when the list is missing or the index is past its items.
    static Widget* offerButton(LollipopWindow* w, int i) {
        ListView* list = dynamic_cast<ListView*>(box(w)->getChildByName("ListView_4"));
        if (!list || i >= static_cast<int>(list->getItems()->count())) return nullptr;
        return static_cast<Widget*>(list->getItems()->objectAtIndex(static_cast<unsigned int>(i)))->getChildByName("Btn");
    }
    static Widget* panel(LollipopWindow* w) { return w->getWidgetByName("Panel_19"); }
    // Both visible and enabled are required, because a touch down on the panel turns off both.
    static bool panelShown(LollipopWindow* w) { return panel(w)->isVisible() && panel(w)->isEnabled(); }
    static std::string count(LollipopWindow* w) { return atlasText(box(w)->getChildByName("num")); }
    void exchange(LollipopWindow* w, int i) { w->buttonTouchCallBack(offerButton(w, i), TOUCH_EVENT_ENDED); }
};

// Each offer is tried twice. First the balance is one lollipop short, which changes nothing. Then
// it is exactly the price, which leaves 0 and grants the goods.
TEST_F(LollipopWindowTest, EachOfferCostsItsPriceAndGrantsItsGoods) {
    const struct {
        int price;
        const char* key;
        int amount;  // 0: a bool set true
    } offers[] = {{5, "Sheild", 1},       {6, "Sprilt", 1},          {10, "GoldNumber", 1000},
                  {20, "LifeNumber", 5},  {50, "DiamondNumber", 100}, {200, "BuyPerson_3", 0}};
    Tamber::ModeScene* mode = runMode();
    std::string gold = header(mode, "ms_4");
    for (int i = 0; i < 6; ++i) {
        prefs()->setIntegerForKey("Lollipop", offers[i].price - 1);
        LollipopWindow* window = open(mode);
        // The test pins list index i to button tag i.
        EXPECT_EQ(i, offerButton(window, i)->getTag());
        EXPECT_EQ(std::to_string(offers[i].price - 1), count(window));
        // One short: nothing at all.
        exchange(window, i);
        EXPECT_EQ(offers[i].price - 1, savedInt("Lollipop")) << i;
        EXPECT_EQ(0, savedInt(offers[i].key)) << i;
        EXPECT_FALSE(panelShown(window));
        window->removeFromParentAndCleanup(true);

        prefs()->setIntegerForKey("Lollipop", offers[i].price);
        window = open(mode);
        exchange(window, i);
        EXPECT_EQ(0, savedInt("Lollipop")) << i;
        EXPECT_EQ("0", count(window)) << i;
        // An amount of 0 marks the character offer, which is saved as a bool rather than a number.
        if (offers[i].amount) {
            EXPECT_EQ(offers[i].amount, savedInt(offers[i].key)) << i;
        } else {
            EXPECT_TRUE(prefs()->getBoolForKey(offers[i].key, false));
        }
        EXPECT_TRUE(panelShown(window));
        // SetUp writes icon_1 to icon_6 with different pixel values, so each offer's picture can
        // be told apart. Offer i shows icon_(i+1).
        EXPECT_TRUE(showsFile(window->getWidgetByName("Image_21"), "icon_" + std::to_string(i + 1) + ".png")) << i;
        window->removeFromParentAndCleanup(true);
    }
    // Gold went straight to the saved key; the header is refreshed only when it is next filled.
    EXPECT_EQ(gold, header(mode, "ms_4"));
}

// 411 is 200 + 200 + 5 + 6. Buying the character twice leaves 11, so owning it does not block a
// repeat purchase. Offers 0 and 1 then spend the last 11.
TEST_F(LollipopWindowTest, ExchangesRepeatAndTheCharacterCostsAgain) {
    VXLayer* layer = runPlain();
    prefs()->setIntegerForKey("Lollipop", 411);
    LollipopWindow* window = open(layer);
    exchange(window, 5);
    exchange(window, 5);
    EXPECT_EQ(11, savedInt("Lollipop"));
    EXPECT_TRUE(prefs()->getBoolForKey("BuyPerson_3", false));
    exchange(window, 0);
    exchange(window, 1);
    EXPECT_EQ(0, savedInt("Lollipop"));
    EXPECT_EQ(1, savedInt("Sheild"));
    EXPECT_EQ(1, savedInt("Sprilt"));
    EXPECT_EQ("0", count(window));
    // Only a finished touch exchanges. Each other event leaves the balance of 5 untouched.
    for (TouchEventType t : {TOUCH_EVENT_BEGAN, TOUCH_EVENT_MOVED, TOUCH_EVENT_CANCELED}) {
        prefs()->setIntegerForKey("Lollipop", 5);
        window->buttonTouchCallBack(offerButton(window, 0), t);
        EXPECT_EQ(5, savedInt("Lollipop"));
    }
    // A cost of 0 takes nothing, and index 7 lies past the six offers. Either way the balance
    // stays at 5.
    window->showResults(0, 0);
    window->showResults(7, 0);
    EXPECT_EQ(5, savedInt("Lollipop"));
}

// A touch down hides and disables the panel. The touch up that follows does not close the window,
// and the 5-lollipop exchange stays spent (10 − 5).
TEST_F(LollipopWindowTest, ATouchDownOnTheResultPanelHidesIt) {
    Tamber::ModeScene* mode = runMode();
    prefs()->setIntegerForKey("Lollipop", 10);
    LollipopWindow* window = open(mode);
    frame(2);
    EXPECT_TRUE(played("showIn", window));
    EXPECT_FALSE(panelShown(window));
    exchange(window, 0);
    ASSERT_TRUE(panelShown(window));
    // The panel covers the whole window and is listed after the box, so this point hits the panel.
    touchDown(700, 50);
    EXPECT_FALSE(panel(window)->isVisible());
    EXPECT_FALSE(panel(window)->isEnabled());
    touchUp(700, 50);
    EXPECT_EQ(mode, window->getParent());
    EXPECT_EQ(5, savedInt("Lollipop"));
}

// The close button carries tag 6, and the window leaves its parent one frame after the tap, not
// during it.
TEST_F(LollipopWindowTest, CloseRemovesTheWindowOneActionStepAfterTheTap) {
    Tamber::ModeScene* mode = runMode();
    LollipopWindow* window = open(mode);
    frame(2);
    Widget* light = window->getWidgetByName("Image_20");
    float angle = light->getRotation();
    frame(3);
    EXPECT_GT(light->getRotation(), angle + 5.0f);
    Widget* close = box(window)->getChildByName("Button_41");
    EXPECT_EQ(6, close->getTag());
    window->retain();
    // The box centre (400, 240) plus the button's offset (330, 180) gives this point.
    tapAt(730, 420);  // the box's top right
    EXPECT_EQ(mode, window->getParent());
    frame();
    EXPECT_EQ(nullptr, window->getParent());
    window->release();
}

// A seventh list item gets a tag other than 6, so it is not mistaken for the close button. The
// character offer still works: 300 − 200 leaves 100.
TEST_F(LollipopWindowTest, AListItemPastTheSixthDoesNotClose) {
    putLayout("Lollipop.ExportJson", lollipopWidgets(7), {"showIn"});
    Tamber::ModeScene* mode = runMode();
    prefs()->setIntegerForKey("Lollipop", 300);
    LollipopWindow* window = open(mode);
    ASSERT_NE(nullptr, offerButton(window, 6));
    EXPECT_NE(6, offerButton(window, 6)->getTag());
    exchange(window, 5);
    EXPECT_EQ(100, savedInt("Lollipop"));
}

// With an empty layout, showResults still deducts its cost (50 − 5 = 45). Null senders are
// tolerated, and close() still removes the window.
TEST_F(LollipopWindowTest, ALayoutWithoutWidgetsGivesAnInertWindow) {
    putLayout("Lollipop.ExportJson", {});
    VXLayer* layer = runPlain();
    prefs()->setIntegerForKey("Lollipop", 50);
    LollipopWindow* window = open(layer);
    ASSERT_NE(nullptr, window);
    frame(2);
    window->showResults(1, 5);
    EXPECT_EQ(45, savedInt("Lollipop"));
    window->panelTouchCallBack(nullptr, TOUCH_EVENT_BEGAN);
    window->buttonTouchCallBack(nullptr, TOUCH_EVENT_ENDED);
    window->retain();
    window->close();
    EXPECT_EQ(nullptr, window->getParent());
    window->release();
}

}  // namespace
}  // namespace gifttest
