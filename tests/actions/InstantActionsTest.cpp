// Show, hide, remove-self and the call-function actions, on their own and inside sequences.
#include "ActionTestSupport.h"

using namespace actiontest;

namespace {

using Log = std::vector<std::string>;

bool logged(const std::string& entry) {
    for (const auto& e : events())
        if (e == entry) return true;
    return false;
}

class InstantTest : public ActionTest {};

TEST_F(InstantTest, ShowAndHideActInTheFirstUnpausedFrame) {
    VXNode* shown = addNode();
    shown->setVisible(false);
    shown->runAction(VXShow::create());
    VXNode* hidden = addNode();
    hidden->runAction(VXHide::create());
    frame();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(hidden->isVisible());

    // Outside the running scene the node's actions wait until it enters.
    VXNode* outside = keep(TrackedNode::make("outside"));
    outside->runAction(VXHide::create());
    frames(2);
    EXPECT_TRUE(outside->isVisible());
    scene->addChild(outside);
    frame();
    EXPECT_FALSE(outside->isVisible());
}

TEST_F(InstantTest, ACallRunsAtTheManagersNextVisitToItsNode) {
    // `early` has an entry before the step that runs the calls, `late` gets one during it.
    Callee* f = keep(Callee::make("f"));
    VXNode* early = addNode("early");
    early->runAction(VXRepeatForever::create(VXDelayTime::create(1)));
    VXNode* runner = addNode("runner");
    VXNode* late = addNode("late");
    struct Runner : VXObject {
        VXNode* early;
        VXNode* late;
        Callee* f;
        void run() {
            early->runAction(VXCallFunc::create(f, callfunc_selector(Callee::call)));
            late->runAction(VXCallFuncN::create(f, callfuncN_selector(Callee::callWithNode)));
        }
    };
    Runner* r = keep(new Runner());
    r->release();
    r->early = early;
    r->late = late;
    r->f = f;
    runner->runAction(VXCallFunc::create(r, callfunc_selector(Runner::run)));
    frame();
    EXPECT_EQ(events(), Log{"f(node)"}) << "the new entry is visited in the same frame";
    frame();
    EXPECT_EQ(events(), (Log{"f(node)", "f()"})) << "the earlier entry only in the next";
    EXPECT_EQ(f->nodes, std::vector<VXNode*>{late});
}

TEST_F(InstantTest, RemoveSelfWithCleanupTakesTheNodesActionsAlong) {
    Probe* other = keep(Probe::make(10, "other"));
    TrackedNode* node = addNode("doomed");
    node->runAction(other);
    node->runAction(VXSequence::create(VXDelayTime::create(0.5f), VXRemoveSelf::create(true), nullptr));
    frames(2, 0.25);
    EXPECT_EQ(node->getParent(), scene);
    frame(0.25);
    // Removed and cleaned up inside the sequence's own step; the manager lets go of the node
    // at the end of its turn.
    EXPECT_TRUE(logged("doomed.destroyed"));
    EXPECT_FALSE(logged("other.stop")) << "removal never stops";
    const size_t updates = other->updates.size();
    frame(0.25);
    EXPECT_EQ(other->updates.size(), updates);
}

TEST_F(InstantTest, RemoveSelfWithoutCleanupLeavesTheNodeAliveWhileItHasActions) {
    Probe* other = keep(Probe::make(10, "other"));
    TrackedNode* node = addNode("kept");
    node->runAction(VXRepeatForever::create(other));
    node->runAction(VXSequence::create(VXDelayTime::create(0.5f), VXRemoveSelf::create(false), nullptr));
    frames(3, 0.25);
    EXPECT_FALSE(logged("kept.destroyed")) << "the manager's entry still holds it";
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_FALSE(node->isRunning());
    const size_t updates = other->updates.size();
    frame(0.25);
    EXPECT_EQ(other->updates.size(), updates) << "paused by leaving the scene";
    // Its paused actions would hold it (and it its manager) for good.
    node->stopAllActions();
    EXPECT_TRUE(logged("kept.destroyed"));
}

TEST_F(InstantTest, ACallFunctionActionHoldsItsTarget) {
    TrackedNode* node = TrackedNode::make("self");
    VXCallFunc* call = keep(VXCallFunc::create(node, callfunc_selector(VXNode::removeAllChildren)));
    EXPECT_EQ(call->getTargetCallback(), node);
    node->runAction(VXSequence::create(VXDelayTime::create(0.5f), call, nullptr));
    director()->getActionManager()->resumeTarget(node);
    frames(3, 0.25);  // the sequence finishes; only the kept call still holds the node
    EXPECT_FALSE(logged("self.destroyed"));
    kept.pop_back();
    call->release();
    EXPECT_TRUE(logged("self.destroyed"));

    // A later initWithTarget swaps the held object.
    Callee* a = keep(Callee::make("a"));
    Callee* b = keep(Callee::make("b"));
    VXCallFunc* swap = VXCallFunc::create(a, callfunc_selector(Callee::call));
    const unsigned int aRefs = a->retainCount();
    swap->initWithTarget(b);
    EXPECT_EQ(a->retainCount(), aRefs - 1);
    swap->execute();
    EXPECT_EQ(b->calls, 1);
}

TEST_F(InstantTest, CallFunctionsExecuteDirectlyAnyNumberOfTimes) {
    Callee* f = keep(Callee::make());
    VXCallFunc* call = VXCallFunc::create(f, callfunc_selector(Callee::call));
    call->execute();
    call->execute();
    EXPECT_EQ(f->calls, 2);

    VXCallFuncN* callN = VXCallFuncN::create(f, callfuncN_selector(Callee::callWithNode));
    callN->execute();
    VXNode* node = addNode();
    node->runAction(callN);
    frame();
    EXPECT_EQ(f->nodes, (std::vector<VXNode*>{nullptr, node})) << "null when not run on a node";

    // Without a callback nothing is called, with or without a target.
    VXCallFunc::create(f, nullptr)->execute();
    VXCallFunc::create(nullptr, nullptr)->execute();
    VXCallFunc::create(nullptr, callfunc_selector(Callee::call))->execute();
    EXPECT_EQ(f->calls, 2);
}

TEST_F(InstantTest, CallFuncNSharesTheClassIdentifierOfCallFunc) {
    VXCallFuncN* callN = VXCallFuncN::create(nullptr, nullptr);
    EXPECT_EQ(callN->getClassTypeInfo(), vxTypeNameHash("N4vexa10VXCallFuncE"));
    EXPECT_EQ(callN->getScriptHandler(), 0);
}

}  // namespace
