// Ground spikes (map type 1) and the creatures of map types 5 to 8.
#ifndef TAMBER_GAME_OTHERENEMY_H
#define TAMBER_GAME_OTHERENEMY_H

#include "Game/Human.h"

/**
 * Spikes show nothing until their screen x drops below 700; snowmen and snails (5, 6) can be
 * stamped on; foxes and crocodiles (7, 8) hurt on contact. Types 5 and 6 live in
 * pOtherEnemyArray1, types 1, 7 and 8 in pOtherEnemyArray2.
 */
class OtherEnemy : public Human {
public:
    OtherEnemy();
    virtual ~OtherEnemy();

    static OtherEnemy* create();
    virtual bool init();
    virtual void onExit();

    void setType(int type);
    int getType() const { return m_type; }
    void die();
    void bow();
    void bow2();
    bool isInDie() const { return m_isDead; }

    virtual void onLoad();
    virtual vexa::VXPoint getStandPosition();
    virtual vexa::VXRect getRect();

    void diciIfPlayAnimate(float dt);
    void update1(float dt);
    void update2(float dt);
    void update3(float dt);

private:
    void hurtOrDie();

    vexa::VXNode* m_armature;  // a skeletal armature, or null
    bool m_isDead;
    bool m_isKnocked;
    int m_type;
};

#endif  // TAMBER_GAME_OTHERENEMY_H
