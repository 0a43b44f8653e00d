// Small numeric helpers of the renderers.
#ifndef VEXA_SUPPORT_VXUTILS_H
#define VEXA_SUPPORT_VXUTILS_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** The smallest power of two not below x, for 1 ≤ x ≤ 2^32; 0 for 0. */
unsigned long vxNextPOT(unsigned long x);

NS_VX_END

#endif  // VEXA_SUPPORT_VXUTILS_H
