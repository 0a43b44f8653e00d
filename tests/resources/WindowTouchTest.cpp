// The generated pop-up windows hold the touches meant for them. A touch group passes on every
// touch that hits none of its touch-enabled widgets, so a window whose layout gives its blank
// places nothing to take them lets a tap on its panel reach the screen under it. Each window
// layout is read by the engine's layout reader into a touch group over a layer that counts the
// touches it is given, and tapped through the touch dispatcher: on blank points of its panel
// (found from the laid-out widget tree) the layer hears nothing, and on its buttons the button
// takes the tap, not the window's blank ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../game_run/RunSupport.h"
#include "BundleSupport.h"
#include "ResLayoutTable.h"
#include "VexaExtensions.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXLaunchOptions.h"

using namespace vexa;

namespace {

/** The screen under the window: takes every touch it is offered, and counts them. */
class Below : public VXLayer {
public:
    static Below* create() {
        Below* layer = new Below();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void onEnter() override {
        setTouchMode(kVXTouchesOneByOne);
        setTouchEnabled(true);
        VXLayer::onEnter();
    }
    bool vxTouchBegan(VXTouch*, VXEvent*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

/** Which widget a touch began on. */
class Heard : public VXObject {
public:
    void touched(VXObject* sender, ui::TouchEventType type) {
        if (type == ui::TOUCH_EVENT_BEGAN) began.push_back(static_cast<ui::Widget*>(sender));
    }
    std::vector<ui::Widget*> began;
};

struct Box {
    float x0, y0, x1, y1;
    bool contains(float x, float y, float margin = 0) const {
        return x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin;
    }
    float area() const { return (x1 - x0) * (y1 - y0); }
};

/** The widget's box on the screen, as its hit test sees it. */
Box screenBox(ui::Widget* w) {
    // A widget's node space has its origin at its anchor point.
    const VXSize size = w->getSize();
    const VXPoint anchor = w->getAnchorPoint();
    const VXPoint a = w->convertToWorldSpace(VXPoint(-size.width * anchor.x, -size.height * anchor.y));
    const VXPoint b = w->convertToWorldSpace(VXPoint(size.width * (1 - anchor.x), size.height * (1 - anchor.y)));
    return Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool shown(VXNode* n) {
    for (; n; n = n->getParent()) {
        if (!n->isVisible() || n->getScaleX() == 0 || n->getScaleY() == 0) return false;
    }
    return true;
}

std::vector<ui::Widget*> widgetsUnder(ui::Widget* root) {
    std::vector<ui::Widget*> out;
    VXArray* children = root->getChildren();
    for (unsigned i = 0; children && i < children->count(); ++i) {
        if (auto* w = dynamic_cast<ui::Widget*>(static_cast<VXObject*>(children->objectAtIndex(i)))) {
            out.push_back(w);
            const std::vector<ui::Widget*> more = widgetsUnder(w);
            out.insert(out.end(), more.begin(), more.end());
        }
    }
    return out;
}

/** The window's panel: the largest picture at the top of its layout that shows. */
ui::Widget* panelOf(ui::Widget* layoutRoot) {
    ui::Widget* best = nullptr;
    VXArray* children = layoutRoot->getChildren();
    for (unsigned i = 0; children && i < children->count(); ++i) {
        auto* image = dynamic_cast<ui::ImageView*>(static_cast<VXObject*>(children->objectAtIndex(i)));
        if (image && shown(image) && (!best || screenBox(image).area() > screenBox(best).area())) best = image;
    }
    return best;
}

/** Points of the panel that lie on none of its widgets: the one nearest its middle and those
 *  nearest its corners. */
std::vector<VXPoint> blankPoints(ui::Widget* panel) {
    const Box p = screenBox(panel);
    std::vector<Box> taken;
    for (ui::Widget* w : widgetsUnder(panel)) taken.push_back(screenBox(w));
    const float inset = 6, step = 4;
    const VXPoint targets[] = {VXPoint((p.x0 + p.x1) / 2, (p.y0 + p.y1) / 2), VXPoint(p.x0, p.y0), VXPoint(p.x1, p.y0),
                               VXPoint(p.x0, p.y1), VXPoint(p.x1, p.y1)};
    std::vector<VXPoint> found;
    for (const VXPoint& target : targets) {
        bool any = false;
        VXPoint best;
        float bestDistance = 0;
        for (float y = p.y0 + inset; y <= p.y1 - inset; y += step) {
            for (float x = p.x0 + inset; x <= p.x1 - inset; x += step) {
                const auto on = [&](const Box& b) { return b.contains(x, y, 2); };
                if (std::any_of(taken.begin(), taken.end(), on)) continue;
                const float d = std::hypot(x - target.x, y - target.y);
                if (!any || d < bestDistance) any = true, best = VXPoint(x, y), bestDistance = d;
            }
        }
        const bool again = std::any_of(found.begin(), found.end(), [&](const VXPoint& f) { return f.equals(best); });
        if (any && !again) found.push_back(best);
    }
    return found;
}

class WindowTouchTest : public runtest::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        VXLaunchOptions::shared().bundleDir = bundletest::shared().root();
        VXFileUtils::purgeFileUtils();
    }
    void TearDown() override {
        // The reader registers each file's animations under its name, bound to its widgets.
        for (const resgen::UiLayoutPlan& plan : resgen::uiLayouts()) {
            const std::string name = plan.path.substr(plan.path.rfind('/') + 1);
            extension::ActionManager::shareManager()->initWithDictionary(name.c_str(), rapidjson::Value(), nullptr);
        }
        RunTest::TearDown();
    }
    void tap(float x, float y) {
        touchDown(x, y);
        touchUp(x, y);
    }
};

}  // namespace

TEST_F(WindowTouchTest, NoWindowLetsATapOnItsPanelThroughAndItsButtonsStillTakeTheirs) {
    VXScene* scene = VXScene::create();
    Below* below = Below::create();
    scene->addChild(below);
    director()->runWithScene(scene);
    frame();
    tap(400, 240);
    ASSERT_EQ(below->touches, 1) << "the layer under the windows hears a tap on an empty screen";

    int windows = 0;
    for (const resgen::UiLayoutPlan& plan : resgen::uiLayouts()) {
        if (!plan.window) continue;
        SCOPED_TRACE(plan.path);
        ++windows;
        ui::Widget* layout = extension::GUIReader::shareReader()->widgetFromJsonFile(plan.path.c_str());
        ASSERT_NE(layout, nullptr);
        ui::TouchGroup* window = ui::TouchGroup::create();
        window->addWidget(layout);
        scene->addChild(window);  // over the layer below, so asked first
        ui::Widget* panel = panelOf(layout);
        ASSERT_NE(panel, nullptr) << "no panel";
        Heard* heard = new Heard();
        layout->addTouchEventListener(heard, toucheventselector(Heard::touched));
        std::vector<ui::Widget*> buttons;
        for (ui::Widget* w : widgetsUnder(layout)) {
            w->addTouchEventListener(heard, toucheventselector(Heard::touched));
            if (dynamic_cast<ui::Button*>(w) && w->isTouchEnabled() && shown(w)) buttons.push_back(w);
        }

        const std::vector<VXPoint> blanks = blankPoints(panel);
        EXPECT_FALSE(blanks.empty()) << panel->getName() << " has no blank point";
        for (const VXPoint& at : blanks) {
            below->touches = 0;
            tap(at.x, at.y);
            EXPECT_EQ(below->touches, 0) << "a tap at (" << at.x << ", " << at.y << ") on the blank of "
                                         << panel->getName() << " reaches the screen under the window";
        }
        // The window's own buttons lie over its blank ground.
        for (ui::Widget* button : buttons) {
            const Box b = screenBox(button);
            const float x = (b.x0 + b.x1) / 2, y = (b.y0 + b.y1) / 2;
            if (x < 0 || x > 800 || y < 0 || y > 480) continue;
            heard->began.clear();
            tap(x, y);
            EXPECT_EQ(heard->began.size(), 1u) << button->getName();
            if (!heard->began.empty()) {
                EXPECT_NE(heard->began[0], layout) << "the blank ground takes the tap meant for " << button->getName();
            }
        }
        window->removeFromParentAndCleanup(true);
        heard->release();
        frame();
    }
    EXPECT_GT(windows, 0) << "the table marks no layout as a window";
}
