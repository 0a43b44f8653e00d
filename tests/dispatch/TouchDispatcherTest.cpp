/*
 * Exercises the touch dispatcher through logging clients. Targeted handlers are offered each touch
 * in priority order, lower values first and newest first among equals. They keep the touches they
 * claim at began for the later phases and may swallow them, while standard handlers receive the
 * remaining touches as a set. Changes made from inside a callback are queued and applied after
 * that dispatch. The fixture builds one touch, id 0 at (10, 20), inside a set, and each phase
 * helper returns the log of exactly one dispatcher call. TearDown releases the dispatcher and
 * drains the pool, then expects the touch and every client back to a single reference.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/VXAutoreleasePool.h"
#include "foundation/VXSet.h"
#include "touch_dispatcher/VXTargetedTouchHandler.h"
#include "touch_dispatcher/VXTouch.h"
#include "touch_dispatcher/VXTouchDispatcher.h"

using namespace vexa;

namespace {

// Logs "name:phase" for every call; claims touches at began when `claims` is set.
class Client : public VXObject, public VXTouchDelegate {
public:
    // claims defaults to true, so a client takes every touch offered at began unless told
    // otherwise.
    Client(std::vector<std::string>* log, const std::string& name, bool claims = true)
        : claims(claims), m_log(log), m_name(name) {}

    // record always returns true, so only claims decides the claim. claims is read after the hook
    // runs, which lets a hook change it for the current touch.
    bool vxTouchBegan(VXTouch*, VXEvent*) override { return record("began") && claims; }
    void vxTouchMoved(VXTouch*, VXEvent*) override { record("moved"); }
    void vxTouchEnded(VXTouch*, VXEvent*) override { record("ended"); }
    void vxTouchCancelled(VXTouch*, VXEvent*) override { record("cancelled"); }
    void vxTouchesBegan(VXSet* s, VXEvent*) override { recordSet("Began", s); }
    void vxTouchesMoved(VXSet* s, VXEvent*) override { recordSet("Moved", s); }
    void vxTouchesEnded(VXSet* s, VXEvent*) override { recordSet("Ended", s); }
    void vxTouchesCancelled(VXSet* s, VXEvent*) override { recordSet("Cancelled", s); }

    bool claims;
    std::function<void()> hook;  // runs inside every callback

private:
    bool record(const char* phase) {
        m_log->push_back(m_name + ":" + phase);
        if (hook) hook();
        return true;
    }
    // Logs the phase with the set's size, so "S:Began1" means a set of one touch.
    void recordSet(const char* phase, VXSet* s) {
        m_log->push_back(m_name + ":" + phase + std::to_string(s->count()));
        if (hook) hook();
    }
    std::vector<std::string>* m_log;
    std::string m_name;
};

using Log = std::vector<std::string>;

class TouchDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatcher = new VXTouchDispatcher();
        ASSERT_TRUE(dispatcher->init());
        touch = new VXTouch();
        // Id 0 at view point (10, 20); the set holds the touch's second reference.
        touch->setTouchInfo(0, 10, 20);
        touches = new VXSet();
        touches->addObject(touch);
    }
    void TearDown() override {
        dispatcher->release();
        VXPoolManager::sharedPoolManager()->pop();  // drains the autoreleased handlers
        // The set goes first, so the touch's count can drop to the test's own reference.
        touches->release();
        EXPECT_EQ(touch->retainCount(), 1u);
        touch->release();
        for (Client* c : clients) {
            EXPECT_EQ(c->retainCount(), 1u) << "a handler outlived the dispatcher";
            c->release();
        }
    }
    Client* client(const std::string& name, bool claims = true) {
        clients.push_back(new Client(&log, name, claims));
        return clients.back();
    }
    // Takes the dispatcher entry as a member pointer so the four phase helpers share one body. The
    // log is cleared first, so the result holds only this call's output.
    Log phase(void (VXTouchDispatcher::*entry)(VXSet*, VXEvent*)) {
        log.clear();
        (dispatcher->*entry)(touches, nullptr);
        return log;
    }
    Log began() { return phase(&VXTouchDispatcher::touchesBegan); }
    Log moved() { return phase(&VXTouchDispatcher::touchesMoved); }
    Log ended() { return phase(&VXTouchDispatcher::touchesEnded); }
    Log cancelled() { return phase(&VXTouchDispatcher::touchesCancelled); }

    // Handlers are autoreleased: references are settled once the frame's pool drains.
    void drain() { VXPoolManager::sharedPoolManager()->pop(); }

    VXTouchDispatcher* dispatcher = nullptr;
    VXTouch* touch = nullptr;
    VXSet* touches = nullptr;
    std::vector<Client*> clients;
    Log log;
};

TEST(Touch, KeepsStartAndPreviousPoints) {
    VXTouch t;
    EXPECT_EQ(t.getID(), 0);
    t.setTouchInfo(3, 10, 20);
    EXPECT_EQ(t.getID(), 3);
    EXPECT_TRUE(t.getPreviousLocationInView().equals(VXPoint(0, 0)));  // nothing before the first
    EXPECT_TRUE(t.getStartLocationInView().equals(VXPoint(10, 20)));
    t.setTouchInfo(3, 15, 25);
    EXPECT_TRUE(t.getLocationInView().equals(VXPoint(15, 25)));
    // The second update moves the first point into previous and leaves start unchanged.
    EXPECT_TRUE(t.getPreviousLocationInView().equals(VXPoint(10, 20)));
    EXPECT_TRUE(t.getStartLocationInView().equals(VXPoint(10, 20)));
}

TEST_F(TouchDispatcherTest, NewestFirstAmongEqualPrioritiesAndSwallowing) {
    Client* a = client("A");
    Client* b = client("B");
    dispatcher->addTargetedDelegate(a, 0, false);
    // At equal priority, B, added later, is offered first.
    dispatcher->addTargetedDelegate(b, 0, true);
    EXPECT_EQ(began(), Log{"B:began"});  // B claims and swallows: A never sees it
    EXPECT_EQ(moved(), Log{"B:moved"});
    EXPECT_EQ(ended(), Log{"B:ended"});

    dispatcher->removeDelegate(b);
    dispatcher->addTargetedDelegate(b, 0, false);
    EXPECT_EQ(began(), (Log{"B:began", "A:began"}));  // not swallowing: both may claim
    EXPECT_EQ(ended(), (Log{"B:ended", "A:ended"}));
}

TEST_F(TouchDispatcherTest, LowerPriorityValueIsServedFirst) {
    Client* scene = client("scene", false);
    Client* menu = client("menu", false);
    Client* late = client("late", false);
    dispatcher->addTargetedDelegate(scene, 0, true);
    dispatcher->addTargetedDelegate(late, 5, true);
    // -128 comes first, then 0, then 5, whatever the registration order.
    dispatcher->addTargetedDelegate(menu, -128, true);
    EXPECT_EQ(began(), (Log{"menu:began", "scene:began", "late:began"}));
}

TEST_F(TouchDispatcherTest, OnlyClaimingHandlersGetMovesAndEnds) {
    Client* claimer = client("claimer");
    Client* refuser = client("refuser", false);
    dispatcher->addTargetedDelegate(claimer, 1, false);
    // The refuser at 0 is asked first but declines, so only the claimer at 1 gets the later
    // phases.
    dispatcher->addTargetedDelegate(refuser, 0, false);
    EXPECT_EQ(began(), (Log{"refuser:began", "claimer:began"}));
    EXPECT_EQ(moved(), Log{"claimer:moved"});
    EXPECT_EQ(cancelled(), Log{"claimer:cancelled"});
    EXPECT_EQ(ended(), Log{});  // the touch was released from the claim by the cancel
}

TEST_F(TouchDispatcherTest, StandardHandlersGetWhatIsNotSwallowed) {
    Client* swallower = client("T");
    Client* standard = client("S");
    Client* standard2 = client("S2");
    // Two standard handlers at the same priority: S2, added later, receives sets before S.
    dispatcher->addStandardDelegate(standard, 0);
    dispatcher->addStandardDelegate(standard2, 0);
    dispatcher->addTargetedDelegate(swallower, 0, true);
    EXPECT_EQ(began(), Log{"T:began"});  // an empty set reaches no standard handler
    EXPECT_EQ(ended(), Log{"T:ended"});
    EXPECT_EQ(touches->count(), 1u);      // swallowing worked on a copy

    // Now the targeted handler declines, so the full set of one touch goes on to the standard
    // handlers.
    swallower->claims = false;
    EXPECT_EQ(began(), (Log{"T:began", "S2:Began1", "S:Began1"}));
    EXPECT_EQ(moved(), (Log{"S2:Moved1", "S:Moved1"}));  // every phase, claimed or not
    EXPECT_EQ(ended(), (Log{"S2:Ended1", "S:Ended1"}));
}

TEST_F(TouchDispatcherTest, OnlyTargetedHandlersSwallowWithoutTouchingTheSet) {
    Client* a = client("A");
    dispatcher->addTargetedDelegate(a, 0, true);
    began();
    EXPECT_EQ(touches->count(), 1u);
}

TEST_F(TouchDispatcherTest, SelfRemovalDuringDispatchIsDeferred) {
    Client* a = client("A", false);
    Client* b = client("B", false);
    dispatcher->addTargetedDelegate(a, 0, false);
    dispatcher->addTargetedDelegate(b, 0, false);
    // The hook runs while B is called, before A. Both removals wait until the dispatch ends.
    b->hook = [&] {
        dispatcher->removeDelegate(b);
        dispatcher->removeDelegate(a);
    };
    EXPECT_EQ(began(), (Log{"B:began", "A:began"}));  // A is still offered the touch
    EXPECT_EQ(began(), Log{});
}

TEST_F(TouchDispatcherTest, AddThenRemoveInOneCallbackLeavesNoTrace) {
    Client* a = client("A", false);
    Client* added = client("added", false);
    dispatcher->addTargetedDelegate(a, 0, false);
    a->hook = [&] {
        dispatcher->addTargetedDelegate(added, -1, false);
        dispatcher->addStandardDelegate(added, 0);
        dispatcher->removeDelegate(added);  // cancels the first pending addition only
    };
    EXPECT_EQ(began(), Log{"A:began"});
    a->hook = nullptr;
    EXPECT_EQ(began(), (Log{"A:began", "added:Began1"}));
    dispatcher->removeDelegate(added);
    EXPECT_EQ(began(), Log{"A:began"});
}

TEST_F(TouchDispatcherTest, RemoveThenAddInOneCallbackKeepsTheOldRegistration) {
    Client* a = client("A", false);
    Client* b = client("B", false);
    dispatcher->addTargetedDelegate(a, 0, false);
    dispatcher->addTargetedDelegate(b, 5, false);
    a->hook = [&] {
        dispatcher->removeDelegate(b);
        dispatcher->addTargetedDelegate(b, -10, true);  // dropped: B keeps priority 5
    };
    // A at 0 still comes before B at 5, so the new registration never took effect.
    EXPECT_EQ(began(), (Log{"A:began", "B:began"}));
    a->hook = nullptr;
    EXPECT_EQ(began(), (Log{"A:began", "B:began"}));
}

TEST_F(TouchDispatcherTest, AdditionsDuringDispatchApplyAfterIt) {
    Client* a = client("A", false);
    Client* b = client("B", false);
    dispatcher->addTargetedDelegate(a, 0, false);
    // Queued at priority -1 and applied after this dispatch, so B leads the next one.
    a->hook = [&] { dispatcher->addTargetedDelegate(b, -1, false); };
    EXPECT_EQ(began(), Log{"A:began"});
    a->hook = nullptr;
    EXPECT_EQ(began(), (Log{"B:began", "A:began"}));
}

TEST_F(TouchDispatcherTest, SecondRegistrationOfADelegateIsIgnored) {
    Client* a = client("A", false);
    Client* b = client("B", false);
    dispatcher->addTargetedDelegate(a, 10, false);
    dispatcher->addTargetedDelegate(b, 5, false);
    // A third call for A, at a new priority and swallowing, is ignored. A keeps priority 10 and
    // stays after B at 5.
    dispatcher->addTargetedDelegate(a, 0, true);
    EXPECT_EQ(began(), (Log{"B:began", "A:began"}));
    drain();
    EXPECT_EQ(a->retainCount(), 2u);  // one handler holds it
}

TEST_F(TouchDispatcherTest, DispatchOffLosesTheEndAndKeepsTheClaim) {
    Client* a = client("A");
    dispatcher->addTargetedDelegate(a, 0, true);
    began();
    // With dispatch off the end is lost, but the claim stays, so the next move still reaches A.
    dispatcher->setDispatchEvents(false);
    EXPECT_FALSE(dispatcher->isDispatchEvents());
    EXPECT_EQ(ended(), Log{});
    dispatcher->setDispatchEvents(true);
    EXPECT_EQ(touch->retainCount(), 3u);  // test, set, claimed touches
    EXPECT_EQ(moved(), Log{"A:moved"});  // still claimed
}

TEST_F(TouchDispatcherTest, RemovingAHandlerDropsItsClaims) {
    Client* a = client("A");
    dispatcher->addTargetedDelegate(a, 0, true);
    // A claims and swallows the touch; the claim adds a third reference to it.
    began();
    EXPECT_EQ(touch->retainCount(), 3u);
    dispatcher->removeDelegate(a);
    drain();
    // After the removal and drain, the claim's reference on the touch and the handler's reference
    // on A are gone, and the end reaches nobody.
    EXPECT_EQ(touch->retainCount(), 2u);
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(ended(), Log{});
}

TEST_F(TouchDispatcherTest, RemoveAllInsideACallbackAppliesLastAfterAdditions) {
    Client* a = client("A", false);
    Client* s = client("S", false);
    Client* added = client("added", false);
    dispatcher->addTargetedDelegate(a, 0, false);
    dispatcher->addStandardDelegate(s, 0);
    a->hook = [&] {
        // removeAll is applied after the addition queued behind it, so added is removed as well. A
        // and S still get this dispatch.
        dispatcher->removeAllDelegates();
        dispatcher->addTargetedDelegate(added, 0, false);
    };
    EXPECT_EQ(began(), (Log{"A:began", "S:Began1"}));  // still served during the dispatch
    EXPECT_EQ(began(), Log{});
    drain();
    EXPECT_EQ(added->retainCount(), 1u);
}

TEST_F(TouchDispatcherTest, SeveralTouchesAreOfferedOneByOne) {
    VXTouch* second = new VXTouch();
    second->setTouchInfo(1, 50, 60);
    touches->addObject(second);
    Client* a = client("A");
    Client* s = client("S");
    dispatcher->addTargetedDelegate(a, 0, true);
    dispatcher->addStandardDelegate(s, 0);
    // A claims (and swallows) the first touch it is offered only.
    int offered = 0;
    // The hook runs inside began before claims is read, so A claims only the first touch. S then
    // receives a set holding just the second.
    a->hook = [&] { a->claims = ++offered == 1; };
    EXPECT_EQ(began(), (Log{"A:began", "A:began", "S:Began1"}));
    // The second touch is taken out and freed here because TearDown checks only the first.
    touches->removeObject(second);
    second->release();
}

}  // namespace
