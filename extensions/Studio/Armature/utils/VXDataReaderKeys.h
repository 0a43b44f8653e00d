// The names the skeleton file formats share: XML element and attribute names, JSON keys and
// binary node names. Private to the file reader.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXDATAREADERKEYS_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXDATAREADERKEYS_H

#include "Studio/Armature/utils/VXArmatureDefine.h"

namespace vexa {
namespace extension {
namespace datakeys {

// An attribute of the XML root. The XML reader stores it in xmlVersion and compares it with
// VERSION_2_0 to choose between the vexa_ and the short attribute names.
static const char* const VERSION = "version";

static const char* const ARMATURES = "armatures";
static const char* const ARMATURE = "armature";
// BONE shares the text "b" with the attribute A_BLUE, and MOVEMENT shares "mov" with the frame
// attribute A_MOVEMENT. Elements and attributes are looked up separately, so neither pair
// collides.
static const char* const BONE = "b";
static const char* const DISPLAY = "d";

static const char* const ANIMATIONS = "animations";
static const char* const ANIMATION = "animation";
static const char* const MOVEMENT = "mov";
static const char* const FRAME = "f";

// These element names are read under the same root as the armatures and animations.
static const char* const TEXTURE_ATLAS = "TextureAtlas";
static const char* const SUB_TEXTURE = "SubTexture";

static const char* const A_NAME = "name";
// dr is the duration of movements, bone-track key frames and parent key frames alike.
static const char* const A_DURATION = "dr";
static const char* const A_DURATION_TO = "to";
static const char* const A_DURATION_TWEEN = "drTW";
static const char* const A_LOOP = "lp";
// sc is clamped to ±kTrackScaleLimit when read, and a dl above zero is lowered by one.
static const char* const A_MOVEMENT_SCALE = "sc";
static const char* const A_MOVEMENT_DELAY = "dl";
static const char* const A_DISPLAY_INDEX = "dI";

// The vexa_ pivot and position names are read for files of VERSION_2_0 and later, the short ones
// for earlier files. Contour vertices always use x and y.
static const char* const A_VEXA_PIVOT_X = "vexa_pX";
static const char* const A_VEXA_PIVOT_Y = "vexa_pY";
static const char* const A_PIVOT_X = "pX";
static const char* const A_PIVOT_Y = "pY";
static const char* const A_WIDTH = "width";
static const char* const A_HEIGHT = "height";

static const char* const A_PARENT = "parent";
static const char* const A_IS_ARMATURE = "isArmature";
static const char* const A_MOVEMENT = "mov";
static const char* const A_EVENT = "evt";
static const char* const A_SOUND = "sd";
static const char* const A_SOUND_EFFECT = "sdE";
// twE holds either an integer easing or the text FL_NAN, which the XML reader turns into linear.
static const char* const A_TWEEN_EASING = "twE";
static const char* const A_EASING_PARAM = "twEP";
static const char* const A_TWEEN_ROTATION = "twR";
static const char* const A_BLEND_TYPE = "bd";
static const char* const A_BLEND_SRC = "bd_src";
static const char* const A_BLEND_DST = "bd_dst";
static const char* const A_TWEEN_FRAME = "tweenFrame";
static const char* const A_FRAME_INDEX = "fi";

static const char* const A_VEXA_X = "vexa_x";
static const char* const A_VEXA_Y = "vexa_y";
static const char* const A_X = "x";
static const char* const A_Y = "y";
static const char* const A_Z = "z";
// kX and kY are skews in degrees, and cX and cY are scales.
static const char* const A_SKEW_X = "kX";
static const char* const A_SKEW_Y = "kY";
static const char* const A_SCALE_X = "cX";
static const char* const A_SCALE_Y = "cY";

static const char* const A_COLOR_TRANSFORM = "colorTransform";
static const char* const A_ALPHA = "a";
static const char* const A_RED = "r";
static const char* const A_GREEN = "g";
static const char* const A_BLUE = "b";
// The XML reader reads these four as percent multipliers defaulting to 100, and a, r, g, b as
// additive offsets defaulting to 0.
static const char* const A_ALPHA_OFFSET = "aM";
static const char* const A_RED_OFFSET = "rM";
static const char* const A_GREEN_OFFSET = "gM";
static const char* const A_BLUE_OFFSET = "bM";

static const char* const CONTOUR = "con";
static const char* const CONTOUR_VERTEX = "con_vt";

static const char* const FL_NAN = "NaN";

// Keys of the other formats, not used by the XML reader.
static const char* const CONTENT_SCALE = "content_scale";
static const char* const ARMATURE_DATA = "armature_data";
static const char* const ANIMATION_DATA = "animation_data";
static const char* const TEXTURE_DATA = "texture_data";
static const char* const CONFIG_FILE_PATH = "config_file_path";
static const char* const BONE_DATA = "bone_data";
static const char* const DISPLAY_DATA = "display_data";
static const char* const A_DISPLAY_TYPE = "displayType";
static const char* const SKIN_DATA = "skin_data";
static const char* const A_PLIST = "plist";
static const char* const MOVEMENT_DATA = "mov_data";
static const char* const MOVEMENT_BONE_DATA = "mov_bone_data";
static const char* const FRAME_DATA = "frame_data";
static const char* const CONTOUR_DATA = "contour_data";
static const char* const VERTEX_POINT = "vertex";
static const char* const COLOR_INFO = "color";

/** The widest time scale of a bone's track: a movement's longest transition so scaled is
 *  still a frame count within int. */
const float kTrackScaleLimit = 1024.0f;

}  // namespace datakeys
}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXDATAREADERKEYS_H
