/*
 * Lays out and rasterizes text with FreeType and fontconfig. Each public entry point takes the
 * FontStore mutex, then resolves a face: the request's font file, else a named installed font,
 * else the system font. It sets that face to the request's pixel size and wraps each
 * newline-separated line of the text with Typesetter. Measuring stops at the line sizes.
 * Rasterizing adds cached glyph coverage into fill and stroke masks, blurs a shadow mask and
 * composites all three into premultiplied RGBA. FontStore keeps faces, name lookups, fallbacks,
 * advances and glyph bitmaps for the process's life, emptying the glyph and advance caches whole
 * when they fill.
 */
#include "platform/linux/VXTextRasterizer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/VXCommon.h"
#include "platform/VXFileReader.h"

NS_VX_BEGIN

namespace {

// The system font: the family is asked of fontconfig first, and the fixed path is used only when
// fontconfig knows no such family.
const char* const kSystemFamily = "DejaVu Sans";
const char* const kSystemFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const int kMaxFontSize = 4096;  // far past any label; keeps FreeType's 16-bit sizes in range

struct FontFile {
    std::string path;
    int index = 0;
    // Orders by path, then by face index within a collection file, as std::map requires.
    bool operator<(const FontFile& o) const { return path != o.path ? path < o.path : index < o.index; }
};

// A glyph's coverage at one size, filled or stroked, ready to add into a mask.
struct GlyphBitmap {
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<unsigned char> coverage;
    bool colour = false;  // a colour bitmap glyph, which is not drawn
};

// Keys hold the face pointer, so entries stay meaningful only while faces stay open; FontStore
// closes cached faces only in its destructor.
struct GlyphKey {
    FT_Face face;
    unsigned size;      // pixels per em
    FT_UInt index;
    long strokeRadius;  // 26.6 pixels; 0 for the filled glyph
    bool operator==(const GlyphKey& o) const {
        return face == o.face && size == o.size && index == o.index && strokeRadius == o.strokeRadius;
    }
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
        size_t h = std::hash<const void*>()(k.face);
        // Folds the fields with multiplier 31; equal keys always hash equally, which is all the
        // map needs.
        h = h * 31 + k.size;
        h = h * 31 + k.index;
        return h * 31 + static_cast<size_t>(k.strokeRadius);
    }
};

// Light hinting target, lighter than FreeType's default hinting.
const FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;
const size_t kMaxCachedGlyphs = 4096;
// 8u << 20 is 8 MiB of coverage bytes.
const size_t kMaxCachedGlyphBytes = 8u << 20;

// Process-wide fonts: FreeType, fontconfig, opened faces and name lookups. FreeType faces are not
// thread-safe, so every use holds the mutex.
class FontStore {
public:
    std::mutex mutex;

    // Faces are closed before the library that made them.
    ~FontStore() {
        for (auto& f : m_faces)
            if (f.second) FT_Done_Face(f.second);
        if (m_library) FT_Done_FreeType(m_library);
        if (m_config) FcConfigDestroy(m_config);
    }

    FT_Library library() {
        // A failed init leaves m_library null, so the next call tries again.
        if (!m_library && FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
        return m_library;
    }

    // A face of an installed font file; with `why`, of a font file among the resources, read like
    // every resource file (a regular file no larger than a font may be), the reason it is not
    // going to `why`.
    FT_Face face(const FontFile& file, std::string* why = nullptr) {
        // Hits include cached failures: a file that failed once returns null again and leaves
        // `why` empty.
        auto it = m_faces.find(file);
        if (it != m_faces.end()) return it->second;
        FT_Face face = nullptr;
        if (library() && why) {
            unsigned long size = 0;
            std::unique_ptr<unsigned char[]> bytes(
                VXFileReader::read(file.path, VXFileReader::kFont, &size, nullptr, why));
            if (bytes && FT_New_Memory_Face(m_library, bytes.get(), static_cast<FT_Long>(size), file.index, &face) == 0) {
                m_fontBytes.push_back(std::move(bytes));
            } else {
                // If bytes were read but rejected, the reason is replaced; if no bytes were read,
                // read's own reason stays.
                if (bytes) *why = "not a font FreeType reads";
                face = nullptr;
            }
        } else if (library() && FT_New_Face(m_library, file.path.c_str(), file.index, &face) != 0) {
            face = nullptr;
        }
        // A face with neither outlines nor bitmap strikes can draw nothing at any size.
        if (face && !FT_IS_SCALABLE(face) && face->num_fixed_sizes == 0) {
            FT_Done_Face(face);
            face = nullptr;
        }
        // Failures are cached too, so a bad file is not opened again.
        m_faces[file] = face;
        return face;
    }

    // The installed font answering to `name`, or an empty path.
    FontFile installed(const std::string& name) {
        auto it = m_names.find(name);
        if (it != m_names.end()) return it->second;
        FontFile found = lookUp(name);
        // Misses are remembered as an empty path, so each name asks fontconfig only once.
        m_names[name] = found;
        return found;
    }

    // Advance of a glyph at the face's current size, in pixels.
    double advance(FT_Face face, FT_UInt index) {
        // A radius of -1 keeps advance keys apart from glyph keys, which use 0 or more. y_ppem
        // makes the same glyph at another size a separate entry.
        const GlyphKey key{face, face->size->metrics.y_ppem, index, -1};
        auto it = m_advances.find(key);
        if (it != m_advances.end()) return it->second;
        double a = 0;
        // advance.x is 26.6 fixed point, so 640 means 10 pixels; a failed load caches 0.
        if (FT_Load_Glyph(face, index, kLoadFlags) == 0) a = face->glyph->advance.x / 64.0;
        // At the limit the whole cache is dropped, not just the oldest entries.
        if (m_advances.size() >= kMaxCachedGlyphs) m_advances.clear();
        m_advances[key] = a;
        return a;
    }

    // The glyph's coverage at the face's current size; stroked when `stroker` is given. The
    // result stays valid until the next call.
    const GlyphBitmap& glyph(FT_Face face, FT_UInt index, FT_Stroker stroker, long strokeRadius) {
        const GlyphKey key{face, face->size->metrics.y_ppem, index, stroker ? strokeRadius : 0};
        auto it = m_glyphs.find(key);
        if (it != m_glyphs.end()) return it->second;
        if (m_glyphs.size() >= kMaxCachedGlyphs || m_glyphBytes >= kMaxCachedGlyphBytes) {
            m_glyphs.clear();
            m_glyphBytes = 0;
        }
        // The entry exists before rendering starts, so a glyph that fails to load, stroke or
        // render stays cached as an empty bitmap (width 0) and blits nothing.
        GlyphBitmap& out = m_glyphs[key];
        FT_Glyph g = nullptr;
        if (FT_Load_Glyph(face, index, kLoadFlags) != 0 || FT_Get_Glyph(face->glyph, &g) != 0) return out;
        // Only outlines can be stroked, so a bitmap glyph asked for its stroke gives nothing. With
        // destroy set, FT_Glyph_Stroke replaces g with the stroked glyph.
        if (stroker && (g->format != FT_GLYPH_FORMAT_OUTLINE || FT_Glyph_Stroke(&g, stroker, 1) != 0)) {
            FT_Done_Glyph(g);
            return out;
        }
        // Renders 8-bit anti-aliased coverage, replacing g with the bitmap glyph.
        if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
            const FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(g);
            const FT_Bitmap& b = bg->bitmap;
            if (b.pixel_mode == FT_PIXEL_MODE_GRAY || b.pixel_mode == FT_PIXEL_MODE_MONO) {
                out.left = bg->left, out.top = bg->top;
                out.width = static_cast<int>(b.width), out.rows = static_cast<int>(b.rows);
                out.coverage.resize(static_cast<size_t>(b.width) * b.rows);
                // Only coverage bytes count towards the byte limit.
                m_glyphBytes += out.coverage.size();
                for (unsigned y = 0; y < b.rows; ++y) {
                    // pitch is the byte distance between rows, which can exceed the width.
                    const unsigned char* src = b.buffer + static_cast<long>(y) * b.pitch;
                    unsigned char* dst = out.coverage.data() + static_cast<size_t>(y) * b.width;
                    // Mono rows hold one bit per pixel, most significant bit first: x = 10 reads
                    // byte 1 with mask 0x80 >> 2 = 0x20, giving 255 or 0.
                    for (unsigned x = 0; x < b.width; ++x)
                        dst[x] = b.pixel_mode == FT_PIXEL_MODE_GRAY ? src[x] : ((src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0);
                }
            } else {
                // Any other pixel mode, colour bitmaps among them, leaves the coverage empty and
                // only sets the flag.
                out.colour = true;
            }
        }
        FT_Done_Glyph(g);
        return out;
    }

    FontFile system() {
        FontFile f = installed(kSystemFamily);
        if (f.path.empty()) f.path = kSystemFontPath;
        return f;
    }

    // The face fontconfig offers for a character the chosen font lacks (CJK in DejaVu, say), or
    // null when no installed font has it.
    FT_Face fallback(char32_t cp) {
        // Cached per code point, misses included, so fontconfig is asked once per character.
        auto it = m_fallbacks.find(cp);
        if (it == m_fallbacks.end()) {
            FT_Face found = nullptr;
            const FontFile file = holding(cp);
            if (!file.path.empty()) {
                FT_Face candidate = face(file);
                // fontconfig answers with its best match even when no font has the character, so
                // the face is checked for it.
                if (candidate && FT_Get_Char_Index(candidate, cp) != 0) found = candidate;
            }
            it = m_fallbacks.emplace(cp, found).first;
        }
        return it->second;
    }

private:
    FcConfig* config() {
        // Loads the default configuration and font list on first use; a failure leaves it null,
        // and the next call retries.
        if (!m_config) m_config = FcInitLoadConfigAndFonts();
        return m_config;
    }

    static FontFile fileOf(FcPattern* p) {
        FontFile f;
        FcChar8* path = nullptr;
        int index = 0;
        if (FcPatternGetString(p, FC_FILE, 0, &path) == FcResultMatch && path) f.path = reinterpret_cast<char*>(path);
        if (FcPatternGetInteger(p, FC_INDEX, 0, &index) == FcResultMatch) f.index = index;
        return f;
    }

    // First font whose `property` is exactly `name` (any case).
    FontFile listed(const char* property, const std::string& name) {
        FontFile f;
        FcPattern* pattern = FcPatternCreate();
        // Only the file and index are read from each listed font.
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_STYLE, nullptr);
        if (pattern && objects) {
            FcPatternAddString(pattern, property, reinterpret_cast<const FcChar8*>(name.c_str()));
            if (FcFontSet* set = FcFontList(config(), pattern, objects)) {
                // Only the first font of the set is used.
                if (set->nfont > 0) f = fileOf(set->fonts[0]);
                FcFontSetDestroy(set);
            }
        }
        if (objects) FcObjectSetDestroy(objects);
        if (pattern) FcPatternDestroy(pattern);
        return f;
    }

    FontFile holding(char32_t cp) {
        FontFile f;
        if (!config()) return f;
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* set = FcCharSetCreate();
        // The pattern asks for a scalable font whose character set holds cp; the two substitutions
        // fill in defaults before matching.
        FcCharSetAddChar(set, cp);
        FcPatternAddCharSet(pattern, FC_CHARSET, set);
        FcCharSetDestroy(set);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(config(), pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config(), pattern, &result)) {
            f = fileOf(match);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        return f;
    }

    FontFile lookUp(const std::string& name) {
        FontFile f;
        if (name.empty() || !config()) return f;
        // Family: let fontconfig pick the regular style, but only accept a font of that family
        // (fontconfig always answers with something).
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        FcConfigSubstitute(config(), pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config(), pattern, &result)) {
            FcChar8* family = nullptr;
            // A match may carry several family names; any one equal to the request, ignoring case,
            // accepts it.
            for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
                if (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(name.c_str())) == 0) {
                    f = fileOf(match);
                    break;
                }
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        // A name that is no family is tried next as a PostScript name, then as a full name.
        if (f.path.empty()) f = listed(FC_POSTSCRIPT_NAME, name);
        if (f.path.empty()) f = listed(FC_FULLNAME, name);
        return f;
    }

    FT_Library m_library = nullptr;
    FcConfig* m_config = nullptr;
    std::map<FontFile, FT_Face> m_faces;
    std::map<std::string, FontFile> m_names;
    std::unordered_map<char32_t, FT_Face> m_fallbacks;
    std::unordered_map<GlyphKey, GlyphBitmap, GlyphKeyHash> m_glyphs;
    size_t m_glyphBytes = 0;
    std::unordered_map<GlyphKey, double, GlyphKeyHash> m_advances;
    // The bytes of the faces read from the resources, which live as long as their faces.
    std::vector<std::unique_ptr<unsigned char[]>> m_fontBytes;
};

FontStore& store() {
    // Built on first use and kept until exit; all access goes through its mutex.
    static FontStore s;
    return s;
}

// Caller holds the store's mutex.
FontFile chooseFont(const VXTextRequest& r, FT_Face* face) {
    // Order: the request's font file, read as a resource with the reason logged if it fails; then
    // the named installed font; then the system font.
    FontStore& s = store();
    FontFile file;
    if (!r.fontFile.empty()) {
        file.path = r.fontFile;
        std::string why;
        if ((*face = s.face(file, &why))) return file;
        VXLog("warning: cannot open font file %s: %s", r.fontFile.c_str(), why.empty() ? "no such font" : why.c_str());
    }
    if (!r.fontName.empty()) {
        file = s.installed(r.fontName);
        if (!file.path.empty() && (*face = s.face(file))) return file;
    }
    file = s.system();
    *face = s.face(file);
    // If even the system font fails, the path is empty and the face null, which tells the caller
    // no font was found.
    if (!*face) file.path.clear();
    return file;
}

char32_t nextCodePoint(const std::string& s, size_t* i) {
    // Precondition: *i < s.size(). Decodes one UTF-8 character and moves *i past it; for example
    // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    const unsigned char c = static_cast<unsigned char>(s[(*i)++]);
    if (c < 0x80) return c;
    int extra = 0;
    char32_t cp = 0, min = 0;
    // A stray continuation byte, or a lead byte above F7, becomes U+FFFD and consumes one byte.
    if ((c & 0xe0) == 0xc0) extra = 1, cp = c & 0x1f, min = 0x80;
    else if ((c & 0xf0) == 0xe0) extra = 2, cp = c & 0x0f, min = 0x800;
    else if ((c & 0xf8) == 0xf0) extra = 3, cp = c & 0x07, min = 0x10000;
    else return 0xfffd;
    for (int k = 0; k < extra; ++k) {
        // A missing or wrong continuation byte is not consumed, so it is read again as the next
        // character's lead.
        if (*i >= s.size() || (static_cast<unsigned char>(s[*i]) & 0xc0) != 0x80) return 0xfffd;
        cp = (cp << 6) | (static_cast<unsigned char>(s[(*i)++]) & 0x3f);
    }
    // Overlong forms (C0 80 decodes to 0, below its minimum of 0x80), values past U+10FFFF and
    // surrogates become U+FFFD.
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0xfffd;
    return cp;
}

struct PlacedGlyph {
    FT_Face face;  // the chosen font's, or a fallback's for a character it lacks
    FT_UInt index;
    double x;  // pen position from the line's left edge, pixels
};

struct LaidLine {
    std::vector<PlacedGlyph> glyphs;
    double width = 0;
    size_t end = 0;  // past its last character that counts in its width, in bytes of its line of the text
};

struct Layout {
    std::vector<LaidLine> lines;         // every drawn line, wrapped, from the top
    std::vector<VXTextLineSize> sizes;   // one per line of the text
    double lineHeight = 0;
    double ascender = 0;
};

// Declared ahead because itemOf sizes fallback faces before setSize is defined.
bool setSize(FT_Face face, int size);

class Typesetter {
public:
    // Kerning is looked up only when the chosen face carries kerning data.
    Typesetter(FT_Face face, int size) : m_face(face), m_size(size), m_kerning(FT_HAS_KERNING(face)) {}

    struct Item {
        FT_Face face;
        FT_UInt index;
        bool space;
        size_t end = 0;  // past its character in the wrapped text, in bytes
    };

    // The glyph for `cp`: the chosen face's, else a fallback face's (set to the same size), else
    // the chosen face's missing-glyph box.
    Item itemOf(char32_t cp) {
        // U+3000, the ideographic space, breaks lines as ' ' does.
        const bool space = cp == ' ' || cp == 0x3000;
        FT_UInt index = FT_Get_Char_Index(m_face, cp);
        // Control characters and spaces keep the chosen face even at index 0, so they never pull
        // in a fallback.
        if (index != 0 || cp < 0x20 || space) return {m_face, index, space, 0};
        FT_Face other = store().fallback(cp);
        // Fallback faces are shared through the store, so each use sets them to this size again.
        if (!other || !setSize(other, m_size)) return {m_face, 0, false, 0};
        return {other, FT_Get_Char_Index(other, cp), false, 0};
    }

    double advance(const Item& item) { return store().advance(item.face, item.index); }

    double kern(const Item& left, const Item& right) {
        // A pair that involves a fallback glyph, or the missing-glyph index 0, gets no kerning.
        if (!m_kerning || !left.index || !right.index || left.face != m_face || right.face != m_face) return 0;
        FT_Vector delta{0, 0};
        if (FT_Get_Kerning(m_face, left.index, right.index, FT_KERNING_DEFAULT, &delta) != 0) return 0;
        return delta.x / 64.0;
    }

    // Breaks one line of the text into lines no wider than maxWidth, at spaces where possible,
    // and stops after `maxLines` of them (the rest would not be shown).
    void wrap(const std::string& text, double maxWidth, std::vector<LaidLine>* out,
              size_t maxLines = static_cast<size_t>(-1)) {
        // Each item records the byte offset just past its character, which gives where a line
        // ends.
        std::vector<Item> items;
        for (size_t i = 0; i < text.size();) {
            char32_t cp = nextCodePoint(text, &i);
            // Carriage returns are dropped, and a tab counts as one space.
            if (cp == '\r') continue;
            if (cp == '\t') cp = ' ';
            items.push_back(itemOf(cp));
            items.back().end = i;
        }
        // Lines are appended to `out`; `first` lets only this call's lines count against maxLines.
        const size_t first = out->size();
        LaidLine line;
        // pen is the line's width so far, spaces included; ink is its width up to the end of its
        // last word.
        double pen = 0, ink = 0;
        size_t inkEnd = 0;  // past the last character that is not a space at a break
        Item previous{m_face, 0, false, 0};
        auto place = [&](const Item& item) {
            if (!line.glyphs.empty()) pen += kern(previous, item);
            line.glyphs.push_back({item.face, item.index, pen});
            pen += advance(item);
            previous = item;
        };
        // False once the lines wanted are there.
        auto finish = [&](double width, size_t end) {
            line.width = width;
            line.end = end;
            out->push_back(std::move(line));
            line = LaidLine();
            pen = ink = 0;
            previous = Item{m_face, 0, false, 0};
            return out->size() - first < maxLines;
        };
        size_t i = 0;
        while (i < items.size()) {
            // [i, j) is the next word: a run of items that are not spaces.
            size_t j = i;
            while (j < items.size() && !items[j].space) ++j;
            double word = 0;
            // The word's width includes kerning between its own characters but not before its
            // first.
            for (size_t k = i; k < j; ++k) word += (k > i ? kern(items[k - 1], items[k]) : 0) + advance(items[k]);
            // A word breaks the line only when the line already holds glyphs; a word that starts a
            // line is never moved down.
            const bool breaks = j > i && !line.glyphs.empty() && pen + kern(previous, items[i]) + word > maxWidth;
            // The closed line ends at its last word, so the spaces before the break add to neither
            // its width nor its end.
            if (breaks && !finish(ink, inkEnd)) return;
            // For example, with maxWidth 50 and a 120-pixel word at a line start, characters are
            // placed until the next one would pass 50. The line is then closed at the previous
            // character's end, and so on.
            if (line.glyphs.empty() && word > maxWidth) {
                // A word wider than the box is broken between characters.
                for (size_t k = i; k < j; ++k) {
                    if (!line.glyphs.empty() && pen + kern(previous, items[k]) + advance(items[k]) > maxWidth &&
                        !finish(pen, items[k - 1].end)) {
                        return;
                    }
                    place(items[k]);
                }
            } else {
                for (size_t k = i; k < j; ++k) place(items[k]);
            }
            // ink and inkEnd mark where a break after this word would end the line.
            ink = pen;
            if (j > i) inkEnd = items[j - 1].end;
            while (j < items.size() && items[j].space) place(items[j++]);
            // The loop ends with the last line still open. The finish after it closes that line
            // even for empty text, giving one line of width 0. For that line, ink 90 and pen 110
            // in a 100-wide box give width min(110, max(90, 100)) = 100.
            i = j;
        }
        // Spaces at a break are dropped; the last line keeps its own as far as the box allows.
        finish(std::min(pen, std::max(ink, maxWidth)), text.size());
    }

private:
    FT_Face m_face;
    int m_size;
    bool m_kerning;
};

bool setSize(FT_Face face, int size) {
    // Sizes outside 1..4096 fail before reaching FreeType.
    if (size <= 0 || size > kMaxFontSize) return false;
    if (FT_IS_SCALABLE(face)) return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) == 0;
    // Bitmap-only font: the strike nearest the size.
    int best = 0;
    // Ties keep the earlier strike: with strikes 12 and 16, size 14 selects 12.
    for (int i = 1; i < face->num_fixed_sizes; ++i)
        if (std::abs(face->available_sizes[i].height - size) < std::abs(face->available_sizes[best].height - size)) best = i;
    return FT_Select_Size(face, best) == 0;
}

// The request's face at its size, and what its box holds.
struct TextBox {
    FT_Face face = nullptr;
    double lineHeight = 0;
    double ascender = 0;
    double maxWidth = 0;
    size_t maxLines = 1;  // of one line of the text, wrapped
};

// Caller holds the store's mutex. False when no font can be found at the request's size.
bool textBoxOf(const VXTextRequest& r, TextBox* box) {
    // Only the face matters here; chooseFont's path is dropped.
    chooseFont(r, &box->face);
    if (!box->face || !setSize(box->face, r.fontSize)) return false;
    const FT_Size_Metrics& m = box->face->size->metrics;
    // Metrics are 26.6, so a height of 1088 is 17 pixels. A face that reports no line height uses
    // ascender minus descender, the descender being negative.
    box->lineHeight = m.height / 64.0;
    box->ascender = m.ascender / 64.0;
    if (box->lineHeight <= 0) box->lineHeight = (m.ascender - m.descender) / 64.0;
    box->maxWidth = vxTextConstraintWidth(r.layout.boxWidth);
    const double maxHeight = vxTextConstraintHeight(r.layout.boxHeight);
    if (box->lineHeight > 0) {
        // The box height divided by the line height, at least 1 and capped at 1e9 before the
        // conversion: height 50 with line height 17 gives 2.
        box->maxLines = std::max<size_t>(1, static_cast<size_t>(std::min(maxHeight / box->lineHeight, 1e9)));
    }
    return true;
}

// Caller holds the store's mutex.
bool typeset(const VXTextRequest& r, FT_Face* faceOut, Layout* layout) {
    TextBox box;
    if (!textBoxOf(r, &box)) return false;
    *faceOut = box.face;
    layout->lineHeight = box.lineHeight;
    layout->ascender = box.ascender;
    // Empty text leaves no lines and no sizes.
    if (r.text.empty()) return true;

    Typesetter setter(box.face, r.fontSize);
    size_t start = 0;
    while (true) {
        // Each newline-separated line is wrapped on its own with up to maxLines lines, so several
        // text lines can lay out more lines than the box holds. A trailing newline adds a final
        // empty line.
        const size_t end = r.text.find('\n', start);
        std::vector<LaidLine> wrapped;
        const size_t length = end == std::string::npos ? std::string::npos : end - start;
        setter.wrap(r.text.substr(start, length), box.maxWidth, &wrapped, box.maxLines);
        VXTextLineSize size;
        for (LaidLine& l : wrapped) {
            size.width = std::max(size.width, static_cast<float>(l.width));
            layout->lines.push_back(std::move(l));
        }
        // A line's height is its count of wrapped lines times the line height.
        size.height = static_cast<float>(wrapped.size() * layout->lineHeight);
        layout->sizes.push_back(size);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

// Adds a glyph's coverage into an 8-bit mask, clipped to it.
void blit(const GlyphBitmap& g, int penX, int baseline, unsigned char* mask, int width, int height) {
    // The bitmap starts g.left right of the pen and g.top above the baseline; x0..x1 and the row
    // range clip it to the mask.
    const int left = penX + g.left, top = baseline - g.top;
    const int x0 = std::max(0, -left), x1 = std::min(g.width, width - left);
    for (int row = std::max(0, -top); row < g.rows && top + row < height; ++row) {
        const unsigned char* src = g.coverage.data() + static_cast<size_t>(row) * g.width;
        unsigned char* dst = mask + static_cast<size_t>(top + row) * width;
        // Coverage adds and saturates at 255, so overlapping glyphs never wrap around.
        for (int col = x0; col < x1; ++col) dst[left + col] = static_cast<unsigned char>(std::min(255, dst[left + col] + src[col]));
    }
}

// Three box passes along rows, then along columns: close to a Gaussian of the blur radius.
void blur(std::vector<float>* values, int width, int height, double radius) {
    // Zero, negative and NaN radii return at once.
    if (!(radius > 0)) return;
    // Box half-width r from sigma: radius 6 gives sigma 3 and r = round((sqrt(37) - 1) / 2) =
    // round(2.54) = 3, a box 7 wide. Radius 1 gives r 0, so no blur.
    const double sigma = radius / 2;
    const int r = static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    if (r <= 0) return;
    std::vector<float>& v = *values;
    std::vector<float> line(static_cast<size_t>(std::max(width, height)));
    const float scale = 1.0f / static_cast<float>(2 * r + 1);
    auto pass = [&](size_t first, size_t step, int count) {
        // The line is copied first so the running sum reads inputs, not values this pass has
        // already written.
        for (int k = 0; k < count; ++k) line[k] = v[first + k * step];
        float sum = 0;
        // Window [k-r, k+r]: samples past the edges count as zero while the divisor stays 2r+1, so
        // edges fade.
        for (int k = 0; k <= r && k < count; ++k) sum += line[k];
        for (int k = 0; k < count; ++k) {
            v[first + k * step] = sum * scale;
            if (k + r + 1 < count) sum += line[k + r + 1];
            if (k - r >= 0) sum -= line[k - r];
        }
    };
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < height; ++y) pass(static_cast<size_t>(y) * width, 1, width);
    for (int p = 0; p < 3; ++p)
        for (int x = 0; x < width; ++x) pass(static_cast<size_t>(x), static_cast<size_t>(width), height);
}

// Clamps to [0, 1]; NaN gives 0.
float unit(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

}  // namespace

// The path is empty when no font at all is found.
std::string vxTextFontFile(const VXTextRequest& request) {
    std::lock_guard<std::mutex> lock(store().mutex);
    FT_Face face = nullptr;
    return chooseFont(request, &face).path;
}

bool vxMeasureText(const VXTextRequest& request, std::vector<VXTextLineSize>* lines) {
    std::lock_guard<std::mutex> lock(store().mutex);
    FT_Face face = nullptr;
    Layout layout;
    if (!typeset(request, &face, &layout)) return false;
    // lines is optional.
    if (lines) *lines = layout.sizes;
    return true;
}

bool vxShownTextLength(const VXTextRequest& request, size_t* length) {
    std::lock_guard<std::mutex> lock(store().mutex);
    TextBox box;
    if (!textBoxOf(request, &box)) return false;
    // room counts box lines left across the whole text, unlike typeset, which gives every text
    // line the full maxLines.
    size_t room = box.maxLines;
    Typesetter setter(box.face, request.fontSize);
    const std::string& text = request.text;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::vector<LaidLine> wrapped;
        setter.wrap(text.substr(start, end - start), box.maxWidth, &wrapped, room);
        room -= wrapped.size();
        // Example: a box of 2 lines and "ab\ncd\nef" with each line fitting. room reaches 0 after
        // "cd", so length = 3 + 2 = 5, covering "ab\ncd".
        if (room == 0) {
            *length = start + wrapped.back().end;
            return true;
        }
        // After a trailing newline, start equals text.size(), which ends the loop.
        start = end + 1;
    }
    *length = text.size();
    return true;
}

bool vxRasterizeText(const VXTextRequest& request, VXRasterizedText* out) {
    if (!out) return false;
    std::lock_guard<std::mutex> lock(store().mutex);
    FT_Face face = nullptr;
    Layout layout;
    if (!typeset(request, &face, &layout)) return false;
    const VXTextGeometry g = vxTextGeometry(request.layout, layout.sizes.data(), layout.sizes.size());
    const int width = g.pixelsWide(), height = g.pixelsHigh();
    if (width <= 0 || height <= 0) return false;

    const VXTextLayoutRequest& lr = request.layout;
    const size_t pixels = static_cast<size_t>(width) * height;
    std::vector<unsigned char> fill(pixels, 0), stroke;
    const bool stroking = lr.stroke && lr.strokeSize > 0;
    FT_Stroker stroker = nullptr;
    // The stroke is centred on the outline, as wide as the stroke size.
    const long strokeRadius = stroking ? std::max(1L, std::lround(std::min(lr.strokeSize, 1000.0f) * 32.0f)) : 0;
    if (stroking) {
        // A stroker that cannot be made fails the whole call.
        if (FT_Stroker_New(store().library(), &stroker) != 0) return false;
        FT_Stroker_Set(stroker, strokeRadius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        stroke.assign(pixels, 0);
    }

    bool skipped = false;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const LaidLine& line = layout.lines[i];
        double x = g.textLeft();
        // hAlign 3 centres each line in rectWidth and 2 aligns it right; any other value leaves it
        // at the left.
        if (g.hAlign == 3) x += (g.rectWidth - line.width) / 2;
        else if (g.hAlign == 2) x += g.rectWidth - line.width;
        // Mask rows run downward, so line i's baseline sits one ascender below the text top plus i
        // line heights.
        const double baselineY = g.textTop() + layout.ascender + static_cast<double>(i) * layout.lineHeight;
        // Once a line's top is below the mask, later lines are too, so the loop stops.
        if (baselineY - layout.lineHeight > height) break;
        const int baseline = static_cast<int>(std::lround(baselineY));
        for (const PlacedGlyph& pg : line.glyphs) {
            const int penX = static_cast<int>(std::lround(x + pg.x));
            // The stroke goes into its own mask so it can be coloured apart from the fill.
            if (stroker) blit(store().glyph(pg.face, pg.index, stroker, strokeRadius), penX, baseline, stroke.data(), width, height);
            const GlyphBitmap& filled = store().glyph(pg.face, pg.index, nullptr, 0);
            // Colour glyphs blit nothing but are remembered for one warning per call.
            skipped |= filled.colour;
            blit(filled, penX, baseline, fill.data(), width, height);
        }
    }
    if (stroker) FT_Stroker_Done(stroker);
    if (skipped) VXLog("warning: colour glyphs are not drawn on this platform");

    std::vector<float> shadow;
    long shiftX = 0, shiftY = 0;
    if (lr.shadow) {
        shadow.resize(pixels);
        // The shadow takes the shape of the larger of fill and stroke coverage, as 0..1.
        for (size_t p = 0; p < pixels; ++p) shadow[p] = std::max<int>(fill[p], stroking ? stroke[p] : 0) / 255.0f;
        // The blur radius is capped at 256.
        blur(&shadow, width, height, std::min(static_cast<double>(request.shadowBlur), 256.0));
        // Offsets are clamped to plus or minus 1e6 before rounding.
        shiftX = std::lround(std::max(-1e6f, std::min(1e6f, lr.shadowOffsetX)));
        shiftY = -std::lround(std::max(-1e6f, std::min(1e6f, lr.shadowOffsetY)));  // a positive offset moves it up
    }

    const float fr = unit(request.fillR), fg = unit(request.fillG), fb = unit(request.fillB);
    const float sr = unit(request.strokeR), sg = unit(request.strokeG), sb = unit(request.strokeB);
    // The shadow is black at a third of full opacity: it adds alpha only, no colour.
    const float shadowAlpha = 1.0f / 3.0f;
    // Rounds a 0..1 value to the nearest byte.
    auto byte = [](float v) { return static_cast<unsigned char>(v * 255.0f + 0.5f); };
    const unsigned fillBytes[3] = {byte(fr), byte(fg), byte(fb)};
    std::unique_ptr<unsigned char[]> rgba(new unsigned char[pixels * 4]);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t p = static_cast<size_t>(y) * width + x;
            unsigned char* o = rgba.get() + p * 4;
            float a = 0;
            if (!shadow.empty()) {
                // The shadow at (x, y) is sampled shiftX left and shiftY up of it; samples from
                // outside the mask are 0.
                const long sx = x - shiftX, sy = y - shiftY;
                if (sx >= 0 && sx < width && sy >= 0 && sy < height) a = shadowAlpha * shadow[static_cast<size_t>(sy) * width + sx];
            }
            const unsigned coverage = fill[p], strokeCoverage = stroking ? stroke[p] : 0;
            // Example for the integer path: fill byte 200 at coverage 128 gives (25600 + 127) /
            // 255 = 100.
            if (a == 0 && strokeCoverage == 0) {
                // Fill alone (most pixels): premultiplied colour in integers.
                o[0] = static_cast<unsigned char>((fillBytes[0] * coverage + 127) / 255);
                o[1] = static_cast<unsigned char>((fillBytes[1] * coverage + 127) / 255);
                o[2] = static_cast<unsigned char>((fillBytes[2] * coverage + 127) / 255);
                o[3] = static_cast<unsigned char>(coverage);
                continue;
            }
            // Shadow, then fill over it, then stroke over both.
            float r = 0, gr = 0, b = 0;
            const float fa = coverage / 255.0f;
            // Fill over shadow with premultiplied "over"; the black shadow contributes alpha only.
            r = fr * fa, gr = fg * fa, b = fb * fa, a = fa + a * (1 - fa);
            const float ka = strokeCoverage / 255.0f;
            // The stroke goes over both the same way.
            r = sr * ka + r * (1 - ka), gr = sg * ka + gr * (1 - ka), b = sb * ka + b * (1 - ka), a = ka + a * (1 - ka);
            o[0] = byte(r), o[1] = byte(gr), o[2] = byte(b), o[3] = byte(a);
        }
    }
    // Rows run top to bottom, width * 4 bytes each, in premultiplied RGBA.
    out->data = std::move(rgba);
    out->width = width;
    out->height = height;
    return true;
}

NS_VX_END
