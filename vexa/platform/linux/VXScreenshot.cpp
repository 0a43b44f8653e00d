#include "platform/linux/VXScreenshot.h"

#include <png.h>

#include <cstdio>

#include "platform/VXCommon.h"
#include "platform/VXGL.h"

NS_VX_BEGIN

std::vector<uint8_t> vxReadPixels(int x, int y, int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0) * 4);
    if (rgba.empty()) return rgba;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

bool vxWritePNG(const std::string& path, const uint8_t* rgba, int width, int height, bool bottomUp) {
    if (!rgba || width <= 0 || height <= 0) return false;
    FILE* fp = std::fopen(path.c_str(), "wbe");
    if (!fp) {
        VXLog("cannot write %s", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        VXLog("cannot encode %s", path.c_str());
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        const int src = bottomUp ? height - 1 - row : row;
        png_write_row(png, const_cast<png_bytep>(rgba + stride * src));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    const bool ok = std::fclose(fp) == 0;
    if (!ok) VXLog("cannot finish %s", path.c_str());
    return ok;
}

bool vxSaveScreenshot(const std::string& path, int width, int height) {
    std::vector<uint8_t> rgba = vxReadPixels(0, 0, width, height);
    return vxWritePNG(path, rgba.data(), width, height, true);
}

NS_VX_END
