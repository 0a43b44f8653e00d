// TMX text, layer data and tileset images made by the tile-map tests, and a bundle folder that
// the shared file utilities read from while a test runs.
#ifndef VEXA_TESTS_TILEMAP_TMXFIXTURES_H
#define VEXA_TESTS_TILEMAP_TMXFIXTURES_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "VXBundle.h"
#include "VXConfiguration.h"
#include "VXDrawHelpers.h"
#include "VXFileBytes.h"
#include "VXGeometryPrint.h"
#include "VXPixels.h"
#include "VXTestGL.h"
#include "base_nodes/VXNode.h"
#include "foundation/VXAutoreleasePool.h"
#include "platform/VXGL.h"
#include "platform/linux/VXScreenshot.h"
#include "shaders/vxGLStateCache.h"
#include "textures/VXTextureCache.h"

namespace tmx {

using vexa::testkit::base64;
using vexa::testkit::deflateBytes;
using vexa::testkit::rgbaPixels;

/** GIDs as the file stores them: four bytes each, little-endian. */
inline std::string gidBytes(const std::vector<uint32_t>& gids) {
    std::string out;
    for (uint32_t g : gids) {
        for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(g >> shift);
    }
    return out;
}

/** A base64 "data" element; compression "", "gzip" or "zlib". */
inline std::string data(const std::vector<uint32_t>& gids, const std::string& compression = "") {
    std::string bytes = gidBytes(gids);
    if (compression == "gzip") bytes = deflateBytes(bytes, 31);
    if (compression == "zlib") bytes = deflateBytes(bytes);
    const std::string attr = compression.empty() ? "" : " compression=\"" + compression + "\"";
    return "<data encoding=\"base64\"" + attr + ">\n   " + base64(bytes) + "\n  </data>";
}

inline std::string layer(const std::string& name, int w, int h, const std::string& body,
                         const std::string& extra = "") {
    return " <layer name=\"" + name + "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\"" + extra + ">\n  " + body + "\n </layer>\n";
}

inline std::string tileset(unsigned firstGid, const std::string& image, int tw, int th, int imageW, int imageH,
                           const std::string& extra = "") {
    return " <tileset firstgid=\"" + std::to_string(firstGid) + "\" name=\"set" + std::to_string(firstGid) +
           "\" tilewidth=\"" + std::to_string(tw) + "\" tileheight=\"" + std::to_string(th) + "\"" + extra +
           ">\n  <image source=\"" + image + "\" width=\"" + std::to_string(imageW) + "\" height=\"" +
           std::to_string(imageH) + "\"/>\n </tileset>\n";
}

inline std::string map(const std::string& orientation, int w, int h, int tw, int th, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"" + orientation +
           "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" tilewidth=\"" +
           std::to_string(tw) + "\" tileheight=\"" + std::to_string(th) + "\">\n" + body + "</map>\n";
}

/** Writes an RGBA image (rows from the top) as PNG. */
inline bool writePNG(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
    return vexa::vxWritePNG(path, rgba.data(), w, h, false);
}

/** While it lives, the shared file utilities read from `dirs.bundle()` and an autorelease pool
 *  of its own collects what the test autoreleases. */
class Bundle {
public:
    Bundle() { vexa::VXPoolManager::sharedPoolManager()->push(); }
    ~Bundle() { vexa::VXPoolManager::sharedPoolManager()->pop(); }
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    /** Writes a file into the bundle; returns its full path. */
    std::string write(const std::string& name, const std::string& bytes) const { return dirs.writeBundle(name, bytes); }

    vexa::testkit::BundleDirs dirs;
};

/** A tileset image of `columns` × `rows` square tiles of `side` pixels, each tile filled by
 *  `paint(tileIndex, x, y)` (x, y inside the tile, from its top-left), written as PNG. */
template <class Paint>
bool writeTileset(const std::string& path, int columns, int rows, int side, Paint paint) {
    const int w = columns * side, h = rows * side;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::string c = paint((y / side) * columns + x / side, x % side, y % side);
            std::memcpy(&rgba[(static_cast<size_t>(y) * w + x) * 4], c.data(), 4);
        }
    }
    return writePNG(path, rgba, w, h);
}

/**
 * Drawing tile maps: a bundle as above, a fresh texture cache, and a pixel projection (surface
 * pixels = node points) over a cleared surface, with GL's state cache reset around each test.
 */
class TileMapGLTest : public vexa::testkit::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        resetState();
        // Texture limits come from the context.
        vexa::VXConfiguration::sharedConfiguration()->gatherGPUInfo();
        vexa::VXTextureCache::purgeSharedTextureCache();
    }
    void TearDown() override {
        vexa::VXTextureCache::purgeSharedTextureCache();
        resetState();
        GLTest::TearDown();
    }

    static void resetState() {
        vexa::vxGLInvalidateStateCache();
        glUseProgram(0);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glBindTexture(GL_TEXTURE_2D, 0);
        vexa::vxGLInvalidateStateCache();
    }

    /** Clears to `background` and draws `node` through its visit, as a frame would. */
    static vexa::testkit::Frame render(vexa::VXNode* node, vexa::testkit::RGBA background = {0, 0, 0, 255}) {
        return vexa::testkit::renderNode(node, background);
    }

    Bundle bundle;
};

}  // namespace tmx

#endif  // VEXA_TESTS_TILEMAP_TMXFIXTURES_H
