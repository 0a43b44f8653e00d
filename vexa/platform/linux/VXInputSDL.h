// Linux stand-in for the phone's event delivery: turns SDL events into what the GL view
// (VXDesktopGLView) receives on the phone.
// - Touches: the left mouse button is one touch; each touch-screen finger is a touch with its own
//   id, kept from down to up. Touch events of the same phase that arrive together (in one drain
//   of SDL's queue) form one set, as the phone delivers fingers that moved together; SDL's
//   synthetic mouse-from-touch and touch-from-mouse duplicates are switched off and ignored.
// - Text: SDL text input is inserted, SDL composition becomes marked text, Backspace deletes
//   backward; while the keyboard is up Return inserts a newline and closes the keyboard when no
//   one else did, and Escape closes it.
// - Keys: Escape and the Android back key (SDL's AC_BACK) reach the keypad dispatcher as the back
//   key when the keyboard is not up.
// - Alerts: while a VXAlertDialog is up, keys and typed text go to it alone (Return, Escape or the
//   back key, Backspace, digits) and nothing reaches the keypad dispatcher or the IME.
// - Life cycle: focus lost or minimised sends the application to the background (cancelling
//   every open touch), focus regained or restored brings it back; closing the window ends the
//   application through the director's end, and so does a quit asked by a signal (VXQuitRequest);
//   a resized window lays the view out again.
// Limitations: one window; no pen, no gestures, no right or middle button.
// Dependencies: SDL2, the director (keypad dispatcher, end), VXApplication.
#ifndef VEXA_PLATFORM_LINUX_VXINPUTSDL_H
#define VEXA_PLATFORM_LINUX_VXINPUTSDL_H

#include <cstdint>
#include <vector>

#include "platform/linux/VXDesktopGLView.h"

union SDL_Event;

NS_VX_BEGIN

class VXAlertDialog;

class VXInputSDL {
public:
    explicit VXInputSDL(VXDesktopGLView& view);

    /** Drains SDL's event queue into the view, then passes on the last touch set. */
    void pump();
    /** One event; touch events collect into the pending set until flush() or a different event. */
    void handleEvent(const SDL_Event& event);
    /** Passes the pending touch set on, if any. */
    void flush();
    /** Forgets every tracked touch (their ends will not be passed on). */
    void forgetTouches();
    /** Tracked touches (mouse button and fingers) that are down. */
    size_t touchesDown() const { return m_down.size(); }

    /** SDL text input on or off (the keyboard is up or not). */
    static void setTextInputActive(bool active);

    /** True between a move to the background and the return to the foreground. */
    bool isInBackground() const { return m_background; }

private:
    enum Phase { kBegan, kMoved, kEnded, kCancelled };
    struct Tracked {
        bool mouse;
        int64_t device;
        int64_t finger;
        int id;
    };

    void touchEvent(Phase phase, bool mouse, int64_t device, int64_t finger, float x, float y);
    void keyDown(const SDL_Event& event);
    void alertKey(VXAlertDialog* alert, const SDL_Event& event);
    void windowEvent(const SDL_Event& event);
    void enterBackground();
    void enterForeground();
    void endApplication();
    // A point of the window (SDL coordinates) in the view's points.
    VXPoint viewPointOfWindow(float x, float y) const;

    VXDesktopGLView& m_view;
    std::vector<Tracked> m_down;
    std::vector<VXDesktopTouch> m_pending;
    Phase m_pendingPhase = kBegan;
    int m_nextId = 1;
    bool m_background = false;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXINPUTSDL_H
