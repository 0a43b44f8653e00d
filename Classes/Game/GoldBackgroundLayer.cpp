/*
 * Scrolls a gold background left by 1.5 points every frame and wraps it back to 0 past -800, so
 * the two pictures loop. A rainbow stays at the top until the layer first passes -780, then move2
 * removes it and stops itself. Both steps pause while the runner is dying.
 */
#include "GoldBackgroundLayer.h"

#include "Game/Player.h"
#include "sprite_nodes/VXSprite.h"

USING_NS_VX;

GoldBackgroundLayer::GoldBackgroundLayer() : rainbow(nullptr) {}

GoldBackgroundLayer* GoldBackgroundLayer::create() {
    GoldBackgroundLayer* layer = new GoldBackgroundLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool GoldBackgroundLayer::init() {
    if (!VXLayer::init()) return false;
    // A missing picture is logged and skipped, so the layer can still be built with fewer
    // pictures.
    for (float x : {0.0f, 799.0f}) {
        VXSprite* gold = VXSprite::create("map/BackGround/goldMap.jpg");
        if (!gold) {
            VXLog("Tamber: map/BackGround/goldMap.jpg is missing");
            continue;
        }
        gold->setAnchorPoint(VXPointZero);
        gold->setPosition(VXPoint(x, 0));
        addChild(gold);
    }
    VXSprite* bow = VXSprite::createWithSpriteFrameName("rainBow.png");
    // The empty fallback keeps the rainbow pointer usable. Its top edge sits at y 480.
    if (!bow) bow = VXSprite::create();
    bow->setPosition(VXPoint(400, 480 - bow->getContentSize().height / 2));
    addChild(bow);
    rainbow = bow;
    schedule(schedule_selector(GoldBackgroundLayer::move1));
    schedule(schedule_selector(GoldBackgroundLayer::move2));
    return true;
}

void GoldBackgroundLayer::move1(float) {
    Player* runner = Player::sharePlayer();
    if (runner && runner->isInDie()) return;
    // The step is a fixed 1.5 points per frame; dt is not read.
    setPositionX(getPositionX() - 1.5f);
    if (getPositionX() < -800) setPositionX(0);
}

void GoldBackgroundLayer::move2(float) {
    Player* runner = Player::sharePlayer();
    if (runner && runner->isInDie()) return;
    // This fires once: before the first wrap at -800 the position passes -780, and move2 then
    // unschedules itself.
    if (getPositionX() < -780) {
        if (rainbow) rainbow->removeFromParentAndCleanup(true);
        rainbow = nullptr;
        unschedule(schedule_selector(GoldBackgroundLayer::move2));
    }
}
