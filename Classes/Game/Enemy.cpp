/*
 * Builds the gates and creatures of a segment's enemy group and runs their per-frame checks
 * against the shared runner. setType picks the kind. Types 2-4 get a door frame and the updateDown
 * step, plus update1 or update1Quick. Types 9-11 get a skeletal armature, no gravity and the
 * update2 contact check. die throws an enemy off the screen; bow knocks it away with gold. setType
 * adds each enemy to pEnemyArray and onExit takes it out.
 */
#include "Game/Enemy.h"

#include <cstdlib>
#include <cstring>

#include "Game/BackgroundLayer.h"
#include "Game/GameLayer.h"
#include "Game/GameScene.h"
#include "Game/Player.h"
#include "Game/RunArmature.h"
#include "Game/RunEffects.h"
#include "vexa.h"

using namespace vexa;

namespace {

// Registers the three files of an armature before creating it: the name "ldg" gives
// map/enemy/ldg0.png, map/enemy/ldg0.plist and map/enemy/ldg.ExportJson.
VXNode* makeArmature(const char* name) {
    char image[96], sheet[96], skeleton[96];
    snprintf(image, sizeof(image), "map/enemy/%s0.png", name);
    snprintf(sheet, sizeof(sheet), "map/enemy/%s0.plist", name);
    snprintf(skeleton, sizeof(skeleton), "map/enemy/%s.ExportJson", name);
    RunArmature::addFileInfo(image, sheet, skeleton);
    return RunArmature::create(name);
}

bool inGoldStretch() {
    GameLayer* world = GameScene::shareGameLayer();
    return world && world->getIsInGoldScene();
}

}  // namespace

Enemy::Enemy()
    : m_armature(nullptr), m_gateSprite(nullptr), m_isDead(false), m_isKnocked(false),
      m_hasStruck(false), m_type(0), m_baseY(-1.0f) {}

Enemy::~Enemy() {}

Enemy* Enemy::create() {
    Enemy* enemy = new Enemy();
    if (enemy->init()) {
        enemy->autorelease();
        return enemy;
    }
    delete enemy;
    return nullptr;
}

// The flags are reset before the base init, and Human::updateDrop is scheduled for every type
// before setType picks one.
bool Enemy::init() {
    m_isDead = false;
    m_isKnocked = false;
    m_hasStruck = false;
    m_baseY = -1.0f;
    m_armature = nullptr;
    if (!Human::init()) return false;
    schedule(schedule_selector(Human::updateDrop));
    return true;
}

void Enemy::onExit() {
    if (pEnemyArray) pEnemyArray->removeObject(this);
    Human::onExit();
}

void Enemy::playRandomMovement() {
    // An armature without movements has nothing to draw from.
    int count = RunEffects::movementCount(m_armature);
    if (count > 0) RunArmature::playIndex(m_armature, rand() % count);
}

// Any other type gets no sprite, armature or check but is still added to pEnemyArray. The door
// frame joins the background type and the type minus one: background 1 with type 3 gives
// door1_2.png.
void Enemy::setType(int type) {
    m_type = type;
    if (type >= 2 && type <= 4) {
        int background = 0;
        if (BackgroundLayer* bg = GameScene::shareBackgroundLayer()) {
            background = bg->getBackGroundType();
        }
        char frame[32];
        snprintf(frame, sizeof(frame), "door%d_%d.png", background, type - 1);
        m_gateSprite = RunEffects::sprite(frame);
        m_gateSprite->setAnchorPoint(VXPoint(0.5f, 0));
        m_gateSprite->setPositionY(60);
        addChild(m_gateSprite);
        setTag(586564);
        schedule(schedule_selector(Enemy::updateDown));
        // Type 2 rises at half its distance past the start point; types 3 and 4 rise at the full
        // distance and start 1500 further on.
        if (type == 2) {
            schedule(schedule_selector(Enemy::update1));
        } else {
            schedule(schedule_selector(Enemy::update1Quick));
        }
    } else if (type >= 9 && type <= 11) {
        static const char* const names[3] = {"bianbian", "daxiang", "ldg"};
        m_armature = makeArmature(names[type - 9]);
        if (m_armature) {
            playRandomMovement();
            RunArmature::setListener(m_armature, this,
                                     runMovement_selector(Enemy::armatureCallBack));
            addChild(m_armature, 2);
            m_armature->setScale(0.8f);
        }
        hasGravity = false;
        schedule(schedule_selector(Enemy::update2));
    }
    if (pEnemyArray) pEnemyArray->addObject(this);
}

float Enemy::worldPosX() { return getPositionX() + RunEffects::parentX(this); }

VXPoint Enemy::getStandPosition() { return VXPoint(worldPosX(), getPositionY()); }

VXRect Enemy::getRect() { return VXRect(worldPosX() - 32, getPositionY(), 65, 50); }

// The column starts 48 above the gate, or 72 when the runner is big (80 × 1.5 × 0.6), and reaches
// 1000 up.
VXRect Enemy::getMoveRect() {
    Player* player = Player::sharePlayer();
    float s = (player && player->isInBig()) ? 1.5f : 1.0f;
    return VXRect(worldPosX() - 32, getPositionY() + 80.0f * s * 0.6f, 65, 1000);
}

void Enemy::onLoad() {
    // -1 marks an unset base; only the first call records it, and gates do not rise before then.
    if (m_baseY == -1.0f) m_baseY = getPositionY();
}

// Hands the runner down once: the check unschedules itself at the first touch.
void Enemy::updateDown(float) {
    Player* player = Player::sharePlayer();
    if (player && getRect().intersectsRect(player->getStandRect())) {
        player->scheduleDown();
        unschedule(schedule_selector(Enemy::updateDown));
    }
}

// d is the gate's x less 30, plus the parent and world x, past 230 + k. While d is positive the
// gate hangs d / divisor above its base, so d 60 with divisor 2 raises it 30. The gold stretch
// stops both the rise and the big-runner kill.
void Enemy::gateStep(float k, float divisor) {
    if (inGoldStretch()) return;
    float d = (getPositionX() - 30 + RunEffects::parentX(this) + RunEffects::worldX()) - 230 - k;
    if (m_baseY != -1.0f && d > 0) setPositionY(m_baseY + d / divisor);
    Player* player = Player::sharePlayer();
    if (player && getMoveRect().intersectsRect(player->getRect()) && player->isInBig()) die();
}

void Enemy::update1(float) { gateStep(100.0f, 2.0f); }

void Enemy::update1Quick(float) { gateStep(1600.0f, 1.0f); }

// m_hasStruck is set before the outcome, so a creature acts on its first contact only, even when
// the runner is neither big nor able to be hurt.
void Enemy::update2(float) {
    if (inGoldStretch() || m_isDead || m_hasStruck) return;
    Player* player = Player::sharePlayer();
    if (!player || !getRect().intersectsRect(player->getRect())) return;
    m_hasStruck = true;
    if (player->isInBig()) {
        die();
    } else if (player->isCanBeHurt()) {
        player->hurt();
    }
}

// isNormalModel diverts to bow. Otherwise the enemy flies 800 right and 450 to 749 up in 0.5 s,
// flips through a scale of -1 over 1 s and removes itself; m_isDead keeps a second call from
// starting it again.
void Enemy::die() {
    if (m_isDead) return;
    if (isNormalModel) {
        bow();
        return;
    }
    m_isDead = true;
    hasGravity = false;
    int r = rand();
    runAction(VXSequence::create(
        VXMoveBy::create(0.5f, VXPoint(800, static_cast<float>(r % 300 + 450))),
        VXRemoveSelf::create(true), nullptr));
    runAction(VXScaleBy::create(1.0f, -1.0f));
}

// The gold starts 50 right of the enemy's x plus its parent and world x; m_isKnocked keeps
// repeated calls to one knock.
void Enemy::bow() {
    if (m_isKnocked) return;
    m_isKnocked = true;
    RunEffects::addKnockEffect(getParent(), getPosition());
    RunEffects::launchFlyingGold(VXPoint(
        getPositionX() + RunEffects::parentX(this) + RunEffects::worldX() + 50, getPositionY()));
    runAction(VXRemoveSelf::create(true));
}

// Only loop completions count: a finished "die" movement knocks the creature away, and an idle
// movement is followed by another random one.
void Enemy::armatureCallBack(VXNode*, int type, const char* name) {
    if (type != RunArmature::kMovementLoopComplete || !name) return;
    if (strcmp(name, "die") == 0) {
        bow();
    } else if (strcmp(name, "daiji") == 0 || strcmp(name, "daiji1") == 0 ||
               strcmp(name, "daiji2") == 0) {
        if (m_armature) playRandomMovement();
    }
}
