#include "VXFileBytes.h"

#include <stdio.h>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>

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

std::string encodeJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b, bool gray) {
    const std::string pixels = gray ? std::string(static_cast<size_t>(w) * h, static_cast<char>(r))
                                    : rgbaPixels(static_cast<size_t>(w) * h, r, g, b);
    return resgen::encodeJpeg(w, h, pixels, gray ? 1 : 4, 95);
}

std::string encodeJpegRows(int w, int h, JpegScans scans, const std::function<void(int y, unsigned char* rgb)>& row) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    // Successive approximation goes at most 10 bits deep for 8-bit samples.
    const int kDeepest = 10;
    std::vector<jpeg_scan_info> script;
    if (scans == JpegScans::kProgressive) jpeg_simple_progression(&c);
    if (scans == JpegScans::kLongest) {
        jpeg_scan_info dc{};
        dc.comps_in_scan = 3;
        for (int k = 0; k < 3; ++k) dc.component_index[k] = k;
        for (int al = kDeepest; al >= 0; --al) {  // DC first, then refined a bit at a time
            dc.Ah = al == kDeepest ? 0 : al + 1;
            dc.Al = al;
            script.push_back(dc);
        }
        for (int comp = 0; comp < 3; ++comp) {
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
    std::vector<unsigned char> line(static_cast<size_t>(w) * 3);
    while (c.next_scanline < c.image_height) {
        row(static_cast<int>(c.next_scanline), line.data());
        JSAMPROW p = line.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

}  // namespace testkit
}  // namespace vexa
