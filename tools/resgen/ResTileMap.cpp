/*
 * Builds the text of a TMX map file in memory. Callers count rows upward from the bottom, but each
 * layer stores its cells top row first, so every cell access flips the row. setTile and tile act
 * only on the latest layer, so a layer must be added before any tile is set. Object groups keep
 * the order in which they are first named. tmx() writes the header, the optional tileset, then
 * each layer as packed compressed IDs, then each group with its y flipped.
 */
#include "ResTileMap.h"

#include <stdexcept>

#include "ResFileBytes.h"

namespace resgen {

ResTileMap::ResTileMap(int columns, int rows, int tileWidth, int tileHeight)
    : m_columns(columns), m_rows(rows), m_tileWidth(tileWidth), m_tileHeight(tileHeight) {}

void ResTileMap::setTileset(const std::string& name, const std::string& image, int imageWidth, int imageHeight) {
    m_tilesetName = name;
    m_tilesetImage = image;
    m_imageWidth = imageWidth;
    m_imageHeight = imageHeight;
}

void ResTileMap::addLayer(const std::string& name) {
    m_layers.push_back(Layer{name, std::vector<uint32_t>(static_cast<size_t>(m_columns) * m_rows, 0)});
}

void ResTileMap::setTile(int column, int rowFromBottom, uint32_t gid) {
    if (m_layers.empty() || column < 0 || column >= m_columns || rowFromBottom < 0 || rowFromBottom >= m_rows)
        throw std::runtime_error("tile outside the map or no layer");
    // Row flip: with 18 rows, rowFromBottom 0 lands in stored row 17, at 17 * columns + column.
    m_layers.back().cells[static_cast<size_t>(m_rows - 1 - rowFromBottom) * m_columns + column] = gid;
}

uint32_t ResTileMap::tile(int column, int rowFromBottom) const {
    // Unlike setTile, a bad cell or a missing layer reads as 0 instead of throwing.
    if (m_layers.empty() || column < 0 || column >= m_columns || rowFromBottom < 0 || rowFromBottom >= m_rows) return 0;
    return m_layers.back().cells[static_cast<size_t>(m_rows - 1 - rowFromBottom) * m_columns + column];
}

void ResTileMap::addGroup(const std::string& group) {
    // A repeated name is ignored, so each group appears once, at its first position.
    for (const auto& g : m_groups)
        if (g.first == group) return;
    m_groups.push_back({group, {}});
}

void ResTileMap::addObject(const std::string& group, const Object& object) {
    addGroup(group);
    for (auto& g : m_groups)
        if (g.first == group) g.second.push_back(object);
}

const std::vector<ResTileMap::Object>& ResTileMap::objects(const std::string& group) const {
    // A static empty vector keeps the returned reference valid when the group is unknown.
    static const std::vector<Object> kNone;
    for (const auto& g : m_groups)
        if (g.first == group) return g.second;
    return kNone;
}

std::string ResTileMap::tmx() const {
    const auto n = [](int v) { return std::to_string(v); };
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"" +
        n(m_columns) + "\" height=\"" + n(m_rows) + "\" tilewidth=\"" + n(m_tileWidth) + "\" tileheight=\"" +
        n(m_tileHeight) + "\">\n";
    // With no image set, no tileset is written; otherwise IDs start at 1, leaving 0 for empty
    // cells.
    if (!m_tilesetImage.empty()) {
        s += " <tileset firstgid=\"1\" name=\"" + m_tilesetName + "\" tilewidth=\"" + n(m_tileWidth) +
             "\" tileheight=\"" + n(m_tileHeight) + "\">\n  <image source=\"" + m_tilesetImage + "\" width=\"" +
             n(m_imageWidth) + "\" height=\"" + n(m_imageHeight) + "\"/>\n </tileset>\n";
    }
    for (const Layer& layer : m_layers) {
        std::string raw;
        raw.reserve(layer.cells.size() * 4);
        for (uint32_t gid : layer.cells)
            for (int shift = 0; shift < 32; shift += 8) raw += static_cast<char>((gid >> shift) & 0xff);
        s += " <layer name=\"" + layer.name + "\" width=\"" + n(m_columns) + "\" height=\"" + n(m_rows) +
             "\">\n  <data encoding=\"base64\" compression=\"zlib\">" + base64(deflateBytes(raw, 15, 9)) +
             "</data>\n </layer>\n";
    }
    const int mapHeight = height();
    for (const auto& g : m_groups) {
        s += " <objectgroup name=\"" + g.first + "\">\n";
        for (const Object& o : g.second) {
            s += "  <object";
            if (o.type >= 0) s += " type=\"" + n(o.type) + "\"";
            // y flip: map height 486, y 108 and height 30 give 486 - 108 - 30 = 348, the top edge
            // counted from the top.
            s += " x=\"" + n(o.x) + "\" y=\"" + n(mapHeight - o.y - o.height) + "\" width=\"" + n(o.width) +
                 "\" height=\"" + n(o.height) + "\"/>\n";
        }
        s += " </objectgroup>\n";
    }
    return s + "</map>\n";
}

}  // namespace resgen
