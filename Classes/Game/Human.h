// The falling body of a run: the runner, the pet, the creatures and the boxes share its
// per-frame gravity step over the world layer's platform rectangles.
#ifndef TAMBER_GAME_HUMAN_H
#define TAMBER_GAME_HUMAN_H

#include "sprite_nodes/VXSprite.h"

class Human : public vexa::VXSprite {
public:
    Human();
    virtual ~Human();
    virtual bool init();

    /** One gravity step; the delta time is not read. */
    virtual void updateDrop(float dt);
    /** A fall faster than 1 point per frame ended on a platform. */
    virtual void onLoad();
    /** The point the body stands on; its position. */
    virtual vexa::VXPoint getStandPosition();
    virtual vexa::VXRect getRect() = 0;

    void setDropSpeed(float speed) { dropSpeed = speed; }
    float getDropSpeed() const { return dropSpeed; }

protected:
    bool hasGravity;
    bool keepsUpdating;
    float dropSpeed;
};

#endif  // TAMBER_GAME_HUMAN_H
