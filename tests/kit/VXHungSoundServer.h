// A sound server that accepts and never answers, as a hung PulseAudio or PipeWire is to its
// clients, on a unix socket for PULSE_SERVER=unix:<path> (or ALSA's shm plugin). It accepts in a
// thread of its own, so that no test can hang on it, and keeps every connection open while it
// lives (a closed one would end a device open that hangs), or for the time given and then drops
// it (the end of a wait that has no time limit of its own), noting the process that made each.
#ifndef VEXA_TESTS_KIT_VXHUNGSOUNDSERVER_H
#define VEXA_TESTS_KIT_VXHUNGSOUNDSERVER_H

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "VXTempDirs.h"

namespace vexa {
namespace testkit {

class HungSoundServer {
public:
    /** A connection's process, with its program name (argv[0]) read as it connected. */
    struct Peer {
        pid_t pid;
        std::string program;
    };

    /** `holdMs` < 0: every connection is kept while the server lives. */
    explicit HungSoundServer(const std::string& path, int holdMs = -1) : m_holdMs(holdMs) {
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (m_socket < 0 || path.size() >= sizeof address.sun_path) return;
        std::strcpy(address.sun_path, path.c_str());
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_socket, 8) != 0) return;
        m_listening = true;
        m_accepting = std::thread([this] { accept(); });
    }
    ~HungSoundServer() {
        m_stop = true;
        if (m_accepting.joinable()) m_accepting.join();
        for (const Connection& c : m_connections) ::close(c.fd);
        if (m_socket >= 0) ::close(m_socket);
    }
    HungSoundServer(const HungSoundServer&) = delete;
    HungSoundServer& operator=(const HungSoundServer&) = delete;

    bool listening() const { return m_listening; }
    std::vector<Peer> peers() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_peers;
    }

private:
    struct Connection {
        int fd;
        std::chrono::steady_clock::time_point dropAt;
    };

    void accept() {
        while (!m_stop) {
            dropHeld();
            pollfd ready{m_socket, POLLIN, 0};
            if (::poll(&ready, 1, 10) <= 0) continue;
            const int fd = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ucred peer{};
            socklen_t size = sizeof peer;
            ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size);
            // The peer waits for an answer that never comes, so it is still there to be read.
            const std::string cmdline = TempDirs::read("/proc/" + std::to_string(peer.pid) + "/cmdline");
            std::lock_guard<std::mutex> lock(m_mutex);
            m_connections.push_back({fd, std::chrono::steady_clock::now() + std::chrono::milliseconds(m_holdMs)});
            m_peers.push_back({peer.pid, cmdline.substr(0, cmdline.find('\0'))});
        }
    }

    void dropHeld() {
        if (m_holdMs < 0) return;
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto c = m_connections.begin(); c != m_connections.end();) {
            if (c->dropAt > now) {
                ++c;
                continue;
            }
            ::close(c->fd);
            c = m_connections.erase(c);
        }
    }

    const int m_holdMs;
    int m_socket = -1;
    bool m_listening = false;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<Connection> m_connections;
    std::vector<Peer> m_peers;
    std::thread m_accepting;
};

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXHUNGSOUNDSERVER_H
