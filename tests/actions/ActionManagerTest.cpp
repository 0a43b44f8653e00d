// The action manager: ordering, pausing, and every way an action's step can call back into it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vexa.h"

using namespace vexa;

namespace {

// Every destructor, start, step and stop appends "name.event" here; SetUp and TearDown clear it so
// each test compares only its own entries.
std::vector<std::string> g_log;

// An action whose step runs a script; it records its life in g_log under its name.
class ScriptAction : public VXFiniteTimeAction {
public:
    // A stepsUntilDone of -1 keeps isDone false for good, so such an action ends only by removal;
    // onStep runs after the step is logged, so anything a script does to the manager logs after
    // "name.step".
    static ScriptAction* create(const std::string& name, std::function<void(ScriptAction*)> onStep = nullptr,
                                int stepsUntilDone = -1) {
        // The constructor is private, so this is the only way to make one; after drain() pops the
        // pool, in the tests that drain, the manager's hold alone keeps the action alive.
        ScriptAction* a = new ScriptAction(name, std::move(onStep), stepsUntilDone);
        a->autorelease();
        return a;
    }
    // This entry is how tests see the last reference go, e.g. "a1.destroyed" right after "a1.stop"
    // in the same update.
    ~ScriptAction() override { g_log.push_back(m_name + ".destroyed"); }

    // Logs after the base call; SameActionTwice expects two "start" entries when one action is
    // added twice, so the manager starts the action on every add.
    void startWithTarget(VXNode* target) override {
        VXFiniteTimeAction::startWithTarget(target);
        g_log.push_back(m_name + ".start");
    }
    // The count rises before the script runs, so a script testing steps() == 1 acts on its first
    // step only.
    void step(float dt) override {
        m_lastDt = dt;
        ++m_steps;
        g_log.push_back(m_name + ".step");
        if (m_onStep) m_onStep(this);
    }
    // With stepsUntilDone 2, m_steps reaches 2 on the second step and this turns true; the first
    // test expects stop, removal and release within that same update.
    bool isDone() override { return m_stepsUntilDone >= 0 && m_steps >= m_stepsUntilDone; }
    // The plain-action test shows the base stop clears getTarget but keeps getOriginalTarget.
    void stop() override {
        g_log.push_back(m_name + ".stop");
        VXFiniteTimeAction::stop();
    }

    int steps() const { return m_steps; }
    float lastDt() const { return m_lastDt; }

private:
    ScriptAction(std::string name, std::function<void(ScriptAction*)> onStep, int stepsUntilDone)
        : m_name(std::move(name)), m_onStep(std::move(onStep)), m_stepsUntilDone(stepsUntilDone) {}

    std::string m_name;
    std::function<void(ScriptAction*)> m_onStep;
    int m_stepsUntilDone;
    int m_steps = 0;
    float m_lastDt = 0;
};

class TrackedNode : public VXNode {
public:
    explicit TrackedNode(std::string name) : m_name(std::move(name)) {}
    ~TrackedNode() override { g_log.push_back(m_name + ".destroyed"); }
    // Same pattern as ScriptAction::create: the pool's reference goes on drain(), after which an
    // action entry may be the node's only owner.
    static TrackedNode* make(const std::string& name) {
        TrackedNode* n = new TrackedNode(name);
        n->init();
        n->autorelease();
        return n;
    }

private:
    std::string m_name;
};

class ActionManagerTest : public ::testing::Test {
protected:
    // A manager of the test's own, so update steps only this test's actions; the tree-removal test
    // is the one that drives the director's manager instead.
    void SetUp() override {
        g_log.clear();
        manager = new VXActionManager();
    }
    // Releasing the manager first lets its actions and targets log their destruction while the
    // pool still holds undrained objects; then the shared director is ended and its main loop run
    // once.
    void TearDown() override {
        VX_SAFE_RELEASE(manager);
        VXPoolManager::sharedPoolManager()->pop();
        VXDirector::sharedDirector()->end();
        VXDirector::sharedDirector()->mainLoop();
        g_log.clear();
    }
    // Drains the frame's autorelease pool, as the main loop does after each frame.
    void drain() { VXPoolManager::sharedPoolManager()->pop(); }
    // Exact match against any entry.
    bool logged(const std::string& entry) const {
        for (const auto& e : g_log)
            if (e == entry) return true;
        return false;
    }
    // The size check keeps compare's offset in range; a bare ".step" of five characters is left
    // out.
    std::vector<std::string> steps() const {
        std::vector<std::string> out;
        for (const auto& e : g_log)
            if (e.size() > 5 && e.compare(e.size() - 5, 5, ".step") == 0) out.push_back(e);
        return out;
    }

    VXActionManager* manager = nullptr;
};

// Added a, b, a; the expected order a1, a2, b1 groups actions by target, targets in order of first
// addition, actions in order of addition within each.
TEST_F(ActionManagerTest, StepsInOrderOfAdditionAndFinishesWithStop) {
    VXNode* a = TrackedNode::make("A");
    VXNode* b = TrackedNode::make("B");
    manager->addAction(ScriptAction::create("a1", nullptr, 2), a, false);
    manager->addAction(ScriptAction::create("b1"), b, false);
    manager->addAction(ScriptAction::create("a2"), a, false);
    drain();

    g_log.clear();
    manager->update(0.25f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a1.step", "a2.step", "b1.step"}));

    // a1 is done after its second step: stopped, removed and released in the same frame.
    g_log.clear();
    manager->update(0.25f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a1.step", "a1.stop", "a1.destroyed", "a2.step", "b1.step"}));
}

TEST_F(ActionManagerTest, PausedFlagBelongsToTheEntryAndIsForgottenWithIt) {
    VXNode* node = TrackedNode::make("N");
    ScriptAction* first = ScriptAction::create("first");
    manager->addAction(first, node, false);
    // The entry exists: a later paused argument changes nothing.
    ScriptAction* second = ScriptAction::create("second");
    // The entry for node already exists, so this true is ignored and second still steps.
    manager->addAction(second, node, true);
    manager->update(0.1f);
    EXPECT_EQ(first->steps(), 1);
    EXPECT_EQ(second->steps(), 1);

    manager->pauseTarget(node);
    ScriptAction* third = ScriptAction::create("third");
    // Adding to a paused entry keeps it paused; only resumeTarget lets third step.
    manager->addAction(third, node, false);  // does not resume
    manager->update(0.1f);
    EXPECT_EQ(third->steps(), 0);
    manager->resumeTarget(node);
    manager->update(0.1f);
    EXPECT_EQ(third->steps(), 1);

    // Pausing a target without an entry is not remembered.
    VXNode* other = TrackedNode::make("O");
    // other has no entry yet, so the pause is not kept: the entry made by the next add starts
    // unpaused.
    manager->pauseTarget(other);
    ScriptAction* fresh = ScriptAction::create("fresh");
    manager->addAction(fresh, other, false);
    manager->update(0.1f);
    EXPECT_EQ(fresh->steps(), 1);
}

TEST_F(ActionManagerTest, RemovalNeverStopsAndReleasesAtOnce) {
    VXNode* node = TrackedNode::make("N");
    // Held by the test so the node outlives its entry once removeAction empties it.
    node->retain();
    ScriptAction* a = ScriptAction::create("a");
    manager->addAction(a, node, false);
    drain();
    EXPECT_EQ(a->getTarget(), node);

    g_log.clear();
    // After drain the manager holds the only reference, so the log shows "a.destroyed" alone, with
    // no "a.stop".
    manager->removeAction(a);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.destroyed"}));

    // Unknown actions and targets, and nulls, are ignored.
    manager->removeAction(nullptr);
    manager->removeAllActionsFromTarget(nullptr);
    manager->removeAllActionsFromTarget(node);
    manager->pauseTarget(nullptr);
    manager->update(0.1f);
    node->release();
}

TEST_F(ActionManagerTest, ActionRemovingItselfIsReleasedAfterItsStepAndNotStopped) {
    VXNode* node = TrackedNode::make("N");
    manager->addAction(ScriptAction::create("self", [this](ScriptAction* me) { manager->removeAction(me); }), node,
                       false);
    manager->addAction(ScriptAction::create("next"), node, false);
    drain();

    g_log.clear();
    manager->update(0.1f);
    // The action removes itself inside its step: it is released only after that step returns,
    // before next steps, and never stopped.
    EXPECT_EQ(g_log, (std::vector<std::string>{"self.step", "self.destroyed", "next.step"}));

    g_log.clear();
    manager->update(0.1f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"next.step"}));
}

TEST_F(ActionManagerTest, RemovingAnEarlierActionDuringAStepSkipsNothing) {
    VXNode* node = TrackedNode::make("N");
    ScriptAction* first = ScriptAction::create("first");
    manager->addAction(first, node, false);
    manager->addAction(ScriptAction::create("second",
                                            [this, first](ScriptAction* me) {
                                                // Removes first only during second's first step;
                                                // first has already stepped in that update.
                                                if (me->steps() == 1) manager->removeAction(first);
                                            }),
                       node, false);
    manager->addAction(ScriptAction::create("third"), node, false);
    drain();

    g_log.clear();
    manager->update(0.1f);
    // Removing an action earlier in the list must not shift the walk: third still steps in the
    // same update.
    EXPECT_EQ(steps(), (std::vector<std::string>{"first.step", "second.step", "third.step"}));
    EXPECT_TRUE(logged("first.destroyed"));

    g_log.clear();
    manager->update(0.1f);
    EXPECT_EQ(steps(), (std::vector<std::string>{"second.step", "third.step"}));
}

TEST_F(ActionManagerTest, StopAllFromAStepEndsTheTurnAndDeletesTheEntryAfterIt) {
    VXNode* node = TrackedNode::make("N");
    node->retain();
    // baseRefs counts the test's retain plus the pool's; after drain the entry's reference stands
    // in for the pool's.
    const unsigned int baseRefs = node->retainCount();
    manager->addAction(ScriptAction::create("killer",
                                            [this, node](ScriptAction*) { manager->removeAllActionsFromTarget(node); }),
                       node, false);
    manager->addAction(ScriptAction::create("victim"), node, false);
    drain();
    EXPECT_EQ(node->retainCount(), baseRefs);  // the entry's reference replaced the pool's

    g_log.clear();
    manager->update(0.1f);
    // victim, not yet stepped, goes at once; killer only after its own step returns.
    EXPECT_EQ(g_log, (std::vector<std::string>{"killer.step", "victim.destroyed", "killer.destroyed"}));
    // The emptied entry went at the end of the turn and gave its target back.
    EXPECT_EQ(node->retainCount(), baseRefs - 1);

    g_log.clear();
    manager->update(0.1f);
    EXPECT_TRUE(g_log.empty());
    node->release();
}

TEST_F(ActionManagerTest, StopAllThenRunAgainInOneStepKeepsTheEntry) {
    VXNode* node = TrackedNode::make("N");
    manager->addAction(ScriptAction::create("restart",
                                            [this, node](ScriptAction* me) {
                                                // Restarts on the first step only; later steps just
                                                // log.
                                                if (me->steps() > 1) return;
                                                manager->removeAllActionsFromTarget(node);
                                                manager->addAction(ScriptAction::create("fresh"), node, false);
                                            }),
                       node, false);
    drain();

    g_log.clear();
    manager->update(0.1f);
    // Emptying then refilling the entry in one step keeps it, and fresh steps in the same update
    // it was added.
    EXPECT_EQ(steps(), (std::vector<std::string>{"restart.step", "fresh.step"}));

    g_log.clear();
    manager->update(0.1f);
    EXPECT_EQ(steps(), (std::vector<std::string>{"fresh.step"}));
}

TEST_F(ActionManagerTest, EmptyingAnotherTargetDuringTheUpdateDeletesItsEntryAtOnce) {
    VXNode* a = TrackedNode::make("A");
    VXNode* b = TrackedNode::make("B");
    // a's step empties b's entry while a's turn runs; since drain left the entry as B's only
    // owner, B is destroyed inside this update.
    manager->addAction(ScriptAction::create("a", [this, b](ScriptAction*) { manager->removeAllActionsFromTarget(b); }),
                       a, false);
    manager->addAction(ScriptAction::create("b"), b, false);
    drain();  // b now lives only through its entry

    g_log.clear();
    manager->update(0.1f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.step", "b.destroyed", "B.destroyed"}));
}

TEST_F(ActionManagerTest, NewTargetFromAStepIsVisitedInTheSameFrame) {
    VXNode* a = TrackedNode::make("A");
    VXNode* b = TrackedNode::make("B");
    // Kept alive by the test because b has no owner until spawned is added, during the update.
    b->retain();
    manager->addAction(ScriptAction::create("spawner",
                                            [this, b](ScriptAction* me) {
                                                if (me->steps() == 1)
                                                    manager->addAction(ScriptAction::create("spawned"), b, false);
                                            }),
                       a, false);
    drain();

    g_log.clear();
    manager->update(0.1f);
    // An entry created during update is visited before update returns.
    EXPECT_EQ(steps(), (std::vector<std::string>{"spawner.step", "spawned.step"}));
    b->release();
}

TEST_F(ActionManagerTest, SameActionTwiceIsStartedAndSteppedTwice) {
    VXNode* node = TrackedNode::make("N");
    ScriptAction* twice = ScriptAction::create("twice");
    manager->addAction(twice, node, false);
    manager->addAction(twice, node, false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"twice.start", "twice.start"}));
    manager->update(0.1f);
    EXPECT_EQ(twice->steps(), 2);
}

TEST_F(ActionManagerTest, ActionRemovingItsTargetFromTheTreeDuringItsStep) {
    VXNode* parent = TrackedNode::make("P");
    parent->retain();
    VXNode* child = TrackedNode::make("C");
    parent->addChild(child);
    // The child's own action manager is the director's; drive that one.
    VXActionManager* directorManager = VXDirector::sharedDirector()->getActionManager();
    // Removing the target from its parent during the step removes both actions; the expected log
    // shows sibling released at once, remover after its step, and the child last, with the entry.
    child->runAction(ScriptAction::create("remover", [](ScriptAction* me) { me->getTarget()->removeFromParent(); }));
    child->runAction(ScriptAction::create("sibling"));
    // Resumed so that the director's manager steps the child's actions in the update below.
    child->resumeSchedulerAndActions();
    drain();  // the child now lives through its parent and its actions' entry

    g_log.clear();
    directorManager->update(0.1f);
    // Cleanup removed both actions; the entry, and with it the child, went after the turn.
    EXPECT_EQ(g_log, (std::vector<std::string>{"remover.step", "sibling.destroyed", "remover.destroyed", "C.destroyed"}));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->release();
}

TEST_F(ActionManagerTest, DestroyingTheManagerReleasesWithoutStopping) {
    VXNode* node = TrackedNode::make("N");
    manager->addAction(ScriptAction::create("a"), node, false);
    manager->addAction(ScriptAction::create("b"), node, true);
    drain();

    g_log.clear();
    manager->release();
    manager = nullptr;
    // Destroyed in reverse order of addition, with no stop entries, and the target goes when its
    // entry does.
    EXPECT_EQ(g_log, (std::vector<std::string>{"b.destroyed", "a.destroyed", "N.destroyed"}));
}

TEST_F(ActionManagerTest, PlainActionDefaultsAndCopy) {
    // Made with new and never autoreleased, so the test releases it itself.
    VXAction* action = new VXAction();
    EXPECT_EQ(action->getTag(), kVXActionTagInvalid);
    // A plain action counts as done from the start.
    EXPECT_TRUE(action->isDone());
    action->setTag(7);
    VXNode* node = TrackedNode::make("N");
    action->startWithTarget(node);
    EXPECT_EQ(action->getTarget(), node);
    EXPECT_EQ(action->getOriginalTarget(), node);
    action->stop();
    EXPECT_EQ(action->getTarget(), nullptr);
    EXPECT_EQ(action->getOriginalTarget(), node);

    // A copy carries the tag and no run-time state.
    VXAction* copy = static_cast<VXAction*>(action->copy());
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_EQ(copy->getOriginalTarget(), nullptr);
    // The copy belongs to the caller with a count of 1, not autoreleased.
    EXPECT_EQ(copy->retainCount(), 1u);
    copy->release();
    action->release();

    // Autoreleased by create; the pool pop in TearDown frees it.
    VXFiniteTimeAction* finite = ScriptAction::create("f");
    EXPECT_EQ(finite->getDuration(), 0.0f);
    EXPECT_EQ(finite->reverse(), nullptr);
}

}  // namespace
