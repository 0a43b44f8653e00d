#include <gtest/gtest.h>

#include "LabelsSupport.h"
#include "VXConfiguration.h"
#include "VXPixels.h"
#include "VXTempDirs.h"
#include "VXTestGL.h"
#include "foundation/VXAutoreleasePool.h"
#include "label_nodes/VXLabelAtlas.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureAtlas.h"
#include "textures/VXTextureCache.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// Item k of the map (4 per row, 16 x 16 pixels) is filled with kCells[k].
const uint32_t kCells[8] = {0xff0000ffu, 0x00ff00ffu, 0x0000ffffu, 0xffff00ffu,
                            0xff00ffffu, 0x00ffffffu, 0xffffffffu, 0x808080ffu};

// The surface has no alpha channel: cleared pixels read back opaque black.
const RGBA kBackground{0, 0, 0, 255};

uint32_t cellColour(int x, int y) { return kCells[(y / 16) * 4 + x / 16]; }

class LabelAtlasTest : public GLTest {
protected:
    LabelAtlasTest() : files(dirs.bundle()) {}
    void SetUp() override {
        GLTest::SetUp();
        VXConfiguration::sharedConfiguration()->gatherGPUInfo();
        dirs.write("bundle/digits.png", pngOf(64, 32, cellColour));
    }
    void TearDown() override {
        VXPoolManager::sharedPoolManager()->pop();
        VXTextureCache::purgeSharedTextureCache();
        GLTest::TearDown();
    }
    VXLabelAtlas* make(const char* text) { return VXLabelAtlas::create(text, "digits.png", 16, 16, '0'); }

    TempDirs dirs;
    BundleFileUtils files;
};

RGBA rgba(uint32_t c) {
    return RGBA{static_cast<uint8_t>(c >> 24), static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                static_cast<uint8_t>(c)};
}

}  // namespace

TEST_F(LabelAtlasTest, DrawsEachByteAsItsCellAndTintsThroughTheColour) {
    VXLabelAtlas* label = make("0123");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize().width, 64);
    EXPECT_EQ(label->getContentSize().height, 16);
    label->setPosition(VXPoint(100, 100));

    resetDrawing();
    label->visit();
    Frame frame = readFrame();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(regionNear(frame, 100 + 16 * i + 1, 101, 14, 14, rgba(kCells[i])));
    }
    EXPECT_TRUE(pixelNear(frame, 99, 108, kBackground));
    EXPECT_TRUE(pixelNear(frame, 164, 108, kBackground));

    // The tint multiplies every cell: red keeps red, green and blue go black, yellow turns red.
    label->setColor(vxColor3B{255, 0, 0});
    resetDrawing();
    label->visit();
    frame = readFrame();
    EXPECT_TRUE(regionNear(frame, 101, 101, 14, 14, RGBA{255, 0, 0, 255}));
    EXPECT_TRUE(regionNear(frame, 117, 101, 14, 14, RGBA{0, 0, 0, 255}));
    EXPECT_TRUE(regionNear(frame, 133, 101, 14, 14, RGBA{0, 0, 0, 255}));
    EXPECT_TRUE(regionNear(frame, 149, 101, 14, 14, RGBA{255, 0, 0, 255}));

    // A new text with a character of the second row.
    label->setColor(vxWHITE);
    label->setString("7");
    resetDrawing();
    label->visit();
    frame = readFrame();
    EXPECT_TRUE(regionNear(frame, 101, 101, 14, 14, rgba(kCells[7])));
    EXPECT_TRUE(pixelNear(frame, 120, 108, kBackground));
}

TEST_F(LabelAtlasTest, GrowsTheAtlasToTheTextAndKeepsQuadsWhenShrinking) {
    VXLabelAtlas* label = make("");
    ASSERT_NE(label, nullptr);
    VXTextureAtlas* atlas = label->getTextureAtlas();
    // An empty text: no quad, nothing drawn, one item high.
    EXPECT_EQ(label->getContentSize().width, 0);
    EXPECT_EQ(label->getContentSize().height, 16);
    EXPECT_EQ(label->getQuadsToDraw(), 0u);
    EXPECT_EQ(atlas->getTotalQuads(), 0u);

    label->setString("012");
    EXPECT_EQ(atlas->getCapacity(), 3u);
    label->setString("01234");
    EXPECT_EQ(atlas->getCapacity(), 5u);
    EXPECT_EQ(atlas->getTotalQuads(), 5u);
    EXPECT_EQ(label->getQuadsToDraw(), 5u);
    label->setString("01");
    EXPECT_EQ(atlas->getTotalQuads(), 5u);
    EXPECT_EQ(atlas->getCapacity(), 5u);
    EXPECT_EQ(label->getQuadsToDraw(), 2u);
    EXPECT_STREQ(label->getString(), "01");
    EXPECT_EQ(label->getContentSize().width, 32);

    // A text no atlas can hold is refused; the label keeps what it showed.
    const std::string huge(VXTextureAtlas::kMaxCapacity + 1, '0');
    label->setString(huge.c_str());
    EXPECT_STREQ(label->getString(), "01");
    EXPECT_EQ(label->getQuadsToDraw(), 2u);
}

TEST_F(LabelAtlasTest, QuadsSelectTheirItemsWithWrappingBelowTheStartCharacter) {
    VXLabelAtlas* label = make("0/5");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getItemsPerRow(), 4u);
    EXPECT_EQ(label->getItemsPerColumn(), 2u);
    const vxV3F_C4B_T2F_Quad* quads = label->getTextureAtlas()->getQuads();

    // "0": item 0.
    EXPECT_FLOAT_EQ(quads[0].tl.texCoords.u, 0);
    EXPECT_FLOAT_EQ(quads[0].tl.texCoords.v, 0);
    EXPECT_FLOAT_EQ(quads[0].br.texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(quads[0].br.texCoords.v, 0.5f);
    // "/" is 47, one below the start: item 255, row 255 mod 4 = 3, column 255 div 4 = 63.
    EXPECT_FLOAT_EQ(quads[1].tl.texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(quads[1].tl.texCoords.v, 63 * 0.5f);
    // "5": item 5, second row.
    EXPECT_FLOAT_EQ(quads[2].tl.texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(quads[2].tl.texCoords.v, 0.5f);
    EXPECT_FLOAT_EQ(quads[2].bl.texCoords.v, 1.0f);
    // Positions: side by side, one item high, in points.
    EXPECT_FLOAT_EQ(quads[2].bl.vertices.x, 32);
    EXPECT_FLOAT_EQ(quads[2].bl.vertices.y, 0);
    EXPECT_FLOAT_EQ(quads[2].tr.vertices.x, 48);
    EXPECT_FLOAT_EQ(quads[2].tr.vertices.y, 16);
    EXPECT_EQ(quads[2].tl.colors.a, 255);
}

TEST_F(LabelAtlasTest, OpacityPremultipliesTheStoredColourButReadsBackUnmodified) {
    VXLabelAtlas* label = make("0");
    ASSERT_NE(label, nullptr);
    label->setOpacityModifyRGB(true);
    label->setOpacity(128);
    label->setColor(vxColor3B{200, 100, 50});
    EXPECT_EQ(label->getColor().r, 200);
    EXPECT_EQ(label->getDisplayedColor().r, 100);  // 200 * 128 / 255, truncated
    EXPECT_EQ(label->getDisplayedColor().g, 50);
    EXPECT_EQ(label->getDisplayedColor().b, 25);

    // Leaving the mode re-applies the colour read back, which is the unmodified one.
    label->setOpacityModifyRGB(false);
    EXPECT_EQ(label->getColor().r, 200);
    EXPECT_EQ(label->getColor().g, 100);
    EXPECT_EQ(label->getColor().b, 50);
    EXPECT_EQ(label->getDisplayedColor().r, 200);

    // A change of opacity in the mode re-premultiplies from the unmodified colour.
    label->setOpacityModifyRGB(true);
    label->setOpacity(255);
    EXPECT_EQ(label->getDisplayedColor().r, 200);
}

TEST_F(LabelAtlasTest, CreationFailsForMissingNarrowOrEmptyMaps) {
    dirs.write("bundle/narrow.png", pngOf(8, 32, cellColour));
    EXPECT_EQ(VXLabelAtlas::create("0", "missing.png", 16, 16, '0'), nullptr);
    EXPECT_EQ(VXLabelAtlas::create("0", "narrow.png", 16, 16, '0'), nullptr);
    EXPECT_EQ(VXLabelAtlas::create("0", "digits.png", 0, 16, '0'), nullptr);
    EXPECT_EQ(VXLabelAtlas::create("0", "digits.png", 16, 0, '0'), nullptr);
    // A map lower than one item is still a row of items.
    VXLabelAtlas* tall = VXLabelAtlas::create("0", "digits.png", 16, 64, '0');
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->getItemsPerColumn(), 0u);
    // A null text is an empty one.
    VXLabelAtlas* empty = VXLabelAtlas::create(nullptr, "digits.png", 16, 16, '0');
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty->getString(), "");
}
