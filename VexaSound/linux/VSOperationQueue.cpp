/*
 * Starts each added operation at once on a thread of its own, and keeps the threads in a locked
 * list that waiting, and so destruction, empties and joins.
 */
#include "linux/VSOperationQueue.h"

namespace VexaSound {

VSOperationQueue::~VSOperationQueue() { waitUntilAllOperationsAreFinished(); }

void VSOperationQueue::addOperation(std::function<void()> operation) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_threads.emplace_back(std::move(operation));
}

void VSOperationQueue::waitUntilAllOperationsAreFinished() {
    for (;;) {
        std::vector<std::thread> running;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Threads are taken out under the lock but joined outside it, so operations can still
            // be added meanwhile; the loop repeats until a swap finds none left.
            running.swap(m_threads);
        }
        if (running.empty()) return;
        for (std::thread& t : running) t.join();
    }
}

}  // namespace VexaSound
