// Shared by the nine-slice tests: a picture of nine coloured cells (one per slice), the same
// picture stored turned in a sprite sheet, and a fixture over a temporary bundle with GL.
#ifndef VEXA_TESTS_SCALE9_SCALE9TESTSUPPORT_H
#define VEXA_TESTS_SCALE9_SCALE9TESTSUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "VXBundleGLTest.h"
#include "VXDrawHelpers.h"
#include "VXFileBytes.h"
#include "VXGeometryPrint.h"
#include "VXPixels.h"
#include "VexaExtensions.h"

namespace scale9test {

using namespace vexa;
using namespace vexa::testkit;
using vexa::extension::VXScale9Sprite;

const RGBA kBlack{0, 0, 0, 255};

/** The cell colours as 0xRRGGBBAA, rows from the top: the slice that shows each cell. */
const uint32_t kCells[3][3] = {
    {0xff0000ff, 0x00ff00ff, 0x0000ffff},  // top-left red, top green, top-right blue
    {0xffff00ff, 0xffffffff, 0x00ffffff},  // left yellow, centre white, right cyan
    {0xff00ffff, 0xff8000ff, 0x808080ff},  // bottom-left magenta, bottom orange, bottom-right grey
};

inline RGBA cellColour(int row, int column) {
    const uint32_t c = kCells[row][column];
    return RGBA{uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
}

/** A picture of 3 × 3 cells, each cellW × cellH pixels, in the colours above. */
inline std::string gridPng(int cellW, int cellH) {
    return encodePngOf(cellW * 3, cellH * 3, [=](int x, int y) { return kCells[y / cellH][x / cellW]; });
}

inline bool sameColour(const vxColor3B& a, const vxColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

/** The sprite's batch node: its only child. */
inline VXSpriteBatchNode* batchOf(VXScale9Sprite* sprite) {
    if (sprite->getChildrenCount() != 1) return nullptr;
    return dynamic_cast<VXSpriteBatchNode*>(static_cast<VXNode*>(sprite->getChildren()->objectAtIndex(0)));
}

/** The slice with the given tag (0 centre, 1 top, 2 left, 3 right, 4 bottom, 5 top-right,
 *  6 top-left, 7 bottom-right, 8 bottom-left). */
inline VXSprite* slice(VXScale9Sprite* sprite, int tag) {
    VXNode* batch = batchOf(sprite);
    return batch ? static_cast<VXSprite*>(batch->getChildByTag(tag)) : nullptr;
}

/** Nine-slice tests run over a fresh bundle and caches, drawing in surface pixels. */
class Scale9Test : public BundleGLTest {
protected:
    /** "grid.png": the 3 × 3 picture of 10 × 10 cells, loaded into a new empty sprite. */
    VXScale9Sprite* gridSprite() {
        put("grid.png", gridPng(10, 10));
        VXScale9Sprite* sprite = VXScale9Sprite::create();
        EXPECT_TRUE(sprite->initWithFile("grid.png"));
        return sprite;
    }

    /** Expects the nine cells of a grid drawn with column centres xs and row centres ys (rows
     *  from the top), each in its cell colour (modulated by `tint`, 255 = none). */
    static void expectGrid(const Frame& frame, const int xs[3], const int ys[3], RGBA tint = {255, 255, 255, 255},
                           int tolerance = 6) {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                RGBA want = cellColour(row, column);
                want.r = uint8_t(want.r * tint.r / 255);
                want.g = uint8_t(want.g * tint.g / 255);
                want.b = uint8_t(want.b * tint.b / 255);
                EXPECT_TRUE(pixelNear(frame, xs[column], ys[row], want, tolerance))
                    << "cell row " << row << " column " << column;
            }
        }
    }
};

}  // namespace scale9test

#endif  // VEXA_TESTS_SCALE9_SCALE9TESTSUPPORT_H
