// One accelerometer sample and the interface of the object that receives them.
#ifndef VEXA_PLATFORM_VXACCELEROMETERDELEGATE_H
#define VEXA_PLATFORM_VXACCELEROMETERDELEGATE_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Acceleration in g along the device's axes, turned to the interface orientation. */
class VXAcceleration {
public:
    double x;
    double y;
    double z;
    /** Seconds. */
    double timestamp;

    VXAcceleration() : x(0), y(0), z(0), timestamp(0) {}
};

/** Receives the samples while it is the accelerometer's delegate. */
class VXAccelerometerDelegate {
public:
    virtual ~VXAccelerometerDelegate() {}
    virtual void didAccelerate(VXAcceleration* pAccelerationValue) { VX_UNUSED_PARAM(pAccelerationValue); }
};

NS_VX_END

#endif  // VEXA_PLATFORM_VXACCELEROMETERDELEGATE_H
