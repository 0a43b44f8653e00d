// Data versions of skeleton files at which the decoded form changes. Files carry the version as a
// float, so the thresholds are floats too and compare exactly against what a file holds.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXARMATUREDEFINE_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXARMATUREDEFINE_H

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

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXARMATUREDEFINE_H
