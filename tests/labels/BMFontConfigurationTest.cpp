/*
 * Tests for the reader of bitmap font description files: which fields it takes from each line, how
 * it caches configurations by name, which malformed lines it skips, and how it resolves repeated
 * entries and values that are too large. Each test writes a file into the temporary bundle folder
 * and loads it by a relative name. TearDown empties the configuration cache and the autorelease
 * pool, so no test gets a configuration parsed for an earlier one.
 */
#include <gtest/gtest.h>

#include "LabelsSupport.h"
#include "VXTempDirs.h"
#include "foundation/VXAutoreleasePool.h"
#include "label_nodes/VXBMFontConfiguration.h"
#include "label_nodes/VXLabelBMFont.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

class BMFontConfigurationTest : public TempDirTest {
protected:
    // files is built from the bundle folder, so relative names such as "fonts/test.fnt" find the
    // files written under "bundle/".
    BMFontConfigurationTest() : files(dirs.bundle()) {}
    // Without this cleanup, the next test loading the same name would get the cached configuration
    // for the old file contents.
    void TearDown() override {
        FNTConfigRemoveCache();
        VXPoolManager::sharedPoolManager()->pop();
    }
    BundleFileUtils files;
};

}  // namespace

TEST_F(BMFontConfigurationTest, ParsesGlyphsKerningLineHeightPaddingAndPage) {
    // fntChar takes id, x, y, width, height, xoffset, yoffset, xadvance, which matches the values
    // checked for glyph 65 below; the doubled spaces in the kerning line check that runs of blanks
    // between keys are accepted.
    dirs.write("bundle/fonts/test.fnt", fntHeader(32, "sheet.png") + "chars count=2\n" +
                                            fntChar(65, 1, 2, 14, 20, -1, 5, 10) + fntChar(86, 20, 2, 12, 20, 0, 6, 11) +
                                            "kernings count=1\r\nkerning first=65  second=86  amount=-2\r\n");

    VXBMFontConfiguration* config = FNTConfigLoadFile("fonts/test.fnt");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getCommonHeight(), 32);
    // The file lists the padding as top, right, bottom, left.
    EXPECT_EQ(config->getPadding().top, 1);
    EXPECT_EQ(config->getPadding().right, 2);
    EXPECT_EQ(config->getPadding().bottom, 3);
    EXPECT_EQ(config->getPadding().left, 4);
    // The page is taken relative to the description file's folder.
    EXPECT_STREQ(config->getAtlasName(), "fonts/sheet.png");

    const vxBMFontDef* a = config->fontDefinitionFor(65);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->charID, 65u);
    EXPECT_EQ(a->rect.origin.x, 1);
    EXPECT_EQ(a->rect.origin.y, 2);
    EXPECT_EQ(a->rect.size.width, 14);
    EXPECT_EQ(a->rect.size.height, 20);
    EXPECT_EQ(a->xOffset, -1);
    EXPECT_EQ(a->yOffset, 5);
    EXPECT_EQ(a->xAdvance, 10);
    EXPECT_TRUE(config->hasCharacter(86));
    EXPECT_FALSE(config->hasCharacter(66));
    EXPECT_EQ(config->fontDefinitionFor(66), nullptr);
    // Only the two char lines are counted; the kerning lines add nothing to the character set.
    EXPECT_EQ(config->getCharacterSet()->size(), 2u);

    // A carriage return before the line feed stays in the line and does not spoil the values.
    EXPECT_EQ(config->kerningAmountForPair(65, 86), -2);
    // Kerning is keyed by ordered pair, so the reversed pair has no entry and reads 0.
    EXPECT_EQ(config->kerningAmountForPair(86, 65), 0);
}

TEST_F(BMFontConfigurationTest, CachesByTheNameAsPassedUntilTheDirectorPurges) {
    dirs.write("bundle/a.fnt", fntHeader(20, "a.png") + fntChar(48, 0, 0, 8, 8, 0, 0, 8));
    VXBMFontConfiguration* first = FNTConfigLoadFile("a.fnt");
    ASSERT_NE(first, nullptr);
    // The same name returns the same pointer and does not parse again.
    EXPECT_EQ(FNTConfigLoadFile("a.fnt"), first);
    // Another spelling of the same file is another entry.
    VXBMFontConfiguration* other = FNTConfigLoadFile((dirs.bundle() + "a.fnt").c_str());
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);

    // A holder keeps its configuration through the purge; the cache parses afresh afterwards.
    first->retain();
    VXLabelBMFont::purgeCachedData();  // as the director's purge does
    EXPECT_EQ(first->getCommonHeight(), 20);
    VXBMFontConfiguration* again = FNTConfigLoadFile("a.fnt");
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(again->getCommonHeight(), 20);
    first->release();
}

TEST_F(BMFontConfigurationTest, UnreadableFilesAreNotCached) {
    EXPECT_EQ(FNTConfigLoadFile("missing.fnt"), nullptr);
    // A null name is rejected in the same way as a missing file.
    EXPECT_EQ(FNTConfigLoadFile(nullptr), nullptr);
    EXPECT_EQ(VXBMFontConfiguration::create("missing.fnt"), nullptr);
    // Written afterwards, it is found: the failure was not remembered.
    dirs.write("bundle/missing.fnt", fntHeader(10, "m.png"));
    EXPECT_NE(FNTConfigLoadFile("missing.fnt"), nullptr);
}

// Each case gives the values expected when the lines that fail to parse are ignored: line height
// 0, empty atlas name, no glyph and no kerning.
TEST_F(BMFontConfigurationTest, LinesMissingAKeyOrWithoutQuotesAreSkipped) {
    struct Case {
        const char* name;
        std::string text;
        int lineHeight;
        const char* atlas;
        bool hasA;
        int kerning;
    };
    const std::string good = fntChar(65, 0, 0, 8, 8, 0, 0, 8);
    const Case cases[] = {
        {"char without xadvance", "common lineHeight=9\nchar id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0\n", 9, "",
         false, 0},
        {"char with a value that is no number", "char id=65 x=abc y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8\n",
         0, "", false, 0},
        {"page without quotes", "page id=0 file=sheet.png\n" + good, 0, "", true, 0},
        {"page with one quote", "page id=0 file=\"sheet.png\n" + good, 0, "", true, 0},
        {"later page wins", "page id=0 file=\"one.png\"\npage id=1 file=\"two.png\"\n", 0, "two.png", false, 0},
        {"kerning without amount", good + "kerning first=65 second=65\n", 0, "", true, 0},
        {"common without a value", "common lineHeight=\n", 0, "", false, 0},
        {"info without padding", "info face=\"x\" size=3\ncommon lineHeight=7\n", 7, "", false, 0},
        {"kerning of a missing glyph is kept", "kerning first=65 second=65 amount=3\n", 0, "", false, 3},
        {"no final line feed", "common lineHeight=5\n" + good.substr(0, good.size() - 1), 5, "", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes the same case.fnt; without emptying the cache, each case would read
        // the first case's configuration.
        FNTConfigRemoveCache();
        dirs.write("bundle/case.fnt", c.text);
        VXBMFontConfiguration* config = FNTConfigLoadFile("case.fnt");
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->getCommonHeight(), c.lineHeight);
        // Pages with malformed quoting leave the atlas name empty rather than taking a partial
        // name.
        EXPECT_STREQ(config->getAtlasName(), c.atlas);
        EXPECT_EQ(config->hasCharacter(65), c.hasA);
        EXPECT_EQ(config->fontDefinitionFor(65) != nullptr, c.hasA);
        // A kerning line is kept even when neither character has a glyph, as the "kerning of a
        // missing glyph" case shows.
        EXPECT_EQ(config->kerningAmountForPair(65, 65), c.kerning);
    }
}

TEST_F(BMFontConfigurationTest, RepeatedEntriesKeepTheLaterLineAndValuesAreClamped) {
    dirs.write("bundle/r.fnt", fntChar(65, 0, 0, 8, 8, 0, 0, 8) + fntChar(65, 9, 0, 6, 8, 0, 0, 99999) +
                                   "kerning first=65 second=65 amount=1\nkerning first=65 second=65 amount=4\n" +
                                   "kerning first=131137 second=65 amount=9\n");
    VXBMFontConfiguration* config = FNTConfigLoadFile("r.fnt");
    ASSERT_NE(config, nullptr);
    // Both char lines have id 65; the second one, at x 9, replaces the first.
    EXPECT_EQ(config->fontDefinitionFor(65)->rect.origin.x, 9);
    // An advance of 99999 does not fit in the stored range and is clamped to 32767.
    EXPECT_EQ(config->fontDefinitionFor(65)->xAdvance, 32767);
    // Pair keys take the low 16 bits of each character: 131137 is 65 in them.
    EXPECT_EQ(config->kerningAmountForPair(65, 65), 9);
}
