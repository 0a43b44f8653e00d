// The fighting pet: runs beside the runner, jumps by itself over gaps and up steps.
#ifndef TAMBER_GAME_PLAYERSPRITE_H
#define TAMBER_GAME_PLAYERSPRITE_H

#include "Human.h"

class PlayerSprite : public Human {
public:
    PlayerSprite();
    virtual ~PlayerSprite();
    static PlayerSprite* create();
    virtual bool init();
    /** The pet of the current run, or null. */
    static PlayerSprite* sharePlayerSprite();

    virtual void update(float dt);
    void updateSlow(float dt);
    virtual void updateDrop(float dt);
    bool isNeedJump();
    void doJump();
    virtual vexa::VXRect getRect();

private:
    int slowCounter;
};

#endif  // TAMBER_GAME_PLAYERSPRITE_H
