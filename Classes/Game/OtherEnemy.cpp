/*
 * Builds spikes and creatures: setType adds the look, registers the enemy in one of two shared
 * arrays and schedules the contact check for its type. A check hurts the runner, is stamped on, or
 * kills the enemy when the runner is big. A death runs die, bow2 and bow, which add the knock
 * effect, flying gold and the combo, then remove the node. onExit takes the enemy off both arrays.
 */
#include "Game/OtherEnemy.h"

#include "Game/GameLayer.h"
#include "Game/GameScene.h"
#include "Game/Player.h"
#include "Game/RunArmature.h"
#include "Game/RunEffects.h"
#include "vexa.h"

using namespace vexa;

namespace {

// The files are registered before the armature is created. For example, "woniu" uses
// map/enemy/woniu0.png, woniu0.plist and woniu.ExportJson.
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

OtherEnemy::OtherEnemy() : m_armature(nullptr), m_isDead(false), m_isKnocked(false), m_type(0) {}

OtherEnemy::~OtherEnemy() {}

OtherEnemy* OtherEnemy::create() {
    OtherEnemy* enemy = new OtherEnemy();
    if (enemy->init()) {
        enemy->autorelease();
        return enemy;
    }
    delete enemy;
    return nullptr;
}

// Every enemy starts with the drop step scheduled; setType may stop it or turn gravity off.
bool OtherEnemy::init() {
    m_isDead = false;
    m_isKnocked = false;
    if (!Human::init()) return false;
    schedule(schedule_selector(Human::updateDrop));
    return true;
}

// Both arrays are checked, so an enemy leaves whichever one holds it.
void OtherEnemy::onExit() {
    Human::onExit();
    if (pOtherEnemyArray1) pOtherEnemyArray1->removeObject(this);
    if (pOtherEnemyArray2) pOtherEnemyArray2->removeObject(this);
}

// A type other than 1 or 5 to 8 gets no look, no array and no contact check.
void OtherEnemy::setType(int type) {
    m_type = type;
    if (type == 1) {
        VXSprite* spike = VXSprite::create();
        spike->setAnchorPoint(VXPoint(0.5f, 0));
        // The empty child with tag 100 is where diciIfPlayAnimate later plays the spike animation.
        addChild(spike, 2, 100);
        if (pOtherEnemyArray2) pOtherEnemyArray2->addObject(this);
        schedule(schedule_selector(OtherEnemy::diciIfPlayAnimate));
        schedule(schedule_selector(OtherEnemy::update3));
    } else if (type >= 5 && type <= 8) {
        static const char* const names[4] = {"xueren", "woniu", "huli", "eyu"};
        m_armature = makeArmature(names[type - 5]);
        if (m_armature) {
            RunArmature::playIndex(m_armature, 0);
            addChild(m_armature, 2);
            m_armature->setScale(0.8f);
        }
        VXArray* list = type <= 6 ? pOtherEnemyArray1 : pOtherEnemyArray2;
        if (list) list->addObject(this);
        if (type <= 6) {
            // Snowmen and snails keep the drop step, but their speed no longer grows, so they hold
            // their height.
            hasGravity = false;
            schedule(schedule_selector(OtherEnemy::update1));
        } else if (type == 7) {
            schedule(schedule_selector(OtherEnemy::update3));
        } else {
            schedule(schedule_selector(OtherEnemy::update2));
            // Crocodiles get no drop step at all.
            unschedule(schedule_selector(Human::updateDrop));
        }
    }
}

VXPoint OtherEnemy::getStandPosition() {
    return VXPoint(getPositionX() + RunEffects::parentX(this), getPositionY());
}

// Each type's box is centred near x. Any other type gets an empty box at the origin.
VXRect OtherEnemy::getRect() {
    float x = getPositionX() + RunEffects::parentX(this);
    float y = getPositionY();
    switch (m_type) {
        case 1: return VXRect(x - 15, y, 30, 45);
        case 5: return VXRect(x - 20, y, 40, 60);
        case 6: return VXRect(x - 17, y, 40, 65);
        case 7:
        case 8: return VXRect(x - 20, y, 40, 60);
        default: return VXRect(0, 0, 0, 0);
    }
}

// Called by updateDrop on a hard landing, so an enemy that died in the air is knocked out when it
// lands.
void OtherEnemy::onLoad() {
    if (m_isDead) bow();
}

void OtherEnemy::diciIfPlayAnimate(float) {
    VXNode* parent = getParent();
    VXPoint screen = parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
    // The spike waits until its screen x is below 700, then plays once: the unschedule at the end
    // stops further checks.
    if (screen.x >= 700) return;
    if (VXNode* spike = getChildByTag(100)) {
        if (VXAnimate* anim = RunEffects::animate("dici%d.png", 5, 0.1f, false)) {
            spike->runAction(anim);
        }
    }
    VXSprite* flash = RunEffects::sprite("falsh.png");
    // Additive blending, so the flash brightens what lies under it.
    vxBlendFunc additive = {GL_SRC_ALPHA, GL_ONE};
    flash->setBlendFunc(additive);
    float spikeHeight = 0;
    if (VXSpriteFrame* last =
            VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("dici5.png")) {
        spikeHeight = last->getOriginalSize().height;
    }
    flash->setPositionY(spikeHeight * 4 / 5);
    flash->setScale(0.3f);
    flash->runAction(VXRepeatForever::create(VXSequence::create(
        VXScaleTo::create(0.3f, 0.6f), VXScaleTo::create(0.3f, 0.3f), nullptr)));
    addChild(flash, 3);
    unschedule(schedule_selector(OtherEnemy::diciIfPlayAnimate));
}

void OtherEnemy::hurtOrDie() {
    Player* player = Player::sharePlayer();
    // Nothing happens while the runner cannot be hurt. A big runner kills the enemy instead of
    // taking the hit.
    if (!player->isCanBeHurt()) return;
    if (player->isInBig()) {
        die();
    } else {
        player->hurt();
    }
}

void OtherEnemy::update1(float) {
    if (inGoldStretch()) return;
    Player* player = Player::sharePlayer();
    if (!player) return;
    VXRect mine = getRect();
    VXRect runner = player->getRect();
    if (!mine.intersectsRect(runner)) return;
    // This is a stamp when the runner's bottom is within the enemy's top 50 points. For a type 5
    // box from 0 to 60, a bottom at 15 stamps and a bottom at 5 hurts.
    if (runner.getMinY() > mine.getMaxY() - 50) {
        player->doJumpUnlimit();
        die();
    } else {
        hurtOrDie();
    }
}

void OtherEnemy::update2(float) {
    if (inGoldStretch()) return;
    Player* player = Player::sharePlayer();
    if (player && getRect().intersectsRect(player->getRect())) hurtOrDie();
}

void OtherEnemy::update3(float dt) { update2(dt); }

void OtherEnemy::die() {
    // The flag makes death one-shot, so repeated contacts in later frames do not launch the gold
    // again.
    if (m_isDead) return;
    m_isDead = true;
    bow2();
}

void OtherEnemy::bow() {
    // Its own flag guards the effects, since both onLoad and die lead here.
    if (m_isKnocked) return;
    m_isKnocked = true;
    RunEffects::addKnockEffect(getParent(), getPosition());
    // The gold starts 50 points ahead of the enemy, in world coordinates.
    RunEffects::launchFlyingGold(VXPoint(
        getPositionX() + RunEffects::parentX(this) + RunEffects::worldX() + 50, getPositionY()));
    RunEffects::addKnockCombo();
    runAction(VXRemoveSelf::create(true));
}

void OtherEnemy::bow2() { bow(); }
