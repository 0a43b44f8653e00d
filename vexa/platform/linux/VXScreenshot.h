// Linux stand-in: saving what GL drew to a PNG file (the phone has no such facility;
// headless runs and failing pixel tests need one). Dependencies: libpng.
#ifndef VEXA_PLATFORM_LINUX_VXSCREENSHOT_H
#define VEXA_PLATFORM_LINUX_VXSCREENSHOT_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Reads the bound frame buffer's rectangle as RGBA rows, bottom row first (GL order); empty
 *  when the rectangle is, or when its pixels find no memory. */
std::vector<uint8_t> vxReadPixels(int x, int y, int width, int height);

/** Writes RGBA pixels to `path` as an 8-bit RGBA PNG. `bottomUp` says the first row in
 *  `rgba` is the image's bottom row. False when the file cannot be written (a file it began
 *  there is removed), with the reason in `why` when given, else in a log line. */
bool vxWritePNG(const std::string& path, const uint8_t* rgba, int width, int height, bool bottomUp,
                std::string* why = nullptr);

/** Reads the bound frame buffer and writes it to `path`. False, with the reason in `why` and
 *  nothing logged, when its pixels find no memory or the file cannot be written. */
bool vxSaveScreenshot(const std::string& path, int width, int height, std::string* why);

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXSCREENSHOT_H
