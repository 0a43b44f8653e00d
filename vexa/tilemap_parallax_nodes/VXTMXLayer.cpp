/*
 * Builds one tile layer of a TMX map as a sprite batch. initWithTilesetInfo copies the layer
 * record's size, GIDs, properties and tile array and sizes the atlas. setupTiles then walks the
 * tile array row by row, turning each non-empty cell into a quad through one reused sprite.
 * m_pAtlasIndexArray keeps, for quad i, the cell index it came from, so removeChild can clear the
 * right cell. Positions and vertex Z follow the map's orientation, and sizes are divided by the
 * director's content scale factor.
 */
#include "tilemap_parallax_nodes/VXTMXLayer.h"

#include <cstdlib>
#include <cstring>

#include "VXDirector.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXString.h"
#include "platform/VXCommon.h"
#include "platform/VXGL.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "sprite_nodes/VXSprite.h"
#include "support/data_support/vxCArray.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureAtlas.h"
#include "textures/VXTextureCache.h"
#include "tilemap_parallax_nodes/VXTMXLayerInfo.h"
#include "tilemap_parallax_nodes/VXTMXMapInfo.h"
#include "tilemap_parallax_nodes/VXTMXTilesetInfo.h"

NS_VX_BEGIN

VXTMXLayer::VXTMXLayer()
    : m_tLayerSize(VXSizeZero),
      m_tMapTileSize(VXSizeZero),
      m_pTiles(nullptr),
      m_pTileSet(nullptr),
      m_uLayerOrientation(VXTMXOrientationOrtho),
      m_pProperties(nullptr),
      m_cOpacity(255),
      m_uMinGID(0),
      m_uMaxGID(0),
      m_nVertexZvalue(0),
      m_bUseAutomaticVertexZ(false),
      m_pReusedTile(nullptr),
      m_pAtlasIndexArray(nullptr),
      m_fContentScaleFactor(1.f) {}

// m_pTiles is released with std::free, so any array handed to the layer through setTiles or the
// layer record must come from malloc.
VXTMXLayer::~VXTMXLayer() {
    VX_SAFE_RELEASE(m_pTileSet);
    VX_SAFE_RELEASE(m_pReusedTile);
    VX_SAFE_RELEASE(m_pProperties);
    if (m_pAtlasIndexArray) {
        vxCArrayFree(m_pAtlasIndexArray);
        m_pAtlasIndexArray = nullptr;
    }
    std::free(m_pTiles);
}

VXTMXLayer* VXTMXLayer::create(VXTMXTilesetInfo* tilesetInfo, VXTMXLayerInfo* layerInfo, VXTMXMapInfo* mapInfo) {
    VXTMXLayer* layer = new VXTMXLayer();
    if (layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo)) {
        layer->autorelease();
        return layer;
    }
    // Not yet autoreleased, so a failed init is deleted directly rather than released.
    delete layer;
    return nullptr;
}

bool VXTMXLayer::initWithTilesetInfo(VXTMXTilesetInfo* tilesetInfo, VXTMXLayerInfo* layerInfo,
                                     VXTMXMapInfo* mapInfo) {
    // A missing tileset is allowed: the batch then has no texture, and setupTiles does nothing.
    if (!layerInfo || !mapInfo) return false;
    const VXSize& size = layerInfo->m_tLayerSize;
    const float total = size.width * size.height;

    VXTexture2D* texture = nullptr;
    if (tilesetInfo) texture = VXTextureCache::sharedTextureCache()->addImage(tilesetInfo->m_sSourceImage.c_str());

    // The atlas grows as tiles arrive; it can never hold more than its index limit anyway.
    float capacity = total * 0.35f + 1.f;
    // A 10 × 10 layer starts with 10 × 10 × 0.35 + 1 = 36 quads. The negated test also catches NaN
    // and negative sizes.
    if (!(capacity >= 1.f)) capacity = 1.f;
    if (capacity > static_cast<float>(VXTextureAtlas::kMaxCapacity)) capacity = VXTextureAtlas::kMaxCapacity;
    if (!VXSpriteBatchNode::initWithTexture(texture, static_cast<unsigned int>(capacity))) return false;

    m_sLayerName = layerInfo->m_sName;
    m_tLayerSize = size;
    m_uMinGID = layerInfo->m_uMinGID;
    m_uMaxGID = layerInfo->m_uMaxGID;
    m_cOpacity = layerInfo->m_cOpacity;
    setProperties(VXDictionary::createWithDictionary(layerInfo->getProperties()));

    // The layer frees its tiles. A record feeding a second layer no longer owns its array, so
    // that layer gets a copy of its own instead of a second owner of the same memory.
    if (layerInfo->m_pTiles) {
        if (layerInfo->m_bOwnTiles) {
            m_pTiles = layerInfo->m_pTiles;
            layerInfo->m_bOwnTiles = false;
        } else if (const size_t cells = vxTMXLayerCellCount(size)) {
            m_pTiles = static_cast<uint32_t*>(std::malloc(cells * sizeof(uint32_t)));
            if (m_pTiles) std::memcpy(m_pTiles, layerInfo->m_pTiles, cells * sizeof(uint32_t));
        }
    }

    // Read before the positions and sizes below, which are all divided by it.
    m_fContentScaleFactor = VXDirector::sharedDirector()->getContentScaleFactor();
    setTileSet(tilesetInfo);
    m_tMapTileSize = mapInfo->getTileSize();
    m_uLayerOrientation = static_cast<unsigned int>(mapInfo->getOrientation());

    // Needs the orientation and tile size set on the two lines above.
    setPosition(calculateLayerOffset(layerInfo->m_tOffset) / m_fContentScaleFactor);

    // Room for every possible quad at once; no more quads fit the atlas than its index limit.
    float indexCapacity = total;
    if (!(indexCapacity >= 1.f)) indexCapacity = 1.f;
    if (indexCapacity > static_cast<float>(VXTextureAtlas::kMaxCapacity)) indexCapacity = VXTextureAtlas::kMaxCapacity;
    // One slot per cell, clamped like the atlas: a 10 × 10 layer gets 100.
    m_pAtlasIndexArray = vxCArrayNew(static_cast<unsigned int>(indexCapacity));
    if (!m_pAtlasIndexArray) return false;

    // Example: 10 × 10 tiles of 32 × 32 at scale 2 give a content size of 160 × 160.
    setContentSize(VXSize(m_tLayerSize.width * m_tMapTileSize.width, m_tLayerSize.height * m_tMapTileSize.height) /
                   m_fContentScaleFactor);
    m_bUseAutomaticVertexZ = false;
    m_nVertexZvalue = 0;
    return true;
}

VXPoint VXTMXLayer::calculateLayerOffset(const VXPoint& offset) {
    switch (m_uLayerOrientation) {
        case VXTMXOrientationOrtho:
            // The y offset is negated because map rows grow downwards (see positionForOrthoAt)
            // while node y grows upwards.
            return VXPoint(offset.x * m_tMapTileSize.width, -offset.y * m_tMapTileSize.height);
        case VXTMXOrientationIso:
            // Example: 64 × 32 tiles and offset (1, 0) give (32, −16). Other orientations get no
            // offset.
            return VXPoint(m_tMapTileSize.width / 2 * (offset.x - offset.y),
                           m_tMapTileSize.height / 2 * (-offset.x - offset.y));
        default:
            return VXPointZero;
    }
}

void VXTMXLayer::setupTiles() {
    VXTexture2D* texture = getTexture();
    if (!texture || !m_pTileSet) return;
    // The tileset gets the loaded image's pixel size before any tile rect is asked of it.
    m_pTileSet->m_tImageSize = texture->getContentSizeInPixels();
    // Neighbouring tiles share edges: linear filtering would bleed them into each other.
    texture->setAliasTexParameters();

    // Must run before the tiles are made, because it sets the vertex Z mode and value they are
    // placed with.
    parseInternalProperties();

    // Cells are visited in increasing index, so the atlas index array stays sorted and quad i
    // is the i-th non-empty cell.
    const size_t cells = m_pTiles ? vxTMXLayerCellCount(m_tLayerSize) : 0;
    if (cells == 0) return;
    const unsigned int width = static_cast<unsigned int>(m_tLayerSize.width);
    const unsigned int height = static_cast<unsigned int>(m_tLayerSize.height);
    for (unsigned int y = 0; y < height; ++y) {
        for (unsigned int x = 0; x < width; ++x) {
            // Cells are row-major, x + y × width: the same value appendTileForGID stores for the
            // quad.
            const uint32_t gid = m_pTiles[x + static_cast<size_t>(y) * width];
            if (gid == 0) continue;
            // A GID below the tileset's first has no image in it.
            if ((gid & kVXTMXTileFlippedMask) < m_pTileSet->m_uFirstGid) continue;
            // Logs and returns once, since every later cell would be refused as well.
            if (m_pAtlasIndexArray->num >= VXTextureAtlas::kMaxCapacity) {
                VXLog("VXTMXLayer: layer \"%s\" has more tiles than one batch can draw (%u); the rest are left out",
                      m_sLayerName.c_str(), VXTextureAtlas::kMaxCapacity);
                return;
            }
            appendTileForGID(gid, VXPoint(static_cast<float>(x), static_cast<float>(y)));
            if (gid < m_uMinGID) m_uMinGID = gid;
            if (gid > m_uMaxGID) m_uMaxGID = gid;
        }
    }
}

void VXTMXLayer::parseInternalProperties() {
    VXString* vertexZ = propertyNamed("vx_vertexz");
    if (!vertexZ) return;
    // Any value other than "automatic" is read as a fixed vertex Z for every tile.
    if (std::strcmp(vertexZ->getCString(), "automatic") != 0) {
        m_nVertexZvalue = vertexZ->intValue();
        return;
    }
    m_bUseAutomaticVertexZ = true;
    VXString* alphaFunc = propertyNamed("vx_alpha_func");
    // Without vx_alpha_func the threshold is 0.
    const float threshold = alphaFunc ? alphaFunc->floatValue() : 0.f;
    // Tiles drawn at depth must not let their transparent pixels hide what lies behind.
    setShaderProgram(VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColorAlphaTest));
    VXGLProgram* program = getShaderProgram();
    if (!program) return;
    const GLint location = glGetUniformLocation(program->getProgram(), kVXUniformAlphaTestValue);
    // A uniform is set on the program in use, so this one must be in use first.
    program->use();
    program->setUniformLocationWith1f(location, threshold);
}

void VXTMXLayer::appendTileForGID(uint32_t gid, const VXPoint& pos) {
    VXRect rect = m_pTileSet->rectForGID(gid);
    rect = VXRect(rect.origin.x / m_fContentScaleFactor, rect.origin.y / m_fContentScaleFactor,
                  rect.size.width / m_fContentScaleFactor, rect.size.height / m_fContentScaleFactor);
    // Example: on a 10-wide layer, cell (3, 2) gives 23. It is stored in the index array as a
    // pointer-sized number, and removeChild reads it back.
    const intptr_t z = static_cast<intptr_t>(pos.x + pos.y * m_tLayerSize.width);

    VXSprite* tile = reusedTileWithRect(rect);
    setupTileSprite(tile, pos, gid);

    // Quads are only appended here, so the new quad's index is the current count.
    const unsigned int index = m_pAtlasIndexArray->num;
    VXTextureAtlas* atlas = getTextureAtlas();
    insertQuadFromSprite(tile, index);
    // Past the atlas's index limit the quad is refused; the index array must not move ahead.
    if (!atlas || atlas->getTotalQuads() != index + 1) return;
    vxCArrayInsertValueAtIndex(m_pAtlasIndexArray, reinterpret_cast<void*>(z), index);
}

VXSprite* VXTMXLayer::reusedTileWithRect(const VXRect& rect) {
    // One sprite, made on first use and released in the destructor, serves every tile; each call
    // points it at the new rect and at this batch.
    if (!m_pReusedTile) {
        m_pReusedTile = new VXSprite();
        m_pReusedTile->initWithTexture(getTexture(), rect, false);
    } else {
        m_pReusedTile->setBatchNode(nullptr);
        m_pReusedTile->setTextureRect(rect, false, rect.size);
    }
    m_pReusedTile->setBatchNode(this);
    return m_pReusedTile;
}

void VXTMXLayer::setupTileSprite(VXSprite* sprite, const VXPoint& pos, uint32_t gid) {
    sprite->setPosition(positionAt(pos));
    sprite->setVertexZ(static_cast<float>(vertexZForPos(pos)));
    sprite->setAnchorPoint(VXPointZero);
    sprite->setOpacity(m_cOpacity);

    // The sprite is reused, so flips, rotation and anchor left by the previous tile are reset
    // first.
    sprite->setFlipX(false);
    sprite->setFlipY(false);
    sprite->setRotation(0.f);
    sprite->setAnchorPoint(VXPointZero);

    if (gid & kVXTMXTileDiagonalFlag) {
        // Turned about the tile's centre: the quad's width and height swap places.
        const VXSize size = sprite->getContentSize();
        sprite->setAnchorPoint(VXPoint(0.5f, 0.5f));
        const VXPoint at = positionAt(pos);
        // Example: a 32 × 16 tile at (0, 0) is centred at (8, 16). Once turned, it is 16 wide and
        // 32 tall, so its corner lands back on the cell's origin.
        sprite->setPosition(VXPoint(at.x + size.height / 2, at.y + size.width / 2));

        const uint32_t flips = gid & (kVXTMXTileHorizontalFlag | kVXTMXTileVerticalFlag);
        if (flips == kVXTMXTileHorizontalFlag) {
            sprite->setRotation(90.f);
        } else if (flips == kVXTMXTileVerticalFlag) {
            sprite->setRotation(270.f);
        } else if (flips == (kVXTMXTileHorizontalFlag | kVXTMXTileVerticalFlag)) {
            sprite->setRotation(90.f);
            sprite->setFlipX(true);
        } else {
            sprite->setRotation(270.f);
            sprite->setFlipX(true);
        }
    } else {
        if (gid & kVXTMXTileHorizontalFlag) sprite->setFlipX(true);
        if (gid & kVXTMXTileVerticalFlag) sprite->setFlipY(true);
    }
}

VXPoint VXTMXLayer::positionAt(const VXPoint& pos) {
    VXPoint at;
    switch (m_uLayerOrientation) {
        case VXTMXOrientationOrtho:
            at = positionForOrthoAt(pos);
            break;
        case VXTMXOrientationIso:
            at = positionForIsoAt(pos);
            break;
        case VXTMXOrientationHex:
            at = positionForHexAt(pos);
            break;
        default:
            at = VXPointZero;
            break;
    }
    // Dividing by the content scale factor matches the rects and content size, which are scaled
    // the same way.
    return at / m_fContentScaleFactor;
}

VXPoint VXTMXLayer::positionForOrthoAt(const VXPoint& pos) {
    // Map row 0 is the top: in a 10-row layer with 32-pixel tiles, row 0 sits at y 288 and row 9
    // at y 0.
    return VXPoint(pos.x * m_tMapTileSize.width, (m_tLayerSize.height - pos.y - 1) * m_tMapTileSize.height);
}

VXPoint VXTMXLayer::positionForIsoAt(const VXPoint& pos) {
    // Example: 64 × 32 tiles on a 10 × 10 layer place cell (0, 0) at (288, 288) and cell (9, 9) at
    // (288, 0).
    return VXPoint(m_tMapTileSize.width / 2 * (m_tLayerSize.width + pos.x - pos.y - 1),
                   m_tMapTileSize.height / 2 * (m_tLayerSize.height * 2 - pos.x - pos.y - 2));
}

VXPoint VXTMXLayer::positionForHexAt(const VXPoint& pos) {
    // Odd columns sit half a tile lower.
    const float diffY = (static_cast<long long>(pos.x) % 2 == 1) ? -m_tMapTileSize.height / 2 : 0.f;
    // Columns step three quarters of a tile width: with 64 × 32 tiles, column 1 sits at x 48 and,
    // being odd, 16 lower.
    return VXPoint(pos.x * m_tMapTileSize.width * 3 / 4,
                   (m_tLayerSize.height - pos.y - 1) * m_tMapTileSize.height + diffY);
}

int VXTMXLayer::vertexZForPos(const VXPoint& pos) {
    if (!m_bUseAutomaticVertexZ) return m_nVertexZvalue;
    switch (m_uLayerOrientation) {
        case VXTMXOrientationOrtho:
            // Rows further down the map get higher values: in a 10-row layer, row 3 gets −7 and
            // row 9 gets −1.
            return static_cast<int>(-(m_tLayerSize.height - pos.y));
        case VXTMXOrientationIso: {
            // Example: on a 10 × 10 layer, cell (2, 3) gets −(20 − 5) = −15. Cells with a larger x
            // + y, drawn lower on screen, get higher values.
            const unsigned int maxVal = static_cast<unsigned int>(m_tLayerSize.width + m_tLayerSize.height);
            return static_cast<int>(-(static_cast<float>(maxVal) - (pos.x + pos.y)));
        }
        default:
            return 0;
    }
}

VXString* VXTMXLayer::propertyNamed(const char* propertyName) {
    if (!m_pProperties || !propertyName) return nullptr;
    // A property that is not a VXString gives nullptr.
    return dynamic_cast<VXString*>(m_pProperties->objectForKey(propertyName));
}

// All arguments are ignored, so nothing can be added to the layer as a child.
void VXTMXLayer::addChild(VXNode* child, int zOrder, int tag) {
    VX_UNUSED_PARAM(child);
    VX_UNUSED_PARAM(zOrder);
    VX_UNUSED_PARAM(tag);
}

void VXTMXLayer::removeChild(VXNode* child, bool cleanup) {
    // Only a child of this layer has an atlas index that means something here.
    if (!child || child->getParent() != this) return;
    VXSprite* sprite = dynamic_cast<VXSprite*>(child);
    if (sprite && m_pAtlasIndexArray) {
        const unsigned int atlasIndex = sprite->getAtlasIndex();
        if (atlasIndex < m_pAtlasIndexArray->num) {
            // The index array holds each quad's cell, so that cell is zeroed in the tile array and
            // its entry removed.
            const size_t cell = reinterpret_cast<uintptr_t>(m_pAtlasIndexArray->arr[atlasIndex]);
            if (m_pTiles && cell < vxTMXLayerCellCount(m_tLayerSize)) m_pTiles[cell] = 0;
            vxCArrayRemoveValueAtIndex(m_pAtlasIndexArray, atlasIndex);
        }
    }
    // The base removal runs for any child of this layer, sprite or not.
    VXSpriteBatchNode::removeChild(child, cleanup);
}

const VXSize& VXTMXLayer::getLayerSize() { return m_tLayerSize; }
void VXTMXLayer::setLayerSize(const VXSize& size) { m_tLayerSize = size; }
const VXSize& VXTMXLayer::getMapTileSize() { return m_tMapTileSize; }
void VXTMXLayer::setMapTileSize(const VXSize& size) { m_tMapTileSize = size; }
uint32_t* VXTMXLayer::getTiles() { return m_pTiles; }
// The layer takes the array over and frees it with std::free; the array it held before is not
// freed here.
void VXTMXLayer::setTiles(uint32_t* tiles) { m_pTiles = tiles; }
VXTMXTilesetInfo* VXTMXLayer::getTileSet() { return m_pTileSet; }

void VXTMXLayer::setTileSet(VXTMXTilesetInfo* tileset) {
    // Retaining before releasing keeps the current tileset alive when it is passed in again.
    VX_SAFE_RETAIN(tileset);
    VX_SAFE_RELEASE(m_pTileSet);
    m_pTileSet = tileset;
}

unsigned int VXTMXLayer::getLayerOrientation() { return m_uLayerOrientation; }
void VXTMXLayer::setLayerOrientation(unsigned int orientation) { m_uLayerOrientation = orientation; }
VXDictionary* VXTMXLayer::getProperties() { return m_pProperties; }

void VXTMXLayer::setProperties(VXDictionary* properties) {
    // Same retain-then-release order as setTileSet, for the same reason.
    VX_SAFE_RETAIN(properties);
    VX_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

NS_VX_END
