// WebP decoding of VXImage, on libwebp's advanced interface (the same on every platform).
#include <webp/decode.h>

#include "platform/VXCommon.h"
#include "platform/VXImage.h"
#include "platform/VXImageLimits.h"

NS_VX_BEGIN

bool VXImage::_initWithWebpData(const void* pData, long nDataLen) {
    if (!pData || nDataLen < 1) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(pData);
    const size_t length = static_cast<size_t>(nDataLen);
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    if (WebPGetFeatures(bytes, length, &config.input) != VP8_STATUS_OK) return false;
    const int width = config.input.width, height = config.input.height;
    if (width <= 0 || height <= 0) return false;
    const std::string refusal = vxEncodedImageRefusal(static_cast<uint64_t>(width), static_cast<uint64_t>(height));
    if (!refusal.empty()) {
        VXLog("WebP image refused: %s", refusal.c_str());
        return false;
    }

    const size_t stride = static_cast<size_t>(width) * 4;
    unsigned char* pixels = new unsigned char[stride * height];
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels;
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = stride * height;
    const VP8StatusCode status = WebPDecode(bytes, length, &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        delete[] pixels;
        return false;
    }
    setPixels(pixels, static_cast<unsigned>(width), static_cast<unsigned>(height), 8, false);
    return true;
}

NS_VX_END
