/*
 * Keeps one self-owned node ticking once a second. start constructs it; the constructor calls
 * onEnter itself to schedule globalUpdate and records the instance. stop clears that record before
 * onExit and release.
 */
#include "Public/GlobalSchedule.h"

#include "Public/Tools.h"
#include "platform/VXCommon.h"
#include "support/user_default/VXUserDefault.h"

using namespace vexa;

GlobalSchedule* GlobalSchedule::m_pSchedule = nullptr;

void GlobalSchedule::start(float a, float b) { new GlobalSchedule(a, b); }

void GlobalSchedule::stop() {
    if (!m_pSchedule) return;
    GlobalSchedule* schedule = m_pSchedule;
    // Cleared first so the destructor's check and a repeated stop both find no instance.
    m_pSchedule = nullptr;
    schedule->onExit();
    schedule->release();
}

GlobalSchedule::GlobalSchedule(float, float) {
    VXLog("GlobalSchedule()");
    onEnter();
    m_pSchedule = this;
}

GlobalSchedule::~GlobalSchedule() {
    VXLog("GlobalSchedule().~()");
    unschedule(schedule_selector(GlobalSchedule::globalUpdate));
    if (m_pSchedule == this) m_pSchedule = nullptr;
}

void GlobalSchedule::onEnter() {
    VXNode::onEnter();
    schedule(schedule_selector(GlobalSchedule::globalUpdate), 1.0f);
}

void GlobalSchedule::globalUpdate(float) {
    // The count stops at 3600, and each counted second is saved at once, so a restart resumes from
    // the last tick.
    if (Tamber::Tools::g_bOpenOnlineReward && g_OnLineTime < 3600) {
        ++g_OnLineTime;
        VXUserDefault::sharedUserDefault()->setIntegerForKey("olTimes", g_OnLineTime);
    }
}
