/*
 * Runs the shop window. It has two tabs, lives and gold, each a panel of numbered boxes with a buy
 * button, and the lives tab's first box starts a rewarded video. init loads the layout, tags each
 * buy button 150 plus its box number and sends every tap to buttonTouchCallBack; resetGoodsType
 * and checkBtnListener keep one tab shown and only its buttons touchable. A purchase checks the
 * diamond count, passes the amounts one at a time through nCalc to the opener's callbacks from
 * setBuyResultFunc, then plays the result panel. cleanup drops those callbacks when the scene goes
 * and moves a running video's payout to a PendingVideo.
 */
#include "Windows/ShopWindow.h"

#include <cstdio>

#include "VexaExtensions.h"

#include "Public/AdBridge.h"
#include "Public/Amounts.h"
#include "Public/GlobalValues.h"
#include "Public/Prefs.h"
#include "Public/Tools.h"
#include "Public/WindowFrame.h"
#include "Windows/TipWindow.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace Tamber {

namespace {

const char* const kActionFile = "Supply.ExportJson";
// Index 0 is the lives tab and 1 the gold tab; m_currentTab and the check box tags use the same
// numbering.
const char* const kTabBoxes[2] = {"TiLiBtn", "JinBiBtn"};
const char* const kTabPanels[2] = {"TiLiPanel", "JinBiPanel"};

// Indexed [row][boxIndex - 1][layer]. Row 0 is lives and row 1 gold; layer 0 goes to the outer
// image and layer 1 to the inner one.
const char* const kResultImages[2][3][2] = {
    {{"shop/shop_8.png", "shop/shop_17.png"},
     {"shop/shop_9.png", "shop/shop_18.png"},
     {"shop/shop_10.png", "shop/shop_19.png"}},
    {{"shop/shop_11.png", "shop/shop_20.png"},
     {"shop/shop_12.png", "shop/shop_21.png"},
     {"shop/shop_13.png", "shop/shop_22.png"}},
};

// A missing animation is skipped; its end callback then runs at once so the window's flow
// goes on as if it had played.
void playNamedAction(const char* name, VXObject* target = nullptr, SEL_CallFunc done = nullptr) {
    // The end callback is built only when both a target and a selector are given; otherwise the
    // animation plays with none.
    WindowFrame::playAnimation(kActionFile, name, target && done ? VXCallFunc::create(target, done) : nullptr);
}

void stopNamedAction(const char* name) { WindowFrame::stopAnimation(kActionFile, name); }

// The label pointer may outlive its scene; it is only trusted when the running scene still
// holds a node at that address.
bool holdsNode(VXNode* root, const VXNode* wanted) {
    // Searches the tree under root depth first and stops at the first match. A null root or a node
    // without children ends that branch with false.
    if (!root) return false;
    if (root == wanted) return true;
    VXArray* children = root->getChildren();
    if (!children) return false;
    for (unsigned i = 0; i < children->count(); ++i) {
        if (holdsNode(dynamic_cast<VXNode*>(children->objectAtIndex(i)), wanted)) return true;
    }
    return false;
}

void runCallback(VXCallFunc* func, const char* what) {
    if (func) {
        func->execute();
    } else {
        VXLog("ShopWindow: no %s callback to hand the amount to", what);
    }
}

// A finished video: counted for the day, its lives through the opener's callback, and the
// remaining-videos label of the mode or level screen when it still shows.
void rewardVideo(VXCallFunc* lives) {
    const std::string key = Tools::todayVideoCountKey();
    // Today's count goes up by one before the label is worked out, so the label already counts
    // this video.
    prefs()->setIntegerForKey(key.c_str(), prefs()->getIntegerForKey(key.c_str(), 0) + 1);

    // The amount reaches the opener through the shared nCalc, which is set just before the
    // callback runs.
    nCalc = Amounts::kVideoLives;
    runCallback(lives, "lives");

    VXDirector* director = VXDirector::sharedDirector();
    if (freeGoldLabel && holdsNode(director->getRunningScene(), freeGoldLabel)) {
        // The label counts down from three. After the second video today the count is 2, so the
        // label reads 1.
        const int left = 3 - prefs()->getIntegerForKey(Tools::todayVideoCountKey().c_str(), 0);
        char text[64];
        std::snprintf(text, sizeof(text), "今天剩余次数:%d次", left);
        freeGoldLabel->setText(text);
    }
}

// A video still playing when its shop's scene goes keeps being paid for: this takes the shop's
// place in the ad bridge with the opener's lives callback. The bridge alone holds it, so a video
// that never ends frees the opener with it.
class PendingVideo : public VXObject {
public:
    // The lives callback is retained here, so it outlives cleanup releasing the shop's own
    // reference right afterwards.
    explicit PendingVideo(VXCallFunc* lives) : m_lives(lives) { m_lives->retain(); }
    ~PendingVideo() override { m_lives->release(); }
    void complete() { rewardVideo(m_lives); }

private:
    VXCallFunc* m_lives;
};

}  // namespace

ShopWindow::ShopWindow()
    : m_screen(Enumerate::kScreenNone),
      m_callback(nullptr),
      m_buttons(nullptr),
      m_panels(nullptr),
      m_currentTab(0),
      m_livesTab(nullptr),
      m_goldTab(nullptr),
      m_livesFunc(nullptr),
      m_goldFunc(nullptr),
      m_diamondsFunc(nullptr),
      m_resultPanel(nullptr) {}

ShopWindow::~ShopWindow() {
    VX_SAFE_RELEASE_NULL(m_callback);
    VX_SAFE_RELEASE_NULL(m_buttons);
    VX_SAFE_RELEASE_NULL(m_panels);
    VX_SAFE_RELEASE_NULL(m_livesFunc);
    VX_SAFE_RELEASE_NULL(m_goldFunc);
    VX_SAFE_RELEASE_NULL(m_diamondsFunc);
}

// When init fails, the window is deleted at once, and the destructor releases whatever init had
// already retained.
ShopWindow* ShopWindow::create(Enumerate::GoodsClasses goods, Enumerate::ScreenIndex screen,
                               VXCallFunc* callback) {
    ShopWindow* window = new ShopWindow();
    if (window->init(goods, screen, callback)) {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

bool ShopWindow::init(Enumerate::GoodsClasses goods, Enumerate::ScreenIndex screen, VXCallFunc* callback) {
    if (!TouchGroup::init()) return false;
    m_screen = screen;
    // Retaining before releasing keeps a callback alive when it is passed in a second time.
    VX_SAFE_RETAIN(callback);
    VX_SAFE_RELEASE(m_callback);
    m_callback = callback;

    // Before the scene (0) and the windows of default priority.
    setTouchPriority(-10);

    // Retained because create gives an autoreleased array; the destructor releases it.
    m_buttons = VXArray::create();
    m_buttons->retain();
    if (!WindowFrame::loadLayout(this, "Supply.ExportJson")) return false;

    m_resultPanel = dynamic_cast<Layout*>(getWidgetByName("Panel_87"));
    if (m_resultPanel) {
        m_resultPanel->setEnabled(false);
        m_resultPanel->setVisible(false);
    } else {
        VXLog("ShopWindow: no result panel \"Panel_87\"");
    }

    // Any goods other than gold opens the lives tab.
    m_currentTab = goods == Enumerate::kGoodsGold ? 1 : 0;

    Widget* shopPanel = getWidgetByName("shopPanel");
    if (!shopPanel) VXLog("ShopWindow: no \"shopPanel\"");
    // Pointers to the two members let one loop fill them in tab order. Each box's tag is its tab
    // index, which checkBtnListener compares with m_currentTab.
    CheckBox** tabs[2] = {&m_livesTab, &m_goldTab};
    for (int tab = 0; tab < 2; ++tab) {
        CheckBox* box = shopPanel ? dynamic_cast<CheckBox*>(shopPanel->getChildByName(kTabBoxes[tab])) : nullptr;
        *tabs[tab] = box;
        if (!box) {
            VXLog("ShopWindow: no tab check box \"%s\"", kTabBoxes[tab]);
            continue;
        }
        box->setTag(tab);
        box->addEventListenerCheckBox(this, checkboxselectedeventselector(ShopWindow::checkBtnListener));
    }

    if (Button* close = dynamic_cast<Button*>(getWidgetByName("closeBtn"))) {
        close->setTag(Enumerate::kButtonClose);
        close->addTouchEventListener(this, toucheventselector(ShopWindow::buttonTouchCallBack));
        m_buttons->addObject(close);
    } else {
        VXLog("ShopWindow: no \"closeBtn\"");
    }

    m_panels = VXArray::create();
    m_panels->retain();
    for (int tab = 0; tab < 2; ++tab) {
        Layout* panel = shopPanel ? dynamic_cast<Layout*>(shopPanel->getChildByName(kTabPanels[tab])) : nullptr;
        if (!panel) {
            // Keeps the array in tab order; a missing panel is skipped where it is used.
            VXLog("ShopWindow: no panel \"%s\"", kTabPanels[tab]);
            m_panels->addObject(Layout::create());
            continue;
        }
        m_panels->addObject(panel);
        const unsigned count = panel->getChildrenCount();
        // Box names run from Box1 up to the panel's child count, so three children give Box1 to
        // Box3. A box without a buyBtn is logged and skipped.
        for (unsigned n = 1; n <= count; ++n) {
            char name[16];
            std::snprintf(name, sizeof(name), "Box%u", n);
            Widget* box = panel->getChildByName(name);
            Button* buy = box ? dynamic_cast<Button*>(box->getChildByName("buyBtn")) : nullptr;
            if (!buy) {
                VXLog("ShopWindow: no \"%s\" with a \"buyBtn\" in \"%s\"", name, kTabPanels[tab]);
                continue;
            }
            // Buy buttons start untouchable, and resetGoodsType at the end enables only those on
            // the shown tab. Tags run 151 for Box1, 152 for Box2 and so on, and
            // buttonTouchCallBack decodes them.
            buy->setTouchEnabled(false);
            buy->setTag(static_cast<int>(150 + n));
            buy->addTouchEventListener(this, toucheventselector(ShopWindow::buttonTouchCallBack));
            m_buttons->addObject(buy);
        }
    }

    resetGoodsType(goods);
    return true;
}

void ShopWindow::setBuyResultFunc(VXCallFunc* lives, VXCallFunc* gold, VXCallFunc* diamonds) {
    VX_SAFE_RETAIN(lives);
    VX_SAFE_RETAIN(gold);
    VX_SAFE_RETAIN(diamonds);
    VX_SAFE_RELEASE(m_livesFunc);
    VX_SAFE_RELEASE(m_goldFunc);
    VX_SAFE_RELEASE(m_diamondsFunc);
    m_livesFunc = lives;
    m_goldFunc = gold;
    m_diamondsFunc = diamonds;
}

void ShopWindow::cleanup() {
    if (m_livesFunc) {
        PendingVideo* pending = new PendingVideo(m_livesFunc);
        handOverAdSucceedFun(this, VXCallFunc::create(pending, callfunc_selector(PendingVideo::complete)));
        // Drops the reference taken by new, so the object lives on only through the callback
        // handed to the bridge.
        pending->release();
    }
    // The callbacks hold the opener, which holds this window: let go when the scene goes, or
    // neither would ever be freed.
    VX_SAFE_RELEASE_NULL(m_livesFunc);
    VX_SAFE_RELEASE_NULL(m_goldFunc);
    VX_SAFE_RELEASE_NULL(m_diamondsFunc);
    VX_SAFE_RELEASE_NULL(m_callback);
    TouchGroup::cleanup();
}

void ShopWindow::onEnterTransitionDidFinish() {
    TouchGroup::onEnterTransitionDidFinish();
    Tools::Event_Statistical(Enumerate::kStatShopShown);
    Tools::playSound("voice/sound/sound_1.caf");
    playNamedAction("show", this, callfunc_selector(ShopWindow::entranceActionEndCallBack));
    playNamedAction("shop_test");
}

void ShopWindow::entranceActionEndCallBack() {}

Layout* ShopWindow::panelOfTab(int tab) const {
    // A negative or out-of-range tab gives null, as does a missing array. A placeholder layout
    // from init is returned like a real panel.
    if (!m_panels || tab < 0 || static_cast<unsigned>(tab) >= m_panels->count()) return nullptr;
    return dynamic_cast<Layout*>(m_panels->objectAtIndex(tab));
}

CheckBox* ShopWindow::checkBoxOfTab(int tab) const { return tab == 0 ? m_livesTab : tab == 1 ? m_goldTab : nullptr; }

void ShopWindow::resetGoodsType(Enumerate::GoodsClasses goods) {
    // For example, gold shows tab 1 and hides tab 0; any other goods shows tab 0.
    const int shown = goods == Enumerate::kGoodsGold ? 1 : 0;
    for (int tab = 0; tab < 2; ++tab) {
        if (CheckBox* box = checkBoxOfTab(tab)) box->setSelectedState(tab == shown);
    }
    // The shown panel is switched on and the other one off, so hidden buy buttons cannot take
    // touches.
    if (Layout* panel = panelOfTab(shown)) changePanelBtnState(panel, true);
    if (Layout* panel = panelOfTab(1 - shown)) changePanelBtnState(panel, false);
}

void ShopWindow::changePanelBtnState(Layout* panel, bool on) {
    if (!panel) return;
    panel->setEnabled(on);
    panel->setVisible(on);
    const unsigned count = panel->getChildrenCount();
    // Walks Box1 to BoxN as init does, so only the buttons init could find are toggled.
    for (unsigned n = 1; n <= count; ++n) {
        char name[16];
        std::snprintf(name, sizeof(name), "Box%u", n);
        Widget* box = panel->getChildByName(name);
        Widget* buy = box ? box->getChildByName("buyBtn") : nullptr;
        if (!buy) continue;
        buy->setVisible(on);
        buy->setTouchEnabled(on);
    }
}

void ShopWindow::checkBtnListener(VXObject* sender, CheckBoxEventType type) {
    (void)type;
    CheckBox* box = dynamic_cast<CheckBox*>(sender);
    if (!box) return;
    Tools::playSound("voice/sound/triggerShopBtnSound.caf");
    const int tag = box->getTag();
    // resetGoodsType takes goods numbered from 1, so tab 0 maps to lives (1) and tab 1 to gold
    // (2).
    if (tag != m_currentTab) {
        m_currentTab = tag;
        resetGoodsType(static_cast<Enumerate::GoodsClasses>(tag + 1));
    } else {
        // The shown tab cannot be switched off.
        box->setSelectedState(true);
    }
}

void ShopWindow::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Widget* button = dynamic_cast<Widget*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    // The close tag is checked before the buy tag range below.
    if (tag == Enumerate::kButtonClose) {
        Tools::playSound("voice/sound/returnBtnSound.caf");
        setTouchEnabled(false);
        removeAllChildrenWithCleanup(true);
        return;
    }
    // Only the four buy tags act. Tag 151 starts the video on the lives tab and does nothing on
    // the gold tab.
    if (tag < 151 || tag > 154) return;
    Tools::playSound("voice/sound/triggerShopBtnSound.caf");
    if (tag == 151) {
        if (m_currentTab == 0) startVideo();
        return;
    }
    // For example, Box3 has tag 153, which gives boxIndex 2 and the deal kShopDeals[tab][1].
    const int boxIndex = tag - 151;
    // Box index 1 to 3 (tags 152 to 154).
    const Amounts::Deal& deal = Amounts::kShopDeals[m_currentTab == 1 ? 1 : 0][boxIndex - 1];
    const Enumerate::GoodsClasses goods = m_currentTab == 1 ? Enumerate::kGoodsGold : Enumerate::kGoodsLives;
    // The amount and price come from the shown tab's row, and payment is always in diamonds here.
    buySpecifiedGoods(goods, deal.amount, Enumerate::kCostDiamonds, deal.price, boxIndex);
}

void ShopWindow::startVideo() {
    const int count = prefs()->getIntegerForKey(Tools::todayVideoCountKey().c_str(), 0);
    // The bridge gets today's count and a success callback that pays through completeVedio; no
    // second callback is passed.
    showVedioAd(count, VXCallFunc::create(this, callfunc_selector(ShopWindow::completeVedio)), nullptr);
}

// Uses the lives callback that is set at the moment the video ends.
void ShopWindow::completeVedio() { rewardVideo(m_livesFunc); }

void ShopWindow::buySpecifiedGoods(Enumerate::GoodsClasses goods, int amount, Enumerate::CostClasses cost,
                                   int price, int boxIndex) {
    (void)cost;
    // With too few diamonds, for example 15 against a price of 20, the tip shows and nothing is
    // paid.
    if (Tools::getCurrentDiamondNumber() < price) {
        showTip();
        return;
    }
    // The diamond callback runs first with the negative price. nCalc is then overwritten with the
    // amount for the goods callback, so each callback has to read nCalc while it runs.
    nCalc = -price;
    runCallback(m_diamondsFunc, "diamonds");
    if (goods == Enumerate::kGoodsLives) {
        Tools::VirtualGoods_Statistical(Enumerate::kStatGoodsLives, amount);
        nCalc = amount;
        runCallback(m_livesFunc, "lives");
    } else if (goods == Enumerate::kGoodsGold) {
        Tools::VirtualGoods_Statistical(Enumerate::kStatGoodsGold, amount);
        nCalc = amount;
        runCallback(m_goldFunc, "gold");
    }
    showGoodsBuyResultPanle(goods, boxIndex);
}

void ShopWindow::showGoodsBuyResultPanle(Enumerate::GoodsClasses goods, int boxIndex) {
    Tools::playSound("voice/sound/obtain.caf");
    if (!m_resultPanel) return;
    m_resultPanel->setTouchEnabled(true);
    const int row = goods == Enumerate::kGoodsGold ? 1 : 0;
    // A box index outside 1 to 3 keeps the images from the last showing and only replays the
    // panel.
    if (boxIndex >= 1 && boxIndex <= 3) {
        ImageView* outer = dynamic_cast<ImageView*>(m_resultPanel->getChildByName("Image_89"));
        ImageView* inner = outer ? dynamic_cast<ImageView*>(outer->getChildByName("Image_90")) : nullptr;
        if (outer) outer->loadTexture(kResultImages[row][boxIndex - 1][0], UI_TEX_TYPE_PLIST);
        if (inner) inner->loadTexture(kResultImages[row][boxIndex - 1][1], UI_TEX_TYPE_PLIST);
        if (!outer || !inner) VXLog("ShopWindow: result panel lacks \"Image_89\" or \"Image_90\"");
    }
    m_resultPanel->setVisible(true);
    m_resultPanel->setEnabled(true);
    // The dismiss listener is added only when the entrance animation ends, so a tap during the
    // animation cannot close the panel.
    playNamedAction("gongxihuode_in", this, callfunc_selector(ShopWindow::goodsPanelActionEndCallBack));
}

void ShopWindow::goodsPanelActionEndCallBack() {
    playNamedAction("gongxihuode_test");
    if (m_resultPanel) {
        m_resultPanel->addTouchEventListener(this, toucheventselector(ShopWindow::closeGoodsPanel));
    }
}

void ShopWindow::closeGoodsPanel(VXObject* sender, TouchEventType type) {
    (void)sender;
    if (type != TOUCH_EVENT_ENDED) return;
    // The idle animation that began when the entrance ended is stopped before the panel hides.
    stopNamedAction("gongxihuode_test");
    if (!m_resultPanel) return;
    m_resultPanel->setTouchEnabled(false);
    m_resultPanel->setEnabled(false);
    m_resultPanel->setVisible(false);
}

void ShopWindow::showTip() {
    TipWindow* tip = TipWindow::create();
    if (!tip) {
        VXLog("ShopWindow: the tip window could not be built");
        return;
    }
    // A priority of -128 lies below the shop's -10, so the tip takes touches before the shop, and
    // the very large z-order draws it over everything else in the window.
    tip->setTouchPriority(-128);
    addChild(tip, 999999999);
}

}  // namespace Tamber
