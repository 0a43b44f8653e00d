// The frame driver: owns the display link and, every `interval` display refreshes, makes the GL
// view's context current and runs the director's main loop. It is the only thing that drives
// frames. Main thread only.
#ifndef VEXA_PLATFORM_VXDIRECTORCALLER_H
#define VEXA_PLATFORM_VXDIRECTORCALLER_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXDisplayLink;

class VXDirectorCaller {
public:
    /** The shared frame driver, made on first use with an interval of 1 and no display link. */
    static VXDirectorCaller* sharedDirectorCaller();
    /** Destroys the shared frame driver and its display link; the next sharedDirectorCaller()
     *  makes a new one. Safe from inside doCaller (the GL view's end runs there). */
    static void destroy();

    /** Replaces the display link by one that fires every `seconds` × 60 refreshes (truncated). */
    void setAnimationInterval(double seconds);
    /** Replaces the display link by a fresh one with the current interval. */
    void startMainLoop();
    /** The per-frame callback: the GL view's context becomes current, then the director's
     *  mainLoop runs. Nothing else. */
    void doCaller();

    /** Display refreshes per frame. */
    int getInterval() const { return m_interval; }
    void setInterval(int interval) { m_interval = interval; }
    /** The current display link, or null. */
    VXDisplayLink* getDisplayLink() const { return m_displayLink; }

    /** Refreshes per frame for an interval in seconds: seconds × 60 truncated toward zero
     *  (1/60 → 1, 1/30 → 2, 0.25 → 15, 1/45 → 1); values beyond the int range are clamped. */
    static int intervalForSeconds(double seconds);

private:
    VXDirectorCaller();
    ~VXDirectorCaller();
    VXDirectorCaller(const VXDirectorCaller&) = delete;
    VXDirectorCaller& operator=(const VXDirectorCaller&) = delete;

    // Invalidates the current link and schedules a new one with `m_interval` on the main loop.
    void replaceDisplayLink();

    VXDisplayLink* m_displayLink;
    int m_interval;
};

NS_VX_END

#endif  // VEXA_PLATFORM_VXDIRECTORCALLER_H
