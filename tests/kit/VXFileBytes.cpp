#include "VXFileBytes.h"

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
    return resgen::encodeJpegRows(w, h, 90, scans, row);
}

}  // namespace testkit
}  // namespace vexa
