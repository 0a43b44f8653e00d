// The reader base: the common keys and the colour group of the JSON form, the plain and basic
// passes of the binary form, layout parameters, resource names and value conversions.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

#include "ReaderSupport.h"

using namespace vexa;
using namespace vexa::extension;
using namespace vexa::readertest;
using layerstest::nearPoint;
using layerstest::nearSize;
using studio::timeline::TimelineActionData;
using ui::Layout;
using ui::Widget;

namespace {

// Returns the tag held by the widget's user object when it is TimelineActionData, and -1
// otherwise, so a widget with no such object can be told from one holding tag 0.
int actionTagOf(Widget* w) {
    TimelineActionData* data = dynamic_cast<TimelineActionData*>(w->getUserObject());
    return data ? data->getActionTag() : -1;
}

bool sameColour(const vxColor3B& a, const vxColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

class WidgetReaderTest : public ReaderTest {
protected:
    // Runs both JSON passes of the base reader on one parsed document, the common keys first and
    // then the colour group, so each test sees their combined effect.
    void json(Widget* w, const std::string& text) {
        rapidjson::Document d = parse(text);
        WidgetReader::getInstance()->setPropsFromJsonDictionary(w, d);
        WidgetReader::getInstance()->setColorPropsFromJsonDictionary(w, d);
    }
    /** A plain widget with every setting the common keys can change moved off its default. */
    static Widget* changed() {
        Widget* w = Widget::create();
        w->setColor(vxc3(1, 2, 3));
        w->setOpacity(7);
        w->setVisible(false);
        w->setScale(3);
        w->setFlipX(true);
        return w;
    }
};

// The changed widget shows which settings the JSON pass resets to a default when its key is absent
// (opacity, scale, flip, anchor) and which it leaves alone (visibility, colour, content
// adaptation).
TEST_F(WidgetReaderTest, JsonWithoutKeysGivesTheDefaults) {
    Widget* w = changed();
    Layout* panel = Layout::create();
    panel->setAnchorPoint(VXPoint(0.3f, 0.3f));
    // The layout goes through the same base reader, showing that the default anchor depends on the
    // kind of widget and not on the reader.
    for (Widget* each : {w, static_cast<Widget*>(panel)}) json(each, "{}");

    EXPECT_EQ(w->getSizeType(), ui::SIZE_ABSOLUTE);
    EXPECT_EQ(w->getPositionType(), ui::POSITION_ABSOLUTE);
    EXPECT_TRUE(nearPoint(w->getSizePercent(), VXPointZero));
    EXPECT_TRUE(nearPoint(w->getPositionPercent(), VXPointZero));
    EXPECT_TRUE(nearSize(w->getCustomSize(), VXSizeZero));
    EXPECT_EQ(w->getTag(), 0);
    EXPECT_EQ(w->getActionTag(), 0);
    // Even with no keys a TimelineActionData with tag 0 is attached; without one, actionTagOf
    // would give -1.
    EXPECT_EQ(actionTagOf(w), 0);
    EXPECT_FALSE(w->isTouchEnabled());
    EXPECT_STREQ(w->getName(), "default");
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPointZero));
    EXPECT_FLOAT_EQ(w->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(w->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(w->getRotation(), 0.0f);
    EXPECT_EQ(w->getZOrder(), 0);
    EXPECT_FALSE(w->isVisible());                  // left as it was
    EXPECT_TRUE(w->isIgnoreContentAdaptWithSize());  // left as it was
    EXPECT_EQ(w->getLayoutParameter(ui::LAYOUT_PARAMETER_LINEAR), nullptr);
    EXPECT_EQ(w->getOpacity(), 255);
    EXPECT_TRUE(sameColour(w->getColor(), vxc3(1, 2, 3)));  // not all three keys: unchanged
    EXPECT_TRUE(nearPoint(w->getAnchorPoint(), VXPoint(0.5f, 0.5f)));
    EXPECT_FALSE(w->isFlipX());
    EXPECT_TRUE(nearPoint(panel->getAnchorPoint(), VXPointZero));  // containers anchor at a corner
}

TEST_F(WidgetReaderTest, JsonValuesAndTheirQuirks) {
    struct Case {
        const char* options;
        const char* name;
        vxColor3B colour;
        GLubyte opacity;
        VXPoint anchor;
    };
    // First case: the opacity value is kept as a byte, so 300 becomes 300 - 256 = 44 and colorR
    // 256 becomes 0; all three colour keys are present, so the colour is replaced and the empty
    // name is kept. Second case: a null name keeps "default", two colour keys leave 1,2,3, and a
    // null anchorPointX reads as 0 while the missing Y stays 0.5.
    const Case cases[] = {
        {R"({"name":"","opacity":300,"colorR":256,"colorG":1,"colorB":2})", "", vxc3(0, 1, 2), 44, VXPoint(0.5f, 0.5f)},
        {R"({"name":null,"colorR":9,"colorG":9,"anchorPointX":null})", "default", vxc3(1, 2, 3), 255, VXPoint(0, 0.5f)},
        {R"({"name":"ok","anchorPointX":0.25,"anchorPointY":1})", "ok", vxc3(1, 2, 3), 255, VXPoint(0.25f, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        Widget* w = changed();
        json(w, c.options);
        EXPECT_STREQ(w->getName(), c.name);
        EXPECT_TRUE(sameColour(w->getColor(), c.colour));
        EXPECT_EQ(w->getOpacity(), c.opacity);
        EXPECT_TRUE(nearPoint(w->getAnchorPoint(), c.anchor));
    }

    Widget* w = Widget::create();
    // One document carrying every common key at once; the two spellings "actiontag" and
    // "actionTag" go to different places, as the checks below show.
    json(w, R"({"ignoreSize":false,"sizeType":1,"positionType":1,"sizePercentX":0.5,"sizePercentY":0.25,
               "positionPercentX":0.1,"positionPercentY":0.2,"width":30,"height":40,"tag":7,"actiontag":8,
               "actionTag":9,"touchAble":true,"x":5,"y":6,"scaleX":2,"scaleY":3,"rotation":45,"visible":null,
               "ZOrder":4,"flipX":true,"flipY":true})");
    EXPECT_FALSE(w->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(w->getSizeType(), ui::SIZE_PERCENT);
    EXPECT_EQ(w->getPositionType(), ui::POSITION_PERCENT);
    EXPECT_TRUE(nearPoint(w->getSizePercent(), VXPoint(0.5f, 0.25f)));
    EXPECT_TRUE(nearSize(w->getSize(), VXSize(30, 40)));
    EXPECT_EQ(w->getTag(), 7);
    // The lower-case "actiontag" (8) sets the widget's own action tag, while "actionTag" (9) goes
    // into the attached TimelineActionData.
    EXPECT_EQ(w->getActionTag(), 8);
    EXPECT_EQ(actionTagOf(w), 9);
    EXPECT_TRUE(w->isTouchEnabled());
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(5, 6)));
    EXPECT_FLOAT_EQ(w->getScaleY(), 3.0f);
    EXPECT_FLOAT_EQ(w->getRotation(), 45.0f);
    EXPECT_FALSE(w->isVisible());  // present but null reads as false
    EXPECT_EQ(w->getZOrder(), 4);
    EXPECT_TRUE(w->isFlipX() && w->isFlipY());
}

TEST_F(WidgetReaderTest, JsonLayoutParameters) {
    // Four forms that attach no parameter of either kind: type 0 even with a margin, an unknown
    // type 3, a null value, and an array in place of an object.
    for (const char* none : {R"({"layoutParameter":{"type":0,"marginLeft":5}})", R"({"layoutParameter":{"type":3}})",
                             R"({"layoutParameter":null})", R"({"layoutParameter":[1,2]})"}) {
        SCOPED_TRACE(none);
        Widget* w = Widget::create();
        json(w, none);
        EXPECT_EQ(w->getLayoutParameter(ui::LAYOUT_PARAMETER_LINEAR), nullptr);
        EXPECT_EQ(w->getLayoutParameter(ui::LAYOUT_PARAMETER_RELATIVE), nullptr);
    }

    Widget* w = Widget::create();
    json(w, R"({"layoutParameter":{"type":1}})");
    auto* linear = dynamic_cast<ui::LinearLayoutParameter*>(w->getLayoutParameter(ui::LAYOUT_PARAMETER_LINEAR));
    ASSERT_NE(linear, nullptr);
    // Type 1 with no other keys gives gravity 0 and zero margins.
    EXPECT_EQ(linear->getGravity(), 0);
    EXPECT_FLOAT_EQ(linear->getMargin().left + linear->getMargin().bottom, 0.0f);

    // The bottom margin is read from "marginDown", as the last check confirms with 4.
    json(w, R"({"layoutParameter":{"type":2,"relativeName":"me","align":9,"marginLeft":1,"marginTop":2,
               "marginRight":3,"marginDown":4}})");
    auto* relative = dynamic_cast<ui::RelativeLayoutParameter*>(w->getLayoutParameter(ui::LAYOUT_PARAMETER_RELATIVE));
    ASSERT_NE(relative, nullptr);
    EXPECT_STREQ(relative->getRelativeName(), "me");
    EXPECT_STREQ(relative->getRelativeToWidgetName(), "");  // absent: the empty name
    EXPECT_EQ(relative->getAlign(), 9);
    const ui::Margin& m = relative->getMargin();
    EXPECT_TRUE(m.left == 1 && m.top == 2 && m.right == 3 && m.bottom == 4);
}

// The plain pass of the binary form writes each key it finds and nothing else, so a lone "x" of 12
// moves only the x coordinate and the result is (12, 7).
TEST_F(WidgetReaderTest, BinaryPlainPassAppliesAtOnce) {
    // In the binary form every value is stored as text, so the string "true" and the number 1
    // reach the reader alike as text, and only "1" converts to true.
    BinaryDoc doc(R"({"x":12,"width":30,"name":"","visible":"true","touchAble":1,"scaleX":2,"opacity":9,
                     "layoutParameter":{"gravity":3,"marginLeft":4}})");
    Widget* w = Widget::create();
    w->ignoreContentAdaptWithSize(false);
    w->setPosition(VXPoint(1, 7));
    w->setSize(VXSize(5, 6));
    WidgetReader::getInstance()->setPropsFromBinary(w, doc.loader(), doc.root());
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(12, 7)));  // "x" without "y" keeps y
    EXPECT_TRUE(nearSize(w->getSize(), VXSize(30, 6)));
    EXPECT_STREQ(w->getName(), "default");  // an empty text
    EXPECT_FALSE(w->isVisible());           // the word true is not 1
    EXPECT_TRUE(w->isTouchEnabled());
    EXPECT_FLOAT_EQ(w->getScaleX(), 2.0f);
    EXPECT_EQ(w->getOpacity(), 255);  // not a key of the plain pass
    EXPECT_EQ(w->getLayoutParameter(ui::LAYOUT_PARAMETER_LINEAR), nullptr);  // no "type"
}

// Two documents are applied in turn to one widget; each kind of parameter goes to its own slot, so
// the relative one does not replace the linear one.
TEST_F(WidgetReaderTest, BinaryLayoutParameterOfEitherType) {
    // Here "type" comes after gravity and margin, yet the linear parameter is still built, so
    // member order inside the parameter node does not matter; the earlier document without "type"
    // built nothing.
    BinaryDoc linearDoc(R"({"layoutParameter":{"gravity":3,"marginLeft":4,"type":1}})");
    BinaryDoc relativeDoc(R"({"layoutParameter":{"type":2,"relativeName":"a","relativeToName":"b","align":5,
                             "marginDown":6}})");
    Widget* w = Widget::create();
    WidgetReader::getInstance()->setPropsFromBinary(w, linearDoc.loader(), linearDoc.root());
    WidgetReader::getInstance()->setPropsFromBinary(w, relativeDoc.loader(), relativeDoc.root());
    auto* linear = dynamic_cast<ui::LinearLayoutParameter*>(w->getLayoutParameter(ui::LAYOUT_PARAMETER_LINEAR));
    auto* relative = dynamic_cast<ui::RelativeLayoutParameter*>(w->getLayoutParameter(ui::LAYOUT_PARAMETER_RELATIVE));
    ASSERT_TRUE(linear && relative);
    EXPECT_EQ(linear->getGravity(), 3);
    EXPECT_FLOAT_EQ(linear->getMargin().left, 4.0f);
    EXPECT_STREQ(relative->getRelativeName(), "a");
    EXPECT_STREQ(relative->getRelativeToWidgetName(), "b");
    EXPECT_EQ(relative->getAlign(), 5);
    EXPECT_FLOAT_EQ(relative->getMargin().bottom, 6.0f);
}

// The basic pass through the layout reader, the simplest reader that runs it.
TEST_F(WidgetReaderTest, BinaryBasicPassCollectsAndCarriesOver) {
    LayoutReader* layoutReader = LayoutReader::getInstance();
    // Only colorG is given, so red and blue take 255 from a white start; opacity 300 wraps to 44
    // as in the JSON form; a layout's anchor x starts at 0, so anchorPointY 1 gives (0, 1).
    BinaryDoc first(R"({"adaptScreen":1,"width":10,"height":20,"sizePercentX":0.5,"colorG":7,"opacity":300,
                       "anchorPointY":1,"y":40,"flipY":1})");
    Layout* a = Layout::create();
    a->setColor(vxc3(1, 2, 3));
    a->setPosition(VXPoint(3, 4));
    layoutReader->setPropsFromBinary(a, first.loader(), first.root());
    EXPECT_TRUE(nearSize(a->getSize(), VXSize(800, 480)));  // the window, whatever the file says
    EXPECT_TRUE(sameColour(a->getColor(), vxc3(255, 7, 255)));
    EXPECT_EQ(a->getOpacity(), 44);
    EXPECT_TRUE(nearPoint(a->getAnchorPoint(), VXPoint(0, 1)));
    // x keeps the 3 set before reading and y takes the file's 40.
    EXPECT_TRUE(nearPoint(a->getPosition(), VXPoint(3, 40)));
    EXPECT_TRUE(a->isFlipY());

    // The next widget of the same reader without those keys takes the window size and the size
    // percent again, but its own colour starts white.
    BinaryDoc second(R"({"tag":5})");
    Layout* b = Layout::create();
    b->setColor(vxc3(1, 2, 3));
    layoutReader->setPropsFromBinary(b, second.loader(), second.root());
    // The reader is one shared instance, so the adapt-screen and size-percent settings taken from
    // the first document still apply to b; tests that use this reader after it must clear them.
    EXPECT_TRUE(nearSize(b->getSize(), VXSize(800, 480)));
    EXPECT_TRUE(nearPoint(b->getSizePercent(), VXPoint(0.5f, 0)));
    EXPECT_TRUE(sameColour(b->getColor(), vxc3(255, 255, 255)));
    EXPECT_EQ(b->getTag(), 5);

    // Explicit zeros clear the carried settings, so b's size becomes 0 x 0 and the shared reader
    // is reset for later tests.
    BinaryDoc reset(R"({"adaptScreen":0,"width":0,"height":0,"sizePercentX":0})");
    layoutReader->setPropsFromBinary(b, reset.loader(), reset.root());
    EXPECT_TRUE(nearSize(b->getSize(), VXSizeZero));
}

TEST_F(WidgetReaderTest, BinaryResourceNames) {
    // A resource node: path, plist file, type.
    BinaryDoc doc(R"({"a":{"path":"ab","plistFile":"","resourceType":0},"b":{"path":"img.png","plistFile":"",
                     "resourceType":0},"c":{"path":"img.png","plistFile":"","resourceType":1},
                     "d":{"path":"img.png","plistFile":"","resourceType":7},"e":{"path":"img.png"},"f":{}})");
    put("ui/panel.csb", "x");
    reader()->widgetFromBinaryFile("ui/panel.csb");  // sets the folder; the file itself is refused
    const std::string folder = dirs.bundle() + "ui/";
    ASSERT_EQ(reader()->getFilePath(), folder);

    WidgetReader* r = WidgetReader::getInstance();
    // The six resource nodes sit one after another in member order a to f, so entries + i
    // addresses the i-th.
    stExpDocNode* entries = doc.root()->GetChildArray(doc.loader());
    // A type-0 path "img.png" gets the folder of the last layout file put in front, type 1 returns
    // the frame name unchanged, and the path "ab", the unknown type 7 and the incomplete nodes all
    // give an empty name.
    const std::string expected[] = {"", folder + "img.png", "img.png", "", "", ""};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // The type is read from the node's third entry; the path is then resolved by the type
        // passed in.
        const int type = WidgetReader::getResourceType(doc.loader(), entries + i);
        EXPECT_EQ(r->getResourcePath(doc.loader(), entries + i, static_cast<ui::TextureResType>(type)), expected[i]);
    }
    EXPECT_EQ(WidgetReader::getResourceType(doc.loader(), entries + 4), -1);  // no third entry
}

// Conversions read the leading number as the C library does: " 12abc" gives 12 and "-3.75" gives
// -3, while out-of-range integers clamp to INT_MAX or INT_MIN instead of wrapping; in every case
// here valueToBool is true exactly when valueToInt gives 1, so "1.9" and "+01" are true but "true"
// is false.
TEST(WidgetReaderValues, ConvertLikeTheCLibraryWithoutOverflow) {
    struct Case {
        const char* text;
        int asInt;
        bool asBool;
        float asFloat;
    };
    const Case cases[] = {
        {"1", 1, true, 1.0f},          {"0", 0, false, 0.0f},         {"true", 0, false, 0.0f},
        {"", 0, false, 0.0f},          {" 12abc", 12, false, 12.0f},  {"-3.75", -3, false, -3.75f},
        {"1.9", 1, true, 1.9f},        {"+01", 1, true, 1.0f},        {"99999999999", INT_MAX, false, 99999999999.0f},
        {"-99999999999", INT_MIN, false, -99999999999.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WidgetReader::valueToInt(c.text), c.asInt);
        EXPECT_EQ(WidgetReader::valueToBool(c.text), c.asBool);
        EXPECT_FLOAT_EQ(WidgetReader::valueToFloat(c.text), c.asFloat);
    }
    // A float beyond range gives an infinity of the matching sign, not a clamped finite value.
    EXPECT_TRUE(std::isinf(WidgetReader::valueToFloat("1e300")));
    EXPECT_TRUE(std::isinf(WidgetReader::valueToFloat("-1e300")));
}

TEST(TimelineActionDataTest, HoldsItsTag) {
    TimelineActionData* data = TimelineActionData::create(12);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getActionTag(), 12);
    // Negative tags are stored as given, with no clamping.
    data->setActionTag(-4);
    EXPECT_EQ(data->getActionTag(), -4);
    VXPoolManager::sharedPoolManager()->pop();
}

}  // namespace
