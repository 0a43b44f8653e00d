#include "VXFifo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace vexa {
namespace testkit {

Fifo::Fifo(const std::string& path) : m_path(path) {
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    m_thread = std::thread([this] { unblock(); });
}

Fifo::~Fifo() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_done = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void Fifo::unblock() {
    // A reader stuck in its open (or read) waits for a writer; one that opens and closes at
    // once lets it go on with nothing read. Without a reader the open fails, harmlessly.
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_wake.wait_for(guard, std::chrono::seconds(2), [this] { return m_done; })) {
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
}

}  // namespace testkit
}  // namespace vexa
