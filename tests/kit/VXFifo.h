// A FIFO for tests of code that must refuse to open one. Should the code open it after all, a
// writer comes and goes every so often, so the test fails on what it reads rather than hangs.
#ifndef VEXA_TESTS_KIT_VXFIFO_H
#define VEXA_TESTS_KIT_VXFIFO_H

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vexa {
namespace testkit {

class Fifo {
public:
    /** Makes the FIFO at `path` (a test failure when it cannot). */
    explicit Fifo(const std::string& path);
    ~Fifo();
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    const std::string& path() const { return m_path; }

private:
    void unblock();

    std::string m_path;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXFIFO_H
