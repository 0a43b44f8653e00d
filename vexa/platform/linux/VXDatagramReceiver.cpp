/*
 * Receives IPv4 UDP datagrams on a thread of its own and passes each one to a handler. start binds
 * the socket and reads back the bound port. It then opens a non-blocking wake-up pipe, and only
 * after that starts the thread. threadLoop waits on the pipe and the socket together, and it calls
 * the handler on the receiving thread. stop writes one byte to the pipe, joins the thread and then
 * closes every descriptor, so no descriptor is closed while the loop may still use it.
 */
#include "platform/linux/VXDatagramReceiver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/VXCommon.h"

NS_VX_BEGIN

namespace {

// Waits after a failed receive, doubling up to the longest, so that a broken socket does not
// spin; a good datagram starts over from the shortest.
const int kFirstBackoffMs = 10;
const int kLongestBackoffMs = 1000;

}  // namespace

VXDatagramReceiver::VXDatagramReceiver() : m_socket(-1), m_wake{-1, -1}, m_port(0) {}

VXDatagramReceiver::~VXDatagramReceiver() { stop(); }

bool VXDatagramReceiver::start(const std::string& address, unsigned short port, Handler handler) {
    // Starting again first releases the previous thread, socket and pipe, so a second start leaves
    // none of them open.
    stop();

    sockaddr_in addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        VXLog("VXDatagramReceiver: \"%s\" is not an IPv4 address", address.c_str());
        return false;
    }

    m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        VXLog("VXDatagramReceiver: no UDP socket (%s)", std::strerror(errno));
        closeAll();
        return false;
    }
    if (bind(m_socket, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        VXLog("VXDatagramReceiver: cannot bind %s:%u (%s)", address.c_str(), static_cast<unsigned>(port),
              std::strerror(errno));
        closeAll();
        return false;
    }
    // Reading the address back gives the real port when port 0 asked the system to pick one.
    sockaddr_in bound;
    socklen_t boundLength = sizeof bound;
    if (getsockname(m_socket, reinterpret_cast<sockaddr*>(&bound), &boundLength) != 0) {
        VXLog("VXDatagramReceiver: the bound port is unknown (%s)", std::strerror(errno));
        closeAll();
        return false;
    }
    // The pipe exists before the thread starts, because the thread's first poll already waits on
    // its read end.
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        VXLog("VXDatagramReceiver: no wake-up pipe (%s)", std::strerror(errno));
        closeAll();
        return false;
    }

    m_port = ntohs(bound.sin_port);
    // The handler is in place before the thread starts, since the thread calls it with no lock.
    m_handler = std::move(handler);
    try {
        m_thread = std::thread(&VXDatagramReceiver::threadLoop, this);
    } catch (const std::system_error& e) {
        VXLog("VXDatagramReceiver: no receiving thread (%s)", e.what());
        closeAll();
        return false;
    }
    return true;
}

void VXDatagramReceiver::stop() {
    if (m_thread.joinable()) {
        const char byte = 1;
        // The pipe is empty, so this cannot block or fail for want of room.
        while (write(m_wake[1], &byte, 1) < 0 && errno == EINTR) {
        }
        m_thread.join();
    }
    closeAll();
}

void VXDatagramReceiver::closeAll() {
    if (m_socket >= 0) close(m_socket);
    if (m_wake[0] >= 0) close(m_wake[0]);
    if (m_wake[1] >= 0) close(m_wake[1]);
    m_socket = -1;
    m_wake[0] = m_wake[1] = -1;
    m_port = 0;
    m_handler = nullptr;
}

void VXDatagramReceiver::threadLoop() {
    // The buffer has one byte beyond kMaxDatagram for the terminator written after each datagram.
    // recv is given only kMaxDatagram bytes, so longer datagrams are cut there.
    char buffer[kMaxDatagram + 1];
    int backoffMs = 0;  // the last wait after a failed receive; 0 after a good one
    for (;;) {
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {m_socket, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            VXLog("VXDatagramReceiver: wait failed (%s)", std::strerror(errno));
            return;
        }
        // The wake pipe is checked before the socket, so stop ends the loop even while datagrams
        // are still queued.
        if (fds[0].revents != 0) {
            return;  // stop()
        }
        if (fds[1].revents == 0) {
            continue;
        }

        // MSG_DONTWAIT means that if the socket is not readable after all, the call returns EAGAIN
        // instead of blocking where the wake pipe cannot reach it.
        const ssize_t received = recv(m_socket, buffer, kMaxDatagram, MSG_DONTWAIT);
        if (received < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            // While receives keep failing, the waits go 10, 20, 40, 80, 160, 320 and 640 ms, then
            // stay at 1000 ms.
            backoffMs = backoffMs == 0 ? kFirstBackoffMs : std::min(backoffMs * 2, kLongestBackoffMs);
            m_failureLog.log("VXDatagramReceiver: receive failed (%s); trying again in %d ms", std::strerror(errno),
                             backoffMs);
            pollfd wake = {m_wake[0], POLLIN, 0};
            // The backoff is a poll on the wake pipe, so stop is not held up for the rest of the
            // wait.
            if (poll(&wake, 1, backoffMs) > 0) {
                return;  // stop() while waiting
            }
            continue;
        }
        backoffMs = 0;
        if (received == 0) {
            continue;  // an empty datagram carries nothing
        }
        buffer[received] = '\0';
        m_handler(buffer, static_cast<size_t>(received));
    }
}

NS_VX_END
