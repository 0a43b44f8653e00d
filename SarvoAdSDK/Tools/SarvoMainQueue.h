// The client's main queue: work handed over from other threads (HTTP completions, reachability
// reports) and work delayed on the main thread runs when the queue is drained on the main
// thread. Draining happens once per frame after `attachToDirector` (a per-frame update of the
// director's scheduler), or whenever the owner calls `drain`. Delays count on the engine's clock.
#ifndef SARVO_TOOLS_SARVOMAINQUEUE_H
#define SARVO_TOOLS_SARVOMAINQUEUE_H

#include <functional>
#include <mutex>
#include <vector>

#include "foundation/VXObject.h"

class SarvoMainQueue : public vexa::VXObject {
public:
    static SarvoMainQueue* sharedInstance();

    /** Runs `work` at the next drain. Any thread. */
    void post(std::function<void()> work);
    /** Runs `work` at the first drain at least `seconds` later on the engine's clock. */
    void postAfter(double seconds, std::function<void()> work);
    /** Runs what is due, in the order it was posted; work posted meanwhile waits for the next
     *  drain. Main thread. Returns the number of items run. */
    int drain();
    /** True while something is waiting (due or not). */
    bool hasPending();

    /** Drains once per frame from the director's scheduler (again after a new director). */
    void attachToDirector();

    void update(float dt) override;

    /** Seconds on the engine's clock. */
    static double now();

private:
    SarvoMainQueue() = default;
    struct Item {
        double due;
        std::function<void()> work;
    };
    std::mutex m_mutex;
    std::vector<Item> m_items;
    vexa::VXObject* m_scheduler = nullptr;  // the scheduler drained from, retained
};

#endif  // SARVO_TOOLS_SARVOMAINQUEUE_H
