// Each generated layout read by the engine's layout reader: every UI animation ends (so the flows
// chained on its end go on) with the widgets it moved back where the layout puts them, whole and
// opaque. (The bundle tests check the names and kinds the code looks up.)
#include "MenusBundleSupport.h"

#include <cmath>
#include <map>

#include "ResLayoutTable.h"
#include "Studio/Action/ActionNode.h"

namespace bundletest {

namespace {

using vexa::ui::Widget;

/** Every widget under `root`, depth first. */
void allWidgets(Widget* root, std::vector<Widget*>* out) {
    out->push_back(root);
    vexa::VXArray* children = root->getChildren();
    for (unsigned i = 0; children && i < children->count(); ++i) {
        if (Widget* w = dynamic_cast<Widget*>(static_cast<vexa::VXObject*>(children->objectAtIndex(i)))) allWidgets(w, out);
    }
}

struct Pose {
    float x, y, scaleX, scaleY, rotation;
    int opacity;
};
Pose poseOf(Widget* w) {
    return Pose{w->getPositionX(), w->getPositionY(), w->getScaleX(), w->getScaleY(), w->getRotation(), w->getOpacity()};
}

class EndCounter : public vexa::VXObject {
public:
    void ended() { ++count; }
    int count = 0;
};

class LayoutFilesTest : public MenusBundleTest {
protected:
    /** The layout read into a touch group on a running scene. */
    Widget* load(const std::string& path) {
        if (!director()->getRunningScene()) runHostScene();
        group = vexa::ui::TouchGroup::create();
        director()->getRunningScene()->addChild(group);
        Widget* root = vexa::extension::GUIReader::shareReader()->widgetFromJsonFile(path.c_str());
        if (root) group->addWidget(root);
        frame();
        return root;
    }
    static std::string fileOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

    vexa::ui::TouchGroup* group = nullptr;
};

TEST_F(LayoutFilesTest, EveryAnimationEndsWithItsWidgetsInPlace) {
    // The run's controls and bars are arranged by their animations: parts hide and move there.
    static const std::set<std::string> arranging = {"NormalMode", "NormalMode_left", "AttackMode_left", "Pro1", "Pro2",
                                                    "pk0", "Task0"};
    for (const resgen::UiLayoutPlan& layout : resgen::uiLayouts()) {
        SCOPED_TRACE(layout.path);
        Widget* root = load(layout.path);
        ASSERT_NE(root, nullptr);
        std::vector<Widget*> widgets;
        allWidgets(root, &widgets);
        std::map<Widget*, Pose> laidOut;
        for (Widget* w : widgets) laidOut[w] = poseOf(w);

        const std::string file = fileOf(layout.path);
        for (const resgen::UiAnimationPlan& a : layout.animations) {
            SCOPED_TRACE(a.name);
            vexa::extension::ActionObject* action =
                vexa::extension::ActionManager::shareManager()->getActionByName(file.c_str(), a.name.c_str());
            ASSERT_NE(action, nullptr);
            EndCounter* counter = new EndCounter();
            action->play(vexa::VXCallFunc::create(counter, callfunc_selector(EndCounter::ended)));
            // Time goes on without drawing, up to two seconds, until the end is reported.
            for (int f = 0; f < 120 && counter->count == 0; ++f) director()->getScheduler()->update(1.0f / 60);
            EXPECT_EQ(counter->count, 1) << "the end was not reported";
            counter->release();

            // The widgets this animation moves.
            std::set<Widget*> moved;
            vexa::VXArray* nodes = action->getActionNodeList();
            for (unsigned i = 0; nodes && i < nodes->count(); ++i) {
                auto* node = static_cast<vexa::extension::ActionNode*>(nodes->objectAtIndex(i));
                moved.insert(dynamic_cast<Widget*>(node->getActionNode()));
            }
            EXPECT_FALSE(moved.count(nullptr)) << "an animation node holds no widget";
            for (Widget* w : moved) {
                if (!w) continue;
                const Pose now = poseOf(w), then = laidOut[w];
                EXPECT_EQ(now.opacity, 255) << w->getName();
                if (arranging.count(a.name)) continue;
                const bool away = std::fabs(now.x - then.x) > 0.01f || std::fabs(now.y - then.y) > 0.01f;
                EXPECT_FALSE(away) << w->getName() << " ends at (" << now.x << ", " << now.y << "), laid out at ("
                                   << then.x << ", " << then.y << ")";
                EXPECT_NEAR(now.rotation, then.rotation, 0.01f) << w->getName();
                EXPECT_FLOAT_EQ(now.scaleX, 1) << w->getName();
                EXPECT_FLOAT_EQ(now.scaleY, 1) << w->getName();
            }
        }
        group->removeFromParentAndCleanup(true);
    }
    EXPECT_TRUE(nothingMissing());
}

}  // namespace

}  // namespace bundletest
