/*
 * Reads a tile map file through a SAX parser with this object as delegate, filling arrays of
 * tilesets, layers and object groups and a per-GID tile property dictionary. formatWithTMXFile
 * runs internalInit, which must come first because the element handlers do nothing while those
 * arrays are null, and then parseXMLFile. startElement dispatches on each element name and records
 * in m_nParentElement where a following property belongs. Every record is appended, and later
 * elements reach it as the last object of its array. Base64 text of a data element is collected by
 * textHandler and decoded into the last layer by endData. An external tileset file is parsed by
 * the same delegate, so its contents join the same arrays.
 */
#include "tilemap_parallax_nodes/VXTMXMapInfo.h"

#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/VXArray.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXString.h"
#include "platform/VXCommon.h"
#include "platform/VXFileUtils.h"
#include "support/base64.h"
#include "support/zip_support/ZipUtils.h"
#include "tilemap_parallax_nodes/VXTMXLayerInfo.h"
#include "tilemap_parallax_nodes/VXTMXObjectGroup.h"
#include "tilemap_parallax_nodes/VXTMXTilesetInfo.h"

NS_VX_BEGIN

namespace {

// The value of an attribute, "" when absent; a repeated name keeps its first value.
const char* valueForKey(const char* key, const char** atts) {
    // Attributes come as a null-terminated list of name and value pairs. A null list, or a name
    // with no value after it, ends the search with "".
    if (!atts) return "";
    for (const char** a = atts; a[0]; a += 2) {
        if (!a[1]) break;
        if (std::strcmp(a[0], key) == 0) return a[1];
    }
    return "";
}

// Matches a space and the range from '\t' to '\r': tab, newline, vertical tab, form feed and
// carriage return.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Numbers are read as the C library's atoi and atof read them (leading blanks, a sign, the
// longest number in front, 0 when there is none), but with "." as the decimal point whatever
// the process's locale, and without undefined results for numbers out of range.
int readInt(const char* text) {
    while (isSpace(*text)) ++text;
    // A second sign is not a digit, so "+-5" gives 0.
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Saturating at 2147483648 keeps the long long from overflowing. Negated, that value is
        // exactly INT32_MIN, and unnegated it is clamped below: "-99999999999" gives INT32_MIN, "
        // +12abc" gives 12.
        if (value > 2147483648LL) value = 2147483648LL;
    }
    if (negative) value = -value;
    return value > INT32_MAX ? INT32_MAX : static_cast<int>(value);
}

// Example: "  -3.5px" gives -3.5, and "abc" gives 0.
double readDouble(const char* text) {
    while (isSpace(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text++ == '-';
        if (*text == '-') return 0.0;  // one sign only; a second "+" stops the reading below
    }
    double value = 0.0;
    const char* end = text + std::strlen(text);
    // from_chars skips no blanks and takes no '+', which is why both are handled above. It reads
    // the number with '.' whatever the locale.
    const std::from_chars_result r = std::from_chars(text, end, value);
    // No characters were consumed, so there is no number, matching atof.
    if (r.ptr == text) return 0.0;
    if (r.ec == std::errc::result_out_of_range) {
        // Too large or too small: tell them apart by the exponent's sign.
        const char* e = text;
        while (e < r.ptr && *e != 'e' && *e != 'E') ++e;
        // from_chars leaves value untouched when out of range, so it is set here: "1e999" gives
        // HUGE_VAL and "1e-999" gives 0.
        value = (e < r.ptr && e[1] == '-') ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

// Truncation toward zero into 32 bits, saturating; NaN gives 0.
int truncToInt(double v) {
    // NaN is the only value unequal to itself.
    if (!(v == v)) return 0;
    // The bounds are checked in double before the cast, so the cast only sees values that fit: 3e9
    // gives INT32_MAX and -2.7 gives -2.
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int>(v);
}

// Adds in 32-bit two's complement, as the file's integers would wrap, without overflow.
int wrapAdd(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

VXString* intString(int value) {
    // 16 bytes hold the longest int text, "-2147483648", with its terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return VXString::create(buffer);
}

// GIDs are stored little-endian.
void tilesFromLittleEndian(uint32_t* tiles, size_t count) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    // The swap runs only on big-endian hosts. On little-endian hosts the decoded bytes are already
    // in host order.
    for (size_t i = 0; i < count; ++i) tiles[i] = __builtin_bswap32(tiles[i]);
#else
    (void)tiles;
    (void)count;
#endif
}

}  // namespace

// The arrays and dictionaries stay null until internalInit.
VXTMXMapInfo::VXTMXMapInfo()
    : m_nOrientation(VXTMXOrientationOrtho),
      m_tMapSize(VXSizeZero),
      m_tTileSize(VXSizeZero),
      m_pLayers(nullptr),
      m_pTilesets(nullptr),
      m_pObjectGroups(nullptr),
      m_nParentElement(VXTMXPropertyNone),
      m_uParentGID(0),
      m_nLayerAttribs(0),
      m_bStoringCharacters(false),
      m_pProperties(nullptr),
      m_pTileProperties(nullptr),
      m_uCurrentFirstGID(0),
      m_nTilesetDepth(0) {}

VXTMXMapInfo::~VXTMXMapInfo() {
    VX_SAFE_RELEASE(m_pTilesets);
    VX_SAFE_RELEASE(m_pLayers);
    VX_SAFE_RELEASE(m_pProperties);
    VX_SAFE_RELEASE(m_pTileProperties);
    VX_SAFE_RELEASE(m_pObjectGroups);
}

// The path is resolved once in internalInit and again in parseXMLFile. On failure the info is
// deleted directly, since it was never autoreleased.
VXTMXMapInfo* VXTMXMapInfo::formatWithTMXFile(const char* file) {
    VXTMXMapInfo* info = new VXTMXMapInfo();
    info->internalInit(file, nullptr);
    if (info->parseXMLFile(info->m_sTMXFileName.c_str())) {
        info->autorelease();
        return info;
    }
    delete info;
    return nullptr;
}

// Resets all parse state. It must run before parsing, because the element handlers return early
// while the arrays are null. The tile property dictionary is made with new and is owned directly.
// The other containers go through setters that retain them.
void VXTMXMapInfo::internalInit(const char* file, const char* resources) {
    setTilesets(VXArray::create());
    setLayers(VXArray::create());
    if (file) m_sTMXFileName = VXFileUtils::sharedFileUtils()->fullPathForFilename(file);
    if (resources) m_sResources = resources;
    setObjectGroups(VXArray::createWithCapacity(4));
    setProperties(VXDictionary::create());
    VX_SAFE_RELEASE(m_pTileProperties);
    m_pTileProperties = new VXDictionary();
    m_sCurrentString.clear();
    m_bStoringCharacters = false;
    m_nLayerAttribs = VXTMXLayerAttribNone;
    m_nParentElement = VXTMXPropertyNone;
    m_uCurrentFirstGID = 0;
}

// startTileset calls this again during a parse, so a nested file appends into the same arrays and
// state.
bool VXTMXMapInfo::parseXMLFile(const char* file) {
    if (!file) return false;
    VXSAXParser parser;
    if (!parser.init("UTF-8")) return false;
    parser.setDelegator(this);
    return parser.parse(VXFileUtils::sharedFileUtils()->fullPathForFilename(file).c_str());
}

// Example: "/a/maps/town.tmx" gives "/a/maps/". With no slash it gives the resources folder plus
// "/", or "" when there is none. During a nested tileset parse m_sTMXFileName is still the map's
// own path.
std::string VXTMXMapInfo::mapFolder() const {
    const size_t slash = m_sTMXFileName.rfind('/');
    if (slash != std::string::npos) return m_sTMXFileName.substr(0, slash + 1);
    return m_sResources.empty() ? std::string() : m_sResources + "/";
}

// --- elements -------------------------------------------------------------------------------

void VXTMXMapInfo::startElement(void* ctx, const char* name, const char** atts) {
    VX_UNUSED_PARAM(ctx);
    if (!name) return;
    if (std::strcmp(name, "map") == 0) {
        // Any "version" is accepted.
        const char* orientation = valueForKey("orientation", atts);
        // An unknown or missing orientation keeps the current value, which is orthogonal after
        // construction.
        if (std::strcmp(orientation, "orthogonal") == 0) {
            setOrientation(VXTMXOrientationOrtho);
        } else if (std::strcmp(orientation, "isometric") == 0) {
            setOrientation(VXTMXOrientationIso);
        } else if (std::strcmp(orientation, "hexagonal") == 0) {
            setOrientation(VXTMXOrientationHex);
        }
        // Missing sizes read as 0. The values are read as double and narrowed to float.
        setMapSize(VXSize(static_cast<float>(readDouble(valueForKey("width", atts))),
                          static_cast<float>(readDouble(valueForKey("height", atts)))));
        setTileSize(VXSize(static_cast<float>(readDouble(valueForKey("tilewidth", atts))),
                           static_cast<float>(readDouble(valueForKey("tileheight", atts)))));
        setParentElement(VXTMXPropertyMap);
    } else if (std::strcmp(name, "tileset") == 0) {
        startTileset(atts);
    } else if (std::strcmp(name, "tile") == 0) {
        // A tile element belongs to the last tileset read.
        VXTMXTilesetInfo* tileset = getTilesets() ? static_cast<VXTMXTilesetInfo*>(getTilesets()->lastObject()) : nullptr;
        if (!tileset || !m_pTileProperties) {
            setParentElement(VXTMXPropertyNone);
            return;
        }
        // The tile's GID is the tileset's firstgid plus the local id: firstgid 1 and id 5 give GID
        // 6.
        setParentGID(tileset->m_uFirstGid + static_cast<unsigned int>(readInt(valueForKey("id", atts))));
        VXDictionary* tileProperties = new VXDictionary();
        m_pTileProperties->setObject(tileProperties, static_cast<intptr_t>(getParentGID()));
        // Drops the creation reference once the dictionary is stored under the GID.
        tileProperties->release();
        setParentElement(VXTMXPropertyTile);
    } else if (std::strcmp(name, "layer") == 0) {
        startLayer(atts);
    } else if (std::strcmp(name, "objectgroup") == 0) {
        if (!getObjectGroups()) return;
        VXTMXObjectGroup* group = new VXTMXObjectGroup();
        group->m_sGroupName = valueForKey("name", atts);
        const VXSize& tile = getTileSize();
        // The offset is given in tiles and stored in pixels: x=2 with 32-pixel tiles gives 64.
        group->setPositionOffset(VXPoint(static_cast<float>(readDouble(valueForKey("x", atts)) * tile.width),
                                         static_cast<float>(readDouble(valueForKey("y", atts)) * tile.height)));
        getObjectGroups()->addObject(group);
        group->release();
        setParentElement(VXTMXPropertyObjectGroup);
    } else if (std::strcmp(name, "image") == 0) {
        VXTMXTilesetInfo* tileset = getTilesets() ? static_cast<VXTMXTilesetInfo*>(getTilesets()->lastObject()) : nullptr;
        // Not looked up here: the texture cache resolves it. An image inside an external
        // tileset file is taken relative to the map's folder.
        if (tileset) {
            tileset->m_sSourceImage =
                VXFileUtils::sharedFileUtils()->fullPathForReferencedName(valueForKey("source", atts), mapFolder());
        }
    } else if (std::strcmp(name, "data") == 0) {
        // Each layer's data stands alone: nothing of an earlier layer's encoding or text stays.
        m_sCurrentString.clear();
        setStoringCharacters(false);
        int attribs = VXTMXLayerAttribNone;
        // Only base64 data is collected. Any other encoding leaves storing off, and endElement
        // then skips endData, so the layer gets no tiles from it. An unknown compression is read
        // as plain base64.
        if (std::strcmp(valueForKey("encoding", atts), "base64") == 0) {
            attribs |= VXTMXLayerAttribBase64;
            setStoringCharacters(true);
            const char* compression = valueForKey("compression", atts);
            if (std::strcmp(compression, "gzip") == 0) {
                attribs |= VXTMXLayerAttribGzip;
            } else if (std::strcmp(compression, "zlib") == 0) {
                attribs |= VXTMXLayerAttribZlib;
            }
        }
        setLayerAttribs(attribs);
    } else if (std::strcmp(name, "object") == 0) {
        startObject(atts);
    } else if (std::strcmp(name, "property") == 0) {
        startProperty(atts);
    } else if (std::strcmp(name, "polygon") == 0) {
        startPolygon(atts);
    }
    // "polyline" and every other element: nothing.
}

void VXTMXMapInfo::startTileset(const char** atts) {
    if (!getTilesets()) return;
    const char* source = valueForKey("source", atts);
    // A source attribute means the tileset lives in another file.
    if (*source) {
        // Tileset files naming each other would otherwise recurse without end.
        if (m_nTilesetDepth >= kMaxTilesetDepth) {
            VXLog("VXTMXMapInfo: tileset file \"%s\" nested too deep; skipped", source);
            return;
        }
        const std::string named = VXFileUtils::sharedFileUtils()->fullPathForReferencedName(source, mapFolder());
        // A name that resolves to nothing skips the tileset, including its firstgid.
        if (named.empty()) return;
        const std::string path = VXFileUtils::sharedFileUtils()->fullPathForFilename(named.c_str());
        // The outer element's firstgid is carried into the nested parse. There the file's own
        // tileset element takes it instead of reading its own.
        m_uCurrentFirstGID = static_cast<unsigned int>(readInt(valueForKey("firstgid", atts)));
        // The depth counter stays raised only for the nested parse, so mutually referring files
        // stop at kMaxTilesetDepth.
        ++m_nTilesetDepth;
        parseXMLFile(path.c_str());
        --m_nTilesetDepth;
        return;
    }
    VXTMXTilesetInfo* tileset = new VXTMXTilesetInfo();
    tileset->m_sName = valueForKey("name", atts);
    // A nonzero carried firstgid is used once and then cleared, so a later inline tileset reads
    // its own attribute. A carried firstgid of 0 falls through to the inner element's attribute.
    if (m_uCurrentFirstGID != 0) {
        tileset->m_uFirstGid = m_uCurrentFirstGID;
        m_uCurrentFirstGID = 0;
    } else {
        tileset->m_uFirstGid = static_cast<unsigned int>(readInt(valueForKey("firstgid", atts)));
    }
    tileset->m_uSpacing = static_cast<unsigned int>(readInt(valueForKey("spacing", atts)));
    tileset->m_uMargin = static_cast<unsigned int>(readInt(valueForKey("margin", atts)));
    tileset->m_tTileSize = VXSize(static_cast<float>(readDouble(valueForKey("tilewidth", atts))),
                                  static_cast<float>(readDouble(valueForKey("tileheight", atts))));
    getTilesets()->addObject(tileset);
    tileset->release();
}

void VXTMXMapInfo::startLayer(const char** atts) {
    if (!getLayers()) return;
    VXTMXLayerInfo* layer = new VXTMXLayerInfo();
    layer->m_sName = valueForKey("name", atts);
    layer->m_tLayerSize = VXSize(static_cast<float>(readDouble(valueForKey("width", atts))),
                                 static_cast<float>(readDouble(valueForKey("height", atts))));
    // Only the exact text "0" hides the layer. "false" or "0.0" leave it visible.
    layer->m_bVisible = std::strcmp(valueForKey("visible", atts), "0") != 0;
    const char* opacity = valueForKey("opacity", atts);
    // Opacity is a fraction scaled to a byte: "0.5" gives 127.5, truncated to 127. A missing
    // attribute gives 255.
    layer->m_cOpacity = *opacity ? static_cast<unsigned char>(truncToInt(readDouble(opacity) * 255.0)) : 255;
    layer->m_tOffset = VXPoint(static_cast<float>(readDouble(valueForKey("x", atts))),
                               static_cast<float>(readDouble(valueForKey("y", atts))));
    getLayers()->addObject(layer);
    layer->release();
    setParentElement(VXTMXPropertyLayer);
}

void VXTMXMapInfo::startObject(const char** atts) {
    VXTMXObjectGroup* group = getObjectGroups() ? static_cast<VXTMXObjectGroup*>(getObjectGroups()->lastObject()) : nullptr;
    // Without a group, objects are dropped.
    if (!group || !group->getObjects()) {
        // Its properties would otherwise land on whatever came before.
        setParentElement(VXTMXPropertyNone);
        return;
    }
    VXDictionary* object = new VXDictionary();
    const char* const texts[] = {"name", "type", "width", "height", "gid"};
    // These five attributes are stored as the file's text, and "" stands for an absent attribute.
    for (const char* key : texts) object->setObject(VXString::create(valueForKey(key, atts)), key);

    const VXPoint& offset = group->getPositionOffset();
    // x is the file's x plus the group's pixel offset, added with wrapping.
    const int x = wrapAdd(readInt(valueForKey("x", atts)), truncToInt(offset.x));
    object->setObject(intString(x), "x");

    // The file's y grows downward from the top; ours is the object's bottom edge measured
    // upward from the map's bottom edge.
    const int mapHeight = truncToInt(getMapSize().height * getTileSize().height);
    const int top = wrapAdd(truncToInt(offset.y), readInt(valueForKey("y", atts)));
    const int height = readInt(valueForKey("height", atts));
    object->setObject(intString(wrapAdd(wrapAdd(mapHeight, -top), -height)), "y");

    group->getObjects()->addObject(object);
    object->release();
    setParentElement(VXTMXPropertyObject);
}

// The value is stored only where m_nParentElement points. With VXTMXPropertyNone or an empty
// context the property is dropped.
void VXTMXMapInfo::startProperty(const char** atts) {
    const char* name = valueForKey("name", atts);
    VXString* value = VXString::create(valueForKey("value", atts));
    VXDictionary* target = nullptr;
    switch (getParentElement()) {
        case VXTMXPropertyMap:
            target = getProperties();
            break;
        case VXTMXPropertyLayer: {
            VXTMXLayerInfo* layer = getLayers() ? static_cast<VXTMXLayerInfo*>(getLayers()->lastObject()) : nullptr;
            if (layer) target = layer->getProperties();
            break;
        }
        case VXTMXPropertyObjectGroup: {
            VXTMXObjectGroup* group =
                getObjectGroups() ? static_cast<VXTMXObjectGroup*>(getObjectGroups()->lastObject()) : nullptr;
            if (group) target = group->getProperties();
            break;
        }
        case VXTMXPropertyObject: {
            VXTMXObjectGroup* group =
                getObjectGroups() ? static_cast<VXTMXObjectGroup*>(getObjectGroups()->lastObject()) : nullptr;
            VXArray* objects = group ? group->getObjects() : nullptr;
            if (objects) target = static_cast<VXDictionary*>(objects->lastObject());
            break;
        }
        case VXTMXPropertyTile:
            // Tile properties are found by the GID that the tile element recorded.
            if (m_pTileProperties) target = static_cast<VXDictionary*>(m_pTileProperties->objectForKey(static_cast<intptr_t>(getParentGID())));
            break;
        default:
            break;
    }
    if (target) target->setObject(value, name);
}

// Points go onto the last object of the last group. Each point gets the group offset added, and y
// is not flipped the way an object's y is. Example: "0,0 10,-5" with offset (64, 0) gives {x 64, y
// 0} and {x 74, y -5}.
void VXTMXMapInfo::startPolygon(const char** atts) {
    VXTMXObjectGroup* group = getObjectGroups() ? static_cast<VXTMXObjectGroup*>(getObjectGroups()->lastObject()) : nullptr;
    VXArray* objects = group ? group->getObjects() : nullptr;
    VXDictionary* object = objects ? static_cast<VXDictionary*>(objects->lastObject()) : nullptr;
    if (!object) return;

    const int offsetX = truncToInt(group->getPositionOffset().x);
    const int offsetY = truncToInt(group->getPositionOffset().y);
    VXArray* points = VXArray::create();
    // Pieces between single spaces: a doubled space gives an empty piece, a trailing one none.
    const std::string text = valueForKey("points", atts);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        start = end + 1;

        VXDictionary* point = new VXDictionary();
        // An empty piece still adds a point, but one with no x or y.
        if (!piece.empty()) {
            const size_t comma = piece.find(',');
            // readInt stops at the comma, so the whole piece yields just its x.
            point->setObject(intString(wrapAdd(readInt(piece.c_str()), offsetX)), "x");
            // A y part needs a comma with something after it; it ends at the next comma.
            if (comma != std::string::npos && comma + 1 < piece.size()) {
                // With no second comma, find returns npos and the length runs to the end of the
                // piece: "3,4,5" gives y "4", and "3,4" gives "4".
                const std::string y = piece.substr(comma + 1, piece.find(',', comma + 1) - comma - 1);
                point->setObject(intString(wrapAdd(readInt(y.c_str()), offsetY)), "y");
            }
        }
        points->addObject(point);
        point->release();
    }
    object->setObject(points, "points");
}

// Closing map, layer, objectgroup or object clears the context, so a later property does not land
// on a record already closed.
void VXTMXMapInfo::endElement(void* ctx, const char* name) {
    VX_UNUSED_PARAM(ctx);
    if (!name) return;
    if (std::strcmp(name, "data") == 0) {
        if (getLayerAttribs() & VXTMXLayerAttribBase64) endData();
    } else if (std::strcmp(name, "map") == 0 || std::strcmp(name, "layer") == 0 ||
               std::strcmp(name, "objectgroup") == 0 || std::strcmp(name, "object") == 0) {
        setParentElement(VXTMXPropertyNone);
    }
}

// Decodes the collected text into the last layer's GIDs. Any failure leaves that layer's tiles as
// they were.
void VXTMXMapInfo::endData() {
    setStoringCharacters(false);
    std::string text;
    // The swap empties the buffer for the next data element.
    text.swap(m_sCurrentString);
    VXTMXLayerInfo* layer = getLayers() ? static_cast<VXTMXLayerInfo*>(getLayers()->lastObject()) : nullptr;
    if (!layer) return;
    // Every cell is read later on, so data shorter than the layer asks for is no data at all.
    const size_t cells = vxTMXLayerCellCount(layer->m_tLayerSize);
    if (cells == 0) {
        // The declared product is formed in double, so the log can tell an oversized layer from
        // one with an invalid size.
        const double declared = static_cast<double>(layer->m_tLayerSize.width) * layer->m_tLayerSize.height;
        if (declared > static_cast<double>(kVXTMXMaxLayerCells)) {
            VXLog("VXTMXMapInfo: layer \"%s\" of %s declares %.0f x %.0f tiles, over the limit of %zu; it gets no tiles",
                  layer->m_sName.c_str(), m_sTMXFileName.c_str(), layer->m_tLayerSize.width,
                  layer->m_tLayerSize.height, kVXTMXMaxLayerCells);
        } else {
            VXLog("VXTMXMapInfo: layer \"%s\" has no usable size; it gets no tiles", layer->m_sName.c_str());
        }
        return;
    }
    // Each GID takes 4 bytes: a 60 × 18 layer is 1080 cells, or 4320 bytes.
    const size_t needed = cells * 4;

    unsigned char* tiles = nullptr;
    const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                           static_cast<unsigned int>(text.size()), &tiles);
    // A failed or empty decode counts as zero bytes.
    size_t length = tiles && decodedLength > 0 ? static_cast<size_t>(decodedLength) : 0;
    // Deflate makes at most 1032 bytes of one, so a layer larger than that cannot come out of
    // these bytes: no buffer is made for it.
    if (tiles && (getLayerAttribs() & (VXTMXLayerAttribGzip | VXTMXLayerAttribZlib)) &&
        needed > static_cast<uint64_t>(length) * 1032 + 1024) {
        std::free(tiles);
        tiles = nullptr;
        length = 0;
    }
    if (tiles && (getLayerAttribs() & (VXTMXLayerAttribGzip | VXTMXLayerAttribZlib))) {
        // One byte more than the layer holds tells a stream that would go on past it: it stops
        // there, whatever it would make.
        unsigned char* inflated = nullptr;
        unsigned int inflatedLength = 0;
        const int status = ZipUtils::vxInflateMemoryWithLimit(tiles, static_cast<unsigned int>(length), &inflated,
                                                              &inflatedLength, static_cast<unsigned int>(needed + 1),
                                                              static_cast<unsigned int>(needed + 1));
        std::free(tiles);
        // Both cases are logged as inflating past the layer, and the layer gets no tiles.
        if ((status == Z_OK && inflatedLength > needed) || (status == Z_MEM_ERROR && !inflated)) {
            VXLog("VXTMXMapInfo: layer \"%s\" of %s inflates past the %zu bytes its %zu tiles hold; it gets no tiles",
                  layer->m_sName.c_str(), m_sTMXFileName.c_str(), needed, cells);
            std::free(inflated);
            return;
        }
        // Any other failure keeps no buffer. The length-0 check below then logs it as too short.
        tiles = status == Z_OK ? inflated : nullptr;
        if (status != Z_OK) std::free(inflated);
        length = tiles ? inflatedLength : 0;
    }
    // This also catches plain base64 that is too short. Longer data is kept, and only its first
    // cells are read.
    if (length < needed) {
        VXLog("VXTMXMapInfo: layer \"%s\" decodes to %zu bytes of tiles where %zu are needed; it gets no tiles",
              layer->m_sName.c_str(), length, needed);
        std::free(tiles);
        return;
    }
    uint32_t* gids = reinterpret_cast<uint32_t*>(tiles);
    tilesFromLittleEndian(gids, cells);
    // The old array is freed only if owned, so an array a tile layer took over is left alone. The
    // new one is always owned.
    if (layer->m_bOwnTiles) std::free(layer->m_pTiles);
    layer->m_pTiles = gids;
    layer->m_bOwnTiles = true;
}

void VXTMXMapInfo::textHandler(void* ctx, const char* s, int len) {
    VX_UNUSED_PARAM(ctx);
    if (!getStoringCharacters() || !s || len <= 0) return;
    // Text may arrive in several pieces, and each is appended. strnlen stops a piece at an
    // embedded NUL.
    m_sCurrentString.append(s, strnlen(s, static_cast<size_t>(len)));
}

// --- accessors ------------------------------------------------------------------------------

int VXTMXMapInfo::getOrientation() { return m_nOrientation; }
void VXTMXMapInfo::setOrientation(int orientation) { m_nOrientation = orientation; }
const VXSize& VXTMXMapInfo::getMapSize() { return m_tMapSize; }
void VXTMXMapInfo::setMapSize(const VXSize& size) { m_tMapSize = size; }
const VXSize& VXTMXMapInfo::getTileSize() { return m_tTileSize; }
void VXTMXMapInfo::setTileSize(const VXSize& size) { m_tTileSize = size; }
VXArray* VXTMXMapInfo::getLayers() { return m_pLayers; }

// Retaining the new array before releasing the old keeps it alive when the same array is set
// again. The other setters follow the same order.
void VXTMXMapInfo::setLayers(VXArray* layers) {
    VX_SAFE_RETAIN(layers);
    VX_SAFE_RELEASE(m_pLayers);
    m_pLayers = layers;
}

VXArray* VXTMXMapInfo::getTilesets() { return m_pTilesets; }

void VXTMXMapInfo::setTilesets(VXArray* tilesets) {
    VX_SAFE_RETAIN(tilesets);
    VX_SAFE_RELEASE(m_pTilesets);
    m_pTilesets = tilesets;
}

VXArray* VXTMXMapInfo::getObjectGroups() { return m_pObjectGroups; }

void VXTMXMapInfo::setObjectGroups(VXArray* groups) {
    VX_SAFE_RETAIN(groups);
    VX_SAFE_RELEASE(m_pObjectGroups);
    m_pObjectGroups = groups;
}

int VXTMXMapInfo::getParentElement() { return m_nParentElement; }
void VXTMXMapInfo::setParentElement(int element) { m_nParentElement = element; }
unsigned int VXTMXMapInfo::getParentGID() { return m_uParentGID; }
void VXTMXMapInfo::setParentGID(unsigned int gid) { m_uParentGID = gid; }
int VXTMXMapInfo::getLayerAttribs() { return m_nLayerAttribs; }
void VXTMXMapInfo::setLayerAttribs(int attribs) { m_nLayerAttribs = attribs; }
bool VXTMXMapInfo::getStoringCharacters() { return m_bStoringCharacters; }
void VXTMXMapInfo::setStoringCharacters(bool storing) { m_bStoringCharacters = storing; }
VXDictionary* VXTMXMapInfo::getProperties() { return m_pProperties; }

void VXTMXMapInfo::setProperties(VXDictionary* properties) {
    VX_SAFE_RETAIN(properties);
    VX_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

NS_VX_END
