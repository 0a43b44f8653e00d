// An RGBA picture the generator paints placeholders on: filled shapes with outlines, gradients
// and DejaVu text, then encodes as PNG or JPEG. Coordinates are pixels, y down, origin top-left.
#ifndef TAMBER_RESGEN_RESCANVAS_H
#define TAMBER_RESGEN_RESCANVAS_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace resgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

/** Colours from 0xRRGGBB (opaque) and 0xRRGGBBAA. */
Rgba rgb(uint32_t hex);
Rgba rgba(uint32_t hex);
/** `c` made lighter (amount > 0) or darker (amount < 0), amount in -1..1. */
Rgba shade(Rgba c, float amount);

enum class FontFace { Sans, SansBold, Mono };

/** Relative luminance (sRGB, 0..1) of an opaque colour, and the contrast ratio of two colours
 *  (1..21) as the accessibility guidelines define them. */
float luminance(Rgba c);
float contrastRatio(Rgba a, Rgba b);

/** One line of text a canvas drew: where its ink lies (pixels, y down), the size it was drawn
 *  at against the size asked for (shrunk to fit), its colours, and the canvas pixels under it
 *  before it was drawn (a grid of samples, what the text reads against). */
struct TextRun {
    std::string text;
    float left = 0, top = 0, right = 0, bottom = 0;
    float size = 0, wanted = 0;
    Rgba colour, outline;
    float outlineWidth = 0;
    struct Sample {
        int x, y;
        Rgba colour;
    };
    std::vector<Sample> under;
};

class ResCanvas {
public:
    ResCanvas(int width, int height, Rgba fill = Rgba{0, 0, 0, 0});

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }  // RGBA rows from the top
    std::vector<uint8_t>& editPixels() { return m_pixels; }          // the same, for direct edits
    Rgba at(int x, int y) const;

    /** Alpha-blended shapes; an outline of width 0 draws none. */
    void fillRect(float x, float y, float w, float h, Rgba fill);
    void roundRect(float x, float y, float w, float h, float radius, Rgba fill, Rgba outline = {}, float outlineWidth = 0);
    void ellipse(float cx, float cy, float rx, float ry, Rgba fill, Rgba outline = {}, float outlineWidth = 0);
    void polygon(const std::vector<std::pair<float, float>>& points, Rgba fill, Rgba outline = {}, float outlineWidth = 0);
    void line(float x0, float y0, float x1, float y1, float width, Rgba colour);
    void verticalGradient(Rgba top, Rgba bottom);
    void radialGlow(float cx, float cy, float radius, Rgba centre);  // fades to transparent at radius

    /** UTF-8 text centred on (cx, cy), `pixelSize` high; glyphs the face lacks fall back through
     *  fontconfig. Shrinks to fit `maxWidth` when it is > 0. Returns the drawn width. */
    float text(const std::string& utf8, float cx, float cy, float pixelSize, Rgba colour, FontFace face = FontFace::SansBold,
               float maxWidth = 0, Rgba outline = {}, float outlineWidth = 0);
    /** Text whose left edge is at x and baseline centre at cy. */
    float textLeft(const std::string& utf8, float x, float cy, float pixelSize, Rgba colour, FontFace face = FontFace::SansBold);
    /** The advance width of `utf8` at `pixelSize`, as text() lays it out. */
    static float textWidth(const std::string& utf8, float pixelSize, FontFace face = FontFace::SansBold);

    /** Every line of text drawn so far, in order. */
    const std::vector<TextRun>& textRuns() const { return m_runs; }
    /** Their texts alone. */
    std::vector<std::string> textLines() const;

    /** `src` drawn with its top-left corner at (x, y), blended. */
    void blit(const ResCanvas& src, int x, int y);

    /** Deterministic encodings: no time stamps, fixed compression settings. */
    std::string png() const;
    std::string jpeg(int quality = 90) const;

private:
    void record(const std::string& utf8, float left, float width, float baseline, float size, float wanted, Rgba colour,
                Rgba outline, float outlineWidth);

    int m_width, m_height;
    std::vector<uint8_t> m_pixels;
    std::vector<TextRun> m_runs;
};

}  // namespace resgen

#endif  // TAMBER_RESGEN_RESCANVAS_H
