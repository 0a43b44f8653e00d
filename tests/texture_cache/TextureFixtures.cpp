/*
 * Encodes test inputs in memory: raw bytes into zlib or gzip streams and CCZ containers, and pixel
 * data into PNG, lossless WebP and solid-colour JPEG files, each returned as a std::string of
 * bytes. ccz builds its payload through deflate, while the image encoders each use their library's
 * in-memory writer and copy the result out before the library's buffer is freed. Failures reported
 * by zlib, libpng or libwebp throw std::runtime_error.
 */
#include "TextureFixtures.h"

#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdio>
#include <stdexcept>

namespace fixtures {

// A windowBits of 31 asks zlib for a gzip wrapper and 15 for a zlib wrapper; both use the full
// window at the best compression level.
std::string deflate(const std::string& bytes, bool gzip) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // deflateBound plus a small margin makes the buffer large enough for one Z_FINISH call to end
    // the stream, so any status other than Z_STREAM_END means failure.
    std::string out(deflateBound(&zs, bytes.size()) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    const int status = ::deflate(&zs, Z_FINISH);
    // The output is trimmed and the stream ended before the status check, so a throw does not
    // leave zlib's state allocated.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

// Writes a 16-byte big-endian header ("CCZ!", type, version, four zero bytes, length) followed by
// a zlib stream of the bytes. A lengthOverride of UINT32_MAX means the real size; any other value
// is written as given, so the header can disagree with the payload. Example: 5 bytes with version
// 2 and type 0 give "CCZ!" 00 00 00 02 00 00 00 00 00 00 00 05.
std::string ccz(const std::string& bytes, uint16_t version, uint16_t type, uint32_t lengthOverride) {
    const uint32_t length = lengthOverride == UINT32_MAX ? static_cast<uint32_t>(bytes.size()) : lengthOverride;
    std::string s = "CCZ!";
    s += static_cast<char>(type >> 8);
    s += static_cast<char>(type & 0xFF);
    s += static_cast<char>(version >> 8);
    s += static_cast<char>(version & 0xFF);
    s += std::string(4, '\0');
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((length >> shift) & 0xFF);
    return s + deflate(bytes, false);
}

std::string png(int w, int h, const std::string& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer, this first call only reports the size needed; the second call writes
    // into a buffer of that size. A row stride of 0 means rows are packed at w × 4 bytes.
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

std::string webp(int w, int h, const std::string& rgba) {
    uint8_t* out = nullptr;
    // Lossless encoding with a stride of w × 4, so rgba must hold w × h × 4 bytes; the encoder's
    // buffer is copied out and then released with WebPFree.
    const size_t size = WebPEncodeLosslessRGBA(reinterpret_cast<const uint8_t*>(rgba.data()), w, h, w * 4, &out);
    if (size == 0) throw std::runtime_error("webp");
    std::string s(reinterpret_cast<char*>(out), size);
    WebPFree(out);
    return s;
}

std::string jpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::string row;
    // One row of the solid colour is built once and passed for every scanline.
    for (int x = 0; x < w; ++x) row += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPLE*>(&row[0])};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string s(reinterpret_cast<char*>(buffer), size);
    // jpeg_mem_dest allocated this buffer, and it is freed only after the string has copied it.
    free(buffer);
    return s;
}

}  // namespace fixtures
