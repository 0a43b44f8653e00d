// Size limits every image source checks before it allocates pixels.
#ifndef VEXA_PLATFORM_VXIMAGELIMITS_H
#define VEXA_PLATFORM_VXIMAGELIMITS_H

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Widest and highest image: sizes are stored in 16 bits. */
static const uint32_t kVXImageMaxSide = 65535;
/** Most pixels one image may hold (256 MiB of RGBA): a header claiming more is hostile or broken. */
static const uint64_t kVXImageMaxPixels = 8192ull * 8192ull;
/** Most pixels an image decoded from encoded bytes may hold: 4096 × 4096 (64 MiB of RGBA), nearly
 *  four times the largest image the game ships (2048 × 2170). */
static const uint64_t kVXEncodedImageMaxPixels = 4096ull * 4096ull;

/** True when an image of width × height pixels may be allocated. */
inline bool vxImageSizeAllowed(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= kVXImageMaxSide && height <= kVXImageMaxSide &&
           width * height <= kVXImageMaxPixels;
}

/** The GPU's largest texture side, 0 until the GL is known: an image wider or higher can never
 *  become a texture, so none is decoded. */
inline std::atomic<uint32_t>& vxImageMaxTextureSide() {
    static std::atomic<uint32_t> side{0};
    return side;
}

/** Why an image of width × height pixels is not decoded from encoded bytes, with the figures;
 *  "" when it may be. Decided from the header, before anything is allocated. */
inline std::string vxEncodedImageRefusal(uint64_t width, uint64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width == 0 || height == 0) return size + ", an image of no pixels";
    const uint32_t gpu = vxImageMaxTextureSide().load(std::memory_order_relaxed);
    if (gpu > 0 && (width > gpu || height > gpu)) {
        return size + ", wider or higher than the largest texture (" + std::to_string(gpu) + ")";
    }
    if (!vxImageSizeAllowed(width, height) || width * height > kVXEncodedImageMaxPixels) {
        return size + ", over the limit of " + std::to_string(kVXEncodedImageMaxPixels) + " pixels";
    }
    return "";
}

NS_VX_END

#endif  // VEXA_PLATFORM_VXIMAGELIMITS_H
