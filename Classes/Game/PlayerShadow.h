// An after-image of the runner: a copy of an armature that follows it with a lag.
#ifndef TAMBER_GAME_PLAYERSHADOW_H
#define TAMBER_GAME_PLAYERSHADOW_H

#include "sprite_nodes/VXSprite.h"


class PlayerShadow : public vexa::VXSprite {
public:
    PlayerShadow();
    virtual ~PlayerShadow();
    static PlayerShadow* create();
    virtual bool init();
    void initBody();
    /** index 0..3: lag 5 × index + 4 frames, body opacity 200 − 50 × index. */
    void setType(int index);
    virtual void update(float dt);
    void updateOffset(float dt);

    vexa::VXNode* getBody() const { return body; }
    int getDelay() const { return delay; }

private:
    vexa::VXNode* body;
    int delay;
};

#endif  // TAMBER_GAME_PLAYERSHADOW_H
