// A missile that crosses the screen from right to left faster than the world scrolls.
#ifndef TAMBER_GAME_FIRE_H
#define TAMBER_GAME_FIRE_H

#include "sprite_nodes/VXSprite.h"

/**
 * Waits its delay, announces itself with a blinking warning for 1 s, then flies at 1.7 times
 * the scroll step. Touching it hurts; passing through its near rectangle without touching earns
 * a perfect. Listed in pFireArray from startMove until its exit.
 */
class Fire : public vexa::VXSprite {
public:
    Fire();
    virtual ~Fire();

    static Fire* create(int delaySeconds);
    virtual bool init(int delaySeconds);
    virtual void onExit();

    void startMove(float dt);
    void startUpdate();
    virtual void update(float dt);
    /** In world coordinates. */
    vexa::VXRect getRect();
    vexa::VXRect getPerfectRect();
    void die();

    bool isNear() const { return m_isNear; }
    bool isDying() const { return m_isDying; }

private:
    bool m_isNear;
    bool m_isDying;
};

#endif  // TAMBER_GAME_FIRE_H
