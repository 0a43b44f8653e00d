// TMX tile maps as the tiled map reads them: the XML walk, the base64 tile data (plain, zlib or
// gzip) and every tile of every layer read back as the layers do.
#include "FuzzEnv.h"
#include "foundation/VXArray.h"
#include "tilemap/TMXFixtures.h"
#include "tilemap_parallax_nodes/VXTMXLayerInfo.h"
#include "tilemap_parallax_nodes/VXTMXMapInfo.h"

VX_FUZZ_RUN(tmx) {
    const std::string path = vexa::fuzz::FuzzEnv::get().put("input.tmx", data, size);
    vexa::VXTMXMapInfo* info = vexa::VXTMXMapInfo::formatWithTMXFile(path.c_str());
    if (!info) return 0;
    volatile uint32_t sum = 0;
    vexa::VXArray* layers = info->getLayers();
    for (unsigned i = 0; layers && i < layers->count(); ++i) {
        vexa::VXTMXLayerInfo* layer = static_cast<vexa::VXTMXLayerInfo*>(layers->objectAtIndex(i));
        // Sizes are floats from the file (any value): counted as the layers count them.
        const size_t tiles = vexa::vxTMXLayerCellCount(layer->m_tLayerSize);
        for (size_t t = 0; layer->m_pTiles && t < tiles; ++t) sum = sum + layer->m_pTiles[t];
    }
    return 0;
}

VX_FUZZ_SEEDS(tmx) {
    const std::vector<uint32_t> gids = {1, 2, 0, 0x80000003u, 4, 1};
    const std::string sets = tmx::tileset(1, "tiles.png", 8, 8, 16, 16, " spacing=\"0\" margin=\"0\"");
    seeds->push_back({"plain.tmx", tmx::map("orthogonal", 3, 2, 8, 8, sets + tmx::layer("ground", 3, 2, tmx::data(gids)))});
    seeds->push_back({"zlib.tmx", tmx::map("isometric", 3, 2, 8, 4, sets + tmx::layer("z", 3, 2, tmx::data(gids, "zlib"),
                                                                                     " opacity=\"0.5\" visible=\"0\""))});
    seeds->push_back({"gzip.tmx",
                      tmx::map("hexagonal", 3, 2, 8, 8,
                               sets + tmx::layer("g", 3, 2, tmx::data(gids, "gzip")) +
                                   " <objectgroup name=\"things\" x=\"1\" y=\"2\">\n  <object name=\"o\" type=\"t\" "
                                   "x=\"4\" y=\"8\" width=\"8\" height=\"8\">\n   <properties><property name=\"p\" "
                                   "value=\"v\"/></properties>\n  </object>\n </objectgroup>\n"
                                   " <properties><property name=\"m\" value=\"1\"/></properties>\n")});
    // Nesting past the parser's bound of 100 elements.
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<objectgroup name=\"g\">";
    seeds->push_back({"deep.tmx", tmx::map("orthogonal", 1, 1, 8, 8, sets + deep)});
}
