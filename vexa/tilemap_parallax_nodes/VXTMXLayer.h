// One tile layer of a map drawn as a single batch: every non-empty cell is one quad over the
// tileset image, placed by the map's orientation, flipped or turned by its GID's flag bits.
// The quads are made once by setupTiles and never change afterwards.
#ifndef VEXA_TILEMAP_PARALLAX_NODES_VXTMXLAYER_H
#define VEXA_TILEMAP_PARALLAX_NODES_VXTMXLAYER_H

#include <cstdint>
#include <string>

#include "sprite_nodes/VXSpriteBatchNode.h"

NS_VX_BEGIN

class VXDictionary;
class VXSprite;
class VXString;
class VXTMXLayerInfo;
class VXTMXMapInfo;
class VXTMXTilesetInfo;
struct _vxCArray;

class VXTMXLayer : public VXSpriteBatchNode {
public:
    VXTMXLayer();
    virtual ~VXTMXLayer();

    /** Autoreleased; null when the batch cannot be made (no tileset, or its image does not load). */
    static VXTMXLayer* create(VXTMXTilesetInfo* tilesetInfo, VXTMXLayerInfo* layerInfo, VXTMXMapInfo* mapInfo);
    /** Takes the layer record's tile array over (a copy when another layer already has it). */
    bool initWithTilesetInfo(VXTMXTilesetInfo* tilesetInfo, VXTMXLayerInfo* layerInfo, VXTMXMapInfo* mapInfo);

    /** Makes the quads of every non-empty cell; call once, right after create. */
    void setupTiles();

    /** The layer property of that name, or null. */
    VXString* propertyNamed(const char* propertyName);
    /** Where cell `pos` (column, row from the top) is drawn, in points: the bottom-left corner
     *  of its quad when not turned. */
    VXPoint positionAt(const VXPoint& pos);

    using VXSpriteBatchNode::addChild;
    /** A tile layer takes no children: does nothing. */
    virtual void addChild(VXNode* child, int zOrder, int tag);
    virtual void removeChild(VXNode* child, bool cleanup);

    virtual const VXSize& getLayerSize();
    virtual void setLayerSize(const VXSize& size);
    virtual const VXSize& getMapTileSize();
    virtual void setMapTileSize(const VXSize& size);
    /** Layer width × height GIDs, row by row from the top row. */
    virtual uint32_t* getTiles();
    /** Stores the pointer; the layer frees whatever it holds when destroyed. */
    virtual void setTiles(uint32_t* tiles);
    virtual VXTMXTilesetInfo* getTileSet();
    virtual void setTileSet(VXTMXTilesetInfo* tileset);
    virtual unsigned int getLayerOrientation();
    virtual void setLayerOrientation(unsigned int orientation);
    virtual VXDictionary* getProperties();
    virtual void setProperties(VXDictionary* properties);

protected:
    void parseInternalProperties();
    void appendTileForGID(uint32_t gid, const VXPoint& pos);
    void setupTileSprite(VXSprite* sprite, const VXPoint& pos, uint32_t gid);
    VXSprite* reusedTileWithRect(const VXRect& rect);
    int vertexZForPos(const VXPoint& pos);
    VXPoint calculateLayerOffset(const VXPoint& offset);
    VXPoint positionForIsoAt(const VXPoint& pos);
    VXPoint positionForOrthoAt(const VXPoint& pos);
    VXPoint positionForHexAt(const VXPoint& pos);

    VXSize m_tLayerSize;    // tiles
    VXSize m_tMapTileSize;  // pixels: the grid; tile images may be larger
    uint32_t* m_pTiles;
    VXTMXTilesetInfo* m_pTileSet;
    unsigned int m_uLayerOrientation;
    VXDictionary* m_pProperties;
    std::string m_sLayerName;
    unsigned char m_cOpacity;
    uint32_t m_uMinGID;
    uint32_t m_uMaxGID;
    int m_nVertexZvalue;
    bool m_bUseAutomaticVertexZ;
    VXSprite* m_pReusedTile;  // owned, never a child: every quad is made through it
    _vxCArray* m_pAtlasIndexArray;  // entry i: the cell index (x + y × width) of quad i
    float m_fContentScaleFactor;
};

NS_VX_END

#endif  // VEXA_TILEMAP_PARALLAX_NODES_VXTMXLAYER_H
