/*
 * Exchanges saved lollipops for goods. init loads the layout, wires the offer buttons and the
 * close button to buttonTouchCallBack, and prepares a hidden result panel. A tap on offer tag t
 * calls showResults(t + 1, price of offer t), which checks the saved "Lollipop" count, writes the
 * goods to their saved key, lowers the count and its label, then shows the panel;
 * panelTouchCallBack hides it again. The entry animation is retained in init, played once the
 * enter transition ends and stopped on exit.
 */
#include "Windows/gift/LollipopWindow.h"

#include <cstdio>
#include <iterator>

#include "VexaExtensions.h"
#include "Studio/Action/ActionManager.h"
#include "Studio/Action/ActionObject.h"

#include "Public/Amounts.h"
#include "Public/Tools.h"
#include "Public/WindowFrame.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace Tamber {

namespace {

const char* const kAnimationFile = "Lollipop.ExportJson";
const int kOfferCount = static_cast<int>(std::size(Amounts::kLollipopOffers));
// Offer buttons take tags 0 to kOfferCount - 1, and this tag sits right after them, which is why
// init wires no more than kOfferCount list items.
const int kCloseTag = 6;

/** The icon shown after each offer's exchange. */
const char* const kOfferIcons[kOfferCount] = {"icon_1.png", "icon_2.png", "icon_3.png",
                                              "icon_4.png", "icon_5.png", "icon_6.png"};

}  // namespace

LollipopWindow::LollipopWindow()
    : mCountLabel(nullptr), mResultPanel(nullptr), mLightImage(nullptr), mResultIcon(nullptr), mEntryAction(nullptr) {}

LollipopWindow::~LollipopWindow() { VX_SAFE_RELEASE(mEntryAction); }

LollipopWindow* LollipopWindow::create() { return WindowFrame::created(new LollipopWindow()); }

bool LollipopWindow::init() {
    if (!TouchGroup::init()) return false;

    if (WindowFrame::loadLayout(this, "Lollipop.ExportJson")) {
        // Taken now: the animation just registered is the one bound to this window's widgets.
        mEntryAction = ActionManager::shareManager()->getActionByName(kAnimationFile, "showIn");
        VX_SAFE_RETAIN(mEntryAction);
    }

    // The panel starts hidden and disabled but touch-enabled with its listener attached, so
    // showResults only has to show and enable it.
    mResultPanel = WindowFrame::findAs<Layout>(this, "Panel_19");
    if (mResultPanel) {
        mResultPanel->setEnabled(false);
        mResultPanel->setVisible(false);
        mResultPanel->setTouchEnabled(true);
        mResultPanel->addTouchEventListener(this, toucheventselector(LollipopWindow::panelTouchCallBack));
    }
    mLightImage = WindowFrame::findAs<ImageView>(this, "Image_20");
    mResultIcon = WindowFrame::findAs<ImageView>(this, "Image_21");

    Widget* box = WindowFrame::find(this, "Box");
    if (ListView* list = WindowFrame::childAs<ListView>(box, "ListView_4")) {
        VXArray* items = list->getItems();
        unsigned int count = items ? items->count() : 0;
        // A mismatch is only logged; the loop below still wires the items present, up to
        // kOfferCount.
        if (count != kOfferCount) VXLog("LollipopWindow: %u offers in the list, %d expected", count, kOfferCount);
        // An item past the sixth would take the close button's tag; it is left unwired.
        for (unsigned int i = 0; i < count && i < static_cast<unsigned int>(kOfferCount); ++i) {
            Widget* item = static_cast<Widget*>(items->objectAtIndex(i));
            if (Button* button = WindowFrame::childAs<Button>(item, "Btn")) {
                button->setTag(static_cast<int>(i));
                button->addTouchEventListener(this, toucheventselector(LollipopWindow::buttonTouchCallBack));
            }
        }
    }
    if (Button* close = WindowFrame::childAs<Button>(box, "Button_41")) {
        close->setTag(kCloseTag);
        close->addTouchEventListener(this, toucheventselector(LollipopWindow::buttonTouchCallBack));
    }

    mCountLabel = WindowFrame::childAs<LabelAtlas>(box, "num");
    // The label starts from the saved count, and showResults keeps it in step after each exchange.
    WindowFrame::setNumber(mCountLabel, VXUserDefault::sharedUserDefault()->getIntegerForKey("Lollipop", 0));

    if (mLightImage) {
        mLightImage->stopAllActions();
        // Rotates 5 degrees every 0.03 s, about 167 degrees a second, for as long as the window
        // lives.
        mLightImage->runAction(VXRepeatForever::create(VXRotateBy::create(0.03f, 5.0f)));
    }
    return true;
}

void LollipopWindow::onEnterTransitionDidFinish() {
    TouchGroup::onEnterTransitionDidFinish();
    if (mEntryAction) {
        mEntryAction->play();
    } else {
        VXLog("LollipopWindow: no animation showIn");
    }
}

void LollipopWindow::onExit() {
    // The animation does not retain the widgets it moves; it must not outlive them.
    if (mEntryAction) mEntryAction->stop();
    TouchGroup::onExit();
}

void LollipopWindow::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Widget* button = dynamic_cast<Widget*>(sender);
    if (!button) return;
    int tag = button->getTag();
    if (tag >= 0 && tag < kOfferCount) {
        // The price comes from the same offer entry the tag indexes, so kind and price always
        // match: tag 2 pays kLollipopOffers[2].price for goods 3.
        showResults(tag + 1, Amounts::kLollipopOffers[tag].price);
    } else if (tag == kCloseTag) {
        // Removal runs from a queued call action rather than inside this touch callback, so it
        // happens after the callback has returned.
        runAction(VXCallFunc::create(this, callfunc_selector(LollipopWindow::close)));
    }
}

// Any touch event hides the panel, the touch-down included, and leaves it disabled as init does.
void LollipopWindow::panelTouchCallBack(VXObject*, TouchEventType) {
    if (!mResultPanel) return;
    mResultPanel->setEnabled(false);
    mResultPanel->setVisible(false);
}

void LollipopWindow::showResults(int kind, int price) {
    if (kind < 1 || kind > kOfferCount) {
        VXLog("LollipopWindow: no goods of kind %d", kind);
        return;
    }
    VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
    int count = prefs->getIntegerForKey("Lollipop", 0);
    // Too few lollipops returns with nothing granted and nothing shown. With 10 saved and a price
    // of 8, the goods are granted and 2 remain.
    if (count < price) return;

    const Amounts::Goods& goods = Amounts::kLollipopOffers[kind - 1].goods;
    if (mResultIcon) mResultIcon->loadTexture(kOfferIcons[kind - 1], UI_TEX_TYPE_LOCAL);
    // Unlock goods set their saved flag to true, so a repeat exchange only costs the price. Other
    // goods add their amount to the saved key.
    if (goods.unlock) {
        prefs->setBoolForKey(goods.key, true);
    } else {
        Tools::saveAndAdd(goods.key, goods.amount);
    }

    prefs->setIntegerForKey("Lollipop", count - price);
    WindowFrame::setNumber(mCountLabel, count - price);
    if (mResultPanel) {
        mResultPanel->setVisible(true);
        mResultPanel->setEnabled(true);
    }
}

void LollipopWindow::close() {
    if (getParent()) removeFromParentAndCleanup(true);
}

}  // namespace Tamber
