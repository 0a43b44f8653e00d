/*
 * Holds the binary's one headless GL surface in file-level state. It is created on the first
 * glSurface() call and is never retried, even when creation failed. GLTest prepares that surface
 * before each test and checks after it that no GL error was left.
 */
#include "VXTestGL.h"

#include "platform/VXGL.h"

namespace vexa {
namespace testkit {

namespace {
VXGLSurface* s_surface = nullptr;
bool s_tried = false;
std::string s_error;
}  // namespace

VXGLSurface* glSurface() {
    // s_tried stays set after shutdownGL(), so later calls return null rather than creating a new
    // surface.
    if (!s_tried) {
        s_tried = true;
        VXSurfaceConfig config;
        config.width = kSurfaceWidth;
        config.height = kSurfaceHeight;
        config.headless = true;
        config.resizable = false;
        config.title = "vexa-test";
        s_surface = VXGLSurface::create(config, &s_error);
    }
    return s_surface;
}

const std::string& glError() { return s_error; }

void shutdownGL() {
    delete s_surface;
    s_surface = nullptr;
}

void GLTest::SetUp() {
    VXGLSurface* s = glSurface();
    ASSERT_NE(s, nullptr) << "no headless OpenGL ES 2.0 context: " << glError();
    ASSERT_TRUE(s->makeCurrent());
    glBindFramebuffer(GL_FRAMEBUFFER, s->getDefaultFramebuffer());
    glViewport(0, 0, s->getWidth(), s->getHeight());
    // Drains errors left before this test, so TearDown reports only errors the test itself caused.
    while (glGetError() != GL_NO_ERROR) {
    }
}

void GLTest::TearDown() {
    if (s_surface) {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the test left a GL error queued";
    }
}

}  // namespace testkit
}  // namespace vexa
