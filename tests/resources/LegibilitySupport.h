// What the legibility checks of the layouts and of the screens in play share: boxes in window
// coordinates, the contrast a text needs and how a set of samples is judged, and how problems
// are printed.
#ifndef TAMBER_TESTS_RESOURCES_LEGIBILITYSUPPORT_H
#define TAMBER_TESTS_RESOURCES_LEGIBILITYSUPPORT_H

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ResCanvas.h"
#include "ResLayoutTable.h"

namespace legibility {

constexpr float kScreenW = 800, kScreenH = 480;
constexpr float kMinContrast = 4.5f;
constexpr float kTextGap = 3;  // texts closer than this read as one ("RUN (M)600")

// Window coordinates, y up.
struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    static Rect centred(float x, float y, float w, float h) { return {x - w / 2, y - h / 2, x + w / 2, y + h / 2}; }
    bool overlaps(const Rect& o, float gap = -0.5f) const {
        return x0 < o.x1 + gap && o.x0 < x1 + gap && y0 < o.y1 + gap && o.y0 < y1 + gap;
    }
    bool within(const Rect& o, float slack = 0.5f) const {
        return x0 >= o.x0 - slack && x1 <= o.x1 + slack && y0 >= o.y0 - slack && y1 <= o.y1 + slack;
    }
};

inline std::string str(const Rect& r) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f,%.0f)-(%.0f,%.0f)", r.x0, r.y0, r.x1, r.y1);
    return text;
}

inline std::string hex(resgen::Rgba c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

// The lowest contrast of the best nine tenths of the samples: a sample on a shape's soft edge
// does not decide.
inline float typicalContrast(std::vector<float> contrasts) {
    if (contrasts.empty()) return 21;
    std::sort(contrasts.begin(), contrasts.end());
    return contrasts[contrasts.size() / 10];
}

inline std::string contrastText(float c) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f:1", c);
    return text;
}

inline bool isText(const resgen::UiWidget& u) { return u.kind == resgen::UiKind::Label || u.kind == resgen::UiKind::Atlas; }
inline bool painted(resgen::UiLook l) {
    return l != resgen::UiLook::None && l != resgen::UiLook::Dim && l != resgen::UiLook::Clear;
}
// Pictures meant to lie behind or over others: lights, scenery, touch areas and pointers.
inline bool backdrop(resgen::UiLook l) {
    using resgen::UiLook;
    return l == UiLook::None || l == UiLook::Dim || l == UiLook::Clear || l == UiLook::Glow || l == UiLook::Tree ||
           l == UiLook::Cloud || l == UiLook::Hand || l == UiLook::Frame;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += "\n  " + l;
    return text;
}

inline std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace legibility

#endif  // TAMBER_TESTS_RESOURCES_LEGIBILITYSUPPORT_H
