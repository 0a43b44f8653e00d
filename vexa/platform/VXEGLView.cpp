/*
 * Adapts the shared desktop platform view to the engine's view protocol. The constructor copies
 * the platform surface size into both frame and design size. Every other method looks the platform
 * view up again on each call and skips its work when there is none, as after end().
 */
#include "platform/VXEGLView.h"

#include "platform/VXDirectorCaller.h"
#include "platform/VXPlatformAssert.h"
#include "platform/linux/VXDesktopGLView.h"

NS_VX_BEGIN

VXEGLView::VXEGLView() {
    VXDesktopGLView* view = VXDesktopGLView::sharedEGLView();
    VXPlatformAssert(view);
    setFrameSize(static_cast<float>(view->getWidth()), static_cast<float>(view->getHeight()));
}

VXEGLView::~VXEGLView() {}

VXEGLView* VXEGLView::sharedOpenGLView() {
    static VXEGLView instance;
    return &instance;
}

void VXEGLView::end() {
    // The frame driver and its display link are destroyed before the platform view is removed, so
    // no further frame is started for the view that is being removed.
    VXDirectorCaller::destroy();
    if (VXDesktopGLView* view = VXDesktopGLView::sharedEGLView()) view->removeFromSuperview();
}

bool VXEGLView::isOpenGLReady() { return VXDesktopGLView::sharedEGLView() != nullptr; }

void VXEGLView::swapBuffers() {
    if (VXDesktopGLView* view = VXDesktopGLView::sharedEGLView()) view->swapBuffers();
}

void VXEGLView::setIMEKeyboardState(bool bOpen) {
    VXDesktopGLView* view = VXDesktopGLView::sharedEGLView();
    if (!view) return;
    if (bOpen) {
        view->becomeFirstResponder();
    } else {
        view->resignFirstResponder();
    }
}

bool VXEGLView::setContentScaleFactor(float contentScaleFactor) {
    VXPlatformAssert(m_eResolutionPolicy == kResolutionUnKnown);
    m_fScaleX = contentScaleFactor;
    m_fScaleY = contentScaleFactor;
    if (VXDesktopGLView* view = VXDesktopGLView::sharedEGLView()) view->setNeedsLayout();
    return true;
}

NS_VX_END
