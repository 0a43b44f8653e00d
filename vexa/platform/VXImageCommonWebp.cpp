// WebP decoding of VXImage, through the engine's decoder (libwebp's advanced interface).
#include "platform/VXCommon.h"
#include "platform/VXImage.h"

NS_VX_BEGIN

bool VXImage::_initWithWebpData(const void* pData, long nDataLen) {
    if (!pData || nDataLen < 1) return false;
    std::string why;
    bool refused = false;
    if (initWithEncodedData(pData, nDataLen, kFmtWebp, &why, &refused)) return true;
    if (refused) VXLog("WebP image refused: %s", why.substr(why.find(": ") + 2).c_str());
    return false;
}

NS_VX_END
