/*
 * Builds the image files the decoder tests load, all in memory with no stored files. PNGs are
 * encoded with libpng, JPEGs with libjpeg and WebPs with libwebp, each writing into a std::string.
 * Other helpers then edit encoded bytes to forge sizes, swap or drop chunks, or corrupt checksums
 * and frame-header fields. The PNG editors share pngChunkAt and the big-endian put32/get32,
 * because PNG lengths and sizes are big-endian. The WebP editors use little-endian fields, as RIFF
 * does. Any failure throws std::runtime_error, so a test stops at once rather than reading a
 * malformed fixture.
 */
#include "ImageFixtures.h"

#include <png.h>
#include <stdio.h>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace fixtures {

namespace {

// libpng's write callback appends each block to the std::string registered as the io pointer by
// png_set_write_fn.
void pngWrite(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
// Nothing to flush, since the output goes straight into memory.
void pngFlush(png_structp) {}

// Appends v big-endian, most significant byte first; for example 13 becomes 00 00 00 0D, as PNG
// lengths are stored.
void put32(std::string* s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s->push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Reads four bytes at `at` big-endian; the caller must ensure at + 4 <= s.size().
uint32_t get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
    return v;
}

// Reads four bytes at `at` little-endian by walking from the highest byte down, as RIFF and WebP
// sizes are stored.
uint32_t getLittle32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (size_t i = 4; i-- > 0;) v = v << 8 | static_cast<uint8_t>(s[at + i]);
    return v;
}

// Where the PNG chunk `tag` starts (its length field), or throws.
size_t pngChunkAt(const std::string& png, const std::string& tag) {
    // Starts past the 8-byte signature and steps over length (4), tag (4), data and CRC (4), so 12
    // + length per chunk. For example, IHDR at 8 with length 13 puts the next chunk at 33.
    for (size_t i = 8; i + 12 <= png.size(); i += 12 + get32(png, i)) {
        if (png.compare(i + 4, 4, tag) == 0) return i;
    }
    throw std::runtime_error("no chunk " + tag);
}

}  // namespace

std::string png(int w, int h, PngKind kind, uint32_t (*colour)(int x, int y)) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error long-jumps back here, and it is turned into an exception so the test fails.
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png encode");
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    // Defaults describe 8-bit RGBA; `bytes` is the size of one pixel in the row buffers and must
    // match the colour type.
    int type = PNG_COLOR_TYPE_RGBA, depth = 8, interlace = PNG_INTERLACE_NONE, bytes = 4;
    switch (kind) {
        case PngKind::RGBA: break;
        case PngKind::RGB: type = PNG_COLOR_TYPE_RGB, bytes = 3; break;
        // Sixteen-bit gray stores each sample as two bytes, high byte first: r is the high byte
        // and 0x80 the low one.
        case PngKind::Gray16: type = PNG_COLOR_TYPE_GRAY, depth = 16, bytes = 2; break;
        case PngKind::PaletteWithTransparency: type = PNG_COLOR_TYPE_PALETTE, bytes = 1; break;
        // Adam7 interlacing needs no special handling here, because png_write_image is given every
        // row and writes all passes.
        case PngKind::GrayAlphaInterlaced: type = PNG_COLOR_TYPE_GRAY_ALPHA, interlace = PNG_INTERLACE_ADAM7, bytes = 2; break;
    }
    png_set_IHDR(png, info, w, h, depth, type, interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // One buffer per row, each w × bytes long; size_t keeps the multiplication out of int range.
    std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(static_cast<size_t>(w) * bytes));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            // Unpacks 0xRRGGBBAA, the same order the tests' colour functions use.
            const png_byte r = c >> 24, g = (c >> 16) & 0xff, b = (c >> 8) & 0xff, a = c & 0xff;
            png_byte* p = rows[y].data() + static_cast<size_t>(x) * bytes;
            switch (kind) {
                case PngKind::RGBA: p[0] = r, p[1] = g, p[2] = b, p[3] = a; break;
                case PngKind::RGB: p[0] = r, p[1] = g, p[2] = b; break;
                case PngKind::Gray16: p[0] = r, p[1] = 0x80; break;
                case PngKind::GrayAlphaInterlaced: p[0] = r, p[1] = a; break;
                case PngKind::PaletteWithTransparency: {
                    // Entry 0 is the transparent one.
                    if (palette.empty()) palette.push_back({0, 0, 0});
                    size_t i = 0;
                    // Alpha of 128 or more counts as opaque and gets a palette entry, found by a
                    // linear search or appended. Anything lower keeps index 0, the transparent
                    // entry.
                    if (a >= 128) {
                        for (i = 1; i < palette.size(); ++i)
                            if (palette[i].red == r && palette[i].green == g && palette[i].blue == b) break;
                        if (i == palette.size()) palette.push_back({r, g, b});
                    }
                    p[0] = static_cast<png_byte>(i);
                    break;
                }
            }
        }
    }
    if (kind == PngKind::PaletteWithTransparency) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        // A tRNS of one entry gives index 0 alpha 0; by PNG rules, palette entries past the tRNS
        // count stay opaque.
        png_byte transparent = 0;
        png_set_tRNS(png, info, &transparent, 1, nullptr);
    }
    // PLTE and tRNS must be set before png_write_info, because they are written with the header
    // chunks.
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Black at 1 bit per pixel means each row is (w + 7) / 8 zero bytes; for example 8192 wide gives
// 1024 bytes, which zlib compresses to almost nothing.
std::string blackPng(uint32_t w, uint32_t h) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png encode");
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, w, h, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Raises libpng's user width and height limits to the largest PNG dimension, so the encoder
    // accepts the oversized sizes the tests need.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_write_info(png, info);
    std::vector<png_byte> row((w + 7) / 8, 0);
    // Writes the same zero row h times, so memory stays at one row whatever the image height.
    for (uint32_t y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string pngHeaderOnly(uint32_t w, uint32_t h) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string chunk = "IHDR";
    put32(&chunk, w);
    put32(&chunk, h);
    // Completes the 13-byte IHDR body: bit depth 8 and colour type 6 (RGBA), then zero
    // compression, filter and interlace methods.
    chunk += std::string("\x08\x06\x00\x00\x00", 5);
    put32(&out, 13);
    out += chunk;
    // The CRC covers the tag and data but not the length. No IDAT or IEND follows, so only the
    // header can be read.
    put32(&out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), chunk.size())));
    return out;
}

// Finds the first baseline frame marker FF C0. In that header, the length takes two bytes and the
// precision one, so height sits at i+5..i+6 and width at i+7..i+8, both big-endian. A JPEG without
// an FF C0 marker throws.
std::string jpegWithSize(const std::string& jpg, uint16_t w, uint16_t h) {
    std::string out = jpg;
    // Starts at 2 to skip the start-of-image marker; i + 9 < size keeps i + 8 in range.
    for (size_t i = 2; i + 9 < out.size(); ++i) {
        if (static_cast<uint8_t>(out[i]) == 0xff && static_cast<uint8_t>(out[i + 1]) == 0xc0) {
            out[i + 5] = static_cast<char>(h >> 8), out[i + 6] = static_cast<char>(h & 0xff);
            out[i + 7] = static_cast<char>(w >> 8), out[i + 8] = static_cast<char>(w & 0xff);
            return out;
        }
    }
    throw std::runtime_error("no frame header");
}

std::string webpWithSize(const std::string& webp, uint32_t w, uint32_t h) {
    std::string out = webp;
    // In a VP8L chunk, the tag and size take 8 bytes and the signature byte is at +8, so the
    // 32-bit size field starts at +9; at + 13 > size guards those 4 bytes.
    const size_t at = out.find("VP8L");
    if (at == std::string::npos || at + 13 > out.size()) throw std::runtime_error("not lossless");
    uint32_t bits = 0;
    std::memcpy(&bits, out.data() + at + 9, 4);  // little-endian machine
    // Keeps the top 4 bits (alpha hint and version) and stores width − 1 and height − 1 in 14 bits
    // each. For example, 16384 becomes 0x3fff; a zero side would wrap to 16383 as well.
    bits = (bits & ~0x0fffffffu) | ((w - 1) & 0x3fff) | (((h - 1) & 0x3fff) << 14);
    std::memcpy(&out[at + 9], &bits, 4);
    return out;
}

// Compresses into a buffer that jpeg_mem_dest allocates and grows, then copies it into the
// returned string.
std::string jpegCoded(int w, int h, JpegCoding coding) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    const bool cmyk = coding == JpegCoding::Cmyk;
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = cmyk ? 4 : 3;
    c.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // jpeg_set_defaults must come after in_color_space is set, because it picks the JPEG colour
    // space and tables from it.
    jpeg_set_defaults(&c);
    c.arith_code = coding == JpegCoding::Arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&c, TRUE);
    // One row, every sample 100, written for every scanline: a flat picture in either colour
    // space.
    std::vector<JSAMPLE> row(static_cast<size_t>(w) * c.input_components, 100);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    std::string out(reinterpret_cast<char*>(mem), size);
    // libjpeg allocates the jpeg_mem_dest buffer with malloc, so it is freed with free once copied
    // into out.
    free(mem);
    jpeg_destroy_compress(&c);
    return out;
}

std::string jpegWithFrameByte(const std::string& jpg, size_t offset, uint8_t value) {
    for (size_t i = 2; i + 1 < jpg.size(); ++i) {
        const uint8_t marker = static_cast<uint8_t>(jpg[i + 1]);
        // A frame header: 0xC0 to 0xCF but the tables (0xC4 Huffman, 0xCC arithmetic) and 0xC8.
        if (static_cast<uint8_t>(jpg[i]) == 0xff && (marker & 0xf0) == 0xc0 && marker != 0xc4 && marker != 0xc8 &&
            marker != 0xcc) {
            std::string out = jpg;
            // The offset is counted from the marker's 0xFF byte; at() throws std::out_of_range if
            // it runs past the data.
            out.at(i + offset) = static_cast<char>(value);
            return out;
        }
    }
    throw std::runtime_error("no frame header");
}

std::string quickWebp(int w, int h, const std::vector<uint8_t>& rgba, bool lossy) {
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) throw std::runtime_error("webp init");
    // Method 0 is libwebp's fastest effort, keeping large test pictures quick to encode.
    config.method = 0;
    if (!lossy) WebPConfigLosslessPreset(&config, 0);
    // Lossless encoding works from ARGB samples, while lossy converts to YUV, so use_argb follows
    // the mode.
    picture.use_argb = lossy ? 0 : 1;
    picture.width = w;
    picture.height = h;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    // If the import fails, the encode is skipped. Either way the picture and writer are freed
    // before a failure throws.
    const bool ok = WebPPictureImportRGBA(&picture, rgba.data(), w * 4) && WebPEncode(&config, &picture);
    WebPPictureFree(&picture);
    std::string out(reinterpret_cast<const char*>(writer.mem), writer.size);
    WebPMemoryWriterClear(&writer);
    if (!ok) throw std::runtime_error("webp encode");
    return out;
}

std::string webpWithAlpha(const std::string& webp, const std::string& payload) {
    const size_t at = webp.find("ALPH");
    if (at == std::string::npos || at + 8 > webp.size()) throw std::runtime_error("no alpha chunk");
    // The old chunk's little-endian size; together with its pad byte, it tells how much to cut.
    const uint32_t size = getLittle32(webp, at + 4);
    std::string chunk = "ALPH";
    for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<char>(payload.size() >> (8 * i)));
    chunk += payload;
    // RIFF chunks are padded to an even length. For example, a 5-byte payload makes a 14-byte
    // chunk: 8 header bytes, 5 payload bytes and 1 pad.
    if (payload.size() & 1) chunk.push_back('\0');
    // Replaces the whole old chunk, header, payload and pad, with the new one.
    std::string out = webp.substr(0, at) + chunk + webp.substr(at + 8 + size + (size & 1));
    const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    // Rewrites the RIFF size at offset 4, which counts everything after the first 8 bytes.
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>(riff >> (8 * i));
    return out;
}

std::string pngWithChunk(const std::string& png, const std::string& tag, const std::string& data) {
    std::string chunk;
    put32(&chunk, static_cast<uint32_t>(data.size()));
    const std::string typed = tag + data;
    chunk += typed;
    // As in pngHeaderOnly, the CRC covers the tag and data only.
    put32(&chunk, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
    // IHDR's length, tag and CRC (12 bytes) plus its 13-byte body give the offset just past it.
    const size_t afterHeader = pngChunkAt(png, "IHDR") + 12 + 13;
    return png.substr(0, afterHeader) + chunk + png.substr(afterHeader);
}

std::string pngWithout(const std::string& png, const std::string& tag) {
    const size_t at = pngChunkAt(png, tag);
    // Cuts the whole chunk: 12 framing bytes plus its data length.
    return png.substr(0, at) + png.substr(at + 12 + get32(png, at));
}

std::string pngWithDamagedCrc(const std::string& png, const std::string& tag) {
    const size_t at = pngChunkAt(png, tag);
    std::string out = png;
    // The CRC follows the 8-byte length and tag plus the data; flipping its lowest bit leaves the
    // chunk data intact.
    out[at + 8 + get32(png, at)] ^= 1;
    return out;
}

}  // namespace fixtures
