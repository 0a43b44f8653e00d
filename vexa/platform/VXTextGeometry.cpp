/*
 * Turns measured line sizes and a layout request into the numbers a text rasteriser needs: the
 * text's rounded-up size, its vertical start in the box, padding for stroke and shadow, the
 * bitmap's size and the rectangle to draw into. vxTextGeometry does all of this arithmetic in one
 * pass. pixelsWide and pixelsHigh then turn the bitmap size into whole pixels, checking both sides
 * together through vxImageSizeAllowed. The constraint helpers give the box each line is measured
 * in before its size comes here.
 */
#include "platform/VXTextGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/VXImageLimits.h"

NS_VX_BEGIN

namespace {

// Whole pixels of a bitmap side, or 0 when the side cannot be allocated.
int bitmapSide(double side, double other) {
    if (!(side >= 1) || !(other >= 1)) return 0;  // also rejects NaN
    // Each side is capped at 1e9 before the cast, so an infinite side still converts to a defined
    // integer.
    if (!vxImageSizeAllowed(static_cast<uint64_t>(std::min(side, 1e9)), static_cast<uint64_t>(std::min(other, 1e9))))
        return 0;
    return static_cast<int>(side);
}

}  // namespace

int VXTextGeometry::pixelsWide() const { return bitmapSide(bitmapWidth, bitmapHeight); }
int VXTextGeometry::pixelsHigh() const { return bitmapSide(bitmapHeight, bitmapWidth); }

float vxTextConstraintWidth(int boxWidth) { return boxWidth > 0 ? static_cast<float>(boxWidth) : static_cast<float>(INT_MAX); }
float vxTextConstraintHeight(int boxHeight) { return boxHeight > 0 ? static_cast<float>(boxHeight) : static_cast<float>(INT_MAX); }

VXTextGeometry vxTextGeometry(const VXTextLayoutRequest& r, const VXTextLineSize* lines, size_t count) {
    VXTextGeometry g;
    float textWidth = 0, textHeight = 0;
    for (size_t i = 0; i < count; ++i) {
        textWidth = std::max(textWidth, lines[i].width);
        textHeight += lines[i].height;
    }
    g.textWidth = std::ceil(textWidth);
    g.textHeight = std::ceil(textHeight);

    const double boxW = r.boxWidth, boxH = r.boxHeight;
    const unsigned vertical = (r.align >> 4) & 0x0f;
    if (boxH > g.textHeight) {
        // Example: a box 100 high with text 41 high leaves 59 spare rows; vertical 3 starts at
        // trunc(59 / 2) = 29, vertical 2 at 59, and any other value keeps 0.
        if (vertical == 3) g.startY = std::trunc((boxH - g.textHeight) / 2);
        else if (vertical == 2) g.startY = std::trunc(boxH - g.textHeight);
    }

    g.width = (r.boxWidth != 0 && boxW > g.textWidth) ? boxW : g.textWidth;
    g.height = (r.boxHeight != 0 && boxH > g.textHeight) ? boxH : g.textHeight;

    // Example: stroke 2.3 pads 3; a shadow offset of -4.7 truncates to -4, so it needs 4 and wins.
    if (r.stroke) g.padX = g.padY = std::ceil(static_cast<double>(r.strokeSize));
    if (r.shadow) {
        g.padX = std::max(g.padX, std::fabs(std::trunc(static_cast<double>(r.shadowOffsetX))));
        g.padY = std::max(g.padY, std::fabs(std::trunc(static_cast<double>(r.shadowOffsetY))));
    }

    g.bitmapWidth = g.width + g.padX;
    g.bitmapHeight = g.height + g.padY;
    // A shadow thrown left moves the text right by the padding so that the shadow stays inside the
    // bitmap.
    g.rectX = r.shadowOffsetX < 0 ? g.padX : 0;
    g.rectY = r.shadowOffsetY > 0 ? g.startY : g.startY - g.padY;
    g.rectWidth = g.bitmapWidth - g.padX;
    g.rectHeight = g.bitmapHeight - g.padY;

    const unsigned horizontal = r.align & 0x0f;
    g.hAlign = (horizontal == 2 || horizontal == 3) ? static_cast<int>(horizontal) : 1;
    return g;
}

NS_VX_END
