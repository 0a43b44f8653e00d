// The engine's accelerometer: one delegate receives the samples.
#ifndef VEXA_PLATFORM_VXACCELEROMETER_H
#define VEXA_PLATFORM_VXACCELEROMETER_H

#include "platform/VXAccelerometerDelegate.h"

NS_VX_BEGIN

/**
 * Owned by the director. Samples reach the delegate on the main thread, turned to the
 * interface orientation, once per main-loop pass. The sample source starts with the first
 * delegate and stops when the accelerometer is deleted.
 */
class VXAccelerometer {
public:
    VXAccelerometer();
    /** Stops the sample source and forgets the delegate. */
    ~VXAccelerometer();

    /** The one receiver of samples; null stops the delivery (the source keeps running). */
    void setDelegate(VXAccelerometerDelegate* pDelegate);
    /** Seconds between samples, as a wish to the source. */
    void setAccelerometerInterval(float interval);

    /** Hands the samples that arrived since the last call to the delegate, in arrival order.
     *  The director calls it once per main-loop pass. */
    void dispatchPendingSamples();

private:
    VXAccelerometer(const VXAccelerometer&) = delete;
    VXAccelerometer& operator=(const VXAccelerometer&) = delete;
};

NS_VX_END

#endif  // VEXA_PLATFORM_VXACCELEROMETER_H
