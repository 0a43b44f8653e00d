/*
 * Shows the online-time rewards as cards whose buttons look locked, ready or received, and pays a
 * ready one on tap. init reads a separate layout into its own TouchGroup (mLayoutGroup) and finds
 * every widget through it. A card is ready once g_OnLineTime reaches its threshold and its saved
 * flag "olRewardN" is unset. receivePrize pays each goods of the reward, through the mode scene's
 * header when the parent is a ModeScene, then sets the flag and the received look. update rewrites
 * the time label once a second.
 */
#include "Windows/gift/OnLineWindow.h"

#include <cstdio>
#include <iterator>

#include "VexaExtensions.h"
#include "Studio/Action/ActionManager.h"
#include "Studio/Action/ActionObject.h"

#include "Mode/ModeScene.h"
#include "Public/Amounts.h"
#include "Public/GlobalValues.h"
#include "Public/Tools.h"
#include "Public/WindowFrame.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace Tamber {

namespace {

const char* const kLayoutFile = "Interface/onLineWindow.ExportJson";
const char* const kAnimationFile = "onLineWindow.ExportJson";
const char* const kLockedLook = "online/ol (17).png";
const char* const kReadyLook = "online/ol (16).png";
const char* const kReceivedLook = "online/ol (1).png";

const int kRewardCount = static_cast<int>(std::size(Amounts::kOnlineRewards));
// Tag 5 sits just past the card tags 1 to kRewardCount.
const int kCloseTag = 5;

// Reward 3 gives "olReward3"; these saved flags are what mark a reward as already received.
std::string flagKey(int reward) {
    char key[16];
    std::snprintf(key, sizeof key, "olReward%d", reward);
    return key;
}

void setLook(Button* button, const char* frame, bool touch) {
    if (!button) return;
    button->loadTextureNormal(frame, UI_TEX_TYPE_PLIST);
    button->setTouchEnabled(touch);
}

}  // namespace

OnLineWindow::OnLineWindow() : mLayoutGroup(nullptr), mTimeLabel(nullptr), mEntryAction(nullptr) {}

OnLineWindow::~OnLineWindow() { VX_SAFE_RELEASE(mEntryAction); }

OnLineWindow* OnLineWindow::create() { return WindowFrame::created(new OnLineWindow()); }

bool OnLineWindow::init() {
    if (!TouchGroup::init()) return false;

    mLayoutGroup = TouchGroup::create();
    if (!mLayoutGroup) return false;
    if (Widget* root = GUIReader::shareReader()->widgetFromJsonFile(kLayoutFile)) {
        mLayoutGroup->addWidget(root);
        // Taken now: the animation just registered is the one bound to this window's widgets.
        mEntryAction = ActionManager::shareManager()->getActionByName(kAnimationFile, "show_In");
        VX_SAFE_RETAIN(mEntryAction);
    } else {
        VXLog("OnLineWindow: cannot read %s", kLayoutFile);
    }
    // The group is added even when the layout cannot be read, so the lookups below find nothing
    // and log instead of failing.
    addChild(mLayoutGroup);

    mTimeLabel = dynamic_cast<Label*>(mLayoutGroup->getWidgetByName("Label_6"));
    if (mTimeLabel) mTimeLabel->setVisible(false);
    // Fills the label at once instead of waiting a second for the first scheduled call.
    update(0.0f);

    for (int reward = 1; reward <= kRewardCount; ++reward) {
        Button* button = cardButton(reward);
        if (!button) {
            VXLog("OnLineWindow: no button on card%d", reward);
            continue;
        }
        button->setTag(reward);
        button->addTouchEventListener(this, toucheventselector(OnLineWindow::buttonTouchCallBack));
        // Every card starts locked and untouchable, and the next loop lifts only the cards whose
        // time is reached.
        setLook(button, kLockedLook, false);
    }
    VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
    for (int reward = 1; reward <= kRewardCount; ++reward) {
        // With g_OnLineTime at 700 and a threshold of 600 s, the card is ready unless its flag is
        // set; at 599 it stays locked.
        if (g_OnLineTime < Amounts::kOnlineRewards[reward - 1].seconds) continue;
        if (prefs->getBoolForKey(flagKey(reward).c_str(), false)) {
            setLook(cardButton(reward), kReceivedLook, false);
        } else {
            setLook(cardButton(reward), kReadyLook, true);
        }
    }

    if (Widget* close = mLayoutGroup->getWidgetByName("closeBtn")) {
        close->setTag(kCloseTag);
        close->addTouchEventListener(this, toucheventselector(OnLineWindow::buttonTouchCallBack));
    } else {
        VXLog("OnLineWindow: no closeBtn");
    }

    schedule(schedule_selector(OnLineWindow::update), 1.0f);
    return true;
}

void OnLineWindow::onEnterTransitionDidFinish() {
    TouchGroup::onEnterTransitionDidFinish();
    if (mEntryAction) {
        mEntryAction->play();
    } else {
        VXLog("OnLineWindow: no animation show_In");
    }
}

void OnLineWindow::onExit() {
    // The animation does not retain the widgets it moves; it must not outlive them.
    if (mEntryAction) mEntryAction->stop();
    TouchGroup::onExit();
}

void OnLineWindow::update(float) {
    if (!mTimeLabel) return;
    char text[32];
    // Seconds become minutes and seconds: 754 gives "12:34".
    std::snprintf(text, sizeof text, "%02d:%02d", g_OnLineTime / 60, g_OnLineTime % 60);
    mTimeLabel->setText(text);
}

void OnLineWindow::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Widget* widget = dynamic_cast<Widget*>(sender);
    if (!widget) return;
    int tag = widget->getTag();
    if (tag >= 1 && tag <= kRewardCount) {
        // Only ready buttons are touch-enabled, and receivePrize itself checks neither the time
        // nor the flag.
        receivePrize(tag);
    } else if (tag == kCloseTag) {
        if (getParent()) removeFromParentAndCleanup(true);
    }
}

void OnLineWindow::receivePrize(int reward) {
    if (reward < 1 || reward > kRewardCount) {
        VXLog("OnLineWindow: no reward %d", reward);
        return;
    }
    VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
    // Lives, gold and diamonds show through the mode scene's header; props are saved.
    for (const Amounts::Goods& goods : Amounts::kOnlineRewards[reward - 1].goods) {
        if (!goods.key) continue;
        // A key with a header change method is paid through grant; any other key is added to its
        // saved value.
        if (BaseScene::AmountChange change = BaseScene::changeOf(goods.key)) {
            grant(goods.key, goods.amount, change);
        } else {
            Tools::saveAndAdd(goods.key, goods.amount);
        }
    }
    // Marked after paying and made untouchable, so no later tap in this window reaches it.
    prefs->setBoolForKey(flagKey(reward).c_str(), true);
    setLook(cardButton(reward), kReceivedLook, false);
}

void OnLineWindow::grant(const char* key, int amount, void (ModeScene::*change)()) {
    // The header shows the amount only when the mode scene is under the window; elsewhere it is
    // still saved.
    if (ModeScene* scene = dynamic_cast<ModeScene*>(getParent())) {
        // The amount travels in nCalc, set just before the scene's change method runs.
        nCalc = amount;
        (scene->*change)();
    } else {
        Tools::saveAndAdd(key, amount);
    }
}

Button* OnLineWindow::cardButton(int reward) {
    if (!mLayoutGroup) return nullptr;
    char name[16];
    std::snprintf(name, sizeof name, "card%d", reward);
    Widget* card = mLayoutGroup->getWidgetByName(name);
    // Null when card N or its "btn" child is missing or is not a button; setLook ignores null.
    return card ? dynamic_cast<Button*>(card->getChildByName("btn")) : nullptr;
}

}  // namespace Tamber
