// Tile layers: where cells go, how flags turn them, vertex z, opacity, and what they draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TMXFixtures.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXString.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "sprite_nodes/VXSprite.h"
#include "textures/VXTextureAtlas.h"
#include "tilemap_parallax_nodes/VXTMXLayer.h"
#include "tilemap_parallax_nodes/VXTMXLayerInfo.h"
#include "tilemap_parallax_nodes/VXTMXMapInfo.h"
#include "tilemap_parallax_nodes/VXTMXTiledMap.h"
#include "tilemap_parallax_nodes/VXTMXTilesetInfo.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// Fully opaque colours the tests expect to read back from rendered frames; kBlack also matches
// render's default clear colour, so empty cells and the space around a map read as kBlack.
const RGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};
const RGBA kCyan{0, 255, 255, 255}, kMagenta{255, 0, 255, 255}, kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

// Packs a colour as the four bytes r, g, b, a that writeTileset copies into each pixel, so a
// painter's result must be exactly four bytes long.
std::string rgba(RGBA c) { return std::string{char(c.r), char(c.g), char(c.b), char(c.a)}; }

// Tiles of 16 pixels, 4 × 2: red, green, blue, yellow / cyan-left-magenta-right, white, black, clear.
std::string paintTile(int tile, int x, int) {
    // writeTileset numbers tiles row by row over 4 columns, so tile 4 opens the second row; with
    // the tileset at firstgid 1 a cell's GID is tile + 1, e.g. GID 5 is the cyan|magenta tile, GID
    // 7 black and GID 8 the clear tile.
    switch (tile) {
        case 0: return rgba(kRed);
        case 1: return rgba(kGreen);
        case 2: return rgba(kBlue);
        case 3: return rgba(kYellow);
        // The split at x 8 makes mirrors and turns visible: a tile of one flat colour would look
        // the same after any flag.
        case 4: return rgba(x < 8 ? kCyan : kMagenta);
        case 5: return rgba(kWhite);
        case 6: return rgba(kBlack);
        default: return rgba({0, 0, 0, 0});
    }
}

// Layers are found by tag; the map tests show a layer's tag is its index among the layers the map
// added, so tag 0 is the first drawn layer. Yields nullptr when no child has the tag or that child
// is not a layer.
VXTMXLayer* layerChild(VXTMXTiledMap* map, int tag) { return dynamic_cast<VXTMXLayer*>(map->getChildByTag(tag)); }

// Quads sit in the atlas in cell order with empty cells skipped; the caller keeps i below
// getTotalQuads, which the tests check before reading.
const vxV3F_C4B_T2F_Quad& quad(VXTMXLayer* layer, unsigned i) { return layer->getTextureAtlas()->getQuads()[i]; }

}  // namespace

// Each test starts with tiles.png, 4 × 2 tiles of 16 pixels (64 × 32), in its bundle; a failed
// write stops the test in SetUp.
class TileLayerTest : public tmx::TileMapGLTest {
protected:
    void SetUp() override {
        TileMapGLTest::SetUp();
        ASSERT_TRUE(tmx::writeTileset(bundle.dirs.bundle() + "tiles.png", 4, 2, 16, paintTile));
    }

    /** A one-layer map of 16-pixel tiles over "tiles.png". */
    VXTMXTiledMap* mapOf(const std::string& orientation, int w, int h, const std::vector<uint32_t>& gids,
                         const std::string& layerExtra = "", int tw = 16, int th = 16) {
        // The tileset always has 16-pixel tiles over the 64 × 32 image; tw and th change only the
        // map's grid, which lets a test make the grid larger than the tile images. Layer data is
        // always zlib-compressed here.
        const std::string body = tmx::tileset(1, "tiles.png", 16, 16, 64, 32) +
                                 tmx::layer("l", w, h, tmx::data(gids, "zlib"), layerExtra);
        // Every call rewrites m.tmx, so a second mapOf in one test replaces the file the first map
        // was read from.
        bundle.write("m.tmx", tmx::map(orientation, w, h, tw, th, body));
        // The bare name is found through the bundle folder that Bundle points the file utilities
        // at; nullptr comes back when the map cannot be read.
        return VXTMXTiledMap::create("m.tmx");
    }
};

TEST_F(TileLayerTest, OrthogonalMapDrawsItsTileColours) {
    // GIDs in row order: top row red, green, blue, yellow; bottom row white (6), black (7), empty
    // (0) and red again.
    VXTMXTiledMap* map = mapOf("orthogonal", 4, 2, {1, 2, 3, 4, 6, 7, 0, 1});
    ASSERT_NE(map, nullptr);
    map->setPosition(VXPoint(100, 100));
    const Frame frame = render(map);
    // Row 0 is the top row: it sits from y 116 to 132.
    const struct {
        int column, row;
        RGBA colour;
    } cells[] = {{0, 0, kRed},   {1, 0, kGreen}, {2, 0, kBlue},  {3, 0, kYellow},
                 {0, 1, kWhite}, {1, 1, kBlack}, {2, 1, kBlack}, {3, 1, kRed}};
    for (const auto& c : cells) {
        // y-up placement with the map at (100, 100): row 0 starts at 100 + (1 − 0) × 16 = 116 and
        // row 1 at 100; each 14-pixel square is inset by one pixel to stay off the cell borders.
        const int x = 100 + c.column * 16, y = 100 + (1 - c.row) * 16;
        EXPECT_TRUE(regionNear(frame, x + 1, y + 1, 14, 14, c.colour)) << c.column << "," << c.row;
    }
    // Just left of the map, and at x 164, one past 100 + 4 × 16, nothing is drawn, so the layer
    // spans exactly four cells.
    EXPECT_TRUE(pixelNear(frame, 99, 110, kBlack));
    EXPECT_TRUE(pixelNear(frame, 164, 110, kBlack));
}

TEST_F(TileLayerTest, FlagsMirrorAndTurnTiles) {
    // The cyan|magenta tile as it is, mirrored left to right, upside down (no change in
    // colour), and turned 90 degrees clockwise by the diagonal and horizontal flags.
    VXTMXTiledMap* map = mapOf("orthogonal", 4, 1,
                               {5, 5 | kVXTMXTileHorizontalFlag, 5 | kVXTMXTileVerticalFlag,
                                5 | kVXTMXTileDiagonalFlag | kVXTMXTileHorizontalFlag});
    ASSERT_NE(map, nullptr);
    map->setPosition(VXPoint(200, 200));
    const Frame frame = render(map);
    // Each cell spans 16 pixels from x 200; its left half is checked from x + 1 and its right half
    // from x + 9, six pixels wide, from y 201.
    EXPECT_TRUE(regionNear(frame, 201, 201, 6, 14, kCyan));
    EXPECT_TRUE(regionNear(frame, 209, 201, 6, 14, kMagenta));
    EXPECT_TRUE(regionNear(frame, 217, 201, 6, 14, kMagenta));  // mirrored
    EXPECT_TRUE(regionNear(frame, 225, 201, 6, 14, kCyan));
    EXPECT_TRUE(regionNear(frame, 233, 201, 6, 14, kCyan));  // flipped vertically only
    EXPECT_TRUE(regionNear(frame, 241, 201, 6, 14, kMagenta));
    EXPECT_TRUE(regionNear(frame, 249, 209, 14, 6, kCyan));  // turned: left edge on top, no mirror
    // For the turned cell the halves stack instead: with y up, 209 to 214 is the upper half and
    // 201 to 206 the lower.
    EXPECT_TRUE(regionNear(frame, 249, 201, 14, 6, kMagenta));

    VXTMXLayer* layer = layerChild(map, 0);
    ASSERT_NE(layer, nullptr);
    // The turned tile still covers its own cell.
    float minX = 1e9f, minY = 1e9f;
    // The smallest x and y over all four corners are taken, whichever corner holds them after the
    // turn; 48 = 3 × 16 and 0 put the quad at its own cell in layer space, apart from the map's
    // position (200, 200).
    for (const vxV3F_C4B_T2F* v : {&quad(layer, 3).bl, &quad(layer, 3).br, &quad(layer, 3).tl, &quad(layer, 3).tr}) {
        minX = std::min(minX, v->vertices.x);
        minY = std::min(minY, v->vertices.y);
    }
    EXPECT_NEAR(minX, 48, 1e-3);
    EXPECT_NEAR(minY, 0, 1e-3);
}

TEST_F(TileLayerTest, LayerOpacityBlendsOverWhatLiesBelow) {
    // Two layers over the same cells: 'below' is blue in both, 'above' red in cell 0 and empty in
    // cell 1 at opacity 0.5; data is left uncompressed here.
    const std::string body = tmx::tileset(1, "tiles.png", 16, 16, 64, 32) +
                             tmx::layer("below", 2, 1, tmx::data({3, 3})) +
                             tmx::layer("above", 2, 1, tmx::data({1, 0}), " opacity=\"0.5\"");
    bundle.write("m.tmx", tmx::map("orthogonal", 2, 1, 16, 16, body));
    VXTMXTiledMap* map = VXTMXTiledMap::create("m.tmx");
    ASSERT_NE(map, nullptr);
    // 'above' is the second layer added, so its tag is 1.
    VXTMXLayer* above = layerChild(map, 1);
    ASSERT_NE(above, nullptr);
    // Layer opacity goes into the vertex alpha: 0.5 × 255 = 127.5 is stored as 127.
    EXPECT_EQ(quad(above, 0).bl.colors.a, 127);

    map->setPosition(VXPoint(300, 300));
    const Frame frame = render(map);
    // Half red over blue: 127 / 255 of red plus the rest of blue.
    EXPECT_TRUE(regionNear(frame, 301, 301, 14, 14, {127, 0, 128, 255}, 3));
    // Cell 1 of 'above' is empty, so the blue below shows at full strength.
    EXPECT_TRUE(regionNear(frame, 317, 301, 14, 14, kBlue));
}

TEST_F(TileLayerTest, OrthogonalPlacement) {
    // A 10 × 5 grid of 32-pixel cells with tiles only in the top-left cell (index 0) and the
    // bottom-right one (row 4, column 9, index 49).
    std::vector<uint32_t> gids(50, 0);
    gids[0] = 1;
    gids[4 * 10 + 9] = 2;
    VXTMXTiledMap* map = mapOf("orthogonal", 10, 5, gids, "", 32, 32);
    ASSERT_NE(map, nullptr);
    VXTMXLayer* layer = layerChild(map, 0);
    ASSERT_NE(layer, nullptr);
    // positionAt gives the cell's lower-left point with rows counted from the top: x = 32 × column
    // and y = 32 × (5 − 1 − row), so (0, 0) gives (0, 128) and (9, 4) gives (288, 0).
    EXPECT_EQ(layer->positionAt(VXPoint(0, 0)), VXPoint(0, 128));
    EXPECT_EQ(layer->positionAt(VXPoint(9, 4)), VXPoint(288, 0));
    // Content size is 10 × 32 by 5 × 32, and only the two filled cells get quads.
    EXPECT_EQ(layer->getContentSize(), VXSize(320, 160));
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 2u);
    EXPECT_FLOAT_EQ(quad(layer, 0).bl.vertices.x, 0);
    EXPECT_FLOAT_EQ(quad(layer, 0).bl.vertices.y, 128);
    EXPECT_FLOAT_EQ(quad(layer, 1).bl.vertices.x, 288);
    EXPECT_FLOAT_EQ(quad(layer, 1).bl.vertices.y, 0);
    // The tile image (16 pixels) is smaller than the grid (32): the quad is the image's size.
    EXPECT_FLOAT_EQ(quad(layer, 0).tr.vertices.x, 16);
}

TEST_F(TileLayerTest, IsometricPlacement) {
    // A 10 × 10 isometric grid of 64 × 32 cells with tiles in cell (0, 0) and cell (9, 9).
    std::vector<uint32_t> gids(100, 0);
    gids[0] = 1;
    gids[99] = 2;
    VXTMXTiledMap* map = mapOf("isometric", 10, 10, gids, "", 64, 32);
    ASSERT_NE(map, nullptr);
    VXTMXLayer* layer = layerChild(map, 0);
    ASSERT_NE(layer, nullptr);
    // The expected points fit x = 32 × (10 + column − row − 1) and y = 16 × (20 − column − row −
    // 2): (0, 0) gives (288, 288), (9, 9) gives (288, 0) and (9, 0) gives (576, 144).
    EXPECT_EQ(layer->positionAt(VXPoint(0, 0)), VXPoint(288, 288));
    EXPECT_EQ(layer->positionAt(VXPoint(9, 9)), VXPoint(288, 0));
    EXPECT_EQ(layer->positionAt(VXPoint(9, 0)), VXPoint(576, 144));
    EXPECT_FLOAT_EQ(quad(layer, 0).bl.vertices.x, 288);
    EXPECT_FLOAT_EQ(quad(layer, 0).bl.vertices.y, 288);
    EXPECT_FLOAT_EQ(quad(layer, 1).bl.vertices.x, 288);
    EXPECT_FLOAT_EQ(quad(layer, 1).bl.vertices.y, 0);

    // Drawn: the top corner's tile is red at (288, 288) and the bottom one green at (288, 0).
    map->setPosition(VXPoint(50, 50));
    const Frame frame = render(map);
    // With the map at (50, 50) each 16-pixel tile image appears at its cell's point plus that
    // offset.
    EXPECT_TRUE(regionNear(frame, 50 + 289, 50 + 289, 14, 14, kRed));
    EXPECT_TRUE(regionNear(frame, 50 + 289, 50 + 1, 14, 14, kGreen));
}

TEST_F(TileLayerTest, HexagonalPlacement) {
    // Three columns and two rows of 32-pixel cells; the top row holds red, green and blue.
    VXTMXTiledMap* map = mapOf("hexagonal", 3, 2, {1, 2, 3, 0, 0, 0}, "", 32, 32);
    ASSERT_NE(map, nullptr);
    VXTMXLayer* layer = layerChild(map, 0);
    ASSERT_NE(layer, nullptr);
    // Odd columns sit half a tile lower; columns advance by three quarters of a tile.
    EXPECT_EQ(layer->positionAt(VXPoint(0, 0)), VXPoint(0, 32));
    EXPECT_EQ(layer->positionAt(VXPoint(1, 0)), VXPoint(24, 16));
    EXPECT_EQ(layer->positionAt(VXPoint(2, 0)), VXPoint(48, 32));
    EXPECT_EQ(layer->positionAt(VXPoint(1, 1)), VXPoint(24, -16));

    map->setPosition(VXPoint(400, 100));
    const Frame frame = render(map);
    // Map at (400, 100): red at (0, 32) is drawn from (400, 132), green from (424, 116) and blue
    // from (448, 132).
    EXPECT_TRUE(regionNear(frame, 401, 133, 14, 14, kRed));
    EXPECT_TRUE(regionNear(frame, 425, 117, 14, 14, kGreen));
    EXPECT_TRUE(regionNear(frame, 449, 133, 14, 14, kBlue));
}

TEST_F(TileLayerTest, VertexZ) {
    // 'automatic' vx_vertexz together with vx_alpha_func on the layer; the test expects this pair
    // to select the alpha-test program.
    const std::string automatic =
        "<properties><property name=\"vx_vertexz\" value=\"automatic\"/>"
        "<property name=\"vx_alpha_func\" value=\"0.5\"/></properties>";
    auto zOf = [](VXTMXLayer* layer, unsigned i) { return quad(layer, i).bl.vertices.z; };

    // Only column 0 is filled, one tile per row, so quad i belongs to row i.
    std::vector<uint32_t> column(10 * 10, 0);
    for (int row = 0; row < 10; ++row) column[row * 10] = 1;
    const std::string ortho = tmx::tileset(1, "tiles.png", 16, 16, 64, 32) +
                              tmx::layer("l", 10, 10, automatic + tmx::data(column));
    bundle.write("o.tmx", tmx::map("orthogonal", 10, 10, 16, 16, ortho));
    VXTMXTiledMap* map = VXTMXTiledMap::create("o.tmx");
    ASSERT_NE(map, nullptr);
    VXTMXLayer* layer = layerChild(map, 0);
    ASSERT_EQ(layer->getTextureAtlas()->getTotalQuads(), 10u);
    // Automatic z for an orthogonal layer matches −(rows − row): row 0 gives −10 and row 9 gives
    // −1.
    EXPECT_FLOAT_EQ(zOf(layer, 0), -10);
    EXPECT_FLOAT_EQ(zOf(layer, 9), -1);
    EXPECT_EQ(layer->getShaderProgram(),
              VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColorAlphaTest));

    std::vector<uint32_t> corners(100, 0);
    corners[0] = corners[99] = 1;
    bundle.write("i.tmx", tmx::map("isometric", 10, 10, 64, 32,
                                   tmx::tileset(1, "tiles.png", 16, 16, 64, 32) +
                                       tmx::layer("l", 10, 10, automatic + tmx::data(corners))));
    map = VXTMXTiledMap::create("i.tmx");
    ASSERT_NE(map, nullptr);
    layer = layerChild(map, 0);
    // For an isometric layer it matches −(width + height − column − row): cell (0, 0) gives −20
    // and cell (9, 9) gives −(20 − 18) = −2.
    EXPECT_FLOAT_EQ(zOf(layer, 0), -20);
    EXPECT_FLOAT_EQ(zOf(layer, 1), -2);

    bundle.write("f.tmx", tmx::map("orthogonal", 2, 1, 16, 16,
                                   tmx::tileset(1, "tiles.png", 16, 16, 64, 32) +
                                       tmx::layer("l", 2, 1,
                                                  "<properties><property name=\"vx_vertexz\" value=\"-7\"/></properties>" +
                                                      tmx::data({1, 2}))));
    map = VXTMXTiledMap::create("f.tmx");
    ASSERT_NE(map, nullptr);
    layer = layerChild(map, 0);
    // A numeric vx_vertexz is given as it stands to every quad.
    EXPECT_FLOAT_EQ(zOf(layer, 0), -7);
    EXPECT_FLOAT_EQ(zOf(layer, 1), -7);
    // Without 'automatic' and without vx_alpha_func the layer keeps a program other than the
    // alpha-test one.
    EXPECT_NE(layer->getShaderProgram(),
              VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColorAlphaTest));
}

// The alpha-test program keeps pixels whose alpha is above the threshold only.
TEST_F(TileLayerTest, AlphaTestDropsFaintPixels) {
    // faint.png holds tile 0 in opaque white and tile 1 in white at alpha 76.
    ASSERT_TRUE(tmx::writeTileset(bundle.dirs.bundle() + "faint.png", 2, 1, 16, [](int tile, int, int) {
        return tile == 0 ? rgba({255, 255, 255, 255}) : rgba({255, 255, 255, 76});  // 76: alpha 0.3
    }));
    const std::string body =
        tmx::tileset(1, "faint.png", 16, 16, 32, 16) +
        tmx::layer("l", 2, 1,
                   "<properties><property name=\"vx_vertexz\" value=\"automatic\"/>"
                   "<property name=\"vx_alpha_func\" value=\"0.5\"/></properties>" +
                       tmx::data({1, 2}));
    bundle.write("a.tmx", tmx::map("orthogonal", 2, 1, 16, 16, body));
    // Another program in use while the threshold is set must not take it.
    VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColor)->use();
    VXTMXTiledMap* map = VXTMXTiledMap::create("a.tmx");
    ASSERT_NE(map, nullptr);
    map->setPosition(VXPoint(500, 300));
    const Frame frame = render(map);
    // Cell 0 is opaque and passes the 0.5 threshold.
    EXPECT_TRUE(regionNear(frame, 501, 301, 14, 14, kWhite));
    // 76 / 255 ≈ 0.3 is below 0.5, so those pixels are discarded and the black clear shows, rather
    // than a faint white blend.
    EXPECT_TRUE(regionNear(frame, 517, 301, 14, 14, kBlack));
}

TEST_F(TileLayerTest, QuadsFollowTheCellsAndEmptyCellsMakeNone) {
    // A 4 × 3 grid where only cells 0, 2 and 3 of the top row hold tiles, and cell 2 carries the
    // horizontal flag.
    std::vector<uint32_t> gids(4 * 3, 0);
    gids[0] = 2;
    gids[2] = 3 | kVXTMXTileHorizontalFlag;
    gids[3] = 1;
    VXTMXTiledMap* map = mapOf("orthogonal", 4, 3, gids);
    ASSERT_NE(map, nullptr);
    VXTMXLayer* layer = layerChild(map, 0);
    ASSERT_EQ(layer->getTextureAtlas()->getTotalQuads(), 3u);
    // One quad per filled cell in cell order: cells 0, 2 and 3 give x 0, 32 and 48, with no quad
    // for the empty cell 1.
    EXPECT_FLOAT_EQ(quad(layer, 0).bl.vertices.x, 0);
    EXPECT_FLOAT_EQ(quad(layer, 1).bl.vertices.x, 32);
    EXPECT_FLOAT_EQ(quad(layer, 2).bl.vertices.x, 48);
    // The stored GID keeps its flag bits; the flags show in how the quad is drawn, not by being
    // stripped here.
    EXPECT_EQ(layer->getTiles()[2], 3 | kVXTMXTileHorizontalFlag);
    EXPECT_EQ(layer->getLayerSize(), VXSize(4, 3));
    EXPECT_EQ(layer->getMapTileSize(), VXSize(16, 16));
    EXPECT_EQ(layer->getLayerOrientation(), static_cast<unsigned>(VXTMXOrientationOrtho));
    // The tileset's image size is the 64 × 32 given in the TMX image element.
    EXPECT_EQ(layer->getTileSet()->m_tImageSize, VXSize(64, 32));
}

TEST_F(TileLayerTest, TakesNoChildren) {
    VXTMXTiledMap* map = mapOf("orthogonal", 2, 1, {1, 2});
    ASSERT_NE(map, nullptr);
    VXTMXLayer* layer = layerChild(map, 0);
    VXTexture2D* texture = layer->getTexture();
    VXSprite* sprite = VXSprite::createWithTexture(texture);
    // All three addChild overloads are refused: afterwards the layer has no children and the
    // sprite no parent.
    layer->addChild(sprite);
    layer->addChild(sprite, 3);
    layer->addChild(sprite, 3, 9);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(sprite->getParent(), nullptr);
    // Removing a node that is not a child changes nothing (its atlas index means nothing here).
    sprite->setAtlasIndex(1);
    // Index 1 names a quad that exists, so the count still at 2 and tile 1 still GID 2 show that
    // nothing was taken out.
    layer->removeChild(sprite, true);
    layer->removeChild(nullptr, true);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 2u);
    EXPECT_EQ(layer->getTiles()[1], 2u);
}

TEST_F(TileLayerTest, PropertiesAndRecordOwnership) {
    tmx::Bundle& b = bundle;
    b.write("m.tmx", tmx::map("orthogonal", 2, 1, 16, 16,
                              tmx::tileset(1, "tiles.png", 16, 16, 64, 32) +
                                  tmx::layer("l", 2, 1,
                                             "<properties><property name=\"kind\" value=\"ground\"/></properties>" +
                                                 tmx::data({1, 2}))));
    // Parses the TMX into records without making any node, so layers can be built by hand from one
    // record.
    VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
    ASSERT_NE(info, nullptr);
    VXTMXLayerInfo* record = static_cast<VXTMXLayerInfo*>(info->getLayers()->objectAtIndex(0));
    VXTMXTilesetInfo* tileset = static_cast<VXTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0));
    VXTMXLayer* first = VXTMXLayer::create(tileset, record, info);
    ASSERT_NE(first, nullptr);
    // The first layer takes the record's tile array itself: the record stops owning it and the
    // pointers match.
    EXPECT_FALSE(record->m_bOwnTiles);
    EXPECT_EQ(first->getTiles(), record->m_pTiles);
    // A second layer from the same record gets its own copy rather than a second owner.
    VXTMXLayer* second = VXTMXLayer::create(tileset, record, info);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->getTiles(), first->getTiles());
    EXPECT_EQ(second->getTiles()[1], 2u);
    // Each layer builds its quads from its own array.
    first->setupTiles();
    second->setupTiles();

    ASSERT_NE(first->propertyNamed("kind"), nullptr);
    EXPECT_STREQ(first->propertyNamed("kind")->getCString(), "ground");
    EXPECT_EQ(first->propertyNamed("missing"), nullptr);
    // The layer's properties are a copy: later changes to the record do not reach it.
    record->getProperties()->setObject(VXString::create("x"), "late");
    EXPECT_EQ(first->propertyNamed("late"), nullptr);
    // With no tileset, no layer is made.
    EXPECT_EQ(VXTMXLayer::create(nullptr, record, info), nullptr);
}

// One batch holds at most 16384 quads (16-bit indices): a layer with more tiles draws the
// first ones in cell order and leaves the rest out.
TEST_F(TileLayerTest, TilesBeyondOneBatchAreLeftOut) {
    // 130 × 130 cells, every one GID 2, more than one atlas can hold.
    const int side = 130;  // 16900 cells
    VXTMXTiledMap* map = mapOf("orthogonal", side, side, std::vector<uint32_t>(side * side, 2));
    ASSERT_NE(map, nullptr);
    VXTMXLayer* layer = layerChild(map, 0);
    ASSERT_NE(layer, nullptr);
    const unsigned limit = VXTextureAtlas::kMaxCapacity;
    // Exactly kMaxCapacity quads are kept.
    ASSERT_EQ(layer->getTextureAtlas()->getTotalQuads(), limit);
    const vxV3F_C4B_T2F_Quad& last = quad(layer, limit - 1);
    // With the limit at 16384 the last kept quad is cell 16383: column 16383 % 130 = 3 and row
    // 16383 / 130 = 126, so x = 3 × 16 = 48 and y = (129 − 126) × 16 = 48.
    EXPECT_FLOAT_EQ(last.bl.vertices.x, ((limit - 1) % side) * 16.f);
    EXPECT_FLOAT_EQ(last.bl.vertices.y, (side - 1 - (limit - 1) / side) * 16.f);
    // At a tenth of its size the 2080-pixel layer spans 208 pixels; the render has no checks of
    // its own and must only complete with a full batch.
    map->setScale(0.1f);
    render(map);
}
