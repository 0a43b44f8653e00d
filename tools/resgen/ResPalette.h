// Colours the families share, so one thing looks the same wherever it appears: each runner its
// hue (big forms too), each pet its pastel, buttons by role.
#ifndef TAMBER_RESGEN_RESPALETTE_H
#define TAMBER_RESGEN_RESPALETTE_H

#include "ResCanvas.h"

namespace resgen {

/** Runner of character type 0..4 (qordz1, tobbeck, lunt, merrow, vorrimax): red, blue, green,
 *  purple, orange. */
inline Rgba characterColour(int type) {
    static const uint32_t hues[5] = {0xE04848, 0x3F7FE0, 0x3FBF4F, 0x9B59D0, 0xF08A24};
    return rgb(hues[type >= 0 && type < 5 ? type : 0]);
}

/** Pet 1..4: pink, teal, yellow, lavender. */
inline Rgba petColour(int pet) {
    static const uint32_t hues[4] = {0xF4A6C6, 0x4FC1B9, 0xF2D45C, 0xB9A6F4};
    return rgb(hues[pet >= 1 && pet <= 4 ? pet - 1 : 0]);
}

/** Buttons by role. */
enum class ButtonRole { Close, Confirm, Buy, Back, Start, Tab, Action, Pause, Plain };
inline Rgba buttonColour(ButtonRole role) {
    switch (role) {
        case ButtonRole::Close: return rgb(0xD9443A);
        case ButtonRole::Confirm: return rgb(0x3BAF4A);
        case ButtonRole::Buy: return rgb(0xF2B82E);
        case ButtonRole::Back: return rgb(0x7A8794);
        case ButtonRole::Start: return rgb(0x2E9E5B);
        case ButtonRole::Tab: return rgb(0x3D7FD6);
        case ButtonRole::Action: return rgb(0xE0782F);
        case ButtonRole::Pause: return rgb(0x5B6AC9);
        case ButtonRole::Plain: break;
    }
    return rgb(0x9AA5B1);
}

/** The dark outline every placeholder shape is drawn with. */
inline Rgba outlineColour() { return rgb(0x1E2228); }

}  // namespace resgen

#endif  // TAMBER_RESGEN_RESPALETTE_H
