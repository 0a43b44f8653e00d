/*
 * Owns a key frame's easing parameter array, freeing it on destruction and deep-copying it when
 * another key frame is copied in.
 */
#include "Studio/Armature/datas/VXFrameData.h"

#include <cstring>

namespace vexa {
namespace extension {

VXFrameData::VXFrameData()
    : frameIndex(0),
      duration(1),
      tweenEasing(TWEEN_LINEAR),
      easingParamCount(0),
      easingParams(nullptr),
      isTween(true),
      displayIndex(0),
      blendFunc({1, 771}) {}  // GL_ONE, GL_ONE_MINUS_SRC_ALPHA

VXFrameData::~VXFrameData() { delete[] easingParams; }

void VXFrameData::copy(const VXBaseData* other) {
    VXBaseData::copy(other);
    const VXFrameData* frame = dynamic_cast<const VXFrameData*>(other);
    // Returning on self keeps the delete below from freeing the array before it is read; a plain
    // VXBaseData source stops after the base fields.
    if (!frame || frame == this) return;

    duration = frame->duration;
    displayIndex = frame->displayIndex;
    tweenEasing = frame->tweenEasing;
    easingParamCount = frame->easingParamCount;

    delete[] easingParams;
    easingParams = nullptr;
    if (easingParamCount > 0 && frame->easingParams) {
        easingParams = new float[easingParamCount];
        std::memcpy(easingParams, frame->easingParams, sizeof(float) * easingParamCount);
    } else {
        // A count without an array is reset to 0, so the count and the array always agree.
        easingParamCount = 0;
    }

    blendFunc = frame->blendFunc;
    isTween = frame->isTween;
}

}  // namespace extension
}  // namespace vexa
