// The edit box's platform bridge over the engine's text input: its field and frame, opening and
// closing the keyboard, the editing events passed to the edit box's delegate, the length limit,
// another client taking the keyboard, and the keyboard announced again through the desktop view.
#include <gtest/gtest.h>

#include <string>

#include "ControlsSupport.h"
#include "GUI/VXEditBox/CustomUITextField.h"
#include "GUI/VXEditBox/EditBoxImplIOS.h"
#include "GUI/VXEditBox/VXEditBox.h"
#include "GUI/VXEditBox/VXEditBoxDelegate.h"
#include "GUI/VXEditBox/VXEditBoxImpl.h"
#include "VXTestGL.h"
#include "platform/linux/VXDesktopGLView.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXRunLoop.h"
#include "text_input_node/VXIMEDispatcher.h"

using namespace vexa;
using namespace vexa::extension;
using namespace vexa::controlstest;
using layerstest::nearPoint;
using layerstest::nearRect;

namespace {

/** An edit box's engine side that reads its text from the bridge's field, and a delegate that
 *  records what it is told, both into one log. */
class RecordingImpl : public VXEditBoxImpl, public VXEditBoxDelegate {
public:
    explicit RecordingImpl(VXEditBox* box) : VXEditBoxImpl(box) { setDelegate(this); }

    int getMaxLength() override { return maxLength; }
    const char* getText() override { return bridge ? bridge->getTextField()->getString() : ""; }
    void setText(const char* text) override { log.push_back(std::string("set:") + text); }
    void onEndEditing() override { log.push_back("end"); }

    void editBoxEditingDidBegin(VXEditBox* box) override { note(box, "began"); }
    void editBoxEditingDidEnd(VXEditBox* box) override { note(box, "ended"); }
    void editBoxTextChanged(VXEditBox* box, const std::string& text) override { note(box, "changed:" + text); }
    void editBoxReturn(VXEditBox* box) override { note(box, "return"); }

    int maxLength = -1;
    EditBoxImplIOS* bridge = nullptr;
    Log log;

private:
    void note(VXEditBox* box, const std::string& what) { log.push_back((box == m_pEditBox ? "" : "?") + what); }
};

/** Counts the keyboard's will-show announcements. */
class KeyboardListener : public VXIMEDelegate {
public:
    void keyboardWillShow(VXIMEKeyboardNotificationInfo&) override { ++willShow; }
    int willShow = 0;
};

class EditBoxBridgeTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        box = VXEditBox::create();
        box->retain();
        impl = new RecordingImpl(box);
    }
    void TearDown() override {
        for (EditBoxImplIOS* b : bridges) b->release();
        delete impl;
        box->release();
        ControlsTest::TearDown();
    }
    /** A bridge kept until the test ends. */
    EditBoxImplIOS* make(const VXRect& frame, VXEditBoxImpl* editBox) {
        EditBoxImplIOS* b = EditBoxImplIOS::create(frame, editBox);
        b->retain();
        bridges.push_back(b);
        return b;
    }
    /** A bridge over (100, 200, 200, 30) whose field the edit box reads. */
    EditBoxImplIOS* bridge() {
        EditBoxImplIOS* b = make(VXRect(100, 200, 200, 30), impl);
        impl->bridge = b;
        return b;
    }
    static void type(const std::string& text) {
        VXIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), static_cast<int>(text.size()));
    }
    static void backspace() { VXIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward(); }
    Log taken() {
        Log log = impl->log;
        impl->log.clear();
        return log;
    }

    VXEditBox* box = nullptr;
    RecordingImpl* impl = nullptr;
    std::vector<EditBoxImplIOS*> bridges;
};

TEST_F(EditBoxBridgeTest, TheFieldIsAHiddenWhiteLabelInsetInItsFrame) {
    EditBoxImplIOS* b = bridge();
    CustomUITextField* field = b->getTextField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(b->getEditBox(), impl);
    EXPECT_FALSE(b->isEditState());
    EXPECT_FALSE(field->isVisible());
    EXPECT_TRUE(sameColour(field->getColor(), vxc3(255, 255, 255)));
    EXPECT_FLOAT_EQ(field->getFontSize(), 20);  // two thirds of the frame's height
    EXPECT_EQ(field->getDelegate(), b);
    EXPECT_EQ(field->getParent(), nullptr);
    EXPECT_TRUE(nearRect(field->textRectForBounds(VXRect(0, 0, 200, 30)), VXRect(5, 5, 190, 20)));
    EXPECT_TRUE(nearRect(field->editingRectForBounds(VXRect(0, 0, 200, 30)), VXRect(5, 5, 190, 20)));
    EXPECT_TRUE(nearRect(field->textRectForBounds(VXRect(0, 0, 8, 4)), VXRect(5, 5, 0, 0)));
    EXPECT_TRUE(nearPoint(field->getPosition(), VXPoint(105, 215)));  // left edge, vertical centre

    b->setPosition(VXPoint(10, 20));
    EXPECT_TRUE(nearRect(field->getFrame(), VXRect(10, 20, 200, 30)));
    b->setContentSize(VXSize(100, 50));
    EXPECT_TRUE(nearRect(field->getFrame(), VXRect(10, 20, 100, 50)));
    EXPECT_TRUE(nearPoint(field->getPosition(), VXPoint(15, 45)));
    b->visit();
    EXPECT_TRUE(taken().empty());
}

TEST_F(EditBoxBridgeTest, EditingIsReportedFromOpeningToReturn) {
    EditBoxImplIOS* b = bridge();
    CustomUITextField* field = b->getTextField();
    b->openKeyboard();
    EXPECT_EQ(field->getParent(), scene);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(b->isEditState());
    EXPECT_EQ(taken(), (Log{"began"}));
    b->openKeyboard();  // already editing: nothing more
    EXPECT_TRUE(taken().empty());

    type("ab");
    backspace();
    EXPECT_EQ(taken(), (Log{"changed:ab", "changed:a"}));
    // The text before a return is reported first; the return ends the editing and is not typed.
    type("c\nd");
    EXPECT_STREQ(field->getString(), "ac");
    EXPECT_EQ(taken(), (Log{"changed:ac", "set:ac", "ended", "return", "end"}));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(b->isEditState());
    type("x");
    EXPECT_STREQ(field->getString(), "ac");

    b->openKeyboard();
    b->closeKeyboard();
    EXPECT_EQ(taken(), (Log{"began", "set:ac", "ended", "return", "end"}));
    EXPECT_EQ(field->getParent(), nullptr);
    b->closeKeyboard();  // closed already: nothing
    EXPECT_TRUE(taken().empty());
}

TEST_F(EditBoxBridgeTest, TheMaximumLengthLimitsEveryChange) {
    EditBoxImplIOS* b = bridge();
    CustomUITextField* field = b->getTextField();
    field->setString("abcd");
    struct Case {
        int maxLength, location, length;
        std::string replacement;
        bool allowed;
    } cases[] = {
        {-1, 4, 0, "a very long insertion", true},
        {4, 1, 1, "xy", false},
        {4, 1, 1, "x", true},
        {4, 4, 0, "e", false},
        {4, 3, 1, "", true},
        {5, 4, 0, "\xE3\x81\x8B", true},  // one character of three bytes
        {5, 4, 0, "\xE3\x81\x8B\xE3\x81\x8D", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replacement);
        impl->maxLength = c.maxLength;
        EXPECT_EQ(b->textFieldShouldChangeCharactersInRange(field, c.location, c.length, c.replacement), c.allowed);
    }

    // Typed text is refused as a whole; deleting stays possible.
    impl->maxLength = 5;
    b->openKeyboard();
    taken();
    type("ef");
    EXPECT_STREQ(field->getString(), "abcd");
    type("e");
    backspace();
    EXPECT_STREQ(field->getString(), "abcd");
    EXPECT_EQ(taken(), (Log{"changed:abcde", "changed:abcd"}));
    b->closeKeyboard();
}

TEST_F(EditBoxBridgeTest, AnotherClientTakingTheKeyboardEndsTheEditing) {
    EditBoxImplIOS* first = bridge();
    EditBoxImplIOS* second = make(VXRect(100, 100, 200, 30), impl);
    first->openKeyboard();
    taken();
    second->openKeyboard();
    EXPECT_FALSE(first->isEditState());
    EXPECT_TRUE(second->isEditState());
    EXPECT_EQ(taken(), (Log{"set:", "ended", "return", "end", "began"}));

    // A text field widget takes it the same way.
    ui::TextField* widget = ui::TextField::create();
    widget->setPosition(VXPoint(400, 400));
    group->addWidget(widget);
    tap(1, 400, 400);
    EXPECT_FALSE(second->isEditState());
    EXPECT_EQ(taken(), (Log{"set:", "ended", "return", "end"}));
}

TEST_F(EditBoxBridgeTest, ABridgeGoingAwayTellsNoOneAndLeavesTheScene) {
    EditBoxImplIOS* b = EditBoxImplIOS::create(VXRect(100, 200, 200, 30), impl);
    CustomUITextField* field = b->getTextField();
    field->retain();
    b->openKeyboard();
    taken();
    frame();  // the bridge's last reference goes with the frame's autorelease pool
    EXPECT_EQ(field->getParent(), nullptr);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(field->getDelegate(), nullptr);
    EXPECT_TRUE(taken().empty());
    field->release();

    // Without an edit box the field still edits; nothing is told.
    EditBoxImplIOS* lone = make(VXRect(0, 0, 100, 30), nullptr);
    lone->openKeyboard();
    type("abc\n");
    EXPECT_STREQ(lone->getTextField()->getString(), "abc");
    EXPECT_FALSE(lone->isEditState());
    EXPECT_TRUE(taken().empty());
}

TEST_F(EditBoxBridgeTest, WithoutADesktopViewTheKeyboardAnimationsAreLoggedAndSkipped) {
    ASSERT_EQ(VXDesktopGLView::sharedEGLView(), nullptr);
    EditBoxImplIOS* b = bridge();
    testing::internal::CaptureStdout();
    b->doAnimationWhenKeyboardMoveWithDuration(0.25f, 40);
    b->animationSelector();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("no platform view to move out of the keyboard's way"), std::string::npos) << out;
    EXPECT_NE(out.find("no platform view to announce the keyboard"), std::string::npos) << out;
}

TEST_F(EditBoxBridgeTest, EditingWhileTheKeyboardIsUpAnnouncesItAgainNextFrame) {
    // The desktop view, created headless, makes its own context current: the kit's is made
    // current again at once and once more when the view is gone.
    struct DesktopView {
        DesktopView() {
            VXLaunchOptions::shared().headless = true;
            view = VXDesktopGLView::viewWithFrame(VXRect(0, 0, 800, 480));
            kitCurrent();
        }
        ~DesktopView() {
            if (VXDesktopGLView::sharedEGLView()) VXDesktopGLView::sharedEGLView()->removeFromSuperview();
            kitCurrent();
        }
        static void kitCurrent() {
            VXGLSurface* kit = testkit::glSurface();
            kit->makeCurrent();
            glBindFramebuffer(GL_FRAMEBUFFER, kit->getDefaultFramebuffer());
            glViewport(0, 0, kit->getWidth(), kit->getHeight());
        }
        VXDesktopGLView* view;
    } desktop;
    ASSERT_NE(desktop.view, nullptr);
    desktop.view->setTouchTarget(view);

    KeyboardListener keyboard;
    EditBoxImplIOS* b = bridge();
    b->openKeyboard();  // no keyboard up: no announcement
    b->closeKeyboard();
    frame();
    EXPECT_EQ(keyboard.willShow, 0);

    // Some other field's keyboard comes up.
    const VXRect hidden(0, -192, 800, 192), shown(0, 0, 800, 192);
    desktop.view->onKeyboardNotification(kVXKeyboardWillShow, hidden, shown, 0.25f);
    desktop.view->onKeyboardNotification(kVXKeyboardDidShow, hidden, shown, 0.25f);
    ASSERT_TRUE(desktop.view->isKeyboardShown());
    keyboard.willShow = 0;
    b->openKeyboard();
    EXPECT_EQ(keyboard.willShow, 0);
    frame();
    EXPECT_EQ(keyboard.willShow, 1);
    frame();
    EXPECT_EQ(keyboard.willShow, 1);

    b->doAnimationWhenKeyboardMoveWithDuration(0.25f, 40);
    EXPECT_FLOAT_EQ(desktop.view->getFrame().origin.y, -40);
    b->doAnimationWhenKeyboardMoveWithDuration(0.25f, 0);
    EXPECT_FLOAT_EQ(desktop.view->getFrame().origin.y, 0);
    b->closeKeyboard();
}

}  // namespace
