/*
 * Turns pixels, byte strings and sound samples into the bytes of image, compressed and sound
 * formats, each function standing alone and returning a std::string. PNG goes through libpng with
 * a callback that appends into the output string and an error handler that throws; JPEG goes
 * through libjpeg into a memory buffer that libjpeg allocates, which is copied out and freed. WebP
 * uses libwebp's one-shot encoders, while the container and PVR headers are assembled byte by byte
 * around their bodies. Sounds are written by libsndfile into an in-memory file through its virtual
 * I/O callbacks, and Ogg output then has every page's serial number and checksum rewritten.
 */
#include "ResFileBytes.h"

#include <png.h>
#include <sndfile.h>
#include <stdio.h>
#include <jpeglib.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace resgen {

namespace {

// libpng's write callback: the io pointer is the output string set at png_set_write_fn, so each
// chunk libpng emits is appended in order.
void appendPng(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Given to libpng at creation, so an error in any later libpng call leaves as an exception that
// reaches encodePng's catch.
[[noreturn]] void pngError(png_structp, png_const_charp message) { throw std::runtime_error(std::string("png: ") + message); }

// Warnings are dropped, so nothing is printed.
void pngWarning(png_structp, png_const_charp) {}

}  // namespace

std::string encodePng(int w, int h, const std::string& rgba) {
    // The buffer must hold w*h*4 bytes; for example, 2 × 3 needs 24, and any bytes past that are
    // ignored.
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) throw std::runtime_error("png size");
    return encodePng(w, h, reinterpret_cast<const uint8_t*>(rgba.data()));
}

std::string encodePng(int w, int h, const uint8_t* rgba) {
    if (w <= 0 || h <= 0 || !rgba) throw std::runtime_error("png size");
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    // The info struct is only made when the write struct was; a failure of either allocation ends
    // here.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("png write");
    }
    try {
        png_set_write_fn(png, &out, appendPng, nullptr);
        // A fixed level keeps the bytes the same for the same pixels; no time chunk is set, so
        // none is written.
        png_set_compression_level(png, 6);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) {
            // Rows are w*4 bytes apart; for example, with w = 10, row 2 starts at byte 80.
            png_write_row(png, rgba + static_cast<size_t>(y) * w * 4);
        }
        png_write_end(png, nullptr);
    } catch (...) {
        // Frees both structs before passing the error on.
        png_destroy_write_struct(&png, &info);
        throw;
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string encodeJpeg(int w, int h, const std::string& pixels, int components, int quality) {
    if (w <= 0 || h <= 0 || (components != 1 && components != 3 && components != 4) ||
        pixels.size() < static_cast<size_t>(w) * h * components) {
        throw std::runtime_error("jpeg size");
    }
    const bool gray = components == 1;
    const unsigned char* src = reinterpret_cast<const unsigned char*>(pixels.data());
    // Copies the first 1 or 3 bytes of each pixel; with 4 components, pixel x = 1 reads bytes 4..6
    // into row bytes 3..5, and its alpha is skipped.
    return encodeJpegRows(w, h, quality, JpegScans::kBaseline, [&](int y, unsigned char* row) {
        const unsigned char* line = src + static_cast<size_t>(y) * w * components;
        for (int x = 0; x < w; ++x) {
            for (int k = 0; k < (gray ? 1 : 3); ++k) row[x * (gray ? 1 : 3) + k] = line[x * components + k];
        }
    }, gray);
}

std::string encodeJpegRows(int w, int h, int quality, JpegScans scans,
                           const std::function<void(int y, unsigned char* samples)>& row, bool gray) {
    if (w <= 0 || h <= 0) throw std::runtime_error("jpeg size");
    const int components = gray ? 1 : 3;
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows `buffer` itself, which is why it is released with std::free
    // after copying.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = components;
    c.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the input fields must be set before this call.
    jpeg_set_defaults(&c);
    // TRUE limits the quantisation tables to baseline-compatible values.
    jpeg_set_quality(&c, quality, TRUE);
    // Successive approximation goes at most 10 bits deep for 8-bit samples.
    const int kDeepest = 10;
    // Declared at function scope because libjpeg keeps a pointer to the script until compression
    // finishes.
    std::vector<jpeg_scan_info> script;
    if (scans == JpegScans::kProgressive) jpeg_simple_progression(&c);
    if (scans == JpegScans::kLongest) {
        jpeg_scan_info dc{};
        dc.comps_in_scan = components;
        for (int k = 0; k < components; ++k) dc.component_index[k] = k;
        // Eleven DC scans: the first sends bits from 10 up (Ah 0, Al 10), then each refines one
        // bit (al 9 gives Ah 10, Al 9).
        for (int al = kDeepest; al >= 0; --al) {  // DC first, then refined a bit at a time
            dc.Ah = al == kDeepest ? 0 : al + 1;
            dc.Al = al;
            script.push_back(dc);
        }
        // Each component's 63 AC coefficients get eleven scans each: for colour that is 3·63·11 +
        // 11 = 2,090 scans, and for gray 63·11 + 11 = 704.
        for (int comp = 0; comp < components; ++comp) {
            for (int k = 1; k < 64; ++k) {
                for (int al = kDeepest; al >= 0; --al) {
                    jpeg_scan_info ac{};
                    ac.comps_in_scan = 1;
                    ac.component_index[0] = comp;
                    ac.Ss = ac.Se = k;
                    ac.Ah = al == kDeepest ? 0 : al + 1;
                    ac.Al = al;
                    script.push_back(ac);
                }
            }
        }
        c.scan_info = script.data();
        c.num_scans = static_cast<int>(script.size());
    }
    jpeg_start_compress(&c, TRUE);
    // One row buffer is reused; the callback fills w*components bytes for each y from 0 to h−1 in
    // order, because next_scanline advances by one per write.
    std::vector<unsigned char> samples(static_cast<size_t>(w) * components);
    while (c.next_scanline < c.image_height) {
        row(static_cast<int>(c.next_scanline), samples.data());
        JSAMPROW p = samples.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The result is copied into a std::string before libjpeg's buffer is freed.
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

std::string encodeWebp(int w, int h, const std::string& rgba, bool lossy) {
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(rgba.data());
    uint8_t* data = nullptr;
    // The stride is w*4 bytes; libwebp returns 0 on failure and otherwise allocates the output,
    // which WebPFree releases.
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
    // deflateBound gives the largest output for this input and these settings, plus 64 bytes of
    // slack, so the single Z_FINISH call below can finish the stream.
    std::string out(deflateBound(&s, bytes.size()) + 64, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = static_cast<uInt>(bytes.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&s, Z_FINISH);
    // Trims the string to the bytes actually produced.
    out.resize(s.total_out);
    deflateEnd(&s);
    // The status is checked after deflateEnd, so the stream is freed on both paths.
    if (status != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

std::string base64(const std::string& bytes) {
    static const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four letters for each 3-byte group, rounded up; for example, 4 bytes give 8 letters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        uint32_t v = 0;
        // Packs the group into 24 bits, with missing bytes as zero.
        for (size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // A group of n bytes has n+1 significant letters and the rest are '='; for example, n = 1
        // gives two letters and "==".
        for (size_t k = 0; k < 4; ++k) out += k <= n ? letters[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

std::string cczBytes(const std::string& body, unsigned type, unsigned version, unsigned length,
                     const char* signature) {
    // Takes exactly four bytes of the signature; with the 2+2+4+4 bytes that follow, the header is
    // 16 bytes.
    std::string out(signature, 4);
    out += static_cast<char>(type >> 8);
    out += static_cast<char>(type);
    out += static_cast<char>(version >> 8);
    out += static_cast<char>(version);
    out += std::string(4, '\0');
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(length >> shift);
    return out + body;
}

std::string cczOf(const std::string& bytes) {
    // Level 9 zlib stream, type 0, version 2, and the length recorded is the uncompressed size.
    return cczBytes(deflateBytes(bytes, 15, 9), 0, 2, static_cast<unsigned>(bytes.size()));
}

std::string pvrRgba8888(int w, int h, const std::string& rgba) {
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) throw std::runtime_error("pvr size");
    std::string out;
    // PVR header fields are little-endian 32-bit words.
    const auto le32 = [&out](uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(v >> shift);
    };
    le32(0x03525650);  // "PVR" 3
    le32(0);           // flags: straight alpha
    out += "rgba";
    // Four bytes of value 8, the bits of each channel named just before.
    out += std::string{8, 8, 8, 8};
    le32(0);  // colour space: linear
    le32(0);  // channel type: unsigned byte, normalised
    le32(static_cast<uint32_t>(h));
    le32(static_cast<uint32_t>(w));
    le32(1);  // depth
    le32(1);  // surfaces
    le32(1);  // faces
    le32(1);  // mipmap levels
    le32(0);  // metadata bytes
    // Copies exactly w*h*4 bytes; any extra input is ignored.
    out.append(rgba, 0, static_cast<size_t>(w) * h * 4);
    return out;
}

namespace {

// A growing in-memory file for libsndfile's virtual I/O.
struct MemoryFile {
    std::string bytes;
    // Can lie past the end of `bytes` after a seek; the next write fills the gap.
    sf_count_t position = 0;
};

sf_count_t memLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
    MemoryFile* f = static_cast<MemoryFile*>(user);
    // Any whence other than current or end counts from 0; a target before 0 is refused with -1 and
    // the position is left unchanged.
    const sf_count_t base = whence == SEEK_CUR ? f->position : whence == SEEK_END ? memLength(user) : 0;
    if (base + offset < 0) return -1;
    f->position = base + offset;
    return f->position;
}

sf_count_t memRead(void* ptr, sf_count_t count, void* user) {
    MemoryFile* f = static_cast<MemoryFile*>(user);
    const sf_count_t left = memLength(user) - f->position;
    // Clamped to what lies past the position; for example, with 10 bytes, position 8 and count 5
    // it reads 2, and it reads 0 at or past the end.
    const sf_count_t n = count < left ? count : (left > 0 ? left : 0);
    if (n > 0) std::memcpy(ptr, f->bytes.data() + f->position, static_cast<size_t>(n));
    f->position += n;
    return n;
}

sf_count_t memWrite(const void* ptr, sf_count_t count, void* user) {
    MemoryFile* f = static_cast<MemoryFile*>(user);
    const size_t end = static_cast<size_t>(f->position + count);
    // Grows the string to cover the write, and resize zero-fills any gap left by a seek past the
    // end.
    if (f->bytes.size() < end) f->bytes.resize(end);
    std::memcpy(&f->bytes[static_cast<size_t>(f->position)], ptr, static_cast<size_t>(count));
    f->position += count;
    return count;
}

sf_count_t memTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// Ogg page checksum: CRC-32 with the polynomial shown, shifted MSB-first, starting at 0 with no
// final inversion.
uint32_t oggCrc(const unsigned char* data, size_t length) {
    static uint32_t table[256];
    // table[1] ends up equal to the polynomial, which is nonzero, so a zero there means the table
    // is not built yet.
    if (table[1] == 0) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
            table[i] = r;
        }
    }
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

// libsndfile picks a random stream serial number; every page gets a fixed one (and its
// checksum again), so the same sound gives the same file.
void fixOggSerial(std::string& bytes) {
    const uint32_t serial = 0x54414D42;
    size_t at = 0;
    // Walks page after page while each starts with "OggS" and holds its 27-byte header; it stops
    // at the first mismatch or truncated page.
    while (at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0) {
        unsigned char* page = reinterpret_cast<unsigned char*>(&bytes[at]);
        const size_t segments = page[26];
        if (at + 27 + segments > bytes.size()) break;
        // Byte 26 counts the lacing values that follow the header; their sum is the body length.
        size_t length = 27 + segments;
        for (size_t i = 0; i < segments; ++i) length += page[27 + i];
        if (at + length > bytes.size()) break;
        // The serial is at bytes 14–17, little-endian; the checksum field at 22–25 must be zero
        // while the CRC is computed, and then holds it.
        for (int k = 0; k < 4; ++k) page[14 + k] = static_cast<unsigned char>(serial >> (8 * k));
        std::memset(page + 22, 0, 4);
        const uint32_t crc = oggCrc(page, length);
        for (int k = 0; k < 4; ++k) page[22 + k] = static_cast<unsigned char>(crc >> (8 * k));
        at += length;
    }
}

}  // namespace

std::string soundBytes(const std::vector<short>& samples, int channels, int rate, int format) {
    // Returns before the division by `channels` below.
    if (channels <= 0) return "";
    SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    MemoryFile file;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    // `file` is the user pointer handed to each callback, in the order SF_VIRTUAL_IO lists them:
    // length, seek, read, write, tell.
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sound) return "";
    // A trailing partial frame is dropped; for example, 5 samples on 2 channels give 2 frames.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
    const sf_count_t written = sf_writef_short(sound, samples.data(), frames);
    sf_close(sound);
    if (written != frames) return "";
    // Rewritten only after sf_close, once libsndfile has written its last page.
    if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG) fixOggSerial(file.bytes);
    return file.bytes;
}

}  // namespace resgen
