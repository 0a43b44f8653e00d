// Linux stand-in for the phone's display-link timer: calls its callback once every
// `frameInterval` refreshes of a 60 Hz display, on the main thread, while it is added to the
// main run loop (VXRunLoop), which supplies the refreshes.
// Limitations: the refreshes are the run loop's 60 Hz clock, not the monitor's; a frame
// interval below 1 fires on every refresh. Dependencies: VXRunLoop.
#ifndef VEXA_PLATFORM_LINUX_VXDISPLAYLINK_H
#define VEXA_PLATFORM_LINUX_VXDISPLAYLINK_H

#include <functional>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXRunLoop;

class VXDisplayLink {
public:
    explicit VXDisplayLink(std::function<void()> callback);
    /** Invalidates the link. Safe from inside its own callback. */
    ~VXDisplayLink();
    VXDisplayLink(const VXDisplayLink&) = delete;
    VXDisplayLink& operator=(const VXDisplayLink&) = delete;

    /** Refreshes per call of the callback; takes effect from the next call on. */
    void setFrameInterval(int refreshes);
    int getFrameInterval() const { return m_frameInterval; }

    /** Schedules the link on `loop`: the first call comes `frameInterval` refreshes later. */
    void addToRunLoop(VXRunLoop& loop);
    /** Removes the link from its run loop for good; the callback is not called again. */
    void invalidate();
    bool isScheduled() const { return m_loop != nullptr; }

private:
    friend class VXRunLoop;
    // One refresh of the run loop; calls the callback when the interval is reached.
    void refresh();

    std::function<void()> m_callback;
    VXRunLoop* m_loop = nullptr;
    int m_frameInterval = 1;
    int m_countdown = 1;
    bool m_invalid = false;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXDISPLAYLINK_H
