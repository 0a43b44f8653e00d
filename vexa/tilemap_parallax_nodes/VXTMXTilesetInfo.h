// One tileset of a tile map: where its tiles sit in the tileset image.
#ifndef VEXA_TILEMAP_PARALLAX_NODES_VXTMXTILESETINFO_H
#define VEXA_TILEMAP_PARALLAX_NODES_VXTMXTILESETINFO_H

#include <string>

#include "foundation/VXGeometry.h"
#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXTMXTilesetInfo : public VXObject {
public:
    std::string m_sName;
    unsigned int m_uFirstGid;
    VXSize m_tTileSize;       // pixels
    unsigned int m_uSpacing;  // pixels between tiles in the image
    unsigned int m_uMargin;   // pixels around the tiles in the image
    std::string m_sSourceImage;
    VXSize m_tImageSize;  // pixels; set by the tile layer from its loaded texture

    VXTMXTilesetInfo();
    virtual ~VXTMXTilesetInfo();

    /** The tile's rectangle in image pixels from the image's top-left corner. The flag bits of
     *  `gid` are ignored. */
    VXRect rectForGID(unsigned int gid);
};

NS_VX_END

#endif  // VEXA_TILEMAP_PARALLAX_NODES_VXTMXTILESETINFO_H
