// The engine's version text.
#ifndef VEXA_VXVERSION_H
#define VEXA_VXVERSION_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** "vexa 1.0.0". */
const char* vexaVersion();

NS_VX_END

#endif  // VEXA_VXVERSION_H
