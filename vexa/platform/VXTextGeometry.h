// Where a rendered text goes: measured size, vertical start, padding for stroke and shadow,
// the bitmap's size and the rectangle the text is drawn into. Pure arithmetic, shared by every
// text rasteriser so that all of them size their bitmaps alike.
#ifndef VEXA_PLATFORM_VXTEXTGEOMETRY_H
#define VEXA_PLATFORM_VXTEXTGEOMETRY_H

#include <cstddef>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Size of one line of the text (split at "\n") as the rasteriser measured it, wrapping included. */
struct VXTextLineSize {
    float width = 0;
    float height = 0;
};

/** The request's layout inputs. `align` is a `VXImage::ETextAlign` value. */
struct VXTextLayoutRequest {
    int boxWidth = 0;   // 0 or less: fit the text
    int boxHeight = 0;  // 0 or less: fit the text
    unsigned align = 0x33;
    bool shadow = false;
    float shadowOffsetX = 0;
    float shadowOffsetY = 0;  // positive moves the shadow up
    bool stroke = false;
    float strokeSize = 0;
};

struct VXTextGeometry {
    float textWidth = 0;  // widest line, rounded up
    float textHeight = 0; // sum of the lines, rounded up
    double startY = 0;    // vertical start of the text inside the content
    double width = 0;     // content size
    double height = 0;
    double padX = 0;      // room for stroke and shadow
    double padY = 0;
    double bitmapWidth = 0;  // width + padX
    double bitmapHeight = 0; // height + padY
    // Text rectangle in drawing coordinates (y down, origin padY rows below the bitmap's top).
    double rectX = 0;
    double rectY = 0;
    double rectWidth = 0;
    double rectHeight = 0;
    int hAlign = 1;  // 1 left, 2 right, 3 centre

    /** Bitmap size in whole pixels (truncated); 0 when the bitmap cannot be made. */
    int pixelsWide() const;
    int pixelsHigh() const;
    /** Left and top of the text rectangle in bitmap pixels (y down from the bitmap's top). */
    double textLeft() const { return rectX; }
    double textTop() const { return padY + rectY; }
};

/** Largest box a line is measured in: each side of the box that is 0 or less is unbounded. */
float vxTextConstraintWidth(int boxWidth);
float vxTextConstraintHeight(int boxHeight);

/** Lays out `count` measured lines for `request`. */
VXTextGeometry vxTextGeometry(const VXTextLayoutRequest& request, const VXTextLineSize* lines, size_t count);

NS_VX_END

#endif  // VEXA_PLATFORM_VXTEXTGEOMETRY_H
