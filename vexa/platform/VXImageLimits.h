// Size limits every image source checks before it allocates pixels.
#ifndef VEXA_PLATFORM_VXIMAGELIMITS_H
#define VEXA_PLATFORM_VXIMAGELIMITS_H

#include <cstdint>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Widest and highest image: sizes are stored in 16 bits. */
static const uint32_t kVXImageMaxSide = 65535;
/** Most pixels one image may hold (256 MiB of RGBA): a header claiming more is hostile or broken. */
static const uint64_t kVXImageMaxPixels = 8192ull * 8192ull;

/** True when an image of width × height pixels may be allocated. */
inline bool vxImageSizeAllowed(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= kVXImageMaxSide && height <= kVXImageMaxSide &&
           width * height <= kVXImageMaxPixels;
}

NS_VX_END

#endif  // VEXA_PLATFORM_VXIMAGELIMITS_H
