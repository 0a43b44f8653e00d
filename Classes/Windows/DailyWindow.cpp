/*
 * Builds the nine-day sign-in calendar from its layout and, while doing so, updates the saved
 * sign-in and online-time state. init works out the offered day, mCurDay, from the saved "CurDays"
 * and "ReceiveDays" values and marks each card as received, current or ahead. It also tags the
 * button so a touch either receives or closes. receivePrize pays the reward once, enables the
 * result panel and starts its animations; gold and diamonds go through the mode scene when the
 * window lies over it, otherwise to saved counts. mTextBuffer is shared scratch space for key and
 * frame names.
 */
#include "Windows/DailyWindow.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "VexaExtensions.h"

#include "Mode/ModeScene.h"
#include "Public/Amounts.h"
#include "Public/GlobalValues.h"
#include "Public/Prefs.h"
#include "Public/Tools.h"
#include "Public/WindowFrame.h"


using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace Tamber {

namespace {

const char* const kLayoutFile = "Interface/denglujiangli.ExportJson";
const char* const kActionFile = "denglujiangli.ExportJson";
// Cards are looked up as "day1" to "day9" under "denglu_panel".
const int kDayCount = 9;

/** The streak's next day: "ReceiveDays" + 1. */
long long nextStreakDay() { return static_cast<long long>(prefs()->getIntegerForKey("ReceiveDays", 0)) + 1; }

// Every animation of this window comes from kActionFile; `done` may be null when nothing follows.
void playAction(const char* name, VXCallFunc* done) { WindowFrame::playAnimation(kActionFile, name, done); }

}  // namespace

DailyWindow::DailyWindow()
    : mIsFromMode(false), mCurDay(kDay1), mCanReceive(false), mReceived(false), mResultPanel(nullptr) {
    mTextBuffer[0] = '\0';
}

DailyWindow::~DailyWindow() {}

// Fails only when TouchGroup::init fails; a missing layout or widget is logged and the window is
// still created.
DailyWindow* DailyWindow::create(bool fromMode) {
    DailyWindow* window = new DailyWindow();
    if (window->init(fromMode)) {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

bool DailyWindow::init(bool fromMode) {
    if (!TouchGroup::init()) return false;

    if (Widget* root = GUIReader::shareReader()->widgetFromJsonFile(kLayoutFile)) {
        addWidget(root);
    } else {
        VXLog("DailyWindow: cannot read %s", kLayoutFile);
    }
    mIsFromMode = fromMode;
    const int runDay = Tools::getApplicationRunDay();
    mCanReceive = false;
    mReceived = false;

    if (!prefs()->getBoolForKey("FirstRun", false)) {
        // The very first opening continues a streak, so day 1 is offered at once.
        prefs()->setBoolForKey("FirstRun", true);
        // Example: runDay 50 saves CurDays 49, so the check below sees a gap of one and takes next
        // day 0 + 1 = 1 as receivable.
        prefs()->setIntegerForKey("CurDays", runDay - 1);
        prefs()->setIntegerForKey("ReceiveDays", 0);
    }
    const int lastDay = prefs()->getIntegerForKey("CurDays", 0);
    // Runs on the first opening of a run day only, since CurDays is then set to runDay.
    if (lastDay != runDay) {
        // Clears the four online reward flags "olReward1" to "olReward4".
        for (int i = 1; i <= 4; ++i) {
            std::snprintf(mTextBuffer, sizeof(mTextBuffer), "olReward%d", i);
            prefs()->setBoolForKey(mTextBuffer, false);
        }
        g_OnLineTime = 0;
        prefs()->setIntegerForKey("olTimes", 0);
        g_FreeTurnCount += 1;  // the day's free turn, as the game's globals promise
        prefs()->setIntegerForKey("CurDays", runDay);
        // Wide arithmetic: a damaged saved value must not overflow. A clock set back by one day
        // counts as the next day too.
        if (std::llabs(static_cast<long long>(lastDay) - runDay) == 1) {
            // "ReceiveDays" is overwritten with the offered day before any receipt, so a later
            // opening the same day counts that day as past. Example: saved 3, so day 4 is offered
            // and saved, and reopening shows 5 as current.
            mCanReceive = true;
            mCurDay = static_cast<int>(std::min<long long>(nextStreakDay(), kDay9));
            prefs()->setIntegerForKey("ReceiveDays", mCurDay);
        } else {
            // A gap of more than one day restarts the streak at day 1 but leaves mCanReceive
            // false, so the button only closes.
            mCurDay = kDay1;
            prefs()->setIntegerForKey("ReceiveDays", 0);
        }
    } else {
        // Not capped: after day 9 the calendar shows every card as received.
        mCurDay = static_cast<int>(std::min<long long>(nextStreakDay(), INT_MAX));
        // On the same day the online timer resumes from its saved value instead of restarting.
        g_OnLineTime = prefs()->getIntegerForKey("olTimes", 0);
    }

    Widget* panel = getWidgetByName("denglu_panel");
    if (!panel) VXLog("DailyWindow: widget denglu_panel missing from %s", kLayoutFile);
    for (int d = 1; d <= kDayCount; ++d) {
        std::snprintf(mTextBuffer, sizeof(mTextBuffer), "day%d", d);
        ImageView* card = panel ? dynamic_cast<ImageView*>(panel->getChildByName(mTextBuffer)) : nullptr;
        if (!card) {
            VXLog("DailyWindow: card %s missing from %s", mTextBuffer, kLayoutFile);
            continue;
        }
        card->setTag(d);
        setCardState(card, d < mCurDay ? kSigninReceived : d == mCurDay ? kSigninCurrent : kSigninAhead);
        // Day 8's card shows no mark while it is current.
        if (d == kDay8 && mCurDay == kDay8) setCardState(card, kSigninAhead);
    }

    // The result panel stays disabled and untouchable until receivePrize opens it.
    mResultPanel = dynamic_cast<Layout*>(getWidgetByName("Panel_106"));
    if (mResultPanel) {
        mResultPanel->setEnabled(false);
        mResultPanel->setTouchEnabled(false);
    } else {
        VXLog("DailyWindow: widget Panel_106 missing from %s", kLayoutFile);
    }

    Button* button = panel ? dynamic_cast<Button*>(panel->getChildByName("btn_lingqu")) : nullptr;
    if (button) {
        // Only the new-day opening that continues the streak gets the receive tag; every other
        // opening can only close.
        button->setTag(mCanReceive ? Enumerate::kButtonReceive : Enumerate::kButtonClose);
        button->addTouchEventListener(this, toucheventselector(DailyWindow::buttonTouchCallBack));
    } else {
        VXLog("DailyWindow: widget btn_lingqu missing from %s", kLayoutFile);
    }
    return true;
}

void DailyWindow::onEnterTransitionDidFinish() {
    TouchGroup::onEnterTransitionDidFinish();
    playAction("denglujiangli_in", nullptr);
}

void DailyWindow::setCardState(ImageView* card, SigninState state) {
    if (!card) return;
    Widget* received = card->getChildByName("Image_11");
    Widget* current = card->getChildByName("Image_10");
    if (received) received->setVisible(state == kSigninReceived);
    if (current) current->setVisible(state == kSigninCurrent);
}

void DailyWindow::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Button* button = dynamic_cast<Button*>(sender);
    if (!button) return;
    switch (button->getTag()) {
        case Enumerate::kButtonClose:
            Tools::playSound("voice/sound/sound_1.caf");
            close();
            break;
        case Enumerate::kButtonReceive:
            Tools::playSound("voice/sound/sound_1.caf");
            // mCurDay is 1 to 9 whenever the receive tag was set, because init caps it with kDay9
            // in that branch.
            receivePrize(static_cast<Days>(mCurDay));
            break;
        default:
            break;
    }
}

void DailyWindow::receivePrize(Days day) {
    // The layout's result panel covers the button after a receipt; this holds even where it
    // does not, so one day's reward is paid once.
    if (mReceived) return;
    mReceived = true;

    if (mResultPanel) {
        mResultPanel->setEnabled(true);
        mResultPanel->setTouchEnabled(true);
        // The closing listener is attached only here, so the panel closes the window only after a
        // receipt.
        mResultPanel->addTouchEventListener(this, toucheventselector(DailyWindow::closeWindows));
    }
    playAction("gongxihuode_in", VXCallFunc::create(this, callfunc_selector(DailyWindow::showActionPlayEndCallBack)));

    // Rewards are indexed from zero, so day 1 reads kSigninRewards[0]; out-of-range days skip
    // payment but still set the picture.
    if (day >= kDay1 && day <= kDay9) {
        // Gold and diamonds show through the mode scene's header; props and characters are saved.
        const Amounts::Goods& reward = Amounts::kSigninRewards[day - kDay1];
        // An unlock reward only sets its saved flag to true; its amount is not used.
        if (reward.unlock) {
            prefs()->setBoolForKey(reward.key, true);
        } else if (std::strcmp(reward.key, "GoldNumber") == 0) {
            grantWealth(false, reward.amount);
        } else if (std::strcmp(reward.key, "DiamondNumber") == 0) {
            grantWealth(true, reward.amount);
        } else {
            addSaved(reward.key, reward.amount);
        }
    }

    // Example: day 9 shows frame "denglujiangli/day9.png" from a loaded plist.
    std::snprintf(mTextBuffer, sizeof(mTextBuffer), "denglujiangli/day%d.png", static_cast<int>(day));
    setPrizeType(mResultPanel, mTextBuffer);
}

void DailyWindow::closeWindows(VXObject* /*sender*/, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    close();
}

void DailyWindow::showActionPlayEndCallBack() { playAction("gongxihuode_test", nullptr); }

void DailyWindow::setPrizeType(Layout* panel, const char* frame) {
    if (!panel || !frame) return;
    ImageView* picture = dynamic_cast<ImageView*>(panel->getChildByName("Image_8_0"));
    if (picture) {
        picture->loadTexture(frame, UI_TEX_TYPE_PLIST);
    } else {
        VXLog("DailyWindow: widget Image_8_0 missing from %s", kLayoutFile);
    }
}

void DailyWindow::close() {
    // Only the children are removed; the empty window stays attached to its parent.
    setTouchEnabled(false);
    removeAllChildrenWithCleanup(true);
}

void DailyWindow::addSaved(const char* key, int amount) {
    Tools::saveAndAdd(key, amount);
}

void DailyWindow::grantWealth(bool diamonds, int amount) {
    if (mIsFromMode) {
        if (ModeScene* scene = dynamic_cast<ModeScene*>(getParent())) {
            // The amount is stored in nCalc before the scene's change call, which takes no
            // argument.
            nCalc = amount;
            if (diamonds) {
                scene->changeDiamondNumber();
            } else {
                scene->changeGoldNumber();
            }
            return;
        }
        // Reached when the window was created with fromMode but its parent is not a ModeScene, so
        // the reward is saved as if there were no mode scene.
        VXLog("DailyWindow: not over the mode scene; saving the reward directly");
    }
    addSaved(diamonds ? "DiamondNumber" : "GoldNumber", amount);
}

}  // namespace Tamber
