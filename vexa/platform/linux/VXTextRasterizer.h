// Linux stand-in: the phone's font facilities (fonts by name, measuring and drawing UTF-8 text
// with word wrapping, alignment, stroke and shadow into an RGBA bitmap), here on FreeType and
// fontconfig.
//
// Fonts: a font file given by the caller (from the application's bundle) first, then the
// installed font whose family, full name or PostScript name is the requested name; any other
// name, and the system font, is DejaVu Sans. Glyphs are hinted lightly and antialiased; kerning
// comes from the font's kern table only (no shaping, so no ligatures and no right-to-left text).
// The shadow is black at one third opacity, blurred by three box passes. Limitations: colour
// (emoji) bitmap glyphs are skipped with a warning; the shadow opacity argument is not used, as on
// the phone. Dependencies: FreeType (with its stroker), fontconfig, fonts-dejavu-core.
#ifndef VEXA_PLATFORM_LINUX_VXTEXTRASTERIZER_H
#define VEXA_PLATFORM_LINUX_VXTEXTRASTERIZER_H

#include <memory>
#include <string>
#include <vector>

#include "platform/VXPlatformMacros.h"
#include "platform/VXTextGeometry.h"

NS_VX_BEGIN

/** One text to draw: the arguments of `VXImage::initWithStringShadowStroke` with the font found. */
struct VXTextRequest {
    std::string text;      // UTF-8
    std::string fontName;  // font name without folder and extension; empty for the system font
    std::string fontFile;  // a font file to use before any installed font; may be empty
    int fontSize = 0;      // pixels
    VXTextLayoutRequest layout;
    float fillR = 1, fillG = 1, fillB = 1;
    float strokeR = 0, strokeG = 0, strokeB = 0;
    float shadowOpacity = 0;
    float shadowBlur = 0;
};

struct VXRasterizedText {
    std::unique_ptr<unsigned char[]> data;  // premultiplied RGBA rows from the top
    int width = 0;
    int height = 0;
};

/** The font file that `request` would use, or "" when there is none at all. */
std::string vxTextFontFile(const VXTextRequest& request);

/** Measures each line (text split at "\n", wrapped inside the request's box). False when no
 *  font can be found at the request's size. An empty text has no lines. */
bool vxMeasureText(const VXTextRequest& request, std::vector<VXTextLineSize>* lines);

/** How much of the text its box shows: the bytes up to the end of the last line that fits the
 *  box's height whole (all of them when every line fits or the box has no height). That beginning
 *  laid out in the same box makes the same lines. Lays the text out no further than that. False
 *  when no font can be found at the request's size. */
bool vxShownTextLength(const VXTextRequest& request, size_t* length);

/** Measures, lays out and draws the text. False (and `out` untouched) when no font can be found
 *  or the bitmap would be empty or past `vxImageSizeAllowed`. */
bool vxRasterizeText(const VXTextRequest& request, VXRasterizedText* out);

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXTEXTRASTERIZER_H
