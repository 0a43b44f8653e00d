/*
 * Gives falling bodies one gravity step: each updateDrop lowers the stand point by dropSpeed and
 * lands it on the highest platform top that contains it. While gravity is on, the speed grows by 1
 * per frame.
 */
#include "Human.h"

#include "GameLayer.h"
#include "GameScene.h"

USING_NS_VX;

Human::Human() : hasGravity(true), keepsUpdating(false), dropSpeed(0.0f) {}

Human::~Human() {}

bool Human::init() {
    if (!VXSprite::init()) return false;
    dropSpeed = 0.0f;
    hasGravity = true;
    keepsUpdating = false;
    return true;
}

VXPoint Human::getStandPosition() { return getPosition(); }

// Stops the per-frame update unless the subclass keeps it.
void Human::onLoad() {
    if (!keepsUpdating) unscheduleUpdate();
}

void Human::updateDrop(float) {
    VXPoint sp = getStandPosition();
    // The sprite's offset from its stand point is kept, so a subclass with a shifted stand point
    // lands by that point.
    float off = getPositionY() - sp.y;
    sp.y -= dropSpeed;

    int best = -1;
    GameLayer* world = GameScene::shareGameLayer();
    if (world) {
        const std::vector<VXRect>& rects = world->rectVectorRef();
        for (VXRect r : rects) {
            int top = (int)r.getMaxY();
            // A fast fall is caught by a thin platform: the rectangle reaches up by the speed.
            if (dropSpeed > 0) r.size.height += dropSpeed;
            if (r.containsPoint(sp) && dropSpeed > 0 && top > best) best = top;
        }
    }
    if (best == -1) {
        setPositionY(sp.y + off);
    } else {
        float v = dropSpeed;
        dropSpeed = 0.0f;
        setPositionY(best + off);
        // A body at rest reaches speed 1 each frame, lands again and stays scheduled. Only a real
        // fall ends the drop step.
        if (v > 1) {
            onLoad();
            unschedule(schedule_selector(Human::updateDrop));
        }
    }
    if (hasGravity) dropSpeed += 1.0f;
}
