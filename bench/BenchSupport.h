// Set-up shared by the benchmark programs: the headless GL surface they draw on, a plain
// texture, and the fixture files some of them write before measuring (in temporary folders
// removed at exit).
#ifndef VEXA_BENCH_BENCHSUPPORT_H
#define VEXA_BENCH_BENCHSUPPORT_H

#include <ftw.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "VXConfiguration.h"
#include "platform/VXGL.h"
#include "platform/linux/VXGLSurface.h"
#include "textures/VXTexture2D.h"
#include "vmath/vmGLMatrix.h"

namespace vexa {
namespace bench {

/**
 * A new headless surface, made current, drawing into its default frame buffer over its whole
 * size in pixel coordinates (so every quad lands on the surface and is rasterised), with the
 * context's limits read into the configuration. Null, with a line on stderr, without GL.
 */
inline VXGLSurface* makeSurface() {
    VXSurfaceConfig config;
    config.headless = true;
    config.resizable = false;
    std::string error;
    VXGLSurface* made = VXGLSurface::create(config, &error);
    if (!made) {
        std::fprintf(stderr, "no GL context: %s\n", error.c_str());
        return nullptr;
    }
    made->makeCurrent();
    VXConfiguration::sharedConfiguration()->gatherGPUInfo();
    glBindFramebuffer(GL_FRAMEBUFFER, made->getDefaultFramebuffer());
    glViewport(0, 0, made->getWidth(), made->getHeight());
    vmMat4 ortho;
    vmMat4OrthographicProjection(&ortho, 0, float(made->getWidth()), 0, float(made->getHeight()), -1024, 1024);
    vmGLMatrixMode(VM_GL_PROJECTION);
    vmGLLoadIdentity();
    vmGLMultMatrix(&ortho);
    vmGLMatrixMode(VM_GL_MODELVIEW);
    vmGLLoadIdentity();
    return made;
}

/** The program's surface, made on first use and kept to the end (null without GL). */
inline VXGLSurface* surface() {
    static VXGLSurface* s = makeSurface();
    return s;
}

/** An opaque white RGBA8888 texture of w × h pixels; one reference for the caller. */
inline VXTexture2D* whiteTexture(unsigned w, unsigned h) {
    const std::vector<unsigned char> white(static_cast<size_t>(w) * h * 4, 255);
    VXTexture2D* texture = new VXTexture2D();
    texture->initWithData(white.data(), kVXTexture2DPixelFormat_RGBA8888, w, h, VXSize(float(w), float(h)));
    return texture;
}

/** The PNG file of w × h RGBA pixels given rows from the top; empty when encoding fails. */
inline std::string encodePng(int w, int h, const void* rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba, 0, nullptr)) return "";
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, &out[0], &size, 0, rgba, 0, nullptr)) return "";
    out.resize(size);
    return out;
}

/** Writes `bytes` to `path`; false when the file cannot be written whole. */
inline bool writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && whole;
}

inline int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

/** A new folder under /tmp, ending in "/", removed with its contents when the program ends;
 *  empty when none can be made. */
inline std::string makeTempFolder() {
    struct Folders {
        std::vector<std::string> paths;
        ~Folders() {
            for (const std::string& path : paths) nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
        }
    };
    static Folders folders;
    char pattern[] = "/tmp/vexa-bench-XXXXXX";
    if (!mkdtemp(pattern)) return std::string();
    folders.paths.push_back(pattern);
    return std::string(pattern) + "/";
}

}  // namespace bench
}  // namespace vexa

#endif  // VEXA_BENCH_BENCHSUPPORT_H
