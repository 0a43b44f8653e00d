// Accelerometer datagrams: the text up to the first zero byte, as the receiving thread queues
// it, parsed and handed through the dispatcher (turned to each interface orientation) to a
// delegate, as the main thread delivers samples.
#include <cmath>
#include <cstring>
#include <string>

#include "FuzzEnv.h"
#include "VXConfiguration.h"
#include "foundation/VXInteger.h"
#include "platform/AccelerometerDispatcher.h"
#include "platform/AccelerometerSimulation.h"

namespace {

class Sink : public vexa::VXAccelerometerDelegate {
public:
    void didAccelerate(vexa::VXAcceleration* sample) override {
        volatile double sum = sample->x + sample->y + sample->z + sample->timestamp;
        (void)sum;
    }
};

}  // namespace

VX_FUZZ_RUN(accelerometer) {
    static Sink sink;
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    vexa::VXAcceleration sample;
    if (!vexa::AccelerometerSimulation::parseSample(text.c_str(), &sample)) return 0;
    static const bool portChosen = [] {
        // Any free port: the usual one may belong to a running game or another fuzzing process.
        vexa::VXConfiguration::sharedConfiguration()->setObject("vexa.accelerometer.port", vexa::VXInteger::create(0));
        return true;
    }();
    (void)portChosen;
    vexa::AccelerometerDispatcher* dispatcher = vexa::AccelerometerDispatcher::sharedAccelerometerDispather();
    dispatcher->addDelegate(&sink);
    for (int orientation = 1; orientation <= 4; ++orientation) {
        vexa::AccelerometerDispatcher::setInterfaceOrientation(orientation);
        dispatcher->didAccelerate(sample);
    }
    dispatcher->addDelegate(nullptr);
    return 0;
}

VX_FUZZ_SEEDS(accelerometer) {
    seeds->push_back({"sample", "0,1.5,0.25,-0.5,0.98"});
    seeds->push_back({"extra-fields", "acc,12345.678,1e-3,-1E2,0,9,9"});
    seeds->push_back({"short", "1,2,3"});
}
