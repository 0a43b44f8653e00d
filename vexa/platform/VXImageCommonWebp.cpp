// WebP decoding of VXImage, through the engine's decoder (libwebp's advanced interface).
#include "platform/VXCommon.h"
#include "platform/VXImage.h"
#include "platform/linux/VXImageDecoder.h"

NS_VX_BEGIN

bool VXImage::_initWithWebpData(const void* pData, long nDataLen) {
    if (!pData || nDataLen < 1) return false;
    VXDecodeOptions options;
    options.kinds = kVXImageWebp;
    VXDecodedImage decoded;
    std::string why;
    bool refused = false;
    if (!vxDecodeImage(static_cast<const unsigned char*>(pData), static_cast<size_t>(nDataLen), &decoded, &why,
                       &refused, &options)) {
        if (refused) VXLog("WebP image refused: %s", why.substr(why.find(": ") + 2).c_str());
        return false;
    }
    setPixels(decoded.data.release(), decoded.width, decoded.height, 8, false);
    return true;
}

NS_VX_END
