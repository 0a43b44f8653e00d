// The desktop's alert dialog over a running scene, headless: shown the way the game shows alerts
// (through the Linux platform services), worked by mouse taps, keys and typed text pushed into
// SDL's queue as a player's would be, and read back from the frame it draws.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../platform/PlatformTestSupport.h"
#include "LinuxPlatformServices.h"
#include "Public/AdBridge.h"
#include "Public/HttpClient.h"
#include "Public/PayUtils.h"
#include "Public/StatUtils.h"
#include "Public/Tools.h"
#include "VXPixels.h"
#include "VXTestHttpServer.h"
#include "platform/VXDirectorCaller.h"
#include "platform/VXEGLView.h"
#include "platform/linux/VXAlertDialog.h"
#include "platform/linux/VXDesktopGLView.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXRunLoop.h"
#include "vexa.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// The colour of the full-screen layer under the probe. The plain-scene pixel checks compare
// against it, and the dim check works out its darkened value from these channels.
const RGBA kSceneColour{40, 140, 70, 255};

// The scene under the alerts: takes every touch and the back key that reach it.
class Probe : public VXLayer {
public:
    // Builds, initialises and autoreleases the probe in that order. The result of init is not
    // looked at.
    static Probe* create() {
        Probe* probe = new Probe();
        probe->init();
        probe->autorelease();
        return probe;
    }
    bool init() override {
        if (!VXLayer::init()) return false;
        // In one-by-one mode, with vxTouchBegan returning true, the layer claims each touch that
        // reaches it. So touches goes up once per tap, on the way down.
        setTouchMode(kVXTouchesOneByOne);
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    // Only the start of a touch is counted. A tap that the dialog swallows never gets here, and
    // that is what the tests assert with touches == 0.
    bool vxTouchBegan(VXTouch*, VXEvent*) override {
        ++touches;
        return true;
    }
    // This counter tells a back key that the dialog used up apart from one that reached the scene.
    void keyBackClicked() override { ++backs; }
    int touches = 0;
    int backs = 0;
};

// The target for VXCallFunc callbacks handed to the game's ad and redeem calls. hits shows
// whether, and how often, the game ran the callback.
class Counter : public VXObject {
public:
    void hit() { ++hits; }
    int hits = 0;
};

using Press = std::pair<int, std::string>;

// Builds one 800x480 headless scene with a probe layer for each test. It runs the main loop in
// stepped mode, so nothing moves between the input the test pushes and the refresh the test asks
// for.
class AlertDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        VXLaunchOptions::shared().headless = true;
        // The GL library stays loaded from here on: unloading it with each view would leave the
        // driver's own leftovers as leaks of no known module.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // A null path loads the default GL library. Per the note above, it is deliberately never
        // unloaded.
        SDL_GL_LoadLibrary(nullptr);
        // The window size matches the design size set below and the size readFrame reads. Design
        // points and window pixels are therefore the same, except that y is flipped.
        view = VXDesktopGLView::viewWithFrame(VXRect(0, 0, 800, 480), kVXColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES);
        ASSERT_NE(view, nullptr);
        // Runs on every buffer swap but captures only when grab is set. It clears grab first, so
        // each shot() reads exactly one frame.
        view->setSwapObserver([this] {
            if (!grab) return;
            grab = false;
            frame = readFrame(800, 480);
        });
        VXDirector* director = VXDirector::sharedDirector();
        director->setOpenGLView(VXEGLView::sharedOpenGLView());
        // Exact fit at the window's own size keeps one design point equal to one pixel. press and
        // drag rely on this when they flip y against 480.
        VXEGLView::sharedOpenGLView()->setDesignResolutionSize(800, 480, kResolutionExactFit);
        director->setAnimationInterval(1.0 / 60);
        VXScene* scene = VXScene::create();
        scene->addChild(VXLayerColor::create(vxc4(kSceneColour.r, kSceneColour.g, kSceneColour.b, 255)));
        probe = Probe::create();
        scene->addChild(probe);
        director->runWithScene(scene);
        // In stepped mode the run loop moves on only when refresh calls runRefreshes. Each pushed
        // SDL event is therefore handled at a point the test chooses.
        VXRunLoop::main().setStepped(true);
        VXDirectorCaller::sharedDirectorCaller()->startMainLoop();
        // Clears whatever SDL queued while the window was being set up, so the first refresh
        // handles only events the test pushed.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Two refreshes settle the new scene before a test starts. The first shot in the drawing
        // test expects the plain scene colour already on screen.
        refresh(2);
    }

    void TearDown() override {
        // Dismisses the current and waiting alerts before the services are uninstalled and the
        // director ends, so no dialog from a failed test outlives the fixture.
        VXAlertDialog::dismissAll();
        // Clears the global services that the game-alert tests install. It runs even in tests that
        // never installed them.
        PlatformServices::install(nullptr);
        // ended is set by endDirector, so a test that already ended the director does not end it a
        // second time here.
        if (!ended) endDirector();
        if (VXDesktopGLView::sharedEGLView()) VXDesktopGLView::sharedEGLView()->removeFromSuperview();
        VXDirectorCaller::destroy();
        VXRunLoop::main().setStepped(false);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Marks the director ended, asks it to end, then runs one refresh. The director-ending test
    // reads current() and waiting() straight after this, so it relies on that refresh.
    void endDirector() {
        ended = true;
        VXDirector::sharedDirector()->end();
        refresh(1);
    }

    void refresh(int count = 1) { VXRunLoop::main().runRefreshes(count); }

    /** Shows an alert as the game does, recording what its delegate hears. */
    void show(const std::string& title, const std::vector<std::string>& buttons, bool field = false,
              const std::string& message = "") {
        // Fills an Alert the way the game does and shows it through the Linux services. Each
        // delegate call appends a (button, text) pair to presses, in the order the calls come. The
        // refresh at the end lets the dialog come up before the caller asks for current().
        PlatformServices::Alert alert;
        alert.title = title;
        alert.message = message;
        alert.buttons = buttons;
        alert.textField = field;
        alert.onButton = [this](int button, const std::string& text) { presses.push_back({button, text}); };
        services.showAlert(alert);
        refresh();
    }

    // Input, in design coordinates (y up); SDL counts window rows from the top.
    static void press(bool down, const VXPoint& at) {
        // Turns a design point (y up) into a window row (y down). For example, design (400, 100)
        // becomes window row 380.
        pushMouseButton(down, static_cast<int>(at.x), static_cast<int>(480 - at.y));
    }
    static void drag(const VXPoint& at) {
        // The left-button mask makes this motion a drag of the held button, which is what moves or
        // drops the dialog's highlight.
        pushMouseMotion(static_cast<int>(at.x), static_cast<int>(480 - at.y), SDL_BUTTON_LMASK);
    }
    // Down and up are both queued before one refresh, so the pair is handled within a single step.
    void tapAt(const VXPoint& at) {
        press(true, at);
        press(false, at);
        refresh();
    }
    void key(SDL_Keycode sym, SDL_Scancode scancode) {
        pushKey(sym, scancode);
        refresh();
    }
    void type(const char* text) {
        pushText(text);
        refresh();
    }
    static VXPoint centreOf(const VXRect& r) { return VXPoint(r.getMidX(), r.getMidY()); }
    // Needs a dialog on screen, because current() is dereferenced without a check.
    static VXPoint buttonCentre(int index) { return centreOf(VXAlertDialog::current()->buttonRect(index)); }
    static std::string shownTitle() {
        VXAlertDialog* dialog = VXAlertDialog::current();
        // With no dialog up, "(none)" makes a title comparison fail and print readably instead of
        // dereferencing null.
        return dialog ? dialog->alert().title : "(none)";
    }
    // Sets grab and refreshes once, so the swap observer fills frame during that refresh. The
    // frame is then returned by value.
    Frame shot() {
        grab = true;
        refresh();
        return frame;
    }

    // The Linux services instance. show() calls it directly, and the game-alert tests also install
    // it as the global services so the game's own code reaches it.
    LinuxPlatformServices services;
    VXDesktopGLView* view = nullptr;
    Probe* probe = nullptr;
    // Every delegate call, in order, as (button index, field text). Tests compare the whole
    // vector, so an extra or missing call fails.
    std::vector<Press> presses;
    bool grab = false;
    bool ended = false;
    Frame frame;
};

}  // namespace

// Each case shows an alert, may type, and taps one button. The delegate must hear exactly one
// press, carrying the tapped index and the typed text; the "4711" case, for instance, expects {1,
// "4711"}.
TEST_F(AlertDialogTest, EachButtonTellsTheDelegateItsIndexAndTheTypedDigits) {
    struct Case {
        const char* what;
        std::vector<std::string> buttons;
        bool field;
        const char* typed;
        int tapped;
    };
    // Two buttons, with the cancel-style button at index 0 and the other at index 1.
    const std::vector<std::string> two = {"取消", "兑换"};
    const Case cases[] = {
        {"two buttons, the cancel button", two, false, "", 0},
        {"two buttons, the other button", two, false, "", 1},
        {"one button", {"OK"}, false, "", 0},
        {"input alert, digits typed, then the exchange button", two, true, "4711", 1},
        {"input alert, digits typed, then cancelled", two, true, "905", 0},
        {"input alert, nothing typed", two, true, "", 1},
    };
    // The dialog has to close after each case, so the next case's show starts with no alert up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        presses.clear();
        show("请输入兑换码", c.buttons, c.field);
        ASSERT_NE(VXAlertDialog::current(), nullptr);
        // An empty typed string skips typing. The expected "" then also checks that a field with
        // nothing in it reports an empty string.
        if (*c.typed) type(c.typed);
        tapAt(buttonCentre(c.tapped));
        EXPECT_EQ(presses, (std::vector<Press>{{c.tapped, c.typed}}));
        EXPECT_EQ(VXAlertDialog::current(), nullptr) << "the dialog closes with the press";
    }
    // Every tap in every case landed on a dialog button, so the probe must have seen none of them.
    EXPECT_EQ(probe->touches, 0) << "no tap on the dialog reached the scene";
}

TEST_F(AlertDialogTest, TouchesUnderTheAlertGoNowhereAndAButtonFiresOnlyWhereItWasPressed) {
    show("温馨提示", {"取消", "确定"}, false, "视频加载中，请稍后再试！");
    VXAlertDialog* dialog = VXAlertDialog::current();
    ASSERT_NE(dialog, nullptr);
    // The rects are read once. They are reused for every tap below while the same dialog stays up.
    const VXRect panel = dialog->panelRect();
    const VXRect cancel = dialog->buttonRect(0);
    const VXRect other = dialog->buttonRect(1);
    // Off the panel, on the panel's text, in the gap between the buttons.
    for (const VXPoint& at : {VXPoint(10, 10), VXPoint(790, 470), VXPoint(panel.getMidX(), panel.getMaxY() - 25),
                              VXPoint((cancel.getMaxX() + other.getMinX()) / 2, other.getMidY())}) {
        // Four taps: two screen corners off the panel, one on the panel's text near its top, and
        // one in the gap between the buttons. Each must be swallowed, neither pressing a button
        // nor reaching the probe.
        tapAt(at);
    }
    // Down on a button, held (the button shows it), dragged off and lifted: nothing.
    press(true, centreOf(other));
    // The refresh after the down press lets the dialog see a held press, which highlights button
    // 1.
    refresh();
    EXPECT_EQ(dialog->highlightedButton(), 1);
    // Dragging to 30 points past the panel's top edge takes the touch off the button, so the
    // highlight drops to -1.
    drag(VXPoint(other.getMidX(), panel.getMaxY() + 30));
    refresh();
    EXPECT_EQ(dialog->highlightedButton(), -1);
    // Lifting off the button after dragging away must not press it.
    press(false, VXPoint(other.getMidX(), panel.getMaxY() + 30));
    refresh();
    // Down on one button, lifted on the other: nothing either.
    press(true, centreOf(cancel));
    // Down on cancel and up on the other button are handled in the same refresh. Neither button
    // may fire.
    press(false, centreOf(other));
    refresh();
    // None of the three gestures pressed anything, and the same dialog is still the current one.
    EXPECT_TRUE(presses.empty());
    EXPECT_EQ(VXAlertDialog::current(), dialog);
    EXPECT_EQ(probe->touches, 0);

    // A clean tap on the other button presses index 1 with an empty text.
    tapAt(centreOf(other));
    EXPECT_EQ(presses, (std::vector<Press>{{1, ""}}));
    // With the dialog gone the scene takes touches again.
    tapAt(VXPoint(10, 10));
    // Once the dialog is gone, the same corner tap that was swallowed earlier now counts on the
    // probe.
    EXPECT_EQ(probe->touches, 1);
}

// With one button, both Return and Escape press 0. With two, Return and keypad Enter press 1,
// while Escape and the back key press 0. With three buttons, Return still presses 1, not the last
// button.
TEST_F(AlertDialogTest, ReturnPressesTheDefaultButtonAndEscapeOnlyCancels) {
    struct Case {
        const char* what;
        std::vector<std::string> buttons;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        int expected;
    };
    const Case cases[] = {
        {"Return, one button", {"OK"}, SDLK_RETURN, SDL_SCANCODE_RETURN, 0},
        {"Escape, one button", {"OK"}, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0},
        {"Return, two buttons", {"取消", "兑换"}, SDLK_RETURN, SDL_SCANCODE_RETURN, 1},
        {"keypad Enter, two buttons", {"取消", "兑换"}, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 1},
        {"Escape, two buttons", {"取消", "兑换"}, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0},
        {"the back key, two buttons", {"取消", "兑换"}, SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, 0},
        {"Return, three buttons", {"取消", "A", "B"}, SDLK_RETURN, SDL_SCANCODE_RETURN, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        presses.clear();
        show("提示", c.buttons);
        // An unrelated key comes first. It must neither press a button nor close the dialog.
        key(SDLK_a, SDL_SCANCODE_A);  // any other key does nothing
        EXPECT_NE(VXAlertDialog::current(), nullptr);
        key(c.sym, c.scancode);
        EXPECT_EQ(presses, (std::vector<Press>{{c.expected, ""}}));
        EXPECT_EQ(VXAlertDialog::current(), nullptr);
    }
    // Escape and the back key were each used up by a dialog in the loop, so the probe's back count
    // is still 0.
    EXPECT_EQ(probe->backs, 0) << "while an alert is up the back key only cancels it";
    key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    // Once no alert is up, the same Escape reaches the scene's keyBackClicked.
    EXPECT_EQ(probe->backs, 1) << "without an alert Escape is the back key again";
}

TEST_F(AlertDialogTest, TheFieldTakesDigitsAndBackspaceOnlyWhileItIsUp) {
    show("请输入兑换码", {"取消", "兑换"}, true);
    VXAlertDialog* dialog = VXAlertDialog::current();
    ASSERT_NE(dialog, nullptr);
    // Showing an alert with a field turns on SDL text input.
    EXPECT_TRUE(SDL_IsTextInputActive()) << "the field takes typed text";
    // From "12ab 3", the letters and the space are dropped, which leaves "123".
    type("12ab 3");
    EXPECT_EQ(dialog->fieldText(), "123") << "the number pad has nothing but digits";
    key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(dialog->fieldText(), "12");
    // Three backspaces against two remaining digits: the last one, on an empty field, must do
    // nothing.
    for (int i = 0; i < 3; ++i) key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(dialog->fieldText(), "");
    // Types 48 digits in three runs of 16. The expected text below is the first 32 digits, so
    // kMaxFieldDigits must be 32, and digits past the cap are dropped rather than replacing
    // earlier ones.
    for (int i = 0; i < 3; ++i) type("0123456789012345");
    EXPECT_EQ(dialog->fieldText().size(), VXAlertDialog::kMaxFieldDigits);
    // With two buttons, Return presses index 1 and carries the field text.
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].second, "01234567890123450123456789012345");
    // Closing the only field alert turns SDL text input off again.
    EXPECT_FALSE(SDL_IsTextInputActive()) << "nothing else holds the keyboard";

    // An alert without a field takes no text.
    show("提示", {"OK"});
    // Typing into an alert with no field must leave its field text empty.
    type("42");
    EXPECT_EQ(VXAlertDialog::current()->fieldText(), "");
}

TEST_F(AlertDialogTest, AlertsComeOneAfterAnotherInTheOrderShown) {
    std::vector<std::string> seen;
    PlatformServices::Alert a;
    a.title = "A";
    a.buttons = {"OK"};
    // A's delegate shows another alert: it waits behind the one already waiting.
    a.onButton = [&](int, const std::string&) {
        // Shown from inside A's delegate, so it joins the queue behind B, which is already
        // waiting.
        PlatformServices::Alert c;
        c.title = "C";
        c.buttons = {"OK"};
        services.showAlert(c);
    };
    // A is shown without a refresh. The show calls that follow refresh, and A comes up then.
    services.showAlert(a);
    // An alert with no buttons is dropped rather than queued. That is why waiting is 1, counting
    // only B, while A is current.
    show("", {});  // no button: could never close, so it is not shown
    show("B", {"OK"});
    EXPECT_EQ(VXAlertDialog::waiting(), 1u);
    // At most four rounds, so a dialog that fails to close cannot loop forever. Each Return
    // presses the only button, and the expected titles are A, B, C.
    for (int i = 0; i < 4 && VXAlertDialog::current(); ++i) {
        seen.push_back(shownTitle());
        key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(VXAlertDialog::current(), nullptr);
}

TEST_F(AlertDialogTest, TheDialogIsDrawnOverTheDimmedScene) {
    const Frame before = shot();
    // The top-left pixel shows the plain scene colour before any alert, within 2 per channel.
    EXPECT_TRUE(pixelNear(before, 20, 20, kSceneColour, 2));

    show("温馨提示", {"取消", "确定"}, true, "视频加载中，请稍后再试！");
    type("2024");
    const Frame f = shot();
    // The saved image's path goes into each failure message below.
    const std::string png = f.save("alert-dialog");
    VXAlertDialog* dialog = VXAlertDialog::current();
    ASSERT_NE(dialog, nullptr);
    const VXRect panel = dialog->panelRect();
    const VXRect cancel = dialog->buttonRect(0);
    const VXRect other = dialog->buttonRect(1);

    // The scene shows through the dim, darker; the panel, the buttons and the field are solid.
    const auto dim = [](uint8_t c) { return static_cast<uint8_t>(c * (255 - 115) / 255); };
    // The expected colour assumes the dim scales each channel by (255 - 115) / 255 with integer
    // division. For example, 40, 140, 70 becomes 21, 76, 38.
    EXPECT_TRUE(pixelNear(f, 20, 20, RGBA{dim(kSceneColour.r), dim(kSceneColour.g), dim(kSceneColour.b), 255}, 3)) << png;
    // An 8x6 patch near the panel's left edge, at its vertical middle, away from the text, must be
    // the panel's near-white.
    EXPECT_TRUE(regionNear(f, static_cast<int>(panel.getMinX()) + 4, static_cast<int>(panel.getMidY()) - 3, 8, 6,
                           RGBA{250, 250, 252, 255}, 3)) << png;
    // A patch inside the default button, right of its left edge, must be its solid blue fill.
    EXPECT_TRUE(regionNear(f, static_cast<int>(other.getMinX()) + 6, static_cast<int>(other.getMidY()) - 3, 6, 6,
                           RGBA{0, 122, 255, 255}, 3)) << "the default button is filled\n" << png;
    EXPECT_TRUE(regionNear(f, static_cast<int>(cancel.getMinX()) + 6, static_cast<int>(cancel.getMidY()) - 3, 6, 6,
                           RGBA{224, 230, 237, 255}, 3)) << png;

    // Ink: the title and message (dark on the panel), the buttons' titles, the typed digits.
    const auto ink = [&](const VXRect& r, const std::function<bool(const RGBA&)>& isInk) {
        // Counts the pixels in r that isInk accepts. Bounds are cut to ints, with the max edges
        // left out.
        int n = 0;
        for (int y = static_cast<int>(r.getMinY()); y < static_cast<int>(r.getMaxY()); ++y)
            for (int x = static_cast<int>(r.getMinX()); x < static_cast<int>(r.getMaxX()); ++x) n += isInk(f.at(x, y));
        return n;
    };
    // "Dark" takes each channel below 120, or below 130 for blue, which separates text from the
    // near-white panel.
    const auto dark = [](const RGBA& c) { return c.r < 120 && c.g < 120 && c.b < 130; };
    // The band runs from 60 points past the default button's top edge up to the panel's top, where
    // the title and message are.
    const VXRect textBand(panel.getMinX(), other.getMaxY() + 60, panel.size.width, panel.getMaxY() - other.getMaxY() - 60);
    // An 80x36 box starting 25 points in from the panel's left edge and 24 points past the button
    // row: the field's text area, where the typed digits land.
    const VXRect fieldBand(panel.getMinX() + 25, other.getMaxY() + 24, 80, 36);
    EXPECT_GT(ink(textBand, dark), 200) << "title and message are drawn\n" << png;
    EXPECT_GT(ink(fieldBand, dark), 40) << "the typed digits are drawn\n" << png;
    // The default button's title must be light ink on its blue fill.
    EXPECT_GT(ink(other, [](const RGBA& c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 30) << png;
    // The cancel button's title must be bluish ink (low red, high blue) on its light fill.
    EXPECT_GT(ink(cancel, [](const RGBA& c) { return c.r < 60 && c.b > 150; }), 30) << png;

    // Held down, a button is drawn darker.
    press(true, centreOf(other));
    // While the button is held, its fill must be the darker blue.
    const Frame held = shot();
    EXPECT_TRUE(regionNear(held, static_cast<int>(other.getMinX()) + 6, static_cast<int>(other.getMidY()) - 5, 6, 6,
                           RGBA{0, 87, 191, 255}, 3)) << held.save("alert-dialog-held");
    // Lifting on the same button that was pressed presses it, and the field text goes along with
    // the press.
    press(false, centreOf(other));
    refresh();
    EXPECT_EQ(presses, (std::vector<Press>{{1, "2024"}}));
    // With the dialog closed, the top-left pixel is back to the undimmed scene colour.
    EXPECT_TRUE(pixelNear(shot(), 20, 20, kSceneColour, 2)) << "the dim goes with the dialog";
}

TEST_F(AlertDialogTest, ALongMessageWrapsAndTheDialogStaysOnTheScreen) {
    std::string longMessage;
    // Eight copies of the message: more than one line's width.
    for (int i = 0; i < 8; ++i) longMessage += "视频加载中，请稍后再试！";
    std::string endless;
    // Sixty copies of a 60-character sentence, 3600 characters in all. That is far more than the
    // screen can hold, which tests clamping.
    for (int i = 0; i < 60; ++i) endless += "The advertisement is still loading, please try again later. ";
    const VXRect screen(0, 0, 800, 480);
    float shortHeight = 0;
    // The one-character message comes first, so shortHeight is always taken from it.
    for (const std::string& message : {std::string("短"), longMessage, endless}) {
        SCOPED_TRACE(message.substr(0, 20));
        show("温馨提示", {"OK"}, false, message);
        VXAlertDialog* dialog = VXAlertDialog::current();
        ASSERT_NE(dialog, nullptr);
        const VXRect panel = dialog->panelRect();
        // 20-point margins on every side of the 800x480 screen.
        EXPECT_GE(panel.getMinX(), 20);
        EXPECT_GE(panel.getMinY(), 20);
        EXPECT_LE(panel.getMaxX(), 780);
        EXPECT_LE(panel.getMaxY(), 460);
        const VXRect button = dialog->buttonRect(0);
        EXPECT_GE(button.getMinY(), panel.getMinY());
        EXPECT_LE(button.getMaxX(), panel.getMaxX());
        // shortHeight is still 0 only on the first, short message.
        if (shortHeight == 0) {
            shortHeight = panel.size.height;
        } else {
            EXPECT_GT(panel.size.height, shortHeight + 40) << "the message runs over several lines";
        }
        tapAt(centreOf(button));
        EXPECT_EQ(VXAlertDialog::current(), nullptr);
    }
    // Each of the three dialogs was closed by one press.
    EXPECT_EQ(presses.size(), 3u);
}

TEST_F(AlertDialogTest, TheDirectorEndingTakesTheAlertsWithIt) {
    show("A", {"OK"});
    show("B", {"OK"});
    ASSERT_NE(VXAlertDialog::current(), nullptr);
    // endDirector refreshes once, which is enough for the current dialog and the waiting one to
    // go.
    endDirector();
    EXPECT_EQ(VXAlertDialog::current(), nullptr);
    EXPECT_EQ(VXAlertDialog::waiting(), 0u);
    // Neither delegate is called when dialogs are dismissed this way.
    EXPECT_TRUE(presses.empty()) << "no delegate hears of a dialog nobody pressed";
}

// The game's own alerts, from the calls that show them to what their buttons do.

TEST_F(AlertDialogTest, NoAdvertisementReadyIsTheAlertThePlayerSees) {
    // Installed so that the alert the game's own code shows reaches this services instance.
    PlatformServices::install(&services);
    Counter* counter = new Counter();
    // Either service the draw picks has nothing ready on the desktop.
    showVedioAd(0, VXCallFunc::create(counter, callfunc_selector(Counter::hit)), nullptr);
    // One refresh brings up the alert that the ad call asked for.
    refresh();
    VXAlertDialog* dialog = VXAlertDialog::current();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->alert().title, "温馨提示");
    EXPECT_EQ(dialog->alert().message, "视频加载中，请稍后再试！");
    EXPECT_EQ(dialog->alert().buttons, std::vector<std::string>{"OK"});
    tapAt(buttonCentre(0));
    EXPECT_EQ(VXAlertDialog::current(), nullptr);
    // Tapping OK on this alert must not run the ad callback.
    EXPECT_EQ(counter->hits, 0);
    // Called before the counter, which the callback targets, is released.
    releaseAdCallbacks();
    counter->release();
}

TEST_F(AlertDialogTest, ARedeemCodeTypedIntoTheInputAlertIsExchanged) {
    TestHttpServer server;
    // The one reply the local server gives to the redeem request.
    server.setReply(R"({"status":"1","code":"0210|0305","note":"谢谢"})");
    // Points the game's stat requests at the local server. It is reset to "" at the end of the
    // test.
    StatUtils::setServerAddress(server.address());
    PlatformServices::install(&services);
    Counter* counter = new Counter();
    // The redeem button: the page cannot be shown here, so its code input opens.
    Tamber::Tools::getActivitiesPrize(VXCallFunc::create(counter, callfunc_selector(Counter::hit)), nullptr);
    // One refresh shows the redeem code input.
    refresh();
    EXPECT_EQ(shownTitle(), "请输入兑换码");
    // Each digit is typed with its own refresh, building "601" one keystroke at a time.
    type("6");
    type("0");
    type("1");
    // Return presses the exchange button with "601", which sends the request.
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    // Polls up to 5000 times, 2 ms apart, about 10 s in all, refreshing each time so that the
    // result alert can come up.
    for (int i = 0; i < 5000 && shownTitle() != "兑换成功"; ++i) {
        usleep(2000);
        refresh();
    }
    ASSERT_EQ(shownTitle(), "兑换成功");
    EXPECT_EQ(VXAlertDialog::current()->alert().message, "谢谢");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The request body must carry the typed code under awardCode.
    EXPECT_NE(requests[0].body.find("\"awardCode\": \"601\""), std::string::npos) << requests[0].body;
    // The callback has already run once while the success alert is still on screen.
    EXPECT_EQ(counter->hits, 1) << "the credit runs while the alert is up";
    // After the reply whose code is "0210|0305", priceNumber must read 10, 5.
    EXPECT_EQ(Tamber::Tools::priceNumber, (std::vector<int>{10, 5}));
    tapAt(buttonCentre(0));
    EXPECT_EQ(VXAlertDialog::current(), nullptr);

    // Clears the shared HTTP client and the static redeem state, so that later tests start without
    // them.
    HttpClient::purgeShared();
    StatUtils::setServerAddress("");
    Tamber::Tools::mActivitiesType.clear();
    Tamber::Tools::priceNumber.clear();
    counter->release();
}

TEST_F(AlertDialogTest, AMegabyteNoteIsLaidOutOnlyAsFarAsTheDialogCanShowIt) {
    // A note a server sent (a redeem's): more than the dialog can show at its smallest size, then
    // 4 MB more. The message is given only the lines the dialog shows, and the dialog looks as it
    // does for the same note cut a little past them.
    std::string note;
    for (int i = 0; i < 60; ++i) note += "The advertisement is still loading, please try again later. ";
    // 4 << 20 adds 4,194,304 'x' characters after the 3600 characters of sentences.
    note += std::string(4 << 20, 'x');
    // Walks the current dialog depth-first and returns the label with the longest string, which is
    // taken to be the message.
    const auto longestLabel = [] {
        VXLabelTTF* longest = nullptr;
        std::function<void(VXNode*)> visit = [&](VXNode* node) {
            VXLabelTTF* label = dynamic_cast<VXLabelTTF*>(node);
            if (label && (!longest || std::strlen(label->getString()) > std::strlen(longest->getString()))) longest = label;
            VXArray* children = node->getChildren();
            for (unsigned i = 0; children && i < children->count(); ++i) visit(static_cast<VXNode*>(children->objectAtIndex(i)));
        };
        visit(VXAlertDialog::current());
        return longest;
    };
    Frame frames[2];
    std::string laidOut[2];
    // The 5000-character cut keeps all 3600 characters of sentences plus 1400 of the x run, well
    // past what the dialog shows.
    const std::string notes[2] = {note, note.substr(0, 5000)};
    for (int i = 0; i < 2; ++i) {
        show("兑换成功", {"确定"}, false, notes[i]);
        ASSERT_NE(VXAlertDialog::current(), nullptr);
        VXLabelTTF* message = longestLabel();
        ASSERT_NE(message, nullptr);
        // Copied at once, so the comparison after the loop does not depend on the label's storage.
        laidOut[i] = message->getString();
        if (i == 0) {
            // Set again with no bound on its height, the text the message was given is no higher
            // than the message: nothing was laid out that the dialog does not show.
            VXLabelTTF* unbounded = VXLabelTTF::create(laidOut[i].c_str(), message->getFontName(), message->getFontSize(),
                                                       VXSize(message->getDimensions().width, 0), kVXTextAlignmentCenter);
            ASSERT_NE(unbounded, nullptr);
            EXPECT_LE(unbounded->getContentSize().height, message->getContentSize().height);
            // The text given to the label is under 3000 bytes, even though the note is over 4 MB.
            EXPECT_LT(laidOut[i].size(), 3000u) << "a few dozen lines of a few dozen characters";
            // And it shows all it can, at the smallest size: the panel is within a line (14 pixels
            // at 12) of the screen's height less its margins.
            EXPECT_FLOAT_EQ(message->getFontSize(), 12);
            // 480 - 2 * 20 - 14 = 426. The panel must be taller than this, so it fills the
            // screen's height to within one 12-point line.
            EXPECT_GT(VXAlertDialog::current()->panelRect().size.height, 480 - 2 * 20 - 14);
        }
        // Frames are kept, so the huge note and the cut note can be compared pixel for pixel
        // afterwards.
        frames[i] = shot();
        tapAt(buttonCentre(0));
        ASSERT_EQ(VXAlertDialog::current(), nullptr);
    }
    // Both notes produce the same laid-out text and identical frames, so nothing past the cut
    // changed what is shown.
    EXPECT_EQ(laidOut[0], laidOut[1]);
    EXPECT_TRUE(frames[0].rgba == frames[1].rgba) << frames[0].save("alert-huge-note") << "\n"
                                                  << frames[1].save("alert-cut-note");
}
