/*
 * Implements actions that run over a duration: a base that turns elapsed time into a fraction from
 * 0 to 1 and hands it to update, composites that split that fraction among inner actions
 * (sequence, spawn, repeat, repeat-forever), and leaf actions that interpolate a node's rotation,
 * position, scale, visibility, opacity, colour or sprite frame. Leaf actions capture their
 * starting state in startWithTarget and compute the node's value from it and the fraction in each
 * update. Composites retain their inner actions and drive them through startWithTarget, update and
 * stop; the variadic and array creators nest a list into left-leaning pairs. Copies are filled
 * level by level through a shared zone, and the "to" variants work out their relative motion only
 * at start.
 */
#include "actions/VXActionInterval.h"

#include <cfloat>
#include <cmath>

#include "VXProtocols.h"
#include "actions/vxActionCopy.h"
#include "actions/vxActionCreate.h"
#include "actions/VXActionInstant.h"
#include "base_nodes/VXNode.h"
#include "foundation/VXArray.h"
#include "platform/VXCommon.h"
#include "sprite_nodes/VXAnimation.h"
#include "sprite_nodes/VXSprite.h"
#include "sprite_nodes/VXSpriteFrame.h"

NS_VX_BEGIN

namespace {

// Colour and opacity channels are computed in float and truncated toward zero; eases that
// overshoot can push them past the byte range, where they saturate.
inline unsigned char channelByte(float v) {
    // Written as !(v > 0) so NaN, negatives and zero all give 0; for example 127.9 becomes 127 and
    // 300 becomes 255.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<unsigned char>(v);
}

// Null when the node does not implement the colour and opacity protocol, or is null; callers then
// skip their work.
inline VXRGBAProtocol* rgbaOf(VXNode* pNode) { return dynamic_cast<VXRGBAProtocol*>(pNode); }

// Retains the new action before releasing the old one, so re-initialising with the same
// action is safe.
template <class T>
void replaceRetained(T*& slot, T* pNew) {
    VX_SAFE_RETAIN(pNew);
    VX_SAFE_RELEASE(slot);
    slot = pNew;
}

// A pair composite T (sequence or spawn) of two actions.
template <class T>
T* newPair(VXFiniteTimeAction* pOne, VXFiniteTimeAction* pTwo) {
    // vxNewAction runs initWithTwoActions on the new object, and initWithTwoActions refuses a null
    // action.
    return vxNewAction<T>([&](T* pNew) { return pNew->initWithTwoActions(pOne, pTwo); });
}

// Nests a list of actions into pairs from the left: A, B, C is T(T(A, B), C). `next` hands out
// the actions after `pFirst` and then null; a lone first action is paired with an ExtraAction.
template <class T, class Next>
T* nestFromLeft(VXFiniteTimeAction* pFirst, Next next) {
    VXFiniteTimeAction* pNow = next();
    // A lone action is padded so even a one-element list yields a composite of type T.
    if (!pNow) return newPair<T>(pFirst, ExtraAction::create());
    VXFiniteTimeAction* pPrev = pFirst;
    for (; pNow; pNow = next()) pPrev = newPair<T>(pPrev, pNow);
    // The cast holds because the loop ran at least once, so pPrev is no longer pFirst but a pair
    // of type T.
    return static_cast<T*>(pPrev);
}

template <class T>
T* nestVariableList(VXFiniteTimeAction* pFirst, va_list args) {
    // A null first argument gives null without reading the list; otherwise the list must end with
    // a null pointer, the only thing that stops the va_arg walk.
    if (!pFirst) return nullptr;
    return nestFromLeft<T>(pFirst, [&args] { return va_arg(args, VXFiniteTimeAction*); });
}

// The array holds no nulls (it refuses them), so null ends the walk only past its end.
template <class T>
T* nestArray(VXArray* arrayOfActions) {
    const unsigned int count = arrayOfActions ? arrayOfActions->count() : 0;
    // A null or empty array gives null, like a null first action in the variadic form.
    if (count == 0) return nullptr;
    unsigned int i = 0;
    auto next = [&]() -> VXFiniteTimeAction* {
        // Pre-increment: index 0 is passed as the first action below, so next starts at index 1
        // and returns null once i reaches count.
        return ++i < count ? static_cast<VXFiniteTimeAction*>(arrayOfActions->objectAtIndex(i)) : nullptr;
    };
    return nestFromLeft<T>(static_cast<VXFiniteTimeAction*>(arrayOfActions->objectAtIndex(0)), next);
}

// Moves stack: the start first takes over whatever moved the node since the previous update
// (another move, the game), then the node goes to start + offset.
void moveStacked(VXNode* pTarget, VXPoint& start, VXPoint& previous, const VXPoint& offset) {
    // Example: start (0,0), previous (10,0), node now at (12,5) after another move; start becomes
    // (2,5), and an offset of (20,0) puts the node at (22,5).
    start = start + (pTarget->getPosition() - previous);
    const VXPoint newPos = start + offset;
    pTarget->setPosition(newPos);
    // Remembering the position just set lets the next update see only changes made by others.
    previous = newPos;
}

}  // namespace

//
// VXActionInterval
//

VXActionInterval::VXActionInterval() : m_elapsed(0), m_bFirstTick(true) {}

VXActionInterval::~VXActionInterval() {}

bool VXActionInterval::initWithDuration(float d) {
    m_fDuration = d;
    // An empty interval still takes two steps: the first leaves elapsed at 0, below epsilon.
    if (m_fDuration == 0) m_fDuration = FLT_EPSILON;
    m_elapsed = 0;
    m_bFirstTick = true;
    return true;
}

VXObject* VXActionInterval::copyWithZone(VXZone* pZone) {
    VXActionInterval* pCopy = vxActionCopyTarget<VXActionInterval>(pZone);
    VXZone zone(pCopy);
    VXFiniteTimeAction::copyWithZone(&zone);
    pCopy->initWithDuration(m_fDuration);
    return pCopy;
}

// Compares raw elapsed time, not the clamped fraction handed to update.
bool VXActionInterval::isDone() { return m_elapsed >= m_fDuration; }

// Starting resets elapsed time and the first-tick flag, so one action object can be run again on
// another node.
void VXActionInterval::startWithTarget(VXNode* pTarget) {
    VXFiniteTimeAction::startWithTarget(pTarget);
    m_elapsed = 0.0f;
    m_bFirstTick = true;
}

void VXActionInterval::step(float dt) {
    // The first step after a start ignores its dt so the action begins exactly at fraction 0.
    // Example: duration 1 with steps of 0.5 gives updates 0, 0.5 and then 1.
    if (m_bFirstTick) {
        m_bFirstTick = false;
        m_elapsed = 0;
    } else {
        m_elapsed += dt;
    }

    // The divisor is floored at FLT_EPSILON, so a zero or negative duration divides by a tiny
    // positive value instead.
    const float t = m_elapsed / (m_fDuration > FLT_EPSILON ? m_fDuration : FLT_EPSILON);
    // Overshoot and NaN both give the end fraction 1, and negatives give 0, so update here is
    // always called with a value in [0, 1].
    if (t >= 1.0f || std::isnan(t)) {
        update(1.0f);
    } else {
        update(t <= 0.0f ? 0.0f : t);
    }
}

// The base has no reverse; composites treat null as "cannot be reversed".
VXActionInterval* VXActionInterval::reverse() { return nullptr; }

//
// ExtraAction
//

ExtraAction* ExtraAction::create() {
    // A do-nothing action used to pad a lone action into a pair.
    ExtraAction* pRet = new ExtraAction();
    pRet->autorelease();
    return pRet;
}

VXObject* ExtraAction::copyWithZone(VXZone* pZone) {
    VX_UNUSED_PARAM(pZone);
    // The zone is ignored and a new object is returned without autorelease, as there is no state
    // to copy.
    return new ExtraAction();
}

void ExtraAction::update(float time) { VX_UNUSED_PARAM(time); }

void ExtraAction::step(float dt) { VX_UNUSED_PARAM(dt); }

ExtraAction* ExtraAction::reverse() { return ExtraAction::create(); }

//
// VXSequence
//

VXSequence::VXSequence() : m_split(0), m_last(-1) { m_pActions[0] = m_pActions[1] = nullptr; }

// Releases the two inner actions retained by initWithTwoActions.
VXSequence::~VXSequence() {
    VX_SAFE_RELEASE(m_pActions[0]);
    VX_SAFE_RELEASE(m_pActions[1]);
}

VXSequence* VXSequence::createWithTwoActions(VXFiniteTimeAction* pActionOne, VXFiniteTimeAction* pActionTwo) {
    return newPair<VXSequence>(pActionOne, pActionTwo);
}

VXSequence* VXSequence::create(VXFiniteTimeAction* pAction1, ...) {
    va_list params;
    va_start(params, pAction1);
    VXSequence* pRet = VXSequence::createWithVariableList(pAction1, params);
    va_end(params);
    return pRet;
}

VXSequence* VXSequence::createWithVariableList(VXFiniteTimeAction* pAction1, va_list args) {
    return nestVariableList<VXSequence>(pAction1, args);
}

VXSequence* VXSequence::create(VXArray* arrayOfActions) { return nestArray<VXSequence>(arrayOfActions); }

bool VXSequence::initWithTwoActions(VXFiniteTimeAction* pActionOne, VXFiniteTimeAction* pActionTwo) {
    if (!pActionOne || !pActionTwo) {
        VXLog("VXSequence: an action to sequence is null");
        return false;
    }
    // The total duration is the sum; for example 1 s followed by 3 s gives a 4 s sequence.
    initWithDuration(pActionOne->getDuration() + pActionTwo->getDuration());
    replaceRetained(m_pActions[0], pActionOne);
    replaceRetained(m_pActions[1], pActionTwo);
    return true;
}

VXObject* VXSequence::copyWithZone(VXZone* pZone) {
    VXSequence* pCopy = vxActionCopyTarget<VXSequence>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    pCopy->initWithTwoActions(vxActionCopyOf(m_pActions[0]), vxActionCopyOf(m_pActions[1]));
    return pCopy;
}

void VXSequence::startWithTarget(VXNode* pTarget) {
    VXActionInterval::startWithTarget(pTarget);
    // m_split is the first action's share of the fraction, 0.25 for 1 s then 3 s. Two zero-length
    // parts give 0, so every update goes to the second action.
    m_split = m_pActions[0]->getDuration() / m_fDuration;
    // -1 marks that no inner action has been started in this run.
    m_last = -1;
}

void VXSequence::stop() {
    // Only the inner action last updated is stopped; the other was already stopped or never
    // started.
    if (m_last != -1) m_pActions[m_last]->stop();
    VXActionInterval::stop();
}

void VXSequence::update(float t) {
    int found;
    float newT;

    // Example with split 0.25: t 0.1 maps to 0.4 of the first action, and t 0.625 maps to (0.625 −
    // 0.25) / 0.75 = 0.5 of the second.
    if (t < m_split) {
        found = 0;
        // With a zero split only a negative t, as from an easing, gets here, and the first action
        // is then shown at its end.
        newT = (m_split != 0) ? t / m_split : 1;
        if (m_last == 1) {
            // Time went back into the first part (inside a repeat or a falling ease).
            m_pActions[1]->update(0);
            m_pActions[1]->stop();
        }
    } else {
        found = 1;
        // A split of 1 means the second action has no length, so it is shown at its end directly.
        newT = (m_split == 1) ? 1 : (t - m_split) / (1 - m_split);
        if (m_last == -1) {
            // The first part was skipped entirely: run it to its end before the second.
            m_pActions[0]->startWithTarget(m_pTarget);
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        } else if (m_last == 0) {
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        }
    }

    // A finished instant action or repeat is not run a second time.
    if (found == m_last && m_pActions[found]->isDone()) return;

    // Switching parts, also back into the first one, starts the newly found action on the target
    // before its first update.
    if (found != m_last) m_pActions[found]->startWithTarget(m_pTarget);
    m_pActions[found]->update(newT);
    m_last = found;
}

VXActionInterval* VXSequence::reverse() {
    // Reversed parts swap places: the reverse of A then B is reverse(B) then reverse(A).
    VXFiniteTimeAction* pTwo = m_pActions[1]->reverse();
    VXFiniteTimeAction* pOne = m_pActions[0]->reverse();
    if (!pOne || !pTwo) {
        VXLog("VXSequence: an inner action has no reverse");
        return nullptr;
    }
    return VXSequence::createWithTwoActions(pTwo, pOne);
}

//
// VXRepeat
//

VXRepeat::VXRepeat()
    : m_uTimes(0),
      m_uTotal(0),
      m_fNextDt(0),
      m_bActionInstant(false),
      m_pInnerAction(nullptr),
      m_uTimesRequested(0) {}

VXRepeat::~VXRepeat() { VX_SAFE_RELEASE(m_pInnerAction); }

VXRepeat* VXRepeat::create(VXFiniteTimeAction* pAction, unsigned int times) {
    return vxNewWrappingAction<VXRepeat>(pAction, times);
}

bool VXRepeat::initWithAction(VXFiniteTimeAction* pAction, unsigned int times) {
    if (!pAction) {
        VXLog("VXRepeat: the action to repeat is null");
        return false;
    }
    // The duration is the inner duration times the count; for example a 0.5 s action three times
    // lasts 1.5 s.
    initWithDuration(pAction->getDuration() * static_cast<float>(times));
    m_uTimesRequested = times;
    m_uTimes = times;
    replaceRetained(m_pInnerAction, pAction);

    // Instant actions are told apart by type because they do all their work in a single update.
    m_bActionInstant = dynamic_cast<VXActionInstant*>(pAction) != nullptr;
    // An instant action runs only between repetitions, one time fewer than asked. A count of
    // 0 stays 0: wrapping below it would loop four billion times in one update.
    if (m_bActionInstant && m_uTimes > 0) m_uTimes -= 1;
    m_uTotal = 0;
    return true;
}

VXObject* VXRepeat::copyWithZone(VXZone* pZone) {
    VXRepeat* pCopy = vxActionCopyTarget<VXRepeat>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    pCopy->initWithAction(vxActionCopyOf(m_pInnerAction), m_uTimesRequested);
    return pCopy;
}

void VXRepeat::startWithTarget(VXNode* pTarget) {
    m_uTotal = 0;
    // m_fNextDt is the fraction where the current repetition ends: 1/3 for three repetitions of
    // equal length.
    m_fNextDt = m_pInnerAction->getDuration() / m_fDuration;
    VXActionInterval::startWithTarget(pTarget);
    // The inner action is started after the base so both count from this run.
    m_pInnerAction->startWithTarget(pTarget);
}

void VXRepeat::stop() {
    m_pInnerAction->stop();
    VXActionInterval::stop();
}

void VXRepeat::update(float t) {
    // Still within the first repetition: the fraction is scaled by the count; for example t 0.2
    // over three repetitions plays 0.6 of the inner action.
    if (t < m_fNextDt) {
        m_pInnerAction->update(fmodf(t * static_cast<float>(m_uTimes), 1.0f));
        return;
    }

    const float oneRepetition = m_pInnerAction->getDuration() / m_fDuration;
    // Each boundary crossed finishes the inner action at 1, stops it and restarts it, so one large
    // step can complete several repetitions.
    while (t > m_fNextDt && m_uTotal < m_uTimes) {
        m_pInnerAction->update(1.0f);
        m_uTotal++;
        m_pInnerAction->stop();
        m_pInnerAction->startWithTarget(m_pTarget);
        // oneRepetition equals the first m_fNextDt, so boundaries fall at 1/3, 2/3 and 1 for three
        // repetitions.
        m_fNextDt += oneRepetition;
    }

    // The last repetition ends exactly at 1, where the loop's strict comparison stops.
    if (t >= 1.0f && m_uTotal < m_uTimes) m_uTotal++;

    // An instant action has done its work inside the loop.
    if (m_bActionInstant) return;

    if (m_uTotal == m_uTimes) {
        m_pInnerAction->update(1);
        m_pInnerAction->stop();
    } else {
        m_pInnerAction->update(t - (m_fNextDt - oneRepetition));
    }
}

// Done when the completed count reaches the target count; a count of 0 is done from the start.
bool VXRepeat::isDone() { return m_uTotal == m_uTimes; }

VXActionInterval* VXRepeat::reverse() {
    VXFiniteTimeAction* pReversed = m_pInnerAction->reverse();
    if (!pReversed) {
        VXLog("VXRepeat: the inner action has no reverse");
        return nullptr;
    }
    // Repeats the requested count, not the reduced one kept for instant actions; initWithAction
    // reduces it again if the reversed action is instant.
    return VXRepeat::create(pReversed, m_uTimesRequested);
}

//
// VXRepeatForever
//

VXRepeatForever::VXRepeatForever() : m_pInnerAction(nullptr) {}

VXRepeatForever::~VXRepeatForever() { VX_SAFE_RELEASE(m_pInnerAction); }

VXRepeatForever* VXRepeatForever::create(VXActionInterval* pAction) {
    return vxNewWrappingAction<VXRepeatForever>(pAction);
}

bool VXRepeatForever::initWithAction(VXActionInterval* pAction) {
    if (!pAction) {
        VXLog("VXRepeatForever: the action to repeat is null");
        return false;
    }
    replaceRetained(m_pInnerAction, pAction);
    return true;
}

VXObject* VXRepeatForever::copyWithZone(VXZone* pZone) {
    VXRepeatForever* pCopy = vxActionCopyTarget<VXRepeatForever>(pZone);
    VXZone zone(pCopy);
    // The duration stays 0: a repeat-forever never goes through initWithDuration.
    VXFiniteTimeAction::copyWithZone(&zone);
    pCopy->initWithAction(vxActionCopyOf(m_pInnerAction));
    return pCopy;
}

void VXRepeatForever::startWithTarget(VXNode* pTarget) {
    // The interval base resets its elapsed time even though this class's own step never reads it.
    VXActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void VXRepeatForever::step(float dt) {
    // Time goes straight to the inner action's step, with its own first tick and clamping.
    m_pInnerAction->step(dt);
    if (m_pInnerAction->isDone()) {
        // Carry the time overshooting this repetition into the next one.
        const float diff = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
        m_pInnerAction->startWithTarget(m_pTarget);
        // The zero step uses up the restarted action's first tick, which ignores its dt, so the
        // carried time in the next step is really counted.
        m_pInnerAction->step(0.0f);
        m_pInnerAction->step(diff);
    }
}

// Never done, so it runs until stopped or removed.
bool VXRepeatForever::isDone() { return false; }

VXActionInterval* VXRepeatForever::reverse() {
    VXActionInterval* pReversed = m_pInnerAction->reverse();
    if (!pReversed) {
        VXLog("VXRepeatForever: the inner action has no reverse");
        return nullptr;
    }
    return VXRepeatForever::create(pReversed);
}

//
// VXSpawn
//

VXSpawn::VXSpawn() : m_pOne(nullptr), m_pTwo(nullptr) {}

VXSpawn::~VXSpawn() {
    VX_SAFE_RELEASE(m_pOne);
    VX_SAFE_RELEASE(m_pTwo);
}

VXSpawn* VXSpawn::create(VXFiniteTimeAction* pAction1, ...) {
    va_list params;
    va_start(params, pAction1);
    VXSpawn* pRet = VXSpawn::createWithVariableList(pAction1, params);
    va_end(params);
    return pRet;
}

VXSpawn* VXSpawn::createWithVariableList(VXFiniteTimeAction* pAction1, va_list args) {
    return nestVariableList<VXSpawn>(pAction1, args);
}

VXSpawn* VXSpawn::create(VXArray* arrayOfActions) { return nestArray<VXSpawn>(arrayOfActions); }

VXSpawn* VXSpawn::createWithTwoActions(VXFiniteTimeAction* pAction1, VXFiniteTimeAction* pAction2) {
    return newPair<VXSpawn>(pAction1, pAction2);
}

bool VXSpawn::initWithTwoActions(VXFiniteTimeAction* pAction1, VXFiniteTimeAction* pAction2) {
    if (!pAction1 || !pAction2) {
        VXLog("VXSpawn: an action to spawn is null");
        return false;
    }
    const float d1 = pAction1->getDuration();
    const float d2 = pAction2->getDuration();
    // The spawn lasts as long as the longer of the two actions.
    initWithDuration(d1 > d2 ? d1 : d2);

    VXFiniteTimeAction* pOne = pAction1;
    VXFiniteTimeAction* pTwo = pAction2;
    // The shorter action is padded with a delay so both end together; for example 1 s and 3 s turn
    // the first into a sequence of itself and a 2 s delay.
    if (d1 > d2) {
        pTwo = VXSequence::createWithTwoActions(pAction2, VXDelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        pOne = VXSequence::createWithTwoActions(pAction1, VXDelayTime::create(d2 - d1));
    }
    replaceRetained(m_pOne, pOne);
    replaceRetained(m_pTwo, pTwo);
    return true;
}

VXObject* VXSpawn::copyWithZone(VXZone* pZone) {
    VXSpawn* pCopy = vxActionCopyTarget<VXSpawn>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    pCopy->initWithTwoActions(vxActionCopyOf(m_pOne), vxActionCopyOf(m_pTwo));
    return pCopy;
}

void VXSpawn::startWithTarget(VXNode* pTarget) {
    VXActionInterval::startWithTarget(pTarget);
    m_pOne->startWithTarget(pTarget);
    m_pTwo->startWithTarget(pTarget);
}

void VXSpawn::stop() {
    m_pOne->stop();
    m_pTwo->stop();
    VXActionInterval::stop();
}

void VXSpawn::update(float time) {
    // Both get the same fraction; the padding makes that fraction the same moment in each.
    if (m_pOne) m_pOne->update(time);
    if (m_pTwo) m_pTwo->update(time);
}

VXActionInterval* VXSpawn::reverse() {
    // A padded action's reverse is the delay's reverse followed by the action's reverse, so the
    // reversed spawn starts the shorter action late.
    VXFiniteTimeAction* pOne = m_pOne->reverse();
    VXFiniteTimeAction* pTwo = m_pTwo->reverse();
    if (!pOne || !pTwo) {
        VXLog("VXSpawn: an inner action has no reverse");
        return nullptr;
    }
    return VXSpawn::createWithTwoActions(pOne, pTwo);
}

//
// VXDelayTime
//

VXDelayTime* VXDelayTime::create(float d) { return vxNewTimedAction<VXDelayTime>(d); }

VXObject* VXDelayTime::copyWithZone(VXZone* pZone) {
    VXDelayTime* pCopy = vxActionCopyTarget<VXDelayTime>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    return pCopy;
}

// Only time passes; the node is untouched.
void VXDelayTime::update(float time) { VX_UNUSED_PARAM(time); }

VXActionInterval* VXDelayTime::reverse() { return VXDelayTime::create(m_fDuration); }

//
// VXRotateTo
//

VXRotateTo::VXRotateTo()
    : m_fDstAngleX(0), m_fStartAngleX(0), m_fDiffAngleX(0), m_fDstAngleY(0), m_fStartAngleY(0), m_fDiffAngleY(0) {}

VXRotateTo* VXRotateTo::create(float fDuration, float fDeltaAngle) {
    // The same angle is used as the destination on both axes.
    return vxNewTimedAction<VXRotateTo>(fDuration, fDeltaAngle, fDeltaAngle);
}

bool VXRotateTo::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY) {
    VXActionInterval::initWithDuration(fDuration);
    m_fDstAngleX = fDeltaAngleX;
    m_fDstAngleY = fDeltaAngleY;
    return true;
}

VXObject* VXRotateTo::copyWithZone(VXZone* pZone) {
    VXRotateTo* pCopy = vxActionCopyTarget<VXRotateTo>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    pCopy->initWithDuration(m_fDuration, m_fDstAngleX, m_fDstAngleY);
    return pCopy;
}

namespace {
// Folds the start angle into (−360, 360) and the turn into [−180, 180] (±180 kept as given).
void foldRotation(float current, float destination, float& start, float& difference) {
    // Example: current 370 gives start 10; destination 300 gives a turn of 290, folded to −70, the
    // shorter way round.
    start = current > 0 ? fmodf(current, 360.0f) : fmodf(current, -360.0f);
    difference = destination - start;
    if (difference > 180) difference -= 360;
    if (difference < -180) difference += 360;
}
}  // namespace

void VXRotateTo::startWithTarget(VXNode* pTarget) {
    VXActionInterval::startWithTarget(pTarget);
    foldRotation(pTarget->getRotationX(), m_fDstAngleX, m_fStartAngleX, m_fDiffAngleX);
    foldRotation(pTarget->getRotationY(), m_fDstAngleY, m_fStartAngleY, m_fDiffAngleY);
}

void VXRotateTo::update(float time) {
    if (!m_pTarget) return;
    // The node ends at start plus turn, which may differ from the destination by a multiple of
    // 360, as −60 does from 300.
    m_pTarget->setRotationX(m_fStartAngleX + m_fDiffAngleX * time);
    m_pTarget->setRotationY(m_fStartAngleY + m_fDiffAngleY * time);
}

//
// VXRotateBy
//

VXRotateBy::VXRotateBy() : m_fAngleX(0), m_fStartAngleX(0), m_fAngleY(0), m_fStartAngleY(0) {}

VXRotateBy* VXRotateBy::create(float fDuration, float fDeltaAngle) {
    return vxNewTimedAction<VXRotateBy>(fDuration, fDeltaAngle);
}

VXRotateBy* VXRotateBy::create(float fDuration, float fDeltaAngleX, float fDeltaAngleY) {
    return vxNewTimedAction<VXRotateBy>(fDuration, fDeltaAngleX, fDeltaAngleY);
}

bool VXRotateBy::initWithDuration(float fDuration, float fDeltaAngle) {
    return initWithDuration(fDuration, fDeltaAngle, fDeltaAngle);
}

bool VXRotateBy::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY) {
    VXActionInterval::initWithDuration(fDuration);
    m_fAngleX = fDeltaAngleX;
    m_fAngleY = fDeltaAngleY;
    return true;
}

VXObject* VXRotateBy::copyWithZone(VXZone* pZone) {
    VXRotateBy* pCopy = vxActionCopyTarget<VXRotateBy>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    pCopy->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
    return pCopy;
}

void VXRotateBy::startWithTarget(VXNode* pTarget) {
    VXActionInterval::startWithTarget(pTarget);
    // Start angles are taken unfolded, so a turn of 720 spins the node twice.
    m_fStartAngleX = pTarget->getRotationX();
    m_fStartAngleY = pTarget->getRotationY();
}

void VXRotateBy::update(float time) {
    if (!m_pTarget) return;
    m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * time);
    m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * time);
}

// Negated angles undo the turn from wherever the reverse starts.
VXActionInterval* VXRotateBy::reverse() { return VXRotateBy::create(m_fDuration, -m_fAngleX, -m_fAngleY); }

//
// VXMoveBy, VXMoveTo
//

VXMoveBy::VXMoveBy() {}

VXMoveBy* VXMoveBy::create(float duration, const VXPoint& deltaPosition) {
    return vxNewTimedAction<VXMoveBy>(duration, deltaPosition);
}

bool VXMoveBy::initWithDuration(float duration, const VXPoint& deltaPosition) {
    VXActionInterval::initWithDuration(duration);
    m_positionDelta = deltaPosition;
    return true;
}

VXObject* VXMoveBy::copyWithZone(VXZone* pZone) {
    VXMoveBy* pCopy = vxActionCopyTarget<VXMoveBy>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    pCopy->initWithDuration(m_fDuration, m_positionDelta);
    return pCopy;
}

void VXMoveBy::startWithTarget(VXNode* pTarget) {
    VXActionInterval::startWithTarget(pTarget);
    // Start and previous both begin at the current position, so the first update sees no outside
    // movement.
    m_previousPosition = m_startPosition = pTarget->getPosition();
}

void VXMoveBy::update(float t) {
    if (!m_pTarget) return;
    moveStacked(m_pTarget, m_startPosition, m_previousPosition, m_positionDelta * t);
}

VXActionInterval* VXMoveBy::reverse() { return VXMoveBy::create(m_fDuration, -m_positionDelta); }

VXMoveTo::VXMoveTo() {}

VXMoveTo* VXMoveTo::create(float duration, const VXPoint& position) {
    return vxNewTimedAction<VXMoveTo>(duration, position);
}

bool VXMoveTo::initWithDuration(float duration, const VXPoint& position) {
    VXActionInterval::initWithDuration(duration);
    m_endPosition = position;
    return true;
}

VXObject* VXMoveTo::copyWithZone(VXZone* pZone) {
    // Skips the move-by's part: the distance is measured at start and is not copied.
    VXMoveTo* pCopy = vxActionCopyTarget<VXMoveTo>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    pCopy->initWithDuration(m_fDuration, m_endPosition);
    return pCopy;
}

void VXMoveTo::startWithTarget(VXNode* pTarget) {
    VXMoveBy::startWithTarget(pTarget);
    // The delta is measured from where the node is at start; the move-by start has already reset
    // start and previous positions.
    m_positionDelta = m_endPosition - pTarget->getPosition();
}

//
// VXJumpBy
//

VXJumpBy::VXJumpBy() : m_height(0), m_nJumps(0) {}

VXJumpBy* VXJumpBy::create(float duration, const VXPoint& position, float height, unsigned int jumps) {
    return vxNewTimedAction<VXJumpBy>(duration, position, height, jumps);
}

bool VXJumpBy::initWithDuration(float duration, const VXPoint& position, float height, unsigned int jumps) {
    VXActionInterval::initWithDuration(duration);
    m_delta = position;
    m_height = height;
    m_nJumps = jumps;
    return true;
}

VXObject* VXJumpBy::copyWithZone(VXZone* pZone) {
    VXJumpBy* pCopy = vxActionCopyTarget<VXJumpBy>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    pCopy->initWithDuration(m_fDuration, m_delta, m_height, m_nJumps);
    return pCopy;
}

void VXJumpBy::startWithTarget(VXNode* pTarget) {
    VXActionInterval::startWithTarget(pTarget);
    m_previousPos = m_startPosition = pTarget->getPosition();
}

void VXJumpBy::update(float t) {
    if (!m_pTarget) return;
    // frac is the progress within the current jump; for example 3 jumps at t 0.5 give frac 0.5,
    // the top of the second jump.
    const float frac = fmodf(t * static_cast<float>(m_nJumps), 1.0f);
    // The arc 4·h·frac·(1 − frac) is 0 at each jump's start and end and reaches h in the middle;
    // the straight-line part of the y offset is added on top.
    const float y = (1 - frac) * (frac * (m_height * 4)) + m_delta.y * t;
    const float x = m_delta.x * t;
    moveStacked(m_pTarget, m_startPosition, m_previousPos, VXPoint(x, y));
}

VXActionInterval* VXJumpBy::reverse() {
    return VXJumpBy::create(m_fDuration, VXPoint(-m_delta.x, -m_delta.y), m_height, m_nJumps);
}

//
// VXBezierBy, VXBezierTo
//

namespace {
inline float bezierAt(float a, float b, float c, float d, float t) {
    // A cubic Bezier in Bernstein form: a is the start point, b and c the control points, d the
    // end, and t runs from 0 to 1.
    return powf(1 - t, 3) * a + 3 * t * powf(1 - t, 2) * b + (1 - t) * 3 * powf(t, 2) * c + powf(t, 3) * d;
}
}  // namespace

VXBezierBy::VXBezierBy() : m_sConfig() {}

VXBezierBy* VXBezierBy::create(float t, const vxBezierConfig& c) { return vxNewTimedAction<VXBezierBy>(t, c); }

bool VXBezierBy::initWithDuration(float t, const vxBezierConfig& c) {
    VXActionInterval::initWithDuration(t);
    m_sConfig = c;
    return true;
}

VXObject* VXBezierBy::copyWithZone(VXZone* pZone) {
    VXBezierBy* pCopy = vxActionCopyTarget<VXBezierBy>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    pCopy->initWithDuration(m_fDuration, m_sConfig);
    return pCopy;
}

void VXBezierBy::startWithTarget(VXNode* pTarget) {
    VXActionInterval::startWithTarget(pTarget);
    m_previousPosition = m_startPosition = pTarget->getPosition();
}

void VXBezierBy::update(float time) {
    if (!m_pTarget) return;
    // The curve starts at 0 because the control and end points are offsets from the start
    // position.
    const float x = bezierAt(0, m_sConfig.controlPoint_1.x, m_sConfig.controlPoint_2.x, m_sConfig.endPosition.x, time);
    const float y = bezierAt(0, m_sConfig.controlPoint_1.y, m_sConfig.controlPoint_2.y, m_sConfig.endPosition.y, time);
    moveStacked(m_pTarget, m_startPosition, m_previousPosition, VXPoint(x, y));
}

VXActionInterval* VXBezierBy::reverse() {
    vxBezierConfig r;
    r.endPosition = -m_sConfig.endPosition;
    // The reversed curve starts where the old one ended, so each point is re-expressed relative to
    // the old end and the two control points swap order.
    r.controlPoint_1 = m_sConfig.controlPoint_2 - m_sConfig.endPosition;
    r.controlPoint_2 = m_sConfig.controlPoint_1 - m_sConfig.endPosition;
    return VXBezierBy::create(m_fDuration, r);
}

VXBezierTo::VXBezierTo() : m_sToConfig() {}

VXBezierTo* VXBezierTo::create(float t, const vxBezierConfig& c) { return vxNewTimedAction<VXBezierTo>(t, c); }

bool VXBezierTo::initWithDuration(float t, const vxBezierConfig& c) {
    VXActionInterval::initWithDuration(t);
    m_sToConfig = c;
    return true;
}

VXObject* VXBezierTo::copyWithZone(VXZone* pZone) {
    // Skips the Bezier-by's part: the relative curve is computed at start and is not copied.
    VXBezierTo* pCopy = vxActionCopyTarget<VXBezierTo>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    pCopy->initWithDuration(m_fDuration, m_sToConfig);
    return pCopy;
}

void VXBezierTo::startWithTarget(VXNode* pTarget) {
    VXBezierBy::startWithTarget(pTarget);
    // The absolute points become offsets from the node's start position, which the by-version's
    // update then follows.
    m_sConfig.controlPoint_1 = m_sToConfig.controlPoint_1 - m_startPosition;
    m_sConfig.controlPoint_2 = m_sToConfig.controlPoint_2 - m_startPosition;
    m_sConfig.endPosition = m_sToConfig.endPosition - m_startPosition;
}

//
// VXScaleTo, VXScaleBy
//

VXScaleTo::VXScaleTo()
    : m_fStartScaleX(0), m_fStartScaleY(0), m_fEndScaleX(0), m_fEndScaleY(0), m_fDeltaX(0), m_fDeltaY(0) {}

VXScaleTo* VXScaleTo::create(float duration, float s) { return vxNewTimedAction<VXScaleTo>(duration, s); }

VXScaleTo* VXScaleTo::create(float duration, float sx, float sy) {
    return vxNewTimedAction<VXScaleTo>(duration, sx, sy);
}

bool VXScaleTo::initWithDuration(float duration, float s) { return initWithDuration(duration, s, s); }

bool VXScaleTo::initWithDuration(float duration, float sx, float sy) {
    VXActionInterval::initWithDuration(duration);
    m_fEndScaleX = sx;
    m_fEndScaleY = sy;
    return true;
}

VXObject* VXScaleTo::copyWithZone(VXZone* pZone) {
    VXScaleTo* pCopy = vxActionCopyTarget<VXScaleTo>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    pCopy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    return pCopy;
}

void VXScaleTo::startWithTarget(VXNode* pTarget) {
    VXActionInterval::startWithTarget(pTarget);
    m_fStartScaleX = pTarget->getScaleX();
    m_fStartScaleY = pTarget->getScaleY();
    // Deltas are fixed at start; update adds a share of them to the start scale.
    m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void VXScaleTo::update(float time) {
    if (!m_pTarget) return;
    m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * time);
    m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * time);
}

VXScaleBy* VXScaleBy::create(float duration, float s) { return vxNewTimedAction<VXScaleBy>(duration, s); }

VXScaleBy* VXScaleBy::create(float duration, float sx, float sy) {
    return vxNewTimedAction<VXScaleBy>(duration, sx, sy);
}

VXObject* VXScaleBy::copyWithZone(VXZone* pZone) {
    VXScaleBy* pCopy = vxActionCopyTarget<VXScaleBy>(pZone);
    VXZone zone(pCopy);
    VXScaleTo::copyWithZone(&zone);
    return pCopy;
}

void VXScaleBy::startWithTarget(VXNode* pTarget) {
    VXScaleTo::startWithTarget(pTarget);
    // The factor applies to the start scale: a start of 2 and a factor of 1.5 give an end of 3, a
    // delta of 1.
    m_fDeltaX = m_fStartScaleX * m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fStartScaleY * m_fEndScaleY - m_fStartScaleY;
}

VXActionInterval* VXScaleBy::reverse() {
    // Reciprocal factors undo the scaling from wherever the reverse starts.
    return VXScaleBy::create(m_fDuration, 1 / m_fEndScaleX, 1 / m_fEndScaleY);
}

//
// VXBlink
//

VXBlink::VXBlink() : m_nTimes(0), m_bOriginalState(false) {}

VXBlink* VXBlink::create(float duration, unsigned int uBlinks) { return vxNewTimedAction<VXBlink>(duration, uBlinks); }

bool VXBlink::initWithDuration(float duration, unsigned int uBlinks) {
    VXActionInterval::initWithDuration(duration);
    m_nTimes = uBlinks;
    return true;
}

VXObject* VXBlink::copyWithZone(VXZone* pZone) {
    VXBlink* pCopy = vxActionCopyTarget<VXBlink>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    pCopy->initWithDuration(m_fDuration, m_nTimes);
    return pCopy;
}

void VXBlink::startWithTarget(VXNode* pTarget) {
    VXActionInterval::startWithTarget(pTarget);
    // The visibility at start is put back when the action stops, whatever the last blink left.
    m_bOriginalState = pTarget->isVisible();
}

void VXBlink::stop() {
    if (m_pTarget) m_pTarget->setVisible(m_bOriginalState);
    VXActionInterval::stop();
}

void VXBlink::update(float time) {
    // The final update, made once elapsed time has reached the duration, changes nothing; stop
    // then restores the start visibility.
    if (m_pTarget && !isDone()) {
        // With 0 blinks the slice is infinite and the node stays hidden.
        const float slice = 1.0f / static_cast<float>(m_nTimes);
        // Example: 5 blinks give slices of 0.2; in each slice the node is hidden for the first
        // half and shown for the second.
        const float m = fmodf(time, slice);
        m_pTarget->setVisible(m > slice * 0.5f);
    }
}

VXActionInterval* VXBlink::reverse() { return VXBlink::create(m_fDuration, m_nTimes); }

//
// VXFadeIn, VXFadeOut, VXFadeTo
//

VXFadeIn* VXFadeIn::create(float d) { return vxNewTimedAction<VXFadeIn>(d); }

VXObject* VXFadeIn::copyWithZone(VXZone* pZone) {
    VXFadeIn* pCopy = vxActionCopyTarget<VXFadeIn>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    return pCopy;
}

void VXFadeIn::update(float time) {
    // Opacity goes from 0 to 255 with the fraction, whatever the node's opacity was; for example t
    // 0.5 gives 127.
    if (VXRGBAProtocol* pRGBA = rgbaOf(m_pTarget)) pRGBA->setOpacity(channelByte(255 * time));
}

VXActionInterval* VXFadeIn::reverse() { return VXFadeOut::create(m_fDuration); }

VXFadeOut* VXFadeOut::create(float d) { return vxNewTimedAction<VXFadeOut>(d); }

VXObject* VXFadeOut::copyWithZone(VXZone* pZone) {
    VXFadeOut* pCopy = vxActionCopyTarget<VXFadeOut>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    return pCopy;
}

void VXFadeOut::update(float time) {
    if (VXRGBAProtocol* pRGBA = rgbaOf(m_pTarget)) pRGBA->setOpacity(channelByte(255 * (1 - time)));
}

VXActionInterval* VXFadeOut::reverse() { return VXFadeIn::create(m_fDuration); }

VXFadeTo::VXFadeTo() : m_toOpacity(0), m_fromOpacity(0) {}

VXFadeTo* VXFadeTo::create(float duration, unsigned char opacity) {
    return vxNewTimedAction<VXFadeTo>(duration, opacity);
}

bool VXFadeTo::initWithDuration(float duration, unsigned char opacity) {
    VXActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

VXObject* VXFadeTo::copyWithZone(VXZone* pZone) {
    VXFadeTo* pCopy = vxActionCopyTarget<VXFadeTo>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    pCopy->initWithDuration(m_fDuration, m_toOpacity);
    return pCopy;
}

void VXFadeTo::startWithTarget(VXNode* pTarget) {
    VXActionInterval::startWithTarget(pTarget);
    // A node without the protocol leaves the previous start opacity, 0 on a new action.
    if (VXRGBAProtocol* pRGBA = rgbaOf(pTarget)) m_fromOpacity = pRGBA->getOpacity();
}

void VXFadeTo::update(float time) {
    if (VXRGBAProtocol* pRGBA = rgbaOf(m_pTarget)) {
        // The difference is taken in int so fading down does not wrap; for example 200 to 50 at t
        // 0.5 gives 200 − 75 = 125.
        const int diff = static_cast<int>(m_toOpacity) - static_cast<int>(m_fromOpacity);
        pRGBA->setOpacity(channelByte(m_fromOpacity + static_cast<float>(diff) * time));
    }
}

//
// VXTintTo
//

VXTintTo::VXTintTo() : m_to(vxBLACK), m_from(vxBLACK) {}

VXTintTo* VXTintTo::create(float duration, unsigned char red, unsigned char green, unsigned char blue) {
    return vxNewTimedAction<VXTintTo>(duration, red, green, blue);
}

bool VXTintTo::initWithDuration(float duration, unsigned char red, unsigned char green, unsigned char blue) {
    VXActionInterval::initWithDuration(duration);
    m_to = vxc3(red, green, blue);
    return true;
}

VXObject* VXTintTo::copyWithZone(VXZone* pZone) {
    VXTintTo* pCopy = vxActionCopyTarget<VXTintTo>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    pCopy->initWithDuration(m_fDuration, m_to.r, m_to.g, m_to.b);
    return pCopy;
}

void VXTintTo::startWithTarget(VXNode* pTarget) {
    VXActionInterval::startWithTarget(pTarget);
    // Without the protocol the start colour stays as constructed, vxBLACK, or as set by a previous
    // run.
    if (VXRGBAProtocol* pRGBA = rgbaOf(pTarget)) m_from = pRGBA->getColor();
}

namespace {
inline unsigned char tintChannel(unsigned char from, unsigned char to, float t) {
    // Per channel: a signed difference, then channelByte; for example 10 to 250 at t 0.25 gives
    // 70.
    return channelByte(from + static_cast<float>(static_cast<int>(to) - static_cast<int>(from)) * t);
}
}  // namespace

void VXTintTo::update(float time) {
    if (VXRGBAProtocol* pRGBA = rgbaOf(m_pTarget)) {
        pRGBA->setColor(vxc3(tintChannel(m_from.r, m_to.r, time), tintChannel(m_from.g, m_to.g, time),
                             tintChannel(m_from.b, m_to.b, time)));
    }
}

//
// VXAnimate
//

VXAnimate::VXAnimate() : m_pAnimation(nullptr), m_nNextFrame(0), m_pOrigFrame(nullptr), m_uExecutedLoops(0) {}

VXAnimate* VXAnimate::create(VXAnimation* pAnimation) {
    return vxNewAction<VXAnimate>([pAnimation](VXAnimate* pNew) { return pNew->initWithAnimation(pAnimation); });
}

VXAnimate::~VXAnimate() {
    VX_SAFE_RELEASE(m_pAnimation);
    VX_SAFE_RELEASE(m_pOrigFrame);
}

bool VXAnimate::initWithAnimation(VXAnimation* pAnimation) {
    if (!pAnimation) {
        VXLog("VXAnimate: the animation is null");
        return false;
    }
    const float singleDuration = pAnimation->getDuration();
    // The duration covers every loop; for example a 0.8 s animation with 3 loops lasts 2.4 s.
    VXActionInterval::initWithDuration(singleDuration * static_cast<float>(pAnimation->getLoops()));
    m_nNextFrame = 0;
    setAnimation(pAnimation);
    VX_SAFE_RELEASE_NULL(m_pOrigFrame);
    m_uExecutedLoops = 0;

    m_splitTimes.clear();
    VXArray* pFrames = pAnimation->getFrames();
    const unsigned int count = pFrames ? pFrames->count() : 0;
    m_splitTimes.reserve(count);
    // Each split time is its frame's start as a fraction of one loop: frames of 1, 1 and 2 delay
    // units start at 0, 0.25 and 0.5.
    const float unit = singleDuration / pAnimation->getTotalDelayUnits();
    float accumulatedUnits = 0;
    for (unsigned int i = 0; i < count; ++i) {
        VXAnimationFrame* pFrame = static_cast<VXAnimationFrame*>(pFrames->objectAtIndex(i));
        // A null frame ends the table early, so the frames after it get no split time.
        if (!pFrame) break;
        m_splitTimes.push_back((accumulatedUnits * unit) / singleDuration);
        accumulatedUnits += pFrame->getDelayUnits();
    }
    return true;
}

void VXAnimate::setAnimation(VXAnimation* pAnimation) {
    // Setting the animation already held does nothing.
    if (m_pAnimation != pAnimation) replaceRetained(m_pAnimation, pAnimation);
}

VXObject* VXAnimate::copyWithZone(VXZone* pZone) {
    VXAnimate* pCopy = vxActionCopyTarget<VXAnimate>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    // Without an animation the copy keeps only the duration from the base copy.
    if (m_pAnimation) pCopy->initWithAnimation(vxActionCopyOf(m_pAnimation));
    return pCopy;
}

void VXAnimate::startWithTarget(VXNode* pTarget) {
    VXActionInterval::startWithTarget(pTarget);
    VX_SAFE_RELEASE_NULL(m_pOrigFrame);
    VXSprite* pSprite = dynamic_cast<VXSprite*>(pTarget);
    // The sprite's current frame is kept only when the animation asks for it to be restored on
    // stop.
    if (pSprite && m_pAnimation && m_pAnimation->getRestoreOriginalFrame()) {
        m_pOrigFrame = pSprite->displayFrame();
        VX_SAFE_RETAIN(m_pOrigFrame);
    }
    m_nNextFrame = 0;
    m_uExecutedLoops = 0;
}

void VXAnimate::stop() {
    if (m_pAnimation && m_pAnimation->getRestoreOriginalFrame() && m_pOrigFrame) {
        if (VXSprite* pSprite = dynamic_cast<VXSprite*>(m_pTarget)) pSprite->setDisplayFrame(m_pOrigFrame);
    }
    VXActionInterval::stop();
}

void VXAnimate::update(float t) {
    VXSprite* pSprite = dynamic_cast<VXSprite*>(m_pTarget);
    if (!pSprite || !m_pAnimation) return;

    // At t 1 the loop step is skipped, so the fraction 1 shows every remaining frame of the last
    // loop.
    if (t < 1.0f) {
        // The fraction of the whole action becomes a loop count plus progress; for example 3 loops
        // at t 0.5 give 1.5, loop 1, progress 0.5.
        t *= static_cast<float>(m_pAnimation->getLoops());
        // A loop boundary passed: start the frames over (once, however many loops were skipped).
        const unsigned int loopNumber = t > 0.0f && t < 4294967296.0f ? static_cast<unsigned int>(t) : 0;
        if (loopNumber > m_uExecutedLoops) {
            m_nNextFrame = 0;
            m_uExecutedLoops++;
        }
        t = fmodf(t, 1.0f);
    }

    VXArray* pFrames = m_pAnimation->getFrames();
    // Frames added to the animation after this action was made have no split time: they are
    // never shown, rather than read past the table.
    size_t numberOfFrames = pFrames ? pFrames->count() : 0;
    if (numberOfFrames > m_splitTimes.size()) numberOfFrames = m_splitTimes.size();
    // Frames are shown from where the last update stopped up to the last one whose split time has
    // been reached; a large step sets several frames and the last one stays.
    for (size_t i = static_cast<size_t>(m_nNextFrame); i < numberOfFrames; ++i) {
        if (m_splitTimes[i] > t) break;
        VXAnimationFrame* pFrame = static_cast<VXAnimationFrame*>(pFrames->objectAtIndex(static_cast<unsigned int>(i)));
        if (!pFrame) break;
        pSprite->setDisplayFrame(pFrame->getSpriteFrame());
        m_nNextFrame = static_cast<int>(i) + 1;
    }
}

VXActionInterval* VXAnimate::reverse() {
    if (!m_pAnimation) return nullptr;
    VXArray* pOldArray = m_pAnimation->getFrames();
    const unsigned int count = pOldArray ? pOldArray->count() : 0;
    VXArray* pNewArray = VXArray::createWithCapacity(count);
    // Counts down from count − 1; the unsigned i-- > 0 test stops after index 0 and runs no pass
    // for a count of 0.
    for (unsigned int i = count; i-- > 0;) {
        VXAnimationFrame* pFrame = static_cast<VXAnimationFrame*>(pOldArray->objectAtIndex(i));
        if (!pFrame) break;
        // Each frame is copied rather than shared with the original animation.
        pNewArray->addObject(pFrame->copy()->autorelease());
    }
    // The reverse keeps the delay per unit, the loops and the restore setting; only the frame
    // order changes.
    VXAnimation* pNewAnim =
        VXAnimation::create(pNewArray, m_pAnimation->getDelayPerUnit(), m_pAnimation->getLoops());
    pNewAnim->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
    return VXAnimate::create(pNewAnim);
}

NS_VX_END
