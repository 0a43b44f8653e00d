// Numbers of editor-made files (layouts, UI animations, skeletons) as every reader converts
// them: the files come from outside, so each conversion is defined whatever the file holds.
#ifndef VEXA_EXTENSIONS_STUDIO_EDITORVALUES_H
#define VEXA_EXTENSIONS_STUDIO_EDITORVALUES_H

#include <climits>
#include <cstdlib>
#include <string>

#include "vxTypes.h"

namespace vexa {
namespace extension {

/** The text's leading decimal integer as atoi reads it (0 without one or for null), held to the
 *  int range: "99999999999" gives INT_MAX, not its low 32 bits. */
inline int textToInt(const char* text) {
    if (!text) return 0;
    const long long n = std::strtoll(text, nullptr, 10);
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}
inline int textToInt(const std::string& text) { return textToInt(text.c_str()); }

/** A number cut toward zero, held to the int range; NaN gives 0. */
inline int truncatedToInt(double value) {
    if (!(value > -2147483649.0)) return value != value ? 0 : INT_MIN;
    if (value >= 2147483648.0) return INT_MAX;
    return static_cast<int>(value);
}

/** Each channel's low byte, as the cast to a byte has always given. */
inline vxColor3B colourOf(int r, int g, int b) {
    return vxc3(static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b));
}

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_EDITORVALUES_H
