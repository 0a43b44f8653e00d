// Encoded images as the texture cache decodes them: WebP files by their name, everything else
// (PNG, JPEG) by what the bytes say.
#include <cstring>

#include "FuzzEnv.h"
#include "VXFileBytes.h"
#include "platform/VXImage.h"

VX_FUZZ_RUN(image) {
    // Only inputs of at least 12 bytes that begin with RIFF are declared WebP. Everything else
    // goes in as unknown, so the decoder picks the format from the bytes themselves.
    const bool webp = size >= 12 && std::memcmp(data, "RIFF", 4) == 0;
    vexa::VXImage* image = new vexa::VXImage();
    if (image->initWithImageData(data, static_cast<long>(size),
                                 webp ? vexa::VXImage::kFmtWebp : vexa::VXImage::kFmtUnknown)) {
        vexa::fuzz::touch(image->getData(), image->getDataLen());
    }
    // The image was made with new and is let go through release, not delete, whether or not it
    // decoded.
    image->release();
    return 0;
}

VX_FUZZ_SEEDS(image) {
    using namespace vexa::testkit;
    seeds->push_back({"quadrants.png", encodePng(2, 2, quadrantPixels())});
    seeds->push_back({"gradient.png", encodePngOf(5, 3, [](int x, int y) {
                          // x*40 fills the top byte and y*80 the next, with 0x80ff in the low
                          // half. For x=4, y=2 that is 160<<24 | 160<<16 | 0x80ff.
                          return static_cast<uint32_t>(x * 40) << 24 | static_cast<uint32_t>(y * 80) << 16 | 0x80ff;
                      })});
    seeds->push_back({"flat.jpg", encodeJpeg(8, 8, 200, 100, 50)});
    seeds->push_back({"gray.jpg", encodeJpeg(9, 7, 90, 0, 0, true)});
    seeds->push_back({"lossless.webp", encodeWebp(2, 2, quadrantPixels())});
    seeds->push_back({"lossy.webp", encodeWebp(4, 4, rgbaPixels(16, 10, 200, 30, 128), true)});
}
