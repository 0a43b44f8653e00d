/*
 * A floating box sprite that breaks when struck. init sets its frame, bottom-centre anchor and
 * endless squash, enters it in pUpBoxLowArray, which onExit leaves again, and schedules update
 * every frame. update tests getMoveRect against the player's rect and breaks the box at once when
 * the player is big. bow breaks it only once, through m_isKnocked, the flag isKnocked reports to
 * other code.
 */
#include "Game/UpBoxLow.h"

#include "vexa.h"

#include "Game/GameScene.h"
#include "Game/Player.h"
#include "Game/RunEffects.h"

using namespace vexa;

UpBoxLow::UpBoxLow() : m_isKnocked(false) {}

UpBoxLow::~UpBoxLow() {}

UpBoxLow* UpBoxLow::create() {
    UpBoxLow* box = new UpBoxLow();
    if (box->init()) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

bool UpBoxLow::init() {
    if (!Human::init()) return false;
    m_isKnocked = false;
    if (VXSpriteFrame* frame =
            VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("UpBoxLow.png")) {
        setDisplayFrame(frame);
    } else {
        VXLog("UpBoxLow: frame UpBoxLow.png missing");
    }
    setAnchorPoint(VXPoint(0.5f, 0));
    if (pUpBoxLowArray) pUpBoxLowArray->addObject(this);
    scheduleUpdate();
    runAction(VXRepeatForever::create(VXSequence::create(
        VXScaleTo::create(0.3f, 1.0f, 0.9f), VXScaleTo::create(0.3f, 1.0f, 1.0f), nullptr)));
    return true;
}

void UpBoxLow::onExit() {
    Human::onExit();
    if (pUpBoxLowArray) pUpBoxLowArray->removeObject(this);
}

VXRect UpBoxLow::getRect() {
    // The hit rect is narrower than the sprite: 54 wide from 27 left of the anchor, 44 high from
    // 15 above the position.
    return VXRect(getPositionX() + RunEffects::parentX(this) - 27, getPositionY() + 15, 54, 44);
}

VXRect UpBoxLow::getMoveRect() {
    // The contact rect used by update: 64 wide from 32 left of the anchor, spanning 16 to 59 above
    // the position.
    return VXRect(getPositionX() + RunEffects::parentX(this) - 32, getPositionY() + 16, 64, 43);
}

void UpBoxLow::update(float) {
    Player* player = Player::sharePlayer();
    // A runner that is not big passes the box without effect here.
    if (player && getMoveRect().intersectsRect(player->getRect()) && player->isInBig()) {
        doDie();
        // doDie leaves removal to its caller; leaving the parent also runs onExit, which takes the
        // box out of pUpBoxLowArray.
        removeFromParent();
    }
}

void UpBoxLow::doDie() {
    RunEffects::launchFlyingGold(VXPoint(
        getPositionX() + RunEffects::parentX(this) + RunEffects::worldX() + 50, getPositionY()));
    RunEffects::addKnockEffect(getParent(), getPosition());
    RunEffects::addKnockCombo();
}

void UpBoxLow::bow() {
    // The flag makes a second bow do nothing, and it stays set until the box is gone.
    if (m_isKnocked) return;
    m_isKnocked = true;
    doDie();
    RunEffects::addKnockEffect(getParent(), getPosition());
    RunEffects::addKnockCombo();
    // Removal runs as an action, after this call returns rather than inside it.
    runAction(VXRemoveSelf::create(true));
}
