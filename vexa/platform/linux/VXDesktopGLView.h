// Linux stand-in for the phone's GL view: the platform view that owns the window and its
// OpenGL ES 2.0 context (through VXES2Renderer), sizes the drawable, presents frames, and is the
// first receiver of touches, typed text and the on-screen keyboard.
//
// What it keeps of the phone's view: the surface size in pixels (points × content scale), layout
// (re-reading the drawable, refitting the design resolution after a window resize, and drawing a
// frame at once), presenting, view-to-surface conversion, the four touch handlers (at most 10
// touches per event, ids stable while a finger is down), the text-input protocol and the keyboard
// notifications with their conversion to design units.
// Desktop behaviour: SDL events reach it through VXInputSDL. The desktop has no on-screen
// keyboard: showing the keyboard starts SDL text input and reports a virtual keyboard over the
// lower 40 % of the view (will-show at once, did-show on the next refresh; hiding likewise).
// While it is shown, Return, Escape or any tap closes it, and touches open when it appeared are
// cancelled. Limitations: one view per process; no share groups and no retained back buffer (a
// request is logged); moving the view out of the keyboard's way only moves its recorded frame
// (logged), as the window's content cannot move. Dependencies: SDL2, VXES2Renderer, VXRunLoop,
// VXEGLView, the director, the IME dispatcher.
#ifndef VEXA_PLATFORM_LINUX_VXDESKTOPGLVIEW_H
#define VEXA_PLATFORM_LINUX_VXDESKTOPGLVIEW_H

#include <functional>
#include <memory>
#include <string>

#include "foundation/VXGeometry.h"
#include "platform/VXGL.h"

NS_VX_BEGIN

class VXES2Renderer;
class VXEGLViewProtocol;
class VXGLSurface;
class VXInputSDL;

/** Colour format names of the view: 16-bit RGB565, and 32-bit RGBA8 (any other name). */
extern const char* const kVXColorFormatRGB565;
extern const char* const kVXColorFormatRGBA8;

/** One platform touch: an id that stays the same from begin to end or cancel and differs between
 *  touches down together, and its location in the view's points (origin top left, y down). */
struct VXDesktopTouch {
    int id;
    float x;
    float y;
};

/** The keyboard changes the view reports, in the order a show or a hide goes through them. */
typedef enum {
    kVXKeyboardWillShow = 0,
    kVXKeyboardDidShow,
    kVXKeyboardWillHide,
    kVXKeyboardDidHide,
} vxKeyboardNotificationType;

/** What the keyboard conversion reads from the views. */
struct VXKeyboardGeometry {
    VXSize frameSize;         // the view's frame, points
    float contentScale;       // pixels per point
    float viewPortY;          // the engine view's viewport origin y, pixels
    float scaleX;             // the engine view's pixels per design unit
    float scaleY;
    int orientation;          // 1 portrait, 2 upside down, 3 landscape right, 4 landscape left
};

class VXDesktopGLView {
public:
    /** Creates the view (and its window) with the frame in points and becomes the shared view,
     *  replacing an earlier one. Defaults: kVXColorFormatRGB565, no depth buffer, no preserved
     *  back buffer, no multisampling. Null when no OpenGL ES 2.0 context can be made (logged as
     *  "OpenGL ES 2.O is required."). The window is headless when the launch options say so. */
    static VXDesktopGLView* viewWithFrame(const VXRect& frame);
    static VXDesktopGLView* viewWithFrame(const VXRect& frame, const char* pixelFormat);
    static VXDesktopGLView* viewWithFrame(const VXRect& frame, const char* pixelFormat, GLenum depthFormat);
    static VXDesktopGLView* viewWithFrame(const VXRect& frame, const char* pixelFormat, GLenum depthFormat,
                                          bool preserveBackbuffer, bool multiSampling, unsigned int numberOfSamples);
    /** The shared view, or null (none made yet, or removed). */
    static VXDesktopGLView* sharedEGLView();
    /** Title of windows made from now on. */
    static void setWindowTitle(const std::string& title);

    /** GL_RGB565 for kVXColorFormatRGB565, GL_RGBA8_OES for any other name. */
    static GLenum convertPixelFormat(const char* pixelFormat);

    /** Closes the window and destroys the view; sharedEGLView() is null afterwards. Not from
     *  inside the view's own event handling. */
    void removeFromSuperview();

    // Surface.

    /** Surface size in pixels: bounds × content scale, truncated. */
    int getWidth() const;
    int getHeight() const;
    /** Re-reads the drawable size, refits the design resolution when the window changed size,
     *  then draws a frame at once so the surface never shows stale content. When the frame
     *  buffer is incomplete after the resize, the failure is logged and no frame is drawn. */
    void layoutSubviews();
    /** Lays the view out at the start of the next refresh. */
    void setNeedsLayout() { m_needsLayout = true; }
    /** Presents the finished frame (a multisampled window resolves its samples as it does). */
    void swapBuffers();
    void makeContextCurrent();
    /** Called just before each frame is presented, with the frame still readable. */
    void setSwapObserver(std::function<void()> observer) { m_swapObserver = std::move(observer); }

    VXPoint convertPointFromViewToSurface(const VXPoint& point) const;
    VXRect convertRectFromViewToSurface(const VXRect& rect) const;

    /** Pixels, after the last layout. */
    VXSize surfaceSize() const { return m_size; }
    const std::string& pixelFormat() const { return m_pixelFormat; }
    GLenum depthFormat() const { return m_depthFormat; }
    VXGLSurface* context() const;
    VXES2Renderer* renderer() const { return m_renderer; }
    bool multiSampling() const { return m_multiSampling; }
    void setMultiSampling(bool multiSampling) { m_multiSampling = multiSampling; }

    /** The view's frame in points; the keyboard shift moves its origin. */
    const VXRect& getFrame() const { return m_frame; }
    VXRect getBounds() const { return VXRect(0, 0, m_frame.size.width, m_frame.size.height); }
    float getContentScaleFactor() const { return m_contentScale; }
    /** Pixels per point: the bounds become the drawable size over `scale`. */
    void setContentScaleFactor(float scale);

    // Touches.

    void touchesBegan(const VXDesktopTouch* touches, int count);
    void touchesMoved(const VXDesktopTouch* touches, int count);
    void touchesEnded(const VXDesktopTouch* touches, int count);
    void touchesCancelled(const VXDesktopTouch* touches, int count);
    /** A tap while the keyboard is shown: closes the keyboard; the tap goes no further. */
    void handleTouchesAfterKeyboardShow();
    /** Where touches and keyboard geometry go; null (the default) is VXEGLView::sharedOpenGLView(). */
    void setTouchTarget(VXEGLViewProtocol* target) { m_touchTarget = target; }
    VXEGLViewProtocol* touchTarget() const;
    /** Cancels every touch the engine has open and forgets the tracked ones (focus lost,
     *  keyboard shown). */
    void cancelAllTouches();

    // Text input.

    bool canBecomeFirstResponder();
    /** Takes the keyboard: starts text input and shows the virtual keyboard. */
    bool becomeFirstResponder();
    /** Gives the keyboard up: commits marked text, stops text input, hides the keyboard. */
    bool resignFirstResponder();
    bool isFirstResponder() const { return m_firstResponder; }
    bool hasText() const { return false; }
    /** Typed UTF-8 text (`length` bytes): drops the marked text and hands the text on. */
    void insertText(const char* text, int length);
    void deleteBackward();
    /** Text being composed; an empty text clears it. */
    void setMarkedText(const char* text);
    /** Commits the composed text as an insertion. */
    void unmarkText();
    bool hasMarkedText() const { return m_hasMarkedText; }
    const std::string& markedText() const { return m_markedText; }
    VXRect caretRect() const { return m_caretRect; }
    bool isKeyboardShown() const { return m_keyboardShown; }

    // Keyboard notifications.

    /** A keyboard change with its frames in the view's points: converted to design units
     *  (convertKeyboardFrames) and handed on; did-show records the caret and marks the keyboard
     *  shown, did-hide clears both. */
    void onKeyboardNotification(vxKeyboardNotificationType type, const VXRect& begin, const VXRect& end,
                                float duration);
    /** Steps 2 to 5 of the conversion: orientation, points to pixels, a viewport below the
     *  surface, pixels to design units. Gives the height the caret is measured against. */
    static void convertKeyboardFrames(const VXKeyboardGeometry& geometry, VXRect* begin, VXRect* end,
                                      float* caretHeight);
    /** Moves the view's frame `distance` design units up from where it was made (0 puts it back). */
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    /** Runs the keyboard handling again with the last will-show notification. */
    void doAnimationWhenAnotherEditBeClicked();

    /** The desktop event translation feeding this view. */
    VXInputSDL& input() { return *m_input; }

    ~VXDesktopGLView();

private:
    VXDesktopGLView();
    VXDesktopGLView(const VXDesktopGLView&) = delete;
    VXDesktopGLView& operator=(const VXDesktopGLView&) = delete;

    bool setupSurface(const VXRect& frame);
    VXKeyboardGeometry keyboardGeometry() const;
    // The engine view follows a window that changed size.
    void refitEngineView();
    // One refresh of the run loop: layout, keyboard notifications due, then SDL events.
    void refresh();
    // The virtual keyboard's moves.
    void showKeyboard();
    void hideKeyboard();
    VXRect keyboardFrame(bool onScreen) const;

    struct KeyboardNotification {
        bool valid = false;
        VXRect begin;
        VXRect end;
        float duration = 0;
    };
    enum KeyboardState { kKeyboardHidden, kKeyboardShowing, kKeyboardShown, kKeyboardHiding };

    VXES2Renderer* m_renderer = nullptr;
    std::string m_pixelFormat;
    GLenum m_depthFormat = 0;
    bool m_preserveBackbuffer = false;
    VXSize m_size;
    unsigned int m_requestedSamples = 0;
    bool m_useUITextField = true;
    bool m_hasMarkedText = false;
    std::string m_markedText;
    VXRect m_caretRect;
    VXRect m_originalRect;
    KeyboardNotification m_keyboardShowNotification;
    bool m_keyboardShown = false;
    bool m_multiSampling = false;

    VXRect m_frame;
    float m_contentScale = 1;
    bool m_needsLayout = true;
    bool m_laidOut = false;
    bool m_firstResponder = false;
    KeyboardState m_keyboardState = kKeyboardHidden;
    VXEGLViewProtocol* m_touchTarget = nullptr;
    std::function<void()> m_swapObserver;
    std::unique_ptr<VXInputSDL> m_input;
    int m_runLoopSource = 0;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXDESKTOPGLVIEW_H
