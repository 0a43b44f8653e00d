// The frame clock of movement playback, shared by an armature's movement player and by each
// bone's tween: counts editor frames at 60 per second of delta time, scaled by a speed
// factor, and turns them into a progress over the current span of frames.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_ANIMATION_VXPROCESSBASE_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_ANIMATION_VXPROCESSBASE_H

#include "Studio/Armature/utils/VXTweenType.h"
#include "foundation/VXObject.h"

namespace vexa {
namespace extension {

/** Loop state of a clock. Negative values are transitions or a single frame. */
enum AnimationType {
    /** A single frame: nothing runs after the pose is set. */
    LOOP_SINGLE_FRAME = -4,
    /** In the transition into a movement that plays once. */
    LOOP_NONE = -3,
    /** In the transition into a looping movement. */
    LOOP_ENTER_FRONT = -2,
    /** Never set here; handled like a looping state. */
    LOOP_ENTER_BACK = -1,
    /** Playing a looping movement. */
    LOOP_FRONT = 0,
    /** Looping; the state of a new clock. */
    LOOP_BACK = 1,
    /** Playing a movement that plays once; it completes at its end. */
    LOOP_FINISHED = 2,
};

class VXProcessBase : public VXObject {
public:
    VXProcessBase();
    virtual ~VXProcessBase();

    /** Restarts the clock with a span of `durationTo` frames (the transition). `durationTween`
     *  and `loop` are the subclasses' to store. */
    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();

    /** (raw duration − 1) × current percent, truncated; also stored. */
    virtual int getCurrentFrameIndex();
    /** Skips a transition that is under way and makes the span one pass of the movement. */
    virtual void gotoFrame(int frameIndex);
    /** Advances the clock and calls updateHandler. Nothing while complete or paused, with a
     *  raw duration below 1, or for a frame longer than one second. */
    virtual void update(float dt);
    /** Called after each clock step; nothing here. */
    virtual void updateHandler();

    virtual float getProcessScale() const { return m_fProcessScale; }
    virtual void setProcessScale(float scale) { m_fProcessScale = scale; }
    virtual bool getIsPause() const { return m_bIsPause; }
    virtual void setIsPause(bool pause) { m_bIsPause = pause; }
    virtual bool getIsComplete() const { return m_bIsComplete; }
    virtual void setIsComplete(bool complete) { m_bIsComplete = complete; }
    virtual bool getIsPlaying() const { return m_bIsPlaying; }
    virtual void setIsPlaying(bool playing) { m_bIsPlaying = playing; }
    virtual float getCurrentPercent() const { return m_fCurrentPercent; }
    virtual void setCurrentPercent(float percent) { m_fCurrentPercent = percent; }
    virtual int getRawDuration() const { return m_iRawDuration; }
    virtual void setRawDuration(int duration) { m_iRawDuration = duration; }
    virtual AnimationType getLoopType() const { return m_eLoopType; }
    virtual void setLoopType(AnimationType type) { m_eLoopType = type; }
    virtual VXTweenType getTweenEasing() const { return m_eTweenEasing; }
    virtual void setTweenEasing(VXTweenType easing) { m_eTweenEasing = easing; }

protected:
    float m_fProcessScale;
    bool m_bIsPause;
    bool m_bIsComplete;
    bool m_bIsPlaying;
    /** Progress through the current span, normally 0 to 1. */
    float m_fCurrentPercent;
    /** Length of the movement (or track) in frames. */
    int m_iRawDuration;
    AnimationType m_eLoopType;
    /** Easing of the whole movement. */
    VXTweenType m_eTweenEasing;
    /** Frames of one pass after the transition. */
    int m_iDurationTween;
    /** Frames elapsed in the current span. */
    float m_fCurrentFrame;
    int m_iCurFrameIndex;
    /** Length of the current span: the transition first, then the duration tween. */
    int m_iNextFrameIndex;
    /** Seconds per editor frame. */
    float m_fAnimationInternal;

private:
    VXProcessBase(const VXProcessBase&) = delete;
    VXProcessBase& operator=(const VXProcessBase&) = delete;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_ANIMATION_VXPROCESSBASE_H
