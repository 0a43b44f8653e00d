/*
 * Checks the Linux text rasterizer through its three entry points: vxTextFontFile, which picks a
 * font file; vxMeasureText, which gives the size of each line; and vxRasterizeText, which draws
 * into an RGBA bitmap. The tests cover font fallback, line and wrap sizes, placement within a box,
 * premultiplied colour, padding added for stroke and shadow, and refusal of requests that cannot
 * be drawn. The helpers below build requests and scan the bitmap as four bytes per pixel in row
 * order, with alpha at offset 3.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/linux/VXTextRasterizer.h"

using namespace vexa;

namespace {

// A box width and height of 0 mean no box, so the bitmap takes the measured text size. The default
// align 0x33 is the value the alignment test expects to centre the text.
VXTextRequest request(const std::string& text, int size = 24, int boxW = 0, int boxH = 0, unsigned align = 0x33) {
    VXTextRequest r;
    r.text = text;
    r.fontName = "Helvetica";
    r.fontSize = size;
    r.layout.boxWidth = boxW;
    r.layout.boxHeight = boxH;
    r.layout.align = align;
    return r;
}

// The bounds start inverted so that the first inked pixel sets all four. right stays at -1 when no
// pixel passes, which makes any() false.
struct Ink {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;  // inclusive bounds of alpha > threshold
    bool any() const { return right >= 0; }
};

// The threshold test is strict. For example, 254 keeps only fully opaque pixels, and 128 keeps
// pixels above half alpha.
Ink inkOf(const VXRasterizedText& t, int threshold = 0) {
    Ink ink;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if (t.data[(static_cast<size_t>(y) * t.width + x) * 4 + 3] > threshold) {
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

// A pixel passes only if no colour byte exceeds its alpha. For example, alpha 128 with red 200
// fails, and a fully transparent pixel must be 0, 0, 0.
bool premultiplied(const VXRasterizedText& t) {
    for (size_t i = 0; i < static_cast<size_t>(t.width) * t.height * 4; i += 4)
        if (t.data[i] > t.data[i + 3] || t.data[i + 1] > t.data[i + 3] || t.data[i + 2] > t.data[i + 3]) return false;
    return true;
}

// There is no bounds check, so callers must keep x and y within the bitmap.
const unsigned char* pixel(const VXRasterizedText& t, int x, int y) { return t.data.get() + (static_cast<size_t>(y) * t.width + x) * 4; }

}  // namespace

// The results are matched by file-name substring, so the directory the font lives in does not
// matter.
TEST(TextRasterizer, MissingFontsFallBackToDejaVuSans) {
    for (const char* name : {"Helvetica", "Arial", "", "No Such Font 123"}) {
        VXTextRequest r = request("x");
        r.fontName = name;
        EXPECT_NE(vxTextFontFile(r).find("DejaVuSans.ttf"), std::string::npos) << name;
    }
    VXTextRequest mono = request("x");
    mono.fontName = "DejaVu Sans Mono";
    EXPECT_NE(vxTextFontFile(mono).find("DejaVuSansMono.ttf"), std::string::npos);
    mono.fontName = "DejaVuSansMono-Bold";  // a PostScript name
    EXPECT_NE(vxTextFontFile(mono).find("DejaVuSansMono-Bold.ttf"), std::string::npos);

    // A font file from the bundle wins over the name; an unreadable one falls back.
    VXTextRequest file = request("x");
    // The path resolved for the mono font is a file that can be read, so it serves as a bundled
    // font.
    file.fontFile = vxTextFontFile(mono);
    EXPECT_EQ(vxTextFontFile(file), file.fontFile);
    file.fontFile = "/nonexistent/font.ttf";
    EXPECT_NE(vxTextFontFile(file).find("DejaVuSans.ttf"), std::string::npos);
}

TEST(TextRasterizer, TwoLinesMeasureAsTheWiderAndBothHeights) {
    std::vector<VXTextLineSize> a, b, both;
    ASSERT_TRUE(vxMeasureText(request("Hi"), &a));
    ASSERT_TRUE(vxMeasureText(request("Hello there"), &b));
    ASSERT_TRUE(vxMeasureText(request("Hi\nHello there"), &both));
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].width, a[0].width);
    EXPECT_EQ(both[1].width, b[0].width);
    EXPECT_GT(b[0].width, a[0].width);

    VXRasterizedText t;
    ASSERT_TRUE(vxRasterizeText(request("Hi\nHello there"), &t));
    // The bitmap is as wide as the widest line and as tall as the summed line heights, rounded up
    // once.
    EXPECT_EQ(t.width, static_cast<int>(std::ceil(b[0].width)));
    EXPECT_EQ(t.height, static_cast<int>(std::ceil(a[0].height + b[0].height)));
}

TEST(TextRasterizer, WrapsInsideTheBoxAndStopsAtItsHeight) {
    std::vector<VXTextLineSize> one, wrapped, cut;
    ASSERT_TRUE(vxMeasureText(request("alpha"), &one));
    // With a box 100 wide, the single source line still yields one size entry, and its height
    // covers the three wrapped rows.
    ASSERT_TRUE(vxMeasureText(request("alpha beta gamma", 24, 100), &wrapped));
    ASSERT_EQ(wrapped.size(), 1u);
    EXPECT_LE(wrapped[0].width, 100);
    EXPECT_EQ(wrapped[0].height, 3 * one[0].height);
    // A word longer than the box is broken between letters.
    ASSERT_TRUE(vxMeasureText(request("abcdefghijklmnopqrstuvwxyz", 24, 60), &cut));
    EXPECT_LE(cut[0].width, 60);
    // The 26 letters must break into at least four rows to fit 60 pixels.
    EXPECT_GE(cut[0].height, 4 * one[0].height);
    // A box of two lines' height keeps two lines.
    ASSERT_TRUE(vxMeasureText(request("alpha beta gamma", 24, 100, static_cast<int>(one[0].height * 2.5f)), &cut));
    EXPECT_EQ(cut[0].height, 2 * one[0].height);
}

TEST(TextRasterizer, HelloStaysInsideItsBoxAndIsPremultiplied) {
    struct Case {
        unsigned align;
    };
    std::vector<VXTextLineSize> lines;
    ASSERT_TRUE(vxMeasureText(request("Hello"), &lines));
    const int tw = static_cast<int>(std::ceil(lines[0].width)), th = static_cast<int>(std::ceil(lines[0].height));
    for (unsigned align : {0x33u, 0x11u, 0x22u}) {
        SCOPED_TRACE(align);
        VXTextRequest r = request("Hello", 24, 200, 100, align);
        r.fillR = 1, r.fillG = 0.5f, r.fillB = 0;
        VXRasterizedText t;
        ASSERT_TRUE(vxRasterizeText(r, &t));
        ASSERT_EQ(t.width, 200);
        ASSERT_EQ(t.height, 100);
        EXPECT_TRUE(premultiplied(t));
        // The expected origin depends on align. 0x11 means the top-left corner, 0x22 means flush
        // to the right and bottom, and anything else is centred by integer division. For example,
        // with tw 61 a centred line starts at (200 - 61) / 2 = 69.
        const int left = align == 0x11 ? 0 : align == 0x22 ? 200 - tw : (200 - tw) / 2;
        const int top = align == 0x11 ? 0 : align == 0x22 ? 100 - th : (100 - th) / 2;
        const Ink ink = inkOf(t);
        ASSERT_TRUE(ink.any());
        // One pixel of slack on each side allows antialiased edges past the measured advance.
        EXPECT_GE(ink.left, left - 1);
        EXPECT_LE(ink.right, left + tw + 1);
        EXPECT_GE(ink.top, top);
        EXPECT_LE(ink.bottom, top + th);
        EXPECT_LE(ink.left, left + 4);  // the H starts near the line's start
        // Solid ink has the fill colour.
        bool solid = false;
        for (int y = ink.top; y <= ink.bottom && !solid; ++y)
            for (int x = ink.left; x <= ink.right && !solid; ++x)
                if (pixel(t, x, y)[3] == 255) {
                    solid = true;
                    // The fill of 1, 0.5, 0 must read as 255, 128, 0 on a fully opaque pixel.
                    EXPECT_EQ(pixel(t, x, y)[0], 255);
                    EXPECT_EQ(pixel(t, x, y)[1], 128);
                    EXPECT_EQ(pixel(t, x, y)[2], 0);
                }
        EXPECT_TRUE(solid);
    }
}

TEST(TextRasterizer, StrokeAndShadowEnlargeTheBitmap) {
    VXRasterizedText plain, stroked, shadowed;
    ASSERT_TRUE(vxRasterizeText(request("Hello"), &plain));

    VXTextRequest s = request("Hello");
    s.layout.stroke = true, s.layout.strokeSize = 1.5f;
    s.strokeR = 0, s.strokeG = 0, s.strokeB = 1;
    ASSERT_TRUE(vxRasterizeText(s, &stroked));
    // A stroke of 1.5 must grow each dimension by exactly 2.
    EXPECT_EQ(stroked.width, plain.width + 2);
    EXPECT_EQ(stroked.height, plain.height + 2);
    EXPECT_TRUE(premultiplied(stroked));
    bool blue = false;
    // The test looks for an opaque pixel with full blue and no red, which is pure stroke colour.
    for (int y = 0; y < stroked.height; ++y)
        for (int x = 0; x < stroked.width; ++x)
            blue |= pixel(stroked, x, y)[3] == 255 && pixel(stroked, x, y)[2] == 255 && pixel(stroked, x, y)[0] == 0;
    EXPECT_TRUE(blue);

    s.layout.strokeSize = 1;
    s.layout.shadow = true, s.layout.shadowOffsetX = -3.7f, s.layout.shadowOffsetY = 2;
    ASSERT_TRUE(vxRasterizeText(s, &shadowed));
    // With stroke 1 and a shadow offset of (-3.7, 2), the test expects 3 more columns and 2 more
    // rows than plain text.
    EXPECT_EQ(shadowed.width, plain.width + 3);
    EXPECT_EQ(shadowed.height, plain.height + 2);
    // The text moved right by padX and down by padY; the shadow, up and left, stays inside.
    EXPECT_GE(inkOf(shadowed).left, 0);
    EXPECT_EQ(inkOf(shadowed, 128).top - inkOf(plain, 128).top, 2);
}

TEST(TextRasterizer, ShadowIsTranslucentBlackAtItsOffset) {
    // A lowercase l at size 40 has a solid stem, so threshold 254 finds fully opaque pixels in it.
    VXTextRequest r = request("l", 40);
    VXRasterizedText plain, shadowed;
    ASSERT_TRUE(vxRasterizeText(r, &plain));
    r.layout.shadow = true, r.layout.shadowOffsetX = 6, r.layout.shadowOffsetY = -6;
    ASSERT_TRUE(vxRasterizeText(r, &shadowed));
    ASSERT_EQ(shadowed.width, plain.width + 6);
    const Ink text = inkOf(plain, 254);
    ASSERT_TRUE(text.any());
    // Below-right of the solid stem, outside the glyph: shadow only.
    const unsigned char* p = pixel(shadowed, text.right + 6, text.bottom + 6);
    EXPECT_EQ(p[0], 0);
    // The tolerance of 2 allows for rounding. The colour byte 0 together with this alpha shows a
    // black shadow.
    EXPECT_NEAR(p[3], 85, 2);
    EXPECT_TRUE(premultiplied(shadowed));
    // With blur the shadow's edge softens.
    r.shadowBlur = 4;
    VXRasterizedText blurred;
    ASSERT_TRUE(vxRasterizeText(r, &blurred));
    // Blur spreads the same shadow, so this corner pixel loses alpha.
    EXPECT_LT(pixel(blurred, text.right + 6, text.bottom + 6)[3], 85);
}

TEST(TextRasterizer, RefusesWhatCannotBeDrawn) {
    VXRasterizedText t;
    // The refusals below are empty text, font size 0, and two oversized boxes.
    EXPECT_FALSE(vxRasterizeText(request(""), &t));           // 0 x 0
    EXPECT_FALSE(vxRasterizeText(request("x", 0), &t));       // no font at size 0
    EXPECT_FALSE(vxRasterizeText(request("x", 24, 70000, 10), &t));
    EXPECT_FALSE(vxRasterizeText(request("x", 24, 20000, 20000), &t));
    // Since no refusal filled t, its buffer stays null.
    EXPECT_EQ(t.data, nullptr);
    std::vector<VXTextLineSize> lines;
    // Measuring empty text succeeds with no lines, while drawing it fails.
    ASSERT_TRUE(vxMeasureText(request(""), &lines));
    EXPECT_TRUE(lines.empty());
    // Broken UTF-8 and control characters still draw.
    EXPECT_TRUE(vxRasterizeText(request(std::string("a\xff\xc3(b\t\r\xe2\x82") + "\xf0\x9f\x98\x80"), &t));
    EXPECT_GT(t.width, 0);
}
