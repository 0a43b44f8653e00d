/*
 * Drives one bone through a movement track. play resets the span bookkeeping, turns combined tween
 * data back into rest-relative values and picks the first span. Each clock step then reaches
 * updateHandler, which ends a transition or a pass when the percent reaches 1 and eases
 * transitions with a quarter sine. For the track itself, it asks updateFrameData for the eased
 * progress inside the key-frame span that holds the played time. tweenNodeTo writes start plus
 * progress times change into the bone's tween data, and setBetween with arriveKeyFrame applies
 * each reached key frame's display, z-order, blend and nested movement.
 */
#include "Studio/Armature/animation/VXTween.h"

#include <cmath>

#include "Studio/Armature/VXArmature.h"
#include "Studio/Armature/VXBone.h"
#include "Studio/Armature/animation/VXArmatureAnimation.h"
#include "Studio/Armature/datas/VXArmatureData.h"
#include "Studio/Armature/datas/VXBoneData.h"
#include "Studio/Armature/datas/VXFrameData.h"
#include "Studio/Armature/datas/VXMovementBoneData.h"
#include "Studio/Armature/display/VXDisplayManager.h"
#include "Studio/Armature/utils/VXArmatureDefine.h"
#include "Studio/Armature/utils/VXTransformHelp.h"
#include "Studio/Armature/utils/VXTweenFunction.h"

namespace vexa {
namespace extension {

namespace {
constexpr double kHalfPi = 1.5707963267948966;

// The parameter pointer a curve may read: a key frame that carries fewer parameters than its
// curve reads eases as if it had none (the custom curve is then linear).
float* easingParamsFor(VXTweenType type, const VXFrameData* frame) {
    // Only the custom curve and the three elastic curves read parameters; for every other type
    // needed stays 0 and the result is null.
    int needed = 0;
    if (type == TWEEN_CUSTOM) {
        needed = VXTweenFunction::kCustomEaseParams;
    } else if (type == TWEEN_ELASTIC_IN || type == TWEEN_ELASTIC_OUT || type == TWEEN_ELASTIC_IN_OUT) {
        needed = VXTweenFunction::kElasticEaseParams;
    }
    if (needed == 0 || frame->easingParamCount < needed) return nullptr;
    return frame->easingParams;
}
}  // namespace

VXTween* VXTween::create(VXBone* bone) {
    VXTween* tween = new VXTween();
    if (tween->init(bone)) {
        tween->autorelease();
        return tween;
    }
    delete tween;
    return nullptr;
}

VXTween::VXTween()
    : m_pMovementBoneData(nullptr),
      m_pTweenData(nullptr),
      m_pFrom(nullptr),
      m_pBetween(nullptr),
      m_pBone(nullptr),
      m_eFrameTweenEasing(TWEEN_LINEAR),
      m_iBetweenDuration(0),
      m_iTotalDuration(0),
      m_iFromIndex(0),
      m_iToIndex(0),
      m_pAnimation(nullptr),
      m_bPassLastFrame(false),
      m_bHoldingLastFrame(false) {}

// Only the two span frames made by init are released; the tween data comes from the bone and is
// not released here.
VXTween::~VXTween() {
    VX_SAFE_RELEASE(m_pFrom);
    VX_SAFE_RELEASE(m_pBetween);
}

bool VXTween::init(VXBone* bone) {
    // Releasing first lets init run again on the same tween without keeping the old span frames.
    VX_SAFE_RELEASE(m_pFrom);
    VX_SAFE_RELEASE(m_pBetween);
    m_pFrom = new VXFrameData();
    m_pBetween = new VXFrameData();

    m_pBone = bone;
    m_pTweenData = m_pBone->getTweenData();
    // setBetween treats a negative index as hidden, so the first span into a shown key frame
    // starts at that frame's values.
    m_pTweenData->displayIndex = -1;

    // With no armature the animation stays null, and updateFrameData then raises no frame events.
    m_pAnimation = (m_pBone->getArmature() != nullptr) ? m_pBone->getArmature()->getAnimation() : nullptr;
    return true;
}

void VXTween::play(VXMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                   int tweenEasing) {
    VXProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    // updateHandler turns LOOP_ENTER_FRONT into LOOP_FRONT and LOOP_NONE into LOOP_FINISHED once
    // the transition's percent reaches 1.
    m_eLoopType = loop ? LOOP_ENTER_FRONT : LOOP_NONE;

    m_iTotalDuration = 0;
    m_iBetweenDuration = 0;
    m_iFromIndex = m_iToIndex = 0;

    // Compared before the pointer is replaced: replaying the same movement starts at its first key
    // frame instead of blending from the current pose.
    const bool difMovement = movementBoneData != m_pMovementBoneData;
    m_pMovementBoneData = movementBoneData;
    m_iRawDuration = static_cast<int>(m_pMovementBoneData->duration);

    // Key frame 0 is read without a check, so the track needs at least one key frame.
    VXFrameData* nextKeyFrame = m_pMovementBoneData->getFrameData(0);
    m_pTweenData->displayIndex = nextKeyFrame->displayIndex;

    VXArmature* armature = m_pBone->getArmature();
    VXArmatureData* armatureData = armature ? armature->getArmatureData() : nullptr;
    if (armatureData && armatureData->dataVersion >= VERSION_COMBINED && m_pBone->m_bTweenDataCombined) {
        // Back to values relative to the rest transform, so the transition starts from the pose shown.
        VXTransformHelp::nodeSub(*m_pTweenData, *m_pBone->getBoneData());
        m_pTweenData->scaleX += 1;
        m_pTweenData->scaleY += 1;
        m_pBone->m_bTweenDataCombined = false;
    }

    const unsigned frameCount = m_pMovementBoneData->frameList.count();
    // No span search is done here: LOOP_SINGLE_FRAME keeps updateHandler from calling
    // updateFrameData, and with raw duration 0 the clock's update returns at once, so the pose set
    // here stays.
    if (m_iRawDuration == 0 || frameCount == 1) {
        m_eLoopType = LOOP_SINGLE_FRAME;
        // No transition frames: the bone snaps to the first key frame.
        if (durationTo == 0) {
            setBetween(nextKeyFrame, nextKeyFrame);
        } else {
            setBetween(m_pTweenData, nextKeyFrame);
        }
        m_eFrameTweenEasing = TWEEN_LINEAR;
    } else if (frameCount > 1) {
        // Example: durationTween 30 with track scale 0.5 gives a pass of 15 frames.
        m_iDurationTween = static_cast<int>(durationTween * m_pMovementBoneData->scale);

        // Example: delay 0.25 targets the pose 75% through the track. tweenNodeTo writes that pose
        // into m_pBetween, and setBetween then reads it as the transition's end before overwriting
        // it with the change. Key frames passed on the way raise their events.
        if (loop && m_pMovementBoneData->delay != 0) {
            // The transition leads to the point of the track where the delayed bone starts.
            setBetween(m_pTweenData, tweenNodeTo(updateFrameData(1 - m_pMovementBoneData->delay), m_pBetween));
        } else if (!difMovement || durationTo == 0) {
            setBetween(nextKeyFrame, nextKeyFrame);
        } else {
            setBetween(m_pTweenData, nextKeyFrame);
        }
    }

    // At percent 0 the tween data takes the span's start, so the bone shows it before the first
    // clock step.
    tweenNodeTo(0);
}

void VXTween::gotoAndPlay(int frameIndex) {
    VXProcessBase::gotoFrame(frameIndex);

    // With both durations at 0, the span test in updateFrameData always fails, so the next step
    // searches the key frames again.
    m_iTotalDuration = 0;
    m_iBetweenDuration = 0;
    m_iFromIndex = m_iToIndex = 0;

    m_bIsPlaying = true;
    m_bIsComplete = m_bIsPause = false;

    // A track of one frame has no span to place the frame in: it starts at 0.
    m_fCurrentPercent = m_iRawDuration > 1 ? static_cast<float>(m_iCurFrameIndex) / (m_iRawDuration - 1) : 0.0f;
    m_fCurrentFrame = m_iNextFrameIndex * m_fCurrentPercent;
}

void VXTween::gotoAndPause(int frameIndex) {
    // Neither call writes the tween data; it changes only when updateHandler next runs.
    gotoAndPlay(frameIndex);
    pause();
}

void VXTween::updateHandler() {
    if (m_fCurrentPercent >= 1) {
        switch (m_eLoopType) {
            case LOOP_SINGLE_FRAME:
                m_fCurrentPercent = 1;
                m_bIsComplete = true;
                m_bIsPlaying = false;
                break;
            case LOOP_NONE:
                m_eLoopType = LOOP_FINISHED;
                // Frames beyond the transition carry into the pass. Example: percent 1.2 over a
                // 10-frame transition with a 40-frame pass gives 0.2 × 10 / 40 = 0.05, so the pass
                // starts at frame 2.
                m_fCurrentPercent =
                    m_iDurationTween <= 0 ? 1 : (m_fCurrentPercent - 1) * m_iNextFrameIndex / m_iDurationTween;
                if (m_fCurrentPercent >= 1) {
                    m_fCurrentPercent = 1;
                    m_bIsComplete = true;
                    m_bIsPlaying = false;
                } else {
                    m_iNextFrameIndex = m_iDurationTween;
                    m_fCurrentFrame = m_fCurrentPercent * m_iNextFrameIndex;
                    m_iTotalDuration = 0;
                    m_iBetweenDuration = 0;
                    m_iFromIndex = m_iToIndex = 0;
                }
                break;
            case LOOP_ENTER_FRONT:
                m_eLoopType = LOOP_FRONT;
                // The span is kept at least 1, since the looping branch below takes the frame
                // modulo it.
                m_iNextFrameIndex = m_iDurationTween > 0 ? m_iDurationTween : 1;
                if (m_pMovementBoneData->delay != 0) {
                    // Example: delay 0.25 over a 40-frame pass starts at frame 30, percent 0.75.
                    m_fCurrentFrame = (1 - m_pMovementBoneData->delay) * static_cast<float>(m_iNextFrameIndex);
                    m_fCurrentPercent = m_fCurrentFrame / m_iNextFrameIndex;
                } else {
                    m_fCurrentPercent = 0;
                    m_fCurrentFrame = 0;
                }
                m_iTotalDuration = 0;
                m_iBetweenDuration = 0;
                m_iFromIndex = m_iToIndex = 0;
                break;
            case LOOP_FINISHED:
                m_fCurrentPercent = 1;
                m_bIsComplete = true;
                m_bIsPlaying = false;
                break;
            default:
                // One pass of a looping track ended; the span search starts again.
                m_fCurrentFrame = fmodf(m_fCurrentFrame, static_cast<float>(m_iNextFrameIndex));
                m_iTotalDuration = 0;
                m_iBetweenDuration = 0;
                break;
        }
    }

    // Transitions start fast and slow down towards the first key frame.
    if (m_fCurrentPercent < 1 && m_eLoopType < LOOP_FRONT) {
        // Example: percent 0.5 becomes sin(π/4), about 0.707.
        m_fCurrentPercent = static_cast<float>(std::sin(m_fCurrentPercent * kHalfPi));
    }

    float percent = m_fCurrentPercent;
    // Only track states look up key frames; a transition blends straight over the span that play
    // set.
    if (m_eLoopType >= LOOP_FRONT) percent = updateFrameData(percent);

    // A span whose first key frame has TWEEN_FROM_MOVEMENT easing leaves the tween data as
    // setBetween left it.
    if (m_eFrameTweenEasing != TWEEN_FROM_MOVEMENT) tweenNodeTo(percent);
}

float VXTween::updateFrameData(float currentPercent) {
    // A delayed track can run past 1; only then is the percent wrapped, so 1.25 becomes 0.25.
    if (currentPercent > 1 && m_pMovementBoneData->delay != 0) currentPercent = fmodf(currentPercent, 1);

    // Example: raw duration 31 at percent 0.5 gives played time 15.
    const float playedTime = (m_iRawDuration - 1) * currentPercent;

    // The current span covers [m_iTotalDuration, m_iTotalDuration + m_iBetweenDuration); inside
    // it, the stored span is reused without searching.
    if (playedTime < m_iTotalDuration || playedTime >= m_iTotalDuration + m_iBetweenDuration) {
        VXArray& frames = m_pMovementBoneData->frameList;
        const int length = static_cast<int>(frames.count());
        if (length == 0) return m_fCurrentPercent;
        VXFrameData* first = static_cast<VXFrameData*>(frames.objectAtIndex(0));
        VXFrameData* last = static_cast<VXFrameData*>(frames.objectAtIndex(length - 1));

        if (playedTime < first->frameIndex) {
            setBetween(first, first);
            return m_fCurrentPercent;
        }
        // The first step at or past the last key frame still walks, so that frame's event fires
        // once. Later steps only hold the frame, with m_bHoldingLastFrame set so that
        // arriveKeyFrame does not restart its nested movement.
        if (playedTime >= last->frameIndex) {
            if (m_bPassLastFrame) {
                m_bHoldingLastFrame = true;
                setBetween(last, last);
                m_bHoldingLastFrame = false;
                return m_fCurrentPercent;
            }
            m_bPassLastFrame = true;
        } else {
            m_bPassLastFrame = false;
        }

        // Walk forward (wrapping once) to the span holding the played time; every key frame
        // passed raises its event. The walk is bounded, so key frames out of order end it at
        // the last frame reached instead of looping for ever.
        VXFrameData* from = nullptr;
        VXFrameData* to = nullptr;
        // A stale index from another track would read past the list, so the walk restarts at 0.
        if (m_iToIndex < 0 || m_iToIndex >= length) m_iToIndex = 0;
        for (int steps = 0; steps < 2 * length + 1; ++steps) {
            m_iFromIndex = m_iToIndex;
            from = static_cast<VXFrameData*>(frames.objectAtIndex(m_iFromIndex));
            m_iTotalDuration = from->frameIndex;

            m_iToIndex = m_iFromIndex + 1;
            if (m_iToIndex >= length) m_iToIndex = 0;
            to = static_cast<VXFrameData*>(frames.objectAtIndex(m_iToIndex));

            if (!from->event.empty() && m_pAnimation && !m_pAnimation->isIgnoreFrameEvent()) {
                m_pAnimation->frameEvent(m_pBone, from->event.c_str(), from->frameIndex, static_cast<int>(playedTime));
            }

            // The walk stops when the played time sits exactly on a key frame, or at the last key
            // frame once it has been reached.
            if (playedTime == from->frameIndex || (m_bPassLastFrame && m_iFromIndex == length - 1)) break;
            if (!(playedTime < from->frameIndex || playedTime >= to->frameIndex)) break;
        }

        m_iBetweenDuration = to->frameIndex - from->frameIndex;
        m_eFrameTweenEasing = from->tweenEasing;
        setBetween(from, to, false);
    }

    // Example: a span from frame 10 to 20 at played time 15 gives 0.5; a zero-length span gives 0.
    float progress = m_iBetweenDuration == 0 ? 0 : (playedTime - m_iTotalDuration) / m_iBetweenDuration;

    // A span with linear easing of its own falls back to the whole movement's easing.
    const VXTweenType easing = m_eFrameTweenEasing != TWEEN_LINEAR ? m_eFrameTweenEasing : m_eTweenEasing;
    // Past the last key frame no curve is applied.
    if (easing != TWEEN_FROM_MOVEMENT && easing != TWEEN_LINEAR && !m_bPassLastFrame) {
        progress = VXTweenFunction::tweenTo(progress, easing, easingParamsFor(easing, m_pFrom));
    }
    return progress;
}

void VXTween::setBetween(VXFrameData* from, VXFrameData* to, bool limit) {
    if (from->displayIndex < 0 && to->displayIndex >= 0) {
        // A bone that becomes visible starts at its new values.
        m_pFrom->copy(to);
        m_pBetween->subtract(to, to, limit);
    } else if (to->displayIndex < 0 && from->displayIndex >= 0) {
        // A bone that disappears holds its values.
        m_pFrom->copy(from);
        m_pBetween->subtract(to, to, limit);
    } else {
        m_pFrom->copy(from);
        m_pBetween->subtract(from, to, limit);
    }

    if (!from->isTween) {
        // The tween data itself can be passed as `from` by play; it is not copied onto itself.
        if (from != m_pTweenData) {
            m_pTweenData->copy(from);
            m_pBone->m_bTweenDataCombined = false;
        }
        m_pTweenData->isTween = true;
    }

    // Runs on every span change, including each step that holds the last key frame.
    arriveKeyFrame(from);
}

void VXTween::arriveKeyFrame(VXFrameData* keyFrameData) {
    if (!keyFrameData) return;

    VXDisplayManager* displayManager = m_pBone->getDisplayManager();
    // A display forced on the bone overrides the key frames' display index.
    if (!displayManager->getForceChangeDisplay()) {
        displayManager->changeDisplayWithIndex(keyFrameData->displayIndex, false);
    }

    // The z-order goes through the tween data before the bone reorders itself.
    m_pTweenData->zOrder = keyFrameData->zOrder;
    m_pBone->updateZOrder();

    m_pBone->setBlendFunc(keyFrameData->blendFunc);

    VXArmature* childArmature = m_pBone->getChildArmature();
    if (childArmature && !keyFrameData->movement.empty() && !m_bHoldingLastFrame) {
        childArmature->getAnimation()->play(keyFrameData->movement.c_str());
    }
}

VXFrameData* VXTween::tweenNodeTo(float percent, VXFrameData* node) {
    if (!node) node = m_pTweenData;
    // A start frame that does not tween is held: every step writes the start values.
    if (!m_pFrom->isTween) percent = 0;

    // Example: start x 10, change 20 and percent 0.25 give x 15.
    node->x = m_pFrom->x + percent * m_pBetween->x;
    node->y = m_pFrom->y + percent * m_pBetween->y;
    node->scaleX = m_pFrom->scaleX + percent * m_pBetween->scaleX;
    node->scaleY = m_pFrom->scaleY + percent * m_pBetween->scaleY;
    node->skewX = m_pFrom->skewX + percent * m_pBetween->skewX;
    node->skewY = m_pFrom->skewY + percent * m_pBetween->skewY;
    // Tween data written here is no longer combined with the rest transform, so play does not
    // subtract the rest values again.
    if (node == m_pTweenData) m_pBone->m_bTweenDataCombined = false;

    m_pBone->setTransformDirty(true);

    if (m_pBetween->useColor) tweenColorTo(percent, node);

    return node;
}

void VXTween::tweenColorTo(float percent, VXFrameData* node) {
    // Color channels are truncated toward zero, so 127.9 becomes 127.
    node->a = static_cast<int>(m_pFrom->a + percent * m_pBetween->a);
    node->r = static_cast<int>(m_pFrom->r + percent * m_pBetween->r);
    node->g = static_cast<int>(m_pFrom->g + percent * m_pBetween->g);
    node->b = static_cast<int>(m_pFrom->b + percent * m_pBetween->b);
    m_pBone->updateColor();
}

}  // namespace extension
}  // namespace vexa
