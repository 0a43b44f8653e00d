// Easing curves a key frame or a movement can name; the curves themselves belong to the tween.
// Files may hold any int here (unknown values ease as sine in-out), hence the fixed int base.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXTWEENTYPE_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXTWEENTYPE_H

namespace vexa {
namespace extension {

enum VXTweenType : int {
    TWEEN_CUSTOM = -1,
    TWEEN_LINEAR = 0,

    TWEEN_SINE_IN = 1,
    TWEEN_SINE_OUT,
    TWEEN_SINE_IN_OUT,

    TWEEN_QUAD_IN,
    TWEEN_QUAD_OUT,
    TWEEN_QUAD_IN_OUT,

    TWEEN_CUBIC_IN,
    TWEEN_CUBIC_OUT,
    TWEEN_CUBIC_IN_OUT,

    TWEEN_QUART_IN,
    TWEEN_QUART_OUT,
    TWEEN_QUART_IN_OUT,

    TWEEN_QUINT_IN,
    TWEEN_QUINT_OUT,
    TWEEN_QUINT_IN_OUT,

    TWEEN_EXPO_IN,
    TWEEN_EXPO_OUT,
    TWEEN_EXPO_IN_OUT,

    TWEEN_CIRC_IN,
    TWEEN_CIRC_OUT,
    TWEEN_CIRC_IN_OUT,

    TWEEN_ELASTIC_IN,
    TWEEN_ELASTIC_OUT,
    TWEEN_ELASTIC_IN_OUT,

    TWEEN_BACK_IN,
    TWEEN_BACK_OUT,
    TWEEN_BACK_IN_OUT,

    TWEEN_BOUNCE_IN,
    TWEEN_BOUNCE_OUT,
    TWEEN_BOUNCE_IN_OUT = 30,

    // Not a curve: a play request takes the movement's own easing; a key frame holds its span.
    TWEEN_FROM_MOVEMENT = 10000
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXTWEENTYPE_H
