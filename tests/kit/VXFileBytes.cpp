#include "VXFileBytes.h"

#include <png.h>
#include <stdio.h>
#include <jpeglib.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace vexa {
namespace testkit {

std::string rgbaPixels(size_t count, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::string s;
    s.reserve(count * 4);
    for (size_t i = 0; i < count; ++i) s += {char(r), char(g), char(b), char(a)};
    return s;
}

std::string quadrantPixels() {
    return rgbaPixels(1, 255, 0, 0) + rgbaPixels(1, 0, 255, 0) + rgbaPixels(1, 0, 0, 255) +
           rgbaPixels(1, 255, 255, 255);
}

std::string encodePng(int w, int h, const std::string& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        throw std::runtime_error("png size");
    }
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, &out[0], &size, 0, rgba.data(), 0, nullptr)) {
        throw std::runtime_error("png write");
    }
    out.resize(size);
    return out;
}

std::string encodeJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b, bool gray) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = gray ? 1 : 3;
    c.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    for (int x = 0; x < w; ++x) {
        if (gray) {
            row[x] = r;
        } else {
            row[x * 3] = r, row[x * 3 + 1] = g, row[x * 3 + 2] = b;
        }
    }
    while (c.next_scanline < c.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

std::string encodeWebp(int w, int h, const std::string& rgba, bool lossy) {
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(rgba.data());
    uint8_t* data = nullptr;
    const size_t n = lossy ? WebPEncodeRGBA(pixels, w, h, w * 4, 90, &data)
                           : WebPEncodeLosslessRGBA(pixels, w, h, w * 4, &data);
    if (n == 0) throw std::runtime_error("webp encode");
    std::string out(reinterpret_cast<char*>(data), n);
    WebPFree(data);
    return out;
}

std::string deflateBytes(const std::string& bytes, int windowBits, int level) {
    z_stream s{};
    if (deflateInit2(&s, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    std::string out(deflateBound(&s, bytes.size()) + 64, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = static_cast<uInt>(bytes.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

std::string base64(const std::string& bytes) {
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

std::string cczBytes(const std::string& body, unsigned type, unsigned version, unsigned length,
                     const char* signature) {
    std::string out(signature, 4);
    out += static_cast<char>(type >> 8);
    out += static_cast<char>(type);
    out += static_cast<char>(version >> 8);
    out += static_cast<char>(version);
    out += std::string(4, '\0');
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(length >> shift);
    return out + body;
}

}  // namespace testkit
}  // namespace vexa
