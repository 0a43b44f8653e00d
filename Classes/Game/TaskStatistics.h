// The daily task's kind and progress, counted where a run may complete one of its steps.
#ifndef TAMBER_GAME_TASKSTATISTICS_H
#define TAMBER_GAME_TASKSTATISTICS_H

namespace Tamber {

class TaskStatistics {
public:
    /** `target`: completions the daily task asks for. */
    explicit TaskStatistics(int target);
    /** Reads "MissIndex" and "MissionComplateNum". */
    void readTask();
    /** Counts one completion unless the saved count already reached the target. */
    void addTaskNum();

    int taskKind;
    int completed;
    int target;
};

}  // namespace Tamber

#endif  // TAMBER_GAME_TASKSTATISTICS_H
