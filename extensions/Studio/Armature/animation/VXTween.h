// The key-frame interpolator of one bone: a transition of `durationTo` frames from the bone's
// current pose to the start of its track, eased by a quarter sine, then the track itself, once
// or looping: the pair of key frames around the current frame, eased, blended into the bone's
// tween data. Reaching a key frame switches the bone's display, z-order and blend function,
// starts the frame's movement on a nested armature and raises the frame's event.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_ANIMATION_VXTWEEN_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_ANIMATION_VXTWEEN_H

#include "Studio/Armature/animation/VXProcessBase.h"

namespace vexa {
namespace extension {

class VXArmatureAnimation;
class VXBone;
class VXFrameData;
class VXMovementBoneData;

class VXTween : public VXProcessBase {
public:
    /** Autoreleased, or null when `init` fails. */
    static VXTween* create(VXBone* bone);

    VXTween();
    virtual ~VXTween();

    /** Writes into the bone's tween data, which starts showing no display. */
    virtual bool init(VXBone* bone);

    /** Starts the track with parameters the movement player has already resolved. */
    virtual void play(VXMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                      int tweenEasing);

    void setAnimation(VXArmatureAnimation* animation) { m_pAnimation = animation; }
    VXArmatureAnimation* getAnimation() const { return m_pAnimation; }

    /** Skips the transition and jumps to the frame; the next step finds its key frames. */
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);

    virtual VXMovementBoneData* getMovementBoneData() const { return m_pMovementBoneData; }
    virtual void setMovementBoneData(VXMovementBoneData* data) { m_pMovementBoneData = data; }

    /** One step after the clock advanced: ends spans, eases, writes the tween data. */
    virtual void updateHandler();
    /** The eased progress within the key-frame span of `currentPercent`, moving to another
     *  span (and raising the events of the key frames passed) when it left the current one. */
    virtual float updateFrameData(float currentPercent);
    /** Makes `from` the start and `to` − `from` the change of the current span. */
    virtual void setBetween(VXFrameData* from, VXFrameData* to, bool limit = true);
    /** Writes start + percent × change into `node` (the tween data when null). */
    virtual VXFrameData* tweenNodeTo(float percent, VXFrameData* node = nullptr);
    virtual void tweenColorTo(float percent, VXFrameData* node);
    /** Display, z-order, blend function and nested movement of the key frame. */
    virtual void arriveKeyFrame(VXFrameData* keyFrameData);

protected:
    VXMovementBoneData* m_pMovementBoneData;
    /** The bone's tween data: what this tween writes. */
    VXFrameData* m_pTweenData;
    /** Start of the current span. */
    VXFrameData* m_pFrom;
    /** Change over the current span. */
    VXFrameData* m_pBetween;
    VXBone* m_pBone;
    /** Easing of the current span: its first key frame's. */
    VXTweenType m_eFrameTweenEasing;
    /** Frames of the current span. */
    int m_iBetweenDuration;
    /** Frame at which the current span starts. */
    int m_iTotalDuration;
    int m_iFromIndex;
    int m_iToIndex;
    VXArmatureAnimation* m_pAnimation;
    /** The played time reached the track's last key frame. */
    bool m_bPassLastFrame;
    /** The last key frame is being applied again after it was reached: its nested movement
     *  is not restarted on every step. */
    bool m_bHoldingLastFrame;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_ANIMATION_VXTWEEN_H
