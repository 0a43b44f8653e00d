/*
 * Table-driven checks of vxTextGeometry, which turns a layout request (box, alignment, stroke,
 * shadow) and measured line sizes into text extent, vertical start, padding, bitmap size and text
 * rectangle. The constraint helpers are checked to turn a non-positive side into an unbounded one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/VXTextGeometry.h"

using namespace vexa;

TEST(TextGeometry, Table) {
    struct Case {
        const char* name;
        VXTextLayoutRequest request;
        std::vector<VXTextLineSize> lines;
        // expected
        float textWidth, textHeight;
        double startY, padX, padY;
        int pixelsWide, pixelsHigh;
        double rectX, rectY, textTop;
        int hAlign;
    };
    // From the cases, the low nibble of align selects horizontal alignment (1 left, 2 right, 3
    // centre) and the high nibble vertical alignment (1 top, 2 bottom, 3 centre).
    auto req = [](int w, int h, unsigned align) {
        VXTextLayoutRequest r;
        r.boxWidth = w, r.boxHeight = h, r.align = align;
        return r;
    };
    VXTextLayoutRequest stroke = req(0, 0, 0x11);
    stroke.stroke = true, stroke.strokeSize = 1.5f;
    VXTextLayoutRequest shadowLeftUp = req(0, 0, 0x11);
    shadowLeftUp.stroke = true, shadowLeftUp.strokeSize = 1;
    shadowLeftUp.shadow = true, shadowLeftUp.shadowOffsetX = -3.7f, shadowLeftUp.shadowOffsetY = 2;
    VXTextLayoutRequest shadowRightDown = req(200, 100, 0x33);
    shadowRightDown.shadow = true, shadowRightDown.shadowOffsetX = 4.9f, shadowRightDown.shadowOffsetY = -5.9f;

    const Case cases[] = {
        {"two lines, second wider, no box", req(0, 0, 0x33), {{30.2f, 20.5f}, {50.7f, 20.5f}}, 51, 41, 0, 0, 0, 51, 41, 0, 0, 0, 3},
        {"centre in 200x100, height 40", req(200, 100, 0x33), {{60, 40}}, 60, 40, 30, 0, 0, 200, 100, 0, 30, 30, 3},
        {"centre in 200x100, height 120", req(200, 100, 0x33), {{60, 60}, {60, 60}}, 60, 120, 0, 0, 0, 200, 120, 0, 0, 0, 3},
        {"bottom right", req(200, 100, 0x22), {{60, 40}}, 60, 40, 60, 0, 0, 200, 100, 0, 60, 60, 2},
        {"top left", req(200, 100, 0x11), {{60, 40}}, 60, 40, 0, 0, 0, 200, 100, 0, 0, 0, 1},
        {"centre left, odd space", req(10, 11, 0x31), {{4, 4}}, 4, 4, 3, 0, 0, 10, 11, 0, 3, 3, 1},
        {"unknown horizontal is left", req(0, 0, 0x30), {{4, 4}}, 4, 4, 0, 0, 0, 4, 4, 0, 0, 0, 1},
        {"text wider than box", req(50, 0, 0x13), {{80.5f, 10}}, 81, 10, 0, 0, 0, 81, 10, 0, 0, 0, 3},
        {"stroke 1.5", stroke, {{60, 40}}, 60, 40, 0, 2, 2, 62, 42, 0, -2, 0, 1},
        {"shadow (-3.7, 2) with stroke 1", shadowLeftUp, {{60, 40}}, 60, 40, 0, 3, 2, 63, 42, 3, 0, 2, 1},
        {"shadow (4.9, -5.9) centred", shadowRightDown, {{60, 40}}, 60, 40, 30, 4, 5, 204, 105, 0, 25, 30, 3},
        {"empty text", req(0, 0, 0x33), {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {"box past the size limit", req(70000, 10, 0x33), {{5, 5}}, 5, 5, 2, 0, 0, 0, 0, 0, 2, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VXTextGeometry g = vxTextGeometry(c.request, c.lines.data(), c.lines.size());
        EXPECT_EQ(g.textWidth, c.textWidth);
        EXPECT_EQ(g.textHeight, c.textHeight);
        EXPECT_EQ(g.startY, c.startY);
        EXPECT_EQ(g.padX, c.padX);
        EXPECT_EQ(g.padY, c.padY);
        EXPECT_EQ(g.pixelsWide(), c.pixelsWide);
        EXPECT_EQ(g.pixelsHigh(), c.pixelsHigh);
        EXPECT_EQ(g.rectX, c.rectX);
        EXPECT_EQ(g.rectY, c.rectY);
        EXPECT_EQ(g.textTop(), c.textTop);
        // Holds for every case: the text rectangle is the bitmap minus its padding.
        EXPECT_EQ(g.rectWidth, g.bitmapWidth - g.padX);
        EXPECT_EQ(g.rectHeight, g.bitmapHeight - g.padY);
        EXPECT_EQ(g.hAlign, c.hAlign);
    }
}

TEST(TextGeometry, UnboundedSidesOfTheConstraint) {
    EXPECT_EQ(vxTextConstraintWidth(120), 120.0f);
    // A zero or negative side means unbounded, mapped to 2147483647.0f.
    EXPECT_EQ(vxTextConstraintWidth(0), 2147483647.0f);
    EXPECT_EQ(vxTextConstraintHeight(-5), 2147483647.0f);
}
