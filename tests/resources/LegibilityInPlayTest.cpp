// The run's HUD and the result screens as the game shows them. The game is driven on the
// generated bundle to the states a player meets (a banner of the run under the HUD, the
// congratulation of a won level, the revive window, a level's result with its lollipop reward,
// the versus verdicts, the settlements), and what is shown is read from the node tree: the
// layouts' widgets, known by name from the layout table, and what the code places over or under
// them (the world's banner, the reward and its count, labels). On each state:
// - nothing the code places, and nothing of one layout, meets a picture or text of another
//   unless it lies wholly on a plate or board of it; of one layout, no two alternatives show
//   together (the rest of a layout's own arrangement is ScreenLegibility's to check);
// - every text lies on the screen and, above the last window's veil, stands out by 4.5:1 from
//   the pixels drawn under it;
// - no picture shows nothing: a painted ground without a caption carries a text or a picture.
// Each state's frame is left in the test output folder to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../game_run/RunSupport.h"
#include "BundleSupport.h"
#include "Game/BackgroundLayer.h"
#include "Game/GameUILayer.h"
#include "Game/Gift.h"
#include "Game/GoldBackgroundLayer.h"
#include "Game/Revive.h"
#include "Game/SettlementScene.h"
#include "Game/TaskResult.h"
#include "LegibilitySupport.h"
#include "Public/Tools.h"
#include "Studio/Action/ActionManager.h"
#include "Studio/Armature/utils/VXArmatureDataManager.h"
#include "VXPixels.h"
#include "VexaExtensions.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXLaunchOptions.h"

using namespace vexa;
using namespace legibility;
using resgen::Rgba;
using resgen::UiLayoutPlan;
using resgen::UiLook;
using resgen::UiWidget;

namespace {

constexpr int kBannerTag = 10086;  // the world layer's bonus or lollipop banner
constexpr int kSeen = 64;          // a thing fainter than this (of 255) is not in the way

std::string stemOf(const std::string& path) {
    const std::string file = path.substr(path.rfind('/') + 1);
    return file.substr(0, file.find('.'));
}

const UiLayoutPlan* planOfStem(const std::string& stem) {
    for (const UiLayoutPlan& plan : resgen::uiLayouts())
        if (stemOf(plan.path) == stem) return &plan;
    return nullptr;
}

const UiWidget* tableWidget(const std::vector<UiWidget>* table, const std::string& name) {
    if (!table) return nullptr;
    for (const UiWidget& u : *table)
        if (u.name == name) return &u;
    return nullptr;
}

bool hasCaption(const UiWidget& u) { return u.caption.find_first_not_of(" \n") != std::string::npos; }

// One thing a player sees: a picture or a text of a layout, or one the code placed.
struct Shown {
    VXNode* node = nullptr;
    int parent = -1;  // the shown thing it belongs to in the node tree
    Rect box;
    std::string path;
    const UiWidget* w = nullptr;  // the layout table's widget; null for what the code placed
    std::string layout;           // the layout's stem; "" for what the code placed
    bool text = false;
    std::string shown;
    Rgba colour;
    int sheet = 0;  // a window's veil starts a new sheet: what lies under it is not read with it
    int opacity = 255;
    int order = 0;  // drawing order
};

Rect worldBox(VXNode* node) {
    const VXSize size = node->getContentSize();
    const VXRect r = VXRectApplyAffineTransform(VXRect(0, 0, size.width, size.height), node->nodeToWorldTransform());
    return Rect{r.origin.x, r.origin.y, r.origin.x + r.size.width, r.origin.y + r.size.height};
}

int opacityOf(VXNode* node) {
    VXRGBAProtocol* rgba = dynamic_cast<VXRGBAProtocol*>(node);
    return rgba ? rgba->getDisplayedOpacity() : 255;
}

Rgba colourOf(VXNode* node) {
    VXRGBAProtocol* rgba = dynamic_cast<VXRGBAProtocol*>(node);
    if (!rgba) return Rgba{255, 255, 255, 255};
    const vxColor3B c = rgba->getDisplayedColor();
    return Rgba{c.r, c.g, c.b, 255};
}

// The frame names of the generated sheets, to name what the code placed.
const std::vector<std::string>& frameNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const resgen::Expectation& e : bundletest::shared().bundle->expectations())
            if (e.check == resgen::Check::Frame) all.push_back(e.name);
        return all;
    }();
    return names;
}

std::string nameOfSprite(VXSprite* sprite) {
    VXSpriteFrameCache* cache = VXSpriteFrameCache::sharedSpriteFrameCache();
    for (const std::string& name : frameNames()) {
        VXSpriteFrame* frame = cache->spriteFrameByName(name.c_str());
        if (frame && sprite->isFrameDisplayed(frame)) return name;
    }
    return "a sprite";
}

// What a scene shows, in drawing order.
class ShownScreen {
public:
    explicit ShownScreen(VXNode* scene) { visit(scene, -1, nullptr, ""); }

    const std::vector<Shown>& items() const { return m_items; }

    bool nested(int a, int b) const { return ancestorOf(a, b) || ancestorOf(b, a); }
    bool ancestorOf(int a, int b) const {
        for (int x = m_items[b].parent; x >= 0; x = m_items[x].parent)
            if (x == a) return true;
        return false;
    }

private:
    void visit(VXNode* node, int parent, const std::vector<UiWidget>* table, const std::string& layout) {
        if (!node->isVisible() || dynamic_cast<VXParticleSystem*>(node)) return;
        // The world and its backgrounds scroll under everything; of the world only its banner
        // is there to be read.
        if (dynamic_cast<BackgroundLayer*>(node) || dynamic_cast<GoldBackgroundLayer*>(node)) return;
        if (dynamic_cast<GameLayer*>(node)) {
            if (VXNode* banner = node->getChildByTag(kBannerTag)) visit(banner, parent, nullptr, "");
            return;
        }
        int self = -1;
        const std::vector<UiWidget>* inner = nullptr;
        std::string innerLayout = layout;
        bool widgetChildrenOnly = false;
        if (ui::Widget* w = dynamic_cast<ui::Widget*>(node)) {
            widgetChildrenOnly = true;  // the rest are the widget's own renderers
            const std::string name = w->getName() ? w->getName() : "";
            const UiLayoutPlan* plan = nullptr;
            if (!table && name.compare(0, 6, "Panel_") == 0) plan = planOfStem(name.substr(6));
            if (plan) {
                inner = &plan->widgets;
                innerLayout = stemOf(plan->path);
                if (plan->window) ++m_sheet;  // its root veils what is under it
            } else if (const UiWidget* u = tableWidget(table, name)) {
                inner = &u->children;
                self = addWidget(w, *u, parent, layout);
            }
        } else if (VXLabelTTF* label = dynamic_cast<VXLabelTTF*>(node)) {
            Shown s = placed(node, parent);
            s.text = true;
            s.shown = label->getString();
            s.colour = colourOf(label);
            s.path = "(code) label " + legibility::quoted(s.shown);
            self = add(s);
        } else if (VXSprite* sprite = dynamic_cast<VXSprite*>(node)) {
            Shown s = placed(node, parent);
            // A picture under the whole screen is the screen's ground, not a thing on it.
            if (!Rect{0, 0, kScreenW, kScreenH}.within(s.box)) {
                s.path = "(code) " + nameOfSprite(sprite);
                self = add(s);
            }
        }
        const int holder = self >= 0 ? self : parent;
        node->sortAllChildren();
        VXArray* children = node->getChildren();
        const unsigned count = children ? children->count() : 0;
        unsigned i = 0;
        for (; i < count; ++i) {
            VXNode* child = static_cast<VXNode*>(children->objectAtIndex(i));
            if (child->getZOrder() >= 0) break;
            if (!widgetChildrenOnly || dynamic_cast<ui::Widget*>(child)) visit(child, holder, inner, innerLayout);
        }
        if (self >= 0) m_items[self].order = m_order++;
        for (; i < count; ++i) {
            VXNode* child = static_cast<VXNode*>(children->objectAtIndex(i));
            if (!widgetChildrenOnly || dynamic_cast<ui::Widget*>(child)) visit(child, holder, inner, innerLayout);
        }
    }

    Shown placed(VXNode* node, int parent) {
        Shown s;
        s.node = node;
        s.parent = parent;
        s.box = worldBox(node);
        s.opacity = opacityOf(node);
        return s;
    }

    int addWidget(ui::Widget* w, const UiWidget& u, int parent, const std::string& layout) {
        if (!isText(u) && (!painted(u.look) || backdrop(u.look) || u.kind == resgen::UiKind::Bar)) return -1;
        VXNode* renderer = w->getVirtualRenderer() ? w->getVirtualRenderer() : w;
        Shown s = placed(renderer, parent);
        s.node = w;
        s.w = &u;
        s.layout = layout;
        s.path = layout + ":" + u.name;
        if (u.kind == resgen::UiKind::Label) {
            s.text = true;
            s.shown = static_cast<ui::Label*>(w)->getStringValue();
            s.colour = colourOf(renderer);
        } else if (u.kind == resgen::UiKind::Atlas) {
            s.text = true;
            s.shown = static_cast<ui::LabelAtlas*>(w)->getStringValue();
            s.colour = resgen::rgb(u.inkDigits ? resgen::kInkDigitColour : resgen::kDigitColour);
        }
        return add(s);
    }

    int add(Shown s) {
        // Folded away by an animation, or empty: not shown.
        if (s.box.x1 - s.box.x0 < 1 || s.box.y1 - s.box.y0 < 1) return -1;
        s.sheet = m_sheet;
        s.order = m_order++;
        m_items.push_back(s);
        return static_cast<int>(m_items.size()) - 1;
    }

    std::vector<Shown> m_items;
    int m_sheet = 0;
    int m_order = 0;
};

template <class T>
T* childOf(VXNode* node) {
    VXArray* children = node ? node->getChildren() : nullptr;
    for (unsigned i = 0; children && i < children->count(); ++i)
        if (T* t = dynamic_cast<T*>(static_cast<VXObject*>(children->objectAtIndex(i)))) return t;
    return nullptr;
}
template <class T>
bool hasChild(VXNode* node) {
    return childOf<T>(node) != nullptr;
}

bool seen(const Shown& s) { return s.opacity >= kSeen; }

// A plate or a board carries what lies wholly on it.
bool carries(const Shown& ground, const Shown& on) {
    return ground.w && (ground.w->look == UiLook::Plate || ground.w->look == UiLook::Slate || ground.w->board) &&
           on.box.within(ground.box);
}

// Things of different origins that meet: what the code placed, or two layouts.
std::vector<std::string> overlapProblems(const ShownScreen& screen) {
    std::vector<std::string> problems;
    const std::vector<Shown>& items = screen.items();
    for (size_t i = 0; i < items.size(); ++i) {
        for (size_t j = 0; j < items.size(); ++j) {
            const Shown &a = items[i], &b = items[j];
            if (a.order >= b.order || a.sheet != b.sheet || !seen(a) || !seen(b)) continue;
            if (!a.layout.empty() && a.layout == b.layout) {
                // Of one layout only alternatives, of which the code shows one, meet here.
                if (!a.w->group.empty() && a.w->group == b.w->group && a.parent == b.parent && b.box.overlaps(a.box))
                    problems.push_back(b.path + " and " + a.path + " are shown together");
                continue;
            }
            if (screen.nested(static_cast<int>(i), static_cast<int>(j)) || carries(a, b)) continue;
            if (b.box.overlaps(a.box, a.text && b.text ? kTextGap : -0.5f)) {
                problems.push_back(b.path + " " + str(b.box) + " meets " + a.path + " " + str(a.box));
            }
        }
    }
    return problems;
}

std::vector<std::string> fitProblems(const ShownScreen& screen) {
    std::vector<std::string> problems;
    for (const Shown& s : screen.items()) {
        if (s.text && seen(s) && !s.box.within(Rect{0, 0, kScreenW, kScreenH}))
            problems.push_back(s.path + " " + legibility::quoted(s.shown) + " " + str(s.box) + " leaves the screen");
    }
    return problems;
}

// A ground without a caption that nothing lies on.
std::vector<std::string> emptyProblems(const ShownScreen& screen) {
    std::vector<std::string> problems;
    const std::vector<Shown>& items = screen.items();
    for (size_t i = 0; i < items.size(); ++i) {
        const Shown& g = items[i];
        if (!g.w || g.text || hasCaption(*g.w) || !seen(g)) continue;
        bool carrying = false;
        for (size_t j = 0; j < items.size() && !carrying; ++j) {
            const Shown& on = items[j];
            carrying = j != i && seen(on) && (screen.ancestorOf(static_cast<int>(i), static_cast<int>(j)) ||
                                              (on.order > g.order && on.sheet == g.sheet && on.box.within(g.box)));
        }
        if (!carrying) problems.push_back(g.path + " " + str(g.box) + " shows nothing");
    }
    return problems;
}

// Each text of the top sheet against the frame drawn without the texts (what a veil covers is
// not read).
std::vector<std::string> contrastProblems(const ShownScreen& screen, const testkit::Frame& ground) {
    std::vector<std::string> problems;
    int top = 0;
    for (const Shown& s : screen.items()) top = std::max(top, s.sheet);
    for (const Shown& s : screen.items()) {
        if (!s.text || s.sheet != top || s.opacity < 200 || !s.box.within(Rect{0, 0, kScreenW, kScreenH})) continue;
        std::vector<float> contrasts;
        Rgba worst;
        float lowest = 99;
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 8; ++k) {
                const float x = s.box.x0 + (s.box.x1 - s.box.x0) * (k + 0.5f) / 8;
                const float y = s.box.y0 + (s.box.y1 - s.box.y0) * (j + 1) / 4;
                const testkit::RGBA p = ground.at(static_cast<int>(x), static_cast<int>(y));
                const Rgba under{p.r, p.g, p.b, 255};
                contrasts.push_back(resgen::contrastRatio(s.colour, under));
                if (contrasts.back() < lowest) lowest = contrasts.back(), worst = under;
            }
        }
        const float c = typicalContrast(contrasts);
        if (c < kMinContrast) {
            problems.push_back(s.path + " " + legibility::quoted(s.shown) + " " + hex(s.colour) + " on " + hex(worst) + " is " +
                               contrastText(c));
        }
    }
    return problems;
}

class LegibilityInPlay : public runtest::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        VXLaunchOptions::shared().bundleDir = bundletest::shared().root();
        VXFileUtils::purgeFileUtils();
        Tamber::Tools::g_bLollipop = true;
    }
    void TearDown() override {
        // The layouts' animations and the run's skeletons are registered by file name, bound to
        // what goes with the run: drop them, so that no later test finds them.
        for (const resgen::WrittenFile& f : bundletest::shared().bundle->files()) {
            if (f.kind == resgen::FileKind::Skeleton) {
                extension::VXArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(f.path.c_str());
            }
            if (f.kind != resgen::FileKind::Layout) continue;
            const std::string name = f.path.substr(f.path.rfind('/') + 1);
            extension::ActionManager::shareManager()->initWithDictionary(name.c_str(), rapidjson::Value(), nullptr);
        }
        g_eGameSelectedMode = 2;
        RunTest::TearDown();
    }

    GameScene* run(Enumerate::GameModel model, int taskKind = 4, int target = 0) {
        g_eTaskMode = taskKind;
        g_nTaskNum = target;
        GameScene* scene = startRun(model);
        frame(60);  // the HUD's panels unfold
        return scene;
    }

    /** Checks what the running scene shows now; `state` names it in failures and in the
     *  picture left in the test output folder. */
    void check(const std::string& state) {
        std::string picture;
        const std::vector<std::string> problems = problemsNow(state, &picture);
        EXPECT_TRUE(problems.empty()) << state << " (" << picture << "):" << joined(problems);
    }

    std::vector<std::string> problemsNow(const std::string& state, std::string* picture) {
        frame();
        VXScene* scene = director()->getRunningScene();
        if (!scene) return {"no scene"};
        *picture = testkit::readFrame().save("LegibilityInPlay." + state);
        const ShownScreen screen(scene);
        // The same instant without its texts: what each of them reads on. The clock stands
        // still, so nothing moves in between.
        std::vector<VXNode*> hidden;
        for (const Shown& s : screen.items()) {
            if (s.text && s.node->isVisible()) {
                s.node->setVisible(false);
                hidden.push_back(s.node);
            }
        }
        director()->mainLoop();
        const testkit::Frame ground = testkit::readFrame();
        for (VXNode* n : hidden) n->setVisible(true);
        std::vector<std::string> problems = overlapProblems(screen);
        for (const auto& more : {fitProblems(screen), emptyProblems(screen), contrastProblems(screen, ground)})
            problems.insert(problems.end(), more.begin(), more.end());
        return problems;
    }

    /** Fails the versus opponent at one of its half-minute marks. */
    void failOpponent() {
        GameUILayer* hud = GameScene::shareUILayer();
        ASSERT_NE(hud, nullptr);
        hud->unscheduleAllSelectors();
        for (int mark = 0; mark < 64 && !hud->getPKerIsDie(); ++mark) hud->WorldSchedule(30.5f);
        ASSERT_TRUE(hud->getPKerIsDie());
    }

    /** Frames until `done`, at most `frames`. */
    bool until(const std::function<bool()>& done, int frames) {
        for (int f = 0; f < frames && !done(); ++f) frame();
        return done();
    }
};

// The banners the world layer shows over the run, under the HUD: in each mode's HUD.
TEST_F(LegibilityInPlay, TheRunsBannersAndHud) {
    struct Mode {
        const char* name;
        Enumerate::GameModel model;
        int taskKind;
        bool boss;
    };
    const Mode modes[] = {{"level", Enumerate::kGameModelLevel, 0, false},
                          {"standard", Enumerate::kGameModelStandard, 4, false},
                          {"boss", Enumerate::kGameModelAdvance, 4, true},
                          {"versus", Enumerate::kGameModelWorld, 4, false}};
    for (const Mode& m : modes) {
        run(m.model, m.taskKind, 600);
        if (m.boss) GameScene::shareUILayer()->changeToBossMode(true);
        for (int banner : {0, 1}) {
            Gift* gift = Gift::create(0);
            ASSERT_NE(gift, nullptr);
            gift->addScoreShow(banner);  // the second replaces the first
            frame(20);                   // and slides in
            check(std::string(m.name) + (banner ? ".lollipop-banner" : ".bonus-banner"));
        }
    }
}

// A won level: the congratulation over the HUD, then the result with the lollipop reward at
// rest and rising, then the result alone; a lost level's result.
TEST_F(LegibilityInPlay, TheLevelsResults) {
    GameScene* scene = run(Enumerate::kGameModelLevel, 0, 600);
    Global::instance()->missionIndex = 1;
    runner()->setTaskDone(true);
    scene->callBackGameOver();
    frame(30);
    check("level.congratulation");
    ASSERT_TRUE(until([] { return hasChild<TaskResult>(GameScene::shareUILayer()); }, 200)) << "no level result";
    ASSERT_EQ(prefs()->getIntegerForKey("LevelReward1", 0), 1) << "no lollipop reward";
    frame(60);
    check("level.won.reward");
    frame(100);
    check("level.won.reward-rising");
    frame(200);
    check("level.won");

    scene = run(Enumerate::kGameModelLevel, 0, 600);
    scene->callBackGameOverFinal();
    frame(120);
    check("level.lost");
}

// The revive window over the run, after the coins of the death have flown.
TEST_F(LegibilityInPlay, TheReviveWindow) {
    GameScene* scene = run(Enumerate::kGameModelStandard);
    scene->callBackDiePoints();
    ASSERT_TRUE(until([] { return hasChild<Revive>(GameScene::shareUILayer()); }, 300)) << "no revive window";
    frame(60);
    check("standard.revive");
}

// The versus verdicts: lost, and won with its lollipop reward.
TEST_F(LegibilityInPlay, TheVersusVerdicts) {
    for (bool won : {false, true}) {
        GameScene* scene = run(Enumerate::kGameModelWorld);
        ASSERT_NO_FATAL_FAILURE(failOpponent());
        if (won) GameScene::shareUILayer()->addBX(GameScene::shareUILayer()->getPKerCurrentPerformance() + 100);
        scene->callBackGameOverFinal();
        frame(60);
        check(won ? "versus.won.reward" : "versus.lost");
        if (won) {
            frame(100);
            check("versus.won.reward-rising");
        }
    }
}

// The settlements, after a run of their mode: of the advance and standard modes with a lollipop
// reward, of the versus mode (opened from its verdict) with a new record and none.
TEST_F(LegibilityInPlay, TheSettlements) {
    struct Mode {
        const char* name;
        Enumerate::GameModel model;
    };
    for (const Mode m : {Mode{"advance", Enumerate::kGameModelAdvance}, Mode{"standard", Enumerate::kGameModelStandard},
                         Mode{"versus", Enumerate::kGameModelWorld}}) {
        g_eGameSelectedMode = m.model;
        GameScene* scene = run(m.model);
        GameScene::shareUILayer()->addBX(5000);
        if (m.model == Enumerate::kGameModelWorld) {
            scene->callBackGameOverFinal();
            director()->replaceScene(SettlementScene::createScene());
        } else {
            scene->callBackGameOverFinal();
        }
        ASSERT_TRUE(until([] { return hasChild<SettlementScene>(director()->getRunningScene()); }, 120)) << m.name;
        frame(60);
        check(std::string("settlement.") + m.name);
    }
}

// The checks themselves, on a lost level's result with one fault made at a time: each is found.
TEST_F(LegibilityInPlay, EachFaultIsFound) {
    GameScene* scene = run(Enumerate::kGameModelLevel, 0, 600);
    scene->callBackGameOverFinal();
    ASSERT_TRUE(until([] { return hasChild<TaskResult>(GameScene::shareUILayer()); }, 200));
    frame(120);
    TaskResult* result = childOf<TaskResult>(GameScene::shareUILayer());
    ui::Widget* board = result ? result->getWidgetByName("renwu_panel") : nullptr;
    ASSERT_NE(board, nullptr);
    VXNode* placed = nullptr;
    const auto label = [&](const char* text, float x, float y, vxColor3B colour) {
        VXLabelTTF* l = VXLabelTTF::create(text, "", 24);
        l->setColor(colour);
        l->setPosition(VXPoint(x, y));
        scene->addChild(l, 10000000);
        placed = l;
    };
    const auto sprite = [&](VXNode* parent, float x, float y, int tag) {
        VXSprite* s = VXSprite::createWithSpriteFrameName("getLolly.png");
        s->setPosition(VXPoint(x, y));
        parent->addChild(s, 10000000, tag);
        placed = s;
    };
    std::vector<ui::Widget*> shownKids;
    struct Fault {
        const char* name;
        std::function<void()> make, undo;
        const char* found;
    };
    const Fault faults[] = {
        {"a dark label on the dark board", [&] { label("X 9", 400, 320, vxc3(0x2B, 0x2F, 0x36)); },
         [&] { placed->removeFromParent(); }, "\"X 9\" #2B2F36 on"},
        {"a label off the screen", [&] { label("X 9", 795, 320, vxc3(255, 255, 255)); }, [&] { placed->removeFromParent(); },
         "leaves the screen"},
        {"a picture over the goal", [&] { sprite(scene, 370, 148, -1); }, [&] { placed->removeFromParent(); },
         "meets guoguanrenwu_2:renwu2"},
        {"a banner under the HUD's distance", [&] { sprite(GameScene::shareGameLayer(), 330, 455, kBannerTag); },
         [&] { placed->removeFromParent(); }, "meets (code) getLolly.png"},
        {"both verdicts shown", [&] { board->getChildByName("Image_clear")->setScale(1); },
         [&] { board->getChildByName("Image_clear")->setScale(0); }, "are shown together"},
        {"a board with nothing on it",
         [&] {
             VXArray* kids = board->getChildren();
             for (unsigned i = 0; i < kids->count(); ++i) {
                 ui::Widget* k = dynamic_cast<ui::Widget*>(static_cast<VXObject*>(kids->objectAtIndex(i)));
                 if (k && k->isVisible()) {
                     k->setVisible(false);
                     shownKids.push_back(k);
                 }
             }
         },
         [&] {
             for (ui::Widget* k : shownKids) k->setVisible(true);
         },
         "shows nothing"},
    };
    std::string picture;
    ASSERT_EQ(joined(problemsNow("fault.none", &picture)), "") << "the state the faults are made in: " << picture;
    for (const Fault& f : faults) {
        f.make();
        const std::string lines = joined(problemsNow("fault", &picture));
        f.undo();
        EXPECT_NE(lines.find(f.found), std::string::npos) << f.name << ":" << lines;
    }
}

}  // namespace
