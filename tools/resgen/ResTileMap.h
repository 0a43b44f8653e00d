// A tile map as the run reads its segments: an orthogonal grid, one tileset image, tile layers
// stored base64 + zlib, and named object groups. Objects are given the way the game reads them
// back (y is the bottom edge measured upward from the map's bottom) and written the way the file
// counts (from the top down to the object's top edge).
#ifndef TAMBER_RESGEN_RESTILEMAP_H
#define TAMBER_RESGEN_RESTILEMAP_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace resgen {

class ResTileMap {
public:
    struct Object {
        int x = 0, y = 0, width = 0, height = 0;
        int type = -1;  // written as the "type" attribute when not negative
    };

    ResTileMap(int columns, int rows, int tileWidth, int tileHeight);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int width() const { return m_columns * m_tileWidth; }
    int height() const { return m_rows * m_tileHeight; }

    /** The one tileset every layer draws from; `image` is relative to the map's folder. */
    void setTileset(const std::string& name, const std::string& image, int imageWidth, int imageHeight);
    /** Starts a tile layer (all cells empty); setTile fills the latest one. */
    void addLayer(const std::string& name);
    /** Sets a cell of the latest layer, the row counted upward from the map's bottom. */
    void setTile(int column, int rowFromBottom, uint32_t gid);
    uint32_t tile(int column, int rowFromBottom) const;

    /** An object group, kept in the order groups are first named (empty groups included). */
    void addGroup(const std::string& group);
    void addObject(const std::string& group, const Object& object);
    const std::vector<Object>& objects(const std::string& group) const;

    /** The whole map file. */
    std::string tmx() const;

private:
    struct Layer {
        std::string name;
        std::vector<uint32_t> cells;  // rows from the top, as the file stores them
    };

    int m_columns, m_rows, m_tileWidth, m_tileHeight;
    std::string m_tilesetName, m_tilesetImage;
    int m_imageWidth = 0, m_imageHeight = 0;
    std::vector<Layer> m_layers;
    std::vector<std::pair<std::string, std::vector<Object>>> m_groups;
};

}  // namespace resgen

#endif  // TAMBER_RESGEN_RESTILEMAP_H
