// The three text widgets: the system-font label (text, fonts with their fallback, text area and
// alignment, the press enlargement, cloning), the character-map label and the bitmap-font label
// (text before and after the font, failures, colour, cloning), each drawn and read back.
#include <gtest/gtest.h>

#include "../labels/LabelsSupport.h"
#include "ControlsSupport.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::controlstest;
using layerstest::nearSize;

namespace {

using LabelsTest = ControlsTest;

/** Columns of the frame between x0 and x1 on row y holding a lit pixel. */
int litColumns(const testkit::Frame& f, int x0, int x1, int y0, int y1) {
    // Each column in [x0, x1) is counted at most once. The inner loop stops at the first pixel in
    // rows [y0, y1) that counts as lit, so a column with many lit pixels adds 1, the same as a
    // column with one.
    int lit = 0;
    for (int x = x0; x < x1; ++x) {
        for (int y = y0; y < y1; ++y) {
            const RGBA c = f.at(x, y);
            // The channels are promoted to int before adding, so even white's 765 cannot wrap.
            // Anything summing over 200 counts as lit.
            if (c.r + c.g + c.b > 200) {
                ++lit;
                break;
            }
        }
    }
    return lit;
}

TEST_F(LabelsTest, ALabelTakesTheSizeOfItsText) {
    Label* label = Label::create();
    EXPECT_STREQ(label->getStringValue(), "");
    EXPECT_TRUE(label->isIgnoreContentAdaptWithSize());
    EXPECT_TRUE(nearSize(label->getSize(), VXSize(0, 0)));
    EXPECT_FALSE(label->isTouchEnabled());
    EXPECT_EQ(label->getDescription(), "Label");
    VXLabelTTF* renderer = static_cast<VXLabelTTF*>(label->getVirtualRenderer());
    EXPECT_STREQ(renderer->getFontName(), "Helvetica");  // the stored "Thonburi" and 10 not yet applied
    EXPECT_FLOAT_EQ(renderer->getFontSize(), 12);

    // While the size is ignored, setting the text resizes the widget to the renderer's content
    // size. That is why the two sizes are compared after a non-empty string.
    label->setText("Hello");
    EXPECT_STREQ(label->getStringValue(), "Hello");
    EXPECT_GT(label->getSize().width, 10);
    EXPECT_TRUE(nearSize(label->getSize(), renderer->getContentSize()));

    label->setTextAreaSize(VXSize(200, 50));  // undone at once while the size is ignored
    EXPECT_TRUE(nearSize(label->getTextAreaSize(), VXSize(0, 0)));
}

// Each font name is checked to reach the renderer unchanged, together with size 20, before the
// measured sizes are compared.
TEST_F(LabelsTest, SystemFontsFallBackToTheRasterisersFont) {
    VXSize sizes[3];
    const char* fonts[] = {"Helvetica", "Thonburi", "DejaVu Sans"};
    for (int i = 0; i < 3; ++i) {
        Label* label = Label::create();
        label->setFontName(fonts[i]);
        label->setFontSize(20);
        label->setText("Fallback 123");
        EXPECT_STREQ(static_cast<VXLabelTTF*>(label->getVirtualRenderer())->getFontName(), fonts[i]);
        EXPECT_FLOAT_EQ(static_cast<VXLabelTTF*>(label->getVirtualRenderer())->getFontSize(), 20);
        sizes[i] = label->getSize();
        EXPECT_GT(sizes[i].width, 50) << fonts[i];
    }
    // Equal sizes for all three names show that the text is measured in a single font, even though
    // each renderer reports the name it was given.
    EXPECT_TRUE(nearSize(sizes[0], sizes[2]));
    EXPECT_TRUE(nearSize(sizes[1], sizes[2]));
}

TEST_F(LabelsTest, AFixedSizeLaysTheTextOutInsideItByTheAlignments) {
    Label* label = Label::create();
    label->setText("iii");
    label->setFontSize(24);
    // Switching ignoring the size off first makes the set 200 x 50 become the text area. The
    // renderer takes that area as its content size, at scale 1 rather than stretched.
    label->ignoreContentAdaptWithSize(false);
    label->setSize(VXSize(200, 50));
    label->setPosition(VXPoint(400, 240));  // the area spans x 300..500, y 215..265
    EXPECT_TRUE(nearSize(label->getTextAreaSize(), VXSize(200, 50)));
    EXPECT_TRUE(nearSize(label->getVirtualRenderer()->getContentSize(), VXSize(200, 50)));
    EXPECT_FLOAT_EQ(label->getVirtualRenderer()->getScaleX(), 1);
    group->addWidget(label);

    // Rows here count upward, so 240..265 is the top half of the area. Left and top alignment put
    // lit columns near x 300 and none in the right half.
    testkit::Frame f = draw();  // left and top
    EXPECT_GT(litColumns(f, 300, 340, 240, 265), 2);
    EXPECT_EQ(litColumns(f, 400, 500, 215, 265), 0);
    // After switching to right and bottom alignment, the left half of the area must be dark.
    // Glyphs must appear near the right edge in the lower rows 215..240 and not in the upper rows
    // 245..265.
    label->setTextHorizontalAlignment(kVXTextAlignmentRight);
    label->setTextVerticalAlignment(kVXVerticalTextAlignmentBottom);
    f = draw();
    EXPECT_EQ(litColumns(f, 300, 400, 215, 265), 0);
    EXPECT_GT(litColumns(f, 460, 500, 215, 240), 2);
    EXPECT_EQ(litColumns(f, 460, 500, 245, 265), 0);
}

TEST_F(LabelsTest, TouchScaleChangeEnlargesThePressedLabel) {
    Label* label = Label::create();
    label->setName("l");
    label->setText("Press");
    label->setPosition(VXPoint(400, 240));
    label->setTouchEnabled(true);
    label->addTouchEventListener(listener, toucheventselector(Recorder::onTouch));
    group->addWidget(label);
    VXNode* renderer = label->getVirtualRenderer();

    // With the flag off, a press leaves the renderer at scale 1.
    down(1, 400, 240);
    EXPECT_FLOAT_EQ(renderer->getScaleX(), 1);  // flag off
    up(1, 400, 240);
    label->setTouchScaleChangeEnabled(true);
    // With the flag on, a press scales the renderer by 1.5 on both axes and the release restores
    // 1.
    down(1, 400, 240);
    EXPECT_FLOAT_EQ(renderer->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(renderer->getScaleY(), 1.5f);
    up(1, 400, 240);
    EXPECT_FLOAT_EQ(renderer->getScaleX(), 1);
    // Both presses are reported, flag or not, with two events per press.
    EXPECT_EQ(listener->events, (Log{"l:t0", "l:t2", "l:t0", "l:t2"}));
}

TEST_F(LabelsTest, ALabelCloneTakesTheStoredFontName) {
    Label* model = Label::create();
    model->setText("Copy");
    Label* copy = static_cast<Label*>(model->clone());
    EXPECT_STREQ(copy->getStringValue(), "Copy");
    // The model draws in the renderer's "Helvetica"; its clone is given the stored "Thonburi".
    EXPECT_STREQ(static_cast<VXLabelTTF*>(copy->getVirtualRenderer())->getFontName(), "Thonburi");
    EXPECT_FLOAT_EQ(static_cast<VXLabelTTF*>(copy->getVirtualRenderer())->getFontSize(), 12);

    // Once a font name is set explicitly, the clone matches the model's renderer. The name, size,
    // alignment, press flag and the resulting size all carry over.
    model->setFontSize(20);
    model->setFontName("DejaVu Sans");
    model->setTouchScaleChangeEnabled(true);
    model->setTextHorizontalAlignment(kVXTextAlignmentCenter);
    copy = static_cast<Label*>(model->clone());
    VXLabelTTF* renderer = static_cast<VXLabelTTF*>(copy->getVirtualRenderer());
    EXPECT_STREQ(renderer->getFontName(), "DejaVu Sans");
    EXPECT_FLOAT_EQ(renderer->getFontSize(), 20);
    EXPECT_EQ(renderer->getHorizontalAlignment(), kVXTextAlignmentCenter);
    EXPECT_TRUE(copy->isTouchScaleChangeEnabled());
    EXPECT_TRUE(nearSize(copy->getSize(), model->getSize()));
}

// Character-map label.

class LabelAtlasTest : public ControlsTest {
protected:
    /** "digits.png": ten cells of 16 x 24 in a row, cell i coloured (25 i, 255 - 25 i, 0). */
    void digits() {
        // Each pixel is 0xRRGGBBAA with its cell taken from x / 16. For example, x 50 is cell 3,
        // giving red 75, green 180, blue 0 and alpha 255.
        put("digits.png", testkit::encodePngOf(160, 24, [](int x, int) {
                const uint32_t i = static_cast<uint32_t>(x / 16);
                return (i * 25) << 24 | (255 - i * 25) << 16 | 0xff;
            }));
    }
    // Gives the same colour the PNG holds for cell i. For example, cell(9) is (225, 30, 0).
    static RGBA cell(int i) { return RGBA{uint8_t(25 * i), uint8_t(255 - 25 * i), 0, 255}; }
};

// With start character '0', each byte minus '0' picks its cell. "305" is three cells of 16, giving
// 48 x 24.
TEST_F(LabelAtlasTest, EachByteShowsItsCell) {
    digits();
    LabelAtlas* label = LabelAtlas::create();
    EXPECT_EQ(label->getDescription(), "LabelAtlas");
    label->setProperty("305", "digits.png", 16, 24, "0");
    EXPECT_TRUE(nearSize(label->getSize(), VXSize(48, 24)));
    EXPECT_STREQ(label->getStringValue(), "305");
    // With anchor (0, 0) at (100, 100), glyph k covers x 100 + 16k to 116 + 16k. The samples 108,
    // 124 and 140 hit the glyph centres, and 152 lies past the 148 end.
    label->setAnchorPoint(VXPoint(0, 0));
    label->setPosition(VXPoint(100, 100));
    group->addWidget(label);
    testkit::Frame f = draw();
    EXPECT_TRUE(pixelNear(f, 108, 112, cell(3), 3));
    EXPECT_TRUE(pixelNear(f, 124, 112, cell(0), 3));
    EXPECT_TRUE(pixelNear(f, 140, 112, cell(5), 3));
    EXPECT_TRUE(pixelNear(f, 152, 112, kBlack));

    // Two characters give 32 x 24, so the third slot at x 140 is now empty.
    label->setStringValue("12");
    EXPECT_TRUE(nearSize(label->getSize(), VXSize(32, 24)));
    f = draw();
    EXPECT_TRUE(pixelNear(f, 108, 112, cell(1), 3));
    EXPECT_TRUE(pixelNear(f, 124, 112, cell(2), 3));
    EXPECT_TRUE(pixelNear(f, 140, 112, kBlack));

    // The opacity the widget pushes, and any that reaches the renderer, becomes its own.
    label->setOpacity(100);
    EXPECT_EQ(static_cast<VXLabelAtlas*>(label->getVirtualRenderer())->getOpacity(), 100);
    // Calls the renderer's own displayed-opacity update directly, bypassing the widget.
    static_cast<VXNodeRGBA*>(label->getVirtualRenderer())->updateDisplayedOpacity(30);
    EXPECT_EQ(static_cast<VXLabelAtlas*>(label->getVirtualRenderer())->getOpacity(), 30);
}

TEST_F(LabelAtlasTest, WithoutAMapNothingIsDrawnAndNothingBreaks) {
    LabelAtlas* label = LabelAtlas::create();
    // The getter still reports "" and the size stays 0 x 0 until a map is given.
    label->setStringValue("42");  // before any map: only stored
    EXPECT_STREQ(label->getStringValue(), "");
    EXPECT_TRUE(nearSize(label->getSize(), VXSize(0, 0)));
    label->setProperty("7", "missing.png", 16, 24, "");  // logged; still nothing
    EXPECT_TRUE(nearSize(label->getSize(), VXSize(0, 0)));
    label->setPosition(VXPoint(100, 100));
    group->addWidget(label);
    EXPECT_TRUE(pixelNear(draw(), 100, 100, kBlack));

    // An empty start string starts the map at character 0: byte 2 shows cell 2.
    digits();
    // The single byte 2 with an empty start string selects cell 2. With anchor (0, 0) at (100,
    // 100), the point (108, 112) is the centre of the first glyph.
    label->setProperty(std::string(1, '\x02'), "digits.png", 16, 24, "");
    label->setAnchorPoint(VXPoint(0, 0));
    EXPECT_TRUE(pixelNear(draw(), 108, 112, cell(2), 3));
}

TEST_F(LabelAtlasTest, ACloneUsesTheSameMap) {
    digits();
    LabelAtlas* model = LabelAtlas::create();
    model->setProperty("01", "digits.png", 16, 24, "0");
    // The clone must show "0123" at 4 x 16 = 64 wide, not the "01" first passed to setProperty.
    model->setStringValue("0123");  // the clone is set up from the stored values
    LabelAtlas* copy = static_cast<LabelAtlas*>(model->clone());
    EXPECT_STREQ(copy->getStringValue(), "0123");
    EXPECT_TRUE(nearSize(copy->getSize(), VXSize(64, 24)));
}

// Bitmap-font label.

class LabelBMFontTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The cache is purged before the font files are written, so this test parses the font.fnt
        // it writes.
        VXLabelBMFont::purgeCachedData();
        // 'A' a white cell, 'B' a green one, both 16 x 16.
        put("font.png", testkit::encodePngOf(32, 16, [](int x, int) { return x < 16 ? 0xffffffffu : 0x00ff00ffu; }));
        // Codes 65 and 66 are 'A' and 'B', taken from the white left half and the green right half
        // of font.png.
        put("font.fnt", testkit::fntHeader(16, "font.png") + "chars count=2\n" +
                            testkit::fntChar(65, 0, 0, 16, 16, 0, 0, 16) + testkit::fntChar(66, 16, 0, 16, 16, 0, 0, 16));
    }
    // Purged again after the base teardown, so the next test starts without this font.
    void TearDown() override {
        ControlsTest::TearDown();
        VXLabelBMFont::purgeCachedData();
    }
};

TEST_F(LabelBMFontTest, TextWaitsForTheFontFile) {
    LabelBMFont* label = LabelBMFont::create();
    EXPECT_EQ(label->getDescription(), "LabelBMFont");
    label->setText("AB");
    // A null text is ignored, so "AB" remains stored even though nothing can be drawn without a
    // font.
    label->setText(nullptr);
    EXPECT_STREQ(label->getStringValue(), "AB");
    EXPECT_TRUE(nearSize(label->getSize(), VXSize(0, 0)));
    label->setPosition(VXPoint(400, 240));
    group->addWidget(label);
    EXPECT_TRUE(pixelNear(draw(), 400, 240, kBlack));

    VXNode* empty = label->getVirtualRenderer();
    // Neither an empty name nor a missing file replaces the renderer.
    label->setFntFile("");
    label->setFntFile("missing.fnt");  // logged; the label stays as it was
    EXPECT_EQ(label->getVirtualRenderer(), empty);

    // A loaded font replaces the renderer and lays out the stored "AB": two glyphs of 16 give 32 x
    // 16.
    label->setFntFile("font.fnt");
    EXPECT_NE(label->getVirtualRenderer(), empty);
    EXPECT_EQ(label->getVirtualRenderer()->getZOrder(), -1);
    EXPECT_EQ(label->getVirtualRenderer()->getTag(), -1);
    EXPECT_TRUE(nearSize(label->getSize(), VXSize(32, 16)));
    // Centred on 400, the text spans x 384..416. 'A' covers 384..400 (sample 392) and 'B' covers
    // 400..416 (sample 408), while 418 is background.
    testkit::Frame f = draw();
    EXPECT_TRUE(pixelNear(f, 392, 240, kWhite));
    EXPECT_TRUE(pixelNear(f, 408, 240, kGreen));
    EXPECT_TRUE(pixelNear(f, 418, 240, kBlack));

    // Swapping the text swaps which colour lies on each side of 400.
    label->setText("BA");
    f = draw();
    EXPECT_TRUE(pixelNear(f, 392, 240, kGreen));
    EXPECT_TRUE(pixelNear(f, 408, 240, kWhite));
}

// A colour set before the font is loaded does not reach the new renderer, so 'A' draws in its
// plain white.
TEST_F(LabelBMFontTest, AFreshFontRendererIsWhiteUntilTheColourIsSetAgain) {
    LabelBMFont* label = LabelBMFont::create();
    label->setColor(vxc3(255, 0, 0));
    label->setText("A");
    label->setFntFile("font.fnt");
    label->setPosition(VXPoint(400, 240));
    group->addWidget(label);
    EXPECT_TRUE(pixelNear(draw(), 400, 240, kWhite));
    label->setColor(vxc3(255, 0, 0));
    EXPECT_TRUE(pixelNear(draw(), 400, 240, kRed));
}

// Three glyphs of 16 give 48 x 16, and the copy's renderer names the same font file.
TEST_F(LabelBMFontTest, ACloneHasTheFontAndText) {
    LabelBMFont* model = LabelBMFont::create();
    model->setFntFile("font.fnt");
    model->setText("AAB");
    LabelBMFont* copy = static_cast<LabelBMFont*>(model->clone());
    EXPECT_STREQ(copy->getStringValue(), "AAB");
    EXPECT_TRUE(nearSize(copy->getSize(), VXSize(48, 16)));
    EXPECT_STREQ(static_cast<VXLabelBMFont*>(copy->getVirtualRenderer())->getFntFile(), "font.fnt");
}

}  // namespace
