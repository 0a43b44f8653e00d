// Shared by the label tests: file utilities rooted at the test's bundle folder, and writers of
// bitmap-font description files.
#ifndef VEXA_TESTS_LABELS_LABELSSUPPORT_H
#define VEXA_TESTS_LABELS_LABELSSUPPORT_H

#include <png.h>
#include <sys/stat.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "VXTestGL.h"
#include "foundation/VXGeometry.h"
#include "platform/VXFileUtils.h"
#include "platform/VXGL.h"
#include "shaders/vxGLStateCache.h"
#include "vmath/vmGLMatrix.h"

namespace vexa {

// Exact comparisons and printing of geometry for the expectations.
inline bool operator==(const VXPoint& a, const VXPoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const VXSize& a, const VXSize& b) { return a.width == b.width && a.height == b.height; }
inline bool operator==(const VXRect& a, const VXRect& b) { return a.origin == b.origin && a.size == b.size; }
inline std::ostream& operator<<(std::ostream& os, const VXPoint& p) { return os << "(" << p.x << ", " << p.y << ")"; }
inline std::ostream& operator<<(std::ostream& os, const VXSize& s) {
    return os << "(" << s.width << " x " << s.height << ")";
}
inline std::ostream& operator<<(std::ostream& os, const VXRect& r) { return os << r.origin << " " << r.size; }

namespace testkit {

// A plain subclass over the real file system, installed as the shared instance while it lives.
class BundleFileUtils : public VXFileUtils {
public:
    explicit BundleFileUtils(const std::string& bundle) {
        m_strDefaultResRootPath = bundle;
        init();
        s_sharedFileUtils = this;
    }
    ~BundleFileUtils() override { s_sharedFileUtils = nullptr; }
    std::string getWritablePath() override { return "/tmp/"; }
    bool isFileExist(const std::string& path) override {
        struct stat info;
        return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }
};

/** One "char" line of a description file. */
inline std::string fntChar(int id, int x, int y, int w, int h, int xoffset, int yoffset, int xadvance) {
    return "char id=" + std::to_string(id) + "   x=" + std::to_string(x) + "     y=" + std::to_string(y) +
           "     width=" + std::to_string(w) + "    height=" + std::to_string(h) +
           "    xoffset=" + std::to_string(xoffset) + "     yoffset=" + std::to_string(yoffset) +
           "    xadvance=" + std::to_string(xadvance) + "     page=0  chnl=15\n";
}

inline std::string fntHeader(int lineHeight, const std::string& page) {
    return "info face=\"Test\" size=32 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
           "padding=1,2,3,4 spacing=1,1\n"
           "common lineHeight=" +
           std::to_string(lineHeight) + " base=26 scaleW=256 scaleH=256 pages=1 packed=0\n" + "page id=0 file=\"" +
           page + "\"\n";
}

/** A PNG of w x h pixels, rows from the top, each pixel 0xRRGGBBAA from `colour(x, y)`. */
template <typename F>
std::string pngOf(int w, int h, F colour) {
    std::string rgba;
    rgba.reserve(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            for (int shift = 24; shift >= 0; shift -= 8) rgba += static_cast<char>((c >> shift) & 0xff);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) throw std::runtime_error("png");
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, &out[0], &size, 0, rgba.data(), 0, nullptr)) throw std::runtime_error("png");
    out.resize(size);
    return out;
}

/** A cleared frame, GL and the state cache in a known state, and a projection mapping surface
 *  pixels to clip space with an identity model-view. */
inline void resetDrawing() {
    vxGLInvalidateStateCache();
    glUseProgram(0);
    glDisable(GL_BLEND);
    // Unbind a node's vertex array object first: the attribute switches below would change it.
    if (glBindVertexArrayOES) glBindVertexArrayOES(0);
    for (GLuint i = 0; i < kVXVertexAttrib_MAX; ++i) glDisableVertexAttribArray(i);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);

    vmMat4 ortho;
    vmMat4OrthographicProjection(&ortho, 0, kSurfaceWidth, 0, kSurfaceHeight, -1024, 1024);
    vmGLMatrixMode(VM_GL_PROJECTION);
    vmGLLoadIdentity();
    vmGLMultMatrix(&ortho);
    vmGLMatrixMode(VM_GL_MODELVIEW);
    vmGLLoadIdentity();
}

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_LABELS_LABELSSUPPORT_H
