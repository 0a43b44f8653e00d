/*
 * Drives the director's main loop from a VXDisplayLink on the main run loop. The interval in
 * seconds becomes a count of 60 Hz refreshes, and each change replaces the link. doCaller makes
 * the view's GL context current and runs one director pass.
 */
#include "platform/VXDirectorCaller.h"

#include <climits>
#include <cmath>

#include "VXDirector.h"
#include "platform/linux/VXDesktopGLView.h"
#include "platform/linux/VXDisplayLink.h"
#include "platform/linux/VXRunLoop.h"

NS_VX_BEGIN

namespace {
VXDirectorCaller* s_sharedDirectorCaller = nullptr;
}  // namespace

VXDirectorCaller* VXDirectorCaller::sharedDirectorCaller() {
    if (!s_sharedDirectorCaller) s_sharedDirectorCaller = new VXDirectorCaller();
    return s_sharedDirectorCaller;
}

void VXDirectorCaller::destroy() {
    VXDirectorCaller* caller = s_sharedDirectorCaller;
    s_sharedDirectorCaller = nullptr;
    delete caller;
}

VXDirectorCaller::VXDirectorCaller() : m_displayLink(nullptr), m_interval(1) {}

VXDirectorCaller::~VXDirectorCaller() { delete m_displayLink; }

// Truncates toward zero: 0.5 s gives 30, and 1/120 s gives 0 (0.5 refreshes). NaN gives 0, and
// values beyond the int range clamp to its ends.
int VXDirectorCaller::intervalForSeconds(double seconds) {
    const double refreshes = seconds * 60.0;
    // Converting a double outside the int range is undefined; no caller means such a value.
    if (std::isnan(refreshes)) return 0;
    if (refreshes >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (refreshes <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(refreshes);
}

void VXDirectorCaller::setAnimationInterval(double seconds) {
    m_interval = intervalForSeconds(seconds);
    replaceDisplayLink();
}

void VXDirectorCaller::startMainLoop() { replaceDisplayLink(); }

void VXDirectorCaller::replaceDisplayLink() {
    // The old link is deleted before the new one is added, so only one link calls doCaller. This
    // holds even when setAnimationInterval runs before startMainLoop.
    delete m_displayLink;
    m_displayLink = new VXDisplayLink([this] { doCaller(); });
    m_displayLink->setFrameInterval(m_interval);
    m_displayLink->addToRunLoop(VXRunLoop::main());
}

void VXDirectorCaller::doCaller() {
    if (VXDesktopGLView* view = VXDesktopGLView::sharedEGLView()) view->makeContextCurrent();
    VXDirector::sharedDirector()->mainLoop();
}

NS_VX_END
