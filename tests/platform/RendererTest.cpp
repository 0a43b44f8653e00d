// The renderer: the drawable's depth and stencil follow the depth format, multisampling takes
// what the GL allows, and a failed context is reported, not fatal.
#include <gtest/gtest.h>

#include <memory>

#include "platform/VXES2Renderer.h"
#include "platform/VXGL.h"
#include "platform/linux/VXGLSurface.h"
#include "VXTestGL.h"

using namespace vexa;

namespace {

// Every renderer in these tests gets a headless, fixed-size layer, 320 × 200 unless a size is
// given.
VXSurfaceConfig headlessLayer(int width = 320, int height = 200) {
    VXSurfaceConfig layer;
    layer.width = width;
    layer.height = height;
    layer.headless = true;
    layer.resizable = false;
    layer.title = "renderer-test";
    return layer;
}

GLint glInteger(GLenum name) {
    // glGetIntegerv leaves the value unwritten when the name is not accepted, so such a query
    // reads as -1, not as an uninitialised value.
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

}  // namespace

TEST(Renderer, DepthAndStencilBitsByDepthFormat) {
    // A format of 0 asks for no depth buffer. GL_RGBA4 is not a depth format, so it is expected to
    // be rejected and still to yield 0 and 0, overwriting the -1 presets.
    const struct {
        GLenum format;
        int depth;
        int stencil;
        bool known;
    } cases[] = {
        {0, 0, 0, true},
        {GL_DEPTH24_STENCIL8_OES, 24, 8, true},
        {GL_DEPTH_COMPONENT24_OES, 24, 0, true},
        {GL_DEPTH_COMPONENT16, 16, 0, true},
        {GL_RGBA4, 0, 0, false},
    };
    for (const auto& c : cases) {
        int depth = -1;
        int stencil = -1;
        EXPECT_EQ(VXES2Renderer::surfaceBitsForDepthFormat(c.format, &depth, &stencil), c.known) << c.format;
        EXPECT_EQ(depth, c.depth) << c.format;
        EXPECT_EQ(stencil, c.stencil) << c.format;

        std::unique_ptr<VXES2Renderer> r(
            VXES2Renderer::create(c.format, GL_RGBA8_OES, false, 0, headlessLayer()));
        ASSERT_NE(r, nullptr);
        // The GL queries below read the current context, so the renderer's own context must be
        // current.
        ASSERT_TRUE(r->context()->makeCurrent());
        // Binding the renderer's default framebuffer makes the depth and stencil queries describe
        // its drawable.
        glBindFramebuffer(GL_FRAMEBUFFER, r->defaultFrameBuffer());
        EXPECT_EQ(glInteger(GL_STENCIL_BITS), c.stencil) << "format 0x" << std::hex << c.format;
        // Depth is checked as a minimum, so more depth bits than requested pass; stencil must
        // match exactly.
        if (c.depth) {
            EXPECT_GE(glInteger(GL_DEPTH_BITS), c.depth) << "format 0x" << std::hex << c.format;
        } else {
            EXPECT_EQ(glInteger(GL_DEPTH_BITS), 0) << "format 0x" << std::hex << c.format;
        }
    }
}

TEST(Renderer, SamplesAreTheSmallerOfRequestAndGLMaximum) {
    // The result is the smaller of the request and the GL maximum: 8 against 4 gives 4, 2 against
    // 4 gives 2, and a maximum of 0 gives 0.
    EXPECT_EQ(VXES2Renderer::samplesToUse(8, 4), 4u);
    EXPECT_EQ(VXES2Renderer::samplesToUse(2, 4), 2u);
    EXPECT_EQ(VXES2Renderer::samplesToUse(4, 0), 0u);

    // What this GL allows, read on the kit's context; the renderer is asked for twice that.
    ASSERT_NE(testkit::glSurface(), nullptr);
    ASSERT_TRUE(testkit::glSurface()->makeCurrent());
    const GLint max = glInteger(0x8D57);  // GL_MAX_SAMPLES of OpenGL ES 3 and the extensions
    // With a maximum below 2 there is no multisampling to clamp.
    if (max < 2) GTEST_SKIP() << "no multisampling on this GL";

    std::unique_ptr<VXES2Renderer> r(
        VXES2Renderer::create(GL_DEPTH24_STENCIL8_OES, GL_RGB565, true, static_cast<unsigned>(max) * 2, headlessLayer()));
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->context()->makeCurrent());
    EXPECT_TRUE(r->isMultiSampling());
    EXPECT_EQ(r->getSamplesToUse(), static_cast<unsigned>(max));
    EXPECT_EQ(r->context()->getSamples(), max);
    EXPECT_EQ(glInteger(GL_SAMPLES), max) << "the drawable is multisampled";
}

TEST(Renderer, ResizeReadsTheBackingSizeAndChecksTheFrameBuffer) {
    std::unique_ptr<VXES2Renderer> r(
        VXES2Renderer::create(GL_DEPTH24_STENCIL8_OES, GL_RGB565, false, 0, headlessLayer(256, 128)));
    ASSERT_NE(r, nullptr);
    // The backing size reported after the resize must match the layer's 256 × 128.
    EXPECT_TRUE(r->resizeFromLayer());
    EXPECT_EQ(r->backingSize().width, 256);
    EXPECT_EQ(r->backingSize().height, 128);
    EXPECT_EQ(r->getPixelFormat(), static_cast<GLenum>(GL_RGB565));
    EXPECT_NE(r->description().find("| size = 256x128>"), std::string::npos) << r->description();
    // rfind with a start position of 0 finds the text only at the start, so this checks the
    // prefix.
    EXPECT_EQ(r->description().rfind("<VXES2Renderer = ", 0), 0u) << r->description();
}
