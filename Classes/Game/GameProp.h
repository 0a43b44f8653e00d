// The five-second offer of stocked run props at the start of a run and at the runner's death.
#ifndef TAMBER_GAME_GAMEPROP_H
#define TAMBER_GAME_GAMEPROP_H

#include "layers_scenes_transitions_nodes/VXLayer.h"

namespace vexa {
class VXCallFunc;
}

/** The moment of an offer. */
enum GameState { kGameStateStart = 0, kGameStateDeath = 1 };

/**
 * Offers up to two props with a 5 s countdown bar each. A tap spends one unit and runs that
 * prop's callback; the timeout (or an offer with nothing stocked) runs the third callback.
 * Callbacks run at most once; every held one is released when the offer goes.
 */
class GameProp : public vexa::VXLayerColor {
public:
    enum {
        kTagStartSprint = 123456, kTagStartShield = 123458,
        kTagDeathSprint = 123460, kTagDeathChange = 123462
    };

    GameProp();
    virtual ~GameProp();

    static GameProp* create(GameState state, vexa::VXCallFunc* first, vexa::VXCallFunc* second,
                            vexa::VXCallFunc* none);
    virtual bool init(GameState state, vexa::VXCallFunc* first, vexa::VXCallFunc* second,
                      vexa::VXCallFunc* none);

    /** An offer torn down with its scene lets go of the callbacks (they hold the scene). */
    virtual void cleanup();

    void ButtonCallBack(vexa::VXObject* sender);
    void FailedRemove();
    void Remove();

private:
    void releaseCallbacks();

    vexa::VXCallFunc* m_first;
    vexa::VXCallFunc* m_second;
    vexa::VXCallFunc* m_none;
};

#endif  // TAMBER_GAME_GAMEPROP_H
