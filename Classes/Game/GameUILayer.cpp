/*
 * Builds the HUD of a run from the mission layout, wires its four buttons to the player, and picks
 * the control, bar and task animations from the run's game model. Mission mode (model 0) runs a
 * per-frame countdown bar sized from the mission's table entry. Model 3 runs a 0.1 s schedule that
 * grows a rival's points. Score and bonus calls update the labels and report task progress to
 * GameScene. Filling the power bar to 100 switches the world into its gold scene.
 */
#include "Game/GameUILayer.h"

#include <cstdio>
#include <cstdlib>

#include "VexaExtensions.h"
#include "Studio/Action/ActionManager.h"
#include "Studio/Action/ActionObject.h"

#include "Game/GameLayer.h"
#include "Game/GameScene.h"
#include "Game/Global.h"
#include "Game/Player.h"
#include "Public/Amounts.h"
#include "Public/Tools.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

static const char* const kLayoutFile = "map/UI/MissionMode.ExportJson";
static const char* const kAnimationFile = "MissionMode.ExportJson";

// Indexed by mission minus one, with 51 entries. Each entry times 60 is the number of update calls
// the mission countdown lasts. For example, mission 1 gives 800 * 60 = 48000.
const int GameUILayer::pingXingTime[51] = {
    800,  1000, 1200, 400,  600,  800,  600,  1200, 2000, 1000, 1500, 2000, 1800,
    2000, 2200, 1500, 2000, 2250, 2500, 2700, 3000, 2500, 3000, 3500, 2400, 2600,
    2800, 2500, 2750, 3000, 3500, 4000, 4500, 3750, 4350, 5000, 3500, 4000, 4500,
    3500, 4000, 4500, 5000, 6000, 7000, 5625, 6250, 7500, 6000, 8000, 10000};

GameUILayer::GameUILayer()
    : m_distance(0), m_gameModel(0), m_bonusFactor(1.0f), m_pkRunCount(0), m_pkPauseCount(0),
      m_pkTimer(0.0f), m_pkFailed(false), m_pkType(1), m_pkPoints(0), m_power(0.0f),
      m_endChecked(false), m_levelFrameCount(0), m_levelFrameBudget(0), m_bonusPoints(0),
      m_slideHeld(false) {}

GameUILayer::~GameUILayer() {}

// On a failed init the layer is deleted and null is returned. On success it is autoreleased.
GameUILayer* GameUILayer::create() {
    GameUILayer* layer = new GameUILayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool GameUILayer::init() {
    if (!TouchGroup::init()) return false;

    Global* global = Global::instance();
    m_distance = 0;
    m_bonusPoints = 0;
    m_power = 0.0f;
    m_endChecked = false;
    m_slideHeld = false;
    m_gameModel = global->gameModel;
    m_levelFrameCount = 0;
    // An index outside the table (never passed by the menus) gives no time at all rather than
    // reading past its end.
    int mission = global->missionIndex;
    m_levelFrameBudget = (mission >= 1 && mission <= 51) ? pingXingTime[mission - 1] * 60 : 0;
    GameScene* scene = GameScene::shareGameScene();
    bool petSkill0 = scene && scene->JudgePetSkill(static_cast<Enumerate::PetSkill>(0));
    // Pet skill 0 raises every bonus gain by Amounts::kPetPointsBonusPercent. A percent of 20, for
    // example, would make the factor 1.2.
    m_bonusFactor = 1.0f + (petSkill0 ? Amounts::kPetPointsBonusPercent / 100.0f : 0.0f);

    // The rival's pacing: run and pause phases each last 8 to 47 ticks. The type, 1 to 5, chooses
    // the pk1 to pk5 animation in model 3.
    m_pkRunCount = rand() % 40 + 8;
    m_pkPauseCount = rand() % 40 + 8;
    m_pkTimer = 0.0f;
    m_pkFailed = false;
    m_pkType = rand() % 5 + 1;
    m_pkPoints = 0;

    setKeypadEnabled(true);

    Widget* root = GUIReader::shareReader()->widgetFromJsonFile(kLayoutFile);
    if (root) {
        addWidget(root);
    } else {
        VXLog("GameUILayer: layout %s missing", kLayoutFile);
    }
    static const char* const buttons[] = {"Jump", "Attack", "Slide", "Pause"};
    for (const char* name : buttons) {
        if (Widget* button = getWidgetByName(name)) {
            button->addTouchEventListener(this, toucheventselector(GameUILayer::callBack));
        }
    }

    // With the saved "Control" flag false, the "_left" variants of the control animations are
    // played.
    bool rightHanded = VXUserDefault::sharedUserDefault()->getBoolForKey("Control", false);
    auto controls = [rightHanded](const char* name) {
        return rightHanded ? std::string(name) : std::string(name) + "_left";
    };
    char name[32];
    switch (m_gameModel) {
        case 0: {
            setAtlas("goal_panel", "target", g_nTaskNum);
            if (g_eTaskMode == 0 || g_eTaskMode == 3) {
                playAnimation(controls("NormalMode").c_str());
            } else if (g_eTaskMode == 1 || g_eTaskMode == 2) {
                playAnimation(controls("AttackMode").c_str());
            }
            playAnimation("Pro2");
            playAnimation("pk0");
            // Task modes 0 to 3 map to Task1 to Task4, and any other mode falls back to Task1.
            // Only this model schedules update, so the countdown bar runs only in mission mode.
            int task = g_eTaskMode + 1;
            if (task < 1 || task > 4) task = 1;
            snprintf(name, sizeof(name), "Task%d", task);
            playAnimation(name);
            scheduleUpdate();
            break;
        }
        case 1:
            playAnimation(controls("AttackMode").c_str());
            playAnimation("Pro1");
            playAnimation("pk0");
            playAnimation("Task0");
            break;
        case 2:
            playAnimation(controls("NormalMode").c_str());
            playAnimation("Pro1");
            playAnimation("pk0");
            playAnimation("Task0");
            break;
        case 3:
            playAnimation(controls("NormalMode").c_str());
            playAnimation("Pro1");
            snprintf(name, sizeof(name), "pk%d", m_pkType);
            playAnimation(name);
            playAnimation("Task0");
            // Only model 3 starts the rival's points schedule.
            StartWorldSchedule();
            break;
        default:
            break;
    }
    return true;
}

// Does nothing when the animation file has no action by that name. The callback, when given, is
// handed to play.
void GameUILayer::playAnimation(const char* name, VXCallFunc* done) {
    ActionObject* action = ActionManager::shareManager()->getActionByName(kAnimationFile, name);
    if (!action) return;
    if (done) {
        action->play(done);
    } else {
        action->play();
    }
}

// With a null name, the holder itself is the label. Whichever widget is found must be a
// LabelAtlas, because it is cast without a check.
void GameUILayer::setAtlas(const char* parent, const char* name, int value) {
    Widget* holder = getWidgetByName(parent);
    Widget* label = holder ? (name ? holder->getChildByName(name) : holder) : nullptr;
    if (!label) return;
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    static_cast<LabelAtlas*>(label)->setStringValue(text);
}

// Returns null when either the "ProgressBar<n>" holder or its child is missing. Bar 1 shows power
// outside mission mode, bar 2 is the mission bar, and bar 3 is boss blood.
Widget* GameUILayer::progressChild(int bar, const char* name) {
    char barName[24];
    snprintf(barName, sizeof(barName), "ProgressBar%d", bar);
    Widget* holder = getWidgetByName(barName);
    return holder ? holder->getChildByName(name) : nullptr;
}

void GameUILayer::callBack(VXObject* sender, TouchEventType type) {
    GameScene* scene = GameScene::shareGameScene();
    // While the pause board (GameScene::kTagPauseBoard, 3574) is on the scene, all buttons are
    // ignored. Only the touch-began event acts.
    if (scene && scene->getChildByTag(3574)) return;
    if (type != TOUCH_EVENT_BEGAN || !sender) return;
    std::string name = static_cast<Widget*>(sender)->getName();
    Player* player = Player::sharePlayer();
    if (name == "Attack") {
        if (player) player->doAtt();
    } else if (name == "Jump") {
        if (player && player->getCanStand()) player->doJump();
    } else if (name == "Slide") {
        m_slideHeld = true;
        // Crouching keeps running on the player until the touch ends in vxTouchEnded.
        if (player) player->schedule(schedule_selector(Player::updateDownAndStand));
    } else if (name == "Pause") {
        Tamber::Tools::playSound("voice/sound/otherBtnSound.caf");
        if (GameScene* running = Global::instance()->runningScene) running->pauseCallBack(nullptr);
    }
}

// The end of any touch stops a held slide. If the player can stand, it goes back to running.
void GameUILayer::vxTouchEnded(VXTouch* pTouch, VXEvent* pEvent) {
    TouchGroup::vxTouchEnded(pTouch, pEvent);
    Player* player = Player::sharePlayer();
    if (m_slideHeld) {
        m_slideHeld = false;
        if (player) player->unschedule(schedule_selector(Player::updateDownAndStand));
    }
    if (player && player->checkCanStand()) player->doRun();
}

void GameUILayer::keyBackClicked() {
    if (GameScene* scene = GameScene::shareGameScene()) scene->pauseCallBack(nullptr);
}

// The percent falls from 100 to 0 as frames are used up. With a budget of 48000, after 12000
// frames it shows 75. Past the budget the bar stays at 0 and update unschedules itself. A zero
// budget takes that branch on the first call, so no division by zero happens.
void GameUILayer::update(float) {
    m_levelFrameCount += 1;
    int percent = 0;
    if (m_levelFrameCount <= m_levelFrameBudget) {
        percent = static_cast<int>(100.0f - static_cast<float>(m_levelFrameCount) * 100.0f /
                                                static_cast<float>(m_levelFrameBudget));
    } else {
        unscheduleUpdate();
    }
    if (Widget* bar = progressChild(2, "Pro")) static_cast<LoadingBar*>(bar)->setPercent(percent);
    if (Widget* rate = progressChild(2, "Rate")) {
        char text[16];
        snprintf(text, sizeof(text), "%d", percent);
        static_cast<LabelAtlas*>(rate)->setStringValue(text);
    }
}

// In task mode 0, the distance converted by getMetle is the task progress.
void GameUILayer::addScore(int pixels) {
    m_distance += pixels;
    if (g_eTaskMode == 0) {
        if (GameScene* scene = GameScene::shareGameScene()) {
            scene->setTaskStateCompleteCount(getMetle());
        }
    }
    setAtlas("distance", nullptr, getMetle());
}

// The sum is truncated after each gain. With a factor of 1.1, a gain of 5 from 0 gives 5.5, which
// is stored as 5. Task mode 3 reports this total. Power is fed only outside mission mode, and it
// uses the unscaled points.
void GameUILayer::addBX(int points) {
    m_bonusPoints = static_cast<int>(static_cast<float>(m_bonusPoints) +
                                     static_cast<float>(points) * m_bonusFactor);
    if (g_eTaskMode == 3) {
        if (GameScene* scene = GameScene::shareGameScene()) {
            scene->setTaskStateCompleteCount(m_bonusPoints);
        }
    }
    setAtlas("show", nullptr, m_bonusPoints);
    if (m_gameModel != 0) addPower(points);
}

// No power builds up while the world is in its gold scene. Normally it takes 80 points per
// percent, so 8000 points fill the bar. Person skill 5 halves that to 4000. On reaching 100 the
// overflow is dropped, the bar resets, and the world changes into gold.
void GameUILayer::addPower(int points) {
    GameLayer* world = GameScene::shareGameLayer();
    if (world && world->getIsInGoldScene()) return;
    GameScene* scene = GameScene::shareGameScene();
    bool fastPower = scene && scene->JudgeSkill(static_cast<Enumerate::PersonSkill>(5));
    m_power += static_cast<float>(points) / (fastPower ? 40.0f : 80.0f);
    if (m_power >= 100.0f) {
        m_power = 0.0f;
        if (world) world->changeInGold();
    }
    int bar = m_gameModel != 0 ? 1 : 2;
    int percent = static_cast<int>(m_power);
    if (Widget* pro = progressChild(bar, "Pro")) static_cast<LoadingBar*>(pro)->setPercent(percent);
    if (Widget* rate = progressChild(bar, "Rate")) {
        char text[16];
        snprintf(text, sizeof(text), "%d", percent);
        static_cast<LabelAtlas*>(rate)->setStringValue(text);
    }
}

bool GameUILayer::endCheck() {
    m_endChecked = true;
    return false;
}

// Reads the same bar that addPower fills for the current model.
int GameUILayer::getProgressPercent() {
    Widget* pro = progressChild(m_gameModel != 0 ? 1 : 2, "Pro");
    return pro ? static_cast<LoadingBar*>(pro)->getPercent() : 0;
}

// Acts only when the player is not already protected and the saved "skill4" count is positive. If
// the daily task kind is 5, each use also adds 1 to "task5".
void GameUILayer::autoUseProtect() {
    Player* player = Player::sharePlayer();
    if (!player || player->isInProtect()) return;
    if (VXUserDefault::sharedUserDefault()->getIntegerForKey("skill4", 0) <= 0) return;
    Tamber::Tools::saveAndRes("skill4", 1);
    player->doInProtect();
    player->setShieldCounter(0);
    if (Global::instance()->dailyTaskKind == 5) Tamber::Tools::saveAndAdd("task5", 1);
}

// Turning the boss on refills its blood bar to 100 before showing it. Turning it off brings back
// the Pro1 bar.
void GameUILayer::changeToBossMode(bool on) {
    if (on) {
        if (Widget* pro = progressChild(3, "Pro")) static_cast<LoadingBar*>(pro)->setPercent(100);
        playAnimation("Pro3");
    } else {
        playAnimation("Pro1");
    }
}

void GameUILayer::setBossBlood(int percent) {
    if (Widget* pro = progressChild(3, "Pro")) static_cast<LoadingBar*>(pro)->setPercent(percent);
}

// The target is resumed first, because a paused target's schedule would not fire.
void GameUILayer::StartWorldSchedule() {
    VXScheduler* scheduler = VXDirector::sharedDirector()->getScheduler();
    if (scheduler->isTargetPaused(this)) scheduler->resumeTarget(this);
    schedule(schedule_selector(GameUILayer::WorldSchedule), 0.1f);
}

void GameUILayer::showPKPoints() { setAtlas("world", "pkpoints", m_pkPoints); }

// Every 30 s the rival gains 800 to 999 points, and then fails with a 10-in-20 chance. The next
// tick after a failure unschedules this method. Otherwise a pause phase counts down first. Then,
// with no run left, a new run of 8 to 47 ticks is rolled. Each run tick gains 20 points one time
// in four, and 2, 4, 6 or 8 points otherwise. When a run ends, a pause of 8 to 11 ticks follows.
void GameUILayer::WorldSchedule(float dt) {
    if (m_pkFailed) {
        unschedule(schedule_selector(GameUILayer::WorldSchedule));
        return;
    }
    m_pkTimer += dt;
    if (m_pkTimer > 30.0f) {
        m_pkTimer = 0.0f;
        m_pkPoints += rand() % 200 + 800;
        showPKPoints();
        if (rand() % 20 < 10) {
            playAnimation("pkfailed");
            m_pkFailed = true;
            return;
        }
    }
    if (m_pkPauseCount > 0) {
        m_pkPauseCount -= 1;
        return;
    }
    if (m_pkRunCount <= 0) {
        m_pkRunCount = rand() % 40 + 8;
        return;
    }
    m_pkRunCount -= 1;
    if (m_pkRunCount == 0) {
        m_pkPauseCount = rand() % 4 + 8;
        return;
    }
    int gain = (rand() % 4 == 3) ? 20 : 2 + 2 * (rand() % 4);
    m_pkPoints += gain;
    showPKPoints();
}
