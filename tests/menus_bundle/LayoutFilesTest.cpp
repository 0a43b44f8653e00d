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

class LayoutFilesTest : public MenusBundleTest, public ::testing::WithParamInterface<std::string> {
protected:
    /** The layout read into a touch group on a running scene. */
    Widget* load(const std::string& path) {
        runHostScene();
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

TEST_P(LayoutFilesTest, EveryAnimationEndsWithItsWidgetsInPlace) {
    const std::string path = GetParam();
    Widget* root = load(path);
    ASSERT_NE(root, nullptr);
    std::vector<Widget*> widgets;
    allWidgets(root, &widgets);
    std::map<Widget*, Pose> laidOut;
    for (Widget* w : widgets) laidOut[w] = poseOf(w);

    // The run's controls and bars are arranged by their animations: parts hide and move there.
    static const std::set<std::string> arranging = {"NormalMode", "NormalMode_left", "AttackMode_left", "Pro1", "Pro2",
                                                    "pk0", "Task0"};
    const std::string file = fileOf(path);
    for (const resgen::UiLayoutSpec& spec : resgen::uiLayouts()) {
        if (spec.path != path) continue;
        for (const resgen::UiAnimationSpec& a : spec.animations) {
            SCOPED_TRACE(a.name);
            vexa::extension::ActionObject* action =
                vexa::extension::ActionManager::shareManager()->getActionByName(file.c_str(), a.name.c_str());
            ASSERT_NE(action, nullptr);
            EndCounter* counter = new EndCounter();
            action->play(vexa::VXCallFunc::create(counter, callfunc_selector(EndCounter::ended)));
            // Time goes on without drawing, up to two seconds, until the end is reported.
            for (int f = 0; f < 120 && counter->count == 0; ++f) director()->getScheduler()->update(1.0f / 60);
            EXPECT_EQ(counter->count, 1) << "the end of " << a.name << " was not reported";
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
    }
    EXPECT_TRUE(nothingMissing());
}

std::vector<std::string> layoutPaths() {
    std::vector<std::string> paths;
    for (const resgen::UiLayoutSpec& spec : resgen::uiLayouts()) paths.push_back(spec.path);
    return paths;
}

INSTANTIATE_TEST_SUITE_P(Generated, LayoutFilesTest, ::testing::ValuesIn(layoutPaths()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(info.param.rfind('/') + 1);
                             name = name.substr(0, name.find('.'));
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace

}  // namespace bundletest
