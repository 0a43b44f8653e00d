/*
 * Draws into an 8-bit RGBA canvas held row by row in one byte vector. Every shape is a signed
 * distance function that paintShape turns into anti-aliased coverage and blends with straight
 * alpha. Text is shaped and rasterised with FreeType through a process-wide cache of faces, and
 * fontconfig supplies a fallback face for any code point the DejaVu face lacks. Each drawn text
 * run is recorded with its box and the background pixels under it before the glyphs go down, so
 * checks can measure legibility with contrastRatio. The pixels are finally encoded as PNG or JPEG.
 */
#include "ResCanvas.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

#include "ResFileBytes.h"

namespace resgen {

// Reads 0xRRGGBB; any top byte is ignored and alpha is always 255.
Rgba rgb(uint32_t hex) {
    return Rgba{uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex), 255};
}

// Reads 0xRRGGBBAA, with alpha in the lowest byte.
Rgba rgba(uint32_t hex) {
    return Rgba{uint8_t(hex >> 24), uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex)};
}

// A positive amount moves each channel toward 255 and a negative one toward 0, by that fraction;
// alpha is kept. Example: v=100 at amount 0.5 gives 100+155*0.5=177.5, rounded to 178.
Rgba shade(Rgba c, float amount) {
    amount = std::max(-1.0f, std::min(1.0f, amount));
    const auto mix = [amount](uint8_t v) {
        const float target = amount > 0 ? 255.0f : 0.0f;
        const float t = std::fabs(amount);
        return static_cast<uint8_t>(std::lround(v + (target - v) * t));
    };
    return Rgba{mix(c.r), mix(c.g), mix(c.b), c.a};
}

namespace {

// The standard sRGB decoding of one channel to linear light.
float channel(uint8_t v) {
    const float c = v / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

// Relative luminance with the Rec. 709 weights, as used by WCAG.
float luminance(Rgba c) { return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b); }

// The WCAG contrast ratio, from 1 to 21 and independent of argument order: white on black gives
// 1.05/0.05 = 21.
float contrastRatio(Rgba a, Rgba b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

namespace {

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Straight-alpha "over" of `c` at `coverage` onto one RGBA pixel.
void blend(uint8_t* p, Rgba c, float coverage) {
    // The effective source alpha, which is the colour's alpha scaled by the shape's coverage of
    // this pixel.
    const float sa = c.a / 255.0f * coverage;
    if (sa <= 0.0f) return;
    if (sa >= 1.0f) {  // most pixels of a shape: it covers what was there
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        return;
    }
    // Output alpha is sa + da(1-sa). Colours are weighted by sa and da(1-sa), then divided by oa
    // to stay unpremultiplied. Half-covered over an opaque pixel, oa=1 and k=0.5, giving the
    // average. oa > 0 here because sa > 0.
    const float da = p[3] / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    const float k = da * (1.0f - sa);
    const float inverse = 1.0f / oa;
    // Every value is >= 0, so adding a half and truncating rounds.
    p[0] = static_cast<uint8_t>((c.r * sa + p[0] * k) * inverse + 0.5f);
    p[1] = static_cast<uint8_t>((c.g * sa + p[1] * k) * inverse + 0.5f);
    p[2] = static_cast<uint8_t>((c.b * sa + p[2] * k) * inverse + 0.5f);
    p[3] = static_cast<uint8_t>(oa * 255.0f + 0.5f);
}

// The process's fonts: the three DejaVu faces and, per code point they lack, the face
// fontconfig offers instead. The generator is single-threaded.
class Fonts {
public:
    // A function-local static: built on first use and destroyed at exit, which frees the FreeType
    // objects.
    static Fonts& shared() {
        static Fonts fonts;
        return fonts;
    }

    ~Fonts() {
        // Every face, primary or fallback, comes from open and so sits in m_faces exactly once,
        // which is why this one loop frees them all.
        for (auto& f : m_faces)
            if (f.second) FT_Done_Face(f.second);
        if (m_stroker) FT_Stroker_Done(m_stroker);
        if (m_library) FT_Done_FreeType(m_library);
    }

    // The index follows FontFace's order. If fontconfig substitutes a non-DejaVu family, the fixed
    // path is used instead. A face that fails to open leaves the slot null, so the next call tries
    // again and throws again.
    FT_Face primary(FontFace face) {
        static const char* const patterns[] = {"DejaVu Sans:style=Book", "DejaVu Sans:style=Bold",
                                               "DejaVu Sans Mono:style=Book"};
        static const char* const paths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                            "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"};
        const int i = static_cast<int>(face);
        if (!m_primary[i]) {
            std::string path = match(patterns[i], 0);
            if (path.find("DejaVu") == std::string::npos) path = paths[i];
            m_primary[i] = open(path);
            if (!m_primary[i]) throw std::runtime_error(std::string("font not found: ") + patterns[i]);
        }
        return m_primary[i];
    }

    // The face to draw `code` with: `face` itself when it has the glyph, else fontconfig's
    // best face holding it, else `face` (its missing-glyph box).
    FT_Face forCode(FT_Face face, uint32_t code) {
        // Glyph index 0 is the missing glyph.
        if (FT_Get_Char_Index(face, code) != 0) return face;
        auto it = m_fallback.find(code);
        // The result is cached per code point, null included, so fontconfig is asked at most once
        // for each code point.
        if (it == m_fallback.end()) {
            FT_Face found = nullptr;
            const std::string path = match(nullptr, code);
            if (!path.empty()) {
                FT_Face candidate = open(path);
                // The match is verified because fontconfig returns its closest face even when that
                // face lacks the character.
                if (candidate && FT_Get_Char_Index(candidate, code) != 0) found = candidate;
            }
            it = m_fallback.emplace(code, found).first;
        }
        return it->second ? it->second : face;
    }

    FT_Stroker stroker() {
        // On failure m_stroker stays null and creation is tried again on the next call.
        if (!m_stroker) FT_Stroker_New(library(), &m_stroker);
        return m_stroker;
    }

private:
    FT_Library library() {
        if (!m_library && FT_Init_FreeType(&m_library) != 0) throw std::runtime_error("FreeType does not start");
        return m_library;
    }

    // Results are cached by path, failures as null, so a bad file is opened only once. Faces
    // without outlines are refused because glyphs are drawn at any size and stroked.
    FT_Face open(const std::string& path) {
        auto it = m_faces.find(path);
        if (it != m_faces.end()) return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(library(), path.c_str(), 0, &face) != 0 || !FT_IS_SCALABLE(face)) {
            if (face) FT_Done_Face(face);
            face = nullptr;
        }
        m_faces[path] = face;
        return face;
    }

    // The file fontconfig matches to `pattern`, or to a face holding `code` when given.
    static std::string match(const char* pattern, uint32_t code) {
        // With no pattern an empty one is used, so only the character set steers the match; code 0
        // adds no character requirement.
        FcPattern* p = pattern ? FcNameParse(reinterpret_cast<const FcChar8*>(pattern)) : FcPatternCreate();
        if (!p) return "";
        if (code) {
            FcCharSet* set = FcCharSetCreate();
            FcCharSetAddChar(set, code);
            FcPatternAddCharSet(p, FC_CHARSET, set);
            FcCharSetDestroy(set);
            FcPatternAddBool(p, FC_SCALABLE, FcTrue);
        }
        // Config and default substitution complete the pattern, as FcFontMatch expects.
        FcConfigSubstitute(nullptr, p, FcMatchPattern);
        FcDefaultSubstitute(p);
        FcResult result = FcResultNoMatch;
        FcPattern* found = FcFontMatch(nullptr, p, &result);
        std::string path;
        FcChar8* file = nullptr;
        // The file string belongs to `found`, so it is copied into `path` before `found` is
        // destroyed.
        if (found && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
        if (found) FcPatternDestroy(found);
        FcPatternDestroy(p);
        return path;
    }

    FT_Library m_library = nullptr;
    FT_Stroker m_stroker = nullptr;
    FT_Face m_primary[3] = {nullptr, nullptr, nullptr};
    std::map<std::string, FT_Face> m_faces;
    std::map<uint32_t, FT_Face> m_fallback;
};

// The lead byte gives the count of continuation bytes, and 0x3F >> extra keeps its payload bits.
// For C3 A9: extra=1, code=0x03, then 0x03<<6 | 0x29 = 0xE9. Continuation bytes are not checked,
// and a sequence cut off at the end stops decoding.
std::vector<uint32_t> codePoints(const std::string& utf8) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
        if (i + extra >= utf8.size()) break;
        for (int k = 1; k <= extra; ++k) code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(code);
        i += extra + 1;
    }
    return out;
}

// Unhinted outlines: labels scale smoothly when shrunk to fit, and hinting is most of the cost.
const FT_Int32 kGlyphLoad = FT_LOAD_NO_HINTING;

// Each glyph carries its own face, so one line can mix the primary and fallback faces.
struct PlacedGlyph {
    FT_Face face;
    FT_UInt index;
    float x;  // pen position from the text's left edge
};

// Glyphs of `codes` at `pixelSize` laid out on one line; returns their total advance.
float layout(const std::vector<uint32_t>& codes, FontFace style, float pixelSize, std::vector<PlacedGlyph>* out) {
    Fonts& fonts = Fonts::shared();
    FT_Face primary = fonts.primary(style);
    // The size is in 26.6 fixed point at 72 dpi, so one point is one pixel: 20 px becomes 1280.
    const FT_F26Dot6 size = static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.0f));
    float pen = 0;
    for (uint32_t code : codes) {
        FT_Face face = fonts.forCode(primary, code);
        // The size is set on each face before use because faces are shared, and whatever size was
        // set last still holds.
        FT_Set_Char_Size(face, 0, size, 72, 72);
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (out) out->push_back({face, index, pen});
        // Advances are in 26.6, hence the division by 64; a glyph that fails to load is still
        // placed but adds no advance. No kerning is applied.
        if (FT_Load_Glyph(face, index, kGlyphLoad) == 0) pen += face->glyph->advance.x / 64.0f;
    }
    return pen;
}

}  // namespace

// Each side is at least 1 pixel, and pixels are stored as 4 bytes per pixel, row by row.
ResCanvas::ResCanvas(int width, int height, Rgba fill)
    : m_width(std::max(1, width)), m_height(std::max(1, height)) {
    m_pixels.resize(static_cast<size_t>(m_width) * m_height * 4);
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        m_pixels[i] = fill.r, m_pixels[i + 1] = fill.g, m_pixels[i + 2] = fill.b, m_pixels[i + 3] = fill.a;
    }
}

Rgba ResCanvas::at(int x, int y) const {
    // Outside the canvas this returns transparent black, so record may sample beyond the edges.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Rgba{0, 0, 0, 0};
    const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

namespace {

// Paints a shape given by its signed distance (negative inside) over the pixel box
// [x0, x1) × [y0, y1): the outline band first, then the fill inset by the outline's width.
template <typename Distance>
void paintShape(std::vector<uint8_t>& pixels, int width, int height, float x0, float y0, float x1, float y1,
                Rgba fill, Rgba outline, float outlineWidth, Distance distance) {
    // The box grows by one pixel on each side for the anti-aliased rim and is clamped to the
    // canvas.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(width, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(height, static_cast<int>(std::ceil(y1)) + 1);
    const bool outlined = outlineWidth > 0 && outline.a > 0;
    for (int y = iy0; y < iy1; ++y) {
        uint8_t* row = &pixels[static_cast<size_t>(y) * width * 4];
        for (int x = ix0; x < ix1; ++x) {
            // Sampled at the pixel centre, coverage is 0.5-d: fully inside at d=-0.5, nothing at
            // d=0.5, a one-pixel ramp.
            const float d = distance(x + 0.5f, y + 0.5f);
            if (d > 0.5f) continue;
            uint8_t* p = row + x * 4;
            if (outlined) {
                // With outlineWidth 2, d=-1 gives outer 1 and inner 0, so all outline; d=-3 gives
                // inner 1, so all fill.
                const float outer = clamp01(0.5f - d);
                const float inner = clamp01(0.5f - (d + outlineWidth));
                // The band is blended before the fill so that on shared rim pixels the fill lies
                // on top.
                blend(p, outline, outer - inner);
                blend(p, fill, inner);
            } else {
                blend(p, fill, clamp01(0.5f - d));
            }
        }
    }
}

float length(float x, float y) { return std::sqrt(x * x + y * y); }

}  // namespace

void ResCanvas::fillRect(float x, float y, float w, float h, Rgba fill) {
    roundRect(x, y, w, h, 0, fill);
}

void ResCanvas::roundRect(float x, float y, float w, float h, float radius, Rgba fill, Rgba outline,
                          float outlineWidth) {
    if (w <= 0 || h <= 0) return;
    // The radius is clamped to half the shorter side: w=10, h=4, radius 5 becomes 2, a stadium.
    radius = std::max(0.0f, std::min(radius, std::min(w, h) / 2));
    const float cx = x + w / 2, cy = y + h / 2;
    const float hx = w / 2 - radius, hy = h / 2 - radius;
    paintShape(m_pixels, m_width, m_height, x, y, x + w, y + h, fill, outline, outlineWidth, [=](float px, float py) {
        // The rounded-box distance, measured from the box shrunk by the radius. For a 10×10 box at
        // the origin with radius 0, the pixel centre (5.5, 0.5) gives qx=-4.5, qy=-0.5 and d=-0.5,
        // which is full coverage.
        const float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
        return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    });
}

void ResCanvas::ellipse(float cx, float cy, float rx, float ry, Rgba fill, Rgba outline, float outlineWidth) {
    if (rx <= 0 || ry <= 0) return;
    paintShape(m_pixels, m_width, m_height, cx - rx, cy - ry, cx + rx, cy + ry, fill, outline, outlineWidth,
               [=](float px, float py) {
                   const float dx = px - cx, dy = py - cy;
                   // An estimated ellipse distance that is exact for circles. With rx=ry=r it
                   // reduces to |d|-r.
                   const float k1 = length(dx / rx, dy / ry);
                   const float k2 = length(dx / (rx * rx), dy / (ry * ry));
                   // At the exact centre k2 is zero, so the deepest inside value is returned
                   // instead of dividing.
                   if (k2 <= 0) return -std::min(rx, ry);
                   return k1 * (k1 - 1.0f) / k2;
               });
}

void ResCanvas::polygon(const std::vector<std::pair<float, float>>& points, Rgba fill, Rgba outline,
                        float outlineWidth) {
    if (points.size() < 3) return;
    float x0 = points[0].first, x1 = x0, y0 = points[0].second, y1 = y0;
    for (const auto& p : points) {
        x0 = std::min(x0, p.first), x1 = std::max(x1, p.first);
        y0 = std::min(y0, p.second), y1 = std::max(y1, p.second);
    }
    const auto& v = points;
    // v is captured by reference, which holds because paintShape calls the lambda before
    // returning.
    paintShape(m_pixels, m_width, m_height, x0, y0, x1, y1, fill, outline, outlineWidth, [&v](float px, float py) {
        float best = 1e30f;
        bool inside = false;
        // For each edge, j is the previous vertex. The nearest squared distance to any segment is
        // kept, and a ray cast to the right flips `inside` at each crossing. That is the even-odd
        // rule, which also governs self-crossing outlines.
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const float ex = v[j].first - v[i].first, ey = v[j].second - v[i].second;
            const float wx = px - v[i].first, wy = py - v[i].second;
            const float ee = ex * ex + ey * ey;
            // A zero-length edge measures the distance to its vertex.
            const float t = ee > 0 ? clamp01((wx * ex + wy * ey) / ee) : 0.0f;
            const float bx = wx - ex * t, by = wy - ey * t;
            best = std::min(best, bx * bx + by * by);
            if ((v[i].second > py) != (v[j].second > py) &&
                px < (v[j].first - v[i].first) * (py - v[i].second) / (v[j].second - v[i].second) + v[i].first) {
                inside = !inside;
            }
        }
        const float d = std::sqrt(best);
        return inside ? -d : d;
    });
}

// A capsule of radius width/2 around the segment, with round ends; a zero-length segment gives a
// disc. The outline is transparent, so paintShape takes its single-pass branch.
void ResCanvas::line(float x0, float y0, float x1, float y1, float width, Rgba colour) {
    const float r = width / 2;
    const float ex = x1 - x0, ey = y1 - y0, ee = ex * ex + ey * ey;
    paintShape(m_pixels, m_width, m_height, std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r,
               std::max(y0, y1) + r, colour, Rgba{}, 0, [=](float px, float py) {
                   const float wx = px - x0, wy = py - y0;
                   const float t = ee > 0 ? clamp01((wx * ex + wy * ey) / ee) : 0.0f;
                   return length(wx - ex * t, wy - ey * t) - r;
               });
}

void ResCanvas::verticalGradient(Rgba top, Rgba bottom) {
    for (int y = 0; y < m_height; ++y) {
        // t runs from 0 on the top row to 1 on the bottom row, and a one-row canvas takes `top`.
        const float t = m_height > 1 ? static_cast<float>(y) / (m_height - 1) : 0.0f;
        const auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); };
        const Rgba c{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)};
        uint8_t* row = &m_pixels[static_cast<size_t>(y) * m_width * 4];
        // Full coverage, so an opaque row replaces the pixels and a translucent one tints them.
        for (int x = 0; x < m_width; ++x) blend(row + x * 4, c, 1.0f);
    }
}

void ResCanvas::radialGlow(float cx, float cy, float radius, Rgba centre) {
    if (radius <= 0) return;
    const int x0 = std::max(0, static_cast<int>(cx - radius)), x1 = std::min(m_width, static_cast<int>(cx + radius) + 1);
    const int y0 = std::max(0, static_cast<int>(cy - radius)), y1 = std::min(m_height, static_cast<int>(cy + radius) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Strength falls off as (1 - r/radius) squared, so halfway out a pixel gets a quarter
            // of the centre's alpha.
            const float t = 1.0f - length(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (t > 0) blend(&m_pixels[(static_cast<size_t>(y) * m_width + x) * 4], centre, t * t);
        }
    }
}

namespace {

// Adds one glyph's coverage (filled, or stroked by `strokeRadius` pixels) into `canvas` with
// its origin at (originX, baseline).
void drawGlyph(std::vector<uint8_t>& pixels, int width, int height, const PlacedGlyph& g, float pixelSize,
               float originX, float baseline, Rgba colour, float strokeRadius) {
    FT_Face face = g.face;
    // The size is set again because a later layout may have sized this shared face differently.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.0f)), 72, 72);
    const float px = originX + g.x;
    const int ipx = static_cast<int>(std::floor(px));
    // The fractional part of the pen goes into the outline as a 26.6 shift, and the whole part is
    // added when the bitmap is copied.
    FT_Vector delta{static_cast<FT_Pos>(std::lround((px - ipx) * 64.0f)), 0};
    FT_Set_Transform(face, nullptr, &delta);
    FT_Glyph glyph = nullptr;
    const bool loaded = FT_Load_Glyph(face, g.index, kGlyphLoad | FT_LOAD_NO_BITMAP) == 0 &&
                        FT_Get_Glyph(face->glyph, &glyph) == 0;
    // Resetting the transform keeps later glyph loads from this face unshifted.
    FT_Set_Transform(face, nullptr, nullptr);
    if (!loaded) return;
    if (strokeRadius > 0) {
        FT_Stroker stroker = Fonts::shared().stroker();
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(std::lround(strokeRadius * 64.0f)), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
        // The border is taken on the outer side and replaces the glyph; a non-outline glyph or a
        // failure draws nothing.
        if (glyph->format != FT_GLYPH_FORMAT_OUTLINE || FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1) != 0) {
            FT_Done_Glyph(glyph);
            return;
        }
    }
    // The conversion replaces the glyph with its bitmap. bg->top counts upward from the baseline,
    // hence the subtraction.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        const FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
        const FT_Bitmap& b = bg->bitmap;
        const int left = ipx + bg->left;
        const int top = static_cast<int>(std::lround(baseline)) - bg->top;
        for (unsigned row = 0; row < b.rows; ++row) {
            const int y = top + static_cast<int>(row);
            if (y < 0 || y >= height) continue;
            const unsigned char* src = b.buffer + static_cast<long>(row) * b.pitch;
            for (unsigned col = 0; col < b.width; ++col) {
                const int x = left + static_cast<int>(col);
                if (x < 0 || x >= width) continue;
                // Mono bitmaps store one bit per pixel, most significant bit first.
                const float cov = b.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[col >> 3] >> (7 - (col & 7))) & 1)
                                                                     : src[col] / 255.0f;
                if (cov > 0) blend(&pixels[(static_cast<size_t>(y) * width + x) * 4], colour, cov);
            }
        }
    }
    FT_Done_Glyph(glyph);
}

}  // namespace

float ResCanvas::text(const std::string& utf8, float cx, float cy, float pixelSize, Rgba colour, FontFace face,
                      float maxWidth, Rgba outline, float outlineWidth) {
    const std::vector<uint32_t> codes = codePoints(utf8);
    if (codes.empty() || pixelSize <= 0) return 0;
    const float wanted = pixelSize;
    // Hinted advances do not scale exactly with the size: shrink until it fits.
    float width = layout(codes, face, pixelSize, nullptr) + 2 * outlineWidth;
    // At most 8 shrinks, with the outline scaled alongside. The first scales by the exact ratio
    // (240 wide into 200 gives 0.833), and later ones undershoot a further 3%.
    for (int i = 0; i < 8 && maxWidth > 0 && width > maxWidth; ++i) {
        const float k = maxWidth / width * (i == 0 ? 1.0f : 0.97f);
        pixelSize *= k;
        outlineWidth *= k;
        width = layout(codes, face, pixelSize, nullptr) + 2 * outlineWidth;
    }
    std::vector<PlacedGlyph> glyphs;
    width = layout(codes, face, pixelSize, &glyphs);
    const float left = cx - width / 2;
    // Capitals centred on cy: DejaVu's cap height is 0.73 em.
    const float baseline = cy + pixelSize * 0.365f;
    // Recorded before drawing so that the sampled pixels are the background the text is read
    // against.
    record(utf8, left, width, baseline, pixelSize, wanted, colour, outline, outlineWidth);
    if (outlineWidth > 0 && outline.a > 0) {
        // All strokes go down before any fill, so a stroke never covers a neighbouring glyph's
        // fill.
        for (const PlacedGlyph& g : glyphs) drawGlyph(m_pixels, m_width, m_height, g, pixelSize, left, baseline, outline, outlineWidth);
    }
    for (const PlacedGlyph& g : glyphs) drawGlyph(m_pixels, m_width, m_height, g, pixelSize, left, baseline, colour, 0);
    // The returned width adds the outline width on both sides.
    return width + 2 * std::max(0.0f, outlineWidth);
}

// Left-aligned at x, with no outline and no shrinking, so the wanted size equals the drawn size.
float ResCanvas::textLeft(const std::string& utf8, float x, float cy, float pixelSize, Rgba colour, FontFace face) {
    const std::vector<uint32_t> codes = codePoints(utf8);
    if (codes.empty() || pixelSize <= 0) return 0;
    std::vector<PlacedGlyph> glyphs;
    const float width = layout(codes, face, pixelSize, &glyphs);
    const float baseline = cy + pixelSize * 0.365f;
    record(utf8, x, width, baseline, pixelSize, pixelSize, colour, Rgba{0, 0, 0, 0}, 0);
    for (const PlacedGlyph& g : glyphs) drawGlyph(m_pixels, m_width, m_height, g, pixelSize, x, baseline, colour, 0);
    return width;
}

// Measures only: nothing is drawn or recorded.
float ResCanvas::textWidth(const std::string& utf8, float pixelSize, FontFace face) {
    const std::vector<uint32_t> codes = codePoints(utf8);
    return codes.empty() || pixelSize <= 0 ? 0 : layout(codes, face, pixelSize, nullptr);
}

void ResCanvas::record(const std::string& utf8, float left, float width, float baseline, float size, float wanted,
                       Rgba colour, Rgba outline, float outlineWidth) {
    TextRun run;
    run.text = utf8;
    // The box widens by the outline only when the outline is visible.
    const float edge = outline.a > 0 ? std::max(0.0f, outlineWidth) : 0.0f;
    // Capitals and digits reach 0.73 em above the baseline, descenders 0.24 em below.
    run.left = left - edge;
    run.right = left + width + edge;
    run.top = baseline - size * 0.76f - edge;
    run.bottom = baseline + size * 0.24f + edge;
    run.size = size;
    run.wanted = wanted;
    run.colour = colour;
    run.outline = outline;
    run.outlineWidth = edge;
    // What the text is read against: the pixels under its middle band, before it is drawn.
    const float y0 = baseline - size * 0.6f, y1 = baseline - size * 0.1f;
    for (int j = 0; j <= 2; ++j) {
        const int y = static_cast<int>(y0 + (y1 - y0) * j / 2);
        // Three rows across the middle band, stepping by at least 2 px or width/12. A width of 120
        // gives step 10: 12 samples per row, 36 in all.
        for (float x = left + 1; x < left + width; x += std::max(2.0f, width / 12)) {
            run.under.push_back({static_cast<int>(x), y, at(static_cast<int>(x), y)});
        }
    }
    m_runs.push_back(run);
}

// Clipped to this canvas. Fully transparent source pixels are skipped, and the rest are blended
// with their own alpha.
void ResCanvas::blit(const ResCanvas& src, int x, int y) {
    for (int sy = 0; sy < src.m_height; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= m_height) continue;
        for (int sx = 0; sx < src.m_width; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= m_width) continue;
            const uint8_t* s = &src.m_pixels[(static_cast<size_t>(sy) * src.m_width + sx) * 4];
            if (s[3] == 0) continue;
            blend(&m_pixels[(static_cast<size_t>(dy) * m_width + dx) * 4], Rgba{s[0], s[1], s[2], s[3]}, 1.0f);
        }
    }
}

// In drawing order, the same order as m_runs.
std::vector<std::string> ResCanvas::textLines() const {
    std::vector<std::string> lines;
    for (const TextRun& run : m_runs) lines.push_back(run.text);
    return lines;
}

std::string ResCanvas::png() const { return encodePng(m_width, m_height, m_pixels.data()); }

std::string ResCanvas::jpeg(int quality) const {
    // The pixels are passed as 4-channel data, and quality goes to the JPEG encoder unchanged.
    return encodeJpeg(m_width, m_height, std::string(m_pixels.begin(), m_pixels.end()), 4, quality);
}

}  // namespace resgen
