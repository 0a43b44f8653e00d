// Layout files for tests: the JSON the layout reader reads (through the resource generator's
// writer), from a tree of widget descriptions of any type, with UI animations that each move one
// marker widget to (1, 1), so a test can tell which animations played.
#ifndef TAMBER_TESTS_MENUS_KIT_LAYOUTFILES_H
#define TAMBER_TESTS_MENUS_KIT_LAYOUTFILES_H

#include <string>
#include <vector>

#include "ResLayoutJson.h"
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

using resgen::widgetTreeJson;

/** A layout file from its root widget, whose last children are the markers of `animations`, in
 *  order: each animation moves its marker to (1, 1). */
template <class Widget, class Options>
std::string layoutJsonOf(const Widget& root, const std::vector<Anim>& animations, const Options& options) {
    int tag = 1;
    const std::string tree = widgetTreeJson(root, &tag, options);
    // Markers took the last action tags, in animation order.
    const int markerTag = tag - static_cast<int>(animations.size());
    std::vector<resgen::UiAnimation> list;
    for (size_t i = 0; i < animations.size(); ++i) {
        const Anim& a = animations[i];
        resgen::UiTrack track;
        track.actionTag = markerTag + static_cast<int>(i);
        track.frames.push_back(resgen::UiKeyFrame::at(0).position(1, 1));
        if (a.frames > 0) track.frames.push_back(resgen::UiKeyFrame::at(a.frames).position(1, 1));
        resgen::UiAnimation animation;
        animation.name = a.name;
        animation.loop = a.loop;
        animation.tracks.push_back(track);
        list.push_back(animation);
    }
    return resgen::layoutFileJson(tree, list);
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
