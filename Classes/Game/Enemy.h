// Gates and animated creatures of a segment's "enemy" group (map types 2-4 and 9-11).
#ifndef TAMBER_GAME_ENEMY_H
#define TAMBER_GAME_ENEMY_H

#include "Game/Human.h"

/**
 * A gate (types 2-4) falls onto the ground, hangs raised by its distance from the runner and
 * is a wall while alive; a creature (9-11) plays random idle movements and hurts the runner once.
 * Every enemy stays in pEnemyArray from setType until its exit.
 */
class Enemy : public Human {
public:
    Enemy();
    virtual ~Enemy();

    static Enemy* create();
    virtual bool init();
    virtual void onExit();

    void setType(int type);
    int getType() const { return m_type; }
    /** Thrown off the screen (or knocked away when the run-wide normal model is set). */
    void die();
    /** Knocked away once: knock effect, flying gold, removal. */
    void bow();
    bool isInDie() const { return m_isDead; }
    float getBaseY() const { return m_baseY; }

    virtual void onLoad();
    virtual vexa::VXPoint getStandPosition();
    virtual vexa::VXRect getRect();
    /** The column above the gate that blocks a standing runner. */
    vexa::VXRect getMoveRect();

    /** Movement listener: type 0 start, 1 complete, 2 loop complete. */
    void armatureCallBack(vexa::VXNode* armature, int type, const char* name);

    void updateDown(float dt);
    void update1(float dt);
    void update1Quick(float dt);
    void update2(float dt);

private:
    void gateStep(float k, float divisor);
    float worldPosX();
    void playRandomMovement();

    vexa::VXNode* m_armature;  // a skeletal armature, or null
    vexa::VXSprite* m_gateSprite;
    bool m_isDead;
    bool m_isKnocked;
    bool m_hasStruck;
    int m_type;
    float m_baseY;
};

#endif  // TAMBER_GAME_ENEMY_H
