// A minimal screen on the base layer: an index, an optional layout with the header, and a
// recorder of the touch events its widgets report.
#ifndef TAMBER_TESTS_MENUS_BASE_PROBESCENE_H
#define TAMBER_TESTS_MENUS_BASE_PROBESCENE_H

#include <utility>
#include <vector>

#include "../menus_kit/MenusSupport.h"
#include "Public/BaseScene.h"

namespace menustest {

class ProbeScene : public Tamber::BaseScene {
public:
    /** A screen of `index`; with a layout file it reads it and sets the header up from the
     *  mode screen's names. */
    static ProbeScene* create(int index, const char* layout = nullptr, bool header = false) {
        ProbeScene* scene = new ProbeScene();
        if (!scene->initWith(index, layout, header)) {
            delete scene;
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }
    static vexa::VXScene* createScene(int index, const char* layout = nullptr, bool header = false) {
        vexa::VXScene* scene = vexa::VXScene::create();
        scene->addChild(create(index, layout, header));
        return scene;
    }

    bool initWith(int index, const char* layout, bool header) {
        if (!BaseScene::init()) return false;
        mScreenIndex = static_cast<Enumerate::ScreenIndex>(index);
        SetSceneIndexToVector();
        if (layout) loadLayout(layout);
        if (header) {
            setupWealthHeader("ms_3", "ms_4", "ms_5", "ms_1", "ms_2", "AtlasLabel_7");
            initWealth();
            startLifeTimer();
        }
        return true;
    }
    void enableTouches() {
        addTouchEventForButton(this, toucheventselector(ProbeScene::buttonTouchCallBack));
        addTouchEventForImageView(this, toucheventselector(ProbeScene::imageTouchCallBack));
    }
    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type) {
        vexa::ui::Widget* w = static_cast<vexa::ui::Widget*>(sender);
        events.emplace_back(w->getTag(), static_cast<int>(type));
        if (type == vexa::ui::TOUCH_EVENT_ENDED) onHeaderButton(w->getTag());
    }
    void imageTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type) {
        events.emplace_back(static_cast<vexa::ui::Widget*>(sender)->getTag(), static_cast<int>(type));
    }
    /** Finished touches seen, by tag. */
    int finished(int tag) const {
        int n = 0;
        for (const auto& e : events) n += e.first == tag && e.second == 2;
        return n;
    }

    std::vector<std::pair<int, int>> events;  // (tag, event type)
};

/** The header widgets of the mode screen, with a back and a settings button. */
inline std::vector<W> headerWidgets() {
    return {button("ms_1", -1, 40, 440),
            button("ms_2", -1, 760, 440),
            image("ms_3", -1, 200, 440, {atlas("number"), button("ms_btn", -1, 30, 0)}),
            image("ms_4", -1, 350, 440, {atlas("number"), button("ms_btn", -1, 30, 0)}),
            image("ms_5", -1, 500, 440, {atlas("number"), button("ms_btn", -1, 30, 0)}),
            atlas("AtlasLabel_7", 200, 400)};
}

}  // namespace menustest

#endif  // TAMBER_TESTS_MENUS_BASE_PROBESCENE_H
