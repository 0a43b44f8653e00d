/*
 * Holds the saved daily task's kind and completion count, read from user defaults when built, and
 * raises the saved count by one per call until it reaches target.
 */
#include "TaskStatistics.h"

#include "Public/Tools.h"
#include "support/user_default/VXUserDefault.h"

namespace Tamber {

TaskStatistics::TaskStatistics(int taskTarget) : taskKind(0), completed(0), target(taskTarget) { readTask(); }

void TaskStatistics::readTask() {
    vexa::VXUserDefault* store = vexa::VXUserDefault::sharedUserDefault();
    taskKind = store->getIntegerForKey("MissIndex", 0);
    completed = store->getIntegerForKey("MissionComplateNum", 0);
}

void TaskStatistics::addTaskNum() {
    // Compares the stored count, not completed, which this call does not refresh; call readTask to
    // see the new value.
    if (vexa::VXUserDefault::sharedUserDefault()->getIntegerForKey("MissionComplateNum", 0) < target)
        Tools::saveAndAdd("MissionComplateNum", 1);
}

}  // namespace Tamber
