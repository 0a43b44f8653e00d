/*
 * Creates and runs one desktop view, which owns the renderer and its window. On the main run loop
 * it lays out and draws the surface, passes touches and typed text on to the engine, and plays out
 * a virtual keyboard. Each refresh lays out when asked, moves the keyboard state one step, then
 * pumps SDL events, which come back in through the touch and text methods. Every keyboard change
 * goes through onKeyboardNotification, which converts the frames from view points to design units
 * before the IME dispatcher gets them. Sizes are kept in two units: m_size in pixels and m_frame
 * in points, related by m_contentScale.
 */
#include "platform/linux/VXDesktopGLView.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "VXDirector.h"
#include "platform/VXEGLView.h"
#include "platform/VXES2Renderer.h"
#include "platform/linux/VXGLSurface.h"
#include "platform/linux/VXInputSDL.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXRunLoop.h"
#include "platform/linux/VXSystemLog.h"
#include "text_input_node/VXIMEDispatcher.h"

NS_VX_BEGIN

const char* const kVXColorFormatRGB565 = "EAGLColorFormat565";
const char* const kVXColorFormatRGBA8 = "EAGLColorFormatRGBA8";

namespace {

VXDesktopGLView* s_view = nullptr;
std::string s_windowTitle = "Vexa";

const int kMaxTouchesPerEvent = 10;
// The virtual keyboard: its share of the view's height and the length of its slide.
const float kKeyboardHeightShare = 0.4f;
const float kKeyboardAnimationDuration = 0.25f;
// The size of the small system font, which the caret keeps clear of the keyboard by.
const float kSmallSystemFontSize = 12.0f;
// The desktop window never rotates: frames are handled as in portrait.
const int kPortrait = 1;

}  // namespace

VXDesktopGLView* VXDesktopGLView::viewWithFrame(const VXRect& frame) {
    return viewWithFrame(frame, kVXColorFormatRGB565, 0, false, false, 0);
}

VXDesktopGLView* VXDesktopGLView::viewWithFrame(const VXRect& frame, const char* pixelFormat) {
    return viewWithFrame(frame, pixelFormat, 0, false, false, 0);
}

VXDesktopGLView* VXDesktopGLView::viewWithFrame(const VXRect& frame, const char* pixelFormat, GLenum depthFormat) {
    return viewWithFrame(frame, pixelFormat, depthFormat, false, false, 0);
}

VXDesktopGLView* VXDesktopGLView::viewWithFrame(const VXRect& frame, const char* pixelFormat, GLenum depthFormat,
                                                bool preserveBackbuffer, bool multiSampling,
                                                unsigned int numberOfSamples) {
    VXDesktopGLView* view = new VXDesktopGLView();
    // A null format falls back to RGB565, the same default the shorter overloads pass.
    view->m_pixelFormat = pixelFormat ? pixelFormat : kVXColorFormatRGB565;
    view->m_depthFormat = depthFormat;
    view->m_multiSampling = multiSampling;
    view->m_requestedSamples = numberOfSamples;
    view->m_preserveBackbuffer = preserveBackbuffer;
    // The new view is fully set up before the earlier shared view is deleted, so a failed setup
    // leaves the earlier view in place.
    if (!view->setupSurface(frame)) {
        delete view;
        return nullptr;
    }
    // One view per process: the newest replaces the one before.
    if (s_view) delete s_view;
    s_view = view;
    // The frame as made is the rest position that doAnimationWhenKeyboardMoveWithDuration offsets
    // from.
    view->m_originalRect = view->m_frame;
    view->m_keyboardShowNotification = KeyboardNotification();
    return view;
}

VXDesktopGLView* VXDesktopGLView::sharedEGLView() { return s_view; }

void VXDesktopGLView::setWindowTitle(const std::string& title) { s_windowTitle = title; }

GLenum VXDesktopGLView::convertPixelFormat(const char* pixelFormat) {
    // Only an exact match with kVXColorFormatRGB565 picks 16 bits; a null pointer,
    // kVXColorFormatRGBA8 and any other name all give RGBA8.
    return pixelFormat && std::strcmp(pixelFormat, kVXColorFormatRGB565) == 0 ? GL_RGB565 : GL_RGBA8_OES;
}

VXDesktopGLView::VXDesktopGLView() : m_input(new VXInputSDL(*this)) {}

VXDesktopGLView::~VXDesktopGLView() {
    // Removing the run-loop source keeps refresh, whose lambda captures this, from running after
    // deletion. Text input is switched off only if this view held the keyboard.
    if (s_view == this) s_view = nullptr;
    if (m_runLoopSource) VXRunLoop::main().removeSource(m_runLoopSource);
    if (m_firstResponder) VXInputSDL::setTextInputActive(false);
    delete m_renderer;
}

bool VXDesktopGLView::setupSurface(const VXRect& frame) {
    if (m_preserveBackbuffer) vxSystemLog("a retained back buffer is not available on the desktop; the request is dropped");
    VXSurfaceConfig layer;
    layer.width = static_cast<int>(frame.size.width);
    layer.height = static_cast<int>(frame.size.height);
    layer.headless = VXLaunchOptions::shared().headless;
    layer.title = s_windowTitle;
    m_renderer = VXES2Renderer::create(m_depthFormat, convertPixelFormat(m_pixelFormat.c_str()), m_multiSampling,
                                       m_requestedSamples, layer);
    if (!m_renderer) {
        vxSystemLog("OpenGL ES 2.O is required.");
        return false;
    }
    VXES2Renderer::checkGLError(__func__, __LINE__);

    // Pixels per point: what the window system gives a high-density window (1 elsewhere).
    VXGLSurface* surface = m_renderer->context();
    int windowWidth = 0;
    int windowHeight = 0;
    if (SDL_Window* window = surface->getSDLWindow()) SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    // The content scale is drawable pixels over window points. A 1600-pixel drawable in an
    // 800-point window gives 2, which makes the frame 800 points wide. With no window, or a zero
    // width, the scale is 1.
    m_contentScale = windowWidth > 0 ? static_cast<float>(surface->getWidth()) / windowWidth : 1.0f;
    m_frame = VXRect(frame.origin.x, frame.origin.y, surface->getWidth() / m_contentScale,
                     surface->getHeight() / m_contentScale);
    m_size = VXSize(static_cast<float>(surface->getWidth()), static_cast<float>(surface->getHeight()));

    // SDL starts with text input on; the view takes text only while it holds the keyboard.
    VXInputSDL::setTextInputActive(false);
    // From here on each turn of the main run loop calls refresh. The first call lays the view out,
    // because m_needsLayout starts true.
    m_runLoopSource = VXRunLoop::main().addSource([this] { refresh(); });
    return true;
}

// The view deletes itself; through the destructor sharedEGLView() becomes null, and the caller's
// pointer must not be used again.
void VXDesktopGLView::removeFromSuperview() { delete this; }

VXGLSurface* VXDesktopGLView::context() const { return m_renderer ? m_renderer->context() : nullptr; }

int VXDesktopGLView::getWidth() const { return static_cast<int>(m_frame.size.width * m_contentScale); }

int VXDesktopGLView::getHeight() const { return static_cast<int>(m_frame.size.height * m_contentScale); }

void VXDesktopGLView::setContentScaleFactor(float scale) {
    // The negated comparison also turns away NaN, besides zero and negative scales.
    if (!(scale > 0)) return;
    m_contentScale = scale;
    // The pixel size stays the same; only the point size follows the new scale, and the next
    // refresh lays the view out again.
    m_frame.size = VXSize(m_size.width / scale, m_size.height / scale);
    m_originalRect.size = m_frame.size;
    setNeedsLayout();
}

void VXDesktopGLView::makeContextCurrent() {
    if (m_renderer) m_renderer->context()->makeCurrent();
}

void VXDesktopGLView::refresh() {
    if (m_needsLayout) layoutSubviews();
    // The virtual keyboard finishes its slide one refresh after it started.
    if (m_keyboardState == kKeyboardShowing) {
        m_keyboardState = kKeyboardShown;
        onKeyboardNotification(kVXKeyboardDidShow, keyboardFrame(false), keyboardFrame(true),
                               kKeyboardAnimationDuration);
    } else if (m_keyboardState == kKeyboardHiding) {
        m_keyboardState = kKeyboardHidden;
        onKeyboardNotification(kVXKeyboardDidHide, keyboardFrame(true), keyboardFrame(false),
                               kKeyboardAnimationDuration);
    }
    m_input->pump();
}

void VXDesktopGLView::layoutSubviews() {
    m_needsLayout = false;
    // resizeFromLayer reports whether the frame buffer is complete at the new size. The size is
    // recorded either way.
    const bool complete = m_renderer->resizeFromLayer();
    const VXSize backing = m_renderer->backingSize();
    const bool resized = !backing.equals(m_size);
    m_size = backing;
    if (resized) {
        m_frame.size = VXSize(m_size.width / m_contentScale, m_size.height / m_contentScale);
        m_originalRect.size = m_frame.size;
        // The first layout only records the size; the engine view is refitted only for later size
        // changes.
        if (m_laidOut) refitEngineView();
    }
    m_laidOut = true;
    if (!complete) {
        // Drawing into an incomplete frame buffer only raises GL errors.
        vxSystemLog("the view's frame buffer is incomplete after resizing to %dx%d; no frame drawn",
                    static_cast<int>(m_size.width), static_cast<int>(m_size.height));
        return;
    }
    VXDirector::sharedDirector()->drawScene();
}

void VXDesktopGLView::refitEngineView() {
    VXEGLView* engineView = VXEGLView::sharedOpenGLView();
    // The policy and design size are read before setFrameSize so they can be applied again to the
    // new frame size. With kResolutionUnKnown nothing is reapplied.
    const ResolutionPolicy policy = engineView->getResolutionPolicy();
    const VXSize design = engineView->getDesignResolutionSize();
    engineView->setFrameSize(m_size.width, m_size.height);
    if (policy != kResolutionUnKnown) engineView->setDesignResolutionSize(design.width, design.height, policy);
}

void VXDesktopGLView::swapBuffers() {
    // The observer runs before the swap, while the back buffer still holds the finished frame.
    if (m_swapObserver) m_swapObserver();
    m_renderer->context()->swapBuffers();
}

VXPoint VXDesktopGLView::convertPointFromViewToSurface(const VXPoint& point) const {
    const VXRect bounds = getBounds();
    // This scales by surface pixels over bounds points: with bounds 800 points wide and a
    // 1600-pixel surface, x = 100 becomes 200.
    return VXPoint((point.x - bounds.origin.x) / bounds.size.width * m_size.width,
                   (point.y - bounds.origin.y) / bounds.size.height * m_size.height);
}

VXRect VXDesktopGLView::convertRectFromViewToSurface(const VXRect& rect) const {
    const VXRect bounds = getBounds();
    return VXRect((rect.origin.x - bounds.origin.x) / bounds.size.width * m_size.width,
                  (rect.origin.y - bounds.origin.y) / bounds.size.height * m_size.height,
                  rect.size.width * m_size.width / bounds.size.width,
                  rect.size.height * m_size.height / bounds.size.height);
}

// Touches.

VXEGLViewProtocol* VXDesktopGLView::touchTarget() const {
    return m_touchTarget ? m_touchTarget : VXEGLView::sharedOpenGLView();
}

namespace {

// The platform's touch set as the engine takes it: parallel arrays of at most ten entries, in
// surface pixels.
struct TouchArrays {
    int ids[kMaxTouchesPerEvent] = {0};
    float xs[kMaxTouchesPerEvent] = {0};
    float ys[kMaxTouchesPerEvent] = {0};
    int count = 0;

    TouchArrays(const VXDesktopTouch* touches, int n, float scale) {
        // i and count advance together, so touches past the tenth are dropped, and a zero or
        // negative n gives an empty set.
        for (int i = 0; i < n && count < kMaxTouchesPerEvent; ++i, ++count) {
            ids[count] = touches[i].id;
            // Points times the content scale give the surface pixels the engine takes.
            xs[count] = touches[i].x * scale;
            ys[count] = touches[i].y * scale;
        }
    }
};

}  // namespace

void VXDesktopGLView::touchesBegan(const VXDesktopTouch* touches, int count) {
    // While the keyboard is up, a new touch only closes it. Moves, ends and cancels are dropped,
    // since the touches open when the keyboard appeared were already cancelled.
    if (m_keyboardShown) {
        handleTouchesAfterKeyboardShow();
        return;
    }
    TouchArrays a(touches, count, m_contentScale);
    touchTarget()->handleTouchesBegin(a.count, a.ids, a.xs, a.ys);
}

void VXDesktopGLView::touchesMoved(const VXDesktopTouch* touches, int count) {
    if (m_keyboardShown) return;
    TouchArrays a(touches, count, m_contentScale);
    touchTarget()->handleTouchesMove(a.count, a.ids, a.xs, a.ys);
}

void VXDesktopGLView::touchesEnded(const VXDesktopTouch* touches, int count) {
    if (m_keyboardShown) return;
    TouchArrays a(touches, count, m_contentScale);
    touchTarget()->handleTouchesEnd(a.count, a.ids, a.xs, a.ys);
}

void VXDesktopGLView::touchesCancelled(const VXDesktopTouch* touches, int count) {
    if (m_keyboardShown) return;
    TouchArrays a(touches, count, m_contentScale);
    touchTarget()->handleTouchesCancel(a.count, a.ids, a.xs, a.ys);
}

void VXDesktopGLView::handleTouchesAfterKeyboardShow() {
    // The tap is consumed; closing the keyboard keeps input from getting stuck behind it.
    if (m_firstResponder) resignFirstResponder();
}

void VXDesktopGLView::cancelAllTouches() {
    touchTarget()->cancelAllTouches();
    m_input->forgetTouches();
}

// Text input.

bool VXDesktopGLView::canBecomeFirstResponder() {
    // Asking clears any marked text as a side effect. The answer is false only while
    // m_useUITextField is set, which resignFirstResponder does and becomeFirstResponder undoes.
    m_hasMarkedText = false;
    m_markedText.clear();
    return !m_useUITextField;
}

bool VXDesktopGLView::becomeFirstResponder() {
    // Clearing m_useUITextField first means the check below always passes. Text input is switched
    // on only when the view did not already hold the keyboard.
    m_useUITextField = false;
    if (!canBecomeFirstResponder()) return false;
    if (!m_firstResponder) {
        m_firstResponder = true;
        VXInputSDL::setTextInputActive(true);
    }
    showKeyboard();
    return true;
}

bool VXDesktopGLView::resignFirstResponder() {
    m_useUITextField = true;
    if (m_firstResponder) {
        // Text still being composed is committed before the keyboard goes.
        unmarkText();
        m_firstResponder = false;
        VXInputSDL::setTextInputActive(false);
    }
    hideKeyboard();
    return true;
}

void VXDesktopGLView::insertText(const char* text, int length) {
    m_hasMarkedText = false;
    m_markedText.clear();
    if (!text || length < 1) return;
    VXIMEDispatcher::sharedDispatcher()->dispatchInsertText(text, length);
}

void VXDesktopGLView::deleteBackward() {
    m_hasMarkedText = false;
    m_markedText.clear();
    VXIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

void VXDesktopGLView::setMarkedText(const char* text) {
    // A null text clears the composition just as an empty one does.
    m_markedText = text ? text : "";
    m_hasMarkedText = !m_markedText.empty();
}

void VXDesktopGLView::unmarkText() {
    if (!m_hasMarkedText) return;
    std::string text;
    // Swapping empties the stored text before dispatch, so a handler that reads or sets marked
    // text sees nothing pending.
    text.swap(m_markedText);
    m_hasMarkedText = false;
    VXIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), static_cast<int>(text.size()));
}

// Keyboard.

VXRect VXDesktopGLView::keyboardFrame(bool onScreen) const {
    const float width = m_frame.size.width;
    const float height = m_frame.size.height;
    // The height is rounded to whole points. A 480-point view gives int(192.5) = 192, so on screen
    // the keyboard spans y 288 to 480, and off screen it starts at y 480.
    const float keyboard = static_cast<float>(static_cast<int>(height * kKeyboardHeightShare + 0.5f));
    return VXRect(0, onScreen ? height - keyboard : height, width, keyboard);
}

void VXDesktopGLView::showKeyboard() {
    // Repeated shows are ignored. From hidden, will-show is sent now and refresh sends did-show on
    // the next turn.
    if (m_keyboardState == kKeyboardShowing || m_keyboardState == kKeyboardShown) return;
    const bool fromHiding = m_keyboardState == kKeyboardHiding;
    m_keyboardState = kKeyboardShowing;
    // If a hide was asked for but did-hide has not yet been sent (m_keyboardShown is still true),
    // the keyboard goes straight back to shown. It sends a zero-length will-show with both frames
    // on screen, and no did-show follows.
    if (fromHiding && m_keyboardShown) {
        // It never went down: it is up again at once.
        m_keyboardState = kKeyboardShown;
        onKeyboardNotification(kVXKeyboardWillShow, keyboardFrame(true), keyboardFrame(true), 0);
        return;
    }
    onKeyboardNotification(kVXKeyboardWillShow, keyboardFrame(false), keyboardFrame(true), kKeyboardAnimationDuration);
}

void VXDesktopGLView::hideKeyboard() {
    if (m_keyboardState == kKeyboardHidden || m_keyboardState == kKeyboardHiding) return;
    // Will-hide is sent now; refresh sends did-hide on the next turn, and that is what clears
    // m_keyboardShown.
    m_keyboardState = kKeyboardHiding;
    onKeyboardNotification(kVXKeyboardWillHide, keyboardFrame(true), keyboardFrame(false), kKeyboardAnimationDuration);
}

VXKeyboardGeometry VXDesktopGLView::keyboardGeometry() const {
    // The viewport and scales come from the touch target, so setting another target also changes
    // how keyboard frames convert.
    VXEGLViewProtocol* engineView = touchTarget();
    VXKeyboardGeometry g;
    g.frameSize = m_frame.size;
    g.contentScale = m_contentScale;
    g.viewPortY = engineView->getViewPortRect().origin.y;
    g.scaleX = engineView->getScaleX();
    g.scaleY = engineView->getScaleY();
    g.orientation = kPortrait;
    return g;
}

void VXDesktopGLView::convertKeyboardFrames(const VXKeyboardGeometry& g, VXRect* begin, VXRect* end,
                                            float* caretHeight) {
    VXRect& b = *begin;
    VXRect& e = *end;
    const float fw = g.frameSize.width;
    const float fh = g.frameSize.height;
    float height = fh;
    switch (g.orientation) {
        case 1:
            // Portrait flips y from top-down to bottom-up. The on-screen keyboard of a 480-point
            // view (y 288, height 192) becomes y = 480 − 288 − 192 = 0, and its off-screen frame
            // becomes y = −192.
            b.origin.y = fh - b.origin.y - b.size.height;
            e.origin.y = fh - e.origin.y - e.size.height;
            break;
        case 2:
            b.origin.x = fw - b.origin.x - b.size.width;
            e.origin.x = fw - e.origin.x - e.size.width;
            break;
        case 3:
            // Landscape swaps x with y and width with height, and the caret height becomes the
            // frame width.
            b = VXRect(b.origin.y, b.origin.x, b.size.height, b.size.width);
            e = VXRect(e.origin.y, e.origin.x, e.size.height, e.size.width);
            height = fw;
            break;
        case 4:
            b = VXRect(b.origin.y, fw - b.origin.x - b.size.width, b.size.height, b.size.width);
            e = VXRect(e.origin.y, fw - e.origin.x - e.size.width, e.size.height, e.size.width);
            height = fw;
            break;
        default:
            break;
    }
    const float s = g.contentScale;
    b = VXRect(b.origin.x * s, b.origin.y * s, b.size.width * s, b.size.height * s);
    e = VXRect(e.origin.x * s, e.origin.y * s, e.size.width * s, e.size.height * s);
    // A viewport starting below the surface (negative y) moves the begin frame down by that amount
    // and makes both frames taller by it. With viewPortY = −20, a begin frame at y 0 with height
    // 384 becomes y −20 with height 404; the end frame only grows in height.
    if (g.viewPortY < 0) {
        const float d = g.viewPortY;
        b.origin.y += d;
        b.size.height -= d;
        e.size.height -= d;
    }
    // Dividing by the engine's pixels per design unit gives design units; a scale of 2 halves
    // every value.
    const float sx = 1.0f / g.scaleX;
    const float sy = 1.0f / g.scaleY;
    b = VXRect(b.origin.x * sx, b.origin.y * sy, b.size.width * sx, b.size.height * sy);
    e = VXRect(e.origin.x * sx, e.origin.y * sy, e.size.width * sx, e.size.height * sy);
    // The caret height stays in frame points; the scaling steps above do not touch it.
    if (caretHeight) *caretHeight = height;
}

void VXDesktopGLView::onKeyboardNotification(vxKeyboardNotificationType type, const VXRect& begin,
                                             const VXRect& end, float duration) {
    VXRect b = begin;
    VXRect e = end;
    float height = 0;
    convertKeyboardFrames(keyboardGeometry(), &b, &e, &height);
    VXIMEKeyboardNotificationInfo info = {b, e, duration};
    VXIMEDispatcher* dispatcher = VXIMEDispatcher::sharedDispatcher();
    switch (type) {
        case kVXKeyboardWillShow:
            m_keyboardShowNotification.valid = true;
            // The unconverted point frames are stored, so a replay converts them again with the
            // geometry current at that time.
            m_keyboardShowNotification.begin = begin;
            m_keyboardShowNotification.end = end;
            m_keyboardShowNotification.duration = duration;
            dispatcher->dispatchKeyboardWillShow(info);
            break;
        case kVXKeyboardDidShow:
            dispatcher->dispatchKeyboardDidShow(info);
            // The caret sits one small font size above the keyboard's top, measured down from the
            // frame height. For a 480-point view whose converted end frame has y 0 and height 192,
            // y = 480 − (0 + 192 + 12) = 276.
            m_caretRect = VXRect(e.origin.x, height - (e.origin.y + e.size.height + kSmallSystemFontSize),
                                 e.size.width, 0);
            m_keyboardShown = true;
            // Touches open now would get no end while the keyboard is up.
            cancelAllTouches();
            break;
        case kVXKeyboardWillHide:
            dispatcher->dispatchKeyboardWillHide(info);
            break;
        case kVXKeyboardDidHide:
            // Did-hide clears the caret before dispatch but marks the keyboard hidden only
            // afterwards, so the handlers still see it as shown.
            m_caretRect = VXRect(0, 0, 0, 0);
            dispatcher->dispatchKeyboardDidHide(info);
            m_keyboardShown = false;
            break;
    }
}

void VXDesktopGLView::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance) {
    (void)duration;
    // A negative distance counts as 0, which puts the frame back at its original origin.
    if (distance < 0) distance = 0;
    distance *= touchTarget()->getScaleY();
    // Design units times scaleY give pixels, and pixels over the content scale give points. For
    // example, 30 units at scaleY 2 with a content scale of 2 move the frame 30 points up.
    if (m_contentScale != 0) distance /= m_contentScale;
    m_frame.origin = VXPoint(m_originalRect.origin.x, m_originalRect.origin.y - distance);
    m_frame.size = m_originalRect.size;
    if (distance != 0) vxSystemLog("the desktop window's content cannot move out of the keyboard's way");
}

void VXDesktopGLView::doAnimationWhenAnotherEditBeClicked() {
    // Nothing is replayed until a will-show has been recorded.
    if (!m_keyboardShowNotification.valid) return;
    const KeyboardNotification n = m_keyboardShowNotification;
    onKeyboardNotification(kVXKeyboardWillShow, n.begin, n.end, n.duration);
}

NS_VX_END
