// Reads a TMX tile-map file into plain records: map header, tilesets, tile layers with their
// decoded GIDs, object groups, and the properties of the map, layers, groups, objects and tiles.
#ifndef VEXA_TILEMAP_PARALLAX_NODES_VXTMXMAPINFO_H
#define VEXA_TILEMAP_PARALLAX_NODES_VXTMXMAPINFO_H

#include <string>

#include "foundation/VXGeometry.h"
#include "foundation/VXObject.h"
#include "platform/VXSAXParser.h"

NS_VX_BEGIN

class VXArray;
class VXDictionary;

enum {
    VXTMXOrientationOrtho = 0,
    VXTMXOrientationHex = 1,
    VXTMXOrientationIso = 2,
};

/** Encoding and compression of the layer data being read, combined with OR. */
enum {
    VXTMXLayerAttribNone = 1 << 0,
    VXTMXLayerAttribBase64 = 1 << 1,
    VXTMXLayerAttribGzip = 1 << 2,
    VXTMXLayerAttribZlib = 1 << 3,
};

/** Which record the next "property" element belongs to. */
enum {
    VXTMXPropertyNone = 0,
    VXTMXPropertyMap,
    VXTMXPropertyLayer,
    VXTMXPropertyObjectGroup,
    VXTMXPropertyObject,
    VXTMXPropertyTile,
};

class VXTMXMapInfo : public VXObject, public VXSAXDelegator {
public:
    VXTMXMapInfo();
    virtual ~VXTMXMapInfo();

    /** The map file read into a new map info, autoreleased; null when the file cannot be read,
     *  is empty or is not well-formed XML. */
    static VXTMXMapInfo* formatWithTMXFile(const char* file);

    /** Fresh parse state and containers; `file` (resolved through the file utilities) becomes
     *  the TMX file path, `resources` the folder used when that path has no "/". Either may
     *  be null. */
    void internalInit(const char* file, const char* resources);
    /** Parses the file at fullPathForFilename(file) into this map info; also used for external
     *  tileset files, with the same state. */
    bool parseXMLFile(const char* file);

    virtual int getOrientation();
    virtual void setOrientation(int orientation);
    virtual const VXSize& getMapSize();
    virtual void setMapSize(const VXSize& size);
    virtual const VXSize& getTileSize();
    virtual void setTileSize(const VXSize& size);
    /** VXTMXLayerInfo per layer, in file order. */
    virtual VXArray* getLayers();
    virtual void setLayers(VXArray* layers);
    /** VXTMXTilesetInfo per tileset, in file order. */
    virtual VXArray* getTilesets();
    virtual void setTilesets(VXArray* tilesets);
    /** VXTMXObjectGroup per group, in file order. */
    virtual VXArray* getObjectGroups();
    virtual void setObjectGroups(VXArray* groups);
    virtual int getParentElement();
    virtual void setParentElement(int element);
    virtual unsigned int getParentGID();
    virtual void setParentGID(unsigned int gid);
    virtual int getLayerAttribs();
    virtual void setLayerAttribs(int attribs);
    virtual bool getStoringCharacters();
    virtual void setStoringCharacters(bool storing);
    /** The map's own properties: name to VXString. */
    virtual VXDictionary* getProperties();
    virtual void setProperties(VXDictionary* properties);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

    /** GID → VXDictionary of that tile's properties, for every tile that had a "tile" element. */
    VXDictionary* getTileProperties() { return m_pTileProperties; }

    /** How deep external tileset files may lead to further tileset files. */
    static const int kMaxTilesetDepth = 3;

private:
    void startTileset(const char** atts);
    void startLayer(const char** atts);
    void startObject(const char** atts);
    void startProperty(const char** atts);
    void startPolygon(const char** atts);
    void endData();
    /** Folder for files the map names: the map file's own folder, with its "/". */
    std::string mapFolder() const;

    int m_nOrientation;
    VXSize m_tMapSize;
    VXSize m_tTileSize;
    VXArray* m_pLayers;
    VXArray* m_pTilesets;
    VXArray* m_pObjectGroups;
    int m_nParentElement;
    unsigned int m_uParentGID;
    int m_nLayerAttribs;
    bool m_bStoringCharacters;
    VXDictionary* m_pProperties;
    std::string m_sTMXFileName;
    std::string m_sResources;
    std::string m_sCurrentString;
    VXDictionary* m_pTileProperties;
    unsigned int m_uCurrentFirstGID;
    int m_nTilesetDepth;  // external tileset files being read inside one another
};

NS_VX_END

#endif  // VEXA_TILEMAP_PARALLAX_NODES_VXTMXMAPINFO_H
