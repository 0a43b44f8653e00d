// What every action class reverses to, and what its copy carries.
#include <functional>
#include <typeinfo>

#include "ActionTestSupport.h"

using namespace actiontest;

namespace {

using Log = std::vector<std::string>;

// Starts the action on the node and steps it as the manager would until it is done.
void runToEnd(VXFiniteTimeAction* action, VXNode* node, int maxSteps = 100) {
    action->startWithTarget(node);
    // The cap stops actions that never finish, such as repeat-forever. The first step counts no
    // time, so a 1 s action needs five quarter-second steps.
    for (int i = 0; i < maxSteps; ++i) {
        action->step(0.25f);
        if (action->isDone()) break;
    }
    // Stop runs even when the cap ends the loop, so a repeat-forever still lets go of its node.
    action->stop();
}

// Allows 0.001 per coordinate, enough for float error from stepping.
void expectPoint(const VXPoint& got, float x, float y) {
    EXPECT_NEAR(got.x, x, 1e-3) << "x";
    EXPECT_NEAR(got.y, y, 1e-3) << "y";
}

// A relative Bezier shared by several rows. It ends at (100, 0) with both controls 100 above the
// line.
vxBezierConfig curve() {
    vxBezierConfig c;
    c.endPosition = VXPoint(100, 0);
    c.controlPoint_1 = VXPoint(0, 100);
    c.controlPoint_2 = VXPoint(100, 100);
    return c;
}

// Actions driven by hand on fresh nodes at the origin, outside the scene.
class ReverseTest : public ActionTest {
protected:
    // Each call makes a new tracked node held by the fixture, so it outlives the action checked on
    // it.
    VXNodeRGBA* fresh() { return keep(TrackedNode::make("n")); }
};

// One row per action class. make builds a new original, reversesTo is the exact class expected,
// and check, when set, runs the reversed action on a new node.
struct ReverseRow {
    const char* name;
    std::function<VXFiniteTimeAction*()> make;
    const std::type_info* reversesTo;  // null: no reverse
    std::function<void(VXFiniteTimeAction* reversed, VXNodeRGBA* node)> check;
};

TEST_F(ReverseTest, EveryClassHasItsReverse) {
    Callee* f = keep(Callee::make("f"));
    const ReverseRow rows[] = {
        {"ActionInterval",
         [] {
             // A bare interval is built by hand because the base class has no reverse of its own
             // to offer; the row expects null.
             VXActionInterval* a = new VXActionInterval();
             a->initWithDuration(1);
             return static_cast<VXActionInterval*>(a->autorelease());
         },
         nullptr, nullptr},
        {"ExtraAction", [] { return ExtraAction::create(); }, &typeid(ExtraAction), nullptr},
        {"DelayTime", [] { return VXDelayTime::create(1.5f); }, &typeid(VXDelayTime),
         [](VXFiniteTimeAction* r, VXNodeRGBA*) { EXPECT_EQ(r->getDuration(), 1.5f); }},
        {"Sequence", [] { return VXSequence::create(Probe::make(1, "A"), Probe::make(2, "B"), nullptr); },
         &typeid(VXSequence),
         [](VXFiniteTimeAction* r, VXNodeRGBA* n) {
             // Probe durations 1 + 2 give 3, and the reverse keeps the total.
             EXPECT_EQ(r->getDuration(), 3);
             events().clear();
             r->startWithTarget(n);
             r->update(0.5f);
             // At half of the 3 s, the first child to start must be B's reverse, so the children
             // run in reverse order.
             EXPECT_EQ(events().front(), "B~.start") << "the second action's reverse runs first";
         }},
        {"Repeat", [] { return VXRepeat::create(VXMoveBy::create(1, VXPoint(10, 0)), 3); }, &typeid(VXRepeat),
         [](VXFiniteTimeAction* r, VXNodeRGBA* n) {
             // Three reversed passes of 10 end at -30.
             runToEnd(r, n);
             expectPoint(n->getPosition(), -30, 0);
         }},
        {"RepeatForever", [] { return VXRepeatForever::create(VXMoveBy::create(1, VXPoint(10, 0))); },
         &typeid(VXRepeatForever),
         [](VXFiniteTimeAction* r, VXNodeRGBA* n) {
             // Five quarter steps cover 1 s, since the first counts no time. That is exactly one
             // pass of the reversed move.
             runToEnd(r, n, 5);
             expectPoint(n->getPosition(), -10, 0);
         }},
        {"Spawn", [] { return VXSpawn::create(VXMoveBy::create(1, VXPoint(10, 0)), VXRotateBy::create(2, 90), nullptr); },
         &typeid(VXSpawn),
         [](VXFiniteTimeAction* r, VXNodeRGBA* n) {
             // A spawn lasts as long as its longest child, here the 2 s rotation.
             EXPECT_EQ(r->getDuration(), 2);
             runToEnd(r, n);
             expectPoint(n->getPosition(), -10, 0);
             EXPECT_FLOAT_EQ(n->getRotation(), -90);
         }},
        {"RotateTo", [] { return VXRotateTo::create(1, 90); }, nullptr, nullptr},
        {"RotateBy", [] { return VXRotateBy::create(1, 30, 60); }, &typeid(VXRotateBy),
         [](VXFiniteTimeAction* r, VXNodeRGBA* n) {
             runToEnd(r, n);
             EXPECT_FLOAT_EQ(n->getRotationX(), -30);
             EXPECT_FLOAT_EQ(n->getRotationY(), -60);
         }},
        {"MoveBy", [] { return VXMoveBy::create(1, VXPoint(10, 20)); }, &typeid(VXMoveBy),
         [](VXFiniteTimeAction* r, VXNodeRGBA* n) {
             runToEnd(r, n);
             expectPoint(n->getPosition(), -10, -20);
         }},
        {"MoveTo never started", [] { return VXMoveTo::create(1, VXPoint(10, 20)); }, &typeid(VXMoveBy),
         [](VXFiniteTimeAction* r, VXNodeRGBA* n) {
             // Never started, the move-to has no distance yet. Its reverse is a move-by of zero,
             // and the node stays at the origin.
             runToEnd(r, n);
             expectPoint(n->getPosition(), 0, 0);
         }},
        {"MoveTo started at (4, 4)",
         [] {
             VXMoveTo* m = VXMoveTo::create(1, VXPoint(10, 20));
             VXNode* at = VXNode::create();
             at->setPosition(VXPoint(4, 4));
             m->startWithTarget(at);
             m->stop();
             return m;
         },
         &typeid(VXMoveBy),
         [](VXFiniteTimeAction* r, VXNodeRGBA* n) {
             runToEnd(r, n);
             // Starting at (4, 4) fixed a distance of (6, 16), and the reverse walks it back: -(6,
             // 16).
             expectPoint(n->getPosition(), -6, -16);
         }},
        {"JumpBy", [] { return VXJumpBy::create(1, VXPoint(10, 0), 5, 2); }, &typeid(VXJumpBy),
         [](VXFiniteTimeAction* r, VXNodeRGBA* n) {
             r->startWithTarget(n);
             r->update(0.25f);
             // The reversed jump runs left but still arcs upward. At t = 1/4, the middle of the
             // first of two jumps, x = -2.5 and the height is the full 5.
             expectPoint(n->getPosition(), -2.5f, 5);
             r->update(1);
             expectPoint(n->getPosition(), -10, 0);
         }},
        {"BezierBy", [] { return VXBezierBy::create(1, curve()); }, &typeid(VXBezierBy),
         [](VXFiniteTimeAction* r, VXNodeRGBA* n) {
             // End −E, controls C2 − E and C1 − E: the same path walked back from its end.
             r->startWithTarget(n);
             r->update(0.5f);
             // The reversed controls are (0, 100) and (-100, 100) with end (-100, 0). At t = 1/2,
             // x = -37.5 - 12.5 = -50 and y = 37.5 + 37.5 = 75.
             expectPoint(n->getPosition(), -50, 75);
             r->update(1);
             expectPoint(n->getPosition(), -100, 0);
         }},
        {"BezierTo never started", [] { return VXBezierTo::create(1, curve()); }, &typeid(VXBezierBy),
         [](VXFiniteTimeAction* r, VXNodeRGBA* n) {
             runToEnd(r, n);
             // As with move-to, a never-started bezier-to reverses to a move of zero.
             expectPoint(n->getPosition(), 0, 0);
         }},
        {"ScaleTo", [] { return VXScaleTo::create(1, 2); }, nullptr, nullptr},
        {"ScaleBy", [] { return VXScaleBy::create(1, 2, 4); }, &typeid(VXScaleBy),
         [](VXFiniteTimeAction* r, VXNodeRGBA* n) {
             runToEnd(r, n);
             // The reverse scales by the reciprocals, 1/2 and 1/4, from the node's scale of 1.
             EXPECT_FLOAT_EQ(n->getScaleX(), 0.5f);
             EXPECT_FLOAT_EQ(n->getScaleY(), 0.25f);
         }},
        {"Blink", [] { return VXBlink::create(1.5f, 3); }, &typeid(VXBlink),
         [](VXFiniteTimeAction* r, VXNodeRGBA*) { EXPECT_EQ(r->getDuration(), 1.5f); }},
        {"FadeIn", [] { return VXFadeIn::create(1.5f); }, &typeid(VXFadeOut),
         [](VXFiniteTimeAction* r, VXNodeRGBA*) { EXPECT_EQ(r->getDuration(), 1.5f); }},
        {"FadeOut", [] { return VXFadeOut::create(1.5f); }, &typeid(VXFadeIn),
         [](VXFiniteTimeAction* r, VXNodeRGBA*) { EXPECT_EQ(r->getDuration(), 1.5f); }},
        {"FadeTo", [] { return VXFadeTo::create(1, 7); }, nullptr, nullptr},
        {"TintTo", [] { return VXTintTo::create(1, 1, 2, 3); }, nullptr, nullptr},
        {"ProgressTo", [] { return VXProgressTo::create(1, 50); }, nullptr, nullptr},
        {"ActionInstant", [] { return static_cast<VXActionInstant*>((new VXActionInstant())->autorelease()); },
         &typeid(VXActionInstant), nullptr},
        {"Show", [] { return VXShow::create(); }, &typeid(VXHide),
         [](VXFiniteTimeAction* r, VXNodeRGBA* n) {
             runToEnd(r, n);
             // The node starts visible, so only the reversed hide can account for it being hidden.
             EXPECT_FALSE(n->isVisible());
         }},
        {"Hide", [] { return VXHide::create(); }, &typeid(VXShow),
         [](VXFiniteTimeAction* r, VXNodeRGBA* n) {
             n->setVisible(false);
             runToEnd(r, n);
             EXPECT_TRUE(n->isVisible());
         }},
        {"RemoveSelf", [] { return VXRemoveSelf::create(false); }, &typeid(VXRemoveSelf),
         [](VXFiniteTimeAction* r, VXNodeRGBA* n) {
             // The parent gives remove-self something to take the node out of.
             VXNode* parent = VXNode::create();
             parent->addChild(n);
             runToEnd(r, n);
             EXPECT_EQ(n->getParent(), nullptr);
         }},
        {"CallFunc", [f] { return VXCallFunc::create(f, callfunc_selector(Callee::call)); }, &typeid(VXCallFunc),
         [f](VXFiniteTimeAction* r, VXNodeRGBA*) {
             const int before = f->calls;
             static_cast<VXCallFunc*>(r)->execute();
             // The reverse of a call keeps the same target and function, so calling it runs the
             // same object once more.
             EXPECT_EQ(f->calls, before + 1) << "a copy calling the same function on the same object";
         }},
        {"CallFuncN", [f] { return VXCallFuncN::create(f, callfuncN_selector(Callee::callWithNode)); },
         &typeid(VXCallFuncN),
         [f](VXFiniteTimeAction* r, VXNodeRGBA* n) {
             runToEnd(r, n);
             // The node the reversed call was run on must be the one passed to the callback.
             EXPECT_EQ(f->nodes.back(), n);
         }},
    };

    for (const ReverseRow& row : rows) {
        SCOPED_TRACE(row.name);
        VXFiniteTimeAction* action = row.make();
        // reverse is called on an action that was never started. Only the MoveTo row started one,
        // and it then stopped it.
        VXFiniteTimeAction* reversed = action->reverse();
        if (!row.reversesTo) {
            EXPECT_EQ(reversed, nullptr);
            continue;
        }
        ASSERT_NE(reversed, nullptr);
        EXPECT_NE(reversed, action) << "a new action";
        // typeid on the dereferenced pointer gives the dynamic class, so a base-class reverse
        // would fail here.
        EXPECT_EQ(typeid(*reversed), *row.reversesTo);
        // A reverse is a new, unbound action and must start with no target.
        EXPECT_EQ(reversed->getTarget(), nullptr);
        if (row.check) row.check(reversed, fresh());
    }
}

TEST_F(ReverseTest, EasesReverseToTheirMirrorAroundTheReversedInnerAction) {
    struct Row {
        const char* name;
        VXActionEase* ease;
        const std::type_info& reversesTo;
    };
    const Row rows[] = {
        {"ActionEase", VXActionEase::create(Probe::make(1)), typeid(VXActionEase)},
        {"EaseOut", VXEaseOut::create(Probe::make(1), 4), typeid(VXEaseOut)},
        {"EaseInOut", VXEaseInOut::create(Probe::make(1), 4), typeid(VXEaseInOut)},
        {"ExponentialIn", VXEaseExponentialIn::create(Probe::make(1)), typeid(VXEaseExponentialOut)},
        {"ExponentialOut", VXEaseExponentialOut::create(Probe::make(1)), typeid(VXEaseExponentialIn)},
        {"ExponentialInOut", VXEaseExponentialInOut::create(Probe::make(1)), typeid(VXEaseExponentialInOut)},
        {"SineIn", VXEaseSineIn::create(Probe::make(1)), typeid(VXEaseSineOut)},
        {"SineOut", VXEaseSineOut::create(Probe::make(1)), typeid(VXEaseSineIn)},
        {"SineInOut", VXEaseSineInOut::create(Probe::make(1)), typeid(VXEaseSineInOut)},
        {"ElasticIn", VXEaseElasticIn::create(Probe::make(1), 0.2f), typeid(VXEaseElasticOut)},
        {"ElasticOut", VXEaseElasticOut::create(Probe::make(1), 0.2f), typeid(VXEaseElasticIn)},
        {"ElasticInOut", VXEaseElasticInOut::create(Probe::make(1), 0.2f), typeid(VXEaseElasticInOut)},
        {"BounceIn", VXEaseBounceIn::create(Probe::make(1)), typeid(VXEaseBounceOut)},
        {"BounceOut", VXEaseBounceOut::create(Probe::make(1)), typeid(VXEaseBounceIn)},
        {"BounceInOut", VXEaseBounceInOut::create(Probe::make(1)), typeid(VXEaseBounceInOut)},
        {"BackIn", VXEaseBackIn::create(Probe::make(1)), typeid(VXEaseBackOut)},
        {"BackOut", VXEaseBackOut::create(Probe::make(1)), typeid(VXEaseBackIn)},
        {"BackInOut", VXEaseBackInOut::create(Probe::make(1)), typeid(VXEaseBackInOut)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The ease itself is mirrored (in ↔ out, in-out keeps its class), and its inner action is
        // reversed separately.
        VXActionInterval* reversed = row.ease->reverse();
        ASSERT_NE(reversed, nullptr);
        EXPECT_EQ(typeid(*reversed), row.reversesTo);
        VXActionInterval* inner = static_cast<VXActionEase*>(reversed)->getInnerAction();
        events().clear();
        inner->startWithTarget(fresh());
        // The probes here log as A, so A~.start is the start of the inner probe's reverse, not the
        // probe itself.
        EXPECT_EQ(events(), Log{"A~.start"}) << "wraps the inner action's reverse";
    }
    // EaseOut's reverse takes the reciprocal rate: 1/4 = 0.25. EaseInOut keeps its rate of 4.
    EXPECT_FLOAT_EQ(static_cast<VXEaseOut*>(rows[1].ease->reverse())->getRate(), 0.25f);
    EXPECT_FLOAT_EQ(static_cast<VXEaseInOut*>(rows[2].ease->reverse())->getRate(), 4);
    // Rows 9 to 11 are the elastic eases, and each keeps the period 0.2 through its reverse.
    for (int i : {9, 10, 11}) EXPECT_FLOAT_EQ(static_cast<VXEaseElastic*>(rows[i].ease->reverse())->getPeriod(), 0.2f);
}

using CopyTest = ReverseTest;

TEST_F(CopyTest, ACopyIsAFreshActionOfTheSameClass) {
    Callee* f = keep(Callee::make());
    VXArray* originals = VXArray::create(
        VXDelayTime::create(1), VXSequence::create(VXMoveBy::create(1, VXPoint(1, 0)), VXDelayTime::create(1), nullptr),
        VXRepeat::create(VXRotateBy::create(1, 10), 2), VXRepeatForever::create(VXDelayTime::create(1)),
        VXSpawn::create(VXScaleBy::create(1, 2), VXFadeIn::create(2), nullptr), VXRotateTo::create(1, 9),
        VXRotateBy::create(1, 9), VXMoveBy::create(1, VXPoint(3, 4)), VXMoveTo::create(1, VXPoint(3, 4)),
        VXJumpBy::create(1, VXPoint(3, 4), 5, 2), VXBezierBy::create(1, curve()), VXBezierTo::create(1, curve()),
        VXScaleTo::create(1, 2), VXScaleBy::create(1, 2), VXBlink::create(1, 3), VXFadeIn::create(1),
        VXFadeOut::create(1), VXFadeTo::create(1, 9), VXTintTo::create(1, 9, 8, 7), VXProgressTo::create(1, 40),
        VXShow::create(), VXHide::create(), VXRemoveSelf::create(false), ExtraAction::create(),
        VXCallFunc::create(f, callfunc_selector(Callee::call)),
        VXCallFuncN::create(f, callfuncN_selector(Callee::callWithNode)), VXActionEase::create(VXMoveBy::create(1, VXPoint(1, 1))),
        VXEaseOut::create(VXMoveBy::create(1, VXPoint(1, 1)), 2), VXEaseElasticInOut::create(VXMoveBy::create(1, VXPoint(1, 1))),
        VXEaseBounceOut::create(VXMoveBy::create(1, VXPoint(1, 1))), VXEaseBackIn::create(VXMoveBy::create(1, VXPoint(1, 1))),
        nullptr);
    VXNode* parent = VXNode::create();
    for (unsigned int i = 0; i < originals->count(); ++i) {
        VXFiniteTimeAction* original = static_cast<VXFiniteTimeAction*>(originals->objectAtIndex(i));
        SCOPED_TRACE(typeid(*original).name());
        // Tag 7 shows which copies carry the base-class fields and which lose them.
        original->setTag(7);
        // Run-time state that must not travel: a target, elapsed time, start values.
        VXNodeRGBA* node = fresh();
        // The parent gives remove-self and other node-changing actions a real place in a hierarchy
        // while they run.
        parent->addChild(node);
        original->startWithTarget(node);
        // The first step counts no time, so the second is what gives the original an elapsed time
        // and start values the copy must not share.
        original->step(0);
        original->step(0.5f);

        VXFiniteTimeAction* copy = static_cast<VXFiniteTimeAction*>(original->copy()->autorelease());
        EXPECT_NE(copy, original);
        EXPECT_EQ(typeid(*copy), typeid(*original));
        EXPECT_EQ(copy->getDuration(), original->getDuration());
        // Both the target and the original target must be empty, or the copy would act on a node
        // it was never started on.
        EXPECT_EQ(copy->getTarget(), nullptr);
        EXPECT_EQ(copy->getOriginalTarget(), nullptr);
        // The concrete eases and the padding action build their copies without the base
        // classes' part, so only they leave the tag behind.
        const bool ownCopy = (dynamic_cast<VXActionEase*>(original) && typeid(*original) != typeid(VXActionEase)) ||
                             typeid(*original) == typeid(ExtraAction);
        EXPECT_EQ(copy->getTag(), ownCopy ? kVXActionTagInvalid : 7);
        if (VXActionInterval* interval = dynamic_cast<VXActionInterval*>(copy)) {
            // Elapsed time restarts at 0, so a copy taken mid-run begins from its start.
            EXPECT_EQ(interval->getElapsed(), 0);
            if (!dynamic_cast<VXRepeatForever*>(copy)) {
                EXPECT_FALSE(interval->isDone());
            }
        }
    }
}

TEST_F(CopyTest, InnerActionsAreCopiedDeeply) {
    // One probe is wrapped three times. Each copy must get its own inner action, not the shared
    // one.
    Probe* inner = Probe::make(1);
    VXRepeat* repeat = VXRepeat::create(inner, 2);
    VXRepeatForever* forever = VXRepeatForever::create(inner);
    VXActionEase* ease = VXEaseSineIn::create(inner);
    const std::vector<VXFiniteTimeAction*> copiedInners = {
        static_cast<VXRepeat*>(repeat->copy()->autorelease())->getInnerAction(),
        static_cast<VXRepeatForever*>(forever->copy()->autorelease())->getInnerAction(),
        static_cast<VXActionEase*>(ease->copy()->autorelease())->getInnerAction(),
    };
    for (VXFiniteTimeAction* copyInner : copiedInners) {
        EXPECT_NE(copyInner, inner);
        EXPECT_EQ(typeid(*copyInner), typeid(Probe));
    }

    // A sequence copied halfway runs on its own inner actions: neither run disturbs the other.
    VXNode* a = addNode("a");
    VXNode* b = addNode("b");
    VXSequence* seq = VXSequence::create(VXMoveBy::create(1, VXPoint(100, 0)), VXMoveBy::create(1, VXPoint(0, 100)), nullptr);
    a->runAction(seq);
    // One second in, a has finished the first move and stands at (100, 0). The copy is taken at
    // that point.
    frames(3, 0.5);
    b->runAction(static_cast<VXSequence*>(seq->copy()->autorelease()));
    // Five frames give b a full 2 s after its zero-time first frame, and give a its remaining
    // second. Both end at (100, 100) without disturbing each other.
    frames(5, 0.5);
    expectPoint(a->getPosition(), 100, 100);
    expectPoint(b->getPosition(), 100, 100);
}

TEST_F(CopyTest, ACopyOfAStartedMoveToHasNoDistanceYet) {
    VXMoveTo* move = VXMoveTo::create(1, VXPoint(10, 0));
    move->startWithTarget(fresh());
    VXMoveTo* copy = static_cast<VXMoveTo*>(move->copy()->autorelease());
    VXNodeRGBA* node = fresh();
    // The copy has no distance yet, so its reverse moves nothing. The original's reverse walks
    // back its 10.
    runToEnd(copy->reverse(), node);
    expectPoint(node->getPosition(), 0, 0);
    runToEnd(move->reverse(), node);
    expectPoint(node->getPosition(), -10, 0);
}

TEST_F(CopyTest, RemoveSelfKeepsItsCleanupFlag) {
    for (bool cleanup : {true, false}) {
        events().clear();
        // keep holds the node after remove-self takes it from the scene.
        VXNode* node = keep(addNode());
        node->runAction(Probe::make(10, "running"));
        frame();  // the pool lets go of the probe: only the manager holds it now
        VXRemoveSelf* copy = static_cast<VXRemoveSelf*>(VXRemoveSelf::create(cleanup)->copy()->autorelease());
        node->runAction(copy);
        frame();
        // Remove-self acts in the same frame it is run.
        EXPECT_EQ(node->getParent(), nullptr);
        bool probeGone = false;
        for (const auto& e : events()) probeGone |= e == "running.destroyed";
        // With cleanup, removal takes the node's actions along, so the probe, held only by the
        // manager, is destroyed. Without cleanup it survives.
        EXPECT_EQ(probeGone, cleanup);
        // Stopping the node's actions drops the manager's entry. Otherwise its paused actions
        // would hold the node past the loop.
        node->stopAllActions();
    }
}

}  // namespace
