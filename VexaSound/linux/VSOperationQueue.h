// Linux stand-in for the platform's operation queues, as far as the audio engine uses them:
// each added operation runs at once on a worker thread of its own. Unlike the platform's queue,
// this one waits for its running operations when it is destroyed, so an operation never
// outlives the queue that owns it.
// Limitations: no priorities, dependencies, cancellation or concurrency limit.
// Dependencies: the C++ thread library.
#ifndef VEXASOUND_LINUX_VSOPERATIONQUEUE_H
#define VEXASOUND_LINUX_VSOPERATIONQUEUE_H

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace VexaSound {

class VSOperationQueue {
public:
    VSOperationQueue() {}
    /** Waits for the operations still running. */
    ~VSOperationQueue();
    VSOperationQueue(const VSOperationQueue&) = delete;
    VSOperationQueue& operator=(const VSOperationQueue&) = delete;

    void addOperation(std::function<void()> operation);
    /** Returns when every operation added so far has finished. Not from an operation. */
    void waitUntilAllOperationsAreFinished();

private:
    std::mutex m_lock;
    std::vector<std::thread> m_threads;
};

}  // namespace VexaSound

#endif  // VEXASOUND_LINUX_VSOPERATIONQUEUE_H
