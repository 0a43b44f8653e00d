/*
 * Builds and runs the main mode menu. init loads the layout, tags buttons and mode pictures, and
 * adds locks, particles, stars and the first-run guide. The entrance-transition handler starts
 * music and the entrance animations of the enabled activities. When moshi_in ends, the looping
 * animations, the light and the shop shake start, and only then are touch handlers added. Button
 * taps open child windows, push the lottery scene, or show a video ad. Picture taps set
 * g_eGameSelectedMode and replace the scene. The free-video label is shared through freeGoldLabel,
 * and progress is kept in prefs keys.
 */
#include "Mode/ModeScene.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Studio/Action/ActionManager.h"
#include "Studio/Action/ActionObject.h"
#include "VexaExtensions.h"
#include "vexa.h"

#include "Level/LevelScene.h"
#include "Lottery/LotteryScene.h"
#include "Public/AdBridge.h"
#include "Public/Amounts.h"
#include "Public/CustomParticleWidget.h"
#include "Public/GlobalValues.h"
#include "Public/Prefs.h"
#include "Public/OperationGuideLayer.h"
#include "Public/Tools.h"
#include "Public/WindowFrame.h"
#include "Ready/ReadyScene.h"
#include "Windows/ComplaintsWindow.h"
#include "Windows/DailyWindow.h"
#include "Windows/MissionWindow.h"
#include "Windows/RankWindow.h"
#include "Windows/VipGiftWindow.h"
#include "Windows/gift/CarnivalWindow.h"
#include "Windows/gift/LollipopWindow.h"
#include "Windows/gift/OnLineWindow.h"
#include "World/WorldScene.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace Tamber {

namespace {

const char* const kActionFile = "moshi.ExportJson";
const char* const kLotteryMusic = "voice/music/lotteryLoopMusic.caf";

// These tags are given to the layout's buttons and pictures in init and read back by the touch
// handlers. Header buttons use Enumerate's tags instead.
enum {
    kTagRedeem = 116,
    kTagSignIn = 117,
    kTagRank = 118,
    kTagVip = 119,
    kTagLottery = 120,
    kTagMission = 121,
    kTagShop = 129,
    kTagLollipop = 166,
    kTagCarnival = 167,
    kTagComplaints = 168,
    kTagFreeVideo = 170,
    kTagOnLine = 171,
    kTagModeLevel = 137,
    kTagModeClassic = 138,
    kTagModeAdvance = 139,
    kTagModeWorld = 140,
};

// Where the two stars of a mode picture start.
const VXPoint kStarRightStart(-72, 33);
// starActionEndCallBack brings a star back here by its tag: 1 for the right-moving star, 2 for the
// left.
const VXPoint kStarLeftStart(105, -43);

/** A sprite of a cached frame, else of an image file; an empty sprite (logged) when neither
 *  exists, so the effect still runs without its picture. */
VXSprite* spriteNamed(const char* name) {
    // The cached frame is tried first, then an image file of that name found through the file
    // paths.
    VXSprite* sprite = nullptr;
    if (VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name))
        sprite = VXSprite::createWithSpriteFrameName(name);
    else if (VXFileUtils::sharedFileUtils()->isFileExist(VXFileUtils::sharedFileUtils()->fullPathForFilename(name)))
        sprite = VXSprite::create(name);
    if (!sprite) {
        VXLog("ModeScene: picture \"%s\" is missing", name);
        sprite = VXSprite::create();
    }
    return sprite;
}

// Adds a window as a child of the scene, or only logs when the window's create returned null.
template <class W>
void addWindow(VXLayer* host, W* window) {
    if (window)
        host->addChild(window);
    else
        VXLog("ModeScene: a window could not be made");
}

}  // namespace

ModeScene::ModeScene()
    : mGoodsClass(Enumerate::kGoodsLives),
      mGuideLayer(nullptr),
      mIsModeOpen(false),
      mFreeVideoLabel(nullptr),
      mOnLineTimeLabel(nullptr) {}

// The shared pointer is cleared only while it still points at this scene's label, so a label set
// by another scene is kept.
ModeScene::~ModeScene() {
    // The shop writes to this label after a video; it goes with the scene.
    if (mFreeVideoLabel && freeGoldLabel == mFreeVideoLabel) freeGoldLabel = nullptr;
}

ModeScene* ModeScene::create() { return created(new ModeScene()); }

VXScene* ModeScene::createScene() { return sceneOf(create()); }

bool ModeScene::init() {
    if (!BaseScene::init()) return false;
    // Registers this plist's frames in the shared cache before init looks up any sprite by frame
    // name.
    VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("map/plists/NewAnimation20.plist");
    mScreenIndex = Enumerate::kScreenMode;
    SetSceneIndexToVector();

    const VXSize win = VXDirector::sharedDirector()->getWinSize();
    addBackground("mode_bg.png");
    loadLayout("moshi.ExportJson");
    // Without the widget group none of the buttons or pictures below exist, so init fails.
    if (!mTouchGroup) return false;

    mOnLineTimeLabel = WindowFrame::findAs<Label>(mTouchGroup, "Label_7");
    if (mOnLineTimeLabel) {
        char text[16];
        // Seconds shown as mm:ss; for example 125 gives "02:05".
        std::snprintf(text, sizeof(text), "%02d:%02d", g_OnLineTime / 60, g_OnLineTime % 60);
        mOnLineTimeLabel->setText(text);
        mOnLineTimeLabel->setScale(0.8f);
        mOnLineTimeLabel->setPositionY(mOnLineTimeLabel->getPositionY() + 10);
    }
    // Passed on even when the label is missing.
    setOnlineTimeLabel(mOnLineTimeLabel);

    setupWealthHeader("ms_3", "ms_4", "ms_5", "ms_1", "ms_2", "AtlasLabel_7", 0, 0);
    // Both "Button_19" and "vip" carry kTagVip, so either one opens the VIP window.
    const struct {
        const char* name;
        int tag;
    } buttons[] = {
        {"huodong_btn", kTagRedeem}, {"checkin", kTagSignIn},       {"rank", kTagRank},
        {"Button_19", kTagVip},      {"vip", kTagVip},              {"find", kTagLottery},
        {"Button_87", kTagMission},  {"shop", kTagShop},            {"CarnivalBtn", kTagCarnival},
        {"LollipopBtn", kTagLollipop}, {"Button_4", kTagComplaints}, {"Button_6", kTagFreeVideo},
        {"Button_22", kTagOnLine},
    };
    for (const auto& entry : buttons) {
        Button* button = collectButton(entry.name, entry.tag);
        // Of all these buttons, only "vip" is forced visible.
        if (button && std::string(entry.name) == "vip") button->setVisible(true);
    }

    mFreeVideoLabel = WindowFrame::findAs<Label>(mTouchGroup, "Label_8");
    if (mFreeVideoLabel) {
        mFreeVideoLabel->setVisible(false);
        char text[64];
        const int watched = prefs()->getIntegerForKey(Tools::todayVideoCountKey().c_str(), 0);
        // Shows 3 minus the videos watched today; for example 1 watched gives 2. The label stays
        // hidden here.
        std::snprintf(text, sizeof(text), "今天剩余次数:%d次", 3 - watched);
        mFreeVideoLabel->setText(text);
    }
    // Shared so that other code can update this label.
    freeGoldLabel = mFreeVideoLabel;

    ImageView* mode1 = collectImageView("mode1", kTagModeLevel);
    // Classic and advance open only when the level list has at least four entries and the fourth
    // is active. Otherwise they get a lock sprite, and a tap shows the tip.
    mIsModeOpen = Tools::mLevelInfoVec.size() > 3 && Tools::mLevelInfoVec[3].active;
    ImageView* mode2 = collectImageView("mode2", kTagModeClassic);
    if (mode2 && !mIsModeOpen) mode2->addNode(spriteNamed("locked.png"));
    ImageView* mode3 = collectImageView("mode3", kTagModeAdvance);
    if (mode3 && !mIsModeOpen) mode3->addNode(spriteNamed("locked.png"));
    ImageView* title = WindowFrame::findAs<ImageView>(mTouchGroup, "title");
    // The world picture sits under the title. Its touch is turned off here, but it is still kept
    // with the world tag for the image handler.
    if (ImageView* mode4 = WindowFrame::childAs<ImageView>(title, "mode4")) {
        mode4->setTag(kTagModeWorld);
        mode4->setTouchEnabled(false);
        mImageViewVec.push_back(mode4);
    }

    if (Button* shop = Tools::getButtonByTag(mButtonVec, static_cast<Enumerate::ButtonTag>(kTagShop)))
        addParticleComponent(shop, "particle/particle1.plist");

    ImageView* starred[3] = {mode1, mode2, mode3};
    for (int i = 0; i < 3; ++i) {
        if (!starred[i]) continue;
        // Modes 1..3 get a 1, 2 or 3 s pause between star cycles. The right star moves 175 px and
        // the left one 210 px.
        const float delay = 1.0f + i;
        addStarComponent(starred[i], "star.png", kStarRightStart, 175, true, delay);
        addStarComponent(starred[i], "star.png", kStarLeftStart, 210, false, delay);
    }

    initWealth();
    startLifeTimer();

    // The guide is built only until "Teacher" is set. It is centred at z 50, and its highlight is
    // set once the entrance ends.
    if (!prefs()->getBoolForKey("Teacher", false)) {
        mGuideLayer = OperationGuideLayer::create();
        if (mGuideLayer) {
            mGuideLayer->setPosition(VXPoint(win.width / 2, win.height / 2));
            addChild(mGuideLayer, 50);
        }
    }
    return true;
}

void ModeScene::onEnterTransitionDidFinish() {
    BaseScene::onEnterTransitionDidFinish();
    Tools::playMusic("voice/music/modeLoopMusic.caf", true);
    // Each enabled activity flag plays its own entrance animation.
    if (Tools::g_bOpenOnlineReward) playUIAnimation(kActionFile, "ol_in");
    if (Tools::g_bCarnival) playUIAnimation(kActionFile, "kuanghuan_in");
    if (Tools::g_bLollipop) playUIAnimation(kActionFile, "duihuan_in");
    if (Tools::g_bShowComplaints) playUIAnimation(kActionFile, "com_in");
    // The carnival window opens by itself only after the guide is done and while CarnivalDays is
    // below 7.
    if (Tools::g_bShowCarnival && prefs()->getBoolForKey("Teacher", false) &&
        prefs()->getIntegerForKey("CarnivalDays", 0) < 7)
        showCarnivalWindow();
    playUIAnimation(kActionFile, "huodong_in");
    // Only the end of moshi_in moves on to entranceActionEndCallBack.
    playUIAnimation(kActionFile, "moshi_in", callfunc_selector(ModeScene::entranceActionEndCallBack));
}

void ModeScene::entranceActionEndCallBack() {
    // A scene already left keeps no timers, actions or touch handlers that would hold it.
    if (!isRunning()) return;
    // Highlights the guide step saved in TeacherStep, which defaults to 0.
    if (!prefs()->getBoolForKey("Teacher", false) && mGuideLayer)
        mGuideLayer->SetHighLightRect(prefs()->getIntegerForKey("TeacherStep", 0));
    if (Tools::g_bCarnival) playUIAnimation(kActionFile, "kuanghuan_test");
    if (Tools::g_bLollipop) playUIAnimation(kActionFile, "duihuan_test");
    playUIAnimation(kActionFile, "huodong_test");
    playUIAnimation(kActionFile, "moshi_test");
    addLigth();

    // Each cycle resets the rotation to 0, waits 1.5 s, then shakes 10 times. One shake is 0.2 s
    // of +10, -10, -10, +10 degrees, net 0. So each cycle is 3.5 s, repeated forever.
    if (Button* shop = Tools::getButtonByTag(mButtonVec, static_cast<Enumerate::ButtonTag>(kTagShop))) {
        VXActionInterval* shake =
            VXSequence::create(VXRotateBy::create(0.05f, 10), VXRotateBy::create(0.05f, -10),
                               VXRotateBy::create(0.05f, -10), VXRotateBy::create(0.05f, 10), nullptr);
        shop->runAction(VXRepeatForever::create(VXSequence::create(
            VXRotateTo::create(0, 0), VXDelayTime::create(1.5f), VXRepeat::create(shake, 10), nullptr)));
    }

    // Handlers are added last, so taps during the entrance animations do nothing.
    addTouchEventForButton(this, toucheventselector(ModeScene::buttonTouchCallBack));
    addTouchEventForImageView(this, toucheventselector(ModeScene::imageTouchCallBack));
}

void ModeScene::addLigth() {
    ImageView* title = WindowFrame::findAs<ImageView>(mTouchGroup, "title");
    if (!title) return;
    VXSprite* light = spriteNamed("light.png");
    light->setPosition(VXPoint(0, 120));
    // Additive blending makes the light brighten what lies under it.
    light->setBlendFunc({GL_SRC_ALPHA, GL_ONE});
    title->addNode(light);
    // 5 degrees every 0.05 s is 100 degrees per second, for as long as the node lives.
    light->runAction(VXRepeatForever::create(VXRotateBy::create(0.05f, 5)));
}

void ModeScene::addParticleComponent(Button* button, const char* plist) {
    if (!button) return;
    CustomParticleWidget* particle = CustomParticleWidget::create();
    if (!particle) return;
    particle->setParticlePlist(plist);
    particle->setScale(0.8f);
    button->addChild(particle);
}

void ModeScene::addStarComponent(ImageView* image, const char* file, VXPoint start, float distance, bool toRight,
                                 float delay) {
    if (!image) return;
    // Examples: the right star goes from (-72, 33) by 175 to (103, 33); the left star goes from
    // (105, -43) by 210 to (-105, -43).
    const VXPoint target = toRight ? VXPoint(start.x + distance, start.y) : VXPoint(start.x - distance, start.y);
    VXSprite* star = spriteNamed(file);
    // The tag records the direction so the end callback knows which start to return to.
    star->setTag(toRight ? 1 : 2);
    star->setBlendFunc({GL_SRC_ALPHA, GL_ONE});
    star->setPosition(start);
    star->setScale(0);
    image->addNode(star);
    // One cycle is 2 s of moving while growing to scale 0.5, then 2 s of spinning while shrinking
    // to 0, then the delay, then a reset to the start. That is 4 s plus the delay per cycle.
    star->runAction(VXRepeatForever::create(VXSequence::create(
        VXSpawn::create(VXMoveTo::create(2.0f, target), VXScaleTo::create(2.0f, 0.5f), nullptr),
        VXSpawn::create(VXRotateBy::create(2.0f, 360), VXScaleTo::create(2.0f, 0), nullptr), VXDelayTime::create(delay),
        VXCallFuncN::create(this, callfuncN_selector(ModeScene::starActionEndCallBack)), nullptr)));
}

void ModeScene::starActionEndCallBack(VXNode* star) {
    if (!star) return;
    // Any tag other than 1 is sent to the left start.
    star->setPosition(star->getTag() == 1 ? kStarRightStart : kStarLeftStart);
}

void ModeScene::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Button* button = dynamic_cast<Button*>(sender);
    if (!button) return;
    switch (button->getTag()) {
        // The header lives and gold buttons record the goods class before the base scene handles
        // them.
        case Enumerate::kButtonHeaderLives:
            mGoodsClass = Enumerate::kGoodsLives;
            onHeaderButton(Enumerate::kButtonHeaderLives);
            break;
        case Enumerate::kButtonHeaderGold:
            mGoodsClass = Enumerate::kGoodsGold;
            onHeaderButton(Enumerate::kButtonHeaderGold);
            break;
        case kTagRedeem:
            // synchronousActivitiesPrize is given as the callback, and it reads
            // Tools::mActivitiesType and Tools::priceNumber.
            Tools::getActivitiesPrize(VXCallFunc::create(this, callfunc_selector(ModeScene::synchronousActivitiesPrize)),
                                      nullptr);
            break;
        case kTagSignIn:
            Tools::playSound("voice/sound/triggerShopBtnSound.caf");
            showSignInWindow();
            break;
        case kTagRank:
            Tools::playSound("voice/sound/triggerShopBtnSound.caf");
            showRankWindow();
            break;
        case kTagVip:
            Tools::playSound("voice/sound/triggerShopBtnSound.caf");
            showVipWindow();
            break;
        case kTagLottery:
            Tools::playSound("voice/sound/sound_1.caf");
            showFindWindow();
            break;
        case kTagMission:
            Tools::playSound("voice/sound/sound_1.caf");
            showMissWindow();
            break;
        case kTagShop:
            Tools::playSound("voice/sound/sound_1.caf");
            mGoodsClass = Enumerate::kGoodsLives;
            showShopWindow(Enumerate::kGoodsLives);
            break;
        case kTagLollipop:
            showLollipopWindow();
            break;
        case kTagCarnival:
            showCarnivalWindow();
            break;
        case kTagComplaints:
            showComplaintsWindow();
            break;
        case kTagFreeVideo:
            // Passes today's watched count; completeVedio is the callback given for a finished
            // video.
            showVedioAd(prefs()->getIntegerForKey(Tools::todayVideoCountKey().c_str(), 0),
                        VXCallFunc::create(this, callfunc_selector(ModeScene::completeVedio)), nullptr);
            break;
        case kTagOnLine:
            showOnLineRewardWindow();
            break;
        default:
            // Every untagged button goes to the base scene's header handling.
            onHeaderButton(button->getTag());  // back and settings
            break;
    }
}

void ModeScene::imageTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    ImageView* image = dynamic_cast<ImageView*>(sender);
    if (!image) return;
    Tools::playSound("voice/sound/modeBtnSound.caf");
    switch (image->getTag()) {
        case kTagModeLevel:
            Tools::playMusic(kLotteryMusic, true);
            enterModeForLevel();
            break;
        case kTagModeClassic:
            // A locked mode only shows the tip and stays on this menu.
            if (!mIsModeOpen) {
                showTips();
                break;
            }
            enterModeForClassic();
            Tools::playMusic(kLotteryMusic, true);
            break;
        case kTagModeAdvance:
            if (!mIsModeOpen) {
                showTips();
                break;
            }
            enterModeForAdvance();
            Tools::playMusic(kLotteryMusic, true);
            break;
        case kTagModeWorld:
            enterModeForWorld();
            Tools::playMusic(kLotteryMusic, true);
            break;
        default:
            break;
    }
}

namespace {

// When a scene cannot be built the menu stays and the failure is logged.
void replaceWith(VXScene* scene, const char* what) {
    if (scene)
        VXDirector::sharedDirector()->replaceScene(scene);
    else
        VXLog("ModeScene: the %s scene is not available", what);
}

}  // namespace

void ModeScene::enterModeForLevel() {
    // The mode is set before the next scene is built, so that scene sees it.
    g_eGameSelectedMode = Enumerate::kGameModelLevel;
    replaceWith(LevelScene::createScene(), "level map");
}

void ModeScene::enterModeForClassic() {
    g_eGameSelectedMode = Enumerate::kGameModelStandard;
    replaceWith(ReadyScene::createScene(), "ready");
}

void ModeScene::enterModeForAdvance() {
    g_eGameSelectedMode = Enumerate::kGameModelAdvance;
    replaceWith(ReadyScene::createScene(), "ready");
}

void ModeScene::enterModeForWorld() {
    g_eGameSelectedMode = Enumerate::kGameModelWorld;
    replaceWith(WorldScene::createScene(), "world");
}

void ModeScene::showTips() {
    // At most one tip exists at a time; taps made while it shows are ignored.
    if (getChildByTag(kTipsTag)) return;
    const VXSize win = VXDirector::sharedDirector()->getWinSize();
    VXSprite* tips = spriteNamed("Modetips.png");
    tips->setPosition(VXPoint(win.width / 2, win.height / 2));
    addChild(tips, 100000000, kTipsTag);
    tips->setOpacity(0);
    // The tip fades in for 0.3 s, holds for 0.5 s, then rises 30 px while fading out over 0.3 s
    // before removal: 1.1 s in total.
    tips->runAction(VXSequence::create(
        VXFadeIn::create(0.3f), VXDelayTime::create(0.5f),
        VXSpawn::create(VXMoveBy::create(0.3f, VXPoint(0, 30)), VXFadeOut::create(0.3f), nullptr),
        VXCallFunc::create(this, callfunc_selector(ModeScene::removeTips)), nullptr));
}

void ModeScene::removeTips() {
    if (VXNode* tips = getChildByTag(kTipsTag)) tips->removeFromParentAndCleanup(true);
}

void ModeScene::completeVedio() {
    // Today's count is read, raised by one and saved before the label is redrawn.
    const std::string key = Tools::todayVideoCountKey();
    const int count = prefs()->getIntegerForKey(key.c_str(), 0) + 1;
    prefs()->setIntegerForKey(key.c_str(), count);
    if (mFreeVideoLabel) {
        char text[64];
        std::snprintf(text, sizeof(text), "今日剩余次数:%d次", 3 - count);
        mFreeVideoLabel->setText(text);
    }
    // Adds kVideoLives through savedSum, saves LifeNumber, then shows the new amount in the
    // header.
    prefs()->setIntegerForKey("LifeNumber", Tools::savedSum(Tools::getCurrentHealthNumber(), Amounts::kVideoLives));
    showAmount(mLifeImage, Tools::getCurrentHealthNumber());
}

void ModeScene::synchronousActivitiesPrize() {
    static const char* const kKeys[] = {"LifeNumber", "GoldNumber",  "DiamondNumber", "Sheild",
                                        "Sprilt",     "DeadChange", "DeadSprilt"};
    // Seven prefs keys, of which the first three (lives, gold, diamonds) have header widgets.
    const int kKinds = 7, kHeaderKinds = 3;
    Widget* const headers[kHeaderKinds] = {mLifeImage, mGoldImage, mDiamondImage};
    // Each kind's awards are added in memory, one after another from its saved amount as the
    // header would add them (stopping at the int range's ends; a negative award takes), and the
    // kind is saved and shown once: one store write however many awards the reply lists. The
    // kinds go in the order they first appear.
    const size_t count = std::min(Tools::mActivitiesType.size(), Tools::priceNumber.size());
    int totals[kKinds] = {};
    bool listed[kKinds] = {};
    std::vector<int> order;
    for (size_t i = 0; i < count; ++i) {
        const int kind = Tools::mActivitiesType[i];
        const int amount = Tools::priceNumber[i];
        // Kinds outside 0..6 have no key and are skipped.
        if (kind < 0 || kind >= kKinds) continue;
        if (!listed[kind]) {
            listed[kind] = true;
            order.push_back(kind);
            // On a kind's first appearance its saved amount is loaded as the starting total.
            totals[kind] = prefs()->getIntegerForKey(kKeys[kind], 0);
        }
        // Example: LifeNumber saved as 5 and awards (0, +3), (1, +100), (0, +2) give lives 10,
        // gold its saved amount plus 100, and order 0, 1.
        totals[kind] = Tools::savedSum(totals[kind], amount);
        if (kind < kHeaderKinds) nCalc = amount;  // as each award through the header leaves it
    }
    // One write per listed kind, in first-seen order; header kinds are also redrawn.
    for (const int kind : order) {
        prefs()->setIntegerForKey(kKeys[kind], totals[kind]);
        if (kind < kHeaderKinds) showAmount(headers[kind], totals[kind]);
    }
}

// Windows.

void ModeScene::showSignInWindow() {
    addWindow(this, DailyWindow::create(true));
}

void ModeScene::showRankWindow() {
    addWindow(this, RankWindow::create());
}

void ModeScene::showVipWindow() {
    addWindow(this, VipGiftWindow::create());
}

void ModeScene::showFindWindow() {
    // The music switches first. Pushing keeps this menu under the lottery, so popping the lottery
    // returns here.
    Tools::playMusic(kLotteryMusic, true);
    if (VXScene* lottery = LotteryScene::createScene())
        VXDirector::sharedDirector()->pushScene(lottery);
    else
        VXLog("ModeScene: the lottery scene could not be built");
}

void ModeScene::showMissWindow() {
    addWindow(this, MissionWindow::create());
}

void ModeScene::showCarnivalWindow() {
    addWindow(this, CarnivalWindow::create());
}

void ModeScene::showLollipopWindow() {
    addWindow(this, LollipopWindow::create());
}

void ModeScene::showComplaintsWindow() {
    addWindow(this, ComplaintsWindow::create());
}

void ModeScene::showOnLineRewardWindow() {
    addWindow(this, OnLineWindow::create());
}

}  // namespace Tamber
