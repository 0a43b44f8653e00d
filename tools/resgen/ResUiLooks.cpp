/*
 * Draws placeholder interface pictures onto ResCanvas bitmaps, and paintLook picks the drawing
 * function from the widget's look. Each drawing function sizes its canvas from the widget's w and
 * h through px and takes its fill from the widget's colour or a per-look default through colourOf.
 * Captions are split by linesOf and laid out by captionIn, with ground choosing a fill, text
 * colour and edge that keep the text readable. Plates and cards measure their covering children
 * through childBox and coveringChildren so that titles and body text stay clear of them. Pressed
 * and disabled buttons are made by restate recolouring the finished pixels, and paintTick reuses
 * paintLook for tabs and toggles.
 */
#include "ResUiLooks.h"

#include "ResPalette.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

const Rgba kInk = rgb(0x2B2F36);
const Rgba kPaper = rgb(0xE9ECF1);
const Rgba kEdge = rgb(0x59616E);
const Rgba kWhite = rgb(0xFFFFFF);
const Rgba kSlate = rgb(0x2B2F36);
const Rgba kSlateEdge = rgb(0x8A93A0);

// Always returns at least one line, so callers may read lines[0] without a check: "" gives {""},
// "A\nB" gives {"A","B"} and "NAME\n" gives {"NAME",""}.
std::vector<std::string> linesOf(const std::string& text) {
    // Every '\n' starts a line, a trailing one too ("NAME\n" is a title over an empty body).
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// A widget colour of zero means unset and falls back to the look's default.
Rgba colourOf(const UiWidget& w, uint32_t fallback) { return rgb(w.colour ? w.colour : fallback); }

// Text reads against its ground at 4.5:1 at least; a little above, for the soft edges.
constexpr float kReadable = 4.6f;
const Rgba kDarkText = rgb(0x1E2228);
const Rgba kNone{0, 0, 0, 0};

/** A fill that carries text, with the text's colour and edge: white text with a dark edge where
 *  white reads, else dark text; a middle tone that neither reads on is darkened until white
 *  does. */
struct Ground {
    Rgba fill, text, edge;
};
// Tries white text first, then dark text. Only if neither reaches kReadable does it darken the
// fill. The loop stops after 60 steps of 2% each even if white still falls short, and white text
// is returned either way. An edge is given only with white text, and kNone (alpha 0) marks no
// edge.
Ground ground(Rgba fill) {
    if (contrastRatio(kWhite, fill) >= kReadable) return {fill, kWhite, shade(fill, -0.6f)};
    if (contrastRatio(kDarkText, fill) >= kReadable) return {fill, kDarkText, kNone};
    for (int i = 0; i < 60 && contrastRatio(kWhite, fill) < kReadable; ++i) fill = shade(fill, -0.02f);
    return {fill, kWhite, shade(fill, -0.6f)};
}

/** Caption lines centred in the box (x, y, w, h) of the canvas, each line as large as fits. */
void captionIn(ResCanvas& c, const std::vector<std::string>& lines, float x, float y, float w, float h, Rgba colour,
               Rgba outline, float maxSize) {
    // The box is cut into n equal rows and each line is centred in its own row. For example, h =
    // 40 with two lines gives step 20, centres at y + 10 and y + 30, and size min(maxSize, 12.4).
    // Empty lines keep their row but draw nothing. Text is limited to w - 8 wide, and an outline
    // is drawn only when its alpha is non-zero, at least 1 px and thicker for larger text.
    const size_t n = lines.size();
    const float step = h / static_cast<float>(n);
    const float size = std::min(maxSize, step * 0.62f);
    for (size_t i = 0; i < n; ++i) {
        if (lines[i].empty()) continue;
        c.text(lines[i], x + w / 2, y + step * (i + 0.5f), size, colour, FontFace::SansBold, w - 8, outline,
               outline.a ? std::max(1.0f, size / 12) : 0);
    }
}
void captionIn(ResCanvas& c, const std::vector<std::string>& lines, float x, float y, float w, float h, const Ground& g,
               float maxSize) {
    captionIn(c, lines, x, y, w, h, g.text, g.edge, maxSize);
}

// Rounds to the nearest pixel, with a floor of 1 so that a zero or tiny size still makes a canvas:
// 0.4 gives 1 and 12.5 gives 13.
int px(float v) { return std::max(1, static_cast<int>(std::lround(v))); }

/** The box of child `c` in the picture of `u` (pixels, y down). */
struct Box {
    float x0, y0, x1, y1;
};
// The child's position is relative to the parent's centre with y up, and is turned into pixels
// from the top-left with y down. A scale of 0 counts as 1. For example, u at (100,200) sized
// 300×200 and c at (150,250) sized 40×20 gives left 200, top 50 and the box (180,40)-(220,60).
Box childBox(const UiWidget& u, const UiWidget& c) {
    const float s = c.scale == 0 ? 1.0f : c.scale;
    const float left = (c.x - u.x) + u.w / 2, top = u.h / 2 - (c.y - u.y);
    return {left - c.w * s / 2, top - c.h * s / 2, left + c.w * s / 2, top + c.h * s / 2};
}

/** The children whose pictures lie over this one (lights, frames and veils meant to lie over it
 *  are left out). */
std::vector<Box> coveringChildren(const UiWidget& u) {
    std::vector<Box> boxes;
    // Only direct children are checked, and children with no area are skipped as well as the
    // overlay looks.
    for (const UiWidget& c : u.children) {
        switch (c.look) {
            case UiLook::None:
            case UiLook::Dim:
            case UiLook::Clear:
            case UiLook::Glow:
            case UiLook::Tree:
            case UiLook::Cloud:
            case UiLook::Hand:
            case UiLook::Frame:
            case UiLook::Veil: continue;
            default: break;
        }
        if (c.w <= 0 || c.h <= 0) continue;
        boxes.push_back(childBox(u, c));
    }
    return boxes;
}

/** The width a line centred at `cx` may take in the band [y0, y1) of `u` so that it keeps clear
 *  of the children there, at most `widest`. */
float clearWidth(const UiWidget& u, float cx, float y0, float y1, float widest) {
    // Each child overlapping the band vertically narrows the half-width to its gap from cx minus a
    // 6 px margin, and a child straddling cx closes the line entirely. For example, widest 276 at
    // cx 150 with a box starting at x0 = 250 gives half min(138, 94), so the width is 188.
    float half = widest / 2;
    for (const Box& b : coveringChildren(u)) {
        if (b.y1 <= y0 || b.y0 >= y1) continue;
        if (b.x0 >= cx) {
            half = std::min(half, b.x0 - 6 - cx);
        } else if (b.x1 <= cx) {
            half = std::min(half, cx - b.x1 - 6);
        } else {
            half = 0;
        }
    }
    return std::max(0.0f, 2 * half);
}

/** The bottom of the body text area of `u` starting at `top`: clear of the children below it
 *  and of the reserved strip. */
float bodyBottom(const UiWidget& u, float top, float x0, float x1, float bottom) {
    // The reserved strip (textBottom) is taken off first. Then each child overlapping [x0, x1]
    // that starts below top pulls the bottom up to 4 px above it. The result stays at least top +
    // 1, so the height given to captionIn is never zero or negative.
    bottom -= u.textBottom;
    for (const Box& b : coveringChildren(u)) {
        if (b.x1 <= x0 || b.x0 >= x1 || b.y0 <= top) continue;
        bottom = std::min(bottom, b.y0 - 4);
    }
    return std::max(top + 1, bottom);
}

/** The left part of a one-line picture that holds its caption (captionW), else all of it. */
float captionWidth(const UiWidget& u, float W) { return u.captionW > 0 ? std::min(u.captionW, W) : W; }

// The pictures of the looks. `state` 0 normal, 1 pressed, 2 disabled (buttons); 0 off, 1 on
// (check boxes).

ResCanvas plate(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    ResCanvas c(W, H);
    // Slate is the dark version of Plate, with the same layout and swapped fill, edge and ink.
    const bool dark = u.look == UiLook::Slate;
    const Rgba ink = dark ? kWhite : kInk;
    c.roundRect(1.5f, 1.5f, W - 3, H - 3, std::min(14.0f, H / 4.0f), dark ? kSlate : kPaper, dark ? kSlateEdge : kEdge, 3);
    const std::vector<std::string> lines = linesOf(u.caption);
    float top = 8;
    // lines[0] is the title; an empty first line gives a plate with no title, and the body then
    // starts 8 px down.
    if (!lines[0].empty()) {
        // The title keeps clear of what sits in its band (a close button in the corner).
        if (u.colour) {
            // A coloured title sits on a band at most 40 px high, or 30% of H, and the body starts
            // 10 px under the band.
            const float band = std::min(40.0f, H * 0.3f);
            const Ground g = ground(rgb(u.colour));
            c.roundRect(4, 4, W - 8, band, 10, g.fill);
            c.text(lines[0], W / 2.0f, 4 + band / 2, band * 0.55f, g.text, FontFace::SansBold,
                   clearWidth(u, W / 2.0f, 4, 4 + band, W - 24.0f), g.edge, g.edge.a ? 1.5f : 0);
            top = band + 10;
        } else {
            // An uncoloured title is sized at 12% of H, kept between 14 and 26.
            const float size = std::min(26.0f, std::max(14.0f, H * 0.12f));
            c.text(lines[0], W / 2.0f, 6 + size * 0.75f, size, ink, FontFace::SansBold,
                   clearWidth(u, W / 2.0f, 6, 6 + size * 1.5f, W - 24.0f));
            top = size * 1.5f + 10;
        }
    }
    if (lines.size() < 2) return c;
    // With textStep set, body lines become fixed rows: row i sits at textTop + (i-1)·textStep, so
    // textTop 100 and step 30 put the third line at 160. The part before '|' is left-aligned at
    // textX, and the part after it is centred at textX2.
    if (u.textStep > 0) {
        for (size_t i = 1; i < lines.size(); ++i) {
            const float y = u.textTop + (i - 1) * u.textStep;
            const std::string& line = lines[i];
            const size_t bar = line.find('|');
            c.textLeft(line.substr(0, bar), u.textX, y, 17, ink, FontFace::SansBold);
            if (bar != std::string::npos) c.text(line.substr(bar + 1), u.textX2, y, 20, ink, FontFace::SansBold);
        }
        return c;
    }
    const std::vector<std::string> body(lines.begin() + 1, lines.end());
    // Otherwise the body lines share the space between top and bodyBottom, at most 20 px high
    // each, with the text 12 px in from each side.
    captionIn(c, body, 12, top, W - 24, bodyBottom(u, top, 12, W - 12.0f, H - 10.0f) - top, ink, kNone, 20);
    return c;
}

ResCanvas card(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0x4A90D9);
    ResCanvas c(W, H);
    const std::vector<std::string> lines = linesOf(u.caption);
    const float r = std::min(12.0f, H / 4.0f);
    // A one-line card is all caption: the whole card takes the hue lightened by 15%, and the
    // caption is limited to captionWidth.
    if (lines.size() < 2) {
        const Ground g = ground(shade(hue, 0.15f));
        c.roundRect(1, 1, W - 2, H - 2, r, g.fill, shade(hue, -0.45f), 2.5f);
        const float cw = captionWidth(u, W);
        captionIn(c, lines, 4, 2, cw - 8, H - 4, g, 26);
        return c;
    }
    c.roundRect(1, 1, W - 2, H - 2, r, rgb(0xF7F5F0), shade(hue, -0.45f), 2.5f);
    // A titled card has a header band at most 34 px high, or 36% of H, over a light body in the
    // default ink.
    const float band = std::min(34.0f, H * 0.36f);
    const Ground g = ground(hue);
    c.roundRect(3, 3, W - 6, band, r * 0.8f, g.fill);
    c.text(lines[0], W / 2.0f, 3 + band / 2, band * 0.6f, g.text, FontFace::SansBold, W - 12.0f, g.edge, g.edge.a ? 1.2f : 0);
    const std::vector<std::string> body(lines.begin() + 1, lines.end());
    // textTop: the body starts that far down, clear of what the code shows in the middle.
    const float top = std::max(band + 6, u.textTop);
    captionIn(c, body, 4, top, W - 8, bodyBottom(u, top, 4, W - 4.0f, H - 4.0f) - top, kInk, kNone, 18);
    return c;
}

// The pressed and disabled looks are the normal one darkened or greyed: one drawing per button.
void restate(ResCanvas& c, int state) {
    // Works on the finished RGBA pixels four bytes at a time and leaves alpha untouched. Pressed
    // (1) scales each channel to 75%, so 200 becomes 150. Any other state greys the pixel: luma ×
    // 0.7 + 60, so black becomes 60 and white 238.
    for (size_t i = 0; i + 3 < c.editPixels().size(); i += 4) {
        uint8_t* p = &c.editPixels()[i];
        if (state == 1) {
            for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(p[k] * 0.75f);
        } else {
            const uint8_t grey = static_cast<uint8_t>(std::min(255.0f, (p[0] * 0.3f + p[1] * 0.59f + p[2] * 0.11f) * 0.7f + 60));
            p[0] = p[1] = p[2] = grey;
        }
    }
}

ResCanvas button(const UiWidget& u, int state) {
    const int W = px(u.w), H = px(u.h);
    const Ground g = ground(colourOf(u, 0x2A9D8F));
    ResCanvas c(W, H);
    const float r = std::min(H / 2.0f, 14.0f);
    c.roundRect(1.5f, 1.5f, W - 3, H - 3, r, g.fill, shade(g.fill, -0.45f), 2.5f);
    const std::vector<std::string> lines = linesOf(u.caption);
    // Buttons with children (an icon and a price) keep their caption in the upper half.
    const float textH = u.children.empty() ? H - 4.0f : H * 0.55f;
    captionIn(c, lines, 4, 2, W - 8, textH, g, 26);
    if (state != 0) restate(c, state);
    return c;
}

ResCanvas pill(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0xE85A8A);
    ResCanvas c(W, H);
    // A translucent dark track the width of the widget, with a disc at its left end. The whole
    // caption, unsplit, is centred in the disc and limited to 1.6 times the disc radius.
    c.roundRect(1.5f, 1.5f, W - 3, H - 3, H / 2.0f, Rgba{30, 34, 40, 200}, shade(hue, -0.3f), 2.5f);
    const float rr = H / 2.0f - 3;
    const Ground g = ground(hue);
    c.ellipse(H / 2.0f, H / 2.0f, rr, rr, g.fill, shade(hue, -0.45f), 2);
    c.text(u.caption, H / 2.0f, H / 2.0f, rr * 1.1f, g.text, FontFace::SansBold, rr * 1.6f, g.edge, g.edge.a ? 1.0f : 0);
    return c;
}

ResCanvas ribbon(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0x4A90D9);
    ResCanvas c(W, H);
    const float notch = std::min(14.0f, H * 0.4f);
    const Ground g = ground(hue);
    // The back shape is a rectangle with a triangular notch cut into each end, darker than the
    // plate laid over it. The caption runs between the notches.
    c.polygon({{0, 0}, {float(W), 0}, {W - notch, H / 2.0f}, {float(W), float(H)}, {0, float(H)}, {notch, H / 2.0f}},
              shade(g.fill, -0.3f));
    c.roundRect(notch * 0.6f, 2, W - notch * 1.2f, H - 4, 6, g.fill, shade(g.fill, -0.45f), 2);
    const float cw = captionWidth(u, W);
    captionIn(c, linesOf(u.caption), notch, 1, cw - notch * 2, H - 2, g, 34);
    return c;
}

ResCanvas stamp(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    // A pale inside, so the stamp reads on light panels and dark scenes alike.
    const Rgba hue = colourOf(u, 0xC0392B);
    ResCanvas c(W, H);
    const Rgba inside = shade(hue, 0.85f);
    Rgba ink = hue;
    // The ink starts at the hue and is darkened 3% per step until it contrasts with the pale
    // inside at kReadable + 0.4, giving up after 60 steps.
    for (int i = 0; i < 60 && contrastRatio(ink, shade(hue, 0.85f)) < kReadable + 0.4f; ++i) ink = shade(ink, -0.03f);
    c.roundRect(2, 2, W - 4, H - 4, 8, inside, ink, 3);
    captionIn(c, linesOf(u.caption), 4, 2, W - 8, H - 4, ink, kNone, 26);
    return c;
}

ResCanvas badge(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0x4A90D9);
    ResCanvas c(W, H);
    const Ground g = ground(hue);
    // The badge is round when width and height differ by less than a quarter of the larger side,
    // otherwise a pill: 40×36 differs by 4 (< 10) and is round, while 80×36 differs by 44 (≥ 20)
    // and is a pill.
    const bool round = std::fabs(u.w - u.h) < 0.25f * std::max(u.w, u.h);
    if (round) {
        c.ellipse(W / 2.0f, H / 2.0f, W / 2.0f - 1.5f, H / 2.0f - 1.5f, g.fill, shade(hue, -0.45f), 2);
    } else {
        c.roundRect(1.5f, 1.5f, W - 3, H - 3, H / 2.0f, g.fill, shade(hue, -0.45f), 2);
    }
    const float cw = captionWidth(u, W);
    captionIn(c, linesOf(u.caption), 3, 1, cw - 6, H - 2, g, 40);
    return c;
}

ResCanvas barFrame(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    ResCanvas c(W, H);
    c.roundRect(1, 1, W - 2, H - 2, H / 2.0f, Rgba{30, 34, 40, 190}, rgb(0x11151A), 1.5f);
    // The caption is left-aligned from 0.45·H, clear of the rounded end, with text up to 16 px
    // high or half of H.
    c.textLeft(u.caption, H * 0.45f, H / 2.0f, std::min(16.0f, H * 0.5f), kWhite, FontFace::SansBold);
    return c;
}

ResCanvas barFill(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0x3FA34D);
    ResCanvas c(W, H);
    c.roundRect(0.5f, 0.5f, W - 1, H - 1, H / 2.0f, hue, shade(hue, -0.4f), 1);
    // A translucent white strip over the top 40% gives the fill a sheen.
    c.roundRect(2, 1.5f, W - 4, H * 0.4f, H / 4.0f, Rgba{255, 255, 255, 80});
    return c;
}

ResCanvas tab(const UiWidget& u, bool on) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0x3B7DD8);
    ResCanvas c(W, H);
    // An unselected tab uses the hue lightened by 65%; ground then picks the text colour for
    // either fill.
    const Ground g = ground(on ? hue : shade(hue, 0.65f));
    c.roundRect(1.5f, 1.5f, W - 3, H - 3, std::min(12.0f, H / 3.0f), g.fill, shade(hue, -0.4f), 2.5f);
    captionIn(c, linesOf(u.caption), 4, 2, W - 8, H - 4, g, 24);
    return c;
}

ResCanvas toggle(const UiWidget& u, bool on) {
    const int W = px(u.w), H = px(u.h);
    const Ground g = ground(on ? colourOf(u, 0x3FA34D) : rgb(0x9AA0A8));
    ResCanvas c(W, H);
    c.roundRect(1.5f, 1.5f, W - 3, H - 3, H / 2.0f, g.fill, shade(g.fill, -0.45f), 2.5f);
    const float knob = H / 2.0f - 4;
    c.ellipse(on ? W - H / 2.0f : H / 2.0f, H / 2.0f, knob, knob, kWhite, shade(g.fill, -0.45f), 1.5f);
    // "ON|OFF": the word of each state.
    const size_t bar = u.caption.find('|');
    // The text before '|' is the on word, and with no '|' the whole caption is. The text after '|'
    // is the off word, with "OFF" when there is no '|'. So "YES|NO" gives YES or NO, and "ON"
    // gives ON or OFF.
    const std::string word = on ? u.caption.substr(0, bar) : bar == std::string::npos ? "OFF" : u.caption.substr(bar + 1);
    // The knob takes one H-wide end, on the right when on and on the left when off, and the word
    // fills the remaining W - H on the other side.
    const float textX = on ? 4 : H - 4;
    captionIn(c, {word}, textX, 2, W - H, H - 4, g, 20);
    return c;
}

ResCanvas decoration(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0x4C9A2A);
    ResCanvas c(W, H);
    // A set colour equal to the trunk colour used below chooses the rock picture; any other
    // colour, or none, draws a tree in that colour.
    if (u.colour == 0x7A5C3A) {  // a rock on a hill
        c.ellipse(W / 2.0f, H - 6.0f, W / 2.0f - 2, 18, rgb(0x6DBE45), shade(rgb(0x6DBE45), -0.4f), 2);
        c.polygon({{W * 0.25f, H - 10.0f}, {W * 0.35f, H * 0.35f}, {W * 0.6f, H * 0.25f}, {W * 0.78f, H - 10.0f}}, hue,
                  shade(hue, -0.45f), 2.5f);
    } else {  // a tree
        c.roundRect(W / 2.0f - 8, H * 0.55f, 16, H * 0.45f - 2, 4, rgb(0x7A5C3A), shade(rgb(0x7A5C3A), -0.4f), 2);
        c.ellipse(W / 2.0f, H * 0.38f, W * 0.34f, H * 0.34f, hue, shade(hue, -0.45f), 2.5f);
        c.ellipse(W * 0.42f, H * 0.28f, W * 0.1f, H * 0.08f, Rgba{255, 255, 255, 60});
    }
    return c;
}

ResCanvas cloud(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    ResCanvas c(W, H);
    const Rgba white{255, 255, 255, 235}, edge{170, 190, 210, 255};
    c.ellipse(W * 0.3f, H * 0.6f, W * 0.22f, H * 0.3f, white, edge, 2);
    c.ellipse(W * 0.55f, H * 0.45f, W * 0.26f, H * 0.38f, white, edge, 2);
    c.ellipse(W * 0.75f, H * 0.62f, W * 0.2f, H * 0.28f, white, edge, 2);
    // The plain rectangle drawn last fills the base between the lobes and hides their inner
    // outlines.
    c.roundRect(W * 0.15f, H * 0.55f, W * 0.7f, H * 0.35f, H * 0.17f, white);
    return c;
}

ResCanvas ball(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0xE74C3C);
    ResCanvas c(W, H);
    c.ellipse(W / 2.0f, H / 2.0f, W / 2.0f - 1.5f, H / 2.0f - 1.5f, hue, shade(hue, -0.5f), 2);
    c.ellipse(W * 0.38f, H * 0.34f, W * 0.16f, H * 0.11f, Rgba{255, 255, 255, 170});
    if (!u.caption.empty()) {
        const Ground g = ground(hue);
        // The caption takes its colour from ground but is drawn with no edge.
        c.text(u.caption, W / 2.0f, H / 2.0f, H * 0.5f, g.text, FontFace::SansBold, W - 6.0f);
    }
    return c;
}

// What a picture placeholder shows above its caption: a reward's own icon, else a figure (a
// character, a pet, a rival).
enum class Icon { Figure, Coin, Diamond, Heart, Lollipop, Shield, Sprint, SecondLife, Dash, Gift };

bool has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

Icon iconOf(const std::string& caption) {
    // Checks run in order, so the first match wins. "2ND LIFE" is tested before "LIFE", which
    // would otherwise give a single heart, and a caption naming two rewards gets the icon tested
    // first. Matching is case-sensitive.
    if (has(caption, "\u25C6") || has(caption, "DIAMOND")) return Icon::Diamond;
    if (has(caption, "LOLLY") || has(caption, "LOLLIPOP")) return Icon::Lollipop;
    if (has(caption, "2ND LIFE")) return Icon::SecondLife;
    if (has(caption, "LIVES") || has(caption, "LIFE")) return Icon::Heart;
    if (has(caption, "SHIELD")) return Icon::Shield;
    if (has(caption, "SPRINT")) return Icon::Sprint;
    if (has(caption, "DASH")) return Icon::Dash;
    // A caption ending in " G" after at least one other character counts as gold, so "500 G" gives
    // a coin.
    if (has(caption, "GOLD") || (caption.size() > 2 && caption.compare(caption.size() - 2, 2, " G") == 0)) return Icon::Coin;
    if (has(caption, "GIFT") || has(caption, "PRIZE") || has(caption, "ITEM")) return Icon::Gift;
    return Icon::Figure;
}

// The two lobes and the point are drawn outlined. The slightly smaller unoutlined copies painted
// over them then cover the outlines where the shapes overlap, so only the outer edge shows.
void heart(ResCanvas& c, float cx, float cy, float s, Rgba red) {
    const Rgba edge = outlineColour();
    c.ellipse(cx - s * 0.17f, cy - s * 0.1f, s * 0.2f, s * 0.2f, red, edge, 2);
    c.ellipse(cx + s * 0.17f, cy - s * 0.1f, s * 0.2f, s * 0.2f, red, edge, 2);
    c.polygon({{cx - s * 0.36f, cy - s * 0.02f}, {cx + s * 0.36f, cy - s * 0.02f}, {cx, cy + s * 0.38f}}, red, edge, 2);
    // The inner fill over the outlines where the three shapes meet.
    c.ellipse(cx - s * 0.17f, cy - s * 0.1f, s * 0.18f, s * 0.18f, red);
    c.ellipse(cx + s * 0.17f, cy - s * 0.1f, s * 0.18f, s * 0.18f, red);
    c.polygon({{cx - s * 0.33f, cy - s * 0.02f}, {cx + s * 0.33f, cy - s * 0.02f}, {cx, cy + s * 0.34f}}, red);
}

// Each icon fills the box (x, y, s, s).
void drawIcon(ResCanvas& c, Icon icon, float x, float y, float s, Rgba hue) {
    const Rgba edge = outlineColour();
    const float cx = x + s / 2, cy = y + s / 2;
    switch (icon) {
        case Icon::Coin: {
            const Rgba gold = rgb(0xF2C230), dark = rgb(0xB8860B);
            // The darker disc, offset down and right, shows as the coin's thickness behind the
            // face.
            c.ellipse(cx + s * 0.08f, cy + s * 0.06f, s * 0.36f, s * 0.36f, dark, edge, 2);
            c.ellipse(cx, cy, s * 0.36f, s * 0.36f, gold, edge, 2);
            c.ellipse(cx, cy, s * 0.25f, s * 0.25f, kNone, dark, 2.5f);
            c.roundRect(cx - s * 0.05f, cy - s * 0.16f, s * 0.1f, s * 0.32f, s * 0.04f, dark);
            break;
        }
        case Icon::Diamond: {
            const Rgba blue = rgb(0x3CC6E0);
            c.polygon({{cx - s * 0.38f, cy - s * 0.1f}, {cx - s * 0.2f, cy - s * 0.32f}, {cx + s * 0.2f, cy - s * 0.32f},
                       {cx + s * 0.38f, cy - s * 0.1f}, {cx, cy + s * 0.4f}},
                      blue, edge, 2);
            c.polygon({{cx - s * 0.2f, cy - s * 0.3f}, {cx + s * 0.2f, cy - s * 0.3f}, {cx, cy - s * 0.1f}}, Rgba{255, 255, 255, 120});
            break;
        }
        case Icon::Heart:
            heart(c, cx, cy, s, rgb(0xE04858));
            break;
        case Icon::SecondLife:
            // A life kept in reserve behind the one in play.
            heart(c, cx + s * 0.16f, cy - s * 0.12f, s * 0.7f, rgb(0xF4A3AE));
            heart(c, cx - s * 0.12f, cy + s * 0.1f, s * 0.7f, rgb(0xE04858));
            break;
        case Icon::Lollipop: {
            c.line(cx, cy, cx + s * 0.05f, cy + s * 0.45f, s * 0.07f, rgb(0xF5F0E6));
            c.ellipse(cx, cy - s * 0.1f, s * 0.3f, s * 0.3f, rgb(0xEC407A), edge, 2);
            c.ellipse(cx, cy - s * 0.1f, s * 0.19f, s * 0.19f, kNone, rgb(0xFFFFFF), s * 0.05f);
            c.ellipse(cx, cy - s * 0.1f, s * 0.07f, s * 0.07f, rgb(0xFFFFFF));
            break;
        }
        case Icon::Shield: {
            const Rgba blue = rgb(0x3B7DD8);
            c.polygon({{cx - s * 0.32f, cy - s * 0.34f}, {cx + s * 0.32f, cy - s * 0.34f}, {cx + s * 0.3f, cy + s * 0.05f},
                       {cx, cy + s * 0.4f}, {cx - s * 0.3f, cy + s * 0.05f}},
                      blue, edge, 2);
            c.polygon({{cx - s * 0.02f, cy - s * 0.28f}, {cx + s * 0.24f, cy - s * 0.28f}, {cx + s * 0.22f, cy + s * 0.04f},
                       {cx - s * 0.02f, cy + s * 0.3f}},
                      Rgba{255, 255, 255, 90});
            break;
        }
        case Icon::Sprint:
            for (int k = 0; k < 2; ++k) {
                const float ox = cx - s * 0.22f + k * s * 0.24f;
                c.polygon({{ox - s * 0.1f, cy - s * 0.32f}, {ox + s * 0.06f, cy - s * 0.32f}, {ox + s * 0.26f, cy},
                           {ox + s * 0.06f, cy + s * 0.32f}, {ox - s * 0.1f, cy + s * 0.32f}, {ox + s * 0.1f, cy}},
                          rgb(0xF08A24), edge, 2);
            }
            break;
        case Icon::Dash:
            c.polygon({{cx + s * 0.06f, cy - s * 0.42f}, {cx - s * 0.26f, cy + s * 0.06f}, {cx - s * 0.02f, cy + s * 0.06f},
                       {cx - s * 0.1f, cy + s * 0.42f}, {cx + s * 0.26f, cy - s * 0.08f}, {cx + s * 0.02f, cy - s * 0.08f}},
                      rgb(0xF5C518), edge, 2);
            break;
        case Icon::Gift: {
            const Rgba box = shade(hue, -0.1f), ribbon = rgb(0xFFFFFF);
            c.roundRect(cx - s * 0.34f, cy - s * 0.12f, s * 0.68f, s * 0.5f, 4, box, edge, 2);
            c.roundRect(cx - s * 0.4f, cy - s * 0.26f, s * 0.8f, s * 0.16f, 4, shade(box, 0.15f), edge, 2);
            c.fillRect(cx - s * 0.05f, cy - s * 0.26f, s * 0.1f, s * 0.64f, ribbon);
            c.ellipse(cx - s * 0.12f, cy - s * 0.32f, s * 0.11f, s * 0.07f, kNone, ribbon, s * 0.04f);
            c.ellipse(cx + s * 0.12f, cy - s * 0.32f, s * 0.11f, s * 0.07f, kNone, ribbon, s * 0.04f);
            break;
        }
        // Draws nothing, because picture draws the figure itself.
        case Icon::Figure:
            break;
    }
}

ResCanvas picture(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0xD94040);
    ResCanvas c(W, H);
    c.roundRect(1.5f, 1.5f, W - 3, H - 3, 12, shade(hue, 0.75f), shade(hue, -0.4f), 3);
    // The caption strip at the bottom is at most 30 px high, or 20% of H. The art fills the space
    // from 8 px down to 6 px above the strip.
    const float capH = std::min(30.0f, H * 0.2f);
    const float cx = W / 2.0f, top = 8, bottom = H - capH - 6;
    const Icon icon = iconOf(u.caption);
    if (icon == Icon::Figure) {
        // The head radius is 17% of the smaller of the width and the art height, and the body
        // starts just under the head and runs to the bottom of the art area.
        const float headR = std::min(W, static_cast<int>(bottom - top)) * 0.17f;
        c.roundRect(cx - W * 0.26f, top + headR * 2.1f, W * 0.52f, bottom - top - headR * 2.1f, W * 0.12f, hue,
                    shade(hue, -0.45f), 2);
        c.ellipse(cx, top + headR + 2, headR, headR, hue, shade(hue, -0.45f), 2);
    } else {
        // Icons are square and centred vertically: W 120 and H 150 give capH 30, bottom 114, art
        // height 106 and side min(104, 106) = 104.
        const float side = std::min(W - 16.0f, bottom - top);
        drawIcon(c, icon, cx - side / 2, top + (bottom - top - side) / 2, side, hue);
    }
    const Ground g = ground(shade(hue, -0.25f));
    c.roundRect(4, H - capH - 4, W - 8, capH, 8, g.fill);
    c.text(u.caption, cx, H - capH / 2 - 4, capH * 0.6f, g.text, FontFace::SansBold, W - 14.0f);
    return c;
}

ResCanvas veil(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    ResCanvas c(W, H);
    c.roundRect(0, 0, W, H, 10, Rgba{0, 0, 0, 150});
    // A textTop of 0 or less centres the caption vertically.
    const float y = u.textTop > 0 ? u.textTop : H / 2.0f;
    c.text(u.caption, W / 2.0f, y, std::min(22.0f, H * 0.25f), kWhite, FontFace::SansBold, W - 10.0f);
    return c;
}

ResCanvas glow(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0xFFF2A8);
    ResCanvas c(W, H);
    // The radius is half the smaller side, so a wide glow stays circular.
    c.radialGlow(W / 2.0f, H / 2.0f, std::min(W, H) / 2.0f, Rgba{hue.r, hue.g, hue.b, 210});
    return c;
}

ResCanvas hand(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba skin = colourOf(u, 0xF5D0A9), edge = shade(skin, -0.55f);
    ResCanvas c(W, H);
    // A finger pointing to the top-left corner from a round palm.
    c.polygon({{W * 0.08f, H * 0.08f}, {W * 0.3f, H * 0.12f}, {W * 0.6f, H * 0.45f}, {W * 0.45f, H * 0.6f}, {W * 0.12f, H * 0.3f}},
              skin, edge, 2);
    c.ellipse(W * 0.62f, H * 0.64f, W * 0.3f, H * 0.28f, skin, edge, 2);
    return c;
}

ResCanvas frame(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    ResCanvas c(W, H);
    // The fill is kNone, so only the border is drawn and the picture under the frame shows
    // through.
    c.roundRect(2, 2, W - 4, H - 4, 12, kNone, colourOf(u, 0xF5C518), 4);
    return c;
}

// The picture for looks with nothing to draw: an 8×8 canvas with nothing drawn on it.
ResCanvas clear() { return ResCanvas(8, 8); }

}  // namespace

ResCanvas paintLook(const UiWidget& u, int state) {
    // Only Button passes the full state through; Tab and Toggle treat state 1 as on and anything
    // else as off, and the other looks ignore state.
    switch (u.look) {
        case UiLook::Plate:
        case UiLook::Slate: return plate(u);
        case UiLook::Card: return card(u);
        case UiLook::Button: return button(u, state);
        case UiLook::Pill: return pill(u);
        case UiLook::Ribbon: return ribbon(u);
        case UiLook::Stamp: return stamp(u);
        case UiLook::Badge: return badge(u);
        case UiLook::BarFrame: return barFrame(u);
        case UiLook::BarFill: return barFill(u);
        case UiLook::Tab: return tab(u, state == 1);
        case UiLook::Toggle: return toggle(u, state == 1);
        case UiLook::Tree: return decoration(u);
        case UiLook::Cloud: return cloud(u);
        case UiLook::Ball: return ball(u);
        case UiLook::Picture: return picture(u);
        case UiLook::Veil: return veil(u);
        case UiLook::Glow: return glow(u);
        case UiLook::Hand: return hand(u);
        case UiLook::Frame: return frame(u);
        case UiLook::Clear:
        case UiLook::None:
        case UiLook::Dim: break;
    }
    return clear();
}


// The check mark a selected check box draws over its box: a small green disc with a tick in
// its top-right corner.
ResCanvas paintTick(const UiWidget& u) {
    // Tabs and toggles mark selection with their whole on picture. Any other look gets a disc with
    // a radius of 22% of its smaller side, 2 px in from the top-right corner: a 50×50 box gives r
    // 11 centred at (37, 13).
    if (u.look == UiLook::Tab || u.look == UiLook::Toggle) return paintLook(u, 1);
    const int W = px(u.w), H = px(u.h);
    ResCanvas c(W, H);
    const float r = std::min(W, H) * 0.22f;
    const float cx = W - r - 2, cy = r + 2;
    c.ellipse(cx, cy, r, r, rgb(0x2EB85C), kWhite, 1.5f);
    c.line(cx - r * 0.5f, cy, cx - r * 0.1f, cy + r * 0.45f, r * 0.28f, kWhite);
    c.line(cx - r * 0.1f, cy + r * 0.45f, cx + r * 0.55f, cy - r * 0.45f, r * 0.28f, kWhite);
    return c;
}

// Wraps the arguments in a bare Image widget with no children, so the child-avoiding layout of
// plates and cards has nothing to avoid. Fields that are not set keep UiWidget's defaults.
ResCanvas paintLook(UiLook look, int w, int h, uint32_t colour, const std::string& caption, int state) {
    UiWidget u;
    u.kind = UiKind::Image;
    u.look = look;
    u.w = static_cast<float>(w);
    u.h = static_cast<float>(h);
    u.colour = colour;
    u.caption = caption;
    return paintLook(u, state);
}

}  // namespace resgen
