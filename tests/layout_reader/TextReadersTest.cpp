// The readers of the text widgets: label, character-map label, bitmap-font label and text field,
// in both forms: their defaults, font files next to the layout file, and the keys one form reads
// and the other does not.
#include <gtest/gtest.h>

#include <string>

#include "ReadersFixture.h"

using namespace vexa;
using namespace vexa::extension;
using namespace vexa::readertest;
using layerstest::nearSize;

namespace {

class TextReadersTest : public ReadersTest {
protected:
    static VXLabelTTF* ttf(ui::Widget* w) { return dynamic_cast<VXLabelTTF*>(w->getVirtualRenderer()); }
};

TEST_F(TextReadersTest, LabelJsonDefaultsAndFontFiles) {
    ui::Label* label = ui::Label::create();
    json(LabelReader::getInstance(), label, "{}");
    EXPECT_STREQ(label->getStringValue(), "Text Label");
    ASSERT_NE(ttf(label), nullptr);
    EXPECT_FLOAT_EQ(ttf(label)->getFontSize(), 20.0f);
    EXPECT_STREQ(ttf(label)->getFontName(), "微软雅黑");
    EXPECT_FALSE(label->isTouchScaleChangeEnabled());

    struct Case {
        const char* font;
        bool nextToTheFile;
    };
    const Case cases[] = {{"a.ttf", true}, {"a.TTF", true}, {"a.Ttf", true}, {"Arial", false}, {"a.otf", false},
                          {"x.ttf.bak", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        json(LabelReader::getInstance(), label, std::string(R"({"fontName":")") + c.font + R"("})");
        EXPECT_EQ(std::string(ttf(label)->getFontName()), (c.nextToTheFile ? folder : std::string()) + c.font);
    }

    // Alignments are applied only when present. (The text area itself follows the widget's size
    // rule whatever the reader passes.)
    json(LabelReader::getInstance(), label, R"({"text":"hi","touchScaleEnable":true})");
    EXPECT_TRUE(label->isTouchScaleChangeEnabled());
    EXPECT_EQ(ttf(label)->getHorizontalAlignment(), kVXTextAlignmentLeft);
    json(LabelReader::getInstance(), label, R"({"areaWidth":200,"areaHeight":50,"hAlignment":1,"vAlignment":2})");
    EXPECT_EQ(ttf(label)->getHorizontalAlignment(), kVXTextAlignmentCenter);
    EXPECT_EQ(ttf(label)->getVerticalAlignment(), kVXVerticalTextAlignmentBottom);
}

TEST_F(TextReadersTest, LabelBinaryPutsTheFolderBeforeEveryFont) {
    ui::Label* label = ui::Label::create();
    label->setText("keep");
    binary(LabelReader::getInstance(), label, R"({"areaHeight":50,"fontName":"Arial","fontSize":9})");
    EXPECT_STREQ(label->getStringValue(), "keep");
    EXPECT_EQ(std::string(ttf(label)->getFontName()), folder + "Arial");
    EXPECT_FLOAT_EQ(ttf(label)->getFontSize(), 9.0f);
    binary(LabelReader::getInstance(), label, R"({"areaWidth":200,"areaHeight":60,"text":"t","hAlignment":2})");
    EXPECT_STREQ(label->getStringValue(), "t");
    EXPECT_EQ(ttf(label)->getHorizontalAlignment(), kVXTextAlignmentRight);
}

TEST_F(TextReadersTest, LabelAtlasOnlyFromACharacterMapFile) {
    put("ui/digits.png", controlstest::solidPng(240, 32, 0xffffffff));
    ui::LabelAtlas* label = ui::LabelAtlas::create();
    json(LabelAtlasReader::getInstance(), label,
         R"({"charMapFileData":)" + res("digits.png") + R"(,"startCharMap":"0"})");
    EXPECT_STREQ(label->getStringValue(), "0123456789");
    EXPECT_TRUE(nearSize(label->getContentSize(), VXSize(240, 32)));
    EXPECT_TRUE(loaded("digits.png"));

    // A frame, another type, or no path: the label stays as it was.
    for (const std::string& data : {res("digits.png", 1), res("digits.png", 2), std::string("{}")}) {
        SCOPED_TRACE(data);
        ui::LabelAtlas* other = ui::LabelAtlas::create();
        json(LabelAtlasReader::getInstance(), other, R"({"stringValue":"12","charMapFileData":)" + data + "}");
        EXPECT_STREQ(other->getStringValue(), "");
    }

    // Binary: cells cut toward zero, absent ones 0 x 0; a frame sets nothing.
    struct Case {
        const char* keys;
        VXSize size;
    };
    const Case cases[] = {{R"("itemWidth":24.9,"itemHeight":32)", VXSize(72, 32)}, {"", VXSizeZero}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ui::LabelAtlas* other = ui::LabelAtlas::create();
        binary(LabelAtlasReader::getInstance(), other,
               std::string(R"({"stringValue":"123","startCharMap":"0",)") + c.keys + (*c.keys ? "," : "") +
                   R"("charMapFileData":)" + res("digits.png") + "}");
        if (c.size.width > 0) {
            EXPECT_STREQ(other->getStringValue(), "123");  // no cells: nothing to show
        }
        EXPECT_TRUE(nearSize(other->getContentSize(), c.size));
    }
    ui::LabelAtlas* framed = ui::LabelAtlas::create();
    binary(LabelAtlasReader::getInstance(), framed, R"({"stringValue":"1","charMapFileData":)" + res("f.png", 1) + "}");
    EXPECT_STREQ(framed->getStringValue(), "");
}

TEST_F(TextReadersTest, BitmapFontLabelTextAndFontFile) {
    put("ui/font.png", controlstest::solidPng(32, 16, 0xffffffff));
    put("ui/font.fnt",
        "info face=\"T\" size=16 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 "
        "spacing=1,1\ncommon lineHeight=16 base=13 scaleW=32 scaleH=16 pages=1 packed=0\npage id=0 file=\"font.png\"\n"
        "chars count=1\nchar id=65 x=0 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=16 page=0 chnl=15\n");
    ui::LabelBMFont* label = ui::LabelBMFont::create();
    json(LabelBMFontReader::getInstance(), label, R"({"fileNameData":)" + res("font.fnt") + "}");
    EXPECT_STREQ(label->getStringValue(), "Text Label");
    EXPECT_TRUE(loaded("font.png"));

    // Text before the font in the binary form: set first, then drawn in the font.
    label = ui::LabelBMFont::create();
    binary(LabelBMFontReader::getInstance(), label, R"({"text":"AA","fileNameData":)" + res("font.fnt") + "}");
    EXPECT_STREQ(label->getStringValue(), "AA");
    EXPECT_TRUE(nearSize(label->getContentSize(), VXSize(32, 16)));

    // A frame or an empty path sets no font; the text is set all the same.
    for (const std::string& data : {res("font.fnt", 1), res("")}) {
        SCOPED_TRACE(data);
        label = ui::LabelBMFont::create();
        json(LabelBMFontReader::getInstance(), label, R"({"text":"A","fileNameData":)" + data + "}");
        EXPECT_STREQ(label->getStringValue(), "A");
        EXPECT_TRUE(nearSize(label->getContentSize(), VXSizeZero));
    }
    label = ui::LabelBMFont::create();
    label->setText("keep");
    binary(LabelBMFontReader::getInstance(), label, "{}");
    EXPECT_STREQ(label->getStringValue(), "keep");
}

TEST_F(TextReadersTest, TextFieldDefaultsAndSwitches) {
    ui::TextField* field = ui::TextField::create();
    field->setTouchSize(VXSize(7, 8));
    json(TextFieldReader::getInstance(), field, R"({"maxLength":3,"touchSizeWidth":50})");
    EXPECT_STREQ(field->getStringValue(), "Text Field");
    VXTextFieldTTF* renderer = dynamic_cast<VXTextFieldTTF*>(field->getVirtualRenderer());
    ASSERT_NE(renderer, nullptr);
    EXPECT_STREQ(renderer->getPlaceHolder(), "inputs words here");
    EXPECT_FLOAT_EQ(renderer->getFontSize(), 20.0f);
    EXPECT_STREQ(renderer->getFontName(), "微软雅黑");
    EXPECT_FALSE(field->isMaxLengthEnabled());
    EXPECT_NE(field->getMaxLength(), 3);  // not read without its switch
    EXPECT_FALSE(field->isPasswordEnabled());
    EXPECT_TRUE(nearSize(field->getTouchSize(), VXSize(7, 8)));  // one dimension only: unchanged

    json(TextFieldReader::getInstance(), field, R"({"maxLengthEnable":true,"passwordEnable":true,"text":"ab"})");
    EXPECT_TRUE(field->isMaxLengthEnabled());
    EXPECT_EQ(field->getMaxLength(), 10);
    EXPECT_TRUE(field->isPasswordEnabled());
    EXPECT_STREQ(renderer->VXLabelTTF::getString(), "**");  // shown with the default character

    // Binary: whatever is stored applies, each touch dimension on its own; area keys are not read.
    field = ui::TextField::create();
    field->setTouchSize(VXSize(7, 8));
    binary(TextFieldReader::getInstance(), field,
           R"({"maxLength":3,"touchSizeWidth":50,"areaWidth":90,"areaHeight":20,"placeHolder":"p"})");
    renderer = dynamic_cast<VXTextFieldTTF*>(field->getVirtualRenderer());
    EXPECT_EQ(field->getMaxLength(), 3);
    EXPECT_FALSE(field->isMaxLengthEnabled());
    EXPECT_TRUE(nearSize(field->getTouchSize(), VXSize(50, 8)));
    EXPECT_STREQ(renderer->getPlaceHolder(), "p");
    EXPECT_STREQ(field->getStringValue(), "");
}

}  // namespace
