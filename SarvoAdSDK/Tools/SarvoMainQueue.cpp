/*
 * Runs work handed to the main thread. post and postAfter append items under the mutex from any
 * thread; drain takes out the items whose time has come and runs them outside the lock, on the
 * main thread. attachToDirector hooks update, and so drain, into the director's scheduler once per
 * frame. An item from post has a due time of 0, so the next drain always runs it.
 */
#include "Tools/SarvoMainQueue.h"

#include "VXDirector.h"
#include "VXScheduler.h"
#include "platform/VXClock.h"
#include "platform/VXCommon.h"

SarvoMainQueue* SarvoMainQueue::sharedInstance() {
    // Created on the first call and never deleted, so the scheduler can keep calling update for
    // the life of the program.
    static SarvoMainQueue* instance = new SarvoMainQueue();
    return instance;
}

double SarvoMainQueue::now() {
    long seconds = 0;
    int micro = 0;
    // Gives 0 when the engine's clock cannot be read.
    if (!vexa::vxReadClock(&seconds, &micro)) return 0;
    return static_cast<double>(seconds) + micro / 1e6;
}

void SarvoMainQueue::post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items.push_back({0, std::move(work)});
}

void SarvoMainQueue::postAfter(double seconds, std::function<void()> work) {
    const double due = now() + seconds;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items.push_back({due, std::move(work)});
}

bool SarvoMainQueue::hasPending() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_items.empty();
}

int SarvoMainQueue::drain() {
    const double t = now();
    std::vector<Item> due;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Item> waiting;
        // Moves each item into either the due list or the waiting list, keeping the posting order
        // in both.
        for (Item& item : m_items) (item.due <= t ? due : waiting).push_back(std::move(item));
        // Work posted by the items run below lands in this new list, so it waits for the next
        // drain.
        m_items.swap(waiting);
    }
    // No catch here: work that failed half-way would leave what it changed half-changed. The
    // code that allocates by a reply's size (reading, unscrambling, keeping it) catches a lack of
    // memory itself and refuses the reply.
    for (Item& item : due) item.work();
    return static_cast<int>(due.size());
}

void SarvoMainQueue::attachToDirector() {
    vexa::VXScheduler* scheduler = vexa::VXDirector::sharedDirector()->getScheduler();
    if (!scheduler || scheduler == m_scheduler) return;
    // Retains the new scheduler before releasing the old one. A repeat call with the same
    // scheduler has already returned above, so the queue is never scheduled twice.
    scheduler->retain();
    if (m_scheduler) {
        static_cast<vexa::VXScheduler*>(m_scheduler)->unscheduleUpdateForTarget(this);
        m_scheduler->release();
    }
    m_scheduler = scheduler;
    // From now on this scheduler calls update each frame.
    scheduler->scheduleUpdateForTarget(this, 0, false);
}

void SarvoMainQueue::update(float) { drain(); }
