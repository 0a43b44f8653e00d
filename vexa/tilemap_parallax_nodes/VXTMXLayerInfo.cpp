#include "tilemap_parallax_nodes/VXTMXLayerInfo.h"

#include <cstdlib>

#include "foundation/VXDictionary.h"

NS_VX_BEGIN

VXTMXLayerInfo::VXTMXLayerInfo()
    : m_pProperties(new VXDictionary()),
      m_tLayerSize(VXSizeZero),
      m_pTiles(nullptr),
      m_bVisible(true),
      m_cOpacity(255),
      m_bOwnTiles(true),
      m_uMinGID(100000),
      m_uMaxGID(0),
      m_tOffset(VXPointZero) {}

VXTMXLayerInfo::~VXTMXLayerInfo() {
    VX_SAFE_RELEASE(m_pProperties);
    if (m_bOwnTiles) std::free(m_pTiles);
}

VXDictionary* VXTMXLayerInfo::getProperties() { return m_pProperties; }

void VXTMXLayerInfo::setProperties(VXDictionary* properties) {
    VX_SAFE_RETAIN(properties);
    VX_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

NS_VX_END
