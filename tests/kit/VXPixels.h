// Reading back what GL drew and comparing it with what a test expects.
//
// Coordinates are GL's: (0, 0) is the bottom-left pixel. On a mismatch the frame is written
// to a PNG under the test output folder ($VEXA_TEST_OUTPUT, else ./test-output) and the
// failure message names it.
#ifndef VEXA_TESTS_KIT_VXPIXELS_H
#define VEXA_TESTS_KIT_VXPIXELS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vexa {
namespace testkit {

struct RGBA {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const RGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
std::ostream& operator<<(std::ostream& os, const RGBA& c);

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows bottom first

    RGBA at(int x, int y) const;
    /** Writes the frame to the test output folder; returns the path. */
    std::string save(const std::string& name) const;
};

/** Reads the bound frame buffer (the whole surface by default). */
Frame readFrame();
Frame readFrame(int width, int height);

/** Every channel of pixel (x, y) within `tolerance` of `expected`. */
::testing::AssertionResult pixelNear(const Frame& frame, int x, int y, RGBA expected, int tolerance = 2);
/** Every pixel of the rectangle within `tolerance` of `expected` (reports the first miss). */
::testing::AssertionResult regionNear(const Frame& frame, int x, int y, int w, int h, RGBA expected,
                                      int tolerance = 2);

/** Folder for files a test leaves behind (created on demand, ends in "/"). */
std::string testOutputDir();

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXPIXELS_H
