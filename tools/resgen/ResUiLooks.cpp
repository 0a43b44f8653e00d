#include "ResUiLooks.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

const Rgba kInk = rgb(0x2B2F36);
const Rgba kPaper = rgb(0xE9ECF1);
const Rgba kEdge = rgb(0x59616E);
const Rgba kWhite = rgb(0xFFFFFF);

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

Rgba colourOf(const UiWidget& w, uint32_t fallback) { return rgb(w.colour ? w.colour : fallback); }

bool isLight(Rgba c) { return c.r * 0.3f + c.g * 0.59f + c.b * 0.11f > 190; }

/** Caption lines centred in the box (x, y, w, h) of the canvas, each line as large as fits. */
void captionIn(ResCanvas& c, const std::vector<std::string>& lines, float x, float y, float w, float h, Rgba colour,
               Rgba outline, float maxSize) {
    const size_t n = lines.size();
    const float step = h / static_cast<float>(n);
    const float size = std::min(maxSize, step * 0.62f);
    for (size_t i = 0; i < n; ++i) {
        if (lines[i].empty()) continue;
        c.text(lines[i], x + w / 2, y + step * (i + 0.5f), size, colour, FontFace::SansBold, w - 8, outline,
               outline.a ? std::max(1.0f, size / 12) : 0);
    }
}

int px(float v) { return std::max(1, static_cast<int>(std::lround(v))); }

// The pictures of the looks. `state` 0 normal, 1 pressed, 2 disabled (buttons); 0 off, 1 on
// (check boxes).

ResCanvas plate(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    ResCanvas c(W, H);
    c.roundRect(1.5f, 1.5f, W - 3, H - 3, std::min(14.0f, H / 4.0f), kPaper, kEdge, 3);
    const std::vector<std::string> lines = linesOf(u.caption);
    float top = 8;
    if (!lines[0].empty()) {
        if (u.colour) {
            const float band = std::min(40.0f, H * 0.3f);
            c.roundRect(4, 4, W - 8, band, 10, rgb(u.colour));
            c.text(lines[0], W / 2.0f, 4 + band / 2, band * 0.55f, kWhite, FontFace::SansBold, W - 24, shade(rgb(u.colour), -0.5f), 1.5f);
            top = band + 10;
        } else {
            const float size = std::min(26.0f, std::max(14.0f, H * 0.12f));
            c.text(lines[0], W / 2.0f, 6 + size * 0.75f, size, kInk, FontFace::SansBold, W - 24);
            top = size * 1.5f + 10;
        }
    }
    if (lines.size() < 2) return c;
    if (u.textStep > 0) {
        for (size_t i = 1; i < lines.size(); ++i) {
            const float y = u.textTop + (i - 1) * u.textStep;
            const std::string& line = lines[i];
            const size_t bar = line.find('|');
            c.textLeft(line.substr(0, bar), u.textX, y, 17, kInk, FontFace::SansBold);
            if (bar != std::string::npos) c.text(line.substr(bar + 1), u.textX2, y, 20, kInk, FontFace::SansBold);
        }
        return c;
    }
    const std::vector<std::string> body(lines.begin() + 1, lines.end());
    captionIn(c, body, 12, top, W - 24, H - top - 10, kInk, Rgba{0, 0, 0, 0}, 20);
    return c;
}

ResCanvas card(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0x4A90D9);
    ResCanvas c(W, H);
    const std::vector<std::string> lines = linesOf(u.caption);
    const float r = std::min(12.0f, H / 4.0f);
    if (lines.size() < 2) {
        c.roundRect(1, 1, W - 2, H - 2, r, shade(hue, 0.15f), shade(hue, -0.45f), 2.5f);
        c.roundRect(4, 4, W - 8, (H - 8) * 0.45f, r * 0.8f, Rgba{255, 255, 255, 45});
        captionIn(c, lines, 4, 2, W - 8, H - 4, kWhite, shade(hue, -0.6f), 26);
        return c;
    }
    c.roundRect(1, 1, W - 2, H - 2, r, rgb(0xF7F5F0), shade(hue, -0.45f), 2.5f);
    const float band = std::min(34.0f, H * 0.36f);
    c.roundRect(3, 3, W - 6, band, r * 0.8f, hue);
    c.text(lines[0], W / 2.0f, 3 + band / 2, band * 0.6f, kWhite, FontFace::SansBold, W - 12, shade(hue, -0.6f), 1.2f);
    const std::vector<std::string> body(lines.begin() + 1, lines.end());
    captionIn(c, body, 4, band + 6, W - 8, H - band - 10, kInk, Rgba{0, 0, 0, 0}, 18);
    return c;
}

// The pressed and disabled looks are the normal one darkened or greyed: one drawing per button.
void restate(ResCanvas& c, int state) {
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
    const Rgba hue = colourOf(u, 0x2A9D8F);
    ResCanvas c(W, H);
    const float r = std::min(H / 2.0f, 14.0f);
    c.roundRect(1.5f, 1.5f, W - 3, H - 3, r, hue, shade(hue, -0.45f), 2.5f);
    c.roundRect(5, 4, W - 10, (H - 8) * 0.42f, r * 0.7f, Rgba{255, 255, 255, 50});
    const std::vector<std::string> lines = linesOf(u.caption);
    // Buttons with children (an icon and a price) keep their caption in the upper half.
    const float textH = u.children.empty() ? H - 4.0f : H * 0.55f;
    captionIn(c, lines, 4, 2, W - 8, textH, kWhite, shade(hue, -0.6f), 26);
    if (state != 0) restate(c, state);
    return c;
}

ResCanvas pill(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0xE85A8A);
    ResCanvas c(W, H);
    c.roundRect(1.5f, 1.5f, W - 3, H - 3, H / 2.0f, Rgba{30, 34, 40, 200}, shade(hue, -0.3f), 2.5f);
    const float rr = H / 2.0f - 3;
    c.ellipse(H / 2.0f, H / 2.0f, rr, rr, hue, shade(hue, -0.45f), 2);
    c.text(u.caption, H / 2.0f, H / 2.0f, rr * 1.1f, kWhite, FontFace::SansBold, rr * 1.6f, shade(hue, -0.6f), 1);
    return c;
}

ResCanvas ribbon(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0x4A90D9);
    ResCanvas c(W, H);
    const float notch = std::min(14.0f, H * 0.4f);
    c.polygon({{0, 0}, {float(W), 0}, {W - notch, H / 2.0f}, {float(W), float(H)}, {0, float(H)}, {notch, H / 2.0f}},
              shade(hue, -0.3f));
    c.roundRect(notch * 0.6f, 2, W - notch * 1.2f, H - 4, 6, hue, shade(hue, -0.45f), 2);
    captionIn(c, linesOf(u.caption), notch, 1, W - notch * 2, H - 2, kWhite, shade(hue, -0.6f), 34);
    return c;
}

ResCanvas stamp(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0xC0392B);
    ResCanvas c(W, H);
    c.roundRect(2, 2, W - 4, H - 4, 8, Rgba{hue.r, hue.g, hue.b, 40}, hue, 3);
    captionIn(c, linesOf(u.caption), 4, 2, W - 8, H - 4, hue, Rgba{255, 255, 255, 200}, 26);
    return c;
}

ResCanvas badge(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0x4A90D9);
    ResCanvas c(W, H);
    const bool round = std::fabs(u.w - u.h) < 0.25f * std::max(u.w, u.h);
    if (round) {
        c.ellipse(W / 2.0f, H / 2.0f, W / 2.0f - 1.5f, H / 2.0f - 1.5f, hue, shade(hue, -0.45f), 2);
        c.ellipse(W / 2.0f, H * 0.32f, W * 0.3f, H * 0.15f, Rgba{255, 255, 255, 60});
    } else {
        c.roundRect(1.5f, 1.5f, W - 3, H - 3, H / 2.0f, hue, shade(hue, -0.45f), 2);
    }
    const Rgba ink = isLight(hue) ? kInk : kWhite;
    captionIn(c, linesOf(u.caption), 3, 1, W - 6, H - 2, ink, isLight(hue) ? Rgba{0, 0, 0, 0} : shade(hue, -0.6f), 40);
    return c;
}

ResCanvas barFrame(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    ResCanvas c(W, H);
    c.roundRect(1, 1, W - 2, H - 2, H / 2.0f, Rgba{30, 34, 40, 190}, rgb(0x11151A), 1.5f);
    c.textLeft(u.caption, H * 0.45f, H / 2.0f, std::min(16.0f, H * 0.5f), kWhite, FontFace::SansBold);
    return c;
}

ResCanvas barFill(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0x3FA34D);
    ResCanvas c(W, H);
    c.roundRect(0.5f, 0.5f, W - 1, H - 1, H / 2.0f, hue, shade(hue, -0.4f), 1);
    c.roundRect(2, 1.5f, W - 4, H * 0.4f, H / 4.0f, Rgba{255, 255, 255, 80});
    return c;
}

ResCanvas tab(const UiWidget& u, bool on) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0x3B7DD8);
    ResCanvas c(W, H);
    const Rgba fill = on ? hue : shade(hue, 0.65f);
    c.roundRect(1.5f, 1.5f, W - 3, H - 3, std::min(12.0f, H / 3.0f), fill, shade(hue, -0.4f), 2.5f);
    captionIn(c, linesOf(u.caption), 4, 2, W - 8, H - 4, on ? kWhite : shade(hue, -0.3f),
              on ? shade(hue, -0.6f) : Rgba{0, 0, 0, 0}, 24);
    return c;
}

ResCanvas toggle(const UiWidget& u, bool on) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = on ? colourOf(u, 0x3FA34D) : rgb(0x9AA0A8);
    ResCanvas c(W, H);
    c.roundRect(1.5f, 1.5f, W - 3, H - 3, H / 2.0f, hue, shade(hue, -0.45f), 2.5f);
    const float knob = H / 2.0f - 4;
    c.ellipse(on ? W - H / 2.0f : H / 2.0f, H / 2.0f, knob, knob, kWhite, shade(hue, -0.45f), 1.5f);
    const float textX = on ? 4 : H - 4;
    captionIn(c, {on ? u.caption : std::string("OFF")}, textX, 2, W - H, H - 4, kWhite, shade(hue, -0.6f), 20);
    return c;
}

ResCanvas decoration(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0x4C9A2A);
    ResCanvas c(W, H);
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
    c.roundRect(W * 0.15f, H * 0.55f, W * 0.7f, H * 0.35f, H * 0.17f, white);
    return c;
}

ResCanvas ball(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0xE74C3C);
    ResCanvas c(W, H);
    c.ellipse(W / 2.0f, H / 2.0f, W / 2.0f - 1.5f, H / 2.0f - 1.5f, hue, shade(hue, -0.5f), 2);
    c.ellipse(W * 0.38f, H * 0.34f, W * 0.16f, H * 0.11f, Rgba{255, 255, 255, 170});
    if (!u.caption.empty()) c.text(u.caption, W / 2.0f, H / 2.0f, H * 0.5f, kInk, FontFace::SansBold, W - 6);
    return c;
}

ResCanvas picture(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0xD94040);
    ResCanvas c(W, H);
    c.roundRect(1.5f, 1.5f, W - 3, H - 3, 12, shade(hue, 0.75f), shade(hue, -0.4f), 3);
    const float capH = std::min(30.0f, H * 0.2f);
    const float cx = W / 2.0f, top = 8, bottom = H - capH - 6;
    const float headR = std::min(W, static_cast<int>(bottom - top)) * 0.17f;
    c.roundRect(cx - W * 0.26f, top + headR * 2.1f, W * 0.52f, bottom - top - headR * 2.1f, W * 0.12f, hue,
                shade(hue, -0.45f), 2);
    c.ellipse(cx, top + headR + 2, headR, headR, hue, shade(hue, -0.45f), 2);
    c.roundRect(4, H - capH - 4, W - 8, capH, 8, shade(hue, -0.25f));
    c.text(u.caption, cx, H - capH / 2 - 4, capH * 0.6f, kWhite, FontFace::SansBold, W - 14);
    return c;
}

ResCanvas veil(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    ResCanvas c(W, H);
    c.roundRect(0, 0, W, H, 10, Rgba{0, 0, 0, 150});
    c.text(u.caption, W / 2.0f, H / 2.0f, std::min(22.0f, H * 0.25f), kWhite, FontFace::SansBold, W - 10);
    return c;
}

ResCanvas glow(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    const Rgba hue = colourOf(u, 0xFFF2A8);
    ResCanvas c(W, H);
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

ResCanvas clear() { return ResCanvas(8, 8); }

}  // namespace

ResCanvas paintLook(const UiWidget& u, int state) {
    switch (u.look) {
        case UiLook::Plate: return plate(u);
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
        case UiLook::Clear:
        case UiLook::None:
        case UiLook::Dim: break;
    }
    return clear();
}


// The check mark a selected check box draws over its box: a small green disc with a tick in
// its top-right corner.
ResCanvas paintTick(const UiWidget& u) {
    const int W = px(u.w), H = px(u.h);
    ResCanvas c(W, H);
    const float r = std::min(W, H) * 0.22f;
    const float cx = W - r - 2, cy = r + 2;
    c.ellipse(cx, cy, r, r, rgb(0x2EB85C), kWhite, 1.5f);
    c.line(cx - r * 0.5f, cy, cx - r * 0.1f, cy + r * 0.45f, r * 0.28f, kWhite);
    c.line(cx - r * 0.1f, cy + r * 0.45f, cx + r * 0.55f, cy - r * 0.45f, r * 0.28f, kWhite);
    return c;
}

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
