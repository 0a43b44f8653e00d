/*
 * Turns a TMX file into a node: create and initWithTMXFile parse it into an autoreleased map
 * record, then buildWithMapInfo copies the header, retains the record's object groups, properties
 * and tile properties, and adds one tile layer child per usable visible layer. For each layer,
 * parseLayer asks tilesetForLayer for the tileset its GIDs reach, creates the layer from it and
 * hands it the tile array. The node's content size grows to the largest width and height among the
 * added layers.
 */
#include "tilemap_parallax_nodes/VXTMXTiledMap.h"

#include <cstring>

#include "foundation/VXArray.h"
#include "foundation/VXDictionary.h"
#include "platform/VXCommon.h"
#include "tilemap_parallax_nodes/VXTMXLayer.h"
#include "tilemap_parallax_nodes/VXTMXLayerInfo.h"
#include "tilemap_parallax_nodes/VXTMXMapInfo.h"
#include "tilemap_parallax_nodes/VXTMXObjectGroup.h"
#include "tilemap_parallax_nodes/VXTMXTilesetInfo.h"

NS_VX_BEGIN

VXTMXTiledMap::VXTMXTiledMap()
    : m_tMapSize(VXSizeZero),
      m_tTileSize(VXSizeZero),
      m_nMapOrientation(VXTMXOrientationOrtho),
      m_pObjectGroups(nullptr),
      m_pProperties(nullptr),
      m_pTileProperties(nullptr) {}

VXTMXTiledMap::~VXTMXTiledMap() {
    VX_SAFE_RELEASE(m_pProperties);
    VX_SAFE_RELEASE(m_pObjectGroups);
    VX_SAFE_RELEASE(m_pTileProperties);
}

// A failed init leaves the object not yet autoreleased, so it is deleted directly and null is
// returned.
VXTMXTiledMap* VXTMXTiledMap::create(const char* file) {
    VXTMXTiledMap* map = new VXTMXTiledMap();
    if (map->initWithTMXFile(file)) {
        map->autorelease();
        return map;
    }
    delete map;
    return nullptr;
}

bool VXTMXTiledMap::initWithTMXFile(const char* file) {
    // Starts from zero so that the growth in buildWithMapInfo reflects only this map's layers.
    setContentSize(VXSizeZero);
    VXTMXMapInfo* mapInfo = VXTMXMapInfo::formatWithTMXFile(file);
    if (!mapInfo) return false;
    buildWithMapInfo(mapInfo);
    return true;
}

void VXTMXTiledMap::buildWithMapInfo(VXTMXMapInfo* mapInfo) {
    if (!mapInfo) return;
    m_tMapSize = mapInfo->getMapSize();
    m_tTileSize = mapInfo->getTileSize();
    m_nMapOrientation = mapInfo->getOrientation();

    // These setters retain, so the groups, properties and tile properties outlive the autoreleased
    // map record.
    setObjectGroups(mapInfo->getObjectGroups());
    setProperties(mapInfo->getProperties());
    VXDictionary* tileProperties = mapInfo->getTileProperties();
    VX_SAFE_RETAIN(tileProperties);
    VX_SAFE_RELEASE(m_pTileProperties);
    m_pTileProperties = tileProperties;

    // Counts only added layers, so z order and tag stay consecutive: with layers A (hidden), B and
    // C, the children get 0 for B and 1 for C.
    int index = 0;
    VXObject* object = nullptr;
    VXARRAY_FOREACH(mapInfo->getLayers(), object) {
        VXTMXLayerInfo* layerInfo = static_cast<VXTMXLayerInfo*>(object);
        if (!layerInfo->m_bVisible) continue;
        VXTMXLayer* child = parseLayer(layerInfo, mapInfo);
        if (!child) continue;
        addChild(child, index, index);
        const VXSize& mine = getContentSize();
        const VXSize& its = child->getContentSize();
        // Keeps the larger of each dimension: a 320×240 node plus a 640×200 layer becomes 640×240.
        setContentSize(VXSize(mine.width > its.width ? mine.width : its.width,
                              mine.height > its.height ? mine.height : its.height));
        ++index;
    }
}

VXTMXLayer* VXTMXTiledMap::parseLayer(VXTMXLayerInfo* layerInfo, VXTMXMapInfo* mapInfo) {
    // Nothing to draw, or nothing to draw it with.
    VXTMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    if (!tileset) {
        VXLog("VXTMXTiledMap: layer \"%s\" has no tiles or no tileset for them; skipped",
              layerInfo ? layerInfo->m_sName.c_str() : "");
        return nullptr;
    }
    VXTMXLayer* layer = VXTMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer) {
        VXLog("VXTMXTiledMap: layer \"%s\" cannot be drawn with image \"%s\"; skipped", layerInfo->m_sName.c_str(),
              tileset->m_sSourceImage.c_str());
        return nullptr;
    }
    // The layer owns the tile array now.
    layerInfo->m_bOwnTiles = false;
    layer->setupTiles();
    return layer;
}

VXTMXTilesetInfo* VXTMXTiledMap::tilesetForLayer(VXTMXLayerInfo* layerInfo, VXTMXMapInfo* mapInfo) {
    // A missing record or a layer with no tile array reaches no tileset.
    if (!layerInfo || !mapInfo || !layerInfo->m_pTiles) return nullptr;
    const size_t cells = vxTMXLayerCellCount(layerInfo->m_tLayerSize);
    const uint32_t* tiles = layerInfo->m_pTiles;
    VXObject* object = nullptr;
    // Tilesets are tried from the last one back, each against every cell with its flag bits masked
    // off and zeros skipped; with first GIDs 1 and 65 and cells {0, 3, 70}, tileset 65 is returned
    // because 70 ≥ 65.
    VXARRAY_FOREACH_REVERSE(mapInfo->getTilesets(), object) {
        VXTMXTilesetInfo* tileset = static_cast<VXTMXTilesetInfo*>(object);
        for (size_t i = 0; i < cells; ++i) {
            const uint32_t gid = tiles[i];
            if (gid != 0 && (gid & kVXTMXTileFlippedMask) >= tileset->m_uFirstGid) return tileset;
        }
    }
    return nullptr;
}

// Compares the whole name; a null name finds nothing.
VXTMXObjectGroup* VXTMXTiledMap::objectGroupNamed(const char* groupName) {
    if (!groupName) return nullptr;
    VXObject* object = nullptr;
    VXARRAY_FOREACH(m_pObjectGroups, object) {
        VXTMXObjectGroup* group = static_cast<VXTMXObjectGroup*>(object);
        if (group->m_sGroupName == groupName) return group;
    }
    return nullptr;
}

const VXSize& VXTMXTiledMap::getMapSize() { return m_tMapSize; }
void VXTMXTiledMap::setMapSize(const VXSize& size) { m_tMapSize = size; }
const VXSize& VXTMXTiledMap::getTileSize() { return m_tTileSize; }
void VXTMXTiledMap::setTileSize(const VXSize& size) { m_tTileSize = size; }
int VXTMXTiledMap::getMapOrientation() { return m_nMapOrientation; }
void VXTMXTiledMap::setMapOrientation(int orientation) { m_nMapOrientation = orientation; }
VXArray* VXTMXTiledMap::getObjectGroups() { return m_pObjectGroups; }

// Retains before releasing, so setting the current array again does not free it.
void VXTMXTiledMap::setObjectGroups(VXArray* groups) {
    VX_SAFE_RETAIN(groups);
    VX_SAFE_RELEASE(m_pObjectGroups);
    m_pObjectGroups = groups;
}

VXDictionary* VXTMXTiledMap::getProperties() { return m_pProperties; }

void VXTMXTiledMap::setProperties(VXDictionary* properties) {
    VX_SAFE_RETAIN(properties);
    VX_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

NS_VX_END
