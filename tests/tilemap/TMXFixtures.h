// TMX text, layer data and tileset images made by the tile-map tests, and a bundle folder that
// the shared file utilities read from while a test runs.
#ifndef VEXA_TESTS_TILEMAP_TMXFIXTURES_H
#define VEXA_TESTS_TILEMAP_TMXFIXTURES_H

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "VXPixels.h"
#include "VXTempDirs.h"
#include "VXTestGL.h"
#include "VXConfiguration.h"
#include "base_nodes/VXNode.h"
#include "foundation/VXAutoreleasePool.h"
#include "foundation/VXGeometry.h"
#include "platform/VXFileUtils.h"
#include "platform/VXGL.h"
#include "shaders/vxGLStateCache.h"
#include "textures/VXTextureCache.h"
#include "vmath/vmGLMatrix.h"
#include "vmath/vmMat4.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXScreenshot.h"

// Exact comparison and printing of geometry values for the expectations.
namespace vexa {
inline bool operator==(const VXPoint& a, const VXPoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const VXSize& a, const VXSize& b) { return a.width == b.width && a.height == b.height; }
inline bool operator==(const VXRect& a, const VXRect& b) { return a.origin == b.origin && a.size == b.size; }
inline std::ostream& operator<<(std::ostream& os, const VXPoint& p) { return os << "(" << p.x << ", " << p.y << ")"; }
inline std::ostream& operator<<(std::ostream& os, const VXSize& s) {
    return os << "(" << s.width << " x " << s.height << ")";
}
inline std::ostream& operator<<(std::ostream& os, const VXRect& r) { return os << r.origin << " " << r.size; }
}  // namespace vexa

namespace tmx {

/** windowBits 15 gives a zlib stream, 31 a gzip one. */
inline std::string deflateBytes(const std::string& bytes, int windowBits = 15) {
    z_stream s;
    std::memset(&s, 0, sizeof(s));
    if (deflateInit2(&s, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return "";
    std::string out(deflateBound(&s, bytes.size()) + 64, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = static_cast<uInt>(bytes.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

inline std::string base64(const std::string& bytes) {
    static const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        uint32_t v = 0;
        for (size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (size_t k = 0; k < 4; ++k) out += k <= n ? letters[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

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
    Bundle() {
        m_saved = vexa::VXLaunchOptions::shared();
        vexa::VXLaunchOptions::shared().bundleDir = dirs.bundle();
        vexa::VXLaunchOptions::shared().dataDir = dirs.root();
        vexa::VXLaunchOptions::shared().cacheDir = dirs.caches();
        vexa::VXFileUtils::purgeFileUtils();
        vexa::VXPoolManager::sharedPoolManager()->push();
    }
    ~Bundle() {
        vexa::VXPoolManager::sharedPoolManager()->pop();
        vexa::VXFileUtils::purgeFileUtils();
        vexa::VXLaunchOptions::shared() = m_saved;
    }
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    /** Writes a file into the bundle; returns its full path. */
    std::string write(const std::string& name, const std::string& bytes) const {
        return dirs.write("bundle/" + name, bytes);
    }

    vexa::testkit::TempDirs dirs;

private:
    vexa::VXLaunchOptions m_saved;
};

/** `count` RGBA pixels of one colour. */
inline std::string pixels(size_t count, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    std::string s;
    for (size_t i = 0; i < count; ++i) s += {char(r), char(g), char(b), char(a)};
    return s;
}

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
        glClearColor(background.r / 255.f, background.g / 255.f, background.b / 255.f, background.a / 255.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        vmMat4 ortho;
        vmMat4OrthographicProjection(&ortho, 0, vexa::testkit::kSurfaceWidth, 0, vexa::testkit::kSurfaceHeight, -1024,
                                     1024);
        vmGLMatrixMode(VM_GL_PROJECTION);
        vmGLLoadIdentity();
        vmGLMultMatrix(&ortho);
        vmGLMatrixMode(VM_GL_MODELVIEW);
        vmGLLoadIdentity();
        node->visit();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return vexa::testkit::readFrame();
    }

    Bundle bundle;
};

}  // namespace tmx

#endif  // VEXA_TESTS_TILEMAP_TMXFIXTURES_H
