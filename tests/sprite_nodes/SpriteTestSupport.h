// Shared by the sprite tests: textures made from pixels in memory, and a fixture that owns the
// caches, a temporary bundle and the GL state.
#ifndef VEXA_TESTS_SPRITE_NODES_SPRITETESTSUPPORT_H
#define VEXA_TESTS_SPRITE_NODES_SPRITETESTSUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "VXBundleGLTest.h"
#include "VXConfiguration.h"
#include "VXDrawHelpers.h"
#include "VXFileBytes.h"
#include "VXGLSpy.h"
#include "VXPixels.h"
#include "VXTestGL.h"
#include "vexa.h"

namespace spritetest {

using namespace vexa;
using namespace vexa::testkit;

/** A texture of the given RGBA rows (from the top), without premultiplied alpha; autoreleased. */
inline VXTexture2D* textureOf(unsigned w, unsigned h, const std::string& rgba) {
    VXTexture2D* texture = new VXTexture2D();
    EXPECT_TRUE(texture->initWithData(rgba.data(), kVXTexture2DPixelFormat_RGBA8888, w, h, VXSize(w, h)));
    texture->autorelease();
    return texture;
}

inline VXTexture2D* solidTexture(unsigned w, unsigned h, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255) {
    return textureOf(w, h, rgbaPixels(size_t(w) * h, r, g, b));
}

/** The kit's bundle test (fresh caches over a temporary bundle, GL reset around every test),
 *  drawing nodes in surface pixels. */
class SpriteTest : public BundleGLTest {
protected:
    /** Clears to opaque black and draws `node` through its visit, as a frame would. */
    static Frame render(VXNode* node) { return renderNode(node); }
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
