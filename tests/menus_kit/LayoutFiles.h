// Layout files for tests: the JSON the layout reader reads, written from a tree of widget
// descriptions of any type, with UI animations that each move one marker widget to (1, 1), so a
// test can tell which animations played.
#ifndef TAMBER_TESTS_MENUS_KIT_LAYOUTFILES_H
#define TAMBER_TESTS_MENUS_KIT_LAYOUTFILES_H

#include <string>
#include <vector>

#include "VexaExtensions.h"

namespace menustest {

/** The options that make a LabelAtlas show digits from "digits.png" (4 × 8 cells from '0'),
 *  empty at first. */
inline std::string digitAtlasOptions() {
    return "\"charMapFileData\":{\"path\":\"digits.png\",\"resourceType\":0},\"itemWidth\":4,"
           "\"itemHeight\":8,\"startCharMap\":\"0\",\"stringValue\":\"\"";
}

/** A UI animation of a layout: `frames` × 0.1 s long, optionally looping. */
struct Anim {
    std::string name;
    int frames = 0;
    bool loop = false;
    Anim(const char* n) : name(n) {}  // NOLINT: plain names convert
    Anim(const std::string& n, int f = 0, bool l = false) : name(n), frames(f), loop(l) {}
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

/** A layout file from its root widget, whose last children are the markers of `animations`, in
 *  order: each animation moves its marker to (1, 1). */
template <class Widget, class Options>
std::string layoutJsonOf(const Widget& root, const std::vector<Anim>& animations, const Options& options) {
    int tag = 1;
    std::string tree = widgetTreeJson(root, &tag, options);
    // Markers took the last action tags, in animation order.
    int markerTag = tag - static_cast<int>(animations.size());
    std::string list;
    for (size_t i = 0; i < animations.size(); ++i) {
        const Anim& a = animations[i];
        if (i) list += ",";
        std::string frames = "{\"frameid\":0,\"tweenType\":0,\"positionx\":1,\"positiony\":1}";
        if (a.frames > 0) {
            frames += ",{\"frameid\":" + std::to_string(a.frames) + ",\"tweenType\":0,\"positionx\":1,\"positiony\":1}";
        }
        list += "{\"name\":\"" + a.name + "\",\"unittime\":0.1,\"loop\":" + (a.loop ? "true" : "false") +
                ",\"actionnodelist\":[{\"ActionTag\":" + std::to_string(markerTag + static_cast<int>(i)) +
                ",\"actionframelist\":[" + frames + "]}]}";
    }
    return "{\"version\":\"1.6.0.0\",\"designWidth\":800,\"designHeight\":480,\"widgetTree\":" + tree +
           ",\"animation\":{\"actionlist\":[" + list + "]}}";
}

/** Plain animation names: each ends on its first frame. */
inline std::vector<Anim> anims(const std::vector<std::string>& names) {
    return std::vector<Anim>(names.begin(), names.end());
}

/** The marker of the animation in the widget tree was moved by it (it started playing). */
inline bool playedIn(vexa::ui::TouchGroup* group, const std::string& animation) {
    vexa::ui::Widget* mark = group ? group->getWidgetByName(("mark_" + animation).c_str()) : nullptr;
    return mark && mark->getPositionX() == 1.0f && mark->getPositionY() == 1.0f;
}

}  // namespace menustest

#endif  // TAMBER_TESTS_MENUS_KIT_LAYOUTFILES_H
