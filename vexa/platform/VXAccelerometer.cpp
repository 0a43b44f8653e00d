/*
 * Engine-facing accelerometer that forwards the delegate and interval to the shared dispatcher and
 * drains the simulation's queue once per pass. Dispatching uses existingAccelerometer, so it never
 * starts the UDP source.
 */
#include "platform/VXAccelerometer.h"

#include "platform/AccelerometerDispatcher.h"
#include "platform/AccelerometerSimulation.h"

NS_VX_BEGIN

VXAccelerometer::VXAccelerometer() {}

VXAccelerometer::~VXAccelerometer() {
    // Purging the source first means no simulation still holds the dispatcher when the dispatcher
    // is deleted.
    AccelerometerSimulation::purgeAccelerometer();
    AccelerometerDispatcher::purgeSharedAccelerometerDispatcher();
}

void VXAccelerometer::setDelegate(VXAccelerometerDelegate* pDelegate) {
    AccelerometerDispatcher::sharedAccelerometerDispather()->addDelegate(pDelegate);
}

void VXAccelerometer::setAccelerometerInterval(float interval) {
    AccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerInterval(interval);
}

void VXAccelerometer::dispatchPendingSamples() {
    if (AccelerometerSimulation* pSource = AccelerometerSimulation::existingAccelerometer()) {
        pSource->handlePendingSamples();
    }
}

NS_VX_END
