#include "platform/linux/VXDisplayLink.h"

#include "platform/linux/VXRunLoop.h"

NS_VX_BEGIN

VXDisplayLink::VXDisplayLink(std::function<void()> callback) : m_callback(std::move(callback)) {}

VXDisplayLink::~VXDisplayLink() { invalidate(); }

void VXDisplayLink::setFrameInterval(int refreshes) {
    // A display link never fires more often than the display refreshes.
    m_frameInterval = refreshes < 1 ? 1 : refreshes;
    if (m_countdown > m_frameInterval) m_countdown = m_frameInterval;
}

void VXDisplayLink::addToRunLoop(VXRunLoop& loop) {
    if (m_invalid || m_loop) return;
    m_countdown = m_frameInterval;
    m_loop = &loop;
    loop.addDisplayLink(this);
}

void VXDisplayLink::invalidate() {
    m_invalid = true;
    if (m_loop) {
        m_loop->removeDisplayLink(this);
        m_loop = nullptr;
    }
}

void VXDisplayLink::refresh() {
    if (--m_countdown > 0) return;
    m_countdown = m_frameInterval;
    // The callback may destroy this link (the frame driver is torn down when the director ends).
    std::function<void()> callback = m_callback;
    if (callback) callback();
}

NS_VX_END
