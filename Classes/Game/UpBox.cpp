/*
 * A box sprite that falls under gravity until it lands on the highest platform beneath it. init
 * sets its frame, anchors it at the bottom centre and enters it in pUpBoxArray, which onExit
 * leaves again. init also schedules updateDrop every frame and starts an endless squash of 0.6 s
 * per cycle. updateDrop reads the platforms from the shared game layer and uses getRect as the
 * box's own footprint. getMoveRect has the same base but is only 50 high.
 */
#include "Game/UpBox.h"

#include "vexa.h"

#include <vector>

#include "Game/GameLayer.h"
#include "Game/GameScene.h"
#include "Game/RunEffects.h"

using namespace vexa;

UpBox::UpBox() {}

UpBox::~UpBox() {}

UpBox* UpBox::create() {
    UpBox* box = new UpBox();
    if (box->init()) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

bool UpBox::init() {
    if (!Human::init()) return false;
    if (VXSpriteFrame* frame =
            VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("UpBox.png")) {
        setDisplayFrame(frame);
    } else {
        VXLog("UpBox: frame UpBox.png missing");
    }
    setAnchorPoint(VXPoint(0.5f, 0));
    if (pUpBoxArray) pUpBoxArray->addObject(this);
    schedule(schedule_selector(UpBox::updateDrop));
    runAction(VXRepeatForever::create(VXSequence::create(
        VXScaleTo::create(0.3f, 1.0f, 0.9f), VXScaleTo::create(0.3f, 1.0f, 1.0f), nullptr)));
    return true;
}

void UpBox::onExit() {
    Human::onExit();
    if (pUpBoxArray) pUpBoxArray->removeObject(this);
}

VXRect UpBox::getRect() {
    // The 65-wide rect starts 32 left of the anchor x, so it is nearly centred on the
    // bottom-centre anchor set in init.
    return VXRect(getPositionX() + RunEffects::parentX(this) - 32, getPositionY(), 65, 65);
}

VXRect UpBox::getMoveRect() {
    return VXRect(getPositionX() + RunEffects::parentX(this) - 32, getPositionY(), 65, 50);
}

void UpBox::updateDrop(float) {
    VXRect r = getRect();
    // Zero with this getRect, whose bottom is the position itself.
    float offset = getPositionY() - r.getMinY();
    // The strip is the base moved one fall step lower, 20 high. Example: base at y 103 and
    // dropSpeed 5 give a strip from 98 to 118.
    VXRect probe(r.getMinX(), r.getMinY() - dropSpeed, r.size.width, 20);
    int top = -1;
    GameLayer* world = GameScene::shareGameLayer();
    std::vector<VXRect> platforms;
    if (world) platforms = world->getRectVector();
    for (VXRect platform : platforms) {
        int platformTop = static_cast<int>(platform.getMaxY());
        // Each platform grows upward by the fall step so a fast fall still meets a thin one;
        // platformTop was read before the growth, so the landing height is the real top. Example:
        // top 100, step 5: the rect reaches 105, meets the strip above, and the box lands at 100.
        if (dropSpeed > 0) platform.size.height += dropSpeed;
        // The highest top among all platforms met wins; while dropSpeed is 0 none counts, so the
        // box keeps its height that frame.
        if (platform.intersectsRect(probe) && dropSpeed > 0 && platformTop > top) top = platformTop;
    }
    if (top == -1) {
        setPositionY(probe.getMinY() + offset);
    } else {
        float old = dropSpeed;
        dropSpeed = 0;
        setPositionY(static_cast<float>(top) + offset);
        // Only a landing faster than 1 per frame calls onLoad and ends the drop; a slower touch
        // keeps updateDrop scheduled.
        if (old > 1) {
            onLoad();
            unschedule(schedule_selector(UpBox::updateDrop));
        }
    }
    // Added after the move, so the new speed applies from the next frame.
    if (hasGravity) dropSpeed += 1;
}
