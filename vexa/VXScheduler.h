// Calls game and engine code as time passes: per-frame updates in priority order, then
// selector timers target by target.
#ifndef VEXA_VXSCHEDULER_H
#define VEXA_VXSCHEDULER_H

#include <climits>
#include <vector>

#include "foundation/VXObject.h"

NS_VX_BEGIN

/** Repeat count of a timer that fires until it is unscheduled. */
#define kVXRepeatForever (UINT_MAX - 1)

/** Priority of the action manager's per-frame update: it runs before every other one. */
enum {
    kVXPrioritySystem = INT_MIN,
    kVXPriorityNonSystemMin = kVXPrioritySystem + 1,
};

class VXScheduler;
struct _listEntry;
struct _hashUpdateEntry;
struct _hashSelectorEntry;

/** One selector of a target, called every interval, a number of times or for ever. Made by
 *  VXScheduler::scheduleSelector only. */
class VXTimer : public VXObject {
public:
    VXTimer();
    ~VXTimer() override;

    /** `repeat` is the number of firings after the first (kVXRepeatForever: no end). The
     *  timer ends itself through `scheduler` once it has fired repeat + 1 times. */
    bool initWithTarget(VXScheduler* scheduler, VXObject* target, SEL_SCHEDULE selector, float interval,
                        unsigned int repeat, float delay);

    float getInterval() const { return m_fInterval; }
    void setInterval(float interval) { m_fInterval = interval; }
    SEL_SCHEDULE getSelector() const { return m_pfnSelector; }

    /** Fires at most once per call; the first call after scheduling only starts the timer. */
    void update(float dt) override;

private:
    VXScheduler* m_pScheduler;  // the scheduler that owns the timer; not retained
    VXObject* m_pTarget;        // not retained: the target's record holds it
    float m_fElapsed;           // -1: not started
    bool m_bRunForever;
    bool m_bUseDelay;
    unsigned int m_uTimesExecuted;
    unsigned int m_uRepeat;
    float m_fDelay;
    float m_fInterval;
    SEL_SCHEDULE m_pfnSelector;
};

/** The director owns one; nodes reach it through the director. Main thread only.
 *
 *  Callbacks may schedule and unschedule anything (their own timer and target included)
 *  while `update` runs: a removed timer lives until its firing returns, and a per-frame
 *  update removed during the frame is taken out at the end of that frame. */
class VXScheduler : public VXObject {
public:
    VXScheduler();
    ~VXScheduler() override;

    float getTimeScale() const { return m_fTimeScale; }
    /** Factor for every later frame's delta (1 normal, below 1 slow motion). */
    void setTimeScale(float timeScale) { m_fTimeScale = timeScale; }

    /** The frame step: per-frame updates (negative, zero, positive priority), then timers. */
    void update(float dt) override;

    /** Calls `selector` every `interval` seconds (0: every frame) for ever, starting at once. */
    void scheduleSelector(SEL_SCHEDULE selector, VXObject* target, float interval, bool paused);
    /** Calls `selector` after `delay`, then every `interval`, repeat + 1 times in all. For a
     *  selector already scheduled for the target only the interval changes. `paused` applies
     *  only to a target that has no timer yet. */
    void scheduleSelector(SEL_SCHEDULE selector, VXObject* target, float interval, unsigned int repeat,
                          float delay, bool paused);
    /** Calls the target's update(float) every frame; lower priorities run first, equal ones in
     *  order of registration. A target already registered only takes the paused flag. */
    void scheduleUpdateForTarget(VXObject* target, int priority, bool paused);

    void unscheduleSelector(SEL_SCHEDULE selector, VXObject* target);
    void unscheduleUpdateForTarget(const VXObject* target);
    /** Every timer of the target and its per-frame update. */
    void unscheduleAllForTarget(VXObject* target);
    /** Everything: every timer and every per-frame update, the action manager's included. */
    void unscheduleAll();
    /** Every timer (and the update of every target that has one), and the per-frame updates
     *  with a priority of at least `minPriority`. */
    void unscheduleAllWithMinPriority(int minPriority);

    /** Pauses (resumes) both the timers and the per-frame update of the target. */
    void pauseTarget(VXObject* target);
    void resumeTarget(VXObject* target);
    bool isTargetPaused(VXObject* target);

private:
    void removeHashElement(_hashSelectorEntry* element);
    void removeUpdateFromHash(_listEntry* entry);
    _listEntry* addUpdateRecord(_listEntry** list, VXObject* target, int priority, bool paused);
    void priorityIn(_listEntry** list, VXObject* target, int priority, bool paused);
    void appendIn(_listEntry** list, VXObject* target, bool paused);
    /** Calls `unschedule` for each target, every one kept alive until its call is over. */
    template <class Target>
    void unscheduleEach(const std::vector<VXObject*>& targets, void (VXScheduler::*unschedule)(Target*));

    float m_fTimeScale;
    _listEntry* m_pUpdatesNegList;
    _listEntry* m_pUpdates0List;
    _listEntry* m_pUpdatesPosList;
    _hashUpdateEntry* m_pHashForUpdates;
    _hashSelectorEntry* m_pHashForTimers;  // visited in first-insertion order
    _hashSelectorEntry* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
    bool m_bUpdateHashLocked;
};

NS_VX_END

#endif  // VEXA_VXSCHEDULER_H
