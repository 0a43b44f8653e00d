// The floating box of a segment's "up" group: blocks from the side, breaks into flying gold.
#ifndef TAMBER_GAME_UPBOXLOW_H
#define TAMBER_GAME_UPBOXLOW_H

#include "Game/Human.h"

class UpBoxLow : public Human {
public:
    UpBoxLow();
    virtual ~UpBoxLow();

    static UpBoxLow* create();
    virtual bool init();
    virtual void onExit();
    /** Breaks at once when the big runner runs into it. */
    virtual void update(float dt);

    virtual vexa::VXRect getRect();
    vexa::VXRect getMoveRect();
    /** The break effects (flying gold, knock effect, combo step); the caller removes the box. */
    void doDie();
    /** Knocked away once: the break, a second knock effect and combo step, removal. */
    void bow();
    bool isKnocked() const { return m_isKnocked; }

private:
    bool m_isKnocked;
};

#endif  // TAMBER_GAME_UPBOXLOW_H
