// The engine's public API: include this and `using namespace vexa;`.
#ifndef VEXA_VEXA_H
#define VEXA_VEXA_H

// platform
#include "platform/VXPlatformMacros.h"
#include "platform/VXCommon.h"
#include "platform/VXClock.h"
#include "platform/VXGL.h"

#endif  // VEXA_VEXA_H
