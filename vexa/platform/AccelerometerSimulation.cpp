/*
 * Simulates the platform accelerometer from UDP text datagrams. The constructor reads the address
 * and port from VXConfiguration and starts a VXDatagramReceiver, whose thread calls postSample to
 * append each text to a bounded queue under m_notificationLock. The main thread calls
 * handlePendingSamples, which takes the whole queue, parses each text and passes the samples to
 * the dispatcher. getAccelerometer creates the shared instance, while existingAccelerometer only
 * reads it, for callers that must not open the socket.
 */
#include "platform/AccelerometerSimulation.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "VXConfiguration.h"
#include "platform/AccelerometerDispatcher.h"
#include "platform/VXCommon.h"
#include "platform/linux/VXDatagramReceiver.h"

NS_VX_BEGIN

namespace {

AccelerometerSimulation* s_sharedAccelerometer = nullptr;

const char* const kAddressKey = "vexa.accelerometer.address";
const char* const kPortKey = "vexa.accelerometer.port";
const char* const kDefaultAddress = "127.0.0.1";

// The leading number of [begin, end) after blanks, whatever the numeric locale; 0 when there
// is none (or it is not finite).
double readNumber(const char* begin, const char* end) {
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r')) ++begin;
    // from_chars accepts neither leading blanks nor a '+', so both are skipped here. It does read
    // "inf" and "nan", which the finiteness check turns to 0. Example: " +1.5" reads 1.5, and "x"
    // reads 0.
    if (begin < end && *begin == '+') ++begin;
    double value = 0;
    const std::from_chars_result r = std::from_chars(begin, end, value);
    if (r.ec != std::errc() || !std::isfinite(value)) return 0;
    return value;
}

}  // namespace

AccelerometerSimulation* AccelerometerSimulation::getAccelerometer() {
    if (s_sharedAccelerometer == nullptr) {
        s_sharedAccelerometer = new AccelerometerSimulation();
    }
    return s_sharedAccelerometer;
}

AccelerometerSimulation* AccelerometerSimulation::existingAccelerometer() { return s_sharedAccelerometer; }

void AccelerometerSimulation::purgeAccelerometer() {
    delete s_sharedAccelerometer;
    s_sharedAccelerometer = nullptr;
}

AccelerometerSimulation::AccelerometerSimulation()
    : m_pReceiver(new VXDatagramReceiver()),
      m_pDelegate(nullptr),
      m_dUpdateInterval(0),
      m_nDropped(0),
      m_nTaken(0),
      m_malformedLog("AccelerometerSimulation: malformed samples"),
      m_droppedLog("AccelerometerSimulation: samples dropped for newer ones") {
    VXConfiguration* conf = VXConfiguration::sharedConfiguration();
    const std::string address = conf->getCString(kAddressKey, kDefaultAddress);
    const double port = conf->getNumber(kPortKey, kDefaultPort);
    // Rejects values outside 0 to 65535, values with a fraction, and NaN, since every comparison
    // with NaN fails; 70000 and 80.5 both end here. The receiver is then never started, so the
    // instance exists but queues nothing.
    if (!(port >= 0 && port <= 65535) || port != std::floor(port)) {
        VXLog("AccelerometerSimulation: port %g under \"%s\" is not a UDP port; no samples", port, kPortKey);
        return;
    }
    m_pReceiver->start(address, static_cast<unsigned short>(port),
                       [this](const char* text, size_t length) { postSample(text, length); });
}

AccelerometerSimulation::~AccelerometerSimulation() {
    // The thread is joined before the queue it writes goes.
    delete m_pReceiver;
}

bool AccelerometerSimulation::isReceiving() const { return m_pReceiver->isRunning(); }

unsigned short AccelerometerSimulation::getPort() const { return m_pReceiver->getPort(); }

void AccelerometerSimulation::postSample(const char* text, size_t length) {
    bool dropped = false;
    {
        std::lock_guard<std::mutex> lock(m_notificationLock);
        // With kMaxPendingSamples (8) already queued, a ninth datagram pushes out the oldest, so
        // the queue never exceeds 8 and the newest is always kept.
        if (m_notifications.size() >= kMaxPendingSamples) {
            m_notifications.pop_front();
            ++m_nDropped;
            dropped = true;
        }
        // Text up to its first zero byte, as the datagram's string.
        m_notifications.emplace_back(text, strnlen(text, length));
    }
    // Logged after the lock is released, so the main thread draining the queue is not held up by
    // the write.
    if (dropped) {
        m_droppedLog.log("AccelerometerSimulation: samples come faster than frames take them; keeping the latest %zu",
                         kMaxPendingSamples);
    }
}

size_t AccelerometerSimulation::samplesDropped() {
    std::lock_guard<std::mutex> lock(m_notificationLock);
    return m_nDropped;
}

void AccelerometerSimulation::handlePendingSamples() {
    std::deque<std::string> pending;
    {
        std::lock_guard<std::mutex> lock(m_notificationLock);
        // The swap empties the shared queue in one step under the lock. Parsing and delivery then
        // run without it, and datagrams arriving meanwhile wait for the next call.
        pending.swap(m_notifications);
    }
    m_nTaken += pending.size();
    for (const std::string& text : pending) {
        VXAcceleration sample;
        if (!parseSample(text.c_str(), &sample)) {
            m_malformedLog.log("AccelerometerSimulation: a sample needs five fields; dropped \"%.64s\"", text.c_str());
            continue;
        }
        // Looked up for every sample: a delegate may remove itself while it receives one.
        if (m_pDelegate) {
            m_pDelegate->didAccelerate(sample);
        }
    }
    // The counts of a flood that has stopped are written all the same.
    m_malformedLog.flush();
    m_droppedLog.flush();
}

bool AccelerometerSimulation::parseSample(const char* text, VXAcceleration* pSample) {
    const char* fields[5];
    const char* ends[5];
    size_t count = 0;
    const char* p = text;
    // Splits on commas and stops at five fields, so a sixth field is never examined and the fifth
    // ends at the next comma. Example: "a,1,0.1,-0.2,0.98,x" gives timestamp 1, x 0.1, y -0.2, z
    // 0.98, while "a,1,2,3" has four fields and fails. The first field is never read.
    while (count < 5) {
        const char* comma = std::strchr(p, ',');
        fields[count] = p;
        ends[count] = comma ? comma : p + std::strlen(p);
        ++count;
        if (comma == nullptr) break;
        p = comma + 1;
    }
    if (count < 5) {
        return false;
    }
    pSample->timestamp = readNumber(fields[1], ends[1]);
    pSample->x = readNumber(fields[2], ends[2]);
    pSample->y = readNumber(fields[3], ends[3]);
    pSample->z = readNumber(fields[4], ends[4]);
    return true;
}

NS_VX_END
