// Headless surfaces: which backend a headless program gets, and that each one draws a frame
// that can still be read back after it is presented.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/VXGL.h"
#include "platform/linux/VXGLSurface.h"
#include "VXScopedEnv.h"

using namespace vexa;
using vexa::testkit::ScopedEnv;

namespace {

TEST(HeadlessSurface, SurfacelessEGLUnlessSDLIsChosenOrSamplesAreAskedFor) {
    const struct {
        const char* choice;
        int samples;
        const char* backend;
    } cases[] = {
        {nullptr, 0, "EGL surfaceless"},  // the default: its memory stays flat frame after frame
        {"egl", 0, "EGL surfaceless"},
        {"sdl", 0, "SDL offscreen"},
        {nullptr, 4, "SDL offscreen"},  // only SDL's driver multisamples
        {"egl", 4, "SDL offscreen"},
        {"nonsense", 0, "EGL surfaceless"},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.choice ? c.choice : "(unset)") + ", samples " + std::to_string(c.samples);
        SCOPED_TRACE(label);
        ScopedEnv choice("VEXA_HEADLESS_GL", c.choice);
        VXSurfaceConfig config;
        config.width = 64;
        config.height = 32;
        config.headless = true;
        config.resizable = false;
        config.samples = c.samples;
        std::string error;
        std::unique_ptr<VXGLSurface> surface(VXGLSurface::create(config, &error));
        ASSERT_NE(surface, nullptr) << error;
        EXPECT_STREQ(surface->backendName(), c.backend);
        EXPECT_TRUE(surface->isHeadless());

        // A presented frame stays readable (screenshots are taken around the swap), and opaque,
        // as a screen is.
        ASSERT_TRUE(surface->makeCurrent());
        glBindFramebuffer(GL_FRAMEBUFFER, surface->getDefaultFramebuffer());
        glViewport(0, 0, surface->getWidth(), surface->getHeight());
        glClearColor(1.0f, 0.5f, 0.0f, 0.25f);
        glClear(GL_COLOR_BUFFER_BIT);
        surface->swapBuffers();
        unsigned char pixel[4] = {0, 0, 0, 0};
        glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 255);
        EXPECT_NEAR(pixel[1], 128, 2);
        EXPECT_EQ(pixel[2], 0);
        EXPECT_EQ(pixel[3], 255);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
