// The per-target table of running actions, stepped once per frame as the scheduler's first
// per-frame update.
#ifndef VEXA_ACTIONS_VXACTIONMANAGER_H
#define VEXA_ACTIONS_VXACTIONMANAGER_H

#include "actions/VXAction.h"

NS_VX_BEGIN

struct _hashElement;

/**
 * Holds the running actions of every target in the order they were added, and steps them.
 * It retains each action and each target that has actions, so a node with actions stays alive
 * even when it has been taken out of the scene. Removal never calls an action's `stop`: only
 * an action that finishes inside `update` is stopped.
 *
 * An action's step may call back into the manager (stop itself, stop every action of its node,
 * run new actions on any node): the stepping action and entry are kept alive until the step
 * returns, no action is skipped or stepped twice, and additions are stepped in the same frame.
 * Main thread only.
 */
class VXActionManager : public VXObject {
public:
    VXActionManager();
    /** Releases every action (without stopping it) and every target. */
    virtual ~VXActionManager();

    /** Appends `pAction` to the target's actions and starts it on the target. `paused` applies
     *  only when this creates the target's entry. */
    void addAction(VXAction* pAction, VXNode* pTarget, bool paused);
    /** Removes one action, found through the node it was started on. */
    void removeAction(VXAction* pAction);
    void removeAllActionsFromTarget(VXObject* pTarget);
    /** Pause or resume a target that has actions; nothing is remembered for one that has none. */
    void pauseTarget(VXObject* pTarget);
    void resumeTarget(VXObject* pTarget);

    /** The per-frame step: every action of every unpaused target, in order of addition. */
    virtual void update(float dt);

protected:
    void removeActionAtIndex(unsigned int uIndex, _hashElement* pElement);
    void deleteHashElement(_hashElement* pElement);
    void actionAllocWithHashElement(_hashElement* pElement);

    _hashElement* m_pTargets;
    _hashElement* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
};

NS_VX_END

#endif  // VEXA_ACTIONS_VXACTIONMANAGER_H
