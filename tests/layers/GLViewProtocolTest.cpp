// Design resolution policies, viewport and scissor in design units, and the five touch slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "LayersSupport.h"

using namespace vexa;
using namespace vexa::layerstest;

namespace {

// The values of one touch, copied at the moment of the call, so later updates to the touch object
// do not change what was recorded.
struct SeenTouch {
    int id;
    VXPoint point;
    VXPoint previous;
};

// The view's delegate: one entry per call, touches sorted by slot.
class RecordingDelegate : public EGLTouchDelegate {
public:
    // One delegate call: its phase name and its touches, sorted by slot id.
    struct Call {
        std::string phase;
        std::vector<SeenTouch> touches;
    };
    void touchesBegan(VXSet* s, VXEvent*) override { record("began", s); }
    void touchesMoved(VXSet* s, VXEvent*) override { record("moved", s); }
    void touchesEnded(VXSet* s, VXEvent*) override { record("ended", s); }
    void touchesCancelled(VXSet* s, VXEvent*) override { record("cancelled", s); }

    // Slot ids of one recorded call. at() throws for a call that never happened, so a missing call
    // fails the test rather than reading out of range.
    std::vector<int> slots(size_t call) const {
        std::vector<int> out;
        for (const SeenTouch& t : calls.at(call).touches) out.push_back(t.id);
        return out;
    }
    std::vector<Call> calls;

private:
    // Copies each touch's id, current point and previous point, all in view coordinates.
    void record(const char* phase, VXSet* s) {
        Call c{phase, {}};
        for (VXSetIterator it = s->begin(); it != s->end(); ++it) {
            VXTouch* t = static_cast<VXTouch*>(*it);
            c.touches.push_back({t->getID(), t->getLocationInView(), t->getPreviousLocationInView()});
        }
        // Sorting by id makes the recorded order independent of the set's iteration order.
        std::sort(c.touches.begin(), c.touches.end(), [](const SeenTouch& a, const SeenTouch& b) { return a.id < b.id; });
        calls.push_back(c);
    }
};

// Each test starts with the recording delegate attached to the fixture's view.
class GLViewTest : public LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        view->setTouchDelegate(&delegate);
    }
    /** Replaces the director's view by one whose frame is w x h pixels. */
    void useFrame(float w, float h) {
        // The new view is sized before it is installed, so the director takes its frame size from
        // the start.
        HeadlessView* v = new HeadlessView();
        v->setFrameSize(w, h);
        director()->setOpenGLView(v);  // deletes the old view
        view = v;
        // The delegate belongs to a view, so each replacement view needs it attached again.
        view->setTouchDelegate(&delegate);
    }
    enum Phase { Begin, Move, End, Cancel };
    // Sends one platform touch event for the given ids. All of them are placed at the same point
    // (x, y). At most eight ids fit the local arrays.
    void touches(Phase phase, std::initializer_list<int> list, float x = 10, float y = 20) {
        int ids[8];
        float xs[8], ys[8];
        int n = 0;
        for (int id : list) {
            ids[n] = id;
            xs[n] = x;
            ys[n] = y;
            ++n;
        }
        switch (phase) {
            case Begin: view->handleTouchesBegin(n, ids, xs, ys); break;
            case Move: view->handleTouchesMove(n, ids, xs, ys); break;
            case End: view->handleTouchesEnd(n, ids, xs, ys); break;
            case Cancel: view->handleTouchesCancel(n, ids, xs, ys); break;
        }
    }
    RecordingDelegate delegate;
};

// Expected results of one resolution policy for an 800 x 480 design on the 1136 x 640 frame.
struct PolicyCase {
    ResolutionPolicy policy;
    float scaleX, scaleY;
    VXRect viewport;
    VXSize design, visibleSize;
    VXPoint visibleOrigin;
};

TEST_F(GLViewTest, DesignResolutionOnA1136By640Frame) {
    // Frame over design is 1136/800 = 1.42 across and 640/480 = 4/3 up. Show all takes the smaller
    // scale: 800 x 4/3 = 1066.67 wide, centred at (1136 - 1066.67)/2 = 34.67. No border takes the
    // larger scale: 480 x 1.42 = 681.6 high, at -20.8, so only 640/1.42 = 450.70 design units
    // show, starting at (480 - 450.70)/2 = 14.65. Fixed height gives 1136 / (4/3) = 852. Fixed
    // width gives 640/1.42 = 450.7, made 451, which is 640.42 pixels high, at -0.21.
    const PolicyCase cases[] = {
        {kResolutionExactFit, 1.42f, 4.0f / 3, VXRect(0, 0, 1136, 640), VXSize(800, 480), VXSize(800, 480), VXPoint(0, 0)},
        {kResolutionShowAll, 4.0f / 3, 4.0f / 3, VXRect(34.6667f, 0, 1066.6667f, 640), VXSize(800, 480), VXSize(800, 480),
         VXPoint(0, 0)},
        {kResolutionNoBorder, 1.42f, 1.42f, VXRect(0, -20.8f, 1136, 681.6f), VXSize(800, 480), VXSize(800, 450.7042f),
         VXPoint(0, 14.6479f)},
        // The free axis of the design space is widened to fill the frame, rounded up.
        {kResolutionFixedHeight, 4.0f / 3, 4.0f / 3, VXRect(0, 0, 1136, 640), VXSize(852, 480), VXSize(852, 480),
         VXPoint(0, 0)},
        {kResolutionFixedWidth, 1.42f, 1.42f, VXRect(0, -0.21f, 1136, 640.42f), VXSize(800, 451), VXSize(800, 451),
         VXPoint(0, 0)},
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "policy " << c.policy);
        // A fresh view for each case, so no case starts from the previous case's policy.
        useFrame(1136, 640);
        view->setDesignResolutionSize(800, 480, c.policy);
        EXPECT_EQ(view->getResolutionPolicy(), c.policy);
        EXPECT_NEAR(view->getScaleX(), c.scaleX, 1e-5);
        EXPECT_NEAR(view->getScaleY(), c.scaleY, 1e-5);
        const VXRect& vp = view->getViewPortRect();
        EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, 1e-3);
        EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, 1e-3);
        EXPECT_NEAR(vp.size.width, c.viewport.size.width, 1e-3);
        EXPECT_NEAR(vp.size.height, c.viewport.size.height, 1e-3);
        EXPECT_TRUE(nearSize(view->getDesignResolutionSize(), c.design));
        // The director's window size follows the design size, including the widened one.
        EXPECT_TRUE(nearSize(director()->getWinSize(), c.design));
        EXPECT_NEAR(view->getVisibleSize().width, c.visibleSize.width, 1e-3);
        EXPECT_NEAR(view->getVisibleSize().height, c.visibleSize.height, 1e-3);
        EXPECT_NEAR(view->getVisibleOrigin().x, c.visibleOrigin.x, 1e-3);
        EXPECT_NEAR(view->getVisibleOrigin().y, c.visibleOrigin.y, 1e-3);
        // No policy changes the frame size itself.
        EXPECT_TRUE(nearSize(view->getFrameSize(), VXSize(1136, 640)));
    }
}

// A design width or height of zero is ignored. The earlier exact-fit setup stays fully in force.
TEST_F(GLViewTest, ZeroDesignSizeChangesNothing) {
    useFrame(1136, 640);
    // A newly installed view has no policy yet.
    EXPECT_EQ(view->getResolutionPolicy(), kResolutionUnKnown);
    view->setDesignResolutionSize(800, 480, kResolutionExactFit);
    view->setDesignResolutionSize(0, 480, kResolutionShowAll);
    view->setDesignResolutionSize(800, 0, kResolutionShowAll);
    EXPECT_EQ(view->getResolutionPolicy(), kResolutionExactFit);
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.42f);
    EXPECT_TRUE(nearSize(view->getDesignResolutionSize(), VXSize(800, 480)));
    EXPECT_TRUE(nearRect(view->getViewPortRect(), VXRect(0, 0, 1136, 640)));
}

TEST_F(GLViewTest, TouchesArriveInDesignUnits) {
    useFrame(1136, 640);
    view->setDesignResolutionSize(800, 480, kResolutionExactFit);
    // The frame's centre (568, 320) divided by the exact-fit scales 1.42 and 4/3 gives the design
    // centre (400, 240).
    touches(Begin, {7}, 568, 320);
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_TRUE(nearPoint(delegate.calls[0].touches[0].point, VXPoint(400, 240)));

    // A touch keeps its object from begin to end; read its GL location while it is down.
    VXTouch* t = nullptr;
    // This delegate keeps a pointer to the moved touch, so its other locations can be read after
    // the event returns.
    struct Grab : EGLTouchDelegate {
        VXTouch** out;
        void touchesBegan(VXSet*, VXEvent*) override {}
        void touchesMoved(VXSet* s, VXEvent*) override { *out = static_cast<VXTouch*>(s->anyObject()); }
        void touchesEnded(VXSet*, VXEvent*) override {}
        void touchesCancelled(VXSet*, VXEvent*) override {}
    } grab;
    grab.out = &t;
    view->setTouchDelegate(&grab);
    // View y 160 becomes 160 x 3/4 = 120 design units from the top. The GL location counts from
    // the bottom, hence the expected 360.
    touches(Move, {7}, 568, 160);
    ASSERT_NE(t, nullptr);
    // Through the director's projection and its inverse, to within a fraction of a unit.
    EXPECT_NEAR(t->getLocation().x, 400, 0.25);
    EXPECT_NEAR(t->getLocation().y, 360, 0.25);  // 480 - 120
    // The start location stays at the begin point across moves.
    EXPECT_TRUE(nearPoint(t->getStartLocationInView(), VXPoint(400, 240)));

    // Under show all, the left edge of the viewport is design x 0.
    useFrame(1136, 640);
    view->setDesignResolutionSize(800, 480, kResolutionShowAll);
    // The show-all viewport starts at (1136 - 1066.67)/2 pixels, so this point must map to design
    // x 0.
    touches(Move, {7}, 1136.0f / 2 - 1066.6667f / 2, 0);
    EXPECT_NEAR(delegate.calls.back().touches[0].point.x, 0, 1e-3);
}

// At most five touches are tracked, numbered 0 to 4. Each new finger takes the lowest free slot,
// and the delegate sees slot numbers, never platform ids.
TEST_F(GLViewTest, FiveSlotsLowestFreeFirst) {
    // Six fingers at once: the sixth is not tracked, and nothing of it ever arrives.
    touches(Begin, {100, 101, 102, 103, 104, 105});
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_EQ(delegate.calls[0].phase, "began");
    // Platform ids 100 to 104 become slots 0 to 4, and 105 is dropped.
    EXPECT_EQ(delegate.slots(0), (std::vector<int>{0, 1, 2, 3, 4}));
    touches(Move, {105});
    EXPECT_EQ(delegate.calls.size(), 1u) << "a move of an untracked finger is not passed on";

    // A finger already down cannot begin again.
    touches(Begin, {101});
    // No call was made: a repeated begin for a finger already down is dropped.
    EXPECT_EQ(delegate.calls.size(), 1u);

    // Lifting finger 2 frees slot 2 for the next finger; the dropped sixth finger's end is empty.
    touches(End, {102, 105});
    // In the same end event, only the tracked finger 102 is reported. The untracked 105 is not.
    ASSERT_EQ(delegate.calls.size(), 2u);
    EXPECT_EQ(delegate.slots(1), std::vector<int>{2});
    // Slot 2 is now the only free one, so the new finger gets it.
    touches(Begin, {200});
    EXPECT_EQ(delegate.slots(2), std::vector<int>{2});

    // An end whose ids are all unknown still reaches the delegate, with an empty set.
    touches(End, {999, 105});
    ASSERT_EQ(delegate.calls.size(), 4u);
    EXPECT_EQ(delegate.calls[3].phase, "ended");
    EXPECT_TRUE(delegate.calls[3].touches.empty());

    // A cancel frees slots like an end.
    touches(Cancel, {100, 104});
    EXPECT_EQ(delegate.calls.back().phase, "cancelled");
    EXPECT_EQ(delegate.slots(4), (std::vector<int>{0, 4}));
    // Slots 0 and 4 are free, so only two of the three new fingers are tracked, lowest first.
    touches(Begin, {300, 301, 302});
    EXPECT_EQ(delegate.slots(5), (std::vector<int>{0, 4})) << "two slots were free";
}

// A touch's previous point is (0, 0) at its begin. After that it is the point from the event
// before.
TEST_F(GLViewTest, PreviousPointStartsAtZeroThenFollows) {
    touches(Begin, {1}, 30, 40);
    EXPECT_TRUE(nearPoint(delegate.calls[0].touches[0].previous, VXPoint(0, 0)));
    touches(Move, {1}, 50, 60);
    EXPECT_TRUE(nearPoint(delegate.calls[1].touches[0].previous, VXPoint(30, 40)));
    EXPECT_TRUE(nearPoint(delegate.calls[1].touches[0].point, VXPoint(50, 60)));
    touches(End, {1}, 70, 80);
    EXPECT_TRUE(nearPoint(delegate.calls[2].touches[0].previous, VXPoint(50, 60)));
    EXPECT_TRUE(nearPoint(delegate.calls[2].touches[0].point, VXPoint(70, 80)));
}

TEST_F(GLViewTest, LosingFocusCancelsEveryOpenTouch) {
    // With no touch down, no cancel call is made at all.
    view->cancelAllTouches();
    EXPECT_TRUE(delegate.calls.empty()) << "nothing was down";

    // Lifts the platform never reports (the window lost focus mid-gesture) would keep these
    // slots taken for good.
    touches(Begin, {10, 11, 12, 13, 14}, 25, 35);
    // Finger 11 sits in slot 1 and has moved, so its cancel must report the moved point.
    touches(Move, {11}, 45, 55);
    view->cancelAllTouches();
    ASSERT_EQ(delegate.calls.size(), 3u);
    EXPECT_EQ(delegate.calls[2].phase, "cancelled");
    EXPECT_EQ(delegate.slots(2), (std::vector<int>{0, 1, 2, 3, 4}));
    // Index 1 is slot 1, which is finger 11 after the move.
    EXPECT_TRUE(nearPoint(delegate.calls[2].touches[1].point, VXPoint(45, 55))) << "cancelled where it last was";

    // Every slot is free again, and the old ids are unknown.
    touches(Move, {10, 11});
    // Moves of the cancelled ids are not passed on, because those ids are no longer tracked.
    EXPECT_EQ(delegate.calls.size(), 3u);
    // Five new fingers get all five slots, proving that the cancel freed every slot.
    touches(Begin, {20, 21, 22, 23, 24});
    EXPECT_EQ(delegate.slots(3), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(GLViewTest, ViewportAndScissorInDesignUnits) {
    // Show all on 1136 x 640 gives a scale of 4/3 with the viewport offset 34.67 pixels.
    useFrame(1136, 640);
    view->setDesignResolutionSize(800, 480, kResolutionShowAll);

    // 800 x 4/3 = 1066.67 and the offset of 34.67 are truncated to whole pixels by GL.
    view->setViewPortInPoints(0, 0, 800, 480);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[0], 34);  // truncated
    EXPECT_EQ(vp[1], 0);
    EXPECT_EQ(vp[2], 1066);
    EXPECT_EQ(vp[3], 640);

    view->setScissorInPoints(99, 50, 200, 100);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 166);  // 99 x 4/3 + 34.67, truncated
    // 50 x 4/3 = 66.67, and 200 and 100 scale to 266.67 and 133.33, all truncated. The y offset is
    // 0 under show all.
    EXPECT_EQ(box[1], 66);
    EXPECT_EQ(box[2], 266);
    EXPECT_EQ(box[3], 133);
    // The rectangle read back from GL is converted to design units. The truncation leaves it
    // within one unit of the values set.
    VXRect r = view->getScissorRect();
    EXPECT_NEAR(r.origin.x, 99, 1);
    EXPECT_NEAR(r.origin.y, 50, 1);
    EXPECT_NEAR(r.size.width, 200, 1);
    EXPECT_NEAR(r.size.height, 100, 1);

    // The flag is read from GL state, so it follows direct calls to glEnable and glDisable.
    EXPECT_FALSE(view->isScissorEnabled());
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view->isScissorEnabled());
    // The scissor test is turned off again, so no later drawing in this test is clipped.
    glDisable(GL_SCISSOR_TEST);
}

// A null or empty name leaves the current name in place. A longer name keeps only its first 49
// characters.
TEST_F(GLViewTest, ViewNameKeepsFortyNineCharacters) {
    view->setViewName("main");
    EXPECT_STREQ(view->getViewName(), "main");
    view->setViewName(nullptr);
    view->setViewName("");
    EXPECT_STREQ(view->getViewName(), "main");
    const std::string longName(80, 'v');
    view->setViewName(longName.c_str());
    EXPECT_EQ(std::string(view->getViewName()), std::string(49, 'v'));
}

}  // namespace
