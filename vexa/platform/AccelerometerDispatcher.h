// Takes samples from the platform's accelerometer, turns them to the interface orientation and
// hands them to the engine's delegate.
#ifndef VEXA_PLATFORM_ACCELEROMETERDISPATCHER_H
#define VEXA_PLATFORM_ACCELEROMETERDISPATCHER_H

#include "platform/VXAccelerometerDelegate.h"

NS_VX_BEGIN

/** Orientations of the interface relative to the device. */
enum VXInterfaceOrientation {
    kVXInterfaceOrientationPortrait = 1,
    kVXInterfaceOrientationPortraitUpsideDown = 2,
    kVXInterfaceOrientationLandscapeRight = 3,
    kVXInterfaceOrientationLandscapeLeft = 4,
};

/** One process-wide instance; main thread only. */
class AccelerometerDispatcher {
public:
    /** The shared dispatcher, created on first use. */
    static AccelerometerDispatcher* sharedAccelerometerDispather();
    /** Deletes the shared dispatcher (its delegate is forgotten). */
    static void purgeSharedAccelerometerDispatcher();

    /** The interface orientation samples are turned to (the status bar's on the phone);
     *  landscape right, the application's own, until the platform shell sets another. */
    static void setInterfaceOrientation(int orientation);
    static int getInterfaceOrientation();

    /** Makes `pDelegate` the receiver (null: none) and connects the platform's accelerometer
     *  while there is one. The platform's accelerometer is started by the first delegate. */
    void addDelegate(VXAccelerometerDelegate* pDelegate);
    VXAccelerometerDelegate* getDelegate() const { return m_pDelegate; }

    /** Passes the wish on to the platform's accelerometer when it runs. */
    void setAccelerometerInterval(float interval);

    /** One sample of the platform's accelerometer: turned to the interface orientation and
     *  handed to the delegate; dropped without one. */
    void didAccelerate(const VXAcceleration& sample);

private:
    AccelerometerDispatcher();
    AccelerometerDispatcher(const AccelerometerDispatcher&) = delete;
    AccelerometerDispatcher& operator=(const AccelerometerDispatcher&) = delete;

    VXAccelerometerDelegate* m_pDelegate;
    VXAcceleration m_acceleration;  // reused for every sample
};

NS_VX_END

#endif  // VEXA_PLATFORM_ACCELEROMETERDISPATCHER_H
