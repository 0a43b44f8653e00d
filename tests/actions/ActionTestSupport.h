// Shared by the action tests: a scene run by the real director on the headless surface, frames
// stepped through its main loop by a manual clock, and small probes that record what the
// composites and the manager do to an action.
#ifndef VEXA_TESTS_ACTIONS_ACTIONTESTSUPPORT_H
#define VEXA_TESTS_ACTIONS_ACTIONTESTSUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "VXEventLog.h"
#include "VXManualClock.h"
#include "VXTestGL.h"
#include "vexa.h"

namespace actiontest {

using namespace vexa;

using vexa::testkit::events;

inline std::string num(float v) {
    char buf[32];
    snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

/** An interval action that logs its start, each update (with t) and its stop. */
class Probe : public VXActionInterval {
public:
    static Probe* make(float duration, const std::string& name = "A") {
        Probe* p = new Probe(name);
        p->initWithDuration(duration);
        p->autorelease();
        return p;
    }
    ~Probe() override { events().push_back(m_name + ".destroyed"); }

    void startWithTarget(VXNode* target) override {
        events().push_back(m_name + ".start");
        VXActionInterval::startWithTarget(target);
    }
    void update(float t) override {
        updates.push_back(t);
        events().push_back(m_name + ".update(" + num(t) + ")");
    }
    void stop() override {
        events().push_back(m_name + ".stop");
        VXActionInterval::stop();
    }
    VXObject* copyWithZone(VXZone* zone) override {
        Probe* copy = (zone && zone->m_pCopyObject) ? static_cast<Probe*>(zone->m_pCopyObject) : new Probe(m_name + "'");
        VXZone inner(copy);
        return VXActionInterval::copyWithZone(&inner);
    }
    VXActionInterval* reverse() override { return Probe::make(m_fDuration, m_name + "~"); }

    std::vector<float> updates;

private:
    explicit Probe(std::string name) : m_name(std::move(name)) {}
    std::string m_name;
};

/** A call-function target that counts and logs its calls. */
class Callee : public VXObject {
public:
    static Callee* make(const std::string& name = "f") {
        Callee* c = new Callee(name);
        c->autorelease();
        return c;
    }
    ~Callee() override { events().push_back(m_name + ".destroyed"); }

    void call() {
        ++calls;
        events().push_back(m_name + "()");
    }
    void callWithNode(VXNode* node) {
        nodes.push_back(node);
        events().push_back(m_name + "(node)");
    }

    int calls = 0;
    std::vector<VXNode*> nodes;

private:
    explicit Callee(std::string name) : m_name(std::move(name)) {}
    std::string m_name;
};

/** A colour node that logs its destruction. */
class TrackedNode : public VXNodeRGBA {
public:
    static TrackedNode* make(const std::string& name = "node") {
        TrackedNode* n = new TrackedNode(name);
        n->init();
        n->autorelease();
        return n;
    }
    ~TrackedNode() override { events().push_back(m_name + ".destroyed"); }

private:
    explicit TrackedNode(std::string name) : m_name(std::move(name)) {}
    std::string m_name;
};

inline VXCallFunc* callTo(Callee* callee) { return VXCallFunc::create(callee, callfunc_selector(Callee::call)); }

/**
 * A running scene on the real director. `frame(dt)` advances the clock by dt and runs one main
 * loop pass: the director measures dt, steps the scheduler (the action manager first), draws,
 * and drains the frame's autorelease pool. Deltas that are short binary fractions arrive exact.
 */
class ActionTest : public vexa::testkit::GLTest {
protected:
    void SetUp() override {
        vexa::testkit::GLTest::SetUp();
        events().clear();
        clock = new vexa::testkit::ManualClock();
        scene = VXScene::create();
        director()->runWithScene(scene);
        frame();  // the scene enters after this frame's scheduler step
        ASSERT_EQ(director()->getRunningScene(), scene);
    }
    void TearDown() override {
        for (VXObject* o : kept) o->release();
        director()->end();
        director()->mainLoop();
        delete clock;
        events().clear();
        vexa::testkit::GLTest::TearDown();
    }

    static VXDirector* director() { return VXDirector::sharedDirector(); }

    void frame(double seconds = 1.0 / 60) {
        clock->advance(seconds);
        director()->mainLoop();
    }
    void frames(int n, double seconds = 1.0 / 60) {
        for (int i = 0; i < n; ++i) frame(seconds);
    }

    /** Keeps an object alive until the end of the test, for checks after its users let go. */
    template <class T>
    T* keep(T* object) {
        object->retain();
        kept.push_back(object);
        return object;
    }

    /** A node in the running scene, so its actions are stepped from the next frame on. */
    TrackedNode* addNode(const std::string& name = "node") {
        TrackedNode* node = TrackedNode::make(name);
        scene->addChild(node);
        return node;
    }

    vexa::testkit::ManualClock* clock = nullptr;
    VXScene* scene = nullptr;
    std::vector<VXObject*> kept;
};

}  // namespace actiontest

#endif  // VEXA_TESTS_ACTIONS_ACTIONTESTSUPPORT_H
