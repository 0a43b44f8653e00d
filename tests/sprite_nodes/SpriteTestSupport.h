// Shared by the sprite tests: textures made from pixels in memory, PNG files written into a
// temporary bundle, a fixture that owns the caches and the GL state, and drawing by hand with a
// pixel projection.
#ifndef VEXA_TESTS_SPRITE_NODES_SPRITETESTSUPPORT_H
#define VEXA_TESTS_SPRITE_NODES_SPRITETESTSUPPORT_H

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../shaders/DrawHelpers.h"
#include "VXConfiguration.h"
#include "VXGLSpy.h"
#include "VXPixels.h"
#include "VXTempDirs.h"
#include "VXTestGL.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXLaunchOptions.h"
#include "vexa.h"

namespace spritetest {

using namespace vexa;
using namespace vexa::testkit;

/** `count` pixels of one colour, RGBA bytes. */
inline std::string pixels(size_t count, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    std::string s;
    for (size_t i = 0; i < count; ++i) s += {char(r), char(g), char(b), char(a)};
    return s;
}

/** 2 × 2, rows from the top: red, green / blue, white. */
inline std::string quadrantPixels() {
    return pixels(1, 255, 0, 0) + pixels(1, 0, 255, 0) + pixels(1, 0, 0, 255) + pixels(1, 255, 255, 255);
}

/** A texture of the given RGBA rows (from the top), without premultiplied alpha; autoreleased. */
inline VXTexture2D* textureOf(unsigned w, unsigned h, const std::string& rgba) {
    VXTexture2D* texture = new VXTexture2D();
    EXPECT_TRUE(texture->initWithData(rgba.data(), kVXTexture2DPixelFormat_RGBA8888, w, h, VXSize(w, h)));
    texture->autorelease();
    return texture;
}

inline VXTexture2D* solidTexture(unsigned w, unsigned h, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255) {
    return textureOf(w, h, pixels(size_t(w) * h, r, g, b));
}

/** A PNG file's bytes (the decoder premultiplies, so textures from it are premultiplied). */
inline std::string png(int w, int h, const std::string& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, &out[0], &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

/**
 * Fresh texture, sprite-frame and animation caches over a temporary bundle, a cleared surface
 * with a pixel projection (surface pixels = node points), and the state cache reset around
 * every test.
 */
class SpriteTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        resetDrawState();
        saved = VXLaunchOptions::shared();
        VXLaunchOptions::shared().bundleDir = dirs.bundle();
        VXLaunchOptions::shared().dataDir = dirs.root();
        VXLaunchOptions::shared().cacheDir = dirs.caches();
        VXFileUtils::purgeFileUtils();
        VXConfiguration::sharedConfiguration()->gatherGPUInfo();
        purgeCaches();
    }
    void TearDown() override {
        purgeCaches();
        VXFileUtils::purgeFileUtils();
        VXLaunchOptions::shared() = saved;
        resetDrawState();
        GLTest::TearDown();
    }

    static void purgeCaches() {
        VXAnimationCache::purgeSharedAnimationCache();
        VXSpriteFrameCache::purgeSharedSpriteFrameCache();
        VXTextureCache::purgeSharedTextureCache();
    }

    /** Writes a bundle file. */
    void put(const std::string& name, const std::string& bytes) { dirs.write("bundle/" + name, bytes); }

    /** Clears to opaque black and draws `node` through its visit, as a frame would. */
    static Frame render(VXNode* node) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        setPixelProjection();
        node->visit();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return readFrame();
    }

    TempDirs dirs;
    VXLaunchOptions saved;
};

inline void expectQuadVertex(const vxV3F_C4B_T2F& v, float x, float y, const char* which) {
    EXPECT_FLOAT_EQ(v.vertices.x, x) << which;
    EXPECT_FLOAT_EQ(v.vertices.y, y) << which;
}

inline void expectTexCoord(const vxV3F_C4B_T2F& v, float u, float t, const char* which) {
    EXPECT_FLOAT_EQ(v.texCoords.u, u) << which;
    EXPECT_FLOAT_EQ(v.texCoords.v, t) << which;
}

}  // namespace spritetest

#endif  // VEXA_TESTS_SPRITE_NODES_SPRITETESTSUPPORT_H
