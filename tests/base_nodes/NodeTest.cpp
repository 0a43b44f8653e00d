// The node tree: drawing order, life cycle, tags, and actions and schedules held until entry.
#include "NodeTestSupport.h"

using namespace vexa;
using namespace nodetest;

namespace {

// Covers the VXNode tree through LoggingNode and LoggingAction, which write into the shared event
// log, plus a draws helper that keeps only drawn names. Tests check drawing order by z and then
// arrival, the skipping of hidden subtrees, and the order of enter, exit and cleanup on add and
// remove. Others cover tag lookup, refusal of a second parent, and actions, updates and timers
// that wait until the node runs and survive removal without cleanup. Two tests have a node remove
// itself or a sibling mid-walk, then read the log to confirm the walk finished and destruction
// came last. step drives the director's scheduler directly.
class NodeTest : public EngineTest {};

// Keeps only entries ending in ".draw" and strips the suffix, so "root.draw" becomes "root". The
// length check above 5 skips a bare ".draw" and keeps compare within the string.
std::vector<std::string> draws() {
    std::vector<std::string> out;
    for (const auto& e : events())
        if (e.size() > 5 && e.compare(e.size() - 5, 5, ".draw") == 0) out.push_back(e.substr(0, e.size() - 5));
    return out;
}

TEST_F(NodeTest, FreshNode) {
    VXNode* node = VXNode::create();
    EXPECT_EQ(node->getTag(), kVXNodeTagInvalid);
    EXPECT_EQ(node->getZOrder(), 0);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getScaleX(), 1.0f);
    EXPECT_EQ(node->getScaleY(), 1.0f);
    EXPECT_TRUE(node->getAnchorPoint().equals(VXPointZero));
    EXPECT_EQ(node->getChildren(), nullptr);
    EXPECT_EQ(node->getChildrenCount(), 0u);
    EXPECT_FALSE(node->isRunning());
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getActionManager(), VXDirector::sharedDirector()->getActionManager());
    EXPECT_EQ(node->getScheduler(), VXDirector::sharedDirector()->getScheduler());
}

TEST_F(NodeTest, DrawOrderFollowsZThenArrival) {
    LoggingNode* root = LoggingNode::make("root");
    const struct {
        const char* name;
        int z;
    } children[] = {{"z1", 1}, {"zMinus1", -1}, {"z0a", 0}, {"z0b", 0}};
    // Kept so its z can be set again later; root's reference keeps the pointer valid.
    VXNode* z0a = nullptr;
    for (const auto& c : children) {
        LoggingNode* child = LoggingNode::make(c.name);
        root->addChild(child, c.z);
        if (child->name() == "z0a") z0a = child;
    }

    root->visit();
    // Negative z draws before the node itself, positive after, and the two z = 0 children keep the
    // order they were added.
    EXPECT_EQ(draws(), (std::vector<std::string>{"zMinus1", "root", "z0a", "z0b", "z1"}));

    // Children drawn once keep their order; later equal-z arrivals go behind them.
    events().clear();
    root->addChild(LoggingNode::make("late0"), 0);
    root->addChild(LoggingNode::make("later0"), 0);
    root->visit();
    EXPECT_EQ(draws(), (std::vector<std::string>{"zMinus1", "root", "z0a", "z0b", "late0", "later0", "z1"}));

    // Setting the same z again moves a child behind its equal-z siblings.
    events().clear();
    z0a->setZOrder(0);
    root->visit();
    // Re-setting z = 0 moves z0a behind late0 and later0 as well.
    EXPECT_EQ(draws(), (std::vector<std::string>{"zMinus1", "root", "z0b", "late0", "later0", "z0a", "z1"}));
}

TEST_F(NodeTest, InvisibleSubtreeIsSkippedAndKeepsItsArrival) {
    LoggingNode* root = LoggingNode::make("root");
    LoggingNode* hidden = LoggingNode::make("hidden");
    root->addChild(hidden);
    hidden->addChild(LoggingNode::make("inner"));
    // addChild assigns a non-zero arrival, which lets the test tell it apart from the value read
    // after drawing.
    const unsigned int arrival = hidden->getOrderOfArrival();
    ASSERT_NE(arrival, 0u);

    hidden->setVisible(false);
    root->visit();
    EXPECT_EQ(draws(), (std::vector<std::string>{"root"}));
    // A skipped subtree keeps its arrival untouched.
    EXPECT_EQ(hidden->getOrderOfArrival(), arrival);

    hidden->setVisible(true);
    events().clear();
    root->visit();
    EXPECT_EQ(draws(), (std::vector<std::string>{"root", "hidden", "inner"}));
    // Once a visit reaches the node, its arrival reads 0.
    EXPECT_EQ(hidden->getOrderOfArrival(), 0u);
}

TEST_F(NodeTest, LifeCycleOrderOnAddAndRemove) {
    LoggingNode* parent = LoggingNode::make("P");
    parent->onEnter();
    events().clear();

    LoggingNode* child = LoggingNode::make("C");
    child->addChild(LoggingNode::make("G"));
    parent->addChild(child);
    // Adding to a running parent enters the whole subtree first, then finishes transitions, each
    // pass parent before child.
    EXPECT_EQ(events(), (std::vector<std::string>{"C.onEnter", "G.onEnter", "C.onEnterTransitionDidFinish",
                                                 "G.onEnterTransitionDidFinish"}));
    EXPECT_TRUE(child->isRunning());

    // Retained so the child survives removal and can be added again below.
    child->retain();
    events().clear();
    parent->removeChild(child, true);
    // With cleanup, removal runs three passes over the subtree, exit transition, exit, then
    // cleanup, and cleanup still sees the parent set.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"C.onExitTransitionDidStart", "G.onExitTransitionDidStart", "C.onExit",
                                        "G.onExit", "C.cleanup(parented)", "G.cleanup(parented)"}));
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_FALSE(child->isRunning());

    // Adding to a parent that is not running calls neither.
    events().clear();
    LoggingNode* idle = LoggingNode::make("idle");
    idle->addChild(child);
    EXPECT_TRUE(events().empty());
    child->release();
}

TEST_F(NodeTest, RemoveAllChildrenExitsAndCleansEachInOrder) {
    LoggingNode* parent = LoggingNode::make("P");
    parent->addChild(LoggingNode::make("A"));
    parent->addChild(LoggingNode::make("B"));
    parent->onEnter();
    events().clear();

    parent->removeAllChildrenWithCleanup(false);
    // Each child gets both exit calls before the next one starts, and false means no cleanup is
    // logged.
    EXPECT_EQ(events(), (std::vector<std::string>{"A.onExitTransitionDidStart", "A.onExit", "B.onExitTransitionDidStart",
                                                 "B.onExit"}));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTest, TagsFindAndRemove) {
    VXNode* parent = VXNode::create();
    VXNode* a = VXNode::create();
    VXNode* b = VXNode::create();
    parent->addChild(a, 0, 5);
    // A duplicate tag is accepted; lookup returns the first match.
    parent->addChild(b, 0, 5);
    EXPECT_EQ(a->getTag(), 5);
    EXPECT_EQ(parent->getChildByTag(5), a);
    EXPECT_EQ(parent->getChildByTag(6), nullptr);

    parent->removeChildByTag(6);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    // Only the first child with tag 5 is removed, which leaves b.
    parent->removeChildByTag(5);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildByTag(5), b);

    // Removing a stranger or from a node without parent does nothing.
    VXNode* stranger = VXNode::create();
    parent->removeChild(stranger);
    stranger->removeFromParent();
    // Removing a non-child, and removeFromParent on a node with no parent, both leave the count at
    // 1.
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(NodeTest, AddChildRefusesNodesThatAlreadyHaveAParent) {
    VXNode* first = VXNode::create();
    VXNode* second = VXNode::create();
    VXNode* child = VXNode::create();
    first->addChild(child, 3, 9);
    second->addChild(child, 4, 10);  // refused
    second->addChild(nullptr);       // refused

    // The refused call leaves z 3 and tag 9 from the first add.
    EXPECT_EQ(child->getParent(), first);
    EXPECT_EQ(child->getZOrder(), 3);
    EXPECT_EQ(child->getTag(), 9);
    EXPECT_EQ(second->getChildrenCount(), 0u);
    EXPECT_EQ(first->getChildrenCount(), 1u);

    // Once removed it may be added elsewhere.
    child->removeFromParent();
    second->addChild(child);
    EXPECT_EQ(child->getParent(), second);
}

TEST_F(NodeTest, ActionsAndSchedulesWaitForEntry) {
    LoggingNode* parent = LoggingNode::make("P");
    LoggingNode* child = LoggingNode::make("C");
    parent->addChild(child);
    child->scheduleUpdate();
    child->schedule(schedule_selector(LoggingNode::tick));
    child->runAction(LoggingAction::make("C"));

    events().clear();
    step();
    step();
    // Not running yet: two steps run none of the action, the update or the timer.
    EXPECT_TRUE(events().empty());

    parent->onEnter();
    events().clear();
    step();  // the timer's first update only starts it
    step();
    // In each step the action runs before the update; the timer fires only in the second step.
    EXPECT_EQ(events(), (std::vector<std::string>{"C.act", "C.update", "C.act", "C.update", "C.tick"}));

    // Removed without cleanup: paused, kept; they resume when added to a running parent again.
    child->retain();
    // Without cleanup the scheduler target is paused, not removed.
    parent->removeChild(child, false);
    events().clear();
    step();
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(VXDirector::sharedDirector()->getScheduler()->isTargetPaused(child));
    parent->addChild(child);
    child->release();
    events().clear();
    step();
    // Adding it back to a running parent resumes all three in their old order.
    EXPECT_EQ(events(), (std::vector<std::string>{"C.act", "C.update", "C.tick"}));

    // Cleanup ends them for good.
    parent->removeChild(child, true);
    events().clear();
    step();
    EXPECT_TRUE(events().empty());
}

// Removes itself from its parent (with cleanup) from its own update and its own timer.
class Quitter : public LoggingNode {
public:
    using LoggingNode::LoggingNode;
    // Same create pattern as LoggingNode::make; the constructor is inherited, but a static make is
    // not.
    static Quitter* make(const std::string& name) {
        Quitter* q = new Quitter(name);
        q->init();
        q->autorelease();
        return q;
    }
    void update(float dt) override {
        LoggingNode::update(dt);
        // Detaching here drops the parent's reference, yet the log shows U.destroyed only at the
        // end of the step, so the rest of this method still runs on a live object.
        removeFromParent();
        events().push_back(name() + ".after");  // still alive here
    }
    void quit(float) {
        removeFromParent();
        events().push_back(name() + ".quit");
    }
};

TEST_F(NodeTest, NodeRemovingItselfDuringItsOwnStep) {
    LoggingNode* parent = LoggingNode::make("P");
    parent->retain();
    parent->onEnter();
    Quitter* byUpdate = Quitter::make("U");
    Quitter* byTimer = Quitter::make("T");
    parent->addChild(byUpdate);
    parent->addChild(byTimer);
    byTimer->schedule(schedule_selector(Quitter::quit));
    VXPoolManager::sharedPoolManager()->pop();  // the children live through the parent
    step();  // starts the timer
    // Scheduled after the first step, so U's update runs only in the step below.
    byUpdate->scheduleUpdate();

    events().clear();
    step();
    // Each node exits and cleans up inside its own callback; both destructions come after all
    // callbacks, T before U.
    EXPECT_EQ(events(), (std::vector<std::string>{"U.update", "U.onExitTransitionDidStart", "U.onExit",
                                                 "U.cleanup(parented)", "U.after", "T.onExitTransitionDidStart",
                                                 "T.onExit", "T.cleanup(parented)", "T.quit", "T.destroyed",
                                                 "U.destroyed"}));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->onExit();
    parent->release();
}

TEST_F(NodeTest, ChildRemovingASiblingDuringTheLifeCycleWalk) {
    class SiblingRemover : public LoggingNode {
    public:
        SiblingRemover() : LoggingNode("A") {}
        void onExit() override {
            LoggingNode::onExit();
            // Removes B from inside A's onExit while the parent is still walking its children.
            if (getParent()) getParent()->removeChildByTag(2);
        }
    };
    LoggingNode* parent = LoggingNode::make("P");
    parent->retain();
    SiblingRemover* a = new SiblingRemover();
    parent->addChild(a, 0, 1);
    // addChild retained it, so dropping the reference from new leaves the parent as sole owner.
    a->release();
    parent->addChild(LoggingNode::make("B"), 0, 2);
    parent->addChild(LoggingNode::make("C"), 0, 3);
    VXPoolManager::sharedPoolManager()->pop();
    parent->onEnter();

    events().clear();
    parent->onExit();
    // B was exited by its removal and is gone; the walk went on without reading freed storage.
    EXPECT_EQ(events(), (std::vector<std::string>{"P.onExit", "A.onExit", "B.cleanup(parented)", "B.destroyed",
                                                 "C.onExit"}));
    // A and C remain.
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    parent->release();
}

TEST_F(NodeTest, ScheduleOnceFiresOnce) {
    LoggingNode* node = LoggingNode::make("N");
    node->onEnter();
    node->scheduleOnce(schedule_selector(LoggingNode::tick), 0.05f);
    // Ten steps of 0.02 s pass the 0.05 s delay, yet only one tick is logged.
    for (int i = 0; i < 10; ++i) step(0.02f);
    EXPECT_EQ(events(), (std::vector<std::string>{"N.onEnter", "N.tick"}));
    node->onExit();
}

TEST_F(NodeTest, UserObjectIsRetained) {
    VXNode* node = VXNode::create();
    VXObject* object = new VXObject();
    node->setUserObject(object);
    // Two references: the one from new plus the node's retain.
    EXPECT_EQ(object->retainCount(), 2u);
    node->setUserObject(nullptr);
    // Clearing the user object releases the node's reference.
    EXPECT_EQ(object->retainCount(), 1u);
    object->release();
}

}  // namespace
