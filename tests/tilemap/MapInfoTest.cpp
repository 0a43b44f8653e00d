/*
 * Runs VXTMXMapInfo::formatWithTMXFile over small TMX documents written into a temporary bundle by
 * the tmx fixtures, then checks the records it builds: map header, tilesets, layers with their
 * decoded cells, object groups whose objects are string dictionaries, and property dictionaries.
 * Each test writes its XML through MapInfoTest::load, which stores the text under a relative name
 * and parses that same name, so relative image and tileset paths resolve against the written
 * file's folder. The helpers cast array entries and turn absent strings into a marker, so a
 * missing key and an empty value can be told apart.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "TMXFixtures.h"
#include "VXAllocationMeter.h"
#include "foundation/VXArray.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXString.h"
#include "tilemap_parallax_nodes/VXTMXLayerInfo.h"
#include "tilemap_parallax_nodes/VXTMXMapInfo.h"
#include "tilemap_parallax_nodes/VXTMXObjectGroup.h"
#include "tilemap_parallax_nodes/VXTMXTilesetInfo.h"

using namespace vexa;
using vexa::testkit::AllocationMeter;

namespace {

// Assumes the layers array holds only VXTMXLayerInfo entries and that i is below its count; the
// other accessors below make the same assumptions for their arrays.
VXTMXLayerInfo* layerAt(VXTMXMapInfo* info, unsigned i) {
    return static_cast<VXTMXLayerInfo*>(info->getLayers()->objectAtIndex(i));
}
VXTMXTilesetInfo* tilesetAt(VXTMXMapInfo* info, unsigned i) {
    return static_cast<VXTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(i));
}
VXTMXObjectGroup* groupAt(VXTMXMapInfo* info, unsigned i) {
    return static_cast<VXTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(i));
}
VXDictionary* objectAt(VXTMXObjectGroup* group, unsigned i) {
    return static_cast<VXDictionary*>(group->getObjects()->objectAtIndex(i));
}
// Returns "<absent>" when the dictionary is null, the key is missing or the value is not a
// VXString, so an expectation of "" means the key exists with an empty value.
std::string text(VXDictionary* dict, const char* key) {
    VXString* s = dynamic_cast<VXString*>(dict ? dict->objectForKey(key) : nullptr);
    return s ? s->getCString() : "<absent>";
}
std::vector<uint32_t> tilesOf(VXTMXLayerInfo* layer) {
    // A layer whose data was rejected has no tile array; the empty vector lets such layers be
    // compared without dereferencing null.
    if (!layer->m_pTiles) return {};
    // Copies width × height cells, e.g. 3 × 2 gives six entries, so any data beyond the declared
    // size is never looked at here.
    const size_t n = static_cast<size_t>(layer->m_tLayerSize.width * layer->m_tLayerSize.height);
    return std::vector<uint32_t>(layer->m_pTiles, layer->m_pTiles + n);
}

}  // namespace

class MapInfoTest : public ::testing::Test {
protected:
    // Writes the XML into the bundle under name and parses it by that same relative name; the
    // result is null when parsing fails, which tests check before use.
    VXTMXMapInfo* load(const std::string& xml, const std::string& name = "m.tmx") {
        bundle.write(name, xml);
        return VXTMXMapInfo::formatWithTMXFile(name.c_str());
    }
    tmx::Bundle bundle;
};

TEST_F(MapInfoTest, HeaderTilesetsAndLayerRecords) {
    const std::string body = tmx::tileset(1, "tiles.png", 32, 32, 136, 70, " spacing=\"2\" margin=\"1\"") +
                             tmx::layer("ground", 2, 1, tmx::data({1, 2})) +
                             tmx::layer("hidden", 2, 1, tmx::data({0, 0}), " visible=\"0\" opacity=\"0.5\" x=\"3\" y=\"-1\"");
    // The map file sits in "maps/", so the tileset's image below is expected to be joined to that
    // folder.
    VXTMXMapInfo* info = load(tmx::map("isometric", 50, 10, 64, 32, body), "maps/m.tmx");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getOrientation(), VXTMXOrientationIso);
    EXPECT_EQ(info->getMapSize(), VXSize(50, 10));
    EXPECT_EQ(info->getTileSize(), VXSize(64, 32));
    // After parsing, no element is left open, so the parent element is back to none.
    EXPECT_EQ(info->getParentElement(), VXTMXPropertyNone);

    ASSERT_EQ(info->getTilesets()->count(), 1u);
    VXTMXTilesetInfo* set = tilesetAt(info, 0);
    EXPECT_EQ(set->m_sName, "set1");
    EXPECT_EQ(set->m_uFirstGid, 1u);
    EXPECT_EQ(set->m_uSpacing, 2u);
    EXPECT_EQ(set->m_uMargin, 1u);
    EXPECT_EQ(set->m_tTileSize, VXSize(32, 32));
    // Relative to the map's folder, not yet looked up; the size comes from the texture later.
    EXPECT_EQ(set->m_sSourceImage, bundle.dirs.bundle() + "maps/tiles.png");
    // The parser leaves the image size at zero; only the tile size and spacing come from the XML.
    EXPECT_EQ(set->m_tImageSize, VXSizeZero);

    ASSERT_EQ(info->getLayers()->count(), 2u);
    VXTMXLayerInfo* ground = layerAt(info, 0);
    EXPECT_EQ(ground->m_sName, "ground");
    EXPECT_EQ(ground->m_tLayerSize, VXSize(2, 1));
    EXPECT_TRUE(ground->m_bVisible);
    EXPECT_EQ(ground->m_cOpacity, 255);
    EXPECT_EQ(ground->m_tOffset, VXPointZero);
    // The minimum and maximum GID stay at these starting values after parsing, even though the
    // layer holds GIDs 1 and 2.
    EXPECT_EQ(ground->m_uMinGID, 100000u);
    EXPECT_EQ(ground->m_uMaxGID, 0u);
    EXPECT_TRUE(ground->m_bOwnTiles);
    EXPECT_EQ(tilesOf(ground), (std::vector<uint32_t>{1, 2}));
    VXTMXLayerInfo* hidden = layerAt(info, 1);
    EXPECT_FALSE(hidden->m_bVisible);
    // Opacity 0.5 scales 255 to 127.5, which is truncated to 127.
    EXPECT_EQ(hidden->m_cOpacity, 127);
    EXPECT_EQ(hidden->m_tOffset, VXPoint(3, -1));
}

TEST_F(MapInfoTest, OrientationNames) {
    const struct {
        const char* name;
        int orientation;
    } cases[] = {{"orthogonal", VXTMXOrientationOrtho}, {"isometric", VXTMXOrientationIso},
                 {"hexagonal", VXTMXOrientationHex},    {"staggered", VXTMXOrientationOrtho},
                 {"", VXTMXOrientationOrtho}};
    for (const auto& c : cases) {
        // Each case loads a fresh map, so "staggered" and the empty name show the default
        // orthogonal orientation rather than a kept one.
        VXTMXMapInfo* info = load(tmx::map(c.name, 1, 1, 8, 8, ""));
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info->getOrientation(), c.orientation) << c.name;
    }
    // An unknown name keeps what was set before.
    bundle.write("n.tmx", tmx::map("staggered", 1, 1, 8, 8, ""));
    // Built by hand so the orientation can be preset before parsing, which formatWithTMXFile gives
    // no chance to do.
    VXTMXMapInfo* info = new VXTMXMapInfo();
    info->setOrientation(VXTMXOrientationHex);
    info->internalInit("n.tmx", nullptr);
    EXPECT_TRUE(info->parseXMLFile("n.tmx"));
    EXPECT_EQ(info->getOrientation(), VXTMXOrientationHex);
    info->release();
}

TEST_F(MapInfoTest, LayerDataEncodings) {
    // The top three bits are flip flags; the expectations below require them to survive every
    // encoding unchanged, with six GIDs filling the 3 × 2 layer exactly.
    const std::vector<uint32_t> gids = {0, 1, 0x80000002u, 0x40000003u, 0x20000004u, 0xE0000005u};
    const std::string body = tmx::layer("plain", 3, 2, tmx::data(gids)) +
                             tmx::layer("gzip", 3, 2, tmx::data(gids, "gzip")) +
                             tmx::layer("zlib", 3, 2, tmx::data(gids, "zlib")) +
                             // An uncompressed layer after compressed ones keeps its tiles.
                             tmx::layer("plain again", 3, 2, tmx::data(gids)) +
                             tmx::layer("unknown compression", 3, 2,
                                        "<data encoding=\"base64\" compression=\"lzma\">" +
                                            tmx::base64(tmx::gidBytes(gids)) + "</data>") +
                             tmx::layer("csv", 3, 2, "<data encoding=\"csv\">0,1,2,3,4,5</data>") +
                             tmx::layer("xml", 3, 2, "<data><tile gid=\"1\"/></data>") +
                             tmx::layer("after xml", 3, 2, tmx::data(gids, "zlib"));
    VXTMXMapInfo* info = load(tmx::map("orthogonal", 3, 2, 8, 8, body));
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getLayers()->count(), 8u);
    EXPECT_EQ(tilesOf(layerAt(info, 0)), gids);
    EXPECT_EQ(tilesOf(layerAt(info, 1)), gids);
    EXPECT_EQ(tilesOf(layerAt(info, 2)), gids);
    EXPECT_EQ(tilesOf(layerAt(info, 3)), gids);
    // The bytes are plain GID bytes under an "lzma" label, so reading them as uncompressed yields
    // the original GIDs.
    EXPECT_EQ(tilesOf(layerAt(info, 4)), gids);  // an unknown compression is read as none
    // CSV data and lists of tile elements give the layer no tile array, and the zlib layer after
    // the XML one still decodes normally.
    EXPECT_EQ(layerAt(info, 5)->m_pTiles, nullptr);
    EXPECT_EQ(layerAt(info, 6)->m_pTiles, nullptr);
    EXPECT_EQ(tilesOf(layerAt(info, 7)), gids);
    // Once the last data element closes, the parser is no longer collecting character data.
    EXPECT_FALSE(info->getStoringCharacters());
}

// Data that decodes to fewer bytes than the layer's cells need gives the layer no tiles.
TEST_F(MapInfoTest, ShortOrBrokenDataGivesNoTiles) {
    const std::vector<uint32_t> five = {1, 2, 3, 4, 5};
    // Six GIDs deflated, then one byte in the middle of the compressed stream has some bits
    // flipped so inflation fails or yields wrong output.
    std::string corrupt = tmx::deflateBytes(tmx::gidBytes({1, 2, 3, 4, 5, 6}));
    corrupt[corrupt.size() / 2] ^= 0x55;
    const std::string body =
        tmx::layer("short", 3, 2, tmx::data(five)) + tmx::layer("short gzip", 3, 2, tmx::data(five, "gzip")) +
        tmx::layer("short zlib", 3, 2, tmx::data(five, "zlib")) +
        tmx::layer("corrupt", 3, 2, "<data encoding=\"base64\" compression=\"zlib\">" + tmx::base64(corrupt) + "</data>") +
        tmx::layer("not base64 at all", 3, 2, "<data encoding=\"base64\">T=</data>") +
        tmx::layer("empty", 3, 2, "<data encoding=\"base64\"></data>") +
        tmx::layer("more data than cells", 3, 2, tmx::data({1, 2, 3, 4, 5, 6, 7, 8, 9})) +
        " <layer name=\"negative\" width=\"-3\" height=\"-2\">" + tmx::data({1, 2, 3, 4, 5, 6}) + "</layer>\n" +
        " <layer name=\"half\" width=\"2.5\" height=\"2.5\">" + tmx::data({1, 2, 3, 4, 5, 6, 7, 8, 9}) + "</layer>\n" +
        " <layer name=\"huge\" width=\"1e9\" height=\"1e9\">" + tmx::data({1, 2}) + "</layer>\n" +
        " <layer name=\"nan\" width=\"nan\" height=\"4\">" + tmx::data({1, 2}) + "</layer>\n" +
        tmx::layer("longer is fine", 1, 1, tmx::data({7, 8, 9}));
    VXTMXMapInfo* info = load(tmx::map("orthogonal", 3, 2, 8, 8, body));
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getLayers()->count(), 12u);
    for (unsigned i = 0; i < 11; ++i) {
        // Every other layer before the last is short, broken, empty, or has a negative,
        // fractional, huge or non-numeric size, and each is expected to have no tiles.
        if (i == 6) continue;  // 3 × 2 with nine cells of data: enough
        EXPECT_EQ(layerAt(info, i)->m_pTiles, nullptr) << layerAt(info, i)->m_sName;
    }
    EXPECT_EQ(tilesOf(layerAt(info, 6)), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    // A 1 × 1 layer keeps only its first cell of the three supplied.
    EXPECT_EQ(tilesOf(layerAt(info, 11)), (std::vector<uint32_t>{7}));
}

// A layer is read for the size it declares, and at most 1024 x 1024 tiles are declared: data that
// inflates past its layer, or a layer past the limit, gets no tiles and one line naming the map
// and the figure, in memory the declared size bounds.
TEST_F(MapInfoTest, LayersInflatingPastTheirSizeOrPastTheLimitGetNoTiles) {
    // Builds a zlib stream that inflates to the given number of zero bytes, reusing one 1 MiB zero
    // buffer as input so the test itself never holds the full inflated size.
    const auto zlibZeros = [](size_t bytes) {
        std::string out;
        z_stream z = {};
        // Best compression keeps even 512 MiB of zeros small enough to embed as base64 text in the
        // map.
        EXPECT_EQ(deflateInit(&z, Z_BEST_COMPRESSION), Z_OK);
        const std::vector<unsigned char> zeros(1 << 20, 0);
        std::vector<unsigned char> chunk(1 << 16);
        for (size_t left = bytes; left > 0 || z.avail_in > 0;) {
            // deflate may return before consuming its input, so the buffer is refilled only once
            // all of it has been taken.
            if (z.avail_in == 0) {
                const size_t n = std::min(left, zeros.size());
                z.next_in = const_cast<unsigned char*>(zeros.data());
                z.avail_in = static_cast<uInt>(n);
                left -= n;
            }
            z.next_out = chunk.data();
            z.avail_out = static_cast<uInt>(chunk.size());
            deflate(&z, Z_NO_FLUSH);
            // Appends whatever deflate wrote into the 64 KiB chunk this round, which may be
            // nothing.
            out.append(reinterpret_cast<char*>(chunk.data()), chunk.size() - z.avail_out);
        }
        int status = Z_OK;
        // Z_FINISH is repeated until the stream reports its end, since the last output may need
        // more than one chunk.
        while (status != Z_STREAM_END) {
            z.next_out = chunk.data();
            z.avail_out = static_cast<uInt>(chunk.size());
            status = deflate(&z, Z_FINISH);
            out.append(reinterpret_cast<char*>(chunk.data()), chunk.size() - z.avail_out);
        }
        deflateEnd(&z);
        return "<data encoding=\"base64\" compression=\"zlib\">" + tmx::base64(out) + "</data>";
    };
    // "bomb" is 60 × 18 = 1080 tiles, 4320 bytes, but inflates to 512 MiB; "wide" is 2048 × 1024 =
    // 2097152 tiles, over the 1048576 limit; "limit" is 1024 × 1024, exactly at the limit, with
    // matching 4 MiB of data.
    const std::string body = tmx::layer("bomb", 60, 18, zlibZeros(512u << 20)) +
                             tmx::layer("wide", 2048, 1024, zlibZeros(2048 * 1024 * 4)) +
                             tmx::layer("limit", 1024, 1024, zlibZeros(1024 * 1024 * 4));
    // bundle.write returns the written file's path, which the expected log lines name.
    const std::string path = bundle.write("maps/bomb.tmx", tmx::map("orthogonal", 60, 18, 27, 27, body));
    AllocationMeter meter;
    testing::internal::CaptureStdout();
    VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("maps/bomb.tmx");
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(out, "Vexa: VXTMXMapInfo: layer \"bomb\" of " + path +
                       " inflates past the 4320 bytes its 1080 tiles hold; it gets no tiles\n"
                       "Vexa: VXTMXMapInfo: layer \"wide\" of " + path +
                       " declares 2048 x 1024 tiles, over the limit of 1048576; it gets no tiles\n");
    EXPECT_EQ(layerAt(info, 0)->m_pTiles, nullptr);
    EXPECT_EQ(layerAt(info, 1)->m_pTiles, nullptr);
    EXPECT_NE(layerAt(info, 2)->m_pTiles, nullptr);
    // The largest single allocation during the parse stays below 16 MiB, so neither the 512 MiB
    // inflation nor the oversized layer is ever allocated in full; the accepted layer needs 4 MiB.
    EXPECT_LT(meter.largestBlock(), 16u << 20);
}

TEST_F(MapInfoTest, ObjectsAreFlippedAndOffset) {
    const std::string body =
        " <objectgroup name=\"enemy\">\n"
        "  <object name=\"a\" type=\"3\" x=\"32\" y=\"64\" width=\"40\" height=\"32\">\n"
        "   <properties><property name=\"speed\" value=\"fast\"/></properties>\n"
        "  </object>\n"
        "  <object x=\"10.9\" y=\"-5.7\"/>\n"
        "  <object x=\"junk\" y=\"\" height=\"7px\" gid=\"12\"/>\n"
        "  <property name=\"dropped\" value=\"1\"/>\n"
        " </objectgroup>\n"
        " <objectgroup name=\"up\" x=\"2\" y=\"1\"><object x=\"0\" y=\"0\" height=\"32\"/></objectgroup>\n";
    VXTMXMapInfo* info = load(tmx::map("orthogonal", 50, 10, 32, 32, body));
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getObjectGroups()->count(), 2u);
    VXTMXObjectGroup* enemy = groupAt(info, 0);
    EXPECT_EQ(enemy->m_sGroupName, "enemy");
    ASSERT_EQ(enemy->getObjects()->count(), 3u);

    VXDictionary* a = objectAt(enemy, 0);
    EXPECT_EQ(text(a, "name"), "a");
    EXPECT_EQ(text(a, "type"), "3");
    EXPECT_EQ(text(a, "width"), "40");
    EXPECT_EQ(text(a, "height"), "32");
    // An object without a gid attribute still gets the key, with an empty value.
    EXPECT_EQ(text(a, "gid"), "");
    EXPECT_EQ(text(a, "x"), "32");
    // The map is 10 tiles of 32 high, 320 in all; y is flipped from the top by subtracting the
    // object's y and height.
    EXPECT_EQ(text(a, "y"), "224");  // 320 - 64 - 32
    EXPECT_EQ(text(a, "speed"), "fast");
    // The eight keys are name, type, width, height, gid, x, y and the one property speed.
    EXPECT_EQ(a->count(), 8u);

    VXDictionary* b = objectAt(enemy, 1);
    EXPECT_EQ(text(b, "name"), "");
    EXPECT_EQ(text(b, "width"), "");
    // Fractional coordinates are cut to their integer parts, 10.9 to 10 and -5.7 to -5.
    EXPECT_EQ(text(b, "x"), "10");   // integer parts only
    EXPECT_EQ(text(b, "y"), "325");  // 320 - (-5) - 0
    VXDictionary* c = objectAt(enemy, 2);
    EXPECT_EQ(text(c, "x"), "0");
    // Non-numeric x and an empty y read as 0, and "7px" reads as 7, so y becomes 320 - 0 - 7 =
    // 313.
    EXPECT_EQ(text(c, "y"), "313");
    EXPECT_EQ(text(c, "gid"), "12");
    // A property after its object closed belongs to no one.
    EXPECT_EQ(enemy->getProperties()->count(), 0u);
    EXPECT_EQ(text(c, "dropped"), "<absent>");

    VXTMXObjectGroup* up = groupAt(info, 1);
    // The group's offset is given in tiles: (2, 1) times the 32 × 32 tile size gives (64, 32).
    EXPECT_EQ(up->getPositionOffset(), VXPoint(64, 32));
    VXDictionary* d = objectAt(up, 0);
    EXPECT_EQ(text(d, "x"), "64");
    EXPECT_EQ(text(d, "y"), "256");  // 320 - (32 + 0) - 32
}

TEST_F(MapInfoTest, PolygonPoints) {
    const std::string body =
        " <objectgroup name=\"g\" x=\"1\" y=\"2\">\n"
        "  <object x=\"0\" y=\"0\"><polygon points=\"0,0 32,0 32,-16\"/></object>\n"
        "  <object x=\"0\" y=\"0\"><polygon points=\"1,2  3,4 \"/></object>\n"
        "  <object x=\"0\" y=\"0\"><polygon points=\"5 6, ,7 8,9,10\"/><polyline points=\"1,1\"/></object>\n"
        " </objectgroup>\n";
    VXTMXMapInfo* info = load(tmx::map("orthogonal", 4, 4, 10, 10, body));
    ASSERT_NE(info, nullptr);
    VXTMXObjectGroup* g = groupAt(info, 0);
    auto points = [&](unsigned i) {
        std::vector<std::string> out;
        VXArray* list = dynamic_cast<VXArray*>(objectAt(g, i)->objectForKey("points"));
        if (!list) return out;
        for (unsigned k = 0; k < list->count(); ++k) {
            VXDictionary* p = static_cast<VXDictionary*>(list->objectAtIndex(k));
            out.push_back(text(p, "x") + ";" + text(p, "y"));
        }
        return out;
    };
    // Offset (10, 20) is added; y is not flipped.
    EXPECT_EQ(points(0), (std::vector<std::string>{"10;20", "42;20", "42;4"}));
    // The double space yields an extra point with neither coordinate, while the trailing space
    // adds none.
    EXPECT_EQ(points(1), (std::vector<std::string>{"11;22", "<absent>;<absent>", "13;24"}));
    // "5" and "6," give points without y, ",7" reads its empty x as 0 plus the offset, and only
    // the first two numbers of "8,9,10" are used; the polyline's point does not join this list.
    EXPECT_EQ(points(2), (std::vector<std::string>{"15;<absent>", "16;<absent>", "10;27", "18;29"}));
}

TEST_F(MapInfoTest, PropertiesGoToTheOpenRecord) {
    const std::string body =
        " <properties><property name=\"music\" value=\"a.mp3\"/><property name=\"music\" value=\"b.mp3\"/></properties>\n"
        " <tileset firstgid=\"5\" name=\"t\" tilewidth=\"8\" tileheight=\"8\">\n"
        "  <property name=\"onMap\" value=\"yes\"/>\n"
        "  <image source=\"t.png\"/>\n"
        "  <tile id=\"2\"><properties><property name=\"solid\" value=\"1\"/></properties></tile>\n"
        "  <property name=\"stillTile\" value=\"2\"/>\n"
        " </tileset>\n" +
        tmx::layer("l", 1, 1, "<properties><property name=\"vx_vertexz\" value=\"automatic\"/></properties>" +
                                  tmx::data({5})) +
        " <property name=\"afterLayer\" value=\"x\"/>\n"
        " <objectgroup name=\"g\"><properties><property name=\"kind\" value=\"coins\"/></properties></objectgroup>\n";
    VXTMXMapInfo* info = load(tmx::map("orthogonal", 1, 1, 8, 8, body));
    ASSERT_NE(info, nullptr);
    VXDictionary* props = info->getProperties();
    // When a property name repeats, the later value replaces the earlier one.
    EXPECT_EQ(text(props, "music"), "b.mp3");
    // A property inside a tileset but before any tile element goes to the map's properties.
    EXPECT_EQ(text(props, "onMap"), "yes");
    EXPECT_EQ(text(props, "afterLayer"), "<absent>");
    // Only music and onMap reach the map; the property after the closed layer reaches no record.
    EXPECT_EQ(props->count(), 2u);

    VXDictionary* tiles = info->getTileProperties();
    ASSERT_EQ(tiles->count(), 1u);
    // Tile id 2 in a tileset whose first GID is 5 is keyed as GID 7.
    VXDictionary* tile7 = dynamic_cast<VXDictionary*>(tiles->objectForKey(7));
    ASSERT_NE(tile7, nullptr);
    EXPECT_EQ(text(tile7, "solid"), "1");
    // A property after its tile closed still goes to that tile, unlike the one after the closed
    // layer above.
    EXPECT_EQ(text(tile7, "stillTile"), "2");
    // The last tile's GID stays recorded after parsing ends.
    EXPECT_EQ(info->getParentGID(), 7u);

    EXPECT_EQ(text(layerAt(info, 0)->getProperties(), "vx_vertexz"), "automatic");
    EXPECT_EQ(text(groupAt(info, 0)->getProperties(), "kind"), "coins");
}

// Tiles of a layer whose data is a list of "tile" elements become tile entries of the last
// tileset, each an empty property dictionary under that tileset's first GID.
TEST_F(MapInfoTest, XmlLayerTilesBecomeTileEntries) {
    const std::string body = tmx::tileset(3, "t.png", 8, 8, 16, 16) +
                             tmx::layer("xml", 2, 1, "<data><tile gid=\"3\"/><tile gid=\"4\"/></data>");
    VXTMXMapInfo* info = load(tmx::map("orthogonal", 2, 1, 8, 8, body));
    ASSERT_NE(info, nullptr);
    // Tile elements as layer data give the layer no tile array.
    EXPECT_EQ(layerAt(info, 0)->m_pTiles, nullptr);
    // Both tile elements land under the same key, the tileset's first GID 3, so one entry remains.
    ASSERT_EQ(info->getTileProperties()->count(), 1u);
    VXDictionary* entry = dynamic_cast<VXDictionary*>(info->getTileProperties()->objectForKey(3));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->count(), 0u);
}

TEST_F(MapInfoTest, ElementsBeforeTheirContainerAreIgnored) {
    const std::string body =
        " <tile id=\"1\"><property name=\"p\" value=\"1\"/></tile>\n"
        " <image source=\"x.png\"/>\n"
        " <object x=\"1\" y=\"1\"><property name=\"q\" value=\"1\"/><polygon points=\"1,1\"/></object>\n"
        " <polygon points=\"1,1\"/>\n"
        " <data encoding=\"base64\">AQAAAA==</data>\n" +
        tmx::layer("l", 1, 1, tmx::data({1}));
    VXTMXMapInfo* info = load(tmx::map("orthogonal", 1, 1, 8, 8, body));
    ASSERT_NE(info, nullptr);
    // An image with no open tileset creates no tileset, and an object outside a group creates no
    // group.
    EXPECT_EQ(info->getTilesets()->count(), 0u);
    EXPECT_EQ(info->getObjectGroups()->count(), 0u);
    EXPECT_EQ(info->getTileProperties()->count(), 0u);
    EXPECT_EQ(info->getProperties()->count(), 0u);  // the orphans' properties reach no record
    // The stray data element before any layer does not disturb the real layer that follows.
    EXPECT_EQ(tilesOf(layerAt(info, 0)), (std::vector<uint32_t>{1}));
}

TEST_F(MapInfoTest, ExternalTilesets) {
    bundle.write("maps/tiles.tsx",
                 "<?xml version=\"1.0\"?>\n<tileset firstgid=\"100\" name=\"ext\" tilewidth=\"16\" tileheight=\"8\">"
                 "<image source=\"art/ext.png\"/><tile id=\"1\"><property name=\"k\" value=\"v\"/></tile></tileset>");
    bundle.write("maps/self.tsx", "<tileset firstgid=\"1\" source=\"self.tsx\"/>");
    const std::string body = " <tileset firstgid=\"9\" source=\"tiles.tsx\"/>\n"
                             " <tileset firstgid=\"20\" source=\"self.tsx\"/>\n"
                             " <tileset firstgid=\"30\" source=\"missing.tsx\"/>\n" +
                             tmx::tileset(40, "inline.png", 8, 8, 16, 16);
    VXTMXMapInfo* info = load(tmx::map("orthogonal", 1, 1, 8, 8, body), "maps/a.tmx");
    ASSERT_NE(info, nullptr);
    // Of the four tileset elements, the self-naming file and the missing file add no tileset.
    ASSERT_EQ(info->getTilesets()->count(), 2u);
    VXTMXTilesetInfo* ext = tilesetAt(info, 0);
    EXPECT_EQ(ext->m_sName, "ext");
    EXPECT_EQ(ext->m_uFirstGid, 9u);  // the map's number, whatever the file says
    EXPECT_EQ(ext->m_tTileSize, VXSize(16, 8));
    // The external image path is resolved against the folder of the tileset file, which here is
    // also "maps/".
    EXPECT_EQ(ext->m_sSourceImage, bundle.dirs.bundle() + "maps/art/ext.png");
    // Tile id 1 in the external file is keyed by the map's first GID: 9 + 1 = 10.
    VXDictionary* tile10 = dynamic_cast<VXDictionary*>(info->getTileProperties()->objectForKey(10));
    ASSERT_NE(tile10, nullptr);
    EXPECT_EQ(text(tile10, "k"), "v");
    // A tileset file naming itself is read a few times over and then left; a missing one leaves
    // its first GID pending, and the next inline tileset takes it.
    EXPECT_EQ(tilesetAt(info, 1)->m_uFirstGid, 30u);
    EXPECT_EQ(tilesetAt(info, 1)->m_sName, "set40");
}

TEST_F(MapInfoTest, TileRectangles) {
    VXTMXTilesetInfo* set = new VXTMXTilesetInfo();
    set->m_uFirstGid = 1;
    set->m_tTileSize = VXSize(32, 32);
    set->m_uMargin = 1;
    set->m_uSpacing = 2;
    set->m_tImageSize = VXSize(136, 100);
    // With margin 1 and spacing 2, four 32-pixel columns fit in 136 pixels (1 + 4·32 + 3·2 = 135),
    // so GIDs 1 to 4 form the first row.
    EXPECT_EQ(set->rectForGID(1), VXRect(1, 1, 32, 32));
    // GID 4 is index 3: x = 1 + 3 × (32 + 2) = 103.
    EXPECT_EQ(set->rectForGID(4), VXRect(103, 1, 32, 32));
    // GID 6 is index 5, row 1 column 1: both coordinates are 1 + 34 = 35.
    EXPECT_EQ(set->rectForGID(6), VXRect(35, 35, 32, 32));
    EXPECT_EQ(set->rectForGID(6 | 0xE0000000u), VXRect(35, 35, 32, 32));  // flags ignored
    // No whole column fits (or no size is known): every tile lies in the first row.
    set->m_tImageSize = VXSize(20, 20);
    // GID 3 is index 2 along the first row: x = 1 + 2 × 34 = 69.
    EXPECT_EQ(set->rectForGID(3), VXRect(69, 1, 32, 32));
    set->m_tTileSize = VXSize(0, 0);
    set->m_uSpacing = 0;
    // With zero tile size and spacing, every step is zero and only the margin remains.
    EXPECT_EQ(set->rectForGID(3), VXRect(1, 1, 0, 0));
    set->release();
}

TEST_F(MapInfoTest, UnreadableFilesGiveNullWithALineNamingTheFile) {
    bundle.write("empty.tmx", "");
    // The layer element is never closed, so the XML parser reports a mismatched element.
    bundle.write("broken.tmx", "<map width=\"1\"><layer></map>");
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"missing.tmx", "missing.tmx: No such file or directory"},
        {"empty.tmx", "empty.tmx: the file is empty"},
        {"broken.tmx", "broken.tmx: Error=XML_ERROR_MISMATCHED_ELEMENT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        EXPECT_EQ(VXTMXMapInfo::formatWithTMXFile(c.name), nullptr);
        const std::string out = testing::internal::GetCapturedStdout();
        // Only a fragment is searched for, so a prefix or path before the file name does not
        // matter.
        EXPECT_NE(out.find(c.why), std::string::npos) << out;
    }
    // An empty file name also yields null; no log line is checked for it.
    EXPECT_EQ(VXTMXMapInfo::formatWithTMXFile(""), nullptr);
}

// Numbers in the file use "." whatever the process's numeric locale.
TEST_F(MapInfoTest, NumbersIgnoreTheLocale) {
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    bool switched = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        // The first locale that can be set wins; the later names in the list are then not tried.
        if (!switched && std::setlocale(LC_NUMERIC, name)) switched = true;
    }
    if (!switched &&
        std::system(("localedef -i de_DE -f UTF-8 '" + bundle.dirs.root() + "de_DE.UTF-8' 2>/dev/null").c_str()) == 0) {
        setenv("LOCPATH", bundle.dirs.root().c_str(), 1);
        switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        unsetenv("LOCPATH");
    }
    if (!switched) GTEST_SKIP() << "no comma-decimal locale can be made on this machine";
    // Confirms the switched locale really uses a comma, or the test would prove nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const std::string body = tmx::layer("l", 1, 1, tmx::data({1}), " opacity=\"0.5\"") +
                             " <objectgroup name=\"g\" x=\"0.5\"><object x=\"0\" y=\"0\"/></objectgroup>\n";
    VXTMXMapInfo* info = load(tmx::map("orthogonal", 1, 1, 32, 32, body));
    // The locale is put back before any assertion, so a failing assertion cannot leave the process
    // in the comma locale.
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(layerAt(info, 0)->m_cOpacity, 127);
    // An offset of 0.5 tiles read with "." gives 0.5 × 32 = 16 pixels.
    EXPECT_EQ(groupAt(info, 0)->getPositionOffset(), VXPoint(16, 0));
}
