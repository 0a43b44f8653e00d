/*
 * Runs the boss of a run. init loads an optional skeleton and calls stay, which places the boss at
 * (600, 100) and resets its hits. StartBossAtt switches an 8-second timer that throws one to three
 * bombs through the game layer. hurt counts hits only during the gold stretch, outside normal
 * mode, and until the boss is defeated. Hits 1 to 60 lower the health bar and launch flying gold.
 * The 61st hit defeats the boss, advances certain daily tasks, stops the attacks and jumps the
 * boss off to the right. The movement listener returns the skeleton to movement 0 after the listed
 * movements end.
 */
#include "Game/Boss.h"

#include <cstdlib>
#include <cstring>

#include "Game/GameLayer.h"
#include "Game/GameScene.h"
#include "Game/GameUILayer.h"
#include "Public/Tools.h"
#include "Game/RunArmature.h"
#include "Game/RunEffects.h"
#include "vexa.h"
#include "Game/TaskStatistics.h"

using namespace vexa;

Boss::Boss() : m_isDefeated(false), m_hits(0), m_armature(nullptr) {}

Boss::~Boss() {}

Boss* Boss::create() {
    Boss* boss = new Boss();
    if (boss->init()) {
        boss->autorelease();
        return boss;
    }
    delete boss;
    return nullptr;
}

bool Boss::init() {
    if (!VXNode::init()) return false;
    RunArmature::addFileInfo("map/enemy/bosstuzi0.png", "map/enemy/bosstuzi0.plist",
                             "map/enemy/bosstuzi.ExportJson");
    // Without its skeleton the boss stays an empty node that still counts hits.
    m_armature = RunArmature::create("bosstuzi");
    if (m_armature) {
        RunArmature::setListener(m_armature, this, runMovement_selector(Boss::armatureCallBack));
        addChild(m_armature, 2);
    }
    stay();
    return true;
}

void Boss::stay() {
    if (RunEffects::movementCount(m_armature) > 0) RunArmature::playIndex(m_armature, 0);
    setPosition(VXPoint(600, 100));
    m_isDefeated = false;
    m_hits = 0;
}

void Boss::StartBossAtt(bool on) {
    if (on) {
        schedule(schedule_selector(Boss::BossAttack), 8.0f);
    } else {
        unschedule(schedule_selector(Boss::BossAttack));
    }
}

void Boss::BossAttack(float) {
    if (RunEffects::movementCount(m_armature) > 1) RunArmature::playIndex(m_armature, 1);
    int n = rand() % 3 + 1;
    GameLayer* world = GameScene::shareGameLayer();
    for (int i = 0; i < n; ++i) {
        // The bombs spread evenly over the 480-pixel height using integer maths; for example, n =
        // 3 gives y 120, 240 and 360, and n = 2 gives 160 and 320.
        if (world) world->createBomb(VXPoint(900, static_cast<float>((i + 1) * 480 / (n + 1))));
    }
}

void Boss::hurt() {
    GameLayer* world = GameScene::shareGameLayer();
    // Hits are ignored while isNormalModel is set, without a game layer, outside the gold scene,
    // or after defeat.
    if (isNormalModel || !world || !world->getIsInGoldScene() || m_isDefeated) return;
    m_hits += 1;
    if (m_hits <= 60) {
        if (GameUILayer* hud = GameScene::shareUILayer()) {
            // The bar shows the share of 60 hits left; for example, 15 hits show 75 and 60 hits
            // show 0.
            hud->setBossBlood(static_cast<int>(100.0 - static_cast<double>(m_hits) / 60.0 * 100.0));
        }
        RunEffects::launchFlyingGold(getPosition());
        return;
    }
    m_isDefeated = true;
    Tamber::TaskStatistics task(g_nDailyTaskMaxCount);
    int kind = task.taskKind;
    // Only these five daily-task kinds count a boss defeat.
    if (kind == 17 || kind == 18 || kind == 19 || kind == 20 || kind == 23) task.addTaskNum();
    Tamber::Tools::playSound("voice/sound/BossDead.caf");
    StartBossAtt(false);
    runAction(VXJumpBy::create(2.0f, VXPoint(800, 0), 250, 1));
}

void Boss::armatureCallBack(VXNode*, int type, const char* name) {
    // Movement starts (type 0) are ignored; only completions switch back to movement 0.
    if (type != RunArmature::kMovementComplete && type != RunArmature::kMovementLoopComplete) return;
    if (!name) return;
    static const char* const idle[] = {"hurt", "daiji", "daiji1", "daiji2", "att"};
    for (const char* movement : idle) {
        if (strcmp(name, movement) == 0) {
            if (RunEffects::movementCount(m_armature) > 0) RunArmature::playIndex(m_armature, 0);
            return;
        }
    }
}
