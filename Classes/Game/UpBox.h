// The spring box of a segment's "up" group: falls onto the ground, blocks from the side and
// throws a runner landing on it high.
#ifndef TAMBER_GAME_UPBOX_H
#define TAMBER_GAME_UPBOX_H

#include "Game/Human.h"

class UpBox : public Human {
public:
    UpBox();
    virtual ~UpBox();

    static UpBox* create();
    virtual bool init();
    virtual void onExit();

    /** Gravity with a strip under the box's 65-wide base instead of a point. */
    virtual void updateDrop(float dt);
    virtual vexa::VXRect getRect();
    vexa::VXRect getMoveRect();
};

#endif  // TAMBER_GAME_UPBOX_H
