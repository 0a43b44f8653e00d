/*
 * Drives the main loop's refreshes: each refresh runs the registered source callbacks in the order
 * they were added, then the scheduled display links. run() paces refreshes with a steady-clock
 * sleep of one period (1/kRefreshRate s) and returns once stop() was called or no link remains.
 * runRefreshes() switches to stepped mode and runs a fixed count back to back. While stepped, the
 * engine clock is redirected to readSteppedClock, which computes the time from a base taken once
 * plus the number of stepped refreshes, so successive frames read exactly 1/60 s apart.
 */
#include "platform/linux/VXRunLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/VXClock.h"
#include "platform/linux/VXDisplayLink.h"

NS_VX_BEGIN

VXRunLoop& VXRunLoop::main() {
    // Function-local static: built on the first call and destroyed at exit, when its destructor
    // hands the engine back the system clock if it was stepped.
    static VXRunLoop loop;
    return loop;
}

VXRunLoop::VXRunLoop() {}

VXRunLoop::~VXRunLoop() {
    setStepped(false);
    // Links that outlive the loop have their m_loop cleared, so they do not point at a destroyed
    // loop.
    for (VXDisplayLink* link : m_links) link->m_loop = nullptr;
}

int VXRunLoop::addSource(std::function<void()> source) {
    // Tokens start at 1 and only grow, so a removed source's token is not handed out again.
    const int token = m_nextToken++;
    m_sources.push_back(SourceEntry{token, std::move(source)});
    return token;
}

void VXRunLoop::removeSource(int token) {
    // Removing an unknown or already removed token changes nothing.
    m_sources.erase(std::remove_if(m_sources.begin(), m_sources.end(),
                                   [token](const SourceEntry& e) { return e.token == token; }),
                    m_sources.end());
}

void VXRunLoop::addDisplayLink(VXDisplayLink* link) {
    // Adding a link twice keeps one entry, so it still refreshes once per refresh.
    if (std::find(m_links.begin(), m_links.end(), link) == m_links.end()) m_links.push_back(link);
}

void VXRunLoop::removeDisplayLink(VXDisplayLink* link) {
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
}

// Installed as the engine clock source while stepped, with `self` being the loop. Example: a base
// of 10,000,000 us and 4 ticks give 10,000,000 + 66,666 us, read as 10 s and 66,666 us.
bool VXRunLoop::readSteppedClock(long* seconds, int* microseconds, void* self) {
    const auto* loop = static_cast<const VXRunLoop*>(self);
    // 1/60 s = 50000/3 us: whole refreshes land on whole microseconds every third step.
    const int64_t us = loop->m_steppedBaseUs + loop->m_steppedTicks * 50000 / 3;
    *seconds = static_cast<long>(us / 1000000);
    *microseconds = static_cast<int>(us % 1000000);
    return true;
}

void VXRunLoop::setStepped(bool stepped) {
    if (stepped == m_stepped) return;
    m_stepped = stepped;
    if (stepped) {
        // The base is taken only the first time, so leaving and re-entering stepped mode resumes
        // from the stepped time already reached, not from the real time.
        if (!m_steppedClockStarted) {
            long s = 0;
            int us = 0;
            vxReadClock(&s, &us);
            m_steppedBaseUs = static_cast<int64_t>(s) * 1000000 + us;
            m_steppedTicks = 0;
            m_steppedClockStarted = true;
        }
        vxSetClockSource(&VXRunLoop::readSteppedClock, this);
    } else {
        vxSetClockSource(nullptr, nullptr);
    }
}

void VXRunLoop::refresh() {
    ++m_refreshes;
    // Ticking before the sources run means everything during refresh N reads base + N/60 s.
    if (m_stepped) ++m_steppedTicks;

    // Sources and links may add or remove sources and links (or themselves) while they run:
    // walk snapshots and skip what has gone in the meantime.
    std::vector<int> tokens;
    tokens.reserve(m_sources.size());
    for (const SourceEntry& e : m_sources) tokens.push_back(e.token);
    for (int token : tokens) {
        auto it = std::find_if(m_sources.begin(), m_sources.end(),
                               [token](const SourceEntry& e) { return e.token == token; });
        if (it == m_sources.end()) continue;
        // The callback is copied before it runs, so a source that removes its own entry does not
        // destroy the function it is running.
        std::function<void()> source = it->source;
        source();
    }
    const std::vector<VXDisplayLink*> links = m_links;
    for (VXDisplayLink* link : links) {
        if (std::find(m_links.begin(), m_links.end(), link) != m_links.end()) link->refresh();
    }
}

void VXRunLoop::run() {
    using Clock = std::chrono::steady_clock;
    const Clock::duration period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(1000000000 / kRefreshRate));
    // Reset on entry, so a stop() made before run() is ignored.
    m_stopRequested = false;
    Clock::time_point next = Clock::now();
    while (!m_stopRequested && !m_links.empty()) {
        if (!m_stepped) {
            // next moves by whole periods from the previous target rather than from now, so small
            // lateness does not add up to drift.
            if (Clock::now() < next) std::this_thread::sleep_until(next);
            next += period;
        }
        refresh();
        if (!m_stepped) {
            // A refresh that took longer than a period drops the refreshes it missed.
            const Clock::time_point now = Clock::now();
            if (now - next > period) next = now;
        }
    }
    m_stopRequested = false;
}

long VXRunLoop::runRefreshes(long count) {
    // Stepped mode stays on afterwards, so a later run() also runs without sleeping.
    setStepped(true);
    m_stopRequested = false;
    long done = 0;
    while (done < count && !m_stopRequested) {
        refresh();
        ++done;
    }
    m_stopRequested = false;
    return done;
}

NS_VX_END
