// Actions that take no time: they do their work in one update and are done at once. Run on their
// own they act in the first frame their node's actions are not paused; in a sequence, at their
// point in it.
#ifndef VEXA_ACTIONS_VXACTIONINSTANT_H
#define VEXA_ACTIONS_VXACTIONINSTANT_H

#include "actions/VXAction.h"
#include "foundation/VXTypeInfo.h"

NS_VX_BEGIN

/** Base of the instant actions: duration 0, always done; a step is an update with 1. */
class VXActionInstant : public VXFiniteTimeAction {
public:
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual bool isDone();
    virtual void step(float dt);
    virtual void update(float time);
    /** A copy: an instant action played backwards is itself. */
    virtual VXFiniteTimeAction* reverse();
};

/** Makes the node visible. */
class VXShow : public VXActionInstant {
public:
    static VXShow* create();

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXFiniteTimeAction* reverse();
};

/** Makes the node invisible. */
class VXHide : public VXActionInstant {
public:
    static VXHide* create();

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXFiniteTimeAction* reverse();
};

/** Takes the node out of its parent, with or without cleanup. With cleanup its actions go too;
 *  the running action survives until its step returns. */
class VXRemoveSelf : public VXActionInstant {
public:
    VXRemoveSelf();

    static VXRemoveSelf* create(bool isNeedCleanUp = true);
    bool init(bool isNeedCleanUp);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXFiniteTimeAction* reverse();

protected:
    bool m_bIsNeedCleanUp;
};

/**
 * Calls a member function of a retained object. The object is held for the action's whole life,
 * so a node that runs a call back to itself stays alive until the action finishes or is removed.
 * Executing does not consume the action: `execute` may be called any number of times, also
 * outside any action manager, which is how the game passes one-shot completions around.
 */
class VXCallFunc : public VXActionInstant {
public:
    VXCallFunc();
    virtual ~VXCallFunc();

    static VXCallFunc* create(VXObject* pSelectorTarget, SEL_CallFunc selector);

    /** Retains the new target and releases the previous one; always true. */
    virtual bool initWithTarget(VXObject* pSelectorTarget);
    /** Calls the callback on the selector target, if a callback is set. */
    virtual void execute();

    virtual VXObject* copyWithZone(VXZone* pZone);
    /** Executes, whatever the time: a container that updates it twice calls it twice. */
    virtual void update(float time);

    VXObject* getTargetCallback() { return m_pSelectorTarget; }
    int getScriptHandler() const { return m_nScriptHandler; }

protected:
    VXObject* m_pSelectorTarget;
    // Always 0: nothing installs a script engine, so the script hooks are never reached.
    int m_nScriptHandler;
    SEL_CallFunc m_pCallFunc;
};

/** Calls a member function with the node running the action (null when executed directly). */
class VXCallFuncN : public VXCallFunc, public TypeInfo {
public:
    VXCallFuncN();

    using VXCallFunc::initWithTarget;
    static VXCallFuncN* create(VXObject* pSelectorTarget, SEL_CallFuncN selector);
    virtual bool initWithTarget(VXObject* pSelectorTarget, SEL_CallFuncN selector);

    /** The identifier of VXCallFunc's type name, which this class shares. */
    virtual unsigned int getClassTypeInfo();

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void execute();

protected:
    SEL_CallFuncN m_pCallFuncN;
};

NS_VX_END

#endif  // VEXA_ACTIONS_VXACTIONINSTANT_H
