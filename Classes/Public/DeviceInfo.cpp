/*
 * Forwards the two device queries, model name and bundle version, to the shared platform services.
 */
#include "Public/DeviceInfo.h"

#include "Public/PlatformServices.h"

std::string DeviceInfo::getDeviceVersion() { return PlatformServices::shared()->deviceModel(); }

std::string DeviceInfo::getClientVersion() { return PlatformServices::shared()->bundleVersion(); }
