// The draw node's triangles (positions, colours, edge bands, growth) and what it and the
// immediate primitives put on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "VXDirector.h"
#include "VXDrawHelpers.h"
#include "VXGLSpy.h"
#include "VXPixels.h"
#include "VXTestGL.h"
#include "draw_nodes/VXDrawNode.h"
#include "draw_nodes/VXDrawingPrimitives.h"
#include "foundation/VXAutoreleasePool.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// These opaque colours serve as fill and border; each component becomes a byte in the vertices, so
// red shows as r 255, b 0 and blue the reverse.
const vxColor4F kRed = {1, 0, 0, 1};
const vxColor4F kBlue = {0, 0, 1, 1};

// Returns the corners of an axis-aligned square starting at (x, y), counter-clockwise by default.
// Swapping the second and fourth corners gives the same square clockwise, e.g. side 10 becomes
// (0,0), (0,10), (10,10), (10,0).
std::vector<VXPoint> square(float x, float y, float side, bool counterClockwise = true) {
    std::vector<VXPoint> v = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    if (!counterClockwise) std::swap(v[1], v[3]);
    return v;
}

// Gathers the distinct positions of vertices first to first + count - 1, so a check ignores
// triangle order and the corners that neighbouring triangles share; count must stay within
// getVertexCount().
std::set<std::pair<float, float>> positions(const VXDrawNode* node, unsigned first, unsigned count) {
    std::set<std::pair<float, float>> out;
    for (unsigned i = first; i < first + count; ++i) {
        out.insert({node->getVertices()[i].vertices.x, node->getVertices()[i].vertices.y});
    }
    return out;
}

class DrawNodeTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // TearDown pops this pool again, pairing each push with one pop.
        VXPoolManager::sharedPoolManager()->push();
        resetDrawState();
        // With an opaque black background, the pixel checks read black wherever nothing was drawn.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override {
        // This undoes SetUp in reverse order before the base fixture tears down.
        VXPoolManager::sharedPoolManager()->pop();
        resetDrawState();
        GLTest::TearDown();
    }
};

TEST_F(DrawNodeTest, BorderedCounterClockwiseSquare) {
    VXDrawNode* node = VXDrawNode::create();
    ASSERT_NE(node, nullptr);
    std::vector<VXPoint> v = square(0, 0, 10);
    node->drawPolygon(v.data(), 4, kRed, 1, kBlue);

    // A polygon of n points gives (n - 2) x 3 fill vertices and n x 6 border vertices (two
    // triangles per edge), 9n - 6 in all: 6 + 24 = 30 for the square.
    ASSERT_EQ(node->getVertexCount(), 30u);
    const vxV2F_C4B_T2F* out = node->getVertices();
    // Fill: a fan from vertex 0 exactly at the corners, in the fill colour.
    const float fill[6][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {10, 10}, {0, 10}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(out[i].vertices.x, fill[i][0]) << i;
        EXPECT_FLOAT_EQ(out[i].vertices.y, fill[i][1]) << i;
        EXPECT_EQ(out[i].colors.r, 255);
        EXPECT_EQ(out[i].colors.b, 0);
        EXPECT_EQ(out[i].texCoords.u, 0.0f);
    }
    // The first edge's band: offset[0] = (1, 1), from (-1, -1) outside to (1, 1) inside.
    EXPECT_FLOAT_EQ(out[6].vertices.x, -1);
    EXPECT_FLOAT_EQ(out[6].vertices.y, -1);
    EXPECT_FLOAT_EQ(out[8].vertices.x, 9);
    EXPECT_FLOAT_EQ(out[8].vertices.y, 1);
    // Coordinates -n on one side and n on the other: the band is drawn whole.
    EXPECT_FLOAT_EQ(out[6].texCoords.v, -1);
    EXPECT_FLOAT_EQ(out[8].texCoords.v, 1);
    const std::set<std::pair<float, float>> expected = {{-1, -1}, {11, -1}, {11, 11}, {-1, 11},
                                                        {1, 1},   {9, 1},   {9, 9},   {1, 9}};
    EXPECT_EQ(positions(node, 6, 24), expected);
    // All 24 band vertices carry the border colour, none of the fill's red.
    for (int i = 6; i < 30; ++i) {
        EXPECT_EQ(out[i].colors.b, 255) << i;
        EXPECT_EQ(out[i].colors.r, 0) << i;
    }
}

TEST_F(DrawNodeTest, WithoutBorderTheFillMovesHalfAUnitAgainstTheWinding) {
    struct Case {
        const char* name;
        bool ccw;
        float width;
        float borderAlpha;
        float fillCorner;  // where the fill's corner next to (0, 0) lands, on both axes
    };
    // Width 0 and a border with alpha 0 both count as no border. A counter-clockwise square's fill
    // grows outward to -0.5, while a clockwise one shrinks inward to 0.5.
    const Case cases[] = {
        {"no width", true, 0, 1, -0.5f},
        {"clear border", true, 1, 0, -0.5f},
        {"clockwise", false, 0, 1, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VXDrawNode* node = VXDrawNode::create();
        std::vector<VXPoint> v = square(0, 0, 10, c.ccw);
        node->drawPolygon(v.data(), 4, kRed, c.width, vxc4f(0, 0, 1, c.borderAlpha));
        ASSERT_EQ(node->getVertexCount(), 30u);
        const vxV2F_C4B_T2F* out = node->getVertices();
        EXPECT_FLOAT_EQ(out[0].vertices.x, c.fillCorner);
        EXPECT_FLOAT_EQ(out[0].vertices.y, c.fillCorner);
        // This is the opposite corner on each axis, e.g. 10 - (-0.5) = 10.5 for an outward fill
        // and 9.5 for an inward one.
        const float far = 10 - c.fillCorner;
        EXPECT_EQ(positions(node, 0, 6), (std::set<std::pair<float, float>>{
                                             {c.fillCorner, c.fillCorner}, {far, c.fillCorner}, {far, far}, {c.fillCorner, far}}));
        // The band is the fill's colour, half a unit to each side of the edges.
        EXPECT_EQ(positions(node, 6, 24), (std::set<std::pair<float, float>>{
                                              {-0.5f, -0.5f}, {10.5f, -0.5f}, {10.5f, 10.5f}, {-0.5f, 10.5f},
                                              {0.5f, 0.5f}, {9.5f, 0.5f}, {9.5f, 9.5f}, {0.5f, 9.5f}}));
        // Without a border, the band's texture coordinates are 0 rather than the -1 and 1 of a
        // bordered band.
        EXPECT_EQ(out[6].colors.r, 255);
        EXPECT_EQ(out[6].texCoords.u, 0.0f);
        EXPECT_EQ(out[6].texCoords.v, 0.0f);
    }
}

TEST_F(DrawNodeTest, ColoursAreTruncatedToBytes) {
    VXDrawNode* node = VXDrawNode::create();
    std::vector<VXPoint> v = square(0, 0, 10);
    // Components are truncated, not rounded, to bytes: 0.5 x 255 = 127.5 gives 127, 0.999 x 255 =
    // 254.7 gives 254, and 0.25 x 255 = 63.75 gives 63. Only the first three corners are used,
    // making a triangle.
    node->drawPolygon(v.data(), 3, vxc4f(0.5f, 1.0f / 255, 0.999f, 0.25f), 0, kBlue);
    const vxColor4B c = node->getVertices()[0].colors;
    EXPECT_EQ(c.r, 127);
    EXPECT_EQ(c.g, 1);
    EXPECT_EQ(c.b, 254);
    EXPECT_EQ(c.a, 63);
    EXPECT_EQ(node->getVertexCount(), 21u);  // 9 x 3 - 6
}

TEST_F(DrawNodeTest, TooFewPointsAreRefused) {
    VXDrawNode* node = VXDrawNode::create();
    std::vector<VXPoint> v = square(0, 0, 10);
    // A valid square comes first, so the refused calls below must leave its 30 vertices untouched
    // rather than leaving the count at 0 by chance.
    node->drawPolygon(v.data(), 4, kRed, 0, kBlue);
    for (unsigned count : {0u, 1u, 2u}) {
        node->drawPolygon(v.data(), count, kRed, 1, kBlue);
        EXPECT_EQ(node->getVertexCount(), 30u) << count;
    }
    // A null point array is refused even with a count that would otherwise be accepted.
    node->drawPolygon(nullptr, 4, kRed, 1, kBlue);
    EXPECT_EQ(node->getVertexCount(), 30u);
}

TEST_F(DrawNodeTest, ATurnStraightBackGivesFiniteVertices) {
    VXDrawNode* node = VXDrawNode::create();
    // The path runs to (10, 0) and straight back, so the two edges meeting there point in opposite
    // directions; every band vertex must still be finite, not NaN or infinite.
    VXPoint spike[] = {{0, 0}, {10, 0}, {0, 0}};
    node->drawPolygon(spike, 3, kRed, 2, kBlue);
    ASSERT_EQ(node->getVertexCount(), 21u);
    for (unsigned i = 0; i < node->getVertexCount(); ++i) {
        EXPECT_TRUE(std::isfinite(node->getVertices()[i].vertices.x)) << i;
        EXPECT_TRUE(std::isfinite(node->getVertices()[i].vertices.y)) << i;
    }
}

TEST_F(DrawNodeTest, BufferGrowsGeometricallyAndClearKeepsIt) {
    VXDrawNode* node = VXDrawNode::create();
    // The buffer starts with room for 512 vertices.
    EXPECT_EQ(node->getCapacity(), 512u);
    std::vector<VXPoint> v = square(0, 0, 10);
    // Each square adds 30 vertices; the 18th takes the count from 510 to 540, past 512, and the
    // capacity doubles to 1024.
    for (int i = 0; i < 20; ++i) node->drawPolygon(v.data(), 4, kRed, 0, kBlue);
    EXPECT_EQ(node->getVertexCount(), 600u);
    EXPECT_EQ(node->getCapacity(), 1024u);

    // A polygon larger than the capacity grows it by what it needs.
    std::vector<VXPoint> many(200);
    for (size_t i = 0; i < many.size(); ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / 200;
        many[i] = VXPoint(100 + 50 * std::cos(a), 100 + 50 * std::sin(a));
    }
    // This adds 9 x 200 - 6 = 1794 vertices. The total of 600 + 1794 = 2394 exceeds even a doubled
    // 2048, so the capacity grows by the 1794 needed instead, to 2818.
    node->drawPolygon(many.data(), 200, kRed, 0, kBlue);
    EXPECT_EQ(node->getVertexCount(), 600u + 1794u);
    EXPECT_EQ(node->getCapacity(), 1024u + 1794u);

    // clear() empties the vertex list but keeps the allocated capacity.
    node->clear();
    EXPECT_EQ(node->getVertexCount(), 0u);
    node->drawPolygon(v.data(), 4, kBlue, 0, kBlue);
    EXPECT_EQ(node->getVertexCount(), 30u);
    EXPECT_EQ(node->getCapacity(), 1024u + 1794u);
    EXPECT_EQ(node->getVertices()[0].colors.b, 255);  // from the start of the buffer again
}

TEST_F(DrawNodeTest, DrawsFillAndBorderInOneCallUploadingOnlyChanges) {
    VXDrawNode* node = VXDrawNode::create();
    // The square runs from (100, 100) to (200, 200) with a 5-wide border, so the band covers 95 to
    // 105 across each edge.
    std::vector<VXPoint> v = square(100, 100, 100);
    node->drawPolygon(v.data(), 4, kRed, 5, kBlue);

    GLSpy spy;
    const unsigned drawsBefore = g_uNumberOfDraws;
    // Fill and border share one buffer, so a single DrawArrays draws both, one upload sends the
    // vertices, and the global draw counter rises by exactly one.
    node->visit();
    EXPECT_EQ(spy.count("DrawArrays"), 1);
    EXPECT_EQ(spy.count("BufferData"), 1);
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);

    Frame f = readFrame();
    EXPECT_TRUE(regionNear(f, 110, 110, 80, 80, RGBA{255, 0, 0, 255}));   // fill
    EXPECT_TRUE(regionNear(f, 96, 96, 8, 108, RGBA{0, 0, 255, 255}));     // left border, 95..105
    EXPECT_TRUE(regionNear(f, 96, 196, 108, 8, RGBA{0, 0, 255, 255}));    // top border
    EXPECT_TRUE(pixelNear(f, 92, 150, RGBA{0, 0, 0, 255}));               // outside the border

    // Nothing changed since the last visit, so the vertices are not uploaded again but are still
    // drawn.
    spy.reset();
    node->visit();
    EXPECT_EQ(spy.count("BufferData"), 0);
    EXPECT_EQ(spy.count("DrawArrays"), 1);

    // An empty node still issues its call, with no vertices.
    node->clear();
    spy.reset();
    node->visit();
    EXPECT_EQ(spy.count("DrawArrays"), 1);
}

TEST_F(DrawNodeTest, TranslucentFillIsPremultiplied) {
    VXDrawNode* node = VXDrawNode::create();
    // The node's position puts the square at 300..360 by 50..110 on screen.
    node->setPosition(VXPoint(300, 50));  // vertices are in the node's space
    std::vector<VXPoint> v = square(0, 0, 60);
    node->drawPolygon(v.data(), 4, vxc4f(1, 1, 1, 0.5f), 0, kBlue);
    // A blue background gives the half-transparent white something visible to blend against.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    node->visit();
    Frame f = readFrame();
    // white x 0.5 + blue x (1 - 0.5)
    EXPECT_TRUE(regionNear(f, 305, 55, 50, 50, RGBA{127, 127, 255, 255}, 2));
    // This pixel lies left of the node and stays untouched blue.
    EXPECT_TRUE(pixelNear(f, 290, 80, RGBA{0, 0, 255, 255}));
}

TEST_F(DrawNodeTest, SolidRectFillsItsCorners) {
    GLSpy spy;
    // Corners (20, 30) and (120, 80) fill columns 20 to 119 and rows 30 to 79; column 19 and row
    // 80 lie outside, as the next checks confirm.
    vxDrawSolidRect(VXPoint(20, 30), VXPoint(120, 80), vxc4f(0, 1, 0, 1));
    EXPECT_EQ(spy.count("DrawArrays"), 1);
    Frame f = readFrame();
    EXPECT_TRUE(regionNear(f, 20, 30, 100, 50, RGBA{0, 255, 0, 255}));
    EXPECT_TRUE(pixelNear(f, 19, 50, RGBA{0, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(f, 70, 80, RGBA{0, 0, 0, 255}));

    // The program is taken again after it was dropped.
    vxDrawFree();
    vxDrawSolidPoly(nullptr, 0, vxc4f(1, 0, 0, 1));  // nothing to draw: no call
    const VXPoint tri[] = {{200, 200}, {260, 200}, {200, 260}};
    // This first real draw after vxDrawFree must take a program again to paint the triangle red.
    vxDrawSolidPoly(tri, 3, vxc4f(1, 0, 0, 1));
    EXPECT_TRUE(pixelNear(readFrame(), 210, 210, RGBA{255, 0, 0, 255}));
}

TEST_F(DrawNodeTest, OutlineIsClosedOnlyWhenAsked) {
    // Pixel centres, so the one-pixel lines land on known columns and rows.
    const VXPoint path[] = {{50.5f, 50.5f}, {150.5f, 50.5f}, {150.5f, 150.5f}, {50.5f, 150.5f}};
    // On an open path, segments join consecutive points only, so the left edge from (50.5, 150.5)
    // back to (50.5, 50.5) is not drawn.
    vxDrawPoly(path, 4, false);
    Frame open = readFrame();
    EXPECT_TRUE(pixelNear(open, 100, 50, RGBA{255, 255, 255, 255}));
    EXPECT_TRUE(pixelNear(open, 150, 100, RGBA{255, 255, 255, 255}));
    EXPECT_TRUE(pixelNear(open, 50, 100, RGBA{0, 0, 0, 255}));  // no closing segment

    // Closed, the last point joins the first, which lights column 50.
    vxDrawPoly(path, 4, true);
    EXPECT_TRUE(pixelNear(readFrame(), 50, 100, RGBA{255, 255, 255, 255}));
}

}  // namespace
