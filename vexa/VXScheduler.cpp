/*
 * Runs per-frame updates and selector timers for targets. Per-frame updates sit in three doubly
 * linked lists split by the sign of their priority, with a hash from target to entry; timers are
 * grouped per target in a second hash. Both hashes retain their targets. update(dt) calls the
 * unpaused updates in negative, zero, then positive order, fires the timers of each unpaused
 * target, then frees the updates marked for removal. Removals requested while update runs are
 * deferred: update entries are only marked, and an emptied timer entry that is being walked is
 * only flagged, then freed once its walk is done.
 */
#include "VXScheduler.h"

#include <cstdlib>
#include <initializer_list>
#include <vector>

#include <uthash.h>
#include <utlist.h>

#include "foundation/VXArray.h"

NS_VX_BEGIN

// One per-frame update in one of the three priority lists.
struct _listEntry {
    _listEntry* prev;
    _listEntry* next;
    VXObject* target;
    // Within its list, entries stay sorted by ascending priority.
    int priority;
    bool paused;
    bool markedForDeletion;
};

// Finds a target's list entry; holds the target's reference.
struct _hashUpdateEntry {
    // The head of the list holding the entry, so removal can unlink it without knowing its
    // priority.
    _listEntry** list;
    _listEntry* entry;
    VXObject* target;
    UT_hash_handle hh;
};

// The selector timers of one target; holds the target's reference.
struct _hashSelectorEntry {
    // The target's VXTimers; once scheduleSelector has finished, the array holds the timers'
    // references.
    _vxArray* timers;
    VXObject* target;
    // Index of the timer update is firing; unscheduleSelector shifts it when it removes a timer.
    unsigned int timerIndex;
    // The timer being fired, and whether an extra reference was taken on it because it was removed
    // during its own callback; update releases that reference afterwards.
    VXTimer* currentTimer;
    bool currentTimerSalvaged;
    bool paused;
    UT_hash_handle hh;
};

// VXTimer

VXTimer::VXTimer()
    : m_pScheduler(nullptr),
      m_pTarget(nullptr),
      m_fElapsed(-1),
      m_bRunForever(false),
      m_bUseDelay(false),
      m_uTimesExecuted(0),
      m_uRepeat(0),
      m_fDelay(0),
      m_fInterval(0),
      m_pfnSelector(nullptr) {}

VXTimer::~VXTimer() {}

// An elapsed time of -1 marks a timer that has not been stepped yet. A positive delay makes the
// first firing wait for the delay instead of the interval. Always returns true.
bool VXTimer::initWithTarget(VXScheduler* scheduler, VXObject* target, SEL_SCHEDULE selector, float interval,
                             unsigned int repeat, float delay) {
    m_pScheduler = scheduler;
    m_pTarget = target;
    m_pfnSelector = selector;
    m_fElapsed = -1;
    m_fInterval = interval;
    m_fDelay = delay;
    m_bUseDelay = delay > 0.0f;
    m_uRepeat = repeat;
    m_bRunForever = repeat == kVXRepeatForever;
    return true;
}

// Example: interval 0.5, repeat 2, no delay, dt 0.3. Frame 1 only zeroes elapsed. Elapsed then
// goes 0.3, then 0.6, which fires with 0.6 (count 1). This repeats for count 2 and count 3. Since
// 3 > 2, the timer unschedules itself, so repeat n fires n+1 times.
void VXTimer::update(float dt) {
    if (m_fElapsed == -1) {
        // The frame in which the timer is first stepped does not count.
        m_fElapsed = 0;
        m_uTimesExecuted = 0;
        return;
    }
    m_fElapsed += dt;
    if (m_bRunForever && !m_bUseDelay) {
        if (m_fElapsed >= m_fInterval) {
            (m_pTarget->*m_pfnSelector)(m_fElapsed);
            m_fElapsed = 0;  // the surplus beyond the interval is dropped
        }
        return;
    }
    if (m_bUseDelay) {
        if (m_fElapsed >= m_fDelay) {
            (m_pTarget->*m_pfnSelector)(m_fElapsed);
            // The surplus beyond the delay carries into the first interval; from then on the
            // interval branches apply.
            m_fElapsed -= m_fDelay;
            ++m_uTimesExecuted;
            m_bUseDelay = false;
        }
    } else if (m_fElapsed >= m_fInterval) {
        (m_pTarget->*m_pfnSelector)(m_fElapsed);
        m_fElapsed = 0;
        ++m_uTimesExecuted;
    }
    // A timer without a scheduler is never removed here.
    if (!m_bRunForever && m_uTimesExecuted > m_uRepeat && m_pScheduler) {
        m_pScheduler->unscheduleSelector(m_pfnSelector, m_pTarget);
    }
}

// VXScheduler

VXScheduler::VXScheduler()
    : m_fTimeScale(1.0f),
      m_pUpdatesNegList(nullptr),
      m_pUpdates0List(nullptr),
      m_pUpdatesPosList(nullptr),
      m_pHashForUpdates(nullptr),
      m_pHashForTimers(nullptr),
      m_pCurrentTarget(nullptr),
      m_bCurrentTargetSalvaged(false),
      m_bUpdateHashLocked(false) {}

VXScheduler::~VXScheduler() { unscheduleAll(); }

// The element is freed here, so the caller must not use it afterwards.
void VXScheduler::removeHashElement(_hashSelectorEntry* element) {
    VXObject* target = element->target;
    vxArrayFree(element->timers);
    HASH_DEL(m_pHashForTimers, element);
    free(element);
    // Last: releasing the target may run its destructor, which may call back in here.
    VX_SAFE_RELEASE(target);
}

// Repeats forever, with no delay.
void VXScheduler::scheduleSelector(SEL_SCHEDULE selector, VXObject* target, float interval, bool paused) {
    scheduleSelector(selector, target, interval, kVXRepeatForever, 0.0f, paused);
}

// A null selector or target is ignored. The paused flag applies only when the target's entry is
// created; later calls keep the target's pause state.
void VXScheduler::scheduleSelector(SEL_SCHEDULE selector, VXObject* target, float interval, unsigned int repeat,
                                   float delay, bool paused) {
    if (!selector || !target) return;
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (!element) {
        element = static_cast<_hashSelectorEntry*>(calloc(1, sizeof(*element)));
        if (!element) uthash_fatal("out of memory");
        element->target = target;
        target->retain();
        HASH_ADD_PTR(m_pHashForTimers, target, element);
        element->paused = paused;
    }

    if (!element->timers) {
        element->timers = vxArrayNew(10);
    } else {
        for (unsigned int i = 0; i < element->timers->num; ++i) {
            VXTimer* timer = static_cast<VXTimer*>(element->timers->arr[i]);
            // Scheduling the same selector again only changes its interval; the new repeat and
            // delay are ignored.
            if (timer->getSelector() == selector) {
                timer->setInterval(interval);
                return;
            }
        }
    }

    // The array takes its own reference, so the release leaves the array as the timer's owner.
    VXTimer* timer = new VXTimer();
    timer->initWithTarget(this, target, selector, interval, repeat, delay);
    vxArrayAppendObjectWithResize(element->timers, timer);
    timer->release();
}

// Removes the first timer with this selector; scheduleSelector keeps at most one per selector.
void VXScheduler::unscheduleSelector(SEL_SCHEDULE selector, VXObject* target) {
    if (!target || !selector) return;
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (!element) return;

    for (unsigned int i = 0; i < element->timers->num; ++i) {
        VXTimer* timer = static_cast<VXTimer*>(element->timers->arr[i]);
        if (timer->getSelector() != selector) continue;
        // The timer being fired must outlive its own callback.
        if (timer == element->currentTimer && !element->currentTimerSalvaged) {
            element->currentTimer->retain();
            element->currentTimerSalvaged = true;
        }
        vxArrayRemoveObjectAtIndex(element->timers, i, true);
        // Keep the firing loop on the timer that followed the removed one.
        if (element->timerIndex >= i) --element->timerIndex;
        // A target left without timers is dropped, unless update is walking it; in that case
        // update frees it after the walk.
        if (element->timers->num == 0) {
            if (m_pCurrentTarget == element) {
                m_bCurrentTargetSalvaged = true;
            } else {
                removeHashElement(element);
            }
        }
        return;
    }
}

// Returns the entry unlinked, and the caller links it. The hash record retains the target.
_listEntry* VXScheduler::addUpdateRecord(_listEntry** list, VXObject* target, int priority, bool paused) {
    _listEntry* entry = static_cast<_listEntry*>(calloc(1, sizeof(_listEntry)));
    _hashUpdateEntry* record = static_cast<_hashUpdateEntry*>(calloc(1, sizeof(_hashUpdateEntry)));
    if (!entry || !record) uthash_fatal("out of memory");
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;
    record->target = target;
    target->retain();
    record->list = list;
    record->entry = entry;
    HASH_ADD_PTR(m_pHashForUpdates, target, record);
    return entry;
}

// Example: list -5, -3, -3, -1; inserting -3 stops at -1 and goes before it, after both existing
// -3 entries.
void VXScheduler::priorityIn(_listEntry** list, VXObject* target, int priority, bool paused) {
    _listEntry* entry = addUpdateRecord(list, target, priority, paused);
    // Before the first entry of a strictly greater priority: equal ones keep arrival order.
    _listEntry* element = nullptr;
    DL_FOREACH(*list, element) {
        if (priority < element->priority) break;
    }
    if (element) {
        DL_PREPEND_ELEM(*list, element, entry);
    } else {
        DL_APPEND(*list, entry);
    }
}

// All entries in the zero list share priority 0, so appending keeps arrival order.
void VXScheduler::appendIn(_listEntry** list, VXObject* target, bool paused) {
    _listEntry* entry = addUpdateRecord(list, target, 0, paused);
    DL_APPEND(*list, entry);
}

void VXScheduler::scheduleUpdateForTarget(VXObject* target, int priority, bool paused) {
    if (!target) return;
    _hashUpdateEntry* record = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, record);
    if (record) {
        // Already registered: a removal pending in this frame is cancelled; the priority
        // and the place in the list stay.
        record->entry->paused = paused;
        record->entry->markedForDeletion = false;
        return;
    }
    // Zero goes to its own list, negatives to the negative list, positives to the positive list.
    if (priority == 0) {
        appendIn(&m_pUpdates0List, target, paused);
    } else if (priority < 0) {
        priorityIn(&m_pUpdatesNegList, target, priority, paused);
    } else {
        priorityIn(&m_pUpdatesPosList, target, priority, paused);
    }
}

// Unlinks and frees both the entry and its record. The target is released last, after no structure
// refers to it.
void VXScheduler::removeUpdateFromHash(_listEntry* entry) {
    _hashUpdateEntry* record = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &entry->target, record);
    if (!record) return;
    VXObject* target = record->target;
    DL_DELETE(*record->list, record->entry);
    free(record->entry);
    HASH_DEL(m_pHashForUpdates, record);
    free(record);
    target->release();
}

void VXScheduler::unscheduleUpdateForTarget(const VXObject* target) {
    if (!target) return;
    VXObject* key = const_cast<VXObject*>(target);
    _hashUpdateEntry* record = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &key, record);
    if (!record) return;
    // While update runs, freeing would pull an entry out from under its list walk. The entry is
    // only marked, and update removes it at the end of the frame.
    if (m_bUpdateHashLocked) {
        record->entry->markedForDeletion = true;
    } else {
        removeUpdateFromHash(record->entry);
    }
}

// Every timer goes, but only the updates whose priority is at least kVXPrioritySystem.
void VXScheduler::unscheduleAll() { unscheduleAllWithMinPriority(kVXPrioritySystem); }

void VXScheduler::unscheduleAllWithMinPriority(int minPriority) {
    // Releasing a target may run its destructor, which may unschedule other targets, entries
    // the walk would step on next: walk a list of the targets instead, each kept alive until
    // its turn has passed.
    std::vector<VXObject*> targets;
    for (_hashSelectorEntry* element = m_pHashForTimers; element;
         element = static_cast<_hashSelectorEntry*>(element->hh.next)) {
        targets.push_back(element->target);
    }
    // Timers are removed for every target, whatever minPriority is.
    unscheduleEach(targets, &VXScheduler::unscheduleAllForTarget);

    targets.clear();
    _listEntry* entry = nullptr;
    // The negative list is checked only when minPriority is negative, and the zero list is taken
    // whole when minPriority is at most 0.
    if (minPriority < 0) {
        DL_FOREACH(m_pUpdatesNegList, entry) {
            if (entry->priority >= minPriority) targets.push_back(entry->target);
        }
    }
    if (minPriority <= 0) {
        DL_FOREACH(m_pUpdates0List, entry) { targets.push_back(entry->target); }
    }
    DL_FOREACH(m_pUpdatesPosList, entry) {
        if (entry->priority >= minPriority) targets.push_back(entry->target);
    }
    unscheduleEach(targets, &VXScheduler::unscheduleUpdateForTarget);
}

// Every target is retained before any is unscheduled, so releases from earlier turns cannot
// destroy a later target before its call.
template <class Target>
void VXScheduler::unscheduleEach(const std::vector<VXObject*>& targets, void (VXScheduler::*unschedule)(Target*)) {
    for (VXObject* target : targets) target->retain();
    for (VXObject* target : targets) {
        (this->*unschedule)(target);
        target->release();
    }
}

void VXScheduler::unscheduleAllForTarget(VXObject* target) {
    if (!target) return;
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (element) {
        // The timer in the middle of its callback is kept alive until update releases it.
        if (element->currentTimer && vxArrayContainsObject(element->timers, element->currentTimer) &&
            !element->currentTimerSalvaged) {
            element->currentTimer->retain();
            element->currentTimerSalvaged = true;
        }
        vxArrayRemoveAllObjects(element->timers);
        if (m_pCurrentTarget == element) {
            m_bCurrentTargetSalvaged = true;
        } else {
            removeHashElement(element);
        }
    }
    // The target's per-frame update is also removed, deferred if update is running.
    unscheduleUpdateForTarget(target);
}

// Pauses the target's timers and its per-frame update alike.
void VXScheduler::pauseTarget(VXObject* target) {
    if (!target) return;
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (element) element->paused = true;
    _hashUpdateEntry* record = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, record);
    if (record) record->entry->paused = true;
}

void VXScheduler::resumeTarget(VXObject* target) {
    if (!target) return;
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (element) element->paused = false;
    _hashUpdateEntry* record = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, record);
    if (record) record->entry->paused = false;
}

// When the target has both, the timer entry's flag is the answer.
bool VXScheduler::isTargetPaused(VXObject* target) {
    if (!target) return false;
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (element) return element->paused;
    _hashUpdateEntry* record = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, record);
    if (record) return record->entry->paused;
    return false;
}

void VXScheduler::update(float dt) {
    m_bUpdateHashLocked = true;
    // Example: time scale 0.5 turns dt 0.016 into 0.008 for every update and timer.
    if (m_fTimeScale != 1.0f) dt *= m_fTimeScale;

    _listEntry* entry = nullptr;
    _listEntry* next = nullptr;
    // Each head is read when its walk starts: earlier updates may have added entries.
    for (_listEntry** list : {&m_pUpdatesNegList, &m_pUpdates0List, &m_pUpdatesPosList}) {
        // The next entry is read before each call, so a callback that marks its own entry does not
        // break the walk; marked entries are skipped.
        DL_FOREACH_SAFE(*list, entry, next) {
            if (!entry->paused && !entry->markedForDeletion) entry->target->update(dt);
        }
    }

    for (_hashSelectorEntry* element = m_pHashForTimers; element;) {
        m_pCurrentTarget = element;
        m_bCurrentTargetSalvaged = false;
        if (!element->paused) {
            // The count is re-read after every timer: callbacks may add and remove timers.
            for (element->timerIndex = 0; element->timerIndex < element->timers->num; ++element->timerIndex) {
                element->currentTimer = static_cast<VXTimer*>(element->timers->arr[element->timerIndex]);
                element->currentTimerSalvaged = false;
                element->currentTimer->update(dt);
                if (element->currentTimerSalvaged) element->currentTimer->release();
                element->currentTimer = nullptr;
            }
        }
        // The next element is taken before the current one may be freed below.
        element = static_cast<_hashSelectorEntry*>(element->hh.next);
        // The element is freed only if it was emptied during its walk and no callback added a
        // timer back.
        if (m_bCurrentTargetSalvaged && m_pCurrentTarget->timers->num == 0) removeHashElement(m_pCurrentTarget);
    }

    // Removals requested during the frame take effect now.
    for (_listEntry** list : {&m_pUpdatesNegList, &m_pUpdates0List, &m_pUpdatesPosList}) {
        DL_FOREACH_SAFE(*list, entry, next) {
            if (entry->markedForDeletion) removeUpdateFromHash(entry);
        }
    }

    // From here on, unscheduleUpdateForTarget frees entries at once again.
    m_bUpdateHashLocked = false;
    m_pCurrentTarget = nullptr;
}

NS_VX_END
