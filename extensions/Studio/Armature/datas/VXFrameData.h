// A key frame of one bone's track: the bone's values from this frame on, how they move towards
// the next key frame, and what the frame shows or raises.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXFRAMEDATA_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXFRAMEDATA_H

#include <string>

#include "Studio/Armature/datas/VXBaseData.h"
#include "Studio/Armature/utils/VXTweenType.h"

namespace vexa {
namespace extension {

class VXFrameData : public VXBaseData {
public:
    VXFrameData();
    virtual ~VXFrameData();

    /** The transform and colour; from another key frame also its duration, display index,
     *  easing (with `easingParamCount` parameters), blend function and tween flag. The frame
     *  index, event, movement and sounds stay. */
    virtual void copy(const VXBaseData* other);

    /** Frame at which this key frame starts, from the start of the movement. */
    int frameIndex;
    /** Frames until the next key frame. */
    int duration;
    /** Curve towards the next key frame. */
    VXTweenType tweenEasing;
    /** How many of `easingParams` a copy takes. */
    int easingParamCount;
    /** Owned; null for none. */
    float* easingParams;
    /** False holds the values until the next key frame. */
    bool isTween;
    /** Index into the bone's display list of the display shown from this frame on. */
    int displayIndex;
    vxBlendFunc blendFunc;

    /** Frame event raised when playback reaches this frame; empty for none. */
    std::string event;
    /** Movement for the bone's nested armature; empty for none. */
    std::string movement;
    std::string sound;
    std::string soundEffect;

private:
    VXFrameData(const VXFrameData&) = delete;
    VXFrameData& operator=(const VXFrameData&) = delete;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXFRAMEDATA_H
