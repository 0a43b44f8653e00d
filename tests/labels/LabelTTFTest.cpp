/*
 * Checks the TTF label against a real GL surface: when it re-renders its text into a new texture,
 * which font definition it builds from its settings, and whether the drawn pixels land inside its
 * content rectangle with the right tint and with real glyphs. The fixture gathers GPU information
 * after the base GL setup. After each test it pops the autorelease pool and purges the shared
 * texture cache before the GL teardown, so labels made with create() and their textures do not
 * outlive the test. Re-rendering is detected by comparing texture pointers. The earlier texture is
 * retained meanwhile, so a newly allocated texture cannot reuse its address.
 */
#include <gtest/gtest.h>

#include "LabelsSupport.h"
#include "VXConfiguration.h"
#include "VXPixels.h"
#include "VXTestGL.h"
#include "foundation/VXAutoreleasePool.h"
#include "label_nodes/VXLabelTTF.h"
#include "sprite_nodes/VXSprite.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureCache.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

class LabelTTFTest : public GLTest {
protected:
    // The base setup runs first, so GPU information is gathered with the test's GL surface already
    // in place.
    void SetUp() override {
        GLTest::SetUp();
        VXConfiguration::sharedConfiguration()->gatherGPUInfo();
    }
    // The autoreleased labels are released, then the cached textures are purged. The GL teardown
    // comes last, so both are freed while the surface still exists.
    void TearDown() override {
        VXPoolManager::sharedPoolManager()->pop();
        VXTextureCache::purgeSharedTextureCache();
        GLTest::TearDown();
    }
};

}  // namespace

// Re-rendering happens only when a setter actually changes a value. Re-applying the current text,
// size, font, zero dimensions or centre alignment keeps the same texture.
TEST_F(LabelTTFTest, RendersOnlyWhenTheTextOrALayoutValueChanges) {
    VXLabelTTF* label = VXLabelTTF::create("", "Helvetica", 20);
    ASSERT_NE(label, nullptr);
    // No text, no rendering: the sprite's blank texture with an empty rectangle.
    EXPECT_EQ(label->getTexture(), VXTextureCache::sharedTextureCache()->textureForKey(kVXSpriteWhiteTextureKey));
    // An empty text renders nothing, so the content size stays zero.
    EXPECT_EQ(label->getContentSize(), VXSize(0, 0));

    label->setString("Score");
    VXTexture2D* first = label->getTexture();
    first->retain();  // kept alive, so a new texture cannot take its address
    EXPECT_GT(label->getContentSize().width, 20);
    EXPECT_GT(label->getContentSize().height, 10);
    // With no dimensions set, the label's size is the size of the rendered texture.
    EXPECT_EQ(label->getContentSize(), first->getContentSize());

    label->setString("Score");
    label->setFontSize(20);
    label->setFontName("Helvetica");
    label->setDimensions(VXSize(0, 0));
    // Centre is already the alignment that three-argument create() chose, so this is not a change
    // either.
    label->setHorizontalAlignment(kVXTextAlignmentCenter);
    EXPECT_EQ(label->getTexture(), first);

    const VXSize firstSize = label->getContentSize();
    // A real change of size renders a new texture. Here 20 to 30 makes the text taller.
    label->setFontSize(30);
    EXPECT_NE(label->getTexture(), first);
    EXPECT_GT(label->getContentSize().height, firstSize.height);
    // Released only after the pointer comparison, so the address could not be reused before it.
    first->release();
    // Fixed dimensions become the content size, whatever the text measures.
    label->setDimensions(VXSize(200, 60));
    EXPECT_EQ(label->getContentSize(), VXSize(200, 60));
}

// While the text is empty, setters change the stored values but render nothing. The next non-empty
// text renders with all of them.
TEST_F(LabelTTFTest, SettingsMadeWhileEmptyWaitForTheNextText) {
    VXLabelTTF* label = VXLabelTTF::create();
    ASSERT_NE(label, nullptr);
    // These are the defaults of the argument-less create().
    EXPECT_STREQ(label->getFontName(), "Helvetica");
    EXPECT_EQ(label->getFontSize(), 12);
    EXPECT_EQ(label->getHorizontalAlignment(), kVXTextAlignmentLeft);
    VXTexture2D* blank = label->getTexture();

    label->setDimensions(VXSize(100, 40));
    label->setFontSize(12.6f);
    label->setHorizontalAlignment(kVXTextAlignmentRight);
    label->setVerticalAlignment(kVXVerticalTextAlignmentBottom);
    label->setFontName("DejaVu Sans Mono");
    // Five settings changed, and the blank texture is still the one shown.
    EXPECT_EQ(label->getTexture(), blank);

    // The request is in pixels, the size truncated; shadow and stroke stay off, the fill white.
    const _vxFontDefinition definition = label->_prepareTextDefinition(true);
    // For example, 12.6 arrives as 12.
    EXPECT_EQ(definition.m_fontSize, 12);
    EXPECT_EQ(definition.m_fontName, "DejaVu Sans Mono");
    EXPECT_EQ(definition.m_alignment, kVXTextAlignmentRight);
    EXPECT_EQ(definition.m_vertAlignment, kVXVerticalTextAlignmentBottom);
    EXPECT_EQ(definition.m_dimensions, VXSize(100, 40));
    EXPECT_FALSE(definition.m_shadowEnabled);
    EXPECT_FALSE(definition.m_strokeEnabled);
    EXPECT_EQ(definition.m_fontFillColor.r, 255);
    EXPECT_EQ(definition.m_fontFillColor.b, 255);

    // The first real text renders with everything set so far, so the box is exactly the 100 x 40
    // dimensions.
    label->setString("1");
    VXTexture2D* one = label->getTexture();
    EXPECT_NE(one, blank);
    EXPECT_EQ(label->getContentSize(), VXSize(100, 40));

    // Back to an empty text: rendered again, to an empty box.
    one->retain();
    // Setting empty text after real text still renders, unlike the empty text given at creation.
    // The retained texture above guarantees the new pointer is really new.
    label->setString("");
    EXPECT_STREQ(label->getString(), "");
    EXPECT_NE(label->getTexture(), one);
    one->release();

    // The three-argument create centres; the three-argument init aligns left.
    VXLabelTTF* centred = VXLabelTTF::create("a", "Helvetica", 12);
    // Compare with the plain create() above, which reported left alignment.
    EXPECT_EQ(centred->getHorizontalAlignment(), kVXTextAlignmentCenter);
    EXPECT_EQ(centred->getVerticalAlignment(), kVXVerticalTextAlignmentTop);
}

// A red tint is applied to white text. Every pixel bright in red must be pure red and must lie
// inside the label's rectangle around its position.
TEST_F(LabelTTFTest, TintedTextDrawsItsInkInsideItsContentRectangle) {
    VXLabelTTF* label = VXLabelTTF::create("Vexa 42", "Helvetica", 32);
    ASSERT_NE(label, nullptr);
    label->setColor(vxColor3B{255, 0, 0});
    label->setPosition(VXPoint(400, 240));
    const VXSize size = label->getContentSize();
    // The rectangle is centred on the position. For example, a width of 120 gives left = 400 - 60
    // = 340.
    const int left = static_cast<int>(400 - size.width / 2);
    const int bottom = static_cast<int>(240 - size.height / 2);

    resetDrawState();
    label->visit();
    const Frame frame = readFrame();
    int ink = 0;
    int stray = 0;
    int notRed = 0;
    for (int y = 0; y < kSurfaceHeight; ++y) {
        for (int x = 0; x < kSurfaceWidth; ++x) {
            const RGBA c = frame.at(x, y);
            // Pixels with red below 60 count as background and are skipped. Only inked pixels are
            // checked.
            if (c.r < 60) continue;
            const bool inside = x >= left && x < left + size.width && y >= bottom && y < bottom + size.height;
            if (!inside) ++stray;
            // Green or blue above 8 means the tint was not applied to that pixel.
            if (c.g > 8 || c.b > 8) ++notRed;
            ++ink;
        }
    }
    // More than 200 inked pixels shows that text was actually drawn, not just an empty quad.
    EXPECT_GT(ink, 200);
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(notRed, 0);
    // The frame is saved only on failure, for inspection.
    if (ink <= 200 || stray || notRed) frame.save("LabelTTFTest.TintedText");
}

TEST_F(LabelTTFTest, ChineseTextDrawsItsOwnGlyphsNotMissingGlyphBoxes) {
    // DejaVu has no CJK glyphs: each character must come from a font that has it, so two
    // different characters differ, and neither looks like the box drawn for a character no
    // installed font has (a private-use code point).
    struct Drawn {
        // The drawing's name is used in failure messages and saved-frame file names.
        const char* name;
        Frame frame;
        // One flag per surface pixel, indexed y * width + x, so two drawings can be compared pixel
        // by pixel.
        std::vector<bool> ink;
        size_t inked = 0;
    };
    const auto draw = [this](const char* text, const char* name) {
        Drawn d{name, Frame(), std::vector<bool>(static_cast<size_t>(kSurfaceWidth) * kSurfaceHeight)};
        // An empty font name leaves the choice of font to the label. Each character must then come
        // from whichever installed font has it.
        VXLabelTTF* label = VXLabelTTF::create(text, "", 48);
        EXPECT_NE(label, nullptr) << name;
        // A failed create returns an all-false drawing. Its ink count stays 0, so the later checks
        // fail instead of crashing.
        if (!label) return d;
        label->setPosition(VXPoint(400, 240));
        resetDrawState();
        label->visit();
        d.frame = readFrame();
        for (int y = 0; y < kSurfaceHeight; ++y) {
            for (int x = 0; x < kSurfaceWidth; ++x) {
                // Red above 100 counts as ink; the text is drawn in the label's default colour.
                const bool inked = d.frame.at(x, y).r > 100;
                d.ink[static_cast<size_t>(y) * kSurfaceWidth + x] = inked;
                d.inked += inked;
            }
        }
        return d;
    };
    // Share of the larger ink that the two drawings do not have in common.
    const auto apart = [](const Drawn& a, const Drawn& b) {
        // Pixels where exactly one of the two drawings has ink.
        size_t differ = 0;
        for (size_t i = 0; i < a.ink.size(); ++i) differ += a.ink[i] != b.ink[i];
        // The difference is divided by the larger ink count, and by at least 1, so two blank
        // drawings do not divide by zero. For example, 120 differing pixels with inks of 300 and
        // 250 give 120 / 300 = 0.4.
        return static_cast<double>(differ) / std::max<size_t>(1, std::max(a.inked, b.inked));
    };
    const Drawn self = draw("自", "self"), own = draw("己", "own"), box = draw("\xEE\x80\x80", "box");  // U+E000
    // At least 150 inked pixels each, so the comparisons are between real drawings.
    EXPECT_GT(self.inked, 150u);
    EXPECT_GT(own.inked, 150u);
    // Above 0.3 means that at least 30% of the larger ink differs between the two drawings.
    EXPECT_GT(apart(self, own), 0.3);
    EXPECT_GT(apart(self, box), 0.3);
    EXPECT_GT(apart(own, box), 0.3);
    // All three frames are saved on any failure, so the drawings can be compared side by side.
    if (HasFailure()) {
        for (const Drawn* d : {&self, &own, &box}) d->frame.save(std::string("LabelTTFTest.Chinese.") + d->name);
    }
}
