/*
 * Shows the player's current daily mission and pays its prizes. init reads the saved hero flag,
 * mission id, group and progress from prefs and looks the id up in Tools::mNormalMissionVec
 * through getCurMission. It draws a replacement when the id is not found, and showMission then
 * fills the layout widgets. The receive button is enabled only when progress reaches the target;
 * it runs receivePrize, which hands each prize kind to grant, and then resetCurMission, which
 * advances the group, saves zero progress and draws the next mission. Group counts run 0..5, then
 * a hero mission with group -1, after which the count restarts at 0.
 */
#include "Windows/MissionWindow.h"

#include <cstdio>
#include <cstdlib>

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

const char* const kLayoutFile = "Interface/meiri.ExportJson";
const char* const kActionFile = "meiri.ExportJson";

// Ordinary missions are table rows 0..19, hero missions rows 20..24.
const int kOrdinaryRows = 20;
const int kHeroRows = 5;
const int kMissionsPerGroup = 5;  // group counts 0..5, then the hero mission

// The receive button takes touches only when the mission is complete, and looks it: dimmed
// until then.
void setReceivable(Button* button, bool on) {
    if (!button) return;
    button->setTouchEnabled(on);
    button->setBright(on);
}

}  // namespace

MissionWindow::MissionWindow()
    : mMissIndex(0), mMissGroup(0), mCompleteNum(0), mIsHeroMission(false), mCurMission(0, 0, 0, {}),
      mPanel(nullptr), mReceiveBtn(nullptr), mCloseBtn(nullptr), mDescribe(nullptr), mProgressLabel(nullptr),
      mTargetLabel(nullptr), mProgressBar(nullptr), mPrizeIcon1(nullptr), mPrizeIcon2(nullptr),
      mGroupBadge(nullptr), mGroupLabel(nullptr), mHeroBadge(nullptr) {
    // An empty string keeps the buffer valid before the first snprintf writes it.
    mTextBuffer[0] = '\0';
}

MissionWindow::~MissionWindow() {}

MissionWindow* MissionWindow::create() { return WindowFrame::created(new MissionWindow()); }

bool MissionWindow::init() {
    if (!TouchGroup::init()) return false;

    // A missing layout is logged but init carries on; the widget pointers below are checked before
    // each use.
    if (Widget* root = GUIReader::shareReader()->widgetFromJsonFile(kLayoutFile)) {
        addWidget(root);
    } else {
        VXLog("MissionWindow: cannot read %s", kLayoutFile);
    }
    mPanel = getWidgetByName("meiri_panel");
    if (!mPanel) VXLog("MissionWindow: widget meiri_panel missing from %s", kLayoutFile);
    mReceiveBtn = WindowFrame::childAs<Button>(mPanel, "btn4");
    mCloseBtn = WindowFrame::childAs<Button>(mPanel, "closeBtn");
    mDescribe = WindowFrame::childAs<ImageView>(mPanel, "btn1");
    mProgressLabel = WindowFrame::childAs<LabelAtlas>(mPanel, "AtlasLabel_1");
    mTargetLabel = WindowFrame::childAs<LabelAtlas>(mPanel, "AtlasLabel_2");
    mProgressBar = WindowFrame::childAs<LoadingBar>(mPanel, "ProgressBar_72");
    // The prize icons are searched from the window's root, not under the panel.
    mPrizeIcon1 = dynamic_cast<ImageView*>(getWidgetByName("btn2"));
    mPrizeIcon2 = dynamic_cast<ImageView*>(getWidgetByName("btn3"));
    if (!mPrizeIcon1 || !mPrizeIcon2) VXLog("MissionWindow: prize icons missing from %s", kLayoutFile);
    mGroupBadge = WindowFrame::childAs<ImageView>(mPanel, "btn6");
    mGroupLabel = WindowFrame::childAs<LabelAtlas>(mGroupBadge, "AtlasLabel");
    mHeroBadge = WindowFrame::childAs<ImageView>(mPanel, "btn7");

    if (mReceiveBtn) {
        mReceiveBtn->setTag(Enumerate::kButtonReceive);
        mReceiveBtn->setTouchEnabled(true);
        mReceiveBtn->addTouchEventListener(this, toucheventselector(MissionWindow::normalBtnCallBack));
    }
    if (mCloseBtn) {
        mCloseBtn->setTag(Enumerate::kButtonClose);
        mCloseBtn->setTouchEnabled(true);
        mCloseBtn->addTouchEventListener(this, toucheventselector(MissionWindow::normalBtnCallBack));
    }

    // On a first run MissIndex defaults to 0; unless some table row has id 0, getCurMission
    // returns the empty row and a mission is drawn below.
    mIsHeroMission = prefs()->getBoolForKey("isHeroMission", false);
    mMissIndex = prefs()->getIntegerForKey("MissIndex", 0);
    mMissGroup = prefs()->getIntegerForKey("MissGroup", 0);
    mCompleteNum = prefs()->getIntegerForKey("MissionComplateNum", 0);

    // A match also sets g_nDailyTaskMaxCount to the row's target.
    mCurMission = getCurMission(mMissIndex);
    // Kept for the log line, since drawMission overwrites mMissIndex.
    const int savedIndex = mMissIndex;
    // drawMission fails only when the table is short; the empty row then stays and the window
    // shows no mission.
    if (mCurMission.missionId == 0 && drawMission(mIsHeroMission)) {
        // A saved id outside the table would leave the player without a mission for good: start
        // a fresh one of the same kind.
        VXLog("MissionWindow: saved mission %d unknown; drew mission %d", savedIndex, mMissIndex);
        mCompleteNum = 0;
        prefs()->setIntegerForKey("MissionComplateNum", 0);
        // Looked up again through getCurMission so that g_nDailyTaskMaxCount follows the drawn
        // row's target.
        mCurMission = getCurMission(mMissIndex);
    }
    showMission();
    // Example: with a target of 10, saved progress of 10 or more enables the button. The empty row
    // (id 0, target 0) keeps it off even though 0 >= 0.
    setReceivable(mReceiveBtn, mCurMission.missionId != 0 && mCompleteNum >= mCurMission.target);
    return true;
}

void MissionWindow::onEnterTransitionDidFinish() {
    TouchGroup::onEnterTransitionDidFinish();
    WindowFrame::playAnimation(kActionFile, "meiri_in");
}

Structure::Missions MissionWindow::getCurMission(int index) {
    for (const Structure::Missions& row : Tools::mNormalMissionVec) {
        if (row.missionId == index) {
            // This updates a global: each successful lookup sets the cap, and a miss leaves it as
            // it was.
            g_nDailyTaskMaxCount = row.target;
            return row;
        }
    }
    VXLog("MissionWindow: no mission with id %d", index);
    return Structure::Missions(0, 0, 0, {});
}

void MissionWindow::showMission() {
    // The two badges are set opposite each other, so one of them shows.
    if (mGroupBadge) mGroupBadge->setVisible(!mIsHeroMission);
    if (mHeroBadge) mHeroBadge->setVisible(mIsHeroMission);

    // Without a mission (an incomplete table) the description, target and prize icons stay as
    // the layout has them.
    const bool known = mCurMission.missionId != 0;
    if (known && mDescribe) {
        std::snprintf(mTextBuffer, sizeof(mTextBuffer), "MissionDescribe%d", mCurMission.missionId);
        mDescribe->loadTexture(mTextBuffer, UI_TEX_TYPE_PLIST);
    }
    if (mProgressLabel) {
        std::snprintf(mTextBuffer, sizeof(mTextBuffer), "%d", mCompleteNum);
        mProgressLabel->setStringValue(mTextBuffer);
    }
    if (known && mTargetLabel) {
        std::snprintf(mTextBuffer, sizeof(mTextBuffer), "%d", mCurMission.target);
        mTargetLabel->setStringValue(mTextBuffer);
    }
    if (mProgressBar) {
        // Single precision, truncated, as the bar always showed it; no row means no progress.
        const float share = mCurMission.target > 0 ? static_cast<float>(mCompleteNum) /
                                                         static_cast<float>(mCurMission.target) * 100.0f
                                                   : 0.0f;
        // The bar ignores values outside 0..100 and keeps its fill; so does a count far beyond the
        // target, which must not reach the integer conversion.
        mProgressBar->setPercent(share >= 0.0f && share <= 100.0f ? static_cast<int>(share) : -1);
    }
    if (mGroupLabel) {
        std::snprintf(mTextBuffer, sizeof(mTextBuffer), "%d", mMissGroup);
        mGroupLabel->setStringValue(mTextBuffer);
    }
    // Only the first two kinds get icons; further kinds are still paid by receivePrize but are not
    // shown.
    mPrizeKinds = mCurMission.prizeKinds;
    ImageView* icons[2] = {mPrizeIcon1, mPrizeIcon2};
    for (size_t i = 0; i < 2; ++i) {
        if (!icons[i] || i >= mPrizeKinds.size()) continue;
        std::snprintf(mTextBuffer, sizeof(mTextBuffer), "MissionPrize%d", mPrizeKinds[i]);
        icons[i]->loadTexture(mTextBuffer, UI_TEX_TYPE_PLIST);
    }
}

void MissionWindow::normalBtnCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Button* button = dynamic_cast<Button*>(sender);
    if (!button) return;
    switch (button->getTag()) {
        case Enumerate::kButtonClose:
            Tools::playSound("voice/sound/triggerShopBtnSound.caf");
            // Closing empties the window and stops its touches; the window stays attached to its
            // parent.
            setTouchEnabled(false);
            removeAllChildrenWithCleanup(true);
            break;
        case Enumerate::kButtonReceive:
            Tools::playSound("voice/sound/sound_1.caf");
            // Prizes are paid before resetCurMission replaces mCurMission, so the finished
            // mission's kinds are the ones used.
            receivePrize();
            resetCurMission();
            break;
        default:
            break;
    }
}

void MissionWindow::grant(int kind) {
    // Kinds 1..5 index kMissionPrizes 0..4; any other kind pays nothing.
    if (kind < 1 || kind > 5) return;
    const Amounts::Goods& prize = Amounts::kMissionPrizes[kind - 1];
    // Lives, gold and diamonds show through the mode scene's header; sprints are saved at once.
    const BaseScene::AmountChange change = BaseScene::changeOf(prize.key);
    // A null member pointer means the scene has no counter for this key, so the amount is saved at
    // once.
    if (!change) {
        Tools::saveAndAdd(prize.key, prize.amount);
        return;
    }
    // Set before the call below, which takes no argument; the fallback saves this same value.
    nCalc = prize.amount;
    // Only a ModeScene parent gets the change call.
    if (ModeScene* scene = dynamic_cast<ModeScene*>(getParent())) {
        (scene->*change)();
    } else {
        // Only the mode scene opens this window; anywhere else the prize is still kept.
        VXLog("MissionWindow: not over the mode scene; saving the prize directly");
        Tools::saveAndAdd(prize.key, nCalc);
    }
}

void MissionWindow::receivePrize() {
    // A copy: a grant may reach code that changes the current row.
    const std::vector<int> kinds = mCurMission.prizeKinds;
    for (int kind : kinds) grant(kind);
}

bool MissionWindow::drawMission(bool hero) {
    const std::vector<Structure::Missions>& table = Tools::mNormalMissionVec;
    // Both ranges must exist. With fewer than 25 rows the draw below could index past the end.
    if (table.size() < static_cast<size_t>(kOrdinaryRows + kHeroRows)) {
        VXLog("MissionWindow: mission table holds %u rows; no mission drawn", static_cast<unsigned>(table.size()));
        return false;
    }
    // The same mission as before may come again.
    const int row = hero ? std::rand() % kHeroRows + kOrdinaryRows : std::rand() % kOrdinaryRows;
    mCurMission = table[static_cast<size_t>(row)];
    mMissIndex = mCurMission.missionId;
    // Only the id is saved here; the callers save progress, group and the hero flag.
    prefs()->setIntegerForKey("MissIndex", mMissIndex);
    return true;
}

void MissionWindow::resetCurMission() {
    mMissGroup += 1;
    // Worked: group 5 plus one is 6, which is above kMissionsPerGroup, so a hero mission is drawn
    // and group -1 is stored. The next receipt brings the group to 0 and an ordinary mission.
    const bool hero = mMissGroup > kMissionsPerGroup;
    if (hero) mMissGroup = -1;
    mIsHeroMission = hero;
    prefs()->setIntegerForKey("MissGroup", mMissGroup);
    // Progress is reset in prefs before the draw, so a failed draw still leaves zero progress
    // saved.
    prefs()->setIntegerForKey("MissionComplateNum", 0);
    prefs()->setBoolForKey("isHeroMission", hero);
    mCompleteNum = 0;

    // On a short table the window shows the empty row, with no mission.
    if (!drawMission(hero)) mCurMission = Structure::Missions(0, 0, 0, {});
    showMission();
    // A fresh mission has no progress, so the button goes off; only a later init turns it back on.
    setReceivable(mReceiveBtn, false);
}

}  // namespace Tamber
