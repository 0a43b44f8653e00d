// The text field: typed text through the input-method dispatcher, the character limit and how it
// cuts UTF-8 text, the password mask, the four keyboard events a frame later and in their order,
// the touch area, fitting, cloning, and text and placeholder drawn.
#include <gtest/gtest.h>

#include <algorithm>

#include "ControlsSupport.h"
#include "text_input_node/VXIMEDispatcher.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::controlstest;
using layerstest::nearSize;

namespace {

// Each of these counts as one character toward the limits below, so a cut keeps or drops all three
// bytes together.
const char kKa[] = "\xE3\x81\x8B";  // a character of three bytes
const char kKi[] = "\xE3\x81\x8D";

class TextFieldTest : public ControlsTest {
protected:
    /** A field at (400, 240), its listener on the recorder. */
    TextField* placed() {
        // The recorder logs each event as the widget name, a colon and a code, as in "f:f0".
        TextField* field = TextField::create();
        field->setName("f");
        field->setPosition(VXPoint(400, 240));
        field->addEventListenerTextField(listener, textfieldeventselector(Recorder::onText));
        group->addWidget(field);
        return field;
    }
    // Text goes in through the shared dispatcher, as a keyboard would send it, with its byte
    // count; it reaches the field only while the field is attached, which a tap on it does.
    static void type(const std::string& text) {
        VXIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), static_cast<int>(text.size()));
    }
    static void backspace() { VXIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward(); }
    // The virtual renderer of a text field is its UIVXTextField label, so the static cast holds
    // for every field here.
    static UIVXTextField* renderer(TextField* field) {
        return static_cast<UIVXTextField*>(field->getVirtualRenderer());
    }
    /** What the label shows (the mask, the placeholder or the text). */
    static std::string shown(TextField* field) { return renderer(field)->VXLabelTTF::getString(); }
    /** The events of the next frame, and clears them. */
    Log nextFrame() {
        // Keyboard events are queued and handed to the listener on the next frame, so they are
        // read only after one runs.
        frame();
        Log events = listener->events;
        listener->events.clear();
        return events;
    }
    /** The brightest channel in the field's 200 x 40 surroundings. */
    static int brightest(const testkit::Frame& f) {
        // Scans columns 300 to 499 of rows 220 to 259 and keeps the highest single channel, so
        // coloured text is still found by its strongest channel.
        int best = 0;
        for (int y = 220; y < 260; ++y)
            for (int x = 300; x < 500; ++x) {
                const RGBA c = f.at(x, y);
                best = std::max({best, int(c.r), int(c.g), int(c.b)});
            }
        return best;
    }
};

// The label starts with the placeholder, and the field's size is the label's content size, so a
// new field is already wider than zero.
TEST_F(TextFieldTest, ANewFieldShowsItsPlaceholder) {
    TextField* field = TextField::create();
    UIVXTextField* label = renderer(field);
    EXPECT_STREQ(label->getPlaceHolder(), "input words here");
    EXPECT_EQ(shown(field), "input words here");
    EXPECT_STREQ(label->getFontName(), "Thonburi");
    EXPECT_FLOAT_EQ(label->getFontSize(), 20);
    EXPECT_STREQ(field->getStringValue(), "");
    EXPECT_EQ(label->getZOrder(), -1);
    EXPECT_EQ(label->getTag(), -1);
    EXPECT_TRUE(field->isTouchEnabled());
    EXPECT_TRUE(field->isIgnoreContentAdaptWithSize());
    EXPECT_FALSE(field->isMaxLengthEnabled());
    EXPECT_FALSE(field->isPasswordEnabled());
    EXPECT_EQ(field->getDescription(), "TextField");
    EXPECT_GT(field->getSize().width, 0);
    EXPECT_TRUE(nearSize(field->getSize(), label->getContentSize()));

    field->setPasswordEnabled(true);
    field->setText("abc");
    EXPECT_EQ(shown(field), "***");  // the default mask
}

// The tap attaches the keyboard (f0). With a limit of 5 and "abc" set, typing "defg" keeps only
// "de" (f2); a full field then drops input with no event.
TEST_F(TextFieldTest, TheLimitCutsTypedTextAndThenRefusesIt) {
    TextField* field = placed();
    field->setMaxLengthEnabled(true);
    field->setMaxLength(5);
    field->setText("abc");
    tap(1, 400, 240);
    EXPECT_EQ(nextFrame(), (Log{"f:f0"}));

    type("defg");
    EXPECT_STREQ(field->getStringValue(), "abcde");
    EXPECT_EQ(nextFrame(), (Log{"f:f2"}));
    type("x");  // full: nothing typed, nothing told
    EXPECT_STREQ(field->getStringValue(), "abcde");
    EXPECT_TRUE(nextFrame().empty());

    // Three-byte characters: with room for two, two of them and not the letter after.
    field->setText("");
    field->setMaxLength(2);
    // Limit 2 keeps both three-byte characters and drops the "a".
    type(std::string(kKa) + kKi + "a");
    EXPECT_EQ(std::string(field->getStringValue()), std::string(kKa) + kKi);
    // With a limit of 0 nothing can be typed.
    field->setText("");
    field->setMaxLength(0);
    type("a");
    EXPECT_STREQ(field->getStringValue(), "");
}

// setText cuts by characters: with limit 3, "a", one three-byte character and "b" are kept, and
// the "c" is dropped.
TEST_F(TextFieldTest, SetTextKeepsAtMostTheLimit) {
    TextField* field = TextField::create();
    field->setMaxLengthEnabled(true);
    struct Case {
        int limit;
        std::string given, kept;
    } cases[] = {
        {3, "abcdef", "abc"},
        {2, std::string(kKa) + kKi + kKa, std::string(kKa) + kKi},
        {3, "a" + std::string(kKa) + "bc", "a" + std::string(kKa) + "b"},
        {4, "abcd", "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        field->setText("");
        field->setMaxLength(c.limit);
        field->setText(c.given);
        EXPECT_EQ(std::string(field->getStringValue()), c.kept);
    }
    // Raising the limit keeps what is there; lowering it cuts.
    field->setMaxLength(10);
    EXPECT_STREQ(field->getStringValue(), "abcd");
    field->setMaxLength(2);
    EXPECT_STREQ(field->getStringValue(), "ab");
}

TEST_F(TextFieldTest, PasswordModeMasksWhatIsShownOnly) {
    TextField* field = placed();
    field->setText("hello");
    field->setPasswordEnabled(true);
    EXPECT_EQ(shown(field), "*****");
    EXPECT_STREQ(field->getStringValue(), "hello");

    // One printable character other than the space is taken; anything else keeps the mask.
    struct Case {
        const char* style;
        const char* mask;
    } cases[] = {{"#", "#####"}, {"ab", "#####"}, {" ", "#####"}, {"", "#####"}, {"~", "~~~~~"}, {"\x7f", "~~~~~"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        field->setPasswordStyleText(c.style);
        EXPECT_EQ(shown(field), c.mask);
    }

    // Typing and deleting keep the mask; the limit caps it.
    tap(1, 400, 240);
    type("ab");
    EXPECT_EQ(shown(field), "~~~~~~~");
    backspace();
    EXPECT_EQ(shown(field), "~~~~~~");
    EXPECT_STREQ(field->getStringValue(), "helloa");
    field->setMaxLengthEnabled(true);
    // Lowering the limit cuts the stored text and the mask shrinks with it.
    field->setMaxLength(3);
    EXPECT_STREQ(field->getStringValue(), "hel");
    EXPECT_EQ(shown(field), "~~~");
    nextFrame();
    type("x");  // full: the mask is shown again, nothing typed
    EXPECT_EQ(shown(field), "~~~");
    EXPECT_TRUE(nextFrame().empty());

    field->setPasswordEnabled(false);
    EXPECT_EQ(shown(field), "hel");
}

// In password mode setText is reported as an insertion on the next frame; in plain mode the same
// call is silent.
TEST_F(TextFieldTest, SetTextInPasswordModeIsTypedAgainAndReported) {
    TextField* field = placed();
    field->setPasswordEnabled(true);
    nextFrame();
    field->setText("abc");
    EXPECT_EQ(nextFrame(), (Log{"f:f2"}));
    field->setPasswordEnabled(false);
    field->setText("abc");
    EXPECT_TRUE(nextFrame().empty());
}

// Deleting the only character reports f3 and brings the placeholder back; the newline detaches
// (f1) without an insertion, and the later "b" is lost.
TEST_F(TextFieldTest, ReturnDetachesAndDeletingTheLastCharacterShowsThePlaceholder) {
    TextField* field = placed();
    tap(1, 400, 240);
    type("a");
    EXPECT_EQ(nextFrame(), (Log{"f:f0", "f:f2"}));
    backspace();
    EXPECT_STREQ(field->getStringValue(), "");
    EXPECT_EQ(shown(field), "input words here");
    EXPECT_EQ(nextFrame(), (Log{"f:f3"}));
    type("\n");
    EXPECT_EQ(nextFrame(), (Log{"f:f1"}));  // no insertion event for the newline
    type("b");  // the keyboard is gone: nothing arrives
    EXPECT_STREQ(field->getStringValue(), "");
    EXPECT_TRUE(nextFrame().empty());
}

// The text typed before the tap is dropped, and the backspace on an empty field is not reported.
// The four events then arrive once each in the fixed order attach, detach, insert, delete, even
// though the detach happened last.
TEST_F(TextFieldTest, ActionsOfOneFrameArriveOnceEachInOrder) {
    TextField* field = placed();
    type("ignored");  // not attached yet
    tap(1, 400, 240);
    backspace();      // nothing to delete: not reported
    type("xy");
    backspace();
    type("z");
    field->didNotSelectSelf();
    EXPECT_STREQ(field->getStringValue(), "xz");
    EXPECT_EQ(nextFrame(), (Log{"f:f0", "f:f1", "f:f2", "f:f3"}));
    EXPECT_TRUE(nextFrame().empty());
}

// Off the scene the label still takes text, but the field's insert flag stays false; once added,
// an insertion sets it, and setDeleteBackward is passed down to the label.
TEST_F(TextFieldTest, BeforeEnteringTheSceneNoActionIsRecorded) {
    TextField* field = TextField::create();
    UIVXTextField* label = renderer(field);
    label->insertText("ab", 2);
    EXPECT_STREQ(field->getStringValue(), "ab");
    EXPECT_FALSE(field->getInsertText());
    field->setPosition(VXPoint(400, 240));
    group->addWidget(field);
    label->insertText("c", 1);
    EXPECT_TRUE(field->getInsertText());
    field->setInsertText(false);
    field->setDeleteBackward(true);
    EXPECT_TRUE(label->getDeleteBackward());
}

// A 400 x 100 area centred at (400, 240) covers x 200 to 600 and y 190 to 290 with edges included.
// Until it is enabled, a tap at y 285 misses the smaller label; x 601 is outside it.
TEST_F(TextFieldTest, TheTouchAreaReplacesTheWidgetsRectangleOnceSwitchedOn) {
    TextField* field = placed();
    field->setTouchSize(VXSize(400, 100));
    EXPECT_TRUE(nearSize(field->getTouchSize(), VXSize(400, 100)));
    tap(1, 400, 285);  // inside the area, above the label
    EXPECT_TRUE(nextFrame().empty());

    field->setTouchAreaEnabled(true);
    tap(1, 400, 285);
    EXPECT_EQ(nextFrame(), (Log{"f:f0"}));
    field->didNotSelectSelf();
    nextFrame();
    tap(1, 600, 290);  // on the area's corner: edges count
    EXPECT_EQ(nextFrame(), (Log{"f:f0"}));
    field->didNotSelectSelf();
    nextFrame();
    tap(1, 601, 240);
    EXPECT_TRUE(nextFrame().empty());
}

// Fitted, the field follows the label, so a larger font makes it taller. Fixed, the label gets the
// size as its dimensions and a scale that makes it exactly 300 x 60; fitting again clears both.
TEST_F(TextFieldTest, ItTakesItsLabelsSizeOrStretchesTheLabel) {
    TextField* field = placed();
    field->setText("Hello");
    const VXSize natural = field->getSize();
    EXPECT_TRUE(nearSize(natural, renderer(field)->getContentSize()));
    field->setFontSize(40);
    EXPECT_GT(field->getSize().height, natural.height);

    field->ignoreContentAdaptWithSize(false);
    field->setSize(VXSize(300, 60));
    UIVXTextField* label = renderer(field);
    EXPECT_TRUE(nearSize(label->getDimensions(), VXSize(300, 60)));
    EXPECT_FLOAT_EQ(label->getScaleX() * label->getContentSize().width, 300);
    EXPECT_FLOAT_EQ(label->getScaleY() * label->getContentSize().height, 60);

    field->ignoreContentAdaptWithSize(true);
    EXPECT_TRUE(nearSize(label->getDimensions(), VXSize(0, 0)));
    EXPECT_FLOAT_EQ(label->getScaleX(), 1);
    EXPECT_TRUE(nearSize(field->getSize(), label->getContentSize()));

    field->setAnchorPoint(VXPoint(0, 1));
    EXPECT_TRUE(layerstest::nearPoint(label->getAnchorPoint(), VXPoint(0, 1)));
}

// The clone keeps the cut text "abcd" under the "#" mask, the placeholder, font and limit, but the
// tap records nothing because no listener is copied.
TEST_F(TextFieldTest, ACloneHasTextPlaceholderLimitAndMask) {
    TextField* model = placed();
    model->setPlaceHolder("name?");
    model->setFontSize(24);
    model->setFontName("DejaVu Sans");
    model->setMaxLengthEnabled(true);
    model->setMaxLength(4);
    model->setPasswordEnabled(true);
    model->setPasswordStyleText("#");
    model->setText("abcdef");
    TextField* copy = static_cast<TextField*>(model->clone());
    EXPECT_STREQ(copy->getStringValue(), "abcd");
    EXPECT_EQ(shown(copy), "####");
    EXPECT_STREQ(renderer(copy)->getPlaceHolder(), "name?");
    EXPECT_FLOAT_EQ(renderer(copy)->getFontSize(), 24);
    EXPECT_STREQ(renderer(copy)->getFontName(), "DejaVu Sans");
    EXPECT_EQ(copy->getMaxLength(), 4);

    model->removeFromParent();
    copy->setPosition(VXPoint(400, 240));
    group->addWidget(copy);
    tap(1, 400, 240);
    frame();
    EXPECT_TRUE(listener->events.empty());  // no listener copied
    EXPECT_TRUE(renderer(copy)->isPasswordEnabled());
}

// Text is drawn above 240 and the placeholder between 100 and 200. A red colour keeps a bright
// channel above 240 while green stays under 10.
TEST_F(TextFieldTest, DrawsTheTextInWhiteAndThePlaceholderInGrey) {
    TextField* field = placed();
    field->setText("HHHH");
    EXPECT_GT(brightest(draw()), 240);
    field->setText("");
    const int grey = brightest(draw());
    EXPECT_GT(grey, 100);
    EXPECT_LT(grey, 200);
    field->setColor(vxc3(255, 0, 0));
    field->setText("HHHH");
    const testkit::Frame f = draw();
    int green = 0;
    for (int y = 220; y < 260; ++y)
        for (int x = 300; x < 500; ++x) green = std::max(green, int(f.at(x, y).g));
    EXPECT_GT(brightest(f), 240);
    EXPECT_LT(green, 10);
}

}  // namespace
