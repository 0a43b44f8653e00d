// UDP datagrams read by a thread of their own (stand-in for the phone's socket services).
#ifndef VEXA_PLATFORM_LINUX_VXDATAGRAMRECEIVER_H
#define VEXA_PLATFORM_LINUX_VXDATAGRAMRECEIVER_H

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/VXLogLimiter.h"
#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** One IPv4 UDP socket and the thread that reads it. `start` binds and starts; `stop` (or the
 *  destructor) wakes the thread, joins it and closes the socket. */
class VXDatagramReceiver {
public:
    /** Called on the receiving thread with each datagram's bytes, zero-terminated. */
    typedef std::function<void(const char* bytes, size_t length)> Handler;

    /** Longest datagram read; longer ones are cut to this. */
    static const size_t kMaxDatagram = 1024;

    VXDatagramReceiver();
    ~VXDatagramReceiver();

    /** Binds `address` (dotted IPv4, "0.0.0.0" for every address) and `port` (0 picks a free
     *  one) and starts the thread. False, with a log line and nothing left open, when the
     *  address is not one, or the socket, the bind or the thread cannot be made. */
    bool start(const std::string& address, unsigned short port, Handler handler);
    void stop();

    bool isRunning() const { return m_thread.joinable(); }
    /** The bound port, 0 when not running. */
    unsigned short getPort() const { return m_port; }

private:
    VXDatagramReceiver(const VXDatagramReceiver&) = delete;
    VXDatagramReceiver& operator=(const VXDatagramReceiver&) = delete;

    void threadLoop();
    void closeAll();

    int m_socket;
    int m_wake[2];  // written by stop(): ends the thread's wait
    unsigned short m_port;
    Handler m_handler;
    std::thread m_thread;
    VXLogLimiter m_failureLog{"VXDatagramReceiver: failed receives"};  // a broken socket fails for good
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXDATAGRAMRECEIVER_H
