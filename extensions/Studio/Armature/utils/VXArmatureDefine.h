// Data versions of skeleton files at which the decoded form changes, and how far the integers
// of a file may reach. Files carry the version as a float, so the thresholds are floats too and
// compare exactly against what a file holds.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXARMATUREDEFINE_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXARMATUREDEFINE_H

#include "Studio/EditorValues.h"

namespace vexa {
namespace extension {

/** XML files from this version on give positions and pivots in "vexa_x", "vexa_pX"... */
static const float VERSION_2_0 = 2.0f;
/** From this data version on, key frames carry their start frame ("fi") and bones carry a rest
 *  transform that key frames are relative to; below it, key frames carry durations ("dr"). */
static const float VERSION_COMBINED = 0.3f;
/** Below this data version, consecutive key-frame skews are brought within pi of each other. */
static const float VERSION_CHANGE_ROTATION_RANGE = 1.0f;
/** From this data version on, a node's colour is its "color" object. */
static const float VERSION_COLOR_READING = 1.1f;

/** The widest frame index, frame count, z-order or colour channel a file may give: far beyond
 *  any real skeleton (hours of frames), and small enough that what the tweens and bones work
 *  out from such values (spans between two key frames, a bone's z plus a key frame's, a colour
 *  channel tweened between two key frames and scaled by 255) stays within int. */
const int kFileIntLimit = 1 << 20;

/** An integer of the file held to ±kFileIntLimit. */
inline int boundedFileInt(int value) {
    return value > kFileIntLimit ? kFileIntLimit : value < -kFileIntLimit ? -kFileIntLimit : value;
}
/** A number of the file cut toward zero and held to ±kFileIntLimit (NaN gives 0). */
inline int boundedFileInt(double value) { return boundedFileInt(truncatedToInt(value)); }

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXARMATUREDEFINE_H
