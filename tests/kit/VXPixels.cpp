/*
 * Reads the bound frame buffer into a Frame and checks its pixels against an expected colour
 * within a per-channel tolerance. regionNear walks the rectangle row by row through Frame::at and
 * stops at the first pixel out of tolerance. It then saves the whole frame as a PNG named after
 * the running test and puts that path in the failure message. pixelNear is regionNear on a 1 x 1
 * rectangle.
 */
#include "VXPixels.h"

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

#include "VXTestGL.h"
#include "platform/linux/VXScreenshot.h"

namespace vexa {
namespace testkit {

std::ostream& operator<<(std::ostream& os, const RGBA& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

RGBA Frame::at(int x, int y) const {
    // Pixels outside the frame read as all zero, alpha included, unlike RGBA's default alpha of
    // 255, so a region that runs off the frame fails unless it expects transparent black.
    if (x < 0 || y < 0 || x >= width || y >= height) return RGBA{0, 0, 0, 0};
    // Four bytes a pixel, rows packed: on an 800-wide frame, (3, 2) starts at byte (2 * 800 + 3) *
    // 4 = 6412.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return RGBA{p[0], p[1], p[2], p[3]};
}

std::string testOutputDir() {
    const char* env = std::getenv("VEXA_TEST_OUTPUT");
    std::string dir = (env && *env) ? env : "test-output";
    if (dir.back() != '/') dir += '/';
    // The result of mkdir is not checked, so a folder that already exists is simply reused.
    mkdir(dir.c_str(), 0755);
    return dir;
}

std::string Frame::save(const std::string& name) const {
    std::string base = name;
    if (base.empty()) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // With no name and no running test the file is "frame.png".
        base = info ? std::string(info->test_suite_name()) + "." + info->name() : "frame";
    }
    for (char& c : base) {
        if (c == '/' || c == ' ') c = '_';
    }
    const std::string path = testOutputDir() + base + ".png";
    vxWritePNG(path, rgba.data(), width, height, true);
    return path;
}

Frame readFrame() {
    VXGLSurface* s = glSurface();
    // Without a surface this returns a 0 x 0 frame with no bytes, so every at() reads the all-zero
    // colour.
    return s ? readFrame(s->getWidth(), s->getHeight()) : Frame{};
}

Frame readFrame(int width, int height) {
    Frame f;
    f.width = width;
    f.height = height;
    f.rgba = vxReadPixels(0, 0, width, height);
    return f;
}

namespace {
bool near(const RGBA& a, const RGBA& b, int tol) {
    // The uint8_t channels promote to int before subtracting, so 3 - 250 gives -247 and abs gives
    // 247, not a wrapped byte.
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}
}  // namespace

::testing::AssertionResult pixelNear(const Frame& frame, int x, int y, RGBA expected, int tolerance) {
    return regionNear(frame, x, y, 1, 1, expected, tolerance);
}

::testing::AssertionResult regionNear(const Frame& frame, int x, int y, int w, int h, RGBA expected,
                                      int tolerance) {
    // A width or height of zero or less runs no iteration and succeeds.
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            const RGBA got = frame.at(i, j);
            if (!near(got, expected, tolerance)) {
                const std::string path = frame.save("");
                return ::testing::AssertionFailure()
                       << "pixel (" << i << ", " << j << ") is " << got << ", expected " << expected << " +/- "
                       << tolerance << "; frame written to " << path;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testkit
}  // namespace vexa
