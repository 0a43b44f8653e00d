// Damaged and rewritten copies of a full map through the parser; the sanitizers check memory,
// the test checks that whatever comes out can be walked.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "TMXFixtures.h"
#include "foundation/VXArray.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXString.h"
#include "tilemap_parallax_nodes/VXTMXLayerInfo.h"
#include "tilemap_parallax_nodes/VXTMXMapInfo.h"
#include "tilemap_parallax_nodes/VXTMXObjectGroup.h"
#include "tilemap_parallax_nodes/VXTMXTiledMap.h"
#include "tilemap_parallax_nodes/VXTMXTilesetInfo.h"

using namespace vexa;

namespace {

// The reference map touches every branch the damage can reach: map properties, an inline tileset,
// one external and one self-referencing tileset, plain, gzip and zlib layers of 4 × 2 cells with
// flip flags, and an object group with properties, a polygon and a polyline.
std::string fullMap() {
    const std::vector<uint32_t> cells = {1, 2, 0, 0x80000003u, 0x60000004u, 70, 0, 5};
    const std::string body =
        " <properties><property name=\"music\" value=\"a\"/></properties>\n" +
        tmx::tileset(1, "a.png", 32, 32, 128, 64, " spacing=\"1\" margin=\"2\"") +
        " <tileset firstgid=\"65\" source=\"ext.tsx\"/>\n"
        " <tileset firstgid=\"90\" source=\"loop.tsx\"/>\n" +
        tmx::layer("plain", 4, 2, tmx::data(cells), " opacity=\"0.5\"") +
        tmx::layer("gzip", 4, 2, tmx::data(cells, "gzip"), " visible=\"0\" x=\"1\" y=\"2\"") +
        tmx::layer("zlib", 4, 2, "<properties><property name=\"vx_vertexz\" value=\"automatic\"/></properties>" +
                                     tmx::data(cells, "zlib")) +
        " <objectgroup name=\"enemy\" x=\"1\" y=\"2\">\n"
        "  <properties><property name=\"p\" value=\"q\"/></properties>\n"
        "  <object name=\"a\" type=\"3\" x=\"32\" y=\"64\" width=\"40\" height=\"32\"/>\n"
        "  <object x=\"1\" y=\"2\"><properties><property name=\"k\" value=\"v\"/></properties>"
        "<polygon points=\"0,0 32,0  32,-16 \"/><polyline points=\"1,1 2,2\"/></object>\n"
        " </objectgroup>\n";
    // The 4 × 2 map of 32-pixel tiles matches the eight cells given to each layer.
    return tmx::map("orthogonal", 4, 2, 32, 32, body);
}

// Replacement attribute values: empty, signed, huge, non-numeric and malformed numbers, plus
// encoding and tileset file names that steer the parser into its decoding and loading paths.
const char* const kValues[] = {"",     "-1",  "0",   "1e9",  "-1e9", "nan", "inf", "4294967295", "99999999999999999999",
                               "0.5",  "abc", "1,", ",",   "  ",   "-",   "+-3", "gzip",       "zlib",
                               "base64", "ext.tsx", "loop.tsx", "/", "AAAA=", "2147483647"};
// Element names the TMX handlers react to, used to rename or insert elements.
const char* const kNames[] = {"map",  "tileset", "tile",     "layer",    "objectgroup", "image",
                              "data", "object",  "property", "polygon", "polyline",    "properties"};

std::string rewrite(std::mt19937& rng, std::string s) {
    // Value rewrites and inserted elements keep the XML well-formed, so the handlers see them;
    // the other edits mostly test that broken XML fails cleanly.
    static const int kinds[] = {0, 1, 2, 3, 3, 3, 3, 3, 4, 5, 6, 6, 6};
    // One to three edits per copy; the loop stops early if an edit empties the string, since every
    // case indexes by s.size().
    const int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits && !s.empty(); ++e) {
        switch (kinds[rng() % (sizeof kinds / sizeof *kinds)]) {
            case 0:  // flip bytes
                for (int i = 0; i < 3; ++i) s[rng() % s.size()] ^= static_cast<char>(1 + rng() % 255);
                break;
            case 1:  // cut a stretch out
                s.erase(rng() % s.size(), 1 + rng() % 40);
                break;
            case 2:  // end early
                s.resize(rng() % s.size());
                break;
            case 3: {  // a new attribute value
                std::vector<std::pair<size_t, size_t>> spots;  // quoted texts: start and length
                // Pairs quotes from the start, so a quote inside a text node could shift the
                // pairing; any span found still gets replaced whole.
                for (size_t open = s.find('"'); open != std::string::npos;) {
                    const size_t close = s.find('"', open + 1);
                    if (close == std::string::npos) break;
                    spots.emplace_back(open, close - open + 1);
                    open = s.find('"', close + 1);
                }
                if (spots.empty()) break;
                const auto spot = spots[rng() % spots.size()];
                std::string v = kValues[rng() % (sizeof kValues / sizeof *kValues)];
                // One rewrite in ten uses a 300 to 599 character value instead of a listed one.
                if (rng() % 10 == 0) v = std::string(300 + rng() % 300, 'x');
                s.replace(spot.first, spot.second, "\"" + v + "\"");
                break;
            }
            case 4: {  // an element renamed
                const size_t at = s.find('<', rng() % s.size());
                // Skips declarations and closing tags, so only an opening tag's name is replaced.
                if (at == std::string::npos || at + 1 >= s.size() || s[at + 1] == '?' || s[at + 1] == '/') break;
                const size_t end = s.find_first_of(" />", at + 1);
                if (end == std::string::npos) break;
                const std::string name = kNames[rng() % (sizeof kNames / sizeof *kNames)];
                s.replace(at + 1, end - at - 1, name);
                break;
            }
            case 5: {  // a stretch repeated
                const size_t at = rng() % s.size();
                const size_t n = 1 + rng() % 200;
                // The copied stretch may run past the end, in which case substr returns fewer
                // bytes; it is inserted at an independent random position.
                s.insert(rng() % s.size(), s.substr(at, n));
                break;
            }
            case 6: {  // a self-closed element dropped in somewhere between tags
                const size_t at = s.find('>', rng() % s.size());
                if (at == std::string::npos) break;
                const std::string name = kNames[rng() % (sizeof kNames / sizeof *kNames)];
                // The inserted element carries attributes that several handlers read, including a
                // source naming the external tileset and a short point list.
                s.insert(at + 1, "<" + name + " name=\"n\" value=\"v\" id=\"1\" source=\"ext.tsx\" points=\"1,2 3\"/>");
                break;
            }
            default:
                break;
        }
    }
    return s;
}

// Reads everything the records expose, cell by cell.
unsigned walk(VXTMXMapInfo* info) {
    unsigned sum = 0;
    VXObject* o = nullptr;
    VXARRAY_FOREACH(info->getLayers(), o) {
        VXTMXLayerInfo* layer = static_cast<VXTMXLayerInfo*>(o);
        if (!layer->m_pTiles) continue;
        // Multiplies in size_t after converting each side, so large declared sizes do not overflow
        // in floating point before the cast.
        const size_t n = static_cast<size_t>(layer->m_tLayerSize.width) * static_cast<size_t>(layer->m_tLayerSize.height);
        for (size_t i = 0; i < n; ++i) sum += layer->m_pTiles[i];
    }
    VXARRAY_FOREACH(info->getTilesets(), o) {
        VXTMXTilesetInfo* set = static_cast<VXTMXTilesetInfo*>(o);
        // The parser leaves the image size at zero, so it is set here to reach the column
        // arithmetic in rectForGID with whatever GID the running sum gives.
        set->m_tImageSize = VXSize(128, 64);
        sum += set->rectForGID(sum).origin.x >= 0 ? 1 : 0;
    }
    VXARRAY_FOREACH(info->getObjectGroups(), o) {
        VXObject* object = nullptr;
        VXARRAY_FOREACH(static_cast<VXTMXObjectGroup*>(o)->getObjects(), object) {
            // Reads "y" from every object without checking for null, so every object the parser
            // accepts must carry that key.
            sum += static_cast<unsigned>(static_cast<VXDictionary*>(object)->valueForKey("y")->intValue());
        }
    }
    return sum;
}

}  // namespace

TEST(RandomMaps, DamagedFilesParseOrFailCleanly) {
    tmx::Bundle bundle;
    bundle.write("ext.tsx", "<tileset name=\"ext\" tilewidth=\"16\" tileheight=\"16\"><image source=\"e.png\"/>"
                            "<tile id=\"1\"><property name=\"solid\" value=\"1\"/></tile></tileset>");
    bundle.write("loop.tsx", "<tileset firstgid=\"1\" source=\"loop.tsx\"/>");
    const std::string good = fullMap();
    bundle.write("good.tmx", good);
    // The undamaged map must parse, with three layers and two tilesets because the
    // self-referencing file adds none.
    VXTMXMapInfo* reference = VXTMXMapInfo::formatWithTMXFile("good.tmx");
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->getLayers()->count(), 3u);
    EXPECT_EQ(reference->getTilesets()->count(), 2u);
    walk(reference);

    // A fixed seed makes the 400 damaged copies the same on every run, so a failure can be
    // reproduced.
    std::mt19937 rng(1603);
    unsigned parsed = 0;
    for (int i = 0; i < 400; ++i) {
        bundle.write("r.tmx", rewrite(rng, good));
        // Every tenth round also damages the external tileset, and that copy stays in place for
        // the following rounds until the next rewrite.
        if (i % 10 == 0) bundle.write("ext.tsx", rewrite(rng, "<tileset name=\"ext\" tilewidth=\"16\" tileheight=\"16\">"
                                                                "<image source=\"e.png\"/><tile id=\"1\"/></tileset>"));
        // Each round's objects are collected in a pool pushed for that round and popped after it,
        // so records from one damaged file do not pile up across iterations.
        VXPoolManager::sharedPoolManager()->push();
        if (VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("r.tmx")) {
            ++parsed;
            walk(info);
        }
        VXPoolManager::sharedPoolManager()->pop();
    }
    // Most rewrites keep the XML well-formed, so the handlers saw real work.
    EXPECT_GT(parsed, 100u);
}

// The same damage through the map node: layers are made, set up and drawn from whatever the
// parser accepted.
class RandomMapNodes : public tmx::TileMapGLTest {};

TEST_F(RandomMapNodes, DamagedFilesBuildOrFailCleanly) {
    // a.png is 4 × 2 tiles of 32 pixels, 128 × 64, the image size the inline tileset declares;
    // each tile gets its own red value from its index.
    ASSERT_TRUE(tmx::writeTileset(bundle.dirs.bundle() + "a.png", 4, 2, 32, [](int tile, int, int) {
        return tmx::rgbaPixels(1, static_cast<uint8_t>(tile * 30), 200, 100);
    }));
    ASSERT_TRUE(tmx::writeTileset(bundle.dirs.bundle() + "e.png", 2, 2, 16,
                                  [](int, int, int) { return tmx::rgbaPixels(1, 10, 20, 30); }));
    // The external tileset used by the node test has no tile properties and is not damaged during
    // the loop.
    bundle.write("ext.tsx", "<tileset name=\"ext\" tilewidth=\"16\" tileheight=\"16\"><image source=\"e.png\"/></tileset>");
    bundle.write("loop.tsx", "<tileset firstgid=\"1\" source=\"loop.tsx\"/>");
    const std::string good = fullMap();
    bundle.write("good.tmx", good);
    VXTMXTiledMap* reference = VXTMXTiledMap::create("good.tmx");
    ASSERT_NE(reference, nullptr);
    // The undamaged map must build, with two children.
    EXPECT_EQ(reference->getChildrenCount(), 2u);

    std::mt19937 rng(2024);
    unsigned built = 0;
    for (int i = 0; i < 150; ++i) {
        bundle.write("r.tmx", rewrite(rng, good));
        VXPoolManager::sharedPoolManager()->push();
        if (VXTMXTiledMap* map = VXTMXTiledMap::create("r.tmx")) {
            ++built;
            // Only every tenth built map is rendered, while all of them get the group lookup.
            if (i % 10 == 0) render(map);
            map->objectGroupNamed("enemy");
        }
        VXPoolManager::sharedPoolManager()->pop();
    }
    // At least 30 of the 150 damaged copies must still build into a map node.
    EXPECT_GT(built, 30u);
}
