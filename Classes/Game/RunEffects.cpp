/*
 * Static helpers for the run's world objects. Frame lookups are checked against the sprite frame
 * cache first, so a missing frame yields an empty sprite or a null animation instead of a failure.
 * The other helpers reach the running game through GameScene's shared scene, world layer and HUD
 * accessors, and each one tolerates their absence. The knock-away combo is counted in the world
 * layer's comboCount.
 */
#include "Game/RunEffects.h"

#include "vexa.h"

#include "Studio/Armature/VXArmature.h"
#include "Studio/Armature/animation/VXArmatureAnimation.h"

#include "Game/GameLayer.h"
#include "Game/GameScene.h"
#include "Game/GameUILayer.h"
#include "Game/Gift.h"
#include "Game/Player.h"
#include "Public/Tools.h"

using namespace vexa;

// Requires both a name and a cached frame. Otherwise it logs and falls back to a blank sprite, so
// callers never get null from here.
VXSprite* RunEffects::sprite(const char* frameName) {
    if (frameName && VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName)) {
        if (VXSprite* s = VXSprite::createWithSpriteFrameName(frameName)) return s;
    }
    VXLog("RunEffects: frame %s missing, using an empty sprite", frameName ? frameName : "(null)");
    return VXSprite::create();
}

VXAnimate* RunEffects::animate(const char* format, int count, float delay, bool loop) {
    char first[128];
    // Only frame 1 is checked (for example, "enemy1Bow0%d.png" gives "enemy1Bow01.png"); later
    // frames are not. Names longer than 127 characters are cut.
    snprintf(first, sizeof(first), format, 1);
    if (!VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(first)) return nullptr;
    return loop ? Tamber::Tools::getAnimate(format, count, delay, true)
                : Tamber::Tools::getAnimate(format, count, delay);
}

void RunEffects::addKnockEffect(VXNode* parent, const VXPoint& pos) {
    VXAnimate* anim = animate("enemy1Bow0%d.png", 4, 0.07f, false);
    // Without a parent or the first frame, no effect is added.
    if (!parent || !anim) return;
    VXSprite* effect = VXSprite::create();
    // Four frames at 0.07 s play for 0.28 s, and then the sprite removes itself.
    effect->runAction(VXSequence::create(anim, VXRemoveSelf::create(true), nullptr));
    effect->setAnchorPoint(VXPoint(0.5f, 0.2f));
    effect->setPosition(pos);
    parent->addChild(effect, 1024);
}

void RunEffects::addKnockCombo() {
    GameLayer* world = GameScene::shareGameLayer();
    if (!world) return;
    // The counter climbs 1 to 5 silently. The sixth call makes it 6, so it resets to 0 and shows a
    // perfect worth 20.
    world->comboCount += 1;
    if (world->comboCount > 5) {
        world->comboCount = 0;
        showPerfect(20);
    }
}

void RunEffects::showPerfect(int points) {
    GameScene* scene = GameScene::shareGameScene();
    // Without the scene or the pAssessArray queue, no pop-up is shown, but the points below are
    // still added.
    if (scene && pAssessArray) {
        VXSprite* perfect = sprite("perfect.png");
        perfect->setScaleX(1.3f);
        perfect->setOpacity(0);
        perfect->setPosition(VXPoint(400, 240));
        scene->addChild(perfect, 999);
        // Only a pop-up that finds the queue empty is animated here. Later ones wait invisible
        // (opacity 0) in the queue.
        pAssessArray->addObject(perfect);
        Tamber::Tools::playSound("voice/sound/Perfect.caf");
        Player* player = Player::sharePlayer();
        if (pAssessArray->count() == 1 && player) {
            // Rises by (-50, 50) while fading in over 0.3 s, drifts by (-20, -10) while fading out
            // over 0.3 s, then calls Player::assessCallBack with the sprite as its node.
            perfect->runAction(VXSequence::create(
                VXSpawn::create(VXMoveBy::create(0.3f, VXPoint(-50, 50)), VXFadeIn::create(0.3f),
                                nullptr),
                VXSpawn::create(VXMoveBy::create(0.3f, VXPoint(-20, -10)), VXFadeOut::create(0.3f),
                                nullptr),
                VXCallFuncN::create(player, callfuncN_selector(Player::assessCallBack)), nullptr));
        }
    }
    // The bonus points reach the HUD whether or not a pop-up was shown.
    if (GameUILayer* hud = GameScene::shareUILayer()) hud->addBX(points);
}

void RunEffects::launchFlyingGold(const VXPoint& layerPos) {
    GameLayer* world = GameScene::shareGameLayer();
    Gift* gold = Gift::create(15);
    if (!world || !gold) return;
    gold->flyGodRunAction();
    gold->setAnchorPoint(VXPoint(0, 0));
    gold->setPosition(layerPos);
    gold->setZOrder(1024);
    gold->setRotation(-15.0f);
    world->addChild(gold, 1024);
}

// The cast relies on the node being an armature from RunArmature::create.
int RunEffects::movementCount(VXNode* armature) {
    return armature ? static_cast<vexa::extension::VXArmature*>(armature)->getAnimation()->getMovementCount()
                    : 0;
}

// The world's x is the x of the world layer's map node.
float RunEffects::worldX() {
    GameLayer* world = GameScene::shareGameLayer();
    VXNode* map = world ? world->getMap() : nullptr;
    return map ? map->getPositionX() : 0.0f;
}

float RunEffects::parentX(VXNode* node) {
    VXNode* parent = node ? node->getParent() : nullptr;
    return parent ? parent->getPositionX() : 0.0f;
}
