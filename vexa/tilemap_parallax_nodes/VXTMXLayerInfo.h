// One tile layer of a tile map as read from the file: its header, properties and decoded GIDs.
#ifndef VEXA_TILEMAP_PARALLAX_NODES_VXTMXLAYERINFO_H
#define VEXA_TILEMAP_PARALLAX_NODES_VXTMXLAYERINFO_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/VXGeometry.h"
#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXDictionary;

/** Flag bits of a cell's GID; the low 29 bits are the GID proper. */
enum : uint32_t {
    kVXTMXTileHorizontalFlag = 0x80000000u,
    kVXTMXTileVerticalFlag = 0x40000000u,
    kVXTMXTileDiagonalFlag = 0x20000000u,
    kVXTMXTileFlippedAll = kVXTMXTileHorizontalFlag | kVXTMXTileVerticalFlag | kVXTMXTileDiagonalFlag,
    kVXTMXTileFlippedMask = ~kVXTMXTileFlippedAll,
};

/** Most cells a layer may hold: 1024 × 1024 tiles (4 MiB of GIDs), where the game's maps hold
 *  60 × 18. */
static const size_t kVXTMXMaxLayerCells = 1024 * 1024;

/** The number of cells a layer of this size (in tiles) holds tile data for: 0 unless both sides
 *  are whole and non-negative and there are at most kVXTMXMaxLayerCells. */
size_t vxTMXLayerCellCount(const VXSize& layerSize);

class VXTMXLayerInfo : public VXObject {
public:
    VXDictionary* m_pProperties;
    std::string m_sName;
    VXSize m_tLayerSize;  // tiles
    /** Width × height GIDs, row by row from the top row (malloc'd); null when the layer's data
     *  was missing, unreadable or shorter than its size asks for. */
    uint32_t* m_pTiles;
    bool m_bVisible;
    unsigned char m_cOpacity;
    /** While true the destructor frees the tiles; the map node clears it when a tile layer
     *  takes the array over. */
    bool m_bOwnTiles;
    uint32_t m_uMinGID;
    uint32_t m_uMaxGID;
    VXPoint m_tOffset;  // tiles

    VXTMXLayerInfo();
    virtual ~VXTMXLayerInfo();

    virtual VXDictionary* getProperties();
    virtual void setProperties(VXDictionary* properties);
};

NS_VX_END

#endif  // VEXA_TILEMAP_PARALLAX_NODES_VXTMXLAYERINFO_H
