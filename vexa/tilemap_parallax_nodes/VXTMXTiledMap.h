// The node of one TMX map: a tile layer child per visible layer, sized to cover them, with the
// map's object groups and properties kept for the game to query.
#ifndef VEXA_TILEMAP_PARALLAX_NODES_VXTMXTILEDMAP_H
#define VEXA_TILEMAP_PARALLAX_NODES_VXTMXTILEDMAP_H

#include "base_nodes/VXNode.h"

NS_VX_BEGIN

class VXArray;
class VXDictionary;
class VXTMXLayer;
class VXTMXLayerInfo;
class VXTMXMapInfo;
class VXTMXObjectGroup;
class VXTMXTilesetInfo;

class VXTMXTiledMap : public VXNode {
public:
    VXTMXTiledMap();
    virtual ~VXTMXTiledMap();

    /** Autoreleased; null when the file cannot be read or parsed. */
    static VXTMXTiledMap* create(const char* file);
    bool initWithTMXFile(const char* file);

    /** The first object group, in file order, of exactly that name; null when none. */
    VXTMXObjectGroup* objectGroupNamed(const char* groupName);

    virtual const VXSize& getMapSize();
    virtual void setMapSize(const VXSize& size);
    virtual const VXSize& getTileSize();
    virtual void setTileSize(const VXSize& size);
    virtual int getMapOrientation();
    virtual void setMapOrientation(int orientation);
    /** VXTMXObjectGroup per group, in file order; shared with the map record, not copied. */
    virtual VXArray* getObjectGroups();
    virtual void setObjectGroups(VXArray* groups);
    /** The map's properties: name to VXString. */
    virtual VXDictionary* getProperties();
    virtual void setProperties(VXDictionary* properties);

    /** Adds a tile layer (z order and tag 0, 1, 2 …) for each visible layer that has tiles and
     *  a tileset whose image loads; a layer without them is skipped with a log line. */
    void buildWithMapInfo(VXTMXMapInfo* mapInfo);
    /** A set-up tile layer for the record, or null when it has no tiles or no tileset. */
    VXTMXLayer* parseLayer(VXTMXLayerInfo* layerInfo, VXTMXMapInfo* mapInfo);
    /** The last tileset (in file order) that any of the layer's GIDs reaches; null when none. */
    VXTMXTilesetInfo* tilesetForLayer(VXTMXLayerInfo* layerInfo, VXTMXMapInfo* mapInfo);

private:
    VXSize m_tMapSize;   // tiles
    VXSize m_tTileSize;  // pixels
    int m_nMapOrientation;
    VXArray* m_pObjectGroups;
    VXDictionary* m_pProperties;
    VXDictionary* m_pTileProperties;  // GID → properties; kept for the node's life
};

NS_VX_END

#endif  // VEXA_TILEMAP_PARALLAX_NODES_VXTMXTILEDMAP_H
