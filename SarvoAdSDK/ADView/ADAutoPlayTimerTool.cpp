/*
 * Runs `block` on a repeating scheduler timer. create prepares a 3 s interval, adAutoPlayBegin
 * schedules it once, and adAutoPlayStop unschedules it and forgets the interval. A Begin after a
 * Stop therefore prepares 3 s again, not the interval given to adAutoPlayTime.
 */
#include "ADView/ADAutoPlayTimerTool.h"

#include "VXDirector.h"
#include "VXScheduler.h"

using namespace vexa;

ADAutoPlayTimerTool* ADAutoPlayTimerTool::create() {
    ADAutoPlayTimerTool* tool = new ADAutoPlayTimerTool();
    tool->initTimerWithTimeInterval(3.0);
    tool->autorelease();
    return tool;
}

ADAutoPlayTimerTool::~ADAutoPlayTimerTool() = default;

void ADAutoPlayTimerTool::initTimerWithTimeInterval(double seconds) {
    if (m_hasTimer) return;
    m_hasTimer = true;
    m_scheduled = false;
    m_interval = seconds;
}

void ADAutoPlayTimerTool::adAutoPlayTime(double seconds) {
    adAutoPlayStop();
    m_hasTimer = false;
    // A zero or negative interval leaves no timer, and the next Begin then falls back to 3 s.
    if (seconds > 0) initTimerWithTimeInterval(seconds);
}

void ADAutoPlayTimerTool::adAutoPlayBegin() {
    if (!m_hasTimer) initTimerWithTimeInterval(3.0);
    if (m_scheduled) return;
    m_scheduled = true;
    VXDirector::sharedDirector()->getScheduler()->scheduleSelector(
        schedule_selector(ADAutoPlayTimerTool::autoPlayAction), this, static_cast<float>(m_interval), false);
}

void ADAutoPlayTimerTool::adAutoPlayStop() {
    if (!m_hasTimer) return;
    if (m_scheduled) {
        VXDirector::sharedDirector()->getScheduler()->unscheduleSelector(
            schedule_selector(ADAutoPlayTimerTool::autoPlayAction), this);
    }
    m_scheduled = false;
    m_hasTimer = false;
}

void ADAutoPlayTimerTool::autoPlayAction(float) {
    if (!block) return;
    // A copy is what runs, so the callable survives if block is reassigned while it is running.
    std::function<void()> run = block;
    run();
}
