// The map node: which layers become children, its size, and how the game finds object groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TMXFixtures.h"
#include "foundation/VXArray.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXString.h"
#include "textures/VXTextureAtlas.h"
#include "tilemap_parallax_nodes/VXTMXLayer.h"
#include "tilemap_parallax_nodes/VXTMXMapInfo.h"
#include "tilemap_parallax_nodes/VXTMXObjectGroup.h"
#include "tilemap_parallax_nodes/VXTMXTiledMap.h"
#include "tilemap_parallax_nodes/VXTMXTilesetInfo.h"

using namespace vexa;

// Each test gets bundle/maps with two 64 × 64 tilesets of 8-pixel tiles, a.png in one flat colour
// and b.png in another, so a drawn pixel tells which image a tile came from; TMX files in maps/
// name them simply as 'a.png' and 'b.png', beside the map.
class TiledMapTest : public tmx::TileMapGLTest {
protected:
    void SetUp() override {
        TileMapGLTest::SetUp();
        bundle.dirs.mkdirs("bundle/maps");
        ASSERT_TRUE(tmx::writeTileset(bundle.dirs.bundle() + "maps/a.png", 8, 8, 8,
                                      [](int, int, int) { return tmx::rgbaPixels(1, 200, 100, 50); }));
        ASSERT_TRUE(tmx::writeTileset(bundle.dirs.bundle() + "maps/b.png", 8, 8, 8,
                                      [](int, int, int) { return tmx::rgbaPixels(1, 50, 100, 200); }));
    }
    VXTMXTiledMap* load(const std::string& xml) {
        // Each load rewrites maps/m.tmx; maps already made keep what they read.
        bundle.write("maps/m.tmx", xml);
        return VXTMXTiledMap::create("maps/m.tmx");
    }
    static VXTMXLayer* child(VXTMXTiledMap* map, unsigned i) {
        // Children in the map's own order, which these tests show follows the order of layers in
        // the file.
        return dynamic_cast<VXTMXLayer*>(map->getChildren()->objectAtIndex(i));
    }
};

TEST_F(TiledMapTest, VisibleLayersBecomeChildren) {
    const std::string body = tmx::tileset(1, "a.png", 8, 8, 64, 64) + tmx::layer("one", 3, 2, tmx::data({1, 1, 1, 1, 1, 1})) +
                             tmx::layer("two", 3, 2, tmx::data({2, 2, 2, 2, 2, 2}), " visible=\"0\"") +
                             tmx::layer("three", 3, 2, tmx::data({3, 0, 0, 0, 0, 0}, "gzip"));
    VXTMXTiledMap* map = load(tmx::map("orthogonal", 3, 2, 8, 8, "<properties><property name=\"theme\" value=\"snow\"/></properties>" + body));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getChildrenCount(), 2u);
    EXPECT_EQ(child(map, 0)->getZOrder(), 0);
    EXPECT_EQ(child(map, 0)->getTag(), 0);
    EXPECT_EQ(child(map, 0)->getTextureAtlas()->getTotalQuads(), 6u);
    // The hidden 'two' is not added, yet 'three' gets tag and z order 1: both count only the
    // layers that became children.
    EXPECT_EQ(child(map, 1)->getZOrder(), 1);
    EXPECT_EQ(child(map, 1)->getTag(), 1);
    // 'three' holds one non-empty cell out of six, gzip-compressed, hence one quad.
    EXPECT_EQ(child(map, 1)->getTextureAtlas()->getTotalQuads(), 1u);
    EXPECT_EQ(map->getMapSize(), VXSize(3, 2));
    EXPECT_EQ(map->getTileSize(), VXSize(8, 8));
    EXPECT_EQ(map->getMapOrientation(), VXTMXOrientationOrtho);
    EXPECT_STREQ(map->getProperties()->valueForKey("theme")->getCString(), "snow");
}

TEST_F(TiledMapTest, ContentSizeCoversTheLayers) {
    const std::vector<uint32_t> cells(50 * 10, 1);
    VXTMXTiledMap* map = load(tmx::map("orthogonal", 50, 10, 32, 32,
                                       tmx::tileset(1, "a.png", 32, 32, 64, 64) +
                                           tmx::layer("ground", 50, 10, tmx::data(cells, "zlib")) +
                                           tmx::layer("short", 20, 12, tmx::data(std::vector<uint32_t>(240, 1)))));
    ASSERT_NE(map, nullptr);
    // Width comes from 'ground' (50 × 32 = 1600) and height from 'short' (12 × 32 = 384), though
    // the map itself has only 10 rows.
    EXPECT_EQ(map->getContentSize(), VXSize(1600, 384));
}

TEST_F(TiledMapTest, LayerDrawsFromTheLastTilesetItReaches) {
    // a.png holds 64 tiles, GIDs 1 to 64, and b.png starts at GID 65; 'mixed' reaches GID 70 and
    // so draws from b.png, while 'first only' stays with a.png.
    const std::string body = tmx::tileset(1, "a.png", 8, 8, 64, 64) + tmx::tileset(65, "b.png", 8, 8, 64, 64) +
                             tmx::layer("mixed", 3, 1, tmx::data({3, 0, 70})) +
                             tmx::layer("first only", 2, 1, tmx::data({0, 5}));
    VXTMXTiledMap* map = load(tmx::map("orthogonal", 3, 1, 8, 8, body));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getChildrenCount(), 2u);
    EXPECT_EQ(child(map, 0)->getTileSet()->m_uFirstGid, 65u);
    // GID 3 lies below the later tileset: it gives no tile rather than a rectangle far outside
    // that tileset's image.
    EXPECT_EQ(child(map, 0)->getTextureAtlas()->getTotalQuads(), 1u);
    EXPECT_EQ(child(map, 1)->getTileSet()->m_uFirstGid, 1u);

    map->setPosition(VXPoint(10, 10));
    const vexa::testkit::Frame frame = render(map);
    // Cell 2 of 'mixed' (GID 70) is drawn at x 10 + 16 in b.png's colour; cell 0 keeps the black
    // clear, as its GID 3 was dropped and 'first only' leaves that cell empty.
    EXPECT_TRUE(vexa::testkit::regionNear(frame, 10 + 17, 11, 6, 6, {50, 100, 200, 255}));
    EXPECT_TRUE(vexa::testkit::regionNear(frame, 11, 11, 6, 6, {0, 0, 0, 255}));
}

// Visible layers that cannot be drawn are left out; the rest of the map stands.
TEST_F(TiledMapTest, LayersWithoutTilesOrTilesetAreSkipped) {
    // The tileset starts at GID 10. Skipped in turn: CSV data, data with one GID for two cells,
    // all-empty data, and GIDs 3 and 4 below firstgid 10; only 'good' is added.
    const std::string body = tmx::tileset(10, "a.png", 8, 8, 64, 64) +
                             tmx::layer("csv", 2, 1, "<data encoding=\"csv\">10,10</data>") +
                             tmx::layer("short", 2, 1, tmx::data({10})) + tmx::layer("empty", 2, 1, tmx::data({0, 0})) +
                             tmx::layer("below every tileset", 2, 1, tmx::data({3, 4})) +
                             tmx::layer("good", 2, 1, tmx::data({10, 11}));
    VXTMXTiledMap* map = load(tmx::map("orthogonal", 2, 1, 8, 8, body));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getChildrenCount(), 1u);
    // The one added layer gets tag 0 although it is the fifth in the file.
    EXPECT_EQ(child(map, 0)->getTag(), 0);
    EXPECT_EQ(child(map, 0)->getTextureAtlas()->getTotalQuads(), 2u);

    // A tileset image that does not load, and a map without tilesets at all.
    VXTMXTiledMap* missing = load(tmx::map("orthogonal", 1, 1, 8, 8,
                                           tmx::tileset(1, "nowhere.png", 8, 8, 8, 8) + tmx::layer("l", 1, 1, tmx::data({1}))));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getChildrenCount(), 0u);
    VXTMXTiledMap* bare = load(tmx::map("orthogonal", 4, 4, 8, 8, tmx::layer("l", 1, 1, tmx::data({1}))));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getChildrenCount(), 0u);
    // Content size comes from the added layers only: with none it is zero, though the map is 4 × 4
    // cells of 8.
    EXPECT_EQ(bare->getContentSize(), VXSizeZero);
}

TEST_F(TiledMapTest, UnreadableFilesGiveNoMap) {
    // The layer element is never closed.
    bundle.write("maps/broken.tmx", "<map><layer></map>");
    EXPECT_EQ(VXTMXTiledMap::create("maps/none.tmx"), nullptr);
    EXPECT_EQ(VXTMXTiledMap::create("maps/broken.tmx"), nullptr);
    EXPECT_EQ(VXTMXTiledMap::create(nullptr), nullptr);
}

// The game looks groups up by name and reads each object's values as integers.
TEST_F(TiledMapTest, ObjectGroupsByName) {
    // Two groups share the name 'enemy', and 'collision' carries a group x of 1.
    const std::string body =
        " <objectgroup name=\"enemy\">\n"
        "  <object type=\"4\" x=\"100\" y=\"200\" width=\"50\" height=\"40\"/>\n"
        "  <object type=\"9\" x=\"300\" y=\"0\" width=\"10\" height=\"10\"/>\n"
        " </objectgroup>\n"
        " <objectgroup name=\"enemy\"><object x=\"1\" y=\"1\"/></objectgroup>\n"
        " <objectgroup name=\"collision\" x=\"1\"><object x=\"0\" y=\"288\" width=\"1620\" height=\"32\"/></objectgroup>\n";
    VXTMXTiledMap* map = load(tmx::map("orthogonal", 50, 10, 32, 32, body));
    ASSERT_NE(map, nullptr);
    // Groups with a repeated name are all kept.
    EXPECT_EQ(map->getObjectGroups()->count(), 3u);

    VXTMXObjectGroup* enemy = map->objectGroupNamed("enemy");
    ASSERT_NE(enemy, nullptr);
    // Lookup returns the first group with the name.
    EXPECT_EQ(enemy, map->getObjectGroups()->objectAtIndex(0));
    ASSERT_EQ(enemy->getObjects()->count(), 2u);
    VXDictionary* first = static_cast<VXDictionary*>(enemy->getObjects()->objectAtIndex(0));
    EXPECT_EQ(first->valueForKey("x")->intValue(), 100);
    EXPECT_EQ(first->valueForKey("y")->intValue(), 80);  // 320 - 200 - 40
    EXPECT_EQ(first->valueForKey("width")->intValue(), 50);
    EXPECT_EQ(first->valueForKey("type")->intValue(), 4);
    // A key the object lacks still gives a value whose intValue is 0.
    EXPECT_EQ(first->valueForKey("missing")->intValue(), 0);
    VXDictionary* second = static_cast<VXDictionary*>(enemy->getObjects()->objectAtIndex(1));
    EXPECT_EQ(second->valueForKey("type")->intValue(), 9);

    VXTMXObjectGroup* collision = map->objectGroupNamed("collision");
    ASSERT_NE(collision, nullptr);
    VXDictionary* ground = static_cast<VXDictionary*>(collision->getObjects()->objectAtIndex(0));
    // The group's x of 1 turns into 32 = 1 × 32 (the tile width) added to the object's x of 0.
    EXPECT_EQ(ground->valueForKey("x")->intValue(), 32);
    // y is flipped against the map's height of 10 × 32 = 320: 320 − 288 − 32 = 0.
    EXPECT_EQ(ground->valueForKey("y")->intValue(), 0);

    // Names match case-sensitively; an unknown or null name gives nullptr, as does any name on a
    // map without groups.
    EXPECT_EQ(map->objectGroupNamed("Enemy"), nullptr);
    EXPECT_EQ(map->objectGroupNamed("fire"), nullptr);
    EXPECT_EQ(map->objectGroupNamed(nullptr), nullptr);
    VXTMXTiledMap* empty = load(tmx::map("orthogonal", 1, 1, 8, 8, ""));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->objectGroupNamed("enemy"), nullptr);
}
