// Headless GL for tests: one OpenGL ES 2.0 context per test binary on an 800 x 480 surface
// (8-bit colour, 24-bit depth, 8-bit stencil), made on first use and kept until exit.
#ifndef VEXA_TESTS_KIT_VXTESTGL_H
#define VEXA_TESTS_KIT_VXTESTGL_H

#include <gtest/gtest.h>

#include <string>

#include "platform/linux/VXGLSurface.h"

namespace vexa {
namespace testkit {

constexpr int kSurfaceWidth = 800;
constexpr int kSurfaceHeight = 480;

/** The binary's surface, created on first call (null when GL is unavailable; see glError()). */
VXGLSurface* glSurface();
/** Why glSurface() is null. */
const std::string& glError();
/** Destroys the surface (only for tests of GL teardown: the kit keeps it until exit). */
void shutdownGL();

/** Base for tests that draw: makes the context current, binds the surface's frame buffer,
 *  sets the viewport to the whole surface and fails the test when no context exists. */
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXTESTGL_H
