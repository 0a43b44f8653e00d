/*
 * Implements the easing wrappers: each holds one retained inner interval action, takes its
 * duration, starts and stops it together with itself, and on every update hands it a time mapped
 * through a curve function from vxEaseCurves.h. Construction goes through vxNewWrappingAction with
 * the inner action and any rate or period. Copying builds a fresh wrapper around a copy of the
 * inner action with the same rate or period. Reversing reverses the inner action and wraps the
 * result in the mirrored ease (in becomes out, out becomes in) or, for the in-out forms, in the
 * same kind of ease.
 */
#include "actions/VXActionEase.h"

#include "actions/vxActionCopy.h"
#include "actions/vxActionCreate.h"
#include "actions/vxEaseCurves.h"
#include "platform/VXCommon.h"

NS_VX_BEGIN

//
// VXActionEase
//

VXActionEase::VXActionEase() : m_pInner(nullptr) {}

// Balances the retain taken in initWithAction.
VXActionEase::~VXActionEase() { VX_SAFE_RELEASE(m_pInner); }

VXActionEase* VXActionEase::create(VXActionInterval* pAction) { return vxNewWrappingAction<VXActionEase>(pAction); }

// Calling it again replaces the inner action and resets the duration to the new action's. On null
// it returns before touching anything, so the earlier inner action and duration stay.
bool VXActionEase::initWithAction(VXActionInterval* pAction) {
    if (!pAction) {
        VXLog("VXActionEase: no action to ease");
        return false;
    }
    initWithDuration(pAction->getDuration());
    // The new action is retained before the old one is released, so passing the action already
    // held does not free it between the two calls.
    pAction->retain();
    VX_SAFE_RELEASE(m_pInner);
    m_pInner = pAction;
    return true;
}

// The zone carries pCopy, so the base copy step fills pCopy (the tag among its fields) instead of
// making an object of its own.
VXObject* VXActionEase::copyWithZone(VXZone* pZone) {
    VXActionEase* pCopy = vxActionCopyTarget<VXActionEase>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    // The inner copy goes through initWithAction, so the copy also takes the duration of that
    // inner copy.
    if (m_pInner) pCopy->initWithAction(vxActionCopyOf(m_pInner));
    return pCopy;
}

// The base call sets m_pTarget first, so the inner action is started on the same node; swapping
// the two calls would start it on the previous target.
void VXActionEase::startWithTarget(VXNode* pTarget) {
    VXActionInterval::startWithTarget(pTarget);
    if (m_pInner) m_pInner->startWithTarget(m_pTarget);
}

// The inner action is stopped first, while this wrapper still holds its target; the base stop then
// clears m_pTarget.
void VXActionEase::stop() {
    if (m_pInner) m_pInner->stop();
    VXActionInterval::stop();
}

// Passes time unchanged. m_pInner is set only by a successful initWithAction, so without one every
// update here is skipped.
void VXActionEase::update(float time) {
    if (m_pInner) m_pInner->update(time);
}

// Shared by every reverse below: null when there is no inner action or it has no reverse, and each
// caller then returns null as well.
VXActionInterval* VXActionEase::reversedInner() {
    VXActionInterval* pReversed = m_pInner ? m_pInner->reverse() : nullptr;
    if (!pReversed) VXLog("VXActionEase: the eased action has no reverse");
    return pReversed;
}

VXActionInterval* VXActionEase::reverse() {
    VXActionInterval* pReversed = reversedInner();
    // A bare ease reverses to another bare ease around the reversed inner action.
    return pReversed ? VXActionEase::create(pReversed) : nullptr;
}

VXActionInterval* VXActionEase::getInnerAction() { return m_pInner; }

//
// Rate eases
//

VXEaseRateAction::VXEaseRateAction() : m_fRate(0) {}

// The rate is stored only when the base accepts the action, so a failed call leaves the earlier
// rate in place.
bool VXEaseRateAction::initWithAction(VXActionInterval* pAction, float fRate) {
    if (!VXActionEase::initWithAction(pAction)) return false;
    m_fRate = fRate;
    return true;
}

VXEaseOut* VXEaseOut::create(VXActionInterval* pAction, float fRate) {
    return vxNewWrappingAction<VXEaseOut>(pAction, fRate);
}

// Like every copyWithZone after it, this fills the copy through initWithAction with a copy of the
// inner action and the same rate or period, and does not call the base copyWithZone.
VXObject* VXEaseOut::copyWithZone(VXZone* pZone) {
    VXEaseOut* pCopy = vxActionCopyTarget<VXEaseOut>(pZone);
    pCopy->initWithAction(vxActionCopyOf(m_pInner), m_fRate);
    return pCopy;
}

// The stored rate goes to the curve on every update; the inner action only ever sees the mapped
// time.
void VXEaseOut::update(float time) {
    if (m_pInner) m_pInner->update(vxEaseRateOut(time, m_fRate));
}

VXActionInterval* VXEaseOut::reverse() {
    VXActionInterval* pReversed = reversedInner();
    // The rate is inverted: rate 2 reverses with rate 0.5, and reversing that gives rate 2 again.
    return pReversed ? VXEaseOut::create(pReversed, 1 / m_fRate) : nullptr;
}

VXEaseInOut* VXEaseInOut::create(VXActionInterval* pAction, float fRate) {
    return vxNewWrappingAction<VXEaseInOut>(pAction, fRate);
}

VXObject* VXEaseInOut::copyWithZone(VXZone* pZone) {
    VXEaseInOut* pCopy = vxActionCopyTarget<VXEaseInOut>(pZone);
    pCopy->initWithAction(vxActionCopyOf(m_pInner), m_fRate);
    return pCopy;
}

void VXEaseInOut::update(float time) {
    if (m_pInner) m_pInner->update(vxEaseRateInOut(time, m_fRate));
}

VXActionInterval* VXEaseInOut::reverse() {
    VXActionInterval* pReversed = reversedInner();
    // Unlike VXEaseOut::reverse, the rate is kept as it is.
    return pReversed ? VXEaseInOut::create(pReversed, m_fRate) : nullptr;
}

//
// Exponential and sine eases
//

VXEaseExponentialIn* VXEaseExponentialIn::create(VXActionInterval* pAction) {
    return vxNewWrappingAction<VXEaseExponentialIn>(pAction);
}

VXObject* VXEaseExponentialIn::copyWithZone(VXZone* pZone) {
    VXEaseExponentialIn* pCopy = vxActionCopyTarget<VXEaseExponentialIn>(pZone);
    pCopy->initWithAction(vxActionCopyOf(m_pInner));
    return pCopy;
}

// The mapped time replaces the raw one, so the inner action never sees the wrapper's own time.
void VXEaseExponentialIn::update(float time) {
    if (m_pInner) m_pInner->update(vxEaseExponentialIn(time));
}

// The in and out forms reverse into each other, so reversing twice gives back the same kind of
// ease around a twice-reversed inner action.
VXActionInterval* VXEaseExponentialIn::reverse() {
    VXActionInterval* pReversed = reversedInner();
    return pReversed ? VXEaseExponentialOut::create(pReversed) : nullptr;
}

VXEaseExponentialOut* VXEaseExponentialOut::create(VXActionInterval* pAction) {
    return vxNewWrappingAction<VXEaseExponentialOut>(pAction);
}

VXObject* VXEaseExponentialOut::copyWithZone(VXZone* pZone) {
    VXEaseExponentialOut* pCopy = vxActionCopyTarget<VXEaseExponentialOut>(pZone);
    pCopy->initWithAction(vxActionCopyOf(m_pInner));
    return pCopy;
}

void VXEaseExponentialOut::update(float time) {
    if (m_pInner) m_pInner->update(vxEaseExponentialOut(time));
}

VXActionInterval* VXEaseExponentialOut::reverse() {
    VXActionInterval* pReversed = reversedInner();
    return pReversed ? VXEaseExponentialIn::create(pReversed) : nullptr;
}

VXEaseExponentialInOut* VXEaseExponentialInOut::create(VXActionInterval* pAction) {
    return vxNewWrappingAction<VXEaseExponentialInOut>(pAction);
}

VXObject* VXEaseExponentialInOut::copyWithZone(VXZone* pZone) {
    VXEaseExponentialInOut* pCopy = vxActionCopyTarget<VXEaseExponentialInOut>(pZone);
    pCopy->initWithAction(vxActionCopyOf(m_pInner));
    return pCopy;
}

void VXEaseExponentialInOut::update(float time) {
    if (m_pInner) m_pInner->update(vxEaseExponentialInOut(time));
}

VXActionInterval* VXEaseExponentialInOut::reverse() {
    VXActionInterval* pReversed = reversedInner();
    // The in-out form reverses into itself.
    return pReversed ? VXEaseExponentialInOut::create(pReversed) : nullptr;
}

VXEaseSineIn* VXEaseSineIn::create(VXActionInterval* pAction) { return vxNewWrappingAction<VXEaseSineIn>(pAction); }

VXObject* VXEaseSineIn::copyWithZone(VXZone* pZone) {
    VXEaseSineIn* pCopy = vxActionCopyTarget<VXEaseSineIn>(pZone);
    pCopy->initWithAction(vxActionCopyOf(m_pInner));
    return pCopy;
}

void VXEaseSineIn::update(float time) {
    if (m_pInner) m_pInner->update(vxEaseSineIn(time));
}

// Sine-in and sine-out reverse into each other.
VXActionInterval* VXEaseSineIn::reverse() {
    VXActionInterval* pReversed = reversedInner();
    return pReversed ? VXEaseSineOut::create(pReversed) : nullptr;
}

VXEaseSineOut* VXEaseSineOut::create(VXActionInterval* pAction) { return vxNewWrappingAction<VXEaseSineOut>(pAction); }

VXObject* VXEaseSineOut::copyWithZone(VXZone* pZone) {
    VXEaseSineOut* pCopy = vxActionCopyTarget<VXEaseSineOut>(pZone);
    pCopy->initWithAction(vxActionCopyOf(m_pInner));
    return pCopy;
}

void VXEaseSineOut::update(float time) {
    if (m_pInner) m_pInner->update(vxEaseSineOut(time));
}

VXActionInterval* VXEaseSineOut::reverse() {
    VXActionInterval* pReversed = reversedInner();
    return pReversed ? VXEaseSineIn::create(pReversed) : nullptr;
}

VXEaseSineInOut* VXEaseSineInOut::create(VXActionInterval* pAction) {
    return vxNewWrappingAction<VXEaseSineInOut>(pAction);
}

VXObject* VXEaseSineInOut::copyWithZone(VXZone* pZone) {
    VXEaseSineInOut* pCopy = vxActionCopyTarget<VXEaseSineInOut>(pZone);
    pCopy->initWithAction(vxActionCopyOf(m_pInner));
    return pCopy;
}

void VXEaseSineInOut::update(float time) {
    if (m_pInner) m_pInner->update(vxEaseSineInOut(time));
}

VXActionInterval* VXEaseSineInOut::reverse() {
    VXActionInterval* pReversed = reversedInner();
    // Like the other in-out forms, the reverse is the same kind of ease.
    return pReversed ? VXEaseSineInOut::create(pReversed) : nullptr;
}

//
// Elastic eases
//

VXEaseElastic::VXEaseElastic() : m_fPeriod(0.3f) {}

// The period is stored only when the base accepts the action, so a failed call keeps the earlier
// one.
bool VXEaseElastic::initWithAction(VXActionInterval* pAction, float fPeriod) {
    if (!VXActionEase::initWithAction(pAction)) return false;
    m_fPeriod = fPeriod;
    return true;
}

VXEaseElasticIn* VXEaseElasticIn::create(VXActionInterval* pAction) {
    // Without a period, the default 0.3 is used, the same value the constructor sets.
    return vxNewWrappingAction<VXEaseElasticIn>(pAction, 0.3f);
}

VXEaseElasticIn* VXEaseElasticIn::create(VXActionInterval* pAction, float fPeriod) {
    return vxNewWrappingAction<VXEaseElasticIn>(pAction, fPeriod);
}

VXObject* VXEaseElasticIn::copyWithZone(VXZone* pZone) {
    VXEaseElasticIn* pCopy = vxActionCopyTarget<VXEaseElasticIn>(pZone);
    pCopy->initWithAction(vxActionCopyOf(m_pInner), m_fPeriod);
    return pCopy;
}

void VXEaseElasticIn::update(float time) {
    if (m_pInner) m_pInner->update(vxEaseElasticIn(time, m_fPeriod));
}

VXActionInterval* VXEaseElasticIn::reverse() {
    VXActionInterval* pReversed = reversedInner();
    // The period carries over unchanged to the reversed ease.
    return pReversed ? VXEaseElasticOut::create(pReversed, m_fPeriod) : nullptr;
}

VXEaseElasticOut* VXEaseElasticOut::create(VXActionInterval* pAction) {
    return vxNewWrappingAction<VXEaseElasticOut>(pAction, 0.3f);
}

VXEaseElasticOut* VXEaseElasticOut::create(VXActionInterval* pAction, float fPeriod) {
    return vxNewWrappingAction<VXEaseElasticOut>(pAction, fPeriod);
}

VXObject* VXEaseElasticOut::copyWithZone(VXZone* pZone) {
    VXEaseElasticOut* pCopy = vxActionCopyTarget<VXEaseElasticOut>(pZone);
    pCopy->initWithAction(vxActionCopyOf(m_pInner), m_fPeriod);
    return pCopy;
}

void VXEaseElasticOut::update(float time) {
    if (m_pInner) m_pInner->update(vxEaseElasticOut(time, m_fPeriod));
}

VXActionInterval* VXEaseElasticOut::reverse() {
    VXActionInterval* pReversed = reversedInner();
    return pReversed ? VXEaseElasticIn::create(pReversed, m_fPeriod) : nullptr;
}

VXEaseElasticInOut* VXEaseElasticInOut::create(VXActionInterval* pAction) {
    return vxNewWrappingAction<VXEaseElasticInOut>(pAction, 0.3f);
}

VXEaseElasticInOut* VXEaseElasticInOut::create(VXActionInterval* pAction, float fPeriod) {
    return vxNewWrappingAction<VXEaseElasticInOut>(pAction, fPeriod);
}

VXObject* VXEaseElasticInOut::copyWithZone(VXZone* pZone) {
    VXEaseElasticInOut* pCopy = vxActionCopyTarget<VXEaseElasticInOut>(pZone);
    pCopy->initWithAction(vxActionCopyOf(m_pInner), m_fPeriod);
    return pCopy;
}

// The replacement writes m_fPeriod, so copies and reverses made afterwards carry the replaced
// period, while those made before it carry 0. Updates at exactly 0 or 1 leave 0 in place.
void VXEaseElasticInOut::update(float time) {
    // A period of 0 is replaced for good at the first update between the ends.
    if (time != 0 && time != 1 && m_fPeriod == 0) m_fPeriod = kVXEaseElasticInOutZeroPeriod;
    if (m_pInner) m_pInner->update(vxEaseElasticInOut(time, m_fPeriod));
}

VXActionInterval* VXEaseElasticInOut::reverse() {
    VXActionInterval* pReversed = reversedInner();
    // The current period, replaced or not, goes to the reverse.
    return pReversed ? VXEaseElasticInOut::create(pReversed, m_fPeriod) : nullptr;
}

//
// Bounce eases
//

float VXEaseBounce::bounceTime(float time) { return vxEaseBounceTime(time); }

VXEaseBounceIn* VXEaseBounceIn::create(VXActionInterval* pAction) {
    return vxNewWrappingAction<VXEaseBounceIn>(pAction);
}

VXObject* VXEaseBounceIn::copyWithZone(VXZone* pZone) {
    VXEaseBounceIn* pCopy = vxActionCopyTarget<VXEaseBounceIn>(pZone);
    pCopy->initWithAction(vxActionCopyOf(m_pInner));
    return pCopy;
}

void VXEaseBounceIn::update(float time) {
    if (m_pInner) m_pInner->update(vxEaseBounceIn(time));
}

VXActionInterval* VXEaseBounceIn::reverse() {
    VXActionInterval* pReversed = reversedInner();
    return pReversed ? VXEaseBounceOut::create(pReversed) : nullptr;
}

VXEaseBounceOut* VXEaseBounceOut::create(VXActionInterval* pAction) {
    return vxNewWrappingAction<VXEaseBounceOut>(pAction);
}

VXObject* VXEaseBounceOut::copyWithZone(VXZone* pZone) {
    VXEaseBounceOut* pCopy = vxActionCopyTarget<VXEaseBounceOut>(pZone);
    pCopy->initWithAction(vxActionCopyOf(m_pInner));
    return pCopy;
}

void VXEaseBounceOut::update(float time) {
    if (m_pInner) m_pInner->update(vxEaseBounceOut(time));
}

// Bounce-out and bounce-in reverse into each other.
VXActionInterval* VXEaseBounceOut::reverse() {
    VXActionInterval* pReversed = reversedInner();
    return pReversed ? VXEaseBounceIn::create(pReversed) : nullptr;
}

VXEaseBounceInOut* VXEaseBounceInOut::create(VXActionInterval* pAction) {
    return vxNewWrappingAction<VXEaseBounceInOut>(pAction);
}

VXObject* VXEaseBounceInOut::copyWithZone(VXZone* pZone) {
    VXEaseBounceInOut* pCopy = vxActionCopyTarget<VXEaseBounceInOut>(pZone);
    pCopy->initWithAction(vxActionCopyOf(m_pInner));
    return pCopy;
}

void VXEaseBounceInOut::update(float time) {
    if (m_pInner) m_pInner->update(vxEaseBounceInOut(time));
}

VXActionInterval* VXEaseBounceInOut::reverse() {
    VXActionInterval* pReversed = reversedInner();
    // The in-out bounce reverses into itself.
    return pReversed ? VXEaseBounceInOut::create(pReversed) : nullptr;
}

//
// Back eases
//

VXEaseBackIn* VXEaseBackIn::create(VXActionInterval* pAction) { return vxNewWrappingAction<VXEaseBackIn>(pAction); }

VXObject* VXEaseBackIn::copyWithZone(VXZone* pZone) {
    VXEaseBackIn* pCopy = vxActionCopyTarget<VXEaseBackIn>(pZone);
    pCopy->initWithAction(vxActionCopyOf(m_pInner));
    return pCopy;
}

void VXEaseBackIn::update(float time) {
    if (m_pInner) m_pInner->update(vxEaseBackIn(time));
}

// Back-in and back-out reverse into each other.
VXActionInterval* VXEaseBackIn::reverse() {
    VXActionInterval* pReversed = reversedInner();
    return pReversed ? VXEaseBackOut::create(pReversed) : nullptr;
}

VXEaseBackOut* VXEaseBackOut::create(VXActionInterval* pAction) { return vxNewWrappingAction<VXEaseBackOut>(pAction); }

VXObject* VXEaseBackOut::copyWithZone(VXZone* pZone) {
    VXEaseBackOut* pCopy = vxActionCopyTarget<VXEaseBackOut>(pZone);
    pCopy->initWithAction(vxActionCopyOf(m_pInner));
    return pCopy;
}

void VXEaseBackOut::update(float time) {
    if (m_pInner) m_pInner->update(vxEaseBackOut(time));
}

VXActionInterval* VXEaseBackOut::reverse() {
    VXActionInterval* pReversed = reversedInner();
    return pReversed ? VXEaseBackIn::create(pReversed) : nullptr;
}

VXEaseBackInOut* VXEaseBackInOut::create(VXActionInterval* pAction) {
    return vxNewWrappingAction<VXEaseBackInOut>(pAction);
}

VXObject* VXEaseBackInOut::copyWithZone(VXZone* pZone) {
    VXEaseBackInOut* pCopy = vxActionCopyTarget<VXEaseBackInOut>(pZone);
    pCopy->initWithAction(vxActionCopyOf(m_pInner));
    return pCopy;
}

void VXEaseBackInOut::update(float time) {
    if (m_pInner) m_pInner->update(vxEaseBackInOut(time));
}

VXActionInterval* VXEaseBackInOut::reverse() {
    VXActionInterval* pReversed = reversedInner();
    // As with every in-out ease here, the reverse is the same kind of ease around the reversed
    // inner action.
    return pReversed ? VXEaseBackInOut::create(pReversed) : nullptr;
}

NS_VX_END
