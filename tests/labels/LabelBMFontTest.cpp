#include <gtest/gtest.h>

#include <string>

#include "LabelsSupport.h"
#include "VXConfiguration.h"
#include "VXPixels.h"
#include "VXTempDirs.h"
#include "VXTestGL.h"
#include "foundation/VXArray.h"
#include "foundation/VXAutoreleasePool.h"
#include "label_nodes/VXBMFontConfiguration.h"
#include "label_nodes/VXLabelBMFont.h"
#include "sprite_nodes/VXSprite.h"
#include "textures/VXTextureCache.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

const RGBA kBackground{0, 0, 0, 255};

// The page: each glyph's rectangle filled with its own colour.
//   A  (0, 0, 14 x 20) red     offset (0, 4)  advance 10: reaches 4 past its advance
//   V  (16, 0, 12 x 20) green  offset (1, 6)  advance 12
//   B  (32, 0, 10 x 20) blue   offset (0, 4)  advance 10
//   W  (64, 0, 40 x 20) yellow offset (0, 4)  advance 40: wider than the narrow lines below
//   space (48, 0, 2 x 2) clear advance 6
// Kerning A then V: -2. Line height 32. No C.
uint32_t pageColour(int x, int y) {
    if (y >= 20) return 0;
    if (x < 14) return 0xff0000ffu;
    if (x >= 16 && x < 28) return 0x00ff00ffu;
    if (x >= 32 && x < 42) return 0x0000ffffu;
    if (x >= 64 && x < 104) return 0xffff00ffu;
    return 0;
}

std::string fontFile() {
    return fntHeader(32, "page.png") + "chars count=5\n" + fntChar('A', 0, 0, 14, 20, 0, 4, 10) +
           fntChar('V', 16, 0, 12, 20, 1, 6, 12) + fntChar('B', 32, 0, 10, 20, 0, 4, 10) +
           fntChar('W', 64, 0, 40, 20, 0, 4, 40) + fntChar(' ', 48, 0, 2, 2, 0, 0, 6) +
           "kernings count=1\nkerning first=65  second=86  amount=-2\n";
}

class LabelBMFontTest : public GLTest {
protected:
    LabelBMFontTest() : files(dirs.bundle()) {}
    void SetUp() override {
        GLTest::SetUp();
        VXConfiguration::sharedConfiguration()->gatherGPUInfo();
        dirs.write("bundle/fonts/page.png", encodePngOf(128, 32, pageColour));
        dirs.write("bundle/fonts/test.fnt", fontFile());
    }
    void TearDown() override {
        VXPoolManager::sharedPoolManager()->pop();
        VXLabelBMFont::purgeCachedData();
        VXTextureCache::purgeSharedTextureCache();
        GLTest::TearDown();
    }

    // A label with its anchor at the bottom left, so positions read as laid out.
    VXLabelBMFont* make(const char* text, float width = kVXLabelAutomaticWidth,
                        VXTextAlignment alignment = kVXTextAlignmentLeft) {
        VXLabelBMFont* label = VXLabelBMFont::create(text, "fonts/test.fnt", width, alignment);
        if (label) label->setAnchorPoint(VXPoint(0, 0));
        return label;
    }

    static VXSprite* glyph(VXLabelBMFont* label, int tag) { return static_cast<VXSprite*>(label->getChildByTag(tag)); }

    // The laid-out text read back from the sprites: each visible sprite's character by its
    // rectangle, and a line feed for a tag without one (every other character has a glyph).
    static std::string laidOut(VXLabelBMFont* label) {
        int last = -1;
        VXObject* object = nullptr;
        VXARRAY_FOREACH(label->getChildren(), object) {
            VXSprite* sprite = static_cast<VXSprite*>(object);
            if (sprite->isVisible() && sprite->getTag() > last) last = sprite->getTag();
        }
        std::string s;
        for (int tag = 0; tag <= last; ++tag) {
            VXSprite* sprite = glyph(label, tag);
            if (!sprite || !sprite->isVisible()) {
                s += '\n';
                continue;
            }
            switch (static_cast<int>(sprite->getTextureRect().origin.x)) {
                case 0: s += 'A'; break;
                case 16: s += 'V'; break;
                case 32: s += 'B'; break;
                case 48: s += ' '; break;
                case 64: s += 'W'; break;
                default: s += '?'; break;
            }
        }
        return s;
    }

    TempDirs dirs;
    BundleFileUtils files;
};

}  // namespace

TEST_F(LabelBMFontTest, PlacesGlyphsFromOffsetsAdvancesAndKerningAndDrawsThem) {
    VXLabelBMFont* label = make("AV");
    ASSERT_NE(label, nullptr);
    // A: pen 0, centre 0 + 0 + 7; top 4 below the line's top: 32 - 4 - 10 = 18.
    EXPECT_EQ(glyph(label, 0)->getPosition(), VXPoint(7, 18));
    // V: pen 10 less 2 of kerning, offset 1, half width 6; 32 - 6 - 10.
    EXPECT_EQ(glyph(label, 1)->getPosition(), VXPoint(15, 16));
    EXPECT_EQ(label->kerningAmountForFirst('A', 'V'), -2);
    EXPECT_EQ(label->kerningAmountForFirst('V', 'A'), 0);
    // The pen ends at 10 + 12 - 2.
    EXPECT_EQ(label->getContentSize(), VXSize(20, 32));

    label->setPosition(VXPoint(100, 100));
    resetDrawState();
    label->visit();
    const Frame frame = readFrame();
    EXPECT_TRUE(regionNear(frame, 101, 109, 7, 18, RGBA{255, 0, 0, 255}));  // A alone
    // Kerning pulls V (drawn over A) to start at 9 and end before 21.
    EXPECT_TRUE(regionNear(frame, 109, 107, 12, 18, RGBA{0, 255, 0, 255}));
    EXPECT_TRUE(pixelNear(frame, 121, 115, kBackground));
    EXPECT_TRUE(pixelNear(frame, 104, 128, kBackground));
}

TEST_F(LabelBMFontTest, LinesStackOneLineHeightApart) {
    VXLabelBMFont* label = make("A\nB");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize().height, 64);
    EXPECT_EQ(glyph(label, 0)->getPosition(), VXPoint(7, 32 + 18));
    EXPECT_EQ(glyph(label, 2)->getPosition(), VXPoint(5, 18));
    EXPECT_EQ(label->getChildByTag(1), nullptr);  // the line feed has no sprite

    // A final line feed adds no line.
    label->setString("A\n");
    EXPECT_EQ(label->getContentSize().height, 32);

    // A kerning pair spans a line break.
    label->setString("A\nV");
    EXPECT_EQ(glyph(label, 2)->getPositionX(), 0 + 1 + 6 - 2);
}

TEST_F(LabelBMFontTest, ALastGlyphPastItsAdvanceWidensTheLabel) {
    VXLabelBMFont* label = make("A");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize().width, 14);
    label->setString("AB");
    EXPECT_EQ(label->getContentSize().width, 20);
    label->setString("");
    EXPECT_EQ(label->getContentSize(), VXSize(0, 0));
}

// A line height and kerning amounts the reader clamps to an int's limits: no sum of the layout
// overflows (the sanitizers end the test), and the lines stack that far apart.
TEST_F(LabelBMFontTest, ValuesAtTheLimitsOfAnIntLayOutWithoutOverflow) {
    dirs.write("bundle/fonts/huge.fnt", "common lineHeight=99999999999\npage id=0 file=\"page.png\"\n" +
                                            fntChar('A', 0, 0, 14, 20, 0, -4, 10) + fntChar('V', 16, 0, 12, 20, 1, 6, 12) +
                                            "kerning first=65 second=86 amount=99999999999\n"
                                            "kerning first=86 second=65 amount=-99999999999\n");
    VXLabelBMFont* label = VXLabelBMFont::create("AVA\nVA\nA", "fonts/huge.fnt");
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(VXPoint(0, 0));
    const double lineHeight = 2147483647.0;
    EXPECT_FLOAT_EQ(label->getContentSize().height, static_cast<float>(3 * lineHeight));
    // The first A: two lines up, 4 above its line's top, less half its height.
    EXPECT_FLOAT_EQ(glyph(label, 0)->getPositionY(), static_cast<float>(2 * lineHeight + lineHeight + 4 - 10));
    // V after A: the pen moved by A's advance and the largest kerning.
    EXPECT_FLOAT_EQ(glyph(label, 1)->getPositionX(), static_cast<float>(10 + 1 + 6 + lineHeight));
    // Measured for wrapping, and centred: words without spaces stay whole however wide.
    label->setAlignment(kVXTextAlignmentCenter);
    label->setWidth(30);
    EXPECT_EQ(laidOut(label), "AVA\nVA\nA");
    EXPECT_FLOAT_EQ(label->getContentSize().height, static_cast<float>(3 * lineHeight));
    resetDrawState();
    label->visit();
}

TEST_F(LabelBMFontTest, SpritesAreReusedByTagAndNeverRemoved) {
    VXLabelBMFont* label = make("ABAB");
    ASSERT_NE(label, nullptr);
    VXSprite* third = glyph(label, 2);
    label->setString("AB");
    EXPECT_EQ(label->getChildrenCount(), 4u);
    EXPECT_FALSE(glyph(label, 2)->isVisible());
    EXPECT_FALSE(glyph(label, 3)->isVisible());
    label->setString("ABABA");
    EXPECT_EQ(label->getChildrenCount(), 5u);
    EXPECT_EQ(glyph(label, 2), third);
    EXPECT_TRUE(third->isVisible());
    EXPECT_EQ(glyph(label, 4)->getZOrder(), 4);
    // The reused sprite shows its new character's rectangle.
    label->setString("AAV");
    EXPECT_EQ(glyph(label, 2)->getTextureRect(), VXRect(16, 0, 12, 20));
    // Sprites left over from a longer text do not stand in for a line feed when wrapping.
    label->setWidth(100);
    label->setString("A\nV");
    EXPECT_EQ(laidOut(label), "A\nV");
}

TEST_F(LabelBMFontTest, WrapsWholeWordsAtSpacesOrAnywhereWithoutThem) {
    struct Case {
        const char* name;
        const char* text;
        float width;
        bool withoutSpaces;
        const char* wrapped;
    };
    const Case cases[] = {
        // The fifth word would end at 118: it moves whole, and the space before it goes.
        {"at a space", "AB AB AB AB AB", 100, false, "AB AB AB AB\nAB"},
        {"a word longer than the width stays whole", "AB ABABAB", 30, false, "AB\nABABAB"},
        {"without spaces, before the first glyph past the width", "ABABAB", 30, true, "AB\nAB\nAB"},
        {"a glyph wider than the line sits alone", "AWA", 30, true, "A\nW\nA"},
        {"a wide glyph between spaces", "A W A", 30, false, "A\nW\nA"},
        {"line feeds are kept, blank lines too", "AB\n\nAB", 100, false, "AB\n\nAB"},
        {"no width, no wrapping", "AB AB AB AB AB", -1, false, "AB AB AB AB AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VXLabelBMFont* label = make("");
        ASSERT_NE(label, nullptr);
        label->setLineBreakWithoutSpace(c.withoutSpaces);
        label->setWidth(c.width);
        label->setString(c.text);
        EXPECT_STREQ(label->getString(), c.text);
        EXPECT_EQ(laidOut(label), c.wrapped);
    }
}

TEST_F(LabelBMFontTest, WrappedLinesSitOneLineHeightLowerAndDraw) {
    VXLabelBMFont* label = make("AB AB", 30);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(laidOut(label), "AB\nAB");
    EXPECT_EQ(label->getContentSize(), VXSize(20, 64));
    EXPECT_EQ(glyph(label, 0)->getPosition(), VXPoint(7, 50));
    EXPECT_EQ(glyph(label, 3)->getPosition(), VXPoint(7, 18));
    EXPECT_EQ(glyph(label, 4)->getPosition(), VXPoint(15, 18));

    label->setPosition(VXPoint(200, 100));
    resetDrawState();
    label->visit();
    const Frame frame = readFrame();
    // Upper line: A at y 140..160, B beside it; lower line 32 lower.
    EXPECT_TRUE(regionNear(frame, 201, 141, 8, 18, RGBA{255, 0, 0, 255}));
    EXPECT_TRUE(regionNear(frame, 211, 141, 8, 18, RGBA{0, 0, 255, 255}));
    EXPECT_TRUE(regionNear(frame, 201, 109, 8, 18, RGBA{255, 0, 0, 255}));
    EXPECT_TRUE(regionNear(frame, 211, 109, 8, 18, RGBA{0, 0, 255, 255}));
    EXPECT_TRUE(pixelNear(frame, 225, 115, kBackground));
}

TEST_F(LabelBMFontTest, WrappingMeasuresInScaledUnits) {
    VXLabelBMFont* label = make("AB AB AB", 100);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(laidOut(label), "AB AB AB");
    // Scaled twice, the third word would end at 2 x 66.
    label->setScaleX(2);
    EXPECT_EQ(laidOut(label), "AB AB\nAB");
    label->setScale(1);
    EXPECT_EQ(laidOut(label), "AB AB AB");
}

TEST_F(LabelBMFontTest, CentredAndRightAlignedLinesShareTheLongestLinesWidth) {
    VXLabelBMFont* label = make("ABAB\nABABABAB", kVXLabelAutomaticWidth, kVXTextAlignmentCenter);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize().width, 80);
    // The upper line ends at 40: it moves right by half of the 40 left over.
    EXPECT_EQ(glyph(label, 0)->getPositionX(), 7 + 20);
    EXPECT_EQ(glyph(label, 3)->getPositionX(), 35 + 20);
    // The lower line ends at 80 and stays.
    EXPECT_EQ(glyph(label, 5)->getPositionX(), 7);

    label->setAlignment(kVXTextAlignmentRight);
    EXPECT_EQ(glyph(label, 0)->getPositionX(), 7 + 40);
    label->setAlignment(kVXTextAlignmentLeft);
    EXPECT_EQ(glyph(label, 0)->getPositionX(), 7);

    // Drawn centred: the upper line's A starts 20 in.
    label->setAlignment(kVXTextAlignmentCenter);
    label->setPosition(VXPoint(300, 100));
    resetDrawState();
    label->visit();
    const Frame frame = readFrame();
    EXPECT_TRUE(pixelNear(frame, 318, 150, kBackground));
    EXPECT_TRUE(regionNear(frame, 321, 141, 8, 18, RGBA{255, 0, 0, 255}));
    EXPECT_TRUE(regionNear(frame, 301, 109, 8, 18, RGBA{255, 0, 0, 255}));
}

TEST_F(LabelBMFontTest, CharactersTheFontLacksAreCarriedWithoutSprites) {
    // C is not in the font: it takes an index but no sprite and no advance.
    VXLabelBMFont* label = make("ACB", 100);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getChildByTag(1), nullptr);
    EXPECT_EQ(glyph(label, 2)->getPositionX(), 15);
    EXPECT_STREQ(label->getString(), "ACB");

    // Wrapped: the C goes with its word; the sprites keep their own characters.
    label->setString("AB ACB AB");
    label->setWidth(40);
    EXPECT_EQ(glyph(label, 3)->getTextureRect().origin.x, 0);   // A
    EXPECT_EQ(label->getChildByTag(4), nullptr);                // C
    EXPECT_EQ(glyph(label, 5)->getTextureRect().origin.x, 32);  // B
    EXPECT_EQ(glyph(label, 3)->getPositionY(), 18 + 32);        // second of three lines
    EXPECT_EQ(glyph(label, 7)->getPositionY(), 18);

    // Aligned: a line ending in a missing character is aligned by its last glyph.
    label->setWidth(kVXLabelAutomaticWidth);
    label->setString("AC\nAB");
    label->setAlignment(kVXTextAlignmentCenter);
    EXPECT_EQ(label->getContentSize().width, 20);
    EXPECT_EQ(glyph(label, 0)->getPositionX(), 7 + 3);  // ends at 14 of 20
    EXPECT_EQ(glyph(label, 4)->getPositionX(), 15);

    // Invalid UTF-8 shows nothing but reads back.
    label->setString("A\xff");
    EXPECT_STREQ(label->getString(), "A\xff");
    EXPECT_EQ(label->getContentSize(), VXSize(0, 0));
    EXPECT_FALSE(glyph(label, 0)->isVisible());
}

TEST_F(LabelBMFontTest, ColourAndOpacityArePushedDownOnlyWhileCascading) {
    VXLabelBMFont* label = make("AB");
    ASSERT_NE(label, nullptr);
    label->setColor(vxColor3B{255, 0, 0});
    label->setOpacity(128);
    EXPECT_EQ(glyph(label, 1)->getDisplayedColor().g, 0);
    EXPECT_EQ(glyph(label, 1)->getDisplayedOpacity(), 128);
    // A sprite made later starts in the label's colours.
    label->setString("ABA");
    EXPECT_EQ(glyph(label, 2)->getDisplayedColor().g, 0);
    EXPECT_EQ(glyph(label, 2)->getDisplayedOpacity(), 128);

    label->setCascadeColorEnabled(false);
    label->setCascadeOpacityEnabled(false);
    EXPECT_FALSE(label->isCascadeColorEnabled());
    EXPECT_FALSE(label->isCascadeOpacityEnabled());
    label->setColor(vxWHITE);
    label->setOpacity(255);
    EXPECT_EQ(label->getDisplayedColor().g, 255);
    EXPECT_EQ(glyph(label, 0)->getDisplayedColor().g, 0);
    EXPECT_EQ(glyph(label, 0)->getDisplayedOpacity(), 128);

    // Even cascading, the label reports false, so children never pull from it.
    label->setCascadeColorEnabled(true);
    EXPECT_FALSE(label->isCascadeColorEnabled());

    label->setOpacityModifyRGB(true);
    EXPECT_TRUE(glyph(label, 0)->isOpacityModifyRGB());
}

TEST_F(LabelBMFontTest, CreationFailsWithoutTheDescriptionOrItsPage) {
    EXPECT_EQ(VXLabelBMFont::create("A", "missing.fnt"), nullptr);
    dirs.write("bundle/fonts/nopage.fnt", fntHeader(32, "nothere.png") + fntChar('A', 0, 0, 14, 20, 0, 4, 10));
    EXPECT_EQ(VXLabelBMFont::create("A", "fonts/nopage.fnt"), nullptr);
    dirs.write("bundle/fonts/nopageline.fnt", "common lineHeight=32\n" + fntChar('A', 0, 0, 14, 20, 0, 4, 10));
    EXPECT_EQ(VXLabelBMFont::create("A", "fonts/nopageline.fnt"), nullptr);

    // An empty label takes its font later, and keeps its state when a font fails to load.
    VXLabelBMFont* label = VXLabelBMFont::create();
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getString(), "");
    EXPECT_EQ(label->getAnchorPoint(), VXPoint(0.5f, 0.5f));
    EXPECT_EQ(label->getAlignment(), kVXTextAlignmentLeft);
    EXPECT_FALSE(label->initWithString("A", "missing.fnt"));
    EXPECT_EQ(label->getConfiguration(), nullptr);
    ASSERT_TRUE(label->initWithString("AB", "fonts/test.fnt"));
    EXPECT_STREQ(label->getFntFile(), "fonts/test.fnt");
    EXPECT_EQ(label->getContentSize(), VXSize(20, 32));
    ASSERT_TRUE(label->initWithString("A", "fonts/test.fnt"));
    EXPECT_EQ(label->getChildrenCount(), 1u);
}
