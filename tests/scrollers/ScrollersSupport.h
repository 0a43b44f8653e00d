// Scroll, list and page views on the running scene of the headless director: a recorder of
// their events, coloured content to read back, and fingers that drag in steps.
#ifndef VEXA_TESTS_SCROLLERS_SCROLLERSSUPPORT_H
#define VEXA_TESTS_SCROLLERS_SCROLLERSSUPPORT_H

#include <functional>
#include <string>
#include <vector>

#include "../widgets/WidgetsSupport.h"

namespace vexa {
namespace scrollerstest {

using layerstest::nearPoint;
using layerstest::nearSize;
using widgetstest::EventRecorder;
using widgetstest::layoutAt;
using widgetstest::ProbeWidget;
using widgetstest::widgetAt;

/** Records the events of scroll, list and page views by number, and can act on one. */
class ViewEvents : public VXObject {
public:
    static ViewEvents* make() {
        ViewEvents* r = new ViewEvents();
        r->autorelease();
        return r;
    }
    void onScroll(VXObject* sender, ui::ScrollViewEventType type) { note(sender, type); }
    void onList(VXObject* sender, ui::ListViewEventType type) { note(sender, type); }
    void onPage(VXObject* sender, ui::PageViewEventType type) { note(sender, type); }

    std::vector<int> events;
    /** Called after an event is recorded (with the sender), when set. */
    std::function<void(ui::Widget*)> then;

private:
    void note(VXObject* sender, int type) {
        events.push_back(type);
        if (then) then(static_cast<ui::Widget*>(sender));
    }
};

class ScrollersTest : public widgetstest::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // Fingers land where they are put: the 3D projection's way back from the screen is off
        // by up to a fifth of a point.
        director()->setProjection(kVXDirectorProjection2D);
        viewEvents = ViewEvents::make();
        viewEvents->retain();
    }
    void TearDown() override {
        viewEvents->release();
        WidgetsTest::TearDown();
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    /** Finger 1 down at `from`, then moved by each step in turn, without frames in between. */
    void drag(const VXPoint& from, const std::vector<VXPoint>& steps) {
        VXPoint at = from;
        down(1, at.x, at.y);
        for (const VXPoint& step : steps) {
            at = at + step;
            move(1, at.x, at.y);
        }
        last = at;
    }
    /** Lifts finger 1 where the last drag left it. */
    void lift() { up(1, last.x, last.y); }
    /** Events recorded so far, then forgotten. */
    std::vector<int> takeEvents() {
        std::vector<int> taken;
        taken.swap(viewEvents->events);
        return taken;
    }

    ViewEvents* viewEvents = nullptr;
    VXPoint last;
};

/** A layout of size w x h at (x, y) filled with one colour. */
inline ui::Layout* colourBlock(float x, float y, float w, float h, const vxColor3B& colour) {
    ui::Layout* block = layoutAt(x, y, w, h);
    block->setBackGroundColorType(ui::LAYOUT_COLOR_SOLID);
    block->setBackGroundColor(colour);
    return block;
}

}  // namespace scrollerstest
}  // namespace vexa

#endif  // VEXA_TESTS_SCROLLERS_SCROLLERSSUPPORT_H
