/*
 * Builds the level map screen and sends the player from it into a run. init loads the layout,
 * builds a six-tile background and moves seven decoration panels into it. It then gathers the
 * road's level buttons, marks them from Tools::mLevelInfoVec and scrolls the road to the last open
 * level. update moves the background with the road every frame. The entry animation's end arms the
 * guide, the shop shake and the touch handlers; a tapped level goes through gointoGame, which
 * checks and spends lives before replacing the scene with the run's.
 */
#include "Level/LevelScene.h"

#include <cstdio>

#include "Game/StartGame.h"
#include "Public/AdBridge.h"
#include "Public/Amounts.h"
#include "Public/CustomParticleWidget.h"
#include "Public/GlobalValues.h"
#include "Public/OperationGuideLayer.h"
#include "Public/Prefs.h"
#include "Public/Tools.h"
#include "Public/WindowFrame.h"
#include "VexaExtensions.h"
#include "vexa.h"

using namespace vexa;
using namespace vexa::ui;

namespace Tamber {

namespace {

const char* const kLayoutName = "xuanguan.ExportJson";

enum {
    kTagShopButton = 129,
    kTagFreeVideo = 170,
};

}  // namespace

LevelScene::LevelScene() : mLevelImageVec() {}

LevelScene::~LevelScene() {
    // Logged whenever the map is destroyed, whichever way it was left.
    Tools::Event_Statistical(Enumerate::kStatLevelMapLeft);
    // The label dies with this scene's layout; nobody may write to it afterwards.
    if (freeGoldLabel == mFreeVideoLabel) freeGoldLabel = nullptr;
}

VXScene* LevelScene::createScene() { return sceneOf(create()); }

LevelScene* LevelScene::create() { return created(new LevelScene()); }

bool LevelScene::init() {
    if (!BaseScene::init()) return false;
    mScreenIndex = Enumerate::kScreenLevel;
    if (!pushAndLoadLayout("xuanguan.ExportJson")) return false;

    // Background: six tiles side by side, moved by update() at a fraction of the road's pace.
    mBackgroundNode = VXNode::create();
    // At z -100 the background sits behind the layout.
    addChild(mBackgroundNode, -100);
    // Keeps the width of the last tile that loaded; it stays 0 when none does.
    float tileWidth = 0.0f;
    for (int i = 0; i < 6; ++i) {
        VXSprite* tile = VXSprite::create("level_bg.png");
        if (!tile) {
            VXLog("LevelScene: level_bg.png missing");
            continue;
        }
        tile->setAnchorPoint(VXPoint(0, 0));
        // Tiles are placed 800 apart, whatever width they load with.
        tile->setPosition(VXPoint(i * 800.0f, 0));
        mBackgroundNode->addChild(tile);
        tileWidth = tile->getContentSize().width;
    }
    // How far the background may shift. Example: 800-wide tiles and a 960-wide view give 4800 −
    // 960 − 552 = 3288.
    mBackgroundRange = 6 * tileWidth - VXDirector::sharedDirector()->getVisibleSize().width - 552;
    // Runs after the background node exists, since the panels are moved into it.
    addBackGroundDecoration();

    setupWealthHeader("ms_3_0", "ms_4_0", "ms_5_0", "ms_1_0", "ms_2_0", "AtlasLabel_7", 2, 0);
    collectButton("btn_10", kTagShopButton);
    collectCharacterShortcuts();
    collectButton("free_vedio_btn", kTagFreeVideo);

    const int watched = prefs()->getIntegerForKey(Tools::todayVideoCountKey().c_str(), 0);
    mFreeVideoLabel = WindowFrame::findAs<Label>(mTouchGroup, "Label_8");
    if (mFreeVideoLabel) {
        mFreeVideoLabel->setVisible(false);
        char text[64];
        // Shows 3 minus today's watched count: one video watched gives 2.
        snprintf(text, sizeof(text), "今天剩余次数:%d次", 3 - watched);
        mFreeVideoLabel->setText(text);
    }
    // freeGoldLabel points at this screen's label until the destructor clears it.
    freeGoldLabel = mFreeVideoLabel;

    // The road and its level buttons, "Level_1" onwards until the first gap.
    mRoadScrollView = WindowFrame::findAs<ScrollView>(mTouchGroup, "RoadScrollView");
    mLevelImageVec.clear();
    // Without the scroll view the loop never runs and the road has no buttons.
    for (int n = 1; mRoadScrollView; ++n) {
        char name[24];
        snprintf(name, sizeof(name), "Level_%d", n);
        ImageView* level = dynamic_cast<ImageView*>(mRoadScrollView->getChildByName(name));
        // The first missing name ends the list: with Level_1 to Level_9 and no Level_10, nine
        // buttons are taken.
        if (!level) break;
        mLevelImageVec.push_back(level);
    }
    // Runs after the buttons are collected, since it walks mLevelImageVec.
    initLevelsData();

    // Stand the road at the last open level.
    const int levelCount = static_cast<int>(mLevelImageVec.size());
    int lastOpen = levelCount - 1;
    for (int i = 0; i < levelCount; ++i) {
        char key[32];
        snprintf(key, sizeof(key), "Level%dActive", i + 1);
        if (!prefs()->getBoolForKey(key, false)) {
            // Example: Level1Active and Level2Active true, Level3Active false give lastOpen 1, the
            // second button. If every key is true, the default of the last button stays.
            lastOpen = i - 1;
            break;
        }
    }
    // A first level without its key gives -1, raised here to the first button.
    if (lastOpen < 0) lastOpen = 0;
    if (mRoadScrollView && levelCount > 0) {
        const float innerWidth = mRoadScrollView->getInnerContainerSize().width;
        const float x = mLevelImageVec[lastOpen]->getPositionX() - 80;
        float percent = innerWidth > 0 ? x / innerWidth * 100 : 0;
        // Example: a first button at x 60 gives −20, so the percent is raised to 0.0001 and the
        // road stands at its left end.
        if (percent <= 0) percent = 0.0001f;
        mRoadScrollView->scrollToPercentHorizontal(percent, 0, false);
    }

    // One more cloud ("Panel_yun%d" of the road) lifts for each full group of six open levels.
    const int lifted = (lastOpen + 1) / 6;
    for (int n = 1; n <= lifted; ++n) {
        char name[16];
        snprintf(name, sizeof(name), "yun%d", n);
        playUIAnimation(kLayoutName, name);
    }

    // The tag given by collectButton above finds the shop button again.
    if (Button* shop = Tools::getButtonByTag(mButtonVec, static_cast<Enumerate::ButtonTag>(kTagShopButton)))
        addParticleComponent(shop, "particle/particle1.plist");

    startLifeTimer();
    initWealth();
    scheduleUpdate();

    // With Teacher set, no guide layer is built and mGuideLayer stays null.
    if (prefs()->getBoolForKey("Teacher", false)) return true;
    mGuideLayer = OperationGuideLayer::create();
    if (mGuideLayer) {
        VXSize win = VXDirector::sharedDirector()->getWinSize();
        mGuideLayer->setPosition(VXPoint(win.width / 2, win.height / 2));
        addChild(mGuideLayer, 50);
    }
    return true;
}

void LevelScene::addBackGroundDecoration() {
    // Fixed spots in the background node for decoration1 to decoration7, each 580 to the right of
    // the one before.
    static const VXPoint kPlaces[7] = {VXPoint(300, 280),  VXPoint(880, 260),  VXPoint(1460, 170), VXPoint(2040, 280),
                                       VXPoint(2620, 240), VXPoint(3200, 240), VXPoint(3780, 240)};
    for (int n = 1; n <= 7; ++n) {
        snprintf(mStringBuffer, sizeof(mStringBuffer), "decoration%d", n);
        Widget* panel = mTouchGroup ? mTouchGroup->getWidgetByName(mStringBuffer) : nullptr;
        if (!panel || !mBackgroundNode) {
            VXLog("LevelScene: panel \"%s\" missing", mStringBuffer);
            continue;
        }
        // Kept alive across the move: its old parent holds the only reference.
        panel->retain();
        panel->removeFromParentAndCleanup(true);
        panel->setPosition(kPlaces[n - 1]);
        // As a child of the background node the panel moves with the parallax.
        mBackgroundNode->addChild(panel);
        panel->release();
    }
}

void LevelScene::initLevelsData() {
    const std::vector<Structure::LevelInfo>& table = Tools::mLevelInfoVec;
    for (size_t i = 0; i < mLevelImageVec.size(); ++i) {
        // Buttons and table rows are matched by position: button i uses row i.
        if (i < table.size()) {
            modifyLevelState(mLevelImageVec[i], table[i]);
        } else {
            // A button without a row in the level table stays locked.
            VXLog("LevelScene: no level row for button %d", static_cast<int>(i) + 1);
            modifyLevelState(mLevelImageVec[i], Structure::LevelInfo(static_cast<int>(i) + 1, false, 0, 4, 0));
        }
    }
}

void LevelScene::modifyLevelState(ImageView* level, Structure::LevelInfo info) {
    if (!level) return;
    // The tag is the level number that levelTouchCallBack reads into mSelectedLevel.
    level->setTag(info.index);
    level->addTouchEventListener(this, toucheventselector(LevelScene::levelTouchCallBack));
    // Locked buttons take no touches, so only open levels reach levelTouchCallBack.
    level->setTouchEnabled(info.active);
    if (Widget* number = level->getChildByName("LevelNum")) number->setVisible(info.active);
    level->loadTexture(info.active ? "xuanguan/levelBox.png" : "levelLock", UI_TEX_TYPE_PLIST);
    for (int s = 0; s < 3; ++s) {
        char name[16];
        snprintf(name, sizeof(name), "star%d", s);
        ImageView* star = WindowFrame::childAs<ImageView>(level, name);
        if (!star) continue;
        star->setVisible(info.active);
        // A star is lit while s is below starNum: starNum 2 lights star0 and star1 and greys
        // star2. Locked levels hide all three.
        if (info.active) star->loadTexture(info.starNum > s ? "xuanguan/star.png" : "grayStar", UI_TEX_TYPE_PLIST);
    }
}

void LevelScene::addParticleComponent(Widget* widget, const char* plist) {
    if (!widget) return;
    CustomParticleWidget* particle = CustomParticleWidget::create();
    // A null widget or a particle that cannot be built leaves the widget unchanged.
    if (!particle) return;
    particle->setParticlePlist(plist);
    particle->setScale(0.8f);
    widget->addChild(particle);
}

void LevelScene::update(float) {
    if (!mRoadScrollView || !mBackgroundNode) return;
    Layout* inner = mRoadScrollView->getInnerContainer();
    const float width = mRoadScrollView->getInnerContainerSize().width;
    if (!inner || width <= 0) return;
    // The background moves in proportion to the road's container. Example: range 3288, width 4000
    // and the container at x −2000 put the background at −1644.
    mBackgroundNode->setPositionX(mBackgroundRange * inner->getPositionX() / width);
}

void LevelScene::onEnterTransitionDidFinish() {
    BaseScene::onEnterTransitionDidFinish();
    Tools::Event_Statistical(Enumerate::kStatLevelMapShown);
    // The touch handlers are attached only when this animation ends, in entranceActionEndCallBack.
    playUIAnimation(kLayoutName, "xuanguan_in", callfunc_selector(LevelScene::entranceActionEndCallBack));
}

void LevelScene::entranceActionEndCallBack() {
    if (!prefs()->getBoolForKey("Teacher", false) && mGuideLayer)
        mGuideLayer->SetHighLightRect(prefs()->getIntegerForKey("TeacherStep", 0));
    playUIAnimation(kLayoutName, "xuanguan_test");

    // A 2 s shake every 3.5 s.
    if (Button* shop = Tools::getButtonByTag(mButtonVec, static_cast<Enumerate::ButtonTag>(kTagShopButton))) {
        // Four turns of 0.05 s that sum to 0°: one wiggle lasts 0.2 s, and ten of them make the 2
        // s shake.
        VXActionInterval* wiggle = VXSequence::create(VXRotateBy::create(0.05f, 10), VXRotateBy::create(0.05f, -10),
                                                      VXRotateBy::create(0.05f, -10), VXRotateBy::create(0.05f, 10), nullptr);
        // RotateTo 0 first snaps the button upright, then it rests 1.5 s: 0 + 1.5 + 2 = 3.5 s per
        // cycle.
        VXActionInterval* cycle = VXSequence::create(VXRotateTo::create(0, 0), VXDelayTime::create(1.5f),
                                                     VXRepeat::create(wiggle, 10), nullptr);
        shop->runAction(VXRepeatForever::create(cycle));
    }
    // Buttons and image views get this scene's handlers only now, after the entry animation.
    addTouchEventForButton(this, toucheventselector(LevelScene::buttonTouchCallBack));
    addTouchEventForImageView(this, toucheventselector(LevelScene::imageTouchCallBack));
}

void LevelScene::levelTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Widget* level = dynamic_cast<Widget*>(sender);
    if (!level) return;
    Tools::playSound("voice/sound/levelStartBtnSound.caf");
    // The tag set in modifyLevelState becomes the selected level.
    mSelectedLevel = level->getTag();
    VXLog("level:%d", mSelectedLevel);
    gointoGame();
}

void LevelScene::gointoGame() {
    const int lives = prefs()->getIntegerForKey("LifeNumber", 0);
    VXLog("life is: %d", lives);
    if (lives < 2) return;  // a run costs 2 lives
    // Once a run scene has been requested, further taps do nothing and cost nothing.
    if (mRunRequested) return;
    const std::vector<Structure::LevelInfo>& table = Tools::mLevelInfoVec;
    // A level outside the table is refused before any lives are spent.
    if (mSelectedLevel < 1 || mSelectedLevel > static_cast<int>(table.size())) {
        VXLog("LevelScene: level %d is not in the level table", mSelectedLevel);
        return;
    }
    // Lives are charged only after every check above has passed.
    nCalc = -2;
    changeLifeNumber();

    // Levels are numbered from 1: level 3 reads table[2].
    const Structure::LevelInfo row = table[mSelectedLevel - 1];
    // The globals carry the level's mission and its target, and are set before the run scene is
    // built.
    g_eTaskMode = row.mission;
    g_nTaskNum = row.missionTarget;
    Structure::GameInfo info(static_cast<Enumerate::PlayerType>(SelectPerson - 1), Enumerate::kGameModelLevel,
                             row.index);
    if (VXScene* run = StartGame::createScene(info)) {
        // Set only when a run scene was built, so taps are refused from then on only.
        mRunRequested = true;
        VXDirector::sharedDirector()->replaceScene(VXTransitionFade::create(0.5f, run));
    }
    // Logged for each request that passed the checks, whether or not the scene was built.
    Tools::Level_Statistical(Enumerate::kStatLevelChosen, row.index);
}

void LevelScene::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Widget* button = dynamic_cast<Widget*>(sender);
    if (!button) return;
    switch (button->getTag()) {
        case Enumerate::kButtonBack:
            Tools::playSound("voice/sound/returnBtnSound.caf");
            // No second tap may reach this scene while it is being replaced; one that stays must
            // still answer.
            if (doBack()) VXDirector::sharedDirector()->getTouchDispatcher()->removeAllDelegates();
            break;
        case kTagShopButton:
            showShopWindow(Enumerate::kGoodsLives);
            break;
        case kTagFreeVideo: {
            const int watched = prefs()->getIntegerForKey(Tools::todayVideoCountKey().c_str(), 0);
            // completeVedio is handed over as the callback for a video watched to its end,
            // together with today's count.
            showVedioAd(watched, VXCallFunc::create(this, callfunc_selector(LevelScene::completeVedio)), nullptr);
            break;
        }
        default:
            onHeaderButton(button->getTag());
            break;
    }
}

void LevelScene::completeVedio() {
    const std::string key = Tools::todayVideoCountKey();
    // The count is raised and saved before the label and the lives change. Example: 1 watched
    // before gives 2, and the label shows 1.
    const int watched = prefs()->getIntegerForKey(key.c_str(), 0) + 1;
    prefs()->setIntegerForKey(key.c_str(), watched);
    if (mFreeVideoLabel) {
        char text[64];
        snprintf(text, sizeof(text), "今日剩余次数:%d次", 3 - watched);
        mFreeVideoLabel->setText(text);
    }
    const int lives = Tools::savedSum(prefs()->getIntegerForKey("LifeNumber", 0), Amounts::kVideoLives);
    prefs()->setIntegerForKey("LifeNumber", lives);
    // The header shows the value read back after saving.
    showAmount(mLifeImage, prefs()->getIntegerForKey("LifeNumber", 0));
}

void LevelScene::imageTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Widget* image = dynamic_cast<Widget*>(sender);
    if (!image) return;
    onCharacterShortcut(image->getTag());
}

}  // namespace Tamber
