// Shared by the node tests: a node that records its life cycle and drawing into one log, and a
// fixture that tears the engine down after every test.
#ifndef VEXA_TESTS_BASE_NODES_NODETESTSUPPORT_H
#define VEXA_TESTS_BASE_NODES_NODETESTSUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VXEventLog.h"
#include "vexa.h"

namespace nodetest {

using namespace vexa;

using vexa::testkit::events;

/** Records every life-cycle call (before passing it on), its draws and its destruction. */
class LoggingNode : public VXNode {
public:
    static LoggingNode* make(const std::string& name) {
        LoggingNode* n = new LoggingNode(name);
        n->init();
        n->autorelease();
        return n;
    }
    ~LoggingNode() override { events().push_back(m_name + ".destroyed"); }

    void onEnter() override {
        events().push_back(m_name + ".onEnter");
        VXNode::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        events().push_back(m_name + ".onEnterTransitionDidFinish");
        VXNode::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        events().push_back(m_name + ".onExitTransitionDidStart");
        VXNode::onExitTransitionDidStart();
    }
    void onExit() override {
        events().push_back(m_name + ".onExit");
        VXNode::onExit();
    }
    void cleanup() override {
        // The parent is cleared only after cleanup.
        events().push_back(m_name + (getParent() ? ".cleanup(parented)" : ".cleanup"));
        VXNode::cleanup();
    }
    void draw() override { events().push_back(m_name + ".draw"); }
    void update(float dt) override {
        events().push_back(m_name + ".update");
        VXNode::update(dt);
    }
    void tick(float) { events().push_back(m_name + ".tick"); }

    const std::string& name() const { return m_name; }
    bool transformDirty() const { return m_bTransformDirty; }
    bool inverseDirty() const { return m_bInverseDirty; }

protected:
    explicit LoggingNode(std::string name) : m_name(std::move(name)) {}

private:
    std::string m_name;
};

/** Never finishes; logs "<name>.act" on every step. */
class LoggingAction : public VXAction {
public:
    static LoggingAction* make(const std::string& name) {
        LoggingAction* a = new LoggingAction(name);
        a->autorelease();
        return a;
    }
    void step(float) override { events().push_back(m_name + ".act"); }
    bool isDone() override { return false; }

private:
    explicit LoggingAction(std::string name) : m_name(std::move(name)) {}
    std::string m_name;
};

/** Tears the engine down after each test, so every test starts with a fresh director. */
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { events().clear(); }
    void TearDown() override {
        VXPoolManager::sharedPoolManager()->pop();
        VXDirector::sharedDirector()->end();
        VXDirector::sharedDirector()->mainLoop();
        events().clear();
    }
    /** One scheduler step of the director (actions first, then updates and timers). */
    void step(float dt = 1.0f / 60) { VXDirector::sharedDirector()->getScheduler()->update(dt); }
};

}  // namespace nodetest

#endif  // VEXA_TESTS_BASE_NODES_NODETESTSUPPORT_H
