// Components attached to nodes.
#include <functional>

#include "NodeTestSupport.h"

using namespace vexa;
using namespace nodetest;

namespace {

// Exercises the components a VXNode holds, through LoggingComponent. It writes "<name>.<event>"
// into the shared event log on enter, exit, update and destruction, and can run a callback from
// update. Tests check that names are unique per node, and that components update right after their
// owner and only while the owner's update is scheduled. They also check the order of exit and
// destruction on removal by name, by object, all at once, and from inside another component's
// update. Several tests pop the autorelease pool after attaching, so the node's reference is the
// last one and destruction appears in the log at the moment of removal.
class ComponentTest : public EngineTest {};

class LoggingComponent : public VXComponent {
public:
    // Same create pattern as the nodes: init, name, then autorelease, so the pool drops the
    // caller's reference on pop unless someone else retains it.
    static LoggingComponent* make(const char* name) {
        LoggingComponent* c = new LoggingComponent();
        c->init();
        c->setName(name);
        c->autorelease();
        return c;
    }
    // Logging from the destructor is how the tests see the last reference go.
    ~LoggingComponent() override { events().push_back(std::string(getName()) + ".destroyed"); }
    void onEnter() override { events().push_back(std::string(getName()) + ".onEnter"); }
    void onExit() override { events().push_back(std::string(getName()) + ".onExit"); }
    void update(float) override {
        events().push_back(std::string(getName()) + ".update");
        if (onUpdate) onUpdate(this);
    }
    // Optional hook run after logging the update; the detach test uses it to remove components
    // from inside the update walk.
    std::function<void(LoggingComponent*)> onUpdate;
};

TEST_F(ComponentTest, NamesAreUnique) {
    VXNode* node = VXNode::create();
    LoggingComponent* first = LoggingComponent::make("mover");
    EXPECT_TRUE(node->addComponent(first));
    // The duplicate "mover" is refused; it gets no owner and logs no onEnter.
    EXPECT_FALSE(node->addComponent(LoggingComponent::make("mover")));
    EXPECT_EQ(first->getOwner(), node);
    // The node was never entered, yet attaching still logs onEnter for the component.
    EXPECT_EQ(events(), (std::vector<std::string>{"mover.onEnter"}));
}

TEST_F(ComponentTest, UpdatedOnlyWhileTheOwnersUpdateIsScheduled) {
    LoggingNode* node = LoggingNode::make("N");
    node->onEnter();
    node->addComponent(LoggingComponent::make("c"));
    events().clear();
    // The node is running but its update is not scheduled, so the component receives nothing.
    step();
    EXPECT_TRUE(events().empty());

    node->scheduleUpdate();
    step();
    // The owner's update runs first and its components follow in the same step.
    EXPECT_EQ(events(), (std::vector<std::string>{"N.update", "c.update"}));
    node->onExit();
}

TEST_F(ComponentTest, RemovalByNameAndByObject) {
    VXNode* node = new VXNode();
    EXPECT_FALSE(node->removeComponent("missing"));  // no components yet
    LoggingComponent* kept = LoggingComponent::make("kept");
    LoggingComponent* gone = LoggingComponent::make("gone");
    node->addComponent(kept);
    node->addComponent(gone);
    // After the pop, the node's references are the only ones, so each removal below destroys its
    // component at once.
    VXPoolManager::sharedPoolManager()->pop();
    events().clear();

    EXPECT_FALSE(node->removeComponent("missing"));
    LoggingComponent* stranger = LoggingComponent::make("stranger");
    EXPECT_TRUE(node->removeComponent(stranger));  // not attached: true, nothing changes
    EXPECT_TRUE(events().empty());

    EXPECT_TRUE(node->removeComponent("gone"));
    // Removal by name calls onExit, then drops the last reference, so destruction follows
    // immediately.
    EXPECT_EQ(events(), (std::vector<std::string>{"gone.onExit", "gone.destroyed"}));

    kept->retain();
    events().clear();
    // The extra retain keeps "kept" alive after detaching: only onExit is logged and the count
    // falls to that single retain.
    EXPECT_TRUE(node->removeComponent(kept));
    EXPECT_EQ(events(), (std::vector<std::string>{"kept.onExit"}));
    EXPECT_EQ(kept->getOwner(), nullptr);
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();
    node->release();
}

TEST_F(ComponentTest, RemoveAllDetachesEveryComponentAndStopsTheUpdate) {
    LoggingNode* node = LoggingNode::make("N");
    node->retain();
    node->onEnter();
    node->scheduleUpdate();
    LoggingComponent* a = LoggingComponent::make("a");
    LoggingComponent* b = LoggingComponent::make("b");
    a->retain();
    node->addComponent(a);
    node->addComponent(b);
    VXPoolManager::sharedPoolManager()->pop();
    events().clear();

    node->removeAllComponents();
    // Components exit in the order they were added; a survives through its extra retain, while b
    // is destroyed.
    EXPECT_EQ(events(), (std::vector<std::string>{"a.onExit", "b.onExit", "b.destroyed"}));
    EXPECT_EQ(a->getOwner(), nullptr);

    // The owner's own update went with them.
    events().clear();
    step();
    // With no components left, the owner's scheduled update is expected to be gone too, so not
    // even N.update appears.
    EXPECT_TRUE(events().empty());
    a->release();
    node->onExit();
    node->release();
}

TEST_F(ComponentTest, ComponentDetachingAnotherDuringUpdate) {
    LoggingNode* node = LoggingNode::make("N");
    node->retain();
    node->onEnter();
    node->scheduleUpdate();
    LoggingComponent* first = LoggingComponent::make("first");
    // Captures the raw node pointer; the retain above keeps the node alive through the step.
    first->onUpdate = [node](LoggingComponent* self) {
        node->removeComponent("second");
        node->removeComponent(self);
    };
    node->addComponent(first);
    node->addComponent(LoggingComponent::make("second"));
    node->addComponent(LoggingComponent::make("third"));
    VXPoolManager::sharedPoolManager()->pop();
    events().clear();

    step();
    // Second exits when removed, then first exits, and both are destroyed, first before second.
    // Third is still updated in the same step, so removing the current and a later component from
    // inside update neither ends the walk nor skips the survivor.
    EXPECT_EQ(events(), (std::vector<std::string>{"N.update", "first.update", "second.onExit", "first.onExit",
                                                 "first.destroyed", "second.destroyed", "third.update"}));
    node->onExit();
    node->release();
}

}  // namespace
