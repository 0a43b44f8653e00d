// Shared pieces of the platform tests: a GL view protocol that records what the desktop view
// hands it, an input delegate that records what reaches the IME dispatcher, and SDL event makers.
#ifndef VEXA_TESTS_PLATFORM_PLATFORMTESTSUPPORT_H
#define VEXA_TESTS_PLATFORM_PLATFORMTESTSUPPORT_H

#include <SDL2/SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "vexa.h"
#include "platform/linux/VXDesktopGLView.h"
#include "platform/VXEGLViewProtocol.h"
#include "touch_dispatcher/EGLTouchDelegate.h"

namespace vexa {
namespace testkit {

/** One call of a touch handler: kind ('b', 'm', 'e', 'c') and the arrays as passed. */
struct TouchCall {
    // 'b' begin, 'm' move, 'e' end or 'c' cancel, set by the handler that recorded the call.
    char kind;
    // The first num entries of the caller's arrays, copied before the protocol's own handler sees
    // them.
    std::vector<int> ids;
    std::vector<float> xs;
    std::vector<float> ys;
};

/** Records each handler call, then lets the protocol's own bookkeeping run, whose touch sets
 *  (design units, slots) reach `sets`. */
class RecordingGLView : public VXEGLViewProtocol, public EGLTouchDelegate {
public:
    // The frame size gives the protocol a view to place touches in. Making this object its own
    // touch delegate sends the bookkeeping's sets into `sets`.
    RecordingGLView() {
        setFrameSize(800, 480);
        setTouchDelegate(this);
    }
    // Cancels any touch still open while this object, its own delegate, is still whole.
    ~RecordingGLView() override { cancelAllTouches(); }

    // Rendering is stubbed: nothing is drawn and GL always reports ready.
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}

    // Records first and then runs the base handler, so `calls` holds the arrays exactly as the
    // view passed them.
    void handleTouchesBegin(int num, int ids[], float xs[], float ys[]) override {
        record('b', num, ids, xs, ys);
        VXEGLViewProtocol::handleTouchesBegin(num, ids, xs, ys);
    }
    void handleTouchesMove(int num, int ids[], float xs[], float ys[]) override {
        record('m', num, ids, xs, ys);
        VXEGLViewProtocol::handleTouchesMove(num, ids, xs, ys);
    }
    void handleTouchesEnd(int num, int ids[], float xs[], float ys[]) override {
        record('e', num, ids, xs, ys);
        VXEGLViewProtocol::handleTouchesEnd(num, ids, xs, ys);
    }
    void handleTouchesCancel(int num, int ids[], float xs[], float ys[]) override {
        record('c', num, ids, xs, ys);
        VXEGLViewProtocol::handleTouchesCancel(num, ids, xs, ys);
    }

    // EGLTouchDelegate: the sets after the bookkeeping, as "<kind><count>".
    void touchesBegan(VXSet* touches, VXEvent*) override { sets.push_back("b" + std::to_string(touches->count())); }
    void touchesMoved(VXSet* touches, VXEvent*) override { sets.push_back("m" + std::to_string(touches->count())); }
    void touchesEnded(VXSet* touches, VXEvent*) override { sets.push_back("e" + std::to_string(touches->count())); }
    void touchesCancelled(VXSet* touches, VXEvent*) override {
        sets.push_back("c" + std::to_string(touches->count()));
    }

    // Handler calls in the order they came, and the delegate's set counts in the order they came.
    std::vector<TouchCall> calls;
    std::vector<std::string> sets;

private:
    // Reads num entries from each array, so each must hold at least that many; with num 0 the
    // record has empty arrays.
    void record(char kind, int num, int ids[], float xs[], float ys[]) {
        TouchCall c{kind, {}, {}, {}};
        for (int i = 0; i < num; ++i) {
            c.ids.push_back(ids[i]);
            c.xs.push_back(xs[i]);
            c.ys.push_back(ys[i]);
        }
        calls.push_back(c);
    }
};

/** An input delegate attached to the real IME dispatcher for its lifetime: records the text,
 *  deletions and keyboard notifications the view hands the dispatcher. */
class IMERecorder : public VXIMEDelegate {
public:
    // A copy of one keyboard notification's rectangles and duration.
    struct Notification {
        vxKeyboardNotificationType type;
        VXRect begin;
        VXRect end;
        float duration;
    };

    // Attaches on construction, so text the view hands the dispatcher reaches this recorder at
    // once.
    IMERecorder() { attachWithIME(); }

    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, int length) override {
        // Uses the given length rather than a terminator, so the text is taken exactly as passed.
        inserted.push_back(std::string(text, static_cast<size_t>(length)));
        // Runs after the push, so the callback already sees this insertion in `inserted`.
        if (onInsert) onInsert();
    }
    void deleteBackward() override { ++deletions; }
    void keyboardWillShow(VXIMEKeyboardNotificationInfo& info) override { note(kVXKeyboardWillShow, info); }
    void keyboardDidShow(VXIMEKeyboardNotificationInfo& info) override { note(kVXKeyboardDidShow, info); }
    void keyboardWillHide(VXIMEKeyboardNotificationInfo& info) override { note(kVXKeyboardWillHide, info); }
    void keyboardDidHide(VXIMEKeyboardNotificationInfo& info) override { note(kVXKeyboardDidHide, info); }

    std::vector<std::string> inserted;
    int deletions = 0;
    std::vector<Notification> notifications;
    /** Runs after each recorded insertion. */
    std::function<void()> onInsert;

private:
    // Copies the fields, since the info is only a reference valid during the call.
    void note(vxKeyboardNotificationType type, const VXIMEKeyboardNotificationInfo& info) {
        notifications.push_back({type, info.begin, info.end, info.duration});
    }
};

// SDL_zero clears every field first, so timestamp, window and click count are zero. A `which` of 0
// marks the event as coming from a real mouse, not SDL_TOUCH_MOUSEID.
inline void pushMouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// `buttons` is a button mask, such as SDL_BUTTON_LMASK for a drag with the left button held.
inline void pushMouseMotion(int x, int y, Uint32 buttons) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.state = buttons;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

// `type` is SDL_FINGERDOWN, SDL_FINGERMOTION or SDL_FINGERUP. SDL gives finger positions as
// fractions of the window, from 0 to 1.
inline void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

// SDL_strlcpy cuts the text to the event's fixed buffer and always ends it with a terminator.
inline void pushText(const char* text) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    SDL_PushEvent(&e);
}

// A composition in progress: the cursor start and selection length stay zero.
inline void pushEditing(const char* text) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTEDITING;
    SDL_strlcpy(e.edit.text, text, sizeof(e.edit.text));
    SDL_PushEvent(&e);
}

// Only a key-down is pushed, never the key-up. A nonzero `repeat` marks the key as held down and
// repeating.
inline void pushKey(SDL_Keycode key, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN, Uint8 repeat = 0) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
}

// `id` is the window event's kind, such as SDL_WINDOWEVENT_RESIZED. Any data fields stay zero.
inline void pushWindowEvent(SDL_WindowEventID id, Uint32 windowID = 0) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    e.window.windowID = windowID;
    SDL_PushEvent(&e);
}

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_PLATFORM_PLATFORMTESTSUPPORT_H
