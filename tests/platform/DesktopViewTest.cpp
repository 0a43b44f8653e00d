// The desktop GL view with SDL events injected: touch translation, scaling, text input, the
// virtual keyboard, the back key, focus and the life cycle, and a resize that leaves the frame
// buffer incomplete.
#include <gtest/gtest.h>

#include <memory>

#include "PlatformTestSupport.h"
#include "platform/VXApplication.h"
#include "platform/VXEGLView.h"
#include "platform/linux/VXDesktopGLView.h"
#include "platform/linux/VXInputSDL.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXRunLoop.h"
#include "vexa.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// Each test gets a headless 480 x 320 view whose touches go to a recording target; flushing the
// SDL queue keeps events left by earlier tests out of this one.
class DesktopViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        VXLaunchOptions::shared().headless = true;
        view = VXDesktopGLView::viewWithFrame(VXRect(0, 0, 480, 320), kVXColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES);
        ASSERT_NE(view, nullptr);
        view->setTouchTarget(&target);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        if (VXDesktopGLView::sharedEGLView()) VXDesktopGLView::sharedEGLView()->removeFromSuperview();
        VXRunLoop::main().setStepped(false);
    }
    // pump drains the SDL events through the view's input alone, without a run loop refresh, so
    // deferred keyboard notifications wait for refresh().
    void pump() { view->input().pump(); }
    // One refresh of the main run loop: layout when due, keyboard notifications, events.
    void refresh() { VXRunLoop::main().runRefreshes(1); }

    // ime records keyboard notifications, insertions and deletions; target records each touch call
    // and, in sets, each set as its kind letter and count.
    IMERecorder ime;
    RecordingGLView target;
    VXDesktopGLView* view = nullptr;
};

class LifeCycleApp : public VXApplication {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0;
    int foreground = 0;
};

// A VXObject, so it can be added to the keypad dispatcher and released once removed.
class BackKeyCounter : public VXObject, public VXKeypadDelegate {
public:
    void keyBackClicked() override { ++backs; }
    int backs = 0;
};

// Uses at(), so a missing notification throws instead of reading past the end.
vxKeyboardNotificationType typeAt(const IMERecorder& ime, size_t i) { return ime.notifications.at(i).type; }

}  // namespace

TEST_F(DesktopViewTest, TwoFingersInOneEventThenAMoveKeepsItsId) {
    pushFinger(SDL_FINGERDOWN, 1, 0.25f, 0.5f);
    pushFinger(SDL_FINGERDOWN, 2, 0.5f, 0.25f);
    pump();
    ASSERT_EQ(target.calls.size(), 1u);
    const TouchCall begin = target.calls[0];
    EXPECT_EQ(begin.kind, 'b');
    ASSERT_EQ(begin.ids.size(), 2u);
    EXPECT_NE(begin.ids[0], begin.ids[1]);
    EXPECT_EQ(begin.xs, (std::vector<float>{120, 240}));
    EXPECT_EQ(begin.ys, (std::vector<float>{160, 80}));

    // Two moves of one finger in one drain: one set with its latest position.
    pushFinger(SDL_FINGERMOTION, 2, 0.75f, 0.5f);
    // Only the last motion survives the drain: 0.8 × 480 = 384.
    pushFinger(SDL_FINGERMOTION, 2, 0.8f, 0.5f);
    pump();
    ASSERT_EQ(target.calls.size(), 2u);
    EXPECT_EQ(target.calls[1].kind, 'm');
    EXPECT_EQ(target.calls[1].ids, (std::vector<int>{begin.ids[1]}));
    EXPECT_EQ(target.calls[1].xs, (std::vector<float>{384}));

    // Both lifts in one drain give one 'e' call carrying the ids in the begin's order.
    pushFinger(SDL_FINGERUP, 1, 0.25f, 0.5f);
    pushFinger(SDL_FINGERUP, 2, 0.8f, 0.5f);
    pump();
    ASSERT_EQ(target.calls.size(), 3u);
    EXPECT_EQ(target.calls[2].kind, 'e');
    EXPECT_EQ(target.calls[2].ids, begin.ids);
    EXPECT_EQ(target.sets, (std::vector<std::string>{"b2", "m1", "e2"}));
    EXPECT_EQ(view->input().touchesDown(), 0u);
}

// The left button acts as one touch in pixel coordinates, and motion with the left button held is
// a move. Motion with no button, the right button, mouse events SDL made from a finger and fingers
// SDL made from the mouse are all dropped, leaving four calls: mouse down, move, finger 3 down,
// mouse up.
TEST_F(DesktopViewTest, LeftButtonIsOneTouchAndSyntheticDuplicatesAreIgnored) {
    pushMouseButton(true, 100, 50);
    pushMouseMotion(110, 60, SDL_BUTTON_LMASK);
    pushMouseMotion(5, 5, 0);                                  // no button: not a touch
    pushMouseButton(true, 1, 1, SDL_BUTTON_RIGHT);              // other buttons are not touches
    pushMouseButton(true, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);  // mouse made from a finger
    pushFinger(SDL_FINGERDOWN, 9, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);     // finger made from the mouse
    pushFinger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    pushMouseButton(false, 120, 70);
    pump();
    ASSERT_EQ(target.calls.size(), 4u);
    const int mouse = target.calls[0].ids.at(0);
    EXPECT_EQ(target.calls[0].kind, 'b');
    EXPECT_EQ(target.calls[0].xs.at(0), 100);
    EXPECT_EQ(target.calls[0].ys.at(0), 50);
    EXPECT_EQ(target.calls[1].kind, 'm');
    EXPECT_EQ(target.calls[1].xs.at(0), 110);
    EXPECT_EQ(target.calls[2].kind, 'b');
    EXPECT_NE(target.calls[2].ids.at(0), mouse) << "a finger down with the mouse has its own id";
    EXPECT_EQ(target.calls[3].kind, 'e');
    EXPECT_EQ(target.calls[3].ids, (std::vector<int>{mouse}));
    EXPECT_EQ(target.calls[3].xs.at(0), 120);
    // Finger 3 is still down; the touches left open are cancelled before the fixture ends.
    target.cancelAllTouches();
}

// Twelve fingers go down in one drain; only the first ten are handed to the target, each at x = i
// / 20 × 480 with its own id.
TEST_F(DesktopViewTest, MoreThanTenTouchesPassTheFirstTen) {
    for (int i = 0; i < 12; ++i) pushFinger(SDL_FINGERDOWN, 100 + i, i / 20.0f, 0.5f);
    pump();
    ASSERT_EQ(target.calls.size(), 1u);
    const TouchCall& c = target.calls[0];
    ASSERT_EQ(c.ids.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FLOAT_EQ(c.xs[i], i / 20.0f * 480) << i;
        for (int j = 0; j < i; ++j) EXPECT_NE(c.ids[i], c.ids[j]);
    }
    EXPECT_EQ(target.sets, (std::vector<std::string>{"b5"})) << "the engine keeps five of them";

    // Called directly with twelve, the handler still hands on ten.
    VXDesktopTouch twelve[12];
    // Ids 500 to 511; the ten passed end at 509, so the first ten are kept and the last two are
    // dropped.
    for (int i = 0; i < 12; ++i) twelve[i] = VXDesktopTouch{500 + i, 1.0f * i, 2.0f * i};
    view->touchesEnded(twelve, 12);
    EXPECT_EQ(target.calls.back().ids.size(), 10u);
    EXPECT_EQ(target.calls.back().ids.back(), 509);
    target.cancelAllTouches();
}

// With content scale 2 the 960 x 640 pixel frame has 480 x 320 point bounds, while width and
// height stay in pixels.
TEST(DesktopViewScale, ContentScaleTwoDoublesPointsIntoPixels) {
    VXLaunchOptions::shared().headless = true;
    VXDesktopGLView* view = VXDesktopGLView::viewWithFrame(VXRect(0, 0, 960, 640));
    ASSERT_NE(view, nullptr);
    RecordingGLView target;
    view->setTouchTarget(&target);
    view->setContentScaleFactor(2);
    EXPECT_EQ(view->getBounds().size.width, 480);
    EXPECT_EQ(view->getBounds().size.height, 320);
    EXPECT_EQ(view->getWidth(), 960);
    EXPECT_EQ(view->getHeight(), 640);
    {
        // Scoped so the engine view is destroyed before the touch checks; made from the shared
        // desktop view, it takes the pixel frame size, and without a design resolution its design
        // size is that same size.
        VXEGLView engineView;
        EXPECT_EQ(engineView.getFrameSize().width, 960);
        EXPECT_EQ(engineView.getFrameSize().height, 640);
        EXPECT_EQ(engineView.getDesignResolutionSize().width, 960);
        EXPECT_EQ(engineView.getDesignResolutionSize().height, 640);
    }

    // A touch at (100, 50) points reaches the target as (200, 100) pixels.
    const VXDesktopTouch t{5, 100, 50};  // a location in the view, in points
    view->touchesBegan(&t, 1);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].xs.at(0), 200);
    EXPECT_EQ(target.calls[0].ys.at(0), 100);

    const VXPoint p = view->convertPointFromViewToSurface(VXPoint(100, 50));
    EXPECT_EQ(p.x, 200);
    EXPECT_EQ(p.y, 100);
    // Rect conversion doubles both the origin and the size: (10, 20, 30, 40) becomes (20, 40, 60,
    // 80).
    const VXRect r = view->convertRectFromViewToSurface(VXRect(10, 20, 30, 40));
    EXPECT_TRUE(r.equals(VXRect(20, 40, 60, 80)));
    target.cancelAllTouches();
    // Removing the view clears the shared view pointer.
    view->removeFromSuperview();
    EXPECT_EQ(VXDesktopGLView::sharedEGLView(), nullptr);
}

// Only the exact name and the RGB565 constant map to the first value; a trailing space, another
// case, another name, an empty string or null all fall back to the second.
TEST(DesktopViewFormats, PixelFormatNames) {
    EXPECT_EQ(VXDesktopGLView::convertPixelFormat("EAGLColorFormat565"), 0x8D62u);
    EXPECT_EQ(VXDesktopGLView::convertPixelFormat(kVXColorFormatRGB565), 0x8D62u);
    for (const char* other : {"EAGLColorFormatRGBA8", "", "EAGLColorFormat565 ", "rgb565"}) {
        EXPECT_EQ(VXDesktopGLView::convertPixelFormat(other), 0x8058u) << other;
    }
    EXPECT_EQ(VXDesktopGLView::convertPixelFormat(nullptr), 0x8058u);
}

// In orientation 1 the begin frame's y is mirrored in the 320-high frame (320 − 320 − 128 = −128,
// end 320 − 192 − 128 = 0). With content scale 2 and scales 1.2 and 1.6, sizes become 480 × 2 /
// 1.2 = 800 and 128 × 2 / 1.6 = 160. A viewport y of −20 adds 20 to the height and moves the begin
// frame to −148. Orientation 2 leaves the frames as they are; 3 and 4 swap x with y and width with
// height and report 480 as the caret height; orientation 0 with scale 2 only halves everything.
TEST(DesktopViewKeyboard, FramesToDesignUnits) {
    // Keyboard 128 points high sliding up into a 480 x 320 view.
    const VXRect begin(0, 320, 480, 128);
    const VXRect end(0, 192, 480, 128);
    const struct {
        int orientation;
        float contentScale;
        float viewPortY;
        float scaleX;
        float scaleY;
        VXRect begin;
        VXRect end;
        float caretHeight;
    } cases[] = {
        {1, 1, 0, 1, 1, VXRect(0, -128, 480, 128), VXRect(0, 0, 480, 128), 320},
        {1, 2, 0, 1.2f, 1.6f, VXRect(0, -160, 800, 160), VXRect(0, 0, 800, 160), 320},
        {1, 1, -20, 1, 1, VXRect(0, -148, 480, 148), VXRect(0, 0, 480, 148), 320},
        {2, 1, 0, 1, 1, VXRect(0, 320, 480, 128), VXRect(0, 192, 480, 128), 320},
        {3, 1, 0, 1, 1, VXRect(320, 0, 128, 480), VXRect(192, 0, 128, 480), 480},
        {4, 1, 0, 1, 1, VXRect(320, 0, 128, 480), VXRect(192, 0, 128, 480), 480},
        {0, 1, 0, 2, 2, VXRect(0, 160, 240, 64), VXRect(0, 96, 240, 64), 320},
    };
    for (const auto& c : cases) {
        // Each case converts fresh copies of the shared begin and end frames.
        VXKeyboardGeometry g;
        g.frameSize = VXSize(480, 320);
        g.contentScale = c.contentScale;
        g.viewPortY = c.viewPortY;
        g.scaleX = c.scaleX;
        g.scaleY = c.scaleY;
        g.orientation = c.orientation;
        VXRect b = begin;
        VXRect e = end;
        float height = 0;
        VXDesktopGLView::convertKeyboardFrames(g, &b, &e, &height);
        EXPECT_TRUE(b.equals(c.begin)) << "orientation " << c.orientation << " begin " << b.origin.x << ","
                                       << b.origin.y << " " << b.size.width << "x" << b.size.height;
        EXPECT_TRUE(e.equals(c.end)) << "orientation " << c.orientation << " end " << e.origin.x << ","
                                     << e.origin.y << " " << e.size.width << "x" << e.size.height;
        EXPECT_EQ(height, c.caretHeight) << "orientation " << c.orientation;
    }
}

// The open mouse touch must be cancelled once the keyboard has shown.
TEST_F(DesktopViewTest, KeyboardShowsThenATapClosesItAndTouchesFlowAgain) {
    pushMouseButton(true, 10, 10);
    pump();
    ASSERT_EQ(target.sets, (std::vector<std::string>{"b1"}));

    EXPECT_FALSE(view->canBecomeFirstResponder()) << "the view refuses the keyboard until the engine asks";
    // WillShow is sent at once, with the frames converted as in the first keyboard case and a 0.25
    // s duration, but the view counts as shown only once DidShow arrives on the next refresh.
    EXPECT_TRUE(view->becomeFirstResponder());
    ASSERT_EQ(ime.notifications.size(), 1u);
    EXPECT_EQ(typeAt(ime, 0), kVXKeyboardWillShow);
    EXPECT_TRUE(ime.notifications[0].begin.equals(VXRect(0, -128, 480, 128)));
    EXPECT_TRUE(ime.notifications[0].end.equals(VXRect(0, 0, 480, 128)));
    EXPECT_FLOAT_EQ(ime.notifications[0].duration, 0.25f);
    EXPECT_FALSE(view->isKeyboardShown());

    refresh();
    ASSERT_EQ(ime.notifications.size(), 2u);
    EXPECT_EQ(typeAt(ime, 1), kVXKeyboardDidShow);
    EXPECT_TRUE(view->isKeyboardShown());
    // The caret rect sits 12 points above the keyboard's top with no height: 320 − (128 + 12) =
    // 180.
    EXPECT_TRUE(view->caretRect().equals(VXRect(0, 320 - (128 + 12), 480, 0)));
    EXPECT_EQ(target.sets, (std::vector<std::string>{"b1", "c1"})) << "the open touch is cancelled";

    // The open touch's end and a new tap go nowhere; the tap closes the keyboard.
    pushMouseButton(false, 10, 10);
    pushMouseButton(true, 20, 20);
    pump();
    // Neither the old touch's lift nor the new tap reaches the target; the tap only resigns first
    // responder, sending WillHide now and DidHide on the next refresh, which clears the caret
    // rect.
    EXPECT_EQ(target.calls.size(), 1u);
    EXPECT_FALSE(view->isFirstResponder());
    ASSERT_EQ(ime.notifications.size(), 3u);
    EXPECT_EQ(typeAt(ime, 2), kVXKeyboardWillHide);
    refresh();
    ASSERT_EQ(ime.notifications.size(), 4u);
    EXPECT_EQ(typeAt(ime, 3), kVXKeyboardDidHide);
    EXPECT_FALSE(view->isKeyboardShown());
    EXPECT_TRUE(view->caretRect().equals(VXRect(0, 0, 0, 0)));

    // With the keyboard gone, the tap's lift arrives as an end and the next press as a new begin.
    pushMouseButton(false, 20, 20);
    pushMouseButton(true, 30, 30);
    pump();
    ASSERT_EQ(target.calls.size(), 3u);
    EXPECT_EQ(target.calls[1].kind, 'e');
    EXPECT_EQ(target.calls[2].kind, 'b');
    EXPECT_EQ(target.sets.back(), "b1");
    target.cancelAllTouches();
}

TEST_F(DesktopViewTest, TypedAndComposedTextReachTheIME) {
    // Text and backspace are ignored while the view is not first responder.
    pushText("x");
    pushKey(SDLK_BACKSPACE);
    pump();
    EXPECT_TRUE(ime.inserted.empty()) << "no text without the keyboard";
    EXPECT_EQ(ime.deletions, 0);

    view->becomeFirstResponder();
    // Typed text is inserted byte for byte, while the editing event only becomes marked text
    // without being inserted.
    pushText("\xC3\xA9");  // é: two bytes
    pushEditing("ka");
    pump();
    ASSERT_EQ(ime.inserted.size(), 1u);
    EXPECT_EQ(ime.inserted[0], "\xC3\xA9");
    EXPECT_EQ(ime.inserted[0].size(), 2u);
    EXPECT_TRUE(view->hasMarkedText());
    EXPECT_EQ(view->markedText(), "ka");

    // The committed text replaces the marked text; both backspaces, including the repeat, count as
    // deletions.
    pushText("\xE3\x81\x8B");  // the composition commits as one character of three bytes
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 1);  // held down: repeats delete too
    pump();
    ASSERT_EQ(ime.inserted.size(), 2u);
    EXPECT_EQ(ime.inserted[1], "\xE3\x81\x8B");
    EXPECT_FALSE(view->hasMarkedText());
    EXPECT_EQ(ime.deletions, 2);
    EXPECT_FALSE(view->hasText());

    // Two letters still being composed go as one insertion when the keyboard closes.
    pushEditing("ab");
    pump();
    view->resignFirstResponder();
    ASSERT_EQ(ime.inserted.size(), 3u);
    EXPECT_EQ(ime.inserted[2], "ab");
    EXPECT_FALSE(view->hasMarkedText());
    // With no marked text left, unmarking inserts nothing more.
    view->unmarkText();
    EXPECT_EQ(ime.inserted.size(), 3u);
}

// Return inserts a newline and resigns first responder even when nothing acts on it.
TEST_F(DesktopViewTest, ReturnEndsInputAndClosesTheKeyboardOnce) {
    view->becomeFirstResponder();
    pushKey(SDLK_RETURN);
    pump();
    EXPECT_EQ(ime.inserted, (std::vector<std::string>{"\n"}));
    EXPECT_FALSE(view->isFirstResponder()) << "nobody took the newline: the keyboard closes anyway";

    // A text field that closes the keyboard on its newline: no second hide.
    refresh();
    ime.notifications.clear();
    view->becomeFirstResponder();
    // The insertion handler resigns from inside the insertion, and the view must not send a second
    // WillHide for the same close.
    ime.onInsert = [] { VXDesktopGLView::sharedEGLView()->resignFirstResponder(); };
    pushKey(SDLK_KP_ENTER);
    pump();
    int hides = 0;
    for (const auto& n : ime.notifications) hides += n.type == kVXKeyboardWillHide;
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(view->isFirstResponder());
}

TEST_F(DesktopViewTest, EscapeAndBackKeyReachTheKeypadHandlerUnlessTheKeyboardIsUp) {
    // Made with new and released only after removal from the dispatcher.
    BackKeyCounter* counter = new BackKeyCounter();
    VXKeypadDispatcher* keypad = VXDirector::sharedDirector()->getKeypadDispatcher();
    keypad->addDelegate(counter);

    pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    pushKey(SDLK_AC_BACK, SDL_SCANCODE_AC_BACK);
    // Escape and the back key each count once; the repeated Escape does not, so the count is 2.
    pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 1);  // auto-repeat is not another press
    pump();
    EXPECT_EQ(counter->backs, 2);

    // With the keyboard up, Escape resigns first responder and the keypad handler is not called.
    view->becomeFirstResponder();
    pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    pump();
    EXPECT_EQ(counter->backs, 2) << "Escape closes the keyboard first";
    EXPECT_FALSE(view->isFirstResponder());

    keypad->removeDelegate(counter);
    counter->release();
}

TEST_F(DesktopViewTest, FocusLostCancelsTouchesAndMovesToTheBackgroundOnce) {
    LifeCycleApp app;
    pushMouseButton(true, 10, 10);
    pump();
    // Focus loss cancels the open touch, and the minimise that follows does not send a second
    // background notice.
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushMouseButton(false, 10, 10);  // the lift after the focus went: already cancelled
    pump();
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 0);
    EXPECT_TRUE(view->input().isInBackground());
    EXPECT_EQ(target.sets, (std::vector<std::string>{"b1", "c1"}));
    EXPECT_EQ(target.calls.size(), 1u) << "nothing reaches the engine for the cancelled touch";

    // Restoring and regaining focus give exactly one foreground notice.
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pump();
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);
    EXPECT_FALSE(view->input().isInBackground());
}

TEST_F(DesktopViewTest, IncompleteFrameBufferAfterResizeIsLoggedAndNotDrawn) {
    // The first layout draws a frame; the count taken after it is the baseline.
    view->layoutSubviews();
    VXDirector* director = VXDirector::sharedDirector();
    const unsigned int frames = director->getTotalFrames();

    const auto realStatus = vxgl.CheckFramebufferStatus;
    // The GL entry point is replaced so the frame buffer check reports an incomplete attachment
    // during the next layout, and the real function is put back straight after the captured
    // layout.
    vxgl.CheckFramebufferStatus = [](GLenum) -> GLenum { return GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT; };
    ::testing::internal::CaptureStderr();
    view->layoutSubviews();
    const std::string log = ::testing::internal::GetCapturedStderr();
    vxgl.CheckFramebufferStatus = realStatus;

    // The log shows the status the stub returned, in hex, and the resize context.
    EXPECT_NE(log.find("Failed to make complete framebuffer object 0x8CD6"), std::string::npos) << log;
    EXPECT_NE(log.find("incomplete after resizing"), std::string::npos) << log;
    EXPECT_EQ(director->getTotalFrames(), frames) << "no frame drawn into an incomplete frame buffer";

    // With the real check back, the next layout draws exactly one frame.
    view->layoutSubviews();
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
}

TEST(DesktopViewFailure, NoContextIsReportedAndLeavesNoView) {
    // A window needs a display; the test's video driver has none, so no context can be made.
    VXLaunchOptions::shared().headless = false;
    ::testing::internal::CaptureStderr();
    // With headless mode off, no context can be made, so no view results and the shared view stays
    // null.
    VXDesktopGLView* view = VXDesktopGLView::viewWithFrame(VXRect(0, 0, 320, 200));
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Headless mode is restored at once, because later tests rely on it.
    VXLaunchOptions::shared().headless = true;
    EXPECT_EQ(view, nullptr);
    EXPECT_EQ(VXDesktopGLView::sharedEGLView(), nullptr);
    EXPECT_NE(log.find("OpenGL ES 2.O is required."), std::string::npos) << log;
}

// Setting the content scale works before any design resolution (scales become 2), but once a
// design resolution is set the policy assertion kills the call.
TEST(EngineGLViewDeathTest, ContentScaleOnlyBeforeADesignResolution) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    VXLaunchOptions::shared().headless = true;
    ASSERT_NE(VXDesktopGLView::viewWithFrame(VXRect(0, 0, 480, 320)), nullptr);
    {
        VXEGLView engineView;
        EXPECT_TRUE(engineView.setContentScaleFactor(2));
        EXPECT_EQ(engineView.getScaleX(), 2);
        EXPECT_EQ(engineView.getScaleY(), 2);
        engineView.setDesignResolutionSize(800, 480, kResolutionExactFit);
        EXPECT_DEATH(engineView.setContentScaleFactor(1), "m_eResolutionPolicy == kResolutionUnKnown");
    }
    // The shared desktop view is removed after the engine view has left its scope.
    VXDesktopGLView::sharedEGLView()->removeFromSuperview();
}
