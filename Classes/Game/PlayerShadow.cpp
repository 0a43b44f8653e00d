/*
 * Builds an after-image that holds its own 0.8-scale armature playing run. Every frame it sets its
 * x to the focused runner's x and moves its y by a 1/delay share of the remaining distance to the
 * runner's y, so a larger delay trails further behind vertically.
 */
#include "PlayerShadow.h"

#include "Game/Player.h"
#include "Game/RunArmature.h"
#include "platform/VXGL.h"

USING_NS_VX;

PlayerShadow::PlayerShadow() : body(nullptr), delay(4) {}

PlayerShadow::~PlayerShadow() {}

PlayerShadow* PlayerShadow::create() {
    PlayerShadow* shadow = new PlayerShadow();
    if (shadow->init()) {
        shadow->autorelease();
        return shadow;
    }
    delete shadow;
    return nullptr;
}

bool PlayerShadow::init() {
    if (!VXSprite::init()) return false;
    initBody();
    scheduleUpdate();
    setPosition(VXPoint(0, 250));
    return true;
}

void PlayerShadow::initBody() {
    body = RunArmature::create("vorrimax");
    if (!body) return;
    RunArmature::play(body, "run");
    VXNode* node = body;
    node->setScale(0.8f);
    addChild(node, 1);
}

void PlayerShadow::setType(int index) {
    delay = 5 * index + 4;
    if (body) static_cast<VXNodeRGBA*>(body)->setOpacity((GLubyte)((200 - 50 * index) % 256));
}

void PlayerShadow::update(float) {
    Player* runner = Player::sharePlayer();
    if (!runner) return;
    // With delay 4 and the runner 100 above, the shadow rises 25 this frame and 18.75 the next.
    float y = getPositionY() + (runner->getPositionY() - getPositionY()) / delay;
    setPosition(VXPoint(runner->getPositionX(), y));
}

void PlayerShadow::updateOffset(float dt) { update(dt); }
