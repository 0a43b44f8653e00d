/*
 * Implements the frame clock that movement playback and each bone's tween share. play, pause,
 * resume and stop only set the playing, paused and complete flags and reset the span. update adds
 * the scaled elapsed frames, turns them into a percent of the current span and then calls
 * updateHandler, which subclasses override to act on that percent.
 */
#include "Studio/Armature/animation/VXProcessBase.h"

#include <cmath>

namespace vexa {
namespace extension {

VXProcessBase::VXProcessBase()
    : m_fProcessScale(1),
      m_bIsPause(true),
      m_bIsComplete(true),
      m_bIsPlaying(false),
      m_fCurrentPercent(0),
      m_iRawDuration(0),
      m_eLoopType(LOOP_BACK),
      m_eTweenEasing(TWEEN_LINEAR),
      m_iDurationTween(0),
      m_fCurrentFrame(0),
      m_iCurFrameIndex(0),
      m_iNextFrameIndex(0),
      m_fAnimationInternal(1.0f / 60.0f) {}

VXProcessBase::~VXProcessBase() {}

void VXProcessBase::play(int durationTo, int durationTween, int loop, int tweenEasing) {
    (void)durationTween;
    (void)loop;
    m_bIsComplete = false;
    m_bIsPause = false;
    m_bIsPlaying = true;
    m_fCurrentFrame = 0;
    m_iNextFrameIndex = durationTo;
    m_eTweenEasing = static_cast<VXTweenType>(tweenEasing);
}

void VXProcessBase::pause() {
    m_bIsPause = true;
    m_bIsPlaying = false;
}

void VXProcessBase::resume() {
    m_bIsPause = false;
    m_bIsPlaying = true;
}

void VXProcessBase::stop() {
    m_bIsComplete = true;
    m_bIsPlaying = false;
}

void VXProcessBase::update(float dt) {
    if (m_bIsComplete || m_bIsPause) return;
    if (m_iRawDuration <= 0 || dt > 1) return;

    // A span of zero frames counts as finished at once: the percent jumps straight to 1.
    if (m_iNextFrameIndex <= 0) {
        m_fCurrentPercent = 1;
        m_fCurrentFrame = 0;
    } else {
        // Example: at scale 1, 1/60 s per frame and dt 0.05, 3 frames are added; span 10 at frame
        // 9 gives frame 12 and percent 1.2, and the frame then wraps to 2. The percent is taken
        // before the wrap so it can pass 1, which is how updateHandler sees a span end.
        m_fCurrentFrame += m_fProcessScale * (dt / m_fAnimationInternal);
        m_fCurrentPercent = m_fCurrentFrame / m_iNextFrameIndex;
        m_fCurrentFrame = fmodf(m_fCurrentFrame, static_cast<float>(m_iNextFrameIndex));
    }
    updateHandler();
}

void VXProcessBase::gotoFrame(int frameIndex) {
    // Each transition state becomes the state it would reach when the transition ends.
    if (m_eLoopType == LOOP_NONE) {
        m_eLoopType = LOOP_FINISHED;
    } else if (m_eLoopType == LOOP_ENTER_FRONT) {
        m_eLoopType = LOOP_FRONT;
    }
    m_iCurFrameIndex = frameIndex;
    m_iNextFrameIndex = m_iDurationTween;
}

int VXProcessBase::getCurrentFrameIndex() {
    // Example: raw duration 31 at percent 0.5 gives frame 15.
    m_iCurFrameIndex = static_cast<int>((m_iRawDuration - 1) * m_fCurrentPercent);
    return m_iCurFrameIndex;
}

void VXProcessBase::updateHandler() {}

}  // namespace extension
}  // namespace vexa
