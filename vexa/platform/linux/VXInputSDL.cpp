/*
 * Turns SDL events into the touch sets, text, key and life-cycle calls the GL view and application
 * receive. pump drains SDL's queue through handleEvent, which sends mouse and finger events to
 * touchEvent and, after flushing any pending touch set, routes text, keys and window events.
 * touchEvent gives each pressed mouse button or finger a stable id in m_down and gathers
 * same-phase touches in m_pending, which flush hands to the view under m_pendingPhase. A current
 * alert dialog takes keys and text before the view, and m_background keeps the application's
 * background and foreground notices to one per change.
 */
#include "platform/linux/VXInputSDL.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "VXDirector.h"
#include "keypad_dispatcher/VXKeypadDispatcher.h"
#include "platform/VXApplication.h"
#include "platform/VXEGLViewProtocol.h"
#include "platform/linux/VXAlertDialog.h"
#include "platform/linux/VXGLSurface.h"
#include "platform/linux/VXQuitRequest.h"
#include "platform/linux/VXRunLoop.h"

NS_VX_BEGIN

VXInputSDL::VXInputSDL(VXDesktopGLView& view) : m_view(view) {}

void VXInputSDL::setTextInputActive(bool active) {
    // Without SDL's video initialised (a headless run) the call does nothing.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (active) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void VXInputSDL::pump() {
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handleEvent(event);
    }
    // Flushed after the drain so this pump's last touch set reaches the view now rather than on
    // the next pump.
    flush();
    // A quit asked by a signal ends the application as the window's close does.
    if (VXQuitRequest::take()) endApplication();
}

VXPoint VXInputSDL::viewPointOfWindow(float x, float y) const {
    VXGLSurface* surface = m_view.context();
    SDL_Window* window = surface ? surface->getSDLWindow() : nullptr;
    int width = 0;
    int height = 0;
    if (window) SDL_GetWindowSize(window, &width, &height);
    // With no window or a zero size the point is used unscaled; otherwise it is scaled by bounds
    // over window, e.g. x 200 in an 800-pixel-wide window with 400-point bounds gives 100.
    if (width <= 0 || height <= 0) return VXPoint(x, y);
    const VXRect bounds = m_view.getBounds();
    return VXPoint(x * bounds.size.width / width, y * bounds.size.height / height);
}

void VXInputSDL::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Mouse events SDL made from a finger are skipped, since the finger itself is already
            // tracked as its own touch.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
            const VXPoint p = viewPointOfWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            touchEvent(event.type == SDL_MOUSEBUTTONDOWN ? kBegan : kEnded, true, 0, 0, p.x, p.y);
            return;
        }
        case SDL_MOUSEMOTION: {
            // Motion counts only while the left button is held, so hovering produces no touches.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !(event.motion.state & SDL_BUTTON_LMASK)) return;
            const VXPoint p = viewPointOfWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            touchEvent(kMoved, true, 0, 0, p.x, p.y);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            // Finger positions come normalised to the window.
            const VXRect bounds = m_view.getBounds();
            const Phase phase = event.type == SDL_FINGERDOWN ? kBegan : event.type == SDL_FINGERUP ? kEnded : kMoved;
            // Normalised 0 to 1 positions times the bounds: x 0.5 on 320-point-wide bounds gives
            // 160.
            touchEvent(phase, false, event.tfinger.touchId, event.tfinger.fingerId, event.tfinger.x * bounds.size.width,
                       event.tfinger.y * bounds.size.height);
            return;
        }
        default:
            break;
    }

    // Anything else keeps its place after the touches that came before it.
    flush();
    switch (event.type) {
        case SDL_TEXTINPUT:
            if (VXAlertDialog* alert = VXAlertDialog::current()) {
                alert->insertText(event.text.text);
            } else if (m_view.isFirstResponder()) {
                m_view.insertText(event.text.text, static_cast<int>(std::strlen(event.text.text)));
            }
            break;
        case SDL_TEXTEDITING:
            if (!VXAlertDialog::current() && m_view.isFirstResponder()) m_view.setMarkedText(event.edit.text);
            break;
        case SDL_KEYDOWN:
            keyDown(event);
            break;
        case SDL_WINDOWEVENT:
            windowEvent(event);
            break;
        case SDL_QUIT:
            endApplication();
            break;
        default:
            break;
    }
}

void VXInputSDL::touchEvent(Phase phase, bool mouse, int64_t device, int64_t finger, float x, float y) {
    // The mouse entry matches whatever device and finger it carries; a finger matches only its own
    // device and finger pair.
    auto it = std::find_if(m_down.begin(), m_down.end(), [&](const Tracked& t) {
        return t.mouse == mouse && (mouse || (t.device == device && t.finger == finger));
    });
    int id = 0;
    if (phase == kBegan) {
        if (it != m_down.end()) return;  // already down: a repeated press is not a new touch
        // Ids are handed out upward from 1, and the same id is kept until the touch ends.
        id = m_nextId++;
        if (m_nextId <= 0) m_nextId = 1;
        m_down.push_back(Tracked{mouse, device, finger, id});
    } else {
        if (it == m_down.end()) return;  // not down (or cancelled since): nothing to pass on
        id = it->id;
        // Once removed, a later move or end for this touch finds nothing and is dropped.
        if (phase == kEnded) m_down.erase(it);
    }

    // A set holds one phase: two fingers moved, then one lifted, sends a move set of two and then
    // an end set of one.
    if (!m_pending.empty() && phase != m_pendingPhase) flush();
    m_pendingPhase = phase;
    auto same = std::find_if(m_pending.begin(), m_pending.end(), [id](const VXDesktopTouch& t) { return t.id == id; });
    if (same != m_pending.end()) {
        if (phase == kMoved) {
            // Several moves of one touch in one set: the set carries its latest position.
            same->x = x;
            same->y = y;
            return;
        }
        // Any other repeat of an id in one phase starts a new set, so a set never lists an id
        // twice.
        flush();
        m_pendingPhase = phase;
    }
    m_pending.push_back(VXDesktopTouch{id, x, y});
}

void VXInputSDL::flush() {
    if (m_pending.empty()) return;
    std::vector<VXDesktopTouch> touches;
    // Emptied before the view is called, so a call back into this object during delivery finds no
    // stale set.
    touches.swap(m_pending);
    const int count = static_cast<int>(touches.size());
    switch (m_pendingPhase) {
        case kBegan: m_view.touchesBegan(touches.data(), count); break;
        case kMoved: m_view.touchesMoved(touches.data(), count); break;
        case kEnded: m_view.touchesEnded(touches.data(), count); break;
        case kCancelled: m_view.touchesCancelled(touches.data(), count); break;
    }
}

void VXInputSDL::forgetTouches() {
    // Dropped without ends being sent to the view.
    m_down.clear();
    m_pending.clear();
}

void VXInputSDL::keyDown(const SDL_Event& event) {
    const SDL_Keycode key = event.key.keysym.sym;
    if (VXAlertDialog* alert = VXAlertDialog::current()) {
        alertKey(alert, event);
        return;
    }
    if (key == SDLK_BACKSPACE) {
        // Held down, it keeps deleting.
        if (m_view.isFirstResponder()) m_view.deleteBackward();
        return;
    }
    // Other keys ignore auto-repeat: a held Return inserts one newline and a held Escape sends one
    // back.
    if (event.key.repeat) return;
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        if (m_view.isFirstResponder()) {
            m_view.insertText("\n", 1);
            // A newline ends the input; when no one took it so, the keyboard closes anyway.
            if (m_view.isFirstResponder()) m_view.resignFirstResponder();
        }
        return;
    }
    if (key == SDLK_ESCAPE || event.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
        if (m_view.isFirstResponder()) {
            m_view.resignFirstResponder();
            return;
        }
        // Reached only when the view is not first responder, so Escape while typing just closes
        // the keyboard.
        VXDirector::sharedDirector()->getKeypadDispatcher()->dispatchKeypadMSG(kTypeBackClicked);
    }
}

void VXInputSDL::alertKey(VXAlertDialog* alert, const SDL_Event& event) {
    // An alert up takes every key: the back key only cancels it.
    const SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_BACKSPACE) {
        alert->deleteBackward();
    } else if (event.key.repeat) {
        return;
    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        alert->pressDefault();
    } else if (key == SDLK_ESCAPE || event.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
        alert->pressCancel();
    }
}

void VXInputSDL::windowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            enterForeground();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            m_view.setNeedsLayout();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            endApplication();
            break;
        default:
            break;
    }
}

void VXInputSDL::enterBackground() {
    // Lifts that happen while unfocused never arrive: no touch may stay open.
    m_view.cancelAllTouches();
    // Touches are cancelled on every loss, but the application hears of the background only once,
    // so focus lost followed by minimise sends a single notice.
    if (m_background) return;
    m_background = true;
    if (VXApplication* app = VXApplication::sharedApplicationIfAny()) app->applicationDidEnterBackground();
}

void VXInputSDL::enterForeground() {
    // Only a return from a recorded background notifies, so a first focus gain at start sends
    // nothing.
    if (!m_background) return;
    m_background = false;
    if (VXApplication* app = VXApplication::sharedApplicationIfAny()) app->applicationWillEnterForeground();
}

void VXInputSDL::endApplication() {
    VXDirector* director = VXDirector::sharedDirector();
    director->end();
    // Without a GL view the purge does not stop the frame driver: stop the loop here.
    if (!director->getOpenGLView()) VXRunLoop::main().stop();
}

NS_VX_END
