/*
 * Locates tiles in a tileset image: rectForGID turns a GID into an index counted from the
 * tileset's first GID and lays the indices out row by row, across as many columns as fit between
 * the margins.
 */
#include "tilemap_parallax_nodes/VXTMXTilesetInfo.h"

#include <cmath>

#include "tilemap_parallax_nodes/VXTMXLayerInfo.h"

NS_VX_BEGIN

VXTMXTilesetInfo::VXTMXTilesetInfo()
    : m_uFirstGid(0), m_tTileSize(VXSizeZero), m_uSpacing(0), m_uMargin(0), m_tImageSize(VXSizeZero) {}

VXTMXTilesetInfo::~VXTMXTilesetInfo() {}

VXRect VXTMXTilesetInfo::rectForGID(unsigned int gid) {
    const unsigned int id = (gid & kVXTMXTileFlippedMask) - m_uFirstGid;
    const float spacing = static_cast<float>(m_uSpacing);
    const float margin = static_cast<float>(m_uMargin);
    // Any image and tile size may come from a file: a zero or odd divisor must not reach the
    // integer conversion.
    const float across = (m_tImageSize.width - 2.f * margin + spacing) / (m_tTileSize.width + spacing);
    // Example: image 100 wide, margin 2, spacing 1 and 32×32 tiles give across = 97/33 ≈ 2.9, so 2
    // columns; index 3 is then column 1, row 1, the rectangle (35, 35, 32, 32).
    unsigned int columns = 0;
    if (across >= 1.f) columns = across < 4294967295.f ? static_cast<unsigned int>(across) : 4294967295u;
    // When not even one column fits, or the division gave NaN, columns stays 0 and the tile goes
    // in row 0 at column id.
    const unsigned int column = columns ? id % columns : id;
    const unsigned int row = columns ? id / columns : 0;
    return VXRect(margin + static_cast<float>(column) * (m_tTileSize.width + spacing),
                  margin + static_cast<float>(row) * (m_tTileSize.height + spacing), m_tTileSize.width,
                  m_tTileSize.height);
}

NS_VX_END
