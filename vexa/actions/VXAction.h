// The two abstract bases of every action: a timed change applied to one node, stepped once per
// frame by the director's action manager.
#ifndef VEXA_ACTIONS_VXACTION_H
#define VEXA_ACTIONS_VXACTION_H

#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXNode;

/** Tag of an action that was given none. */
enum { kVXActionTagInvalid = -1 };

/**
 * An action on one node. `runAction` hands it to the action manager, which starts it on the
 * node and calls `step` every frame until `isDone`; only an action that finishes is stopped.
 * A copy is always a fresh action: run-time state (targets, elapsed time) is never copied.
 */
class VXAction : public VXObject {
public:
    VXAction();
    virtual ~VXAction();

    /** Copies the tag; subclasses fill their own part by their initialisation function. */
    virtual VXObject* copyWithZone(VXZone* pZone);

    /** Applies the action at normalised time `time` (0 start, 1 end). */
    virtual void update(float time);
    virtual bool isDone();
    /** Remembers `pTarget` as both the start target and the target. */
    virtual void startWithTarget(VXNode* pTarget);
    /** Forgets the target; the start target stays. */
    virtual void stop();
    /** Advances the action by `dt` seconds. */
    virtual void step(float dt);

    VXNode* getTarget() const { return m_pTarget; }
    void setTarget(VXNode* pTarget) { m_pTarget = pTarget; }
    /** The node the action was last started on (the action manager finds the action by it). */
    VXNode* getOriginalTarget() const { return m_pOriginalTarget; }
    void setOriginalTarget(VXNode* pOriginalTarget) { m_pOriginalTarget = pOriginalTarget; }
    int getTag() const { return m_nTag; }
    void setTag(int nTag) { m_nTag = nTag; }

protected:
    VXNode* m_pOriginalTarget;  // not retained
    VXNode* m_pTarget;          // not retained
    int m_nTag;
};

/** An action with a duration in seconds. */
class VXFiniteTimeAction : public VXAction {
public:
    VXFiniteTimeAction();
    virtual ~VXFiniteTimeAction();

    float getDuration() const { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }

    /** A new autoreleased action that plays this one backwards; null when there is none. */
    virtual VXFiniteTimeAction* reverse();

protected:
    float m_fDuration;
};

NS_VX_END

#endif  // VEXA_ACTIONS_VXACTION_H
