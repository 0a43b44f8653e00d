/*
 * Runs the lottery screen's draw. A gold or diamond button charges its cost and starts every ball
 * and the per-frame update. After 5 s lotteryTimer drops a result ball, and showLotteryResult then
 * pays the prize and shows the prize panel. The panel's tap closes the draw: balls go home and the
 * panel hides. mIsLottery is set for the whole draw, and while it is set every button tap is
 * ignored. The scene owns its Ball objects, while the images belong to the layout.
 */
#include "Lottery/LotteryScene.h"

#include <cstdio>
#include <cstdlib>

#include "Studio/Action/ActionManager.h"
#include "Studio/Action/ActionObject.h"
#include "VexaExtensions.h"
#include "vexa.h"

#include "Lottery/Ball.h"
#include "Public/Amounts.h"
#include "Public/GlobalValues.h"
#include "Public/Tools.h"
#include "Public/WindowFrame.h"


using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace Tamber {

namespace {

const char* const kActionFile = "Lottery.ExportJson";
const int kBallCount = 16;
// generatePrize moves the result ball 40 px down from here, and resetPositionAllBall puts it back.
const VXPoint kResultBallHome(618, 101);

enum {
    kTagGoldDraw = 149,
    kTagDiamondDraw = 150,
};

}  // namespace

LotteryScene::LotteryScene()
    : mResultBallIndex(0), mIsLottery(false), mLotteryType(0) {}

// Only the Ball wrappers are freed; their images stay with the layout.
LotteryScene::~LotteryScene() {
    for (Ball* ball : mBallVec) delete ball;
    mBallVec.clear();
}

LotteryScene* LotteryScene::create() { return created(new LotteryScene()); }

VXScene* LotteryScene::createScene() { return sceneOf(create()); }

bool LotteryScene::init() {
    if (!BaseScene::init()) return false;
    mScreenIndex = Enumerate::kScreenLottery;
    SetSceneIndexToVector();
    mIsLottery = false;
    addBackground("role_Bg.png");
    loadLayout("Lottery.ExportJson");
    // Without the layout's widget group there are no balls or buttons to find, so init fails.
    if (!mTouchGroup) return false;

    // Drops any balls kept from an earlier init, so the vector holds only this layout's balls.
    for (Ball* ball : mBallVec) delete ball;
    mBallVec.clear();

    // The prize panel stays hidden and untouchable until a result is shown.
    if (Layout* panel = WindowFrame::findAs<Layout>(mTouchGroup, "Panel_87")) {
        panel->setTouchEnabled(false);
        panel->setVisible(false);
    }

    setupWealthHeader("ms_3", "ms_4", "ms_5", "ms_1", "ms_2", "AtlasLabel_7", 2, 0);
    collectButton("goldBtn", kTagGoldDraw);
    collectButton("diamondBtn", kTagDiamondDraw);

    // Looks up Ball1..Ball16; a missing name is skipped, so the vector may hold fewer than 16
    // balls.
    for (int n = 1; n <= kBallCount; ++n) {
        char name[16];
        std::snprintf(name, sizeof(name), "Ball%d", n);
        if (ImageView* image = WindowFrame::findAs<ImageView>(mTouchGroup, name)) mBallVec.push_back(new Ball(image));
    }

    startLifeTimer();
    initWealth();
    return true;
}

void LotteryScene::onEnterTransitionDidFinish() {
    BaseScene::onEnterTransitionDidFinish();
    playUIAnimation(kActionFile, "Lottery_in", callfunc_selector(LotteryScene::entranceActionEndCallBack));
}

void LotteryScene::entranceActionEndCallBack() {
    // A scene already left keeps no timers, actions or touch handlers that would hold it.
    if (!isRunning()) return;
    playUIAnimation(kActionFile, "Lottery_test");
    addTouchEventForButton(this, toucheventselector(LotteryScene::buttonTouchCallBack));
    addTouchEventForImageView(this, toucheventselector(LotteryScene::imageTouchCallBack));
}

void LotteryScene::update(float dt) {
    for (Ball* ball : mBallVec) ball->update(dt);
}

void LotteryScene::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    // Only ended touches act, and none do during a draw, not even the header buttons.
    if (mIsLottery || type != TOUCH_EVENT_ENDED) return;
    Button* button = dynamic_cast<Button*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    // Header buttons are handled entirely by the base scene.
    if (onHeaderButton(tag)) return;
    if (tag == kTagGoldDraw) {
        mLotteryType = 0;
        startLottery();
    } else if (tag == kTagDiamondDraw) {
        mLotteryType = 1;
        startLottery();
    }
}

// Image touches are registered but do nothing.
void LotteryScene::imageTouchCallBack(VXObject*, TouchEventType) {}

void LotteryScene::startLottery() {
    Tools::playSound("voice/sound/triggerShopBtnSound.caf");
    if (mLotteryType == 0) {
        // With too little gold the click sound plays and nothing else happens. Otherwise the cost
        // goes, negated, through nCalc to the change call.
        if (Tools::getCurrentGoldNumber() < Amounts::kLotteryGoldCost) return;
        nCalc = -Amounts::kLotteryGoldCost;
        changeGoldNumber();
    } else {
        if (Tools::getCurrentDiamondNumber() < Amounts::kLotteryDiamondCost) return;
        nCalc = -Amounts::kLotteryDiamondCost;
        changeDiamondNumber();
    }
    // Set before the balls start, so every button tap is blocked from here until closePrizePanel.
    mIsLottery = true;
    for (Ball* ball : mBallVec) ball->startRun();
    // The draw runs for 5 s. The per-frame update moves the balls from now until closePrizePanel
    // unschedules it.
    scheduleOnce(schedule_selector(LotteryScene::lotteryTimer), 5.0f);
    scheduleUpdate();
}

void LotteryScene::lotteryTimer(float) {
    generatePrize();
    unschedule(schedule_selector(LotteryScene::lotteryTimer));
}

void LotteryScene::generatePrize() {
    // Gives 0..3, which only picks the result picture lottery4.png..lottery7.png. Example: rand 57
    // gives 57 % 80 = 57 and 57 % 4 = 1, so lottery5.png. The prize itself is chosen in
    // showLotteryResult.
    mResultBallIndex = (rand() % 80) % 4;
    ImageView* resultBall = WindowFrame::findAs<ImageView>(mTouchGroup, "resultsBall");
    // With no result ball to animate, the draw goes straight to the payout.
    if (!resultBall) {
        showLotteryResult();
        return;
    }
    char frame[32];
    std::snprintf(frame, sizeof(frame), "lottery/lottery%d.png", mResultBallIndex + 4);
    resultBall->loadTexture(frame, UI_TEX_TYPE_PLIST);
    // The ball drops 40 px over 0.5 s, and only then is the result shown.
    resultBall->runAction(VXSequence::create(VXMoveBy::create(0.5f, VXPoint(0, -40)),
                                             VXCallFunc::create(this, callfunc_selector(LotteryScene::showLotteryResult)),
                                             nullptr));
}

void LotteryScene::showLotteryResult() {
    Tools::playSound("voice/sound/obtain.caf");
    Layout* panel = WindowFrame::findAs<Layout>(mTouchGroup, "Panel_87");
    if (panel) {
        panel->setTouchEnabled(true);
        panel->setVisible(true);
    }

    int picture;
    // A gold draw always pays the gold prize (picture 12). A diamond draw pays diamonds (picture
    // 11) for rand % 100 of 0..80, which is 81 of 100, and a life prize (picture 10) for the other
    // 19.
    if (mLotteryType == 0) {
        nCalc = Amounts::kLotteryGoldPrize;
        changeGoldNumber();
        picture = 12;
    } else if (rand() % 100 <= 80) {
        nCalc = Amounts::kLotteryDiamondPrize;
        changeDiamondNumber();
        picture = 11;
    } else {
        nCalc = Amounts::kLotteryLifePrize;
        changeLifeNumber();
        picture = 10;
    }
    setLotteryPrize(panel, picture);
    playUIAnimation(kActionFile, "gongxihuode_in", callfunc_selector(LotteryScene::showPrizeEndCallBack));
}

void LotteryScene::setLotteryPrize(Layout* panel, int picture) {
    // This looping animation keeps running until closePrizePanel stops it.
    playUIAnimation(kActionFile, "gongxihuode_test");
    ImageView* image = WindowFrame::childAs<ImageView>(panel, "Image_90");
    if (!image) return;
    char frame[32];
    std::snprintf(frame, sizeof(frame), "lottery/lottery%d.png", picture);
    image->loadTexture(frame, UI_TEX_TYPE_PLIST);
}

void LotteryScene::showPrizeEndCallBack() {
    // The tap listener is attached only after the panel's entrance animation ends, so an earlier
    // tap cannot close it.
    if (Layout* panel = WindowFrame::findAs<Layout>(mTouchGroup, "Panel_87"))
        panel->addTouchEventListener(this, toucheventselector(LotteryScene::closePrizePanel));
    else
        closePrizePanel(nullptr, TOUCH_EVENT_ENDED);  // nothing to tap: the draw ends here
}

void LotteryScene::closePrizePanel(VXObject*, TouchEventType type) {
    // Only an ended touch during a draw closes it; later taps find mIsLottery false.
    if (!mIsLottery || type != TOUCH_EVENT_ENDED) return;
    // The update stops before the balls go home, so no later frame moves them off their home
    // positions.
    unscheduleUpdate();
    resetPositionAllBall();
    WindowFrame::stopAnimation(kActionFile, "gongxihuode_test");
    if (Layout* panel = WindowFrame::findAs<Layout>(mTouchGroup, "Panel_87")) {
        panel->setTouchEnabled(false);
        // The panel's listener is detached, so the next draw attaches a fresh one.
        panel->addTouchEventListener(nullptr, nullptr);
        panel->setVisible(false);
    }
    // Cleared last, which reopens the draw buttons.
    mIsLottery = false;
}

void LotteryScene::resetPositionAllBall() {
    // The result ball returns home so the next drop starts from the same place.
    if (ImageView* resultBall = WindowFrame::findAs<ImageView>(mTouchGroup, "resultsBall"))
        resultBall->setPosition(kResultBallHome);
    for (Ball* ball : mBallVec) ball->resetPosition();
}

}  // namespace Tamber
