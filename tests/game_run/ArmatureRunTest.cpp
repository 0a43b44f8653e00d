// The run's armatures driven by real movement playback: skeletons built in code and registered
// under the names the run creates.
#include <memory>

#include "../armature/ArmatureSupport.h"
#include "Game/StartGame.h"
#include "RunSupport.h"

using namespace runtest;

namespace {

class ArmatureRunTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        putSegments(flatSegment(), flatSegment());
    }
    /** One bone, and movements of `frames` editor frames each (name, loops). */
    static std::unique_ptr<armaturetest::ArmatureDef> skeleton(const std::string& name,
                                                               const std::vector<std::pair<std::string, bool>>& movements,
                                                               int frames = 10) {
        auto def = std::make_unique<armaturetest::ArmatureDef>(name);
        def->bone("root", "");
        for (const auto& m : movements) {
            vexa::extension::VXMovementData* movement = def->movement(m.first, frames, 0, frames, m.second);
            def->track(movement, "root", {armaturetest::Key(0)});
        }
        def->add();
        return def;
    }
};

// "start" plays once, then "end"; the first loop of "end" replaces the intro with the run of
// the same parameters under a 0.5 s fade.
TEST_F(ArmatureRunTest, IntroPlaysStartThenEndThenRuns) {
    auto intro = skeleton("kaishidonghau", {{"start", false}, {"end", true}});
    vexa::VXScene* scene = StartGame::createScene(Structure::GameInfo(Enumerate::kPlayerTypeLunt, Enumerate::kGameModelAdvance, 4));
    director()->runWithScene(scene);
    frame();
    StartGame* layer = static_cast<StartGame*>(scene->getChildren()->objectAtIndex(0));
    ASSERT_NE(layer->getChildByTag(StartGame::kTagArmature), nullptr);
    frame(8);
    EXPECT_EQ(director()->getRunningScene(), scene);
    frame(20);  // "start" completes, "end" ends its first loop
    EXPECT_EQ(layer->getChildByTag(StartGame::kTagArmature), nullptr) << "the intro cleared itself";
    frame(40);
    GameScene* run = dynamic_cast<GameScene*>(director()->getRunningScene());
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->getPlayerType(), Enumerate::kPlayerTypeLunt);
    EXPECT_EQ(run->getGameModel(), Enumerate::kGameModelAdvance);
    EXPECT_EQ(run->getSelectedMissionIndex(), 4);
}

// An intro short enough to end its first loop of "end" while the fade that brings it in is still
// running goes on to the run all the same, once it has come in.
TEST_F(ArmatureRunTest, IntroEndingUnderItsIncomingFadeStillRuns) {
    auto intro = skeleton("kaishidonghau", {{"start", false}, {"end", true}}, 5);
    director()->runWithScene(vexa::VXScene::create());
    frame();
    vexa::VXScene* scene = StartGame::createScene(Structure::GameInfo(Enumerate::kPlayerTypeLunt, Enumerate::kGameModelStandard, 2));
    director()->replaceScene(vexa::VXTransitionFade::create(0.5f, scene));
    frame(20);
    StartGame* layer = static_cast<StartGame*>(scene->getChildren()->objectAtIndex(0));
    EXPECT_EQ(layer->getChildByTag(StartGame::kTagArmature), nullptr) << "the intro ended under the fade";
    frame(80);
    GameScene* run = dynamic_cast<GameScene*>(director()->getRunningScene());
    ASSERT_NE(run, nullptr) << "the intro is a dead end";
    EXPECT_EQ(run->getGameModel(), Enumerate::kGameModelStandard);
    EXPECT_EQ(run->getSelectedMissionIndex(), 2);
}

// The attack state lasts one loop of "att"; the listener then runs again.
TEST_F(ArmatureRunTest, AttackEndsWithItsMovementsLoop) {
    auto body = skeleton("qordz1", {{"run", true}, {"att", true}, {"roll", false}, {"jump1", false}, {"jump2", false},
                                    {"down", true}, {"fly", true}});
    startRun();
    settle();
    Player* p = runner();
    ASSERT_NE(p->getBody(), nullptr);
    EXPECT_EQ(p->getArmatureName(), "qordz1");
    p->doAtt();
    EXPECT_TRUE(p->isInatt());
    frame(5);
    EXPECT_TRUE(p->isInatt());
    frame(15);
    EXPECT_EQ(p->getState(), Player::kStateRun);
    EXPECT_TRUE(p->isCanBeHurt());
}

// The big form swaps the body for the character's big armature and back when its timer ends.
TEST_F(ArmatureRunTest, BigFormSwapsTheBody) {
    auto body = skeleton("qordz1", {{"run", true}, {"fly", true}});
    auto big = skeleton("bdqor", {{"run", true}});
    startRun();
    settle();
    Player* p = runner();
    vexa::VXNode* normal = p->getBody();
    ASSERT_NE(normal, nullptr);
    // Held, so that the big body cannot be made in its memory: the two are told apart by
    // address whatever the allocator does.
    normal->retain();
    p->doBig(1);
    ASSERT_NE(p->getBody(), nullptr);
    EXPECT_NE(p->getBody(), normal);
    EXPECT_EQ(normal->getParent(), nullptr) << "the normal body is taken off";
    normal->release();
    EXPECT_EQ(p->getBody()->getParent(), p);
    frame(63);
    EXPECT_FALSE(p->isInBig());
    ASSERT_NE(p->getBody(), nullptr);
    EXPECT_EQ(p->getBody()->getParent(), p);
    EXPECT_FLOAT_EQ(p->getBody()->getScale(), 0.8f);
}

}  // namespace

namespace {

// A movement list handed over as an array of names plays each entry once, in order, with its
// start and completion; an empty or missing array plays nothing.
TEST_F(ArmatureRunTest, MovementListFromAnArrayOfNames) {
    using vexa::extension::VXArmature;
    auto def = skeleton("listed", {{"jump1", false}, {"jump2", false}, {"run", true}}, 3);
    VXArmature* armature = VXArmature::create("listed");
    ASSERT_NE(armature, nullptr);
    armature->retain();
    armaturetest::EventRecorder events;
    events.listen(armature);
    vexa::VXArray* names = vexa::VXArray::create();
    for (const char* name : {"jump2", "run", "jump1"}) names->addObject(vexa::VXString::create(name));
    armature->getAnimation()->playWithArray(names, 0, false);
    armaturetest::step(armature, 12);
    EXPECT_EQ(events.take(), (std::vector<std::string>{"start jump2", "complete jump2", "start run", "complete run",
                                                        "start jump1", "complete jump1"}));
    EXPECT_TRUE(armature->getAnimation()->getIsComplete()) << "a list without its loop flag ends";

    armature->getAnimation()->playWithArray(vexa::VXArray::create(), 0, true);
    armature->getAnimation()->playWithArray(nullptr, 0, true);
    armaturetest::step(armature, 6);
    EXPECT_TRUE(events.take().empty());
    armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
    armature->release();
}

}  // namespace
