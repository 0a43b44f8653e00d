// Node components: the render component's content by class name, resource type and either form
// of its description, added to and removed from its owner; the attribute file; a controller
// that makes its owner update; the input delegate's registrations; the audio component's music.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../audio/AudioTestSupport.h"
#include "ReadersFixture.h"

using namespace vexa;
using namespace vexa::extension;
using namespace vexa::readertest;
using layerstest::nearSize;

namespace {

// Wraps a parsed JSON value as a serialisation record with the binary fields null and zero; the
// record only points at the value, so the value must outlive every use of the record.
SerData jsonRecord(const rapidjson::Value& v) { return SerData{&v, nullptr, nullptr, 0}; }

class ComponentsTest : public ReadersTest {
protected:
    /** Serialises `c` from the JSON text `description`. */
    template <class C>
    static bool fromJson(C* c, const std::string& description) {
        // The document is a local that lives until serialize returns, which keeps the pointer held
        // by the record valid for the whole call.
        rapidjson::Document d = parse(description);
        SerData record = jsonRecord(d);
        return c->serialize(&record);
    }
    /** The same description as binary entries in its member order. */
    template <class C>
    static bool fromBinary(C* c, const std::string& description) {
        // The binary document owns the entries and the loader, so it has to stay alive until
        // serialize returns.
        BinaryDoc doc(description);
        // The record carries the root's child entries, the loader that resolves them and their
        // count; the JSON pointer stays null, so the component reads the binary form.
        SerData record{nullptr, doc.root()->GetChildArray(doc.loader()), doc.loader(), doc.root()->GetChildNum()};
        return c->serialize(&record);
    }
    // Builds a render-component description. For example, render("VXSprite", "ui/c.png") gives
    // {"classname":"VXSprite","name":"r","fileData":{"path":"ui/c.png","plistFile":"","resourceType":0}}.
    // Type 1 together with a list file names a frame of that sheet.
    static std::string render(const char* classname, const std::string& path, int type = 0,
                              const std::string& plist = "") {
        return std::string(R"({"classname":")") + classname + R"(","name":"r","fileData":{"path":")" + path +
               R"(","plistFile":")" + plist + R"(","resourceType":)" + std::to_string(type) + "}}";
    }
};

// Before serialising, the component's name is its class name; a description that succeeds renames
// it to the "name" it gives.
TEST_F(ComponentsTest, RenderComponentBySpriteFileOrFrame) {
    VXComRender* c = VXComRender::create();
    EXPECT_STREQ(c->getName(), "VXComRender");
    EXPECT_TRUE(fromJson(c, render("VXSprite", "ui/c.png")));
    EXPECT_STREQ(c->getName(), "r");
    ASSERT_NE(dynamic_cast<VXSprite*>(c->getNode()), nullptr);
    EXPECT_TRUE(nearSize(c->getNode()->getContentSize(), VXSize(14, 10)));

    // A frame: the sheet's texture is the list file's name with ".png".
    VXSpriteFrameCache::purgeSharedSpriteFrameCache();
    // Both caches are purged so that the loaded("s.png") check can only pass through the load this
    // frame description triggers.
    VXTextureCache::purgeSharedTextureCache();
    c = VXComRender::create();
    EXPECT_TRUE(fromJson(c, render("VXSprite", "f.png", 1, "ui/s.plist")));
    ASSERT_NE(c->getNode(), nullptr);
    EXPECT_TRUE(nearSize(c->getNode()->getContentSize(), VXSize(6, 4)));
    EXPECT_TRUE(loaded("s.png"));

    struct Failure {
        std::string description;
        const char* why;
    };
    // Each case must make serialize return false and leave the component with no node, whether the
    // class, the file, the list file or a required key is wrong.
    const Failure failures[] = {
        {render("VXSprite", "ui/c.jpg"), "not a sprite file"},
        {render("VXSprite", "ui/missing.png"), "no such file"},
        {render("VXSprite", "f.png", 1, "ui/s.txt"), "not a list file"},
        {render("VXTMXTiledMap", "ui/c.png"), "not a map"},
        {render("VXArmature", "ui/c.png"), "not a skeleton file"},
        {render("GUIComponent", "ui/panel.txt"), "not a layout file"},
        {render("Nothing", "ui/c.png"), "no such class"},
        {R"({"classname":"VXSprite"})", "no file data"},
        {R"({"fileData":{"path":"ui/c.png"}})", "no class name"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.why);
        // A fresh component for each case, so a node left by an earlier case cannot hide a
        // failure.
        c = VXComRender::create();
        EXPECT_FALSE(fromJson(c, f.description));
        EXPECT_EQ(c->getNode(), nullptr);
    }
    // A null record fails as well; c here is the last component from the loop.
    EXPECT_FALSE(c->serialize(nullptr));
}

TEST_F(ComponentsTest, RenderComponentOfALayoutGoesOnAndOffItsOwner) {
    put("ui/Screen.exportJSON",
        R"({"version":"1.6.0.0","designWidth":10,"designHeight":10,"widgetTree":{"classname":"Panel","options":{"name":"p"}}})");
    // The same screen in binary form names its panel "q" rather than "p", so the widget lookup
    // shows which file was read.
    put("ui/Screen.csb", BinaryFromJson().file(
        R"({"version":"1.6.0.0","widgetTree":{"classname":"Panel","options":{"name":"q","width":5,"height":5}}})"));
    struct Case {
        const char* file;
        const char* widget;
    };
    for (const Case& c : {Case{"ui/Screen.exportJSON", "p"}, Case{"ui/Screen.csb", "q"}}) {
        SCOPED_TRACE(c.file);
        VXComRender* component = VXComRender::create();
        ASSERT_TRUE(fromJson(component, render("GUIComponent", c.file)));
        ui::TouchGroup* group = dynamic_cast<ui::TouchGroup*>(component->getNode());
        ASSERT_NE(group, nullptr);
        EXPECT_NE(group->getWidgetByName(c.widget), nullptr);

        VXNode* owner = VXNode::create();
        ASSERT_TRUE(owner->addComponent(component));
        // The extra reference keeps the group valid for the parent check after removeChild with
        // cleanup has let go of the owner and its component; it is released at the end of each
        // pass.
        group->retain();  // outlives the owner and its component
        scene->addChild(owner);
        // The parent is checked only after a frame has run with the owner in the scene.
        frame();
        EXPECT_EQ(group->getParent(), owner);
        scene->removeChild(owner, true);
        // Removing the owner from the scene takes the group back off it.
        EXPECT_EQ(group->getParent(), nullptr);
        group->release();
    }
}

// A one-bone armature "hero" with the movement "run".
const char* kSkeleton = R"({"armature_data":[{"__type":"ArmatureData","version":1.0,"name":"hero",
    "bone_data":[{"name":"body","parent":"","x":1,"y":2}]}],
  "animation_data":[{"name":"hero","mov_data":[{"name":"run","dr":10,"mov_bone_data":[{"name":"body","dl":0.5,
    "frame_data":[{"fi":0,"x":0,"y":0},{"fi":10,"x":5,"y":0}]}]}]}]})";

TEST_F(ComponentsTest, RenderComponentOfAnArmaturePlaysTheChosenMovement) {
    put("ui/hero.ExportJson", kSkeleton);
    put("ui/hero.csb", BinaryFromJson().file(kSkeleton));
    for (const char* file : {"ui/hero.ExportJson", "ui/hero.csb"}) {
        SCOPED_TRACE(file);
        VXComRender* c = VXComRender::create();
        const std::string description = render("VXArmature", file);
        // Drops the description's final brace and closes it again with the movement name added, so
        // the outer object gains "selectedactionname":"run" and the armature starts playing it.
        ASSERT_TRUE(fromJson(c, description.substr(0, description.size() - 1) + R"(,"selectedactionname":"run"})"));
        VXArmature* armature = dynamic_cast<VXArmature*>(c->getNode());
        ASSERT_NE(armature, nullptr);
        EXPECT_EQ(armature->getName(), "hero");
        EXPECT_TRUE(armature->getAnimation()->getIsPlaying());

        c = VXComRender::create();
        ASSERT_TRUE(fromJson(c, render("VXArmature", file)));  // no movement named: none plays
        EXPECT_FALSE(static_cast<VXArmature*>(c->getNode())->getAnimation()->getIsPlaying());
    }

    // A skeleton file cut off after its first array bracket, 18 bytes long, so the parse error is
    // reported at byte 18 of 18.
    put("ui/broken.json", R"({"armature_data":[)");
    VXComRender* c = VXComRender::create();
    const std::string out = printed([&] { EXPECT_FALSE(fromJson(c, render("VXArmature", "ui/broken.json"))); });
    // Two lines are expected in this order: the component's own line with the parser's reason,
    // then the reader's generic error line.
    EXPECT_EQ(out, "Vexa: render component file " + folder + "broken.json: not read: Invalid value. (at byte 18 of 18)\nVexa: read json file[" + folder + "broken.json] error!\n");
    EXPECT_EQ(c->getNode(), nullptr);
}

TEST_F(ComponentsTest, RenderComponentFromBinaryEntries) {
    // Entry 1 the class name, 2 the component name, 4 the file data.
    VXComRender* c = VXComRender::create();
    // The five members are the entries 0 to 4, so fileData lands at entry 4, where the component
    // reads the file data.
    EXPECT_TRUE(fromBinary(c, R"({"id":0,"classname":"VXSprite","name":"bin","x":0,
                                 "fileData":{"path":"ui/d.png","plistFile":"","resourceType":0}})"));
    EXPECT_STREQ(c->getName(), "bin");
    ASSERT_NE(c->getNode(), nullptr);
    EXPECT_TRUE(nearSize(c->getNode()->getContentSize(), VXSize(16, 12)));
    // Too few entries: no file data.
    c = VXComRender::create();
    // Only three entries (0 to 2), so entry 4 does not exist and serialize fails.
    EXPECT_FALSE(fromBinary(c, R"({"id":0,"classname":"VXSprite","name":"bin"})"));
}

TEST_F(ComponentsTest, AttributeComponentParsesItsFile) {
    put("ui/attr.json", R"({"speed":3})");
    put("ui/bad.json", R"({"speed":)");
    VXComAttribute* c = VXComAttribute::create();
    // parse succeeds only on a readable, well-formed JSON file; a truncated file and a missing one
    // both return false.
    EXPECT_TRUE(c->parse((folder + "attr.json").c_str()));
    EXPECT_FALSE(c->parse((folder + "bad.json").c_str()));
    EXPECT_FALSE(c->parse((folder + "missing.json").c_str()));

    // The %d takes the resource type; text has room for the template and any int.
    const char* attribute = R"({"classname":"VXComAttribute","fileData":{"path":"ui/attr.json","resourceType":%d}})";
    char text[200];
    snprintf(text, sizeof text, attribute, 0);
    EXPECT_TRUE(fromJson(VXComAttribute::create(), text));
    snprintf(text, sizeof text, attribute, 1);
    // Resource type 1 is refused for an attribute file, as is fileData without a path.
    EXPECT_FALSE(fromJson(VXComAttribute::create(), text));
    EXPECT_FALSE(fromJson(VXComAttribute::create(), R"({"classname":"VXComAttribute","fileData":{}})"));
}

class CountingController : public VXComController {
public:
    // The controller is initialised and autoreleased here, so the test never releases it itself.
    static CountingController* make() {
        CountingController* c = new CountingController();
        c->init();
        c->autorelease();
        return c;
    }
    // Records each step's dt, so the test can check both whether update ran and how long the frame
    // was.
    void update(float dt) override { steps.push_back(dt); }
    std::vector<float> steps;
};

TEST_F(ComponentsTest, ControllerMakesItsOwnerUpdateEveryFrame) {
    CountingController* controller = CountingController::make();
    VXNode* owner = VXNode::create();
    owner->addComponent(controller);
    frame();
    // A frame that runs while the owner is not yet in the scene does not call update.
    EXPECT_TRUE(controller->steps.empty());  // not before the owner enters
    scene->addChild(owner);
    frame();
    frame();
    ASSERT_FALSE(controller->steps.empty());
    // Each frame() step is expected to pass one sixtieth of a second to update, within 1e-4.
    EXPECT_NEAR(controller->steps.back(), 1.0f / 60, 1e-4);
}

// Records the touch callbacks it gets, as "<name>:<callback>".
class RecordingInput : public VXInputDelegate {
public:
    // Only the pointer to the log is stored, so the log must outlive the delegate.
    RecordingInput(const char* name, std::vector<std::string>* log) : name_(name), log_(log) {}
    bool vxTouchBegan(VXTouch* touch, VXEvent* event) override {
        log_->push_back(name_ + ":began");
        // The base class's return value decides whether this delegate claims the touch.
        return VXInputDelegate::vxTouchBegan(touch, event);
    }
    void vxTouchesBegan(VXSet*, VXEvent*) override { log_->push_back(name_ + ":touches"); }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

TEST_F(ComponentsTest, InputDelegateRegistersByModeAndPriority) {
    std::vector<std::string> log;
    RecordingInput input("in", &log);
    RecordingInput other("other", &log);
    other.setTouchMode(kVXTouchesOneByOne);
    // other stays registered at priority 0 until it is disabled further down, so it competes for
    // each touch below.
    other.setTouchEnabled(true);  // targeted at 0, swallowing

    input.setTouchMode(kVXTouchesOneByOne);
    input.setTouchPriority(-5);
    EXPECT_FALSE(input.isTouchEnabled());
    input.setTouchEnabled(true);
    // At priority -5, input is asked before other at 0; by claiming the touch it keeps other from
    // ever seeing it, so only "in:began" is logged.
    down(1, 10, 10);
    up(1, 10, 10);
    EXPECT_EQ(log, std::vector<std::string>({"in:began"}));  // first, and it swallows

    log.clear();
    // Changing the priority while enabled registers input again at 3, behind other at 0, which now
    // claims the touch.
    input.setTouchPriority(3);  // re-registered behind the other
    EXPECT_EQ(input.getTouchPriority(), 3);
    down(1, 10, 10);
    up(1, 10, 10);
    EXPECT_EQ(log, std::vector<std::string>({"other:began"}));

    log.clear();
    input.setTouchEnabled(false);
    other.setTouchEnabled(false);
    // With input disabled, the new priority is only stored and nothing registers.
    input.setTouchPriority(-9);  // only stored
    down(1, 10, 10);
    up(1, 10, 10);
    EXPECT_TRUE(log.empty());

    input.setTouchMode(kVXTouchesAllAtOnce);
    input.setTouchEnabled(true);  // standard
    down(1, 10, 10);
    up(1, 10, 10);
    // In all-at-once mode only vxTouchesBegan is called, logging "in:touches".
    EXPECT_EQ(log, std::vector<std::string>({"in:touches"}));
    // input and other are both disabled before these stack objects go out of scope.
    input.setTouchEnabled(false);
}

}  // namespace

namespace audiotest {
namespace {

class AudioComponentTest : public AudioTest {};

TEST_F(AudioComponentTest, BackgroundAudioPlaysLoopingAndStopsOnExit) {
    sound("music/theme.wav", kWav16, 1, 8000, 16000);
    sound("sfx/tap.wav");
    rapidjson::Document d;
    d.Parse(R"({"classname":"VXBackgroundAudio","name":"bg","loop":1,
                "fileData":{"path":"music/theme.wav","plistFile":"","resourceType":0}})");
    // The record points at d, so each later d.Parse changes what the same record describes without
    // rebuilding it.
    vexa::extension::SerData record{&d, nullptr, nullptr, 0};
    vexa::extension::VXComAudio* music = vexa::extension::VXComAudio::create();
    ASSERT_TRUE(music->serialize(&record));
    EXPECT_STREQ(music->getName(), "bg");
    EXPECT_TRUE(VSSimpleAudioEngine::sharedEngine()->isBackgroundMusicPlaying());
    // "loop":1 in the description shows up as -1 loops, meaning the music repeats without end.
    EXPECT_EQ(VSAudioManager::sharedManager()->backgroundMusic()->numberOfLoops(), -1);
    // Calling onExit stops the background music.
    music->onExit();
    EXPECT_FALSE(VSSimpleAudioEngine::sharedEngine()->isBackgroundMusicPlaying());

    d.Parse(R"({"classname":"VXComAudio","fileData":{"path":"sfx/tap.wav","resourceType":0}})");
    EXPECT_TRUE(vexa::extension::VXComAudio::create()->serialize(&record));
    d.Parse(R"({"classname":"VXComAudio","fileData":{"path":"","resourceType":0}})");
    // An empty path is refused, and so is resource type 1.
    EXPECT_FALSE(vexa::extension::VXComAudio::create()->serialize(&record));
    d.Parse(R"({"classname":"VXComAudio","fileData":{"path":"sfx/tap.wav","resourceType":1}})");
    EXPECT_FALSE(vexa::extension::VXComAudio::create()->serialize(&record));
}

}  // namespace
}  // namespace audiotest
