/*
 * Implements the zero-duration actions: a base whose step runs update(1) once and that reports
 * itself done at all times, plus show, hide, removal from the parent and member-function
 * callbacks. Each copyWithZone follows one pattern: it takes pCopy from vxActionCopyTarget for the
 * given zone, wraps it in a new VXZone, passes that zone up to the base class so each level copies
 * its own part, and then sets its own fields on the copy. Callback actions retain the object they
 * call, and update forwards to execute; the script-engine hooks run only when the handler number
 * is non-zero.
 */
#include "actions/VXActionInstant.h"

#include "actions/vxActionCopy.h"
#include "actions/vxActionCreate.h"
#include "base_nodes/VXNode.h"
#include "script_support/VXScriptSupport.h"

NS_VX_BEGIN

//
// VXActionInstant
//

VXObject* VXActionInstant::copyWithZone(VXZone* pZone) {
    // The zone handed to the base holds pCopy, so every level of the hierarchy fills the same
    // object.
    VXActionInstant* pCopy = vxActionCopyTarget<VXActionInstant>(pZone);
    VXZone zone(pCopy);
    VXFiniteTimeAction::copyWithZone(&zone);
    return pCopy;
}

// Reported done before and after any step; elapsed time plays no part.
bool VXActionInstant::isDone() { return true; }

// The step length is ignored: one step completes the action by updating with the end fraction 1.
void VXActionInstant::step(float dt) {
    VX_UNUSED_PARAM(dt);
    update(1);
}

void VXActionInstant::update(float time) { VX_UNUSED_PARAM(time); }

// The reverse is an autoreleased copy of the same action; show and hide override this because they
// have a direction.
VXFiniteTimeAction* VXActionInstant::reverse() {
    return static_cast<VXFiniteTimeAction*>(copy()->autorelease());
}

//
// VXShow, VXHide
//

VXShow* VXShow::create() {
    // Returned autoreleased; the caller retains it to keep it.
    VXShow* pRet = new VXShow();
    pRet->autorelease();
    return pRet;
}

VXObject* VXShow::copyWithZone(VXZone* pZone) {
    VXShow* pCopy = vxActionCopyTarget<VXShow>(pZone);
    VXZone zone(pCopy);
    VXActionInstant::copyWithZone(&zone);
    return pCopy;
}

void VXShow::update(float time) {
    VX_UNUSED_PARAM(time);
    // With no target the update does nothing.
    if (m_pTarget) m_pTarget->setVisible(true);
}

// The reverse of showing is a fresh hide.
VXFiniteTimeAction* VXShow::reverse() { return VXHide::create(); }

VXHide* VXHide::create() {
    VXHide* pRet = new VXHide();
    pRet->autorelease();
    return pRet;
}

VXObject* VXHide::copyWithZone(VXZone* pZone) {
    VXHide* pCopy = vxActionCopyTarget<VXHide>(pZone);
    VXZone zone(pCopy);
    VXActionInstant::copyWithZone(&zone);
    return pCopy;
}

void VXHide::update(float time) {
    VX_UNUSED_PARAM(time);
    if (m_pTarget) m_pTarget->setVisible(false);
}

VXFiniteTimeAction* VXHide::reverse() { return VXShow::create(); }

//
// VXRemoveSelf
//

VXRemoveSelf::VXRemoveSelf() : m_bIsNeedCleanUp(true) {}

// The lambda runs init on the new object with the captured cleanup flag.
VXRemoveSelf* VXRemoveSelf::create(bool isNeedCleanUp) {
    return vxNewAction<VXRemoveSelf>([isNeedCleanUp](VXRemoveSelf* pNew) { return pNew->init(isNeedCleanUp); });
}

bool VXRemoveSelf::init(bool isNeedCleanUp) {
    m_bIsNeedCleanUp = isNeedCleanUp;
    return true;
}

VXObject* VXRemoveSelf::copyWithZone(VXZone* pZone) {
    VXRemoveSelf* pCopy = vxActionCopyTarget<VXRemoveSelf>(pZone);
    VXZone zone(pCopy);
    VXActionInstant::copyWithZone(&zone);
    // The cleanup flag is this class's only state, so re-running init copies it.
    pCopy->init(m_bIsNeedCleanUp);
    return pCopy;
}

void VXRemoveSelf::update(float time) {
    VX_UNUSED_PARAM(time);
    // The flag is passed on unchanged and decides whether the node is also cleaned up as it leaves
    // its parent.
    if (m_pTarget) m_pTarget->removeFromParentAndCleanup(m_bIsNeedCleanUp);
}

// A removal cannot be undone, so the reverse is another removal with the same flag.
VXFiniteTimeAction* VXRemoveSelf::reverse() { return VXRemoveSelf::create(m_bIsNeedCleanUp); }

//
// VXCallFunc
//

VXCallFunc::VXCallFunc() : m_pSelectorTarget(nullptr), m_nScriptHandler(0), m_pCallFunc(nullptr) {}

// A non-zero handler is handed back to the script engine, if one is installed, before the retained
// selector target is released.
VXCallFunc::~VXCallFunc() {
    if (m_nScriptHandler) {
        if (VXScriptEngine* pEngine = VXScriptEngineManager::sharedManager()->getScriptEngine()) {
            pEngine->releaseHandler(m_nScriptHandler);
        }
    }
    VX_SAFE_RELEASE(m_pSelectorTarget);
}

// The selector is stored directly; initWithTarget then retains the object it will be called on.
VXCallFunc* VXCallFunc::create(VXObject* pSelectorTarget, SEL_CallFunc selector) {
    return vxNewAction<VXCallFunc>([&](VXCallFunc* pNew) {
        pNew->m_pCallFunc = selector;
        return pNew->initWithTarget(pSelectorTarget);
    });
}

// Retaining before releasing keeps the target alive when the object it already holds is passed
// again.
bool VXCallFunc::initWithTarget(VXObject* pSelectorTarget) {
    VX_SAFE_RETAIN(pSelectorTarget);
    VX_SAFE_RELEASE(m_pSelectorTarget);
    m_pSelectorTarget = pSelectorTarget;
    return true;
}

VXObject* VXCallFunc::copyWithZone(VXZone* pZone) {
    VXCallFunc* pCopy = vxActionCopyTarget<VXCallFunc>(pZone);
    VXZone zone(pCopy);
    VXActionInstant::copyWithZone(&zone);
    // The copy retains the same selector target object rather than a copy of it, and takes the
    // same handler number.
    pCopy->initWithTarget(m_pSelectorTarget);
    pCopy->m_pCallFunc = m_pCallFunc;
    pCopy->m_nScriptHandler = m_nScriptHandler;
    return pCopy;
}

void VXCallFunc::update(float time) {
    VX_UNUSED_PARAM(time);
    execute();
}

void VXCallFunc::execute() {
    // Through locals: GCC 12's vptr sanitizer miscompiles the member-pointer call on fields.
    // A callback without an object to call it on is refused rather than called on null.
    VXObject* pSelectorTarget = m_pSelectorTarget;
    const SEL_CallFunc pCallFunc = m_pCallFunc;
    // The member call needs both a function and an object; the script event fires separately and
    // gets no node.
    if (pCallFunc && pSelectorTarget) (pSelectorTarget->*pCallFunc)();
    if (m_nScriptHandler) {
        if (VXScriptEngine* pEngine = VXScriptEngineManager::sharedManager()->getScriptEngine()) {
            pEngine->callFuncEvent(this, nullptr);
        }
    }
}

//
// VXCallFuncN
//

VXCallFuncN::VXCallFuncN() : m_pCallFuncN(nullptr) {}

VXCallFuncN* VXCallFuncN::create(VXObject* pSelectorTarget, SEL_CallFuncN selector) {
    return vxNewAction<VXCallFuncN>([&](VXCallFuncN* pNew) { return pNew->initWithTarget(pSelectorTarget, selector); });
}

bool VXCallFuncN::initWithTarget(VXObject* pSelectorTarget, SEL_CallFuncN selector) {
    // The base's plain callback stays null; this class's execute calls only the node callback.
    VXCallFunc::initWithTarget(pSelectorTarget);
    m_pCallFuncN = selector;
    return true;
}

unsigned int VXCallFuncN::getClassTypeInfo() {
    // The hash is computed on the first call and kept in a function-local static.
    static const unsigned int id = vxTypeNameHash("N4vexa10VXCallFuncE");
    return id;
}

VXObject* VXCallFuncN::copyWithZone(VXZone* pZone) {
    VXCallFuncN* pCopy = vxActionCopyTarget<VXCallFuncN>(pZone);
    VXZone zone(pCopy);
    // The base copy sets the selector target, plain callback and handler; re-initialising then
    // adds the node callback.
    VXCallFunc::copyWithZone(&zone);
    pCopy->initWithTarget(m_pSelectorTarget, m_pCallFuncN);
    return pCopy;
}

void VXCallFuncN::execute() {
    // Through locals: GCC 12's vptr sanitizer miscompiles the member-pointer call on fields.
    VXObject* pSelectorTarget = m_pSelectorTarget;
    const SEL_CallFuncN pCallFuncN = m_pCallFuncN;
    // The node is read at call time from the action's current target.
    VXNode* pNode = m_pTarget;
    if (pCallFuncN && pSelectorTarget) (pSelectorTarget->*pCallFuncN)(pNode);
    if (m_nScriptHandler) {
        if (VXScriptEngine* pEngine = VXScriptEngineManager::sharedManager()->getScriptEngine()) {
            // Unlike the plain callback's script event, this one receives the target node.
            pEngine->callFuncEvent(this, m_pTarget);
        }
    }
}

NS_VX_END
