// Linux stand-in for the main thread's run loop: a 60 Hz refresh clock that, on each refresh,
// runs its sources (the GL view's event pump) and then its display links (the frame driver).
// Paced mode sleeps to the next refresh (a steady 1/60 s timer; with a vsynced window the swap's
// wait for the monitor comes out of that sleep). Stepped mode runs refreshes back to back and
// makes the engine clock (vxReadClock) advance exactly 1/60 s per refresh, for tests and
// headless runs that must not depend on the speed of the machine.
// Limitations: main thread only; one run loop (the main one); a refresh that falls more than one
// period behind is skipped, not made up. Dependencies: the engine clock (VXClock).
#ifndef VEXA_PLATFORM_LINUX_VXRUNLOOP_H
#define VEXA_PLATFORM_LINUX_VXRUNLOOP_H

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXDisplayLink;

class VXRunLoop {
public:
    /** Refreshes per second of the stand-in display. */
    static constexpr int kRefreshRate = 60;

    /** The main thread's run loop. */
    static VXRunLoop& main();

    VXRunLoop();
    ~VXRunLoop();
    VXRunLoop(const VXRunLoop&) = delete;
    VXRunLoop& operator=(const VXRunLoop&) = delete;

    /** Adds a source called once per refresh, before the display links; returns its token. */
    int addSource(std::function<void()> source);
    /** Removes a source; safe from inside any source or callback. */
    void removeSource(int token);

    /** Runs refreshes until stop() is called or no display link is scheduled any more. */
    void run();
    /** The stepping entry point: turns stepped mode on (and leaves it on) and runs `count`
     *  refreshes back to back, or fewer when stop() is called; returns how many ran. With a
     *  frame interval of 1 that is `count` frames, each exactly 1/60 s after the last. */
    long runRefreshes(long count);
    /** Makes run() return (or runRefreshes stop) after the current refresh. */
    void stop() { m_stopRequested = true; }

    /** Stepped mode: no sleeping, and the engine clock reads a time that moves exactly 1/60 s
     *  per refresh, continuing from the real time at the first stepped refresh. Leaving stepped
     *  mode gives the engine back the system clock. */
    void setStepped(bool stepped);
    bool isStepped() const { return m_stepped; }

    /** Refreshes since the run loop was made. */
    long getRefreshCount() const { return m_refreshes; }
    /** Display links scheduled on this loop. */
    size_t getDisplayLinkCount() const { return m_links.size(); }

private:
    friend class VXDisplayLink;
    void addDisplayLink(VXDisplayLink* link);
    void removeDisplayLink(VXDisplayLink* link);

    // One refresh: advances the stepped clock, runs the sources, then the display links.
    void refresh();
    static bool readSteppedClock(long* seconds, int* microseconds, void* self);

    struct SourceEntry {
        int token;
        std::function<void()> source;
    };
    std::vector<SourceEntry> m_sources;
    std::vector<VXDisplayLink*> m_links;
    int m_nextToken = 1;
    long m_refreshes = 0;
    bool m_stopRequested = false;
    bool m_stepped = false;
    bool m_steppedClockStarted = false;
    int64_t m_steppedBaseUs = 0;  // real time at the first stepped refresh, in microseconds
    int64_t m_steppedTicks = 0;   // stepped refreshes since then
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXRUNLOOP_H
