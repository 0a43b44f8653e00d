// The editor's layout file as the layout reader reads it (JSON, version 1.x): a widget tree whose
// widgets carry their options and action tags, the sheets the layout names, and its UI
// animations, each a list of key-frame tracks on widgets found by action tag. Written by the
// resource generator and by the tests' fixtures alike. The output is deterministic: members in
// a fixed order, numbers in one fixed notation.
#ifndef TAMBER_RESGEN_RESLAYOUTJSON_H
#define TAMBER_RESGEN_RESLAYOUTJSON_H

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace resgen {

/** A number as the layout files hold it: integral values without a fraction, others with at
 *  most four decimals (trailing zeros dropped). */
inline std::string jsonNumber(double v) {
    if (!std::isfinite(v)) return "0";
    const double rounded = std::round(v);
    if (std::fabs(v - rounded) < 1e-6 && std::fabs(rounded) < 1e15) {
        char text[32];
        std::snprintf(text, sizeof(text), "%.0f", rounded == 0 ? 0.0 : rounded);
        return text;
    }
    char text[48];
    std::snprintf(text, sizeof(text), "%.4f", v);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

/** `s` as a JSON string literal (UTF-8 kept as it is; quotes, backslashes and control
 *  characters escaped). */
inline std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof(esc), "\\u%04x", u);
            out += esc;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

/** One key frame of a track: the values it keys (any of position, scale, rotation, opacity)
 *  at frame index `frame` (a frame lasts the animation's unit time). */
struct UiKeyFrame {
    int frame = 0;
    bool keysPosition = false;
    float x = 0, y = 0;
    bool keysScale = false;
    float scaleX = 1, scaleY = 1;
    bool keysRotation = false;
    float rotation = 0;
    bool keysOpacity = false;
    int opacity = 255;

    static UiKeyFrame at(int frame) {
        UiKeyFrame k;
        k.frame = frame;
        return k;
    }
    UiKeyFrame& position(float px, float py) {
        keysPosition = true;
        x = px;
        y = py;
        return *this;
    }
    UiKeyFrame& scale(float sx, float sy) {
        keysScale = true;
        scaleX = sx;
        scaleY = sy;
        return *this;
    }
    UiKeyFrame& scale(float s) { return scale(s, s); }
    UiKeyFrame& rotate(float degrees) {
        keysRotation = true;
        rotation = degrees;
        return *this;
    }
    UiKeyFrame& fade(int value) {
        keysOpacity = true;
        opacity = value;
        return *this;
    }
};

/** The key frames of one widget, found by its action tag. */
struct UiTrack {
    int actionTag = 0;
    std::vector<UiKeyFrame> frames;
};

/** A named UI animation of a layout file. */
struct UiAnimation {
    std::string name;
    float unitTime = 0.1f;
    bool loop = false;
    std::vector<UiTrack> tracks;
};

/** The JSON of a widget tree of any widget type with `cls`, `name` and `children` members:
 *  `options(w, actionTag)` gives the members of each widget's "options"; action tags go out
 *  depth first from *actionTag. */
template <class Widget, class Options>
std::string widgetTreeJson(const Widget& w, int* actionTag, const Options& options) {
    std::string text = "{\"classname\":\"" + w.cls + "\",\"options\":{" + options(w, (*actionTag)++) + "}";
    if (!w.children.empty()) {
        text += ",\"children\":[";
        for (size_t i = 0; i < w.children.size(); ++i) {
            if (i) text += ",";
            text += widgetTreeJson(w.children[i], actionTag, options);
        }
        text += "]";
    }
    return text + "}";
}

inline std::string keyFrameJson(const UiKeyFrame& k) {
    std::string text = "{\"frameid\":" + std::to_string(k.frame) + ",\"tweenType\":0";
    if (k.keysPosition) text += ",\"positionx\":" + jsonNumber(k.x) + ",\"positiony\":" + jsonNumber(k.y);
    if (k.keysScale) text += ",\"scalex\":" + jsonNumber(k.scaleX) + ",\"scaley\":" + jsonNumber(k.scaleY);
    if (k.keysRotation) text += ",\"rotation\":" + jsonNumber(k.rotation);
    if (k.keysOpacity) text += ",\"opacity\":" + std::to_string(k.opacity);
    return text + "}";
}

/** The "animation" member of a layout file. */
inline std::string animationJson(const std::vector<UiAnimation>& animations) {
    std::string list;
    for (size_t i = 0; i < animations.size(); ++i) {
        const UiAnimation& a = animations[i];
        if (i) list += ",";
        list += "{\"name\":" + jsonString(a.name) + ",\"unittime\":" + jsonNumber(a.unitTime) +
                ",\"loop\":" + (a.loop ? "true" : "false") + ",\"actionnodelist\":[";
        for (size_t t = 0; t < a.tracks.size(); ++t) {
            if (t) list += ",";
            list += "{\"ActionTag\":" + std::to_string(a.tracks[t].actionTag) + ",\"actionframelist\":[";
            for (size_t f = 0; f < a.tracks[t].frames.size(); ++f) {
                if (f) list += ",";
                list += keyFrameJson(a.tracks[t].frames[f]);
            }
            list += "]}";
        }
        list += "]}";
    }
    return "{\"actionlist\":[" + list + "]}";
}

/** A whole layout file: `tree` (from widgetTreeJson), the sheets it names (relative to the
 *  layout's folder) and its animations. */
inline std::string layoutFileJson(const std::string& tree, const std::vector<UiAnimation>& animations,
                                  const std::vector<std::string>& textures = {}, int designWidth = 800,
                                  int designHeight = 480) {
    std::string text = "{\"version\":\"1.6.0.0\",\"designWidth\":" + std::to_string(designWidth) +
                       ",\"designHeight\":" + std::to_string(designHeight);
    if (!textures.empty()) {
        text += ",\"textures\":[";
        for (size_t i = 0; i < textures.size(); ++i) {
            if (i) text += ",";
            text += jsonString(textures[i]);
        }
        text += "]";
    }
    return text + ",\"widgetTree\":" + tree + ",\"animation\":" + animationJson(animations) + "}";
}

}  // namespace resgen

#endif  // TAMBER_RESGEN_RESLAYOUTJSON_H
