/*
 * Keeps one shared dispatcher between the process-wide AccelerometerSimulation and a single engine
 * delegate. addDelegate stores the receiver and makes the dispatcher the simulation's delegate,
 * creating the simulation only for a non-null delegate. The simulation then calls didAccelerate on
 * the main thread for each sample, which is rotated by the static interface orientation and handed
 * on. Purging first detaches the dispatcher from the simulation, so the source keeps no pointer to
 * the deleted object.
 */
#include "platform/AccelerometerDispatcher.h"

#include "platform/AccelerometerSimulation.h"

NS_VX_BEGIN

namespace {

AccelerometerDispatcher* s_pAccelerometerDispatcher = nullptr;
int s_nInterfaceOrientation = kVXInterfaceOrientationLandscapeRight;

}  // namespace

AccelerometerDispatcher* AccelerometerDispatcher::sharedAccelerometerDispather() {
    if (s_pAccelerometerDispatcher == nullptr) {
        s_pAccelerometerDispatcher = new AccelerometerDispatcher();
    }
    return s_pAccelerometerDispatcher;
}

void AccelerometerDispatcher::purgeSharedAccelerometerDispatcher() {
    if (AccelerometerSimulation* pSource = AccelerometerSimulation::existingAccelerometer()) {
        if (pSource->getDelegate() == s_pAccelerometerDispatcher) pSource->setDelegate(nullptr);
    }
    delete s_pAccelerometerDispatcher;
    s_pAccelerometerDispatcher = nullptr;
}

void AccelerometerDispatcher::setInterfaceOrientation(int orientation) { s_nInterfaceOrientation = orientation; }

int AccelerometerDispatcher::getInterfaceOrientation() { return s_nInterfaceOrientation; }

AccelerometerDispatcher::AccelerometerDispatcher() : m_pDelegate(nullptr), m_acceleration() {}

void AccelerometerDispatcher::addDelegate(VXAccelerometerDelegate* pDelegate) {
    m_pDelegate = pDelegate;
    if (pDelegate) {
        AccelerometerSimulation::getAccelerometer()->setDelegate(this);
    } else if (AccelerometerSimulation* pSource = AccelerometerSimulation::existingAccelerometer()) {
        // Removing the delegate never starts the source.
        pSource->setDelegate(nullptr);
    }
}

void AccelerometerDispatcher::setAccelerometerInterval(float interval) {
    if (AccelerometerSimulation* pSource = AccelerometerSimulation::existingAccelerometer()) {
        pSource->setUpdateInterval(interval);
    }
}

void AccelerometerDispatcher::didAccelerate(const VXAcceleration& sample) {
    if (m_pDelegate == nullptr) {
        return;
    }
    m_acceleration = sample;

    // The axes are read from `sample`, not from m_acceleration, so the swap sees the original
    // values; z and timestamp come through from the copy above. Example, landscape right: x 0.5, y
    // 0.2 becomes x -0.2, y 0.5. Portrait and unknown values leave the sample unchanged.
    switch (s_nInterfaceOrientation) {
        case kVXInterfaceOrientationPortraitUpsideDown:
            m_acceleration.x = -sample.y;
            m_acceleration.y = -sample.x;
            break;
        case kVXInterfaceOrientationLandscapeRight:
            m_acceleration.x = -sample.y;
            m_acceleration.y = sample.x;
            break;
        case kVXInterfaceOrientationLandscapeLeft:
            m_acceleration.x = sample.y;
            m_acceleration.y = -sample.x;
            break;
        default:
            break;
    }

    m_pDelegate->didAccelerate(&m_acceleration);
}

NS_VX_END
