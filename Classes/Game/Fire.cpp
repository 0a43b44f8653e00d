/*
 * Runs a missile that waits its delay, then in startMove gets a tail animation and a blinking
 * warning whose end calls startUpdate to begin the per-frame update. update moves it left faster
 * than the world, removes it past x -100, and compares its rectangles with the runner's. Contact
 * ends it, hurting an ordinary runner; a near pass earns a perfect. startMove adds it to
 * pFireArray and onExit removes it.
 */
#include "Game/Fire.h"

#include "vexa.h"

#include "Game/GameLayer.h"
#include "Game/GameScene.h"
#include "Game/Player.h"
#include "Public/Tools.h"
#include "Game/RunEffects.h"

using namespace vexa;

Fire::Fire() : m_isNear(false), m_isDying(false) {}

Fire::~Fire() {}

Fire* Fire::create(int delaySeconds) {
    Fire* fire = new Fire();
    if (fire->init(delaySeconds)) {
        fire->autorelease();
        return fire;
    }
    delete fire;
    return nullptr;
}

// A missing fire.png frame falls back to an empty sprite, so the fire still runs, unseen.
bool Fire::init(int delaySeconds) {
    bool loaded = VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("fire.png") &&
                  initWithSpriteFrameName("fire.png");
    if (!loaded) {
        VXLog("Fire: frame fire.png missing");
        if (!VXSprite::init()) return false;
    }
    scheduleOnce(schedule_selector(Fire::startMove), static_cast<float>(delaySeconds));
    m_isDying = false;
    return true;
}

void Fire::onExit() {
    if (pFireArray) pFireArray->removeObject(this);
    VXSprite::onExit();
}

void Fire::startMove(float) {
    setAnchorPoint(VXPoint(0, 0.16f));
    VXSprite* tail = VXSprite::create();
    tail->setAnchorPoint(VXPoint(0, 0.5f));
    if (VXAnimate* anim = RunEffects::animate("fireTail0%d.png", 2, 0.07f, true)) {
        tail->runAction(anim);
    }
    tail->setPosition(VXPoint(60, 25));
    addChild(tail, -1);

    // The warning sits on the game layer, or on the fire's parent when there is no game layer.
    // After two blinks in 1 s it starts the fire's update; until then the fire stays put.
    VXSprite* warning = RunEffects::sprite("warning.png");
    warning->setAnchorPoint(VXPoint(0, 0));
    warning->setPosition(VXPoint(0, getPositionY() + 10));
    warning->setVisible(false);
    warning->runAction(VXSequence::create(
        VXBlink::create(1.0f, 2), VXCallFunc::create(this, callfunc_selector(Fire::startUpdate)),
        VXHide::create(), VXRemoveSelf::create(true), nullptr));
    if (GameLayer* world = GameScene::shareGameLayer()) {
        world->addChild(warning, 100);
    } else if (getParent()) {
        getParent()->addChild(warning, 100);
    }

    setZOrder(999);
    m_isNear = false;
    if (pFireArray) pFireArray->addObject(this);
}

void Fire::startUpdate() { scheduleUpdate(); }

VXRect Fire::getRect() {
    float x = getPositionX() - RunEffects::worldX();
    return VXRect(x + 20, getPositionY(), 60, 40);
}

VXRect Fire::getPerfectRect() {
    float x = getPositionX() - RunEffects::worldX();
    return VXRect(x + 25, getPositionY() - 40, 135, 110);
}

void Fire::update(float) {
    // Keep the fire alive until the step is over: removal may drop the last reference.
    retain();
    if (getPositionX() >= -100) {
        // With mapMoveTime 1 and baseMapMoveTime 1 the step is 6.3, so the fire moves 10.71 per
        // frame.
        float step = mapMoveTime * 6.0f * (1.0f + 0.05f * static_cast<float>(baseMapMoveTime));
        setPositionX(getPositionX() - 1.7f * step);
    } else {
        removeFromParentAndCleanup(true);
    }
    Player* player = Player::sharePlayer();
    if (player) {
        VXRect runner = player->getRect();
        if (getRect().intersectsRect(runner)) {
            // Big, up-jumping or flying runners only destroy it; others are hurt too, unless
            // already dead. m_isDying keeps one contact from counting twice.
            if (!m_isDying) {
                if (player->isInBig() || player->isInUpJump() || player->isInFly()) {
                    die();
                } else if (!player->isInDie()) {
                    die();
                    player->hurt();
                }
            }
        } else if (!m_isNear) {
            // A near pass takes two steps. Entering the perfect rectangle without contact sets
            // m_isNear; leaving it later scores a task count in task mode 2, and 1000 points with
            // skill 6, otherwise 20.
            if (getPerfectRect().intersectsRect(runner) && !player->isInDie()) m_isNear = true;
        } else if (!getPerfectRect().intersectsRect(runner) && !player->isInDie()) {
            m_isNear = false;
            if (g_eTaskMode == 2) {
                if (GameScene* scene = GameScene::shareGameScene()) {
                    scene->addTaskStateCompleteCount(1);
                }
            }
            GameScene* scene = GameScene::shareGameScene();
            bool skill6 = scene && scene->JudgeSkill(static_cast<Enumerate::PersonSkill>(6));
            RunEffects::showPerfect(skill6 ? 1000 : 20);
        }
    }
    release();
}

void Fire::die() {
    m_isDying = true;
    GameLayer* world = GameScene::shareGameLayer();
    VXNode* map = world ? world->getMap() : nullptr;
    if (map) {
        // The knock effect is placed in the map's space, 20 right of the fire.
        VXPoint at = map->convertToNodeSpace(VXPoint(getPositionX() + 20, getPositionY()));
        RunEffects::addKnockEffect(map, at);
    }
    removeFromParentAndCleanup(true);
}
