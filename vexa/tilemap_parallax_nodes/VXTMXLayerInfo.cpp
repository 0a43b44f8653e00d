/*
 * Gives a layer record its defaults and decides when its parts are freed. The properties
 * dictionary is made at construction and released at destruction. The tile array is freed only
 * while m_bOwnTiles is set. vxTMXLayerCellCount turns a size into a safe cell count.
 */
#include "tilemap_parallax_nodes/VXTMXLayerInfo.h"

#include <cmath>
#include <cstdlib>

#include "foundation/VXDictionary.h"

NS_VX_BEGIN

size_t vxTMXLayerCellCount(const VXSize& layerSize) {
    const double w = layerSize.width, h = layerSize.height;
    // NaN fails both comparisons, so a NaN side gives 0, and so does a fractional side: 2.5 × 4
    // gives 0.
    if (!(w >= 0.0 && h >= 0.0) || w != std::floor(w) || h != std::floor(h)) return 0;
    const double cells = w * h;
    // The product is formed in double so it cannot wrap: 1025 × 1024 is over the limit and gives
    // 0.
    return cells <= static_cast<double>(kVXTMXMaxLayerCells) ? static_cast<size_t>(cells) : 0;
}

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
