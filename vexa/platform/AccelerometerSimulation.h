// The platform's accelerometer in this system: samples come as text datagrams over UDP
// ("ignored,timestamp,x,y,z") instead of from a sensor.
#ifndef VEXA_PLATFORM_ACCELEROMETERSIMULATION_H
#define VEXA_PLATFORM_ACCELEROMETERSIMULATION_H

#include <deque>
#include <mutex>
#include <string>

#include "platform/VXAccelerometerDelegate.h"
#include "platform/VXLogLimiter.h"

NS_VX_BEGIN

class AccelerometerDispatcher;
class VXDatagramReceiver;

/**
 * Created by the first request for the platform's accelerometer: binds the UDP socket and
 * starts the receiving thread, which only queues each datagram's text under a lock. The main
 * thread drains the queue (`handlePendingSamples`), parses the samples and hands them to the
 * delegate in arrival order.
 *
 * The socket binds to the address under the configuration key "vexa.accelerometer.address"
 * ("127.0.0.1" by default; "0.0.0.0" takes samples from other machines) and the port under
 * "vexa.accelerometer.port" (10552 by default).
 */
class AccelerometerSimulation {
public:
    static const unsigned short kDefaultPort = 10552;
    /** Samples kept waiting for the main thread: what one frame needs (a sensor gives about
     *  two a frame; a paused director's frames are four times longer). Beyond it the oldest
     *  are dropped, so a flood of datagrams costs a frame no more than this many samples and
     *  the latest reading is always kept. */
    static constexpr size_t kMaxPendingSamples = 8;

    /** The shared instance, created (and receiving) on first use. */
    static AccelerometerSimulation* getAccelerometer();
    /** The shared instance when it exists, else null; creates nothing. */
    static AccelerometerSimulation* existingAccelerometer();
    /** Stops the thread, closes the socket and deletes the shared instance. */
    static void purgeAccelerometer();

    /** Reads "ignored,timestamp,x,y,z" (further fields ignored). A field that is not a number
     *  reads as 0. False for fewer than five fields. */
    static bool parseSample(const char* text, VXAcceleration* pSample);

    void setDelegate(AccelerometerDispatcher* pDelegate) { m_pDelegate = pDelegate; }
    AccelerometerDispatcher* getDelegate() const { return m_pDelegate; }
    /** Accepted and unused: samples come as they are sent. */
    void setUpdateInterval(double interval) { m_dUpdateInterval = interval; }

    /** Whether the socket is bound and the thread runs. */
    bool isReceiving() const;
    /** The bound port, 0 when not receiving. */
    unsigned short getPort() const;

    /** Main thread: delivers every queued sample to the delegate, in arrival order; drops the
     *  malformed ones. Repeated log lines (malformed samples, samples dropped for newer ones)
     *  are written once and then counted. */
    void handlePendingSamples();
    /** Datagrams taken by the main thread so far, malformed ones included. */
    size_t samplesTaken() const { return m_nTaken; }
    /** Datagrams dropped unread for newer ones so far. */
    size_t samplesDropped();

private:
    AccelerometerSimulation();
    ~AccelerometerSimulation();
    AccelerometerSimulation(const AccelerometerSimulation&) = delete;
    AccelerometerSimulation& operator=(const AccelerometerSimulation&) = delete;

    /** Receiving thread: queues one datagram's text. */
    void postSample(const char* text, size_t length);

    VXDatagramReceiver* m_pReceiver;
    AccelerometerDispatcher* m_pDelegate;
    double m_dUpdateInterval;
    std::mutex m_notificationLock;
    std::deque<std::string> m_notifications;  // guarded by m_notificationLock
    size_t m_nDropped;                        // guarded by m_notificationLock
    size_t m_nTaken;                          // main thread
    VXLogLimiter m_malformedLog;
    VXLogLimiter m_droppedLog;
};

NS_VX_END

#endif  // VEXA_PLATFORM_ACCELEROMETERSIMULATION_H
