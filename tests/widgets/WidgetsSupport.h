// Widgets in a running scene of the headless director: a listener that records touch events,
// a widget that records its hooks, and a fixture with a touch group on the running scene.
#ifndef VEXA_TESTS_WIDGETS_WIDGETSSUPPORT_H
#define VEXA_TESTS_WIDGETS_WIDGETSSUPPORT_H

#include <string>
#include <vector>

#include "../layers/LayersSupport.h"
#include "VXPixels.h"
#include "VexaExtensions.h"

namespace vexa {
namespace widgetstest {

using ui::Widget;

/** Records "<sender name>:<event type>" for every touch event it is given. */
class EventRecorder : public VXObject {
public:
    static EventRecorder* make() {
        EventRecorder* r = new EventRecorder();
        r->autorelease();
        return r;
    }
    void onTouch(VXObject* sender, ui::TouchEventType type) {
        events.push_back(std::string(static_cast<Widget*>(sender)->getName()) + ":" + std::to_string(type));
    }
    /** Listens to `widget` and turns its touch on. */
    void listen(Widget* widget) {
        widget->setTouchEnabled(true);
        widget->addTouchEventListener(this, toucheventselector(EventRecorder::onTouch));
    }
    std::vector<std::string> events;
};

/** A widget that logs its look hooks and size changes, with a renderer size of choice. */
class ProbeWidget : public Widget {
public:
    static ProbeWidget* make(const char* name = "probe", std::vector<std::string>* log = nullptr) {
        ProbeWidget* w = new ProbeWidget(log);
        w->init();
        w->setName(name);
        w->autorelease();
        return w;
    }
    /** What getContentSize answers (the renderer's size of a real widget). */
    void setRendererSize(const VXSize& s) { m_renderer = s; }
    const VXSize& getContentSize() override { return m_renderer; }
    int sizeChanges = 0;

protected:
    explicit ProbeWidget(std::vector<std::string>* log) : m_log(log) {}
    void onSizeChanged() override {
        sizeChanges++;
        Widget::onSizeChanged();
    }
    void onPressStateChangedToNormal() override { note("normal"); }
    void onPressStateChangedToPressed() override { note("pressed"); }
    void onPressStateChangedToDisabled() override { note("disabled"); }
    Widget* createCloneInstance() override { return ProbeWidget::make("", m_log); }

private:
    void note(const char* what) {
        if (m_log) m_log->push_back(std::string(getName()) + ":" + what);
    }
    std::vector<std::string>* m_log;
    VXSize m_renderer = VXSize(0, 0);
};

/** A plain widget of size w x h with its anchor (0.5, 0.5) at (x, y), touch on. */
inline Widget* widgetAt(const char* name, float x, float y, float w, float h) {
    Widget* widget = Widget::create();
    widget->setName(name);
    widget->ignoreContentAdaptWithSize(false);
    widget->setSize(VXSize(w, h));
    widget->setPosition(VXPoint(x, y));
    widget->setTouchEnabled(true);
    return widget;
}

/** A layout of size w x h with its bottom-left corner at (x, y). */
inline ui::Layout* layoutAt(float x, float y, float w, float h) {
    ui::Layout* layout = ui::Layout::create();
    layout->setSize(VXSize(w, h));
    layout->setPosition(VXPoint(x, y));
    return layout;
}

/** A running scene with a touch group on it. */
class WidgetsTest : public layerstest::LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        scene = VXScene::create();
        group = ui::TouchGroup::create();
        scene->addChild(group);
        run(scene);
        recorder = EventRecorder::make();
        recorder->retain();
    }
    void TearDown() override {
        recorder->release();
        LayersTest::TearDown();
    }
    void cancel(int id, float x, float y) {
        int ids[] = {id};
        float xs[] = {x}, ys[] = {480 - y};
        view->handleTouchesCancel(1, ids, xs, ys);
    }
    const std::vector<std::string>& events() const { return recorder->events; }

    VXScene* scene = nullptr;
    ui::TouchGroup* group = nullptr;
    EventRecorder* recorder = nullptr;
};

}  // namespace widgetstest
}  // namespace vexa

#endif  // VEXA_TESTS_WIDGETS_WIDGETSSUPPORT_H
