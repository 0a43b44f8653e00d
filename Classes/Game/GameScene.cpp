/*
 * Sets up a run scene and settles its end. init resets Global and the run counters, reads the
 * chosen skills and pet from user defaults, and creates the shared object lists. It then stacks
 * the background, game and UI layers under the start prop offer, and records itself for the static
 * share accessors. In level mode, task progress starts the game layer's finish once the goal count
 * is reached. On death, gameOver shows the death offer; its timeout leads through
 * callBackDiePoints and flygoldschedule to a Revive. callBackGameOver and callBackGameOverFinal
 * settle score, stars, lollipops and the daily task, then show the result for the mode.
 */
#include "GameScene.h"

#include <cstdio>
#include <cstdlib>

#include "Game/BackgroundLayer.h"
#include "Game/GameGuide.h"
#include "Game/GameLayer.h"
#include "Game/Global.h"
#include "Game/PKInfo.h"
#include "Game/Player.h"
#include "Game/RunObjects.h"
#include "Game/TaskStatistics.h"
#include "Public/AdBridge.h"
#include "Public/StatUtils.h"
#include "Public/Tools.h"
#include "VXDirector.h"
#include "VXScheduler.h"
#include "actions/VXActionEase.h"
#include "actions/VXActionInstant.h"
#include "actions/VXActionInterval.h"
#include "foundation/VXArray.h"
#include "label_nodes/VXLabelTTF.h"
#include "layers_scenes_transitions_nodes/VXTransition.h"
#include "SimpleAudioEngine.h"
#include "sprite_nodes/VXSprite.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "support/user_default/VXUserDefault.h"

USING_NS_VX;

// Lists shared with other code. ensureList creates and retains each one once, and they outlive
// this scene, since nothing here releases them.
VXArray* pEnemyArray = nullptr;
VXArray* pOtherEnemyArray1 = nullptr;
VXArray* pOtherEnemyArray2 = nullptr;
VXArray* pUpBoxArray = nullptr;
VXArray* pUpBoxLowArray = nullptr;
VXArray* pFireArray = nullptr;
VXArray* pAssessArray = nullptr;
bool isNormalModel = false;

// init sets this pointer. The destructor clears it only while it still points at this scene, so an
// old scene dying later does not wipe a newer scene's pointer.
static GameScene* pGameSceneInstance = nullptr;


namespace {

VXUserDefault* store() { return VXUserDefault::sharedUserDefault(); }

// Retaining keeps the autoreleased array alive past the current frame; a list that already exists
// is reused untouched.
void ensureList(VXArray*& list) {
    if (list) return;
    list = VXArray::create();
    list->retain();
}

}  // namespace

GameScene::GameScene()
    : firstSkill(Enumerate::PersonSkill(0)), secondSkill(Enumerate::PersonSkill(0)),
      petSkills{Enumerate::PetSkill(0), Enumerate::PetSkill(0)}, taskCount(0), taskActive(true), freeGiftType(0),
      gameLayer(nullptr), uiLayer(nullptr), backgroundLayer(nullptr), goldBackgroundLayer(nullptr),
      gamePassType(Enumerate::kGamePassRunning), playerType(Enumerate::PlayerType(0)),
      gameModel(Enumerate::kGameModelStandard), selectedMissionIndex(1), mangetTime(0), flyGoldAppear(0),
      transfigurationTime(0), sprintTime(0), floatingLadderTime(0) {}

GameScene::~GameScene() {
    // Each global pointer is cleared only if it still refers to this scene.
    if (pGameSceneInstance == this) pGameSceneInstance = nullptr;
    if (Global::instance()->runningScene == this) Global::instance()->runningScene = nullptr;
}

GameScene* GameScene::create(Structure::GameInfo info) {
    GameScene* scene = new GameScene();
    if (scene->init(info)) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool GameScene::init(Structure::GameInfo info) {
    if (!VXScene::init()) return false;
    VXSpriteFrameCache* frames = VXSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFramesWithFile("map/plists/NewAnimation20.plist");
    frames->addSpriteFramesWithFile("map/plists/NewAnimation21.plist");

    Global* global = Global::instance();
    // runState 1 marks a run in progress. callBackGameOver sets it to 0, and callBackGiftClosed
    // reads it to choose between resuming and settling.
    global->runState = 1;
    global->runningScene = this;
    global->stars = 0;
    taskActive = true;

    personInfo = Structure::PersonInfo(SelectPerson);
    global->dailyTaskKind = store()->getIntegerForKey("mrrw_type", 0);
    isNormalModel = store()->getBoolForKey("isGameMode1", false);

    setGamePassType(Enumerate::kGamePassRunning);
    setPlayerType(info.playerType);
    setGameModel(info.gameModel);

    switch (info.gameModel) {
        case Enumerate::kGameModelLevel: Tamber::Tools::playMusic("voice/music/levelModeBgMusic.caf", true); break;
        case Enumerate::kGameModelAdvance:
        case Enumerate::kGameModelStandard: Tamber::Tools::playMusic("voice/music/normalModeBgMusic.caf", true); break;
        case Enumerate::kGameModelWorld: Tamber::Tools::playMusic("voice/music/challengeMode.caf", true); break;
        default: break;
    }

    taskCount = 0;
    g_nCurrentPoints = 0;
    global->gameModel = info.gameModel;
    global->missionIndex = info.selectedMissionIndex;
    pass(true, info.selectedMissionIndex, 0);

    firstSkill = Enumerate::PersonSkill(store()->getIntegerForKey("FirstSkill", 0));
    secondSkill = Enumerate::PersonSkill(store()->getIntegerForKey("SecondSkill", 0));
    // Pet index 1 to 3 maps to the skill pairs (0,1), (2,3) and (4,5); index 0 or any other value
    // leaves the constructor's PetSkill(0) in both slots.
    switch (store()->getIntegerForKey("FightPetIndex", 0)) {
        case 1: petSkills[0] = Enumerate::PetSkill(0), petSkills[1] = Enumerate::PetSkill(1); break;
        case 2: petSkills[0] = Enumerate::PetSkill(2), petSkills[1] = Enumerate::PetSkill(3); break;
        case 3: petSkills[0] = Enumerate::PetSkill(4), petSkills[1] = Enumerate::PetSkill(5); break;
        default: break;
    }

    setSelectedMissionIndex(info.selectedMissionIndex);
    setFlyGoldAppear(personInfo.flyGoldAppear);
    setMangetTime(personInfo.magnetTime);
    setTransfigurationTime(personInfo.transfigurationTime);
    setSprintTime(personInfo.sprintTime);
    setFloatingLadderTime(personInfo.floatingLadderTime);

    Tamber::Tools::saveAndAdd("TotalAppearCount", 1);
    char key[32];
    // Example: playerType 2 gives the key "AppearCount3".
    snprintf(key, sizeof key, "AppearCount%d", (int)info.playerType + 1);
    Tamber::Tools::saveAndAdd(key, 1);

    // This must be read before ensureList runs. A non-null assess list means the lists exist from
    // an earlier scene, and only the assess list is emptied; the others keep their contents.
    bool later = pAssessArray != nullptr;
    ensureList(pEnemyArray);
    ensureList(pOtherEnemyArray1);
    ensureList(pOtherEnemyArray2);
    ensureList(pUpBoxArray);
    ensureList(pUpBoxLowArray);
    ensureList(pFireArray);
    ensureList(pAssessArray);
    if (later) pAssessArray->removeAllObjects();
    pGameSceneInstance = this;

    // The game layer must exist before the offer, whose callbacks target its runner. The z orders
    // are background 0, game 1, UI 3 and offer 100000. With a null none callback, the offer's
    // timeout only removes it.
    backgroundLayer = BackgroundLayer::create();
    addChild(backgroundLayer, 0);
    gameLayer = GameLayer::create();
    addChild(gameLayer, 1);
    uiLayer = GameUILayer::create();
    if (uiLayer) addChild(uiLayer, 3);
    Player* runner = gameLayer->getPlayer();
    GameProp* offer = GameProp::create(kGameStateStart, VXCallFunc::create(runner, callfunc_selector(Player::callBackDoFly)),
                                       VXCallFunc::create(runner, callfunc_selector(Player::callBackDoProtect)), nullptr);
    if (offer) addChild(offer, 100000);
    return true;
}

GameScene* GameScene::shareGameScene() { return pGameSceneInstance; }

GameLayer* GameScene::shareGameLayer() { return pGameSceneInstance ? pGameSceneInstance->gameLayer : nullptr; }

GameUILayer* GameScene::shareUILayer() { return pGameSceneInstance ? pGameSceneInstance->uiLayer : nullptr; }

BackgroundLayer* GameScene::shareBackgroundLayer() {
    return pGameSceneInstance ? pGameSceneInstance->backgroundLayer : nullptr;
}

// Unset slots hold PersonSkill(0), so asking about skill 0 matches them.
bool GameScene::JudgeSkill(Enumerate::PersonSkill skill) { return skill == firstSkill || skill == secondSkill; }

bool GameScene::JudgePetSkill(Enumerate::PetSkill skill) { return skill == petSkills[0] || skill == petSkills[1]; }

void GameScene::setPlayerSkill(Enumerate::PlayerType type) {
    // One row per player type 0 to 4; for example, type 2 gets skills 5 and 2. Types outside that
    // range leave both skills as they were.
    static const int kSkills[5][2] = {{8, 9}, {1, 7}, {5, 2}, {0, 3}, {6, 4}};
    if (type < 0 || type > 4) return;
    firstSkill = Enumerate::PersonSkill(kSkills[type][0]);
    secondSkill = Enumerate::PersonSkill(kSkills[type][1]);
}

void GameScene::addTaskStateCompleteCount(int n) {
    // Counting only happens in level mode while the task is active. Clearing taskActive on
    // completion makes gameOverAction run once and ignores later calls.
    if (getGameModel() != Enumerate::kGameModelLevel || !taskActive) return;
    // Task modes 4 and above add nothing to the count, but the progress display is still
    // refreshed.
    if (g_eTaskMode < 4) {
        taskCount += n;
        // Example: with g_nTaskNum 10, a count of 8 plus n = 3 gives 11, which starts the finish.
        if (taskCount >= g_nTaskNum) {
            taskActive = false;
            if (gameLayer) gameLayer->gameOverAction();
        }
    }
    if (uiLayer) uiLayer->updateProgress();
}

void GameScene::setTaskStateCompleteCount(int n) {
    // Sets an absolute count rather than adding to it, and unlike the add path it does not refresh
    // the UI progress.
    if (getGameModel() != Enumerate::kGameModelLevel || !taskActive || g_eTaskMode >= 4) return;
    taskCount = n;
    if (taskCount >= g_nTaskNum) {
        taskActive = false;
        if (gameLayer) gameLayer->gameOverAction();
    }
}

void GameScene::onEnterTransitionDidFinish() {
    // Deliberately not passed on to the children.
    Player* runner = gameLayer ? gameLayer->getPlayer() : nullptr;
    // In level mode the runner runs updateUseProtect every frame, and the UI starts its automatic
    // protect.
    if (Global::instance()->gameModel == Enumerate::kGameModelLevel && runner) {
        runner->schedule(schedule_selector(Player::updateUseProtect));
        if (uiLayer) uiLayer->autoUseProtect();
    }
    // A missing key reads as false, so the guide shows on every run until isGuide is stored true;
    // the scene is paused before the guide is added.
    if (!store()->getBoolForKey("isGuide")) {
        Tamber::Tools::PauseAllActions(this);
        GameGuide* guide = GameGuide::create();
        if (guide) addChild(guide, 1000000);
    }
}

void GameScene::onExit() { VXScene::onExit(); }

void GameScene::pauseCallBack(VXObject*) {
    Tamber::Tools::playSound("voice/sound/otherBtnSound.caf");
    Player* runner = Player::sharePlayer();
    // Pausing is refused once the runner's task is done.
    if (runner && runner->isTaskDone()) return;
    PauseBoard* board = static_cast<PauseBoard*>(getChildByTag(kTagPauseBoard));
    // An existing board is replaced only while it counts down; otherwise the tap is ignored, so
    // boards never stack.
    if (board) {
        if (!board->IsInCountDown()) return;
        board->removeFromParentAndCleanup(true);
    }
    Tamber::Tools::PauseAllActions(this);
    if (getGameModel() == Enumerate::kGameModelWorld && uiLayer) uiLayer->StartWorldSchedule();
    PauseBoard* fresh = PauseBoard::create();
    if (fresh) addChild(fresh, 100000, kTagPauseBoard);
    VexaSound::SimpleAudioEngine::sharedEngine()->pauseBackgroundMusic();
    showAd(kAdBanner);
    showAd(kAdInterstitial);
}

// ---------------------------------------------------------------------------------------------
// End of the run

void GameScene::gameOver() {
    // The time scale is reset to 1 so the offer's five-second bars run in real time.
    VXDirector::sharedDirector()->getScheduler()->setTimeScale(1.0f);
    Player* runner = Player::sharePlayer();
    // The first prop revives by flying and the second changes the character; a timeout leads to
    // callBackDiePoints.
    GameProp* offer = GameProp::create(kGameStateDeath, VXCallFunc::create(runner, callfunc_selector(Player::callBackDoDieFly)),
                                       VXCallFunc::create(gameLayer, callfunc_selector(GameLayer::callBackChangePlayer)),
                                       VXCallFunc::create(this, callfunc_selector(GameScene::callBackDiePoints)));
    if (offer) addChild(offer, 10000);
}

void GameScene::callBackDiePoints() {
    DiePoints* shower = DiePoints::create();
    if (shower && gameLayer) {
        shower->setPosition(VXPointZero);
        // Tag 37461 is how flygoldschedule finds the shower again; it polls every frame until the
        // shower is gone or finished.
        gameLayer->addChild(shower, 10000, 37461);
        schedule(schedule_selector(GameScene::flygoldschedule));
        return;
    }
    // Without a shower or a game layer, the run goes straight to settlement.
    callBackGameOver();
}

void GameScene::flygoldschedule(float) {
    DiePoints* shower = gameLayer ? static_cast<DiePoints*>(gameLayer->getChildByTag(37461)) : nullptr;
    // A removed shower stops the polling without a Revive.
    if (!shower) {
        unschedule(schedule_selector(GameScene::flygoldschedule));
        return;
    }
    if (shower->createOver()) {
        Tamber::Tools::playSound("voice/sound/relive.caf");
        Revive* revive = Revive::create();
        if (revive && uiLayer) uiLayer->addChild(revive);
        unschedule(schedule_selector(GameScene::flygoldschedule));
    }
}

void GameScene::callBackGameOver() {
    Global::instance()->runState = 0;
    Player* runner = Player::sharePlayer();
    // A level won with its task done shows a banner that bounces in over 0.1 s and holds for 2 s,
    // so the final step runs about 2.1 s later; every other case settles at once.
    if (getGameModel() == Enumerate::kGameModelLevel && runner && runner->isTaskDone()) {
        VXSprite* congratulation = VXSprite::createWithSpriteFrameName("congratulations.png");
        if (!congratulation) congratulation = VXSprite::create();
        congratulation->setPosition(VXPoint(400, 360));
        congratulation->setScale(0);
        addChild(congratulation, 1000000);
        congratulation->runAction(VXSequence::create(
            VXEaseBounceIn::create(VXScaleTo::create(0.1f, 1.0f)), VXDelayTime::create(2.0f),
            VXCallFunc::create(this, callfunc_selector(GameScene::callBackGameOverFinal)), VXRemoveSelf::create(true), nullptr));
        return;
    }
    callBackGameOverFinal();
}

void GameScene::lollipopAward(const char* key) {
    VXUserDefault* s = store();
    int awarded = s->getIntegerForKey(key);
    // Each key pays out at most 3 times, each time 1 or 2 lollipops, and the key's count rises
    // after each award.
    if (awarded >= 3) return;
    addLollyCount(rand() % 2 + 1);
    s->setIntegerForKey(key, awarded + 1);
}

void GameScene::countDailyTask() {
    Tamber::TaskStatistics task(g_nDailyTaskMaxCount);
    int kind = task.taskKind;
    bool noPet = store()->getIntegerForKey("FightPetIndex", 0) == 0;
    bool counts = false;
    switch (getGameModel()) {
        case Enumerate::kGameModelLevel:
            // Which daily task kinds count depends on the mode. Standard kinds 9 to 12 need 1000,
            // 1500, 2000 and 2500 m; for example, kind 10 counts at 1700 m but not at 1200 m.
            counts = kind == 1 || kind == 2 || kind == 24 || (kind == 8 && noPet && Global::instance()->stars > 0);
            break;
        case Enumerate::kGameModelAdvance: counts = kind == 5 || kind == 6; break;
        case Enumerate::kGameModelStandard:
            counts = kind == 3 || kind == 4 || (kind == 7 && noPet) || (kind == 9 && g_nCurrentDistance >= 1000) ||
                     (kind == 10 && g_nCurrentDistance >= 1500) || (kind == 11 && g_nCurrentDistance >= 2000) ||
                     (kind == 12 && g_nCurrentDistance >= 2500);
            break;
        default: break;
    }
    if (counts) task.addTaskNum();
}

void GameScene::callBackGameOverFinal() {
    VXDirector::sharedDirector()->getScheduler()->setTimeScale(1.0f);
    if (gameLayer) Tamber::Tools::PauseAllActions(gameLayer);

    int bx = 0, metres = 0, percent = 0;
    if (uiLayer) {
        bx = uiLayer->getBX();
        metres = uiLayer->getMetle();
        percent = uiLayer->getProgressPercent();
    }
    // Example: bx 200 with a pointsBonus of 0.25 gives 250; the cast truncates any fraction.
    g_nCurrentPoints = (int)(bx + bx * personInfo.pointsBonus);
    g_nCurrentDistance = metres;

    Global* global = Global::instance();
    char key[32];
    Player* runner = Player::sharePlayer();
    switch (getGameModel()) {
        case Enumerate::kGameModelLevel: {
            if (!runner || !runner->isTaskDone()) {
                Tamber::Tools::Event_Statistical(Enumerate::Statistical_Event(4));
                pass(false, global->missionIndex, 0);
            } else {
                Tamber::Tools::Event_Statistical(Enumerate::Statistical_Event(5));
                // Stars come from the progress percent: above 69 gives three, 31 to 69 gives two,
                // and anything lower gives one. For example, 70 gives 3, 69 gives 2 and 30 gives
                // 1.
                global->stars = percent > 69 ? 3 : (percent > 30 ? 2 : 1);
                snprintf(key, sizeof key, "LevelReward%d", global->missionIndex);
                lollipopAward(key);
                pass(false, global->missionIndex, global->stars);
            }
            countDailyTask();
            if (store()->getIntegerForKey("MaxLevelScore") < g_nCurrentPoints)
                store()->setIntegerForKey("MaxLevelScore", g_nCurrentPoints);
            TaskResult* result = TaskResult::create();
            if (result && uiLayer) uiLayer->addChild(result, 90000);
            break;
        }
        case Enumerate::kGameModelWorld: {
            Structure::PKInfo info(getPlayerType(), Enumerate::PlayerType(uiLayer ? uiLayer->getPKerType() : 0), g_nCurrentPoints,
                                   uiLayer ? uiLayer->getPKerCurrentPerformance() : 0, g_nCurrentDistance);
            int result;
            // With no UI, or while the opponent is still alive, the result is kPKResultRunning.
            // Otherwise the run is lost only when its own points are strictly lower, so a tie
            // counts as a win.
            if (!uiLayer || !uiLayer->getPKerIsDie()) {
                Tamber::Tools::playSound("voice/sound/settlementWin.caf");
                result = Enumerate::kPKResultRunning;
            } else if (info.selfPoints < info.pkerPoints) {
                Tamber::Tools::Event_Statistical(Enumerate::Statistical_Event(4));
                Tamber::Tools::playSound("voice/sound/settlementFaild.caf");
                result = Enumerate::kPKResultLost;
            } else {
                Tamber::Tools::Event_Statistical(Enumerate::Statistical_Event(5));
                Tamber::Tools::playSound("voice/sound/settlementWin.caf");
                result = Enumerate::kPKResultWon;
            }
            VXNode* verdict = PKPoints::createScene(Enumerate::PKResultType(result), info);
            if (verdict && uiLayer) uiLayer->addChild(verdict);
            // Every result except a loss earns lollipops under the one shared key "LevelReward54",
            // with the same cap of 3.
            if (result != Enumerate::kPKResultLost) lollipopAward("LevelReward54");
            break;
        }
        // Other modes leave for the settlement scene with a 0.5 s fade.
        default: {
            countDailyTask();
            Tamber::Tools::playSound("voice/sound/settlementWin.caf");
            VXScene* settlement = SettlementScene::createScene();
            if (settlement) VXDirector::sharedDirector()->replaceScene(VXTransitionFade::create(0.5f, settlement));
            break;
        }
    }
}

void GameScene::addLollyCount(int n) {
    // When lollipops are switched off, nothing is shown or saved.
    if (!Tamber::Tools::g_bLollipop) return;
    VXSprite* lolly = VXSprite::createWithSpriteFrameName("getLolly.png");
    if (!lolly) lolly = VXSprite::create();
    lolly->setPosition(VXPoint(400, 288));
    char text[16];
    snprintf(text, sizeof text, "X %d", n);
    VXLabelTTF* label = VXLabelTTF::create(text, "", 24);
    if (label) {
        VXSize size = lolly->getContentSize();
        // The label sits 10 points right of the sprite and is centred vertically.
        label->setPosition(VXPoint(size.width + 10 + label->getContentSize().width / 2, size.height / 2));
        lolly->addChild(label);
    }
    lolly->setScale(0);
    // The sprite grows for 0.3 s, holds for 2 s, drifts up 80 points while fading for 0.8 s, then
    // removes itself, about 3.1 s in all.
    lolly->runAction(VXSequence::create(VXScaleTo::create(0.3f, 1.0f), VXDelayTime::create(2.0f),
                                        VXSpawn::create(VXMoveBy::create(0.8f, VXPoint(0, 80)), VXFadeOut::create(0.8f), nullptr),
                                        VXRemoveSelf::create(true), nullptr));
    addChild(lolly, 10000000);
    Tamber::Tools::saveAndAdd("Lollipop", n);
}

// ---------------------------------------------------------------------------------------------
// Free gifts

void GameScene::addFreeGiftSingle(int type) {
    freeGiftType = type;
    // Taking and closing both end in callBackGiftClosed.
    addFreeGift(type, VXCallFunc::create(this, callfunc_selector(GameScene::callBackGiftClosed)),
                VXCallFunc::create(this, callfunc_selector(GameScene::callBackGiftClosed)));
}

void GameScene::addFreeGiftGroup(int type) {
    freeGiftType = type;
    addFreeGift(type, VXCallFunc::create(this, callfunc_selector(GameScene::callBackFreeGift)),
                VXCallFunc::create(this, callfunc_selector(GameScene::callBackFreeGift)));
}

void GameScene::addFreeGift(int type, VXCallFunc* afterTake, VXCallFunc* afterClose) {
    // The scene stays paused while the gift is shown; callBackGiftClosed resumes it.
    Tamber::Tools::PauseAllActions(this);
    freeGiftType = type;
    FreeGift* gift = FreeGift::create(FreeGiftType(type), afterTake, afterClose);
    if (gift) addChild(gift, 1000000);
}

void GameScene::callBackFreeGift() { callBackGiftClosed(); }

void GameScene::callBackGiftClosed() {
    // runState 1 means the run is still going, so the scene resumes; after callBackGameOver has
    // set it to 0, closing the gift settles the run instead.
    if (Global::instance()->runState == 1)
        Tamber::Tools::ResumeAllActions(this);
    else
        callBackGameOverFinal();
}
