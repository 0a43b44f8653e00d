// The editable label: insertion and deletion of UTF-8 text, the placeholder, secure entry, the
// delegate's refusals and the keyboard, through the dispatcher and through SDL's text events.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "VXConfiguration.h"
#include "VXDirector.h"
#include "VXDrawHelpers.h"
#include "VXPixels.h"
#include "VXTestGL.h"
#include "foundation/VXAutoreleasePool.h"
#include "platform/VXEGLView.h"
#include "platform/VXEGLViewProtocol.h"
#include "platform/linux/VXDesktopGLView.h"
#include "platform/linux/VXInputSDL.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXRunLoop.h"
#include "shaders/vxGLStateCache.h"
#include "text_input_node/VXIMEDispatcher.h"
#include "text_input_node/VXTextFieldTTF.h"
#include "textures/VXTextureCache.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// Records what the field asks of the keyboard.
class KeyboardView : public VXEGLViewProtocol {
public:
    // Sets an 800×480 frame; the borrowed log gets true for each request to open the keyboard and
    // false for each request to close it.
    explicit KeyboardView(std::vector<bool>* log) : m_log(log) { setFrameSize(800, 480); }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool open) override { m_log->push_back(open); }

private:
    std::vector<bool>* m_log;
};

// A field that shows what its label displays.
class Field : public VXTextFieldTTF {
public:
    // The field is autoreleased, so it lives until the pool is popped, at the latest in TearDown.
    static Field* make(const char* placeholder = "name?") {
        Field* f = new Field();
        f->initWithPlaceHolder(placeholder, "Helvetica", 20);
        f->autorelease();
        return f;
    }
    // Exposes the label's displayed string, which may be the placeholder or bullets, unlike
    // getString, which is the typed text.
    const std::string& shown() const { return m_string; }
};

// Answers and records every question.
class Delegate : public VXTextFieldDelegate {
public:
    // The field's delegate callbacks return true to refuse, so a default Delegate lets everything
    // through and leaves drawing to the field.
    bool refuseAttach = false, refuseDetach = false, refuseInsert = false, refuseDelete = false, drawsField = false;
    std::vector<std::string> inserted;
    std::vector<std::string> deleted;
    // A node released when "\n" is offered, so a test can drop the field's last reference in the
    // middle of the field's own insertion.
    VXNode* releaseOnNewline = nullptr;

    bool onTextFieldAttachWithIME(VXTextFieldTTF*) override { return refuseAttach; }
    bool onTextFieldDetachWithIME(VXTextFieldTTF*) override { return refuseDetach; }
    bool onTextFieldInsertText(VXTextFieldTTF*, const char* text, int length) override {
        // Records exactly length bytes, which shows how the field splits a text around a newline.
        inserted.emplace_back(text, static_cast<size_t>(length));
        if (releaseOnNewline && inserted.back() == "\n") {
            releaseOnNewline->release();
            releaseOnNewline = nullptr;
        }
        return refuseInsert;
    }
    // Records the bytes of the character about to be deleted, not the remaining text.
    bool onTextFieldDeleteBackward(VXTextFieldTTF*, const char* text, int length) override {
        deleted.emplace_back(text, static_cast<size_t>(length));
        return refuseDelete;
    }
    // Returning true makes the field draw nothing of its own.
    bool onDraw(VXTextFieldTTF*) override { return drawsField; }
};

// Counts the keyboard notifications it is given.
class KeyboardWatcher : public VXIMEDelegate {
public:
    std::vector<std::string> seen;
    void keyboardWillShow(VXIMEKeyboardNotificationInfo& info) override { note("willShow", info); }
    void keyboardDidShow(VXIMEKeyboardNotificationInfo& info) override { note("didShow", info); }
    void keyboardWillHide(VXIMEKeyboardNotificationInfo& info) override { note("willHide", info); }
    void keyboardDidHide(VXIMEKeyboardNotificationInfo& info) override { note("didHide", info); }

private:
    void note(const char* what, const VXIMEKeyboardNotificationInfo& info) {
        // A duration of zero or less is marked in the entry, so a missing duration shows up in
        // comparisons.
        seen.push_back(std::string(what) + (info.duration > 0 ? "" : " without a duration"));
    }
};

VXIMEDispatcher* dispatcher() { return VXIMEDispatcher::sharedDispatcher(); }

class TextFieldTest : public GLTest {
protected:
    // The director takes the recording view, so every keyboard request made by a field lands in
    // the keyboard vector.
    void SetUp() override {
        GLTest::SetUp();
        VXConfiguration::sharedConfiguration()->gatherGPUInfo();
        VXDirector::sharedDirector()->setOpenGLView(new KeyboardView(&keyboard));
    }
    void TearDown() override {
        // The pool is popped while the view is still set, because destroying an attached field
        // closes the keyboard through it.
        VXPoolManager::sharedPoolManager()->pop();
        VXDirector::sharedDirector()->setOpenGLView(nullptr);
        VXTextureCache::purgeSharedTextureCache();
        GLTest::TearDown();
    }
    // One entry per keyboard request: true opens it, false closes it.
    std::vector<bool> keyboard;
};

}  // namespace

TEST_F(TextFieldTest, InsertsAndDeletesWholeUTF8Characters) {
    Field* field = Field::make();
    // While the typed text is empty, the label shows the placeholder.
    EXPECT_EQ(field->shown(), "name?");
    EXPECT_STREQ(field->getString(), "");
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_EQ(keyboard, std::vector<bool>{true});

    // Bytes are not characters: 1 + 2 bytes and then 3 + 1 bytes give 7 bytes but 4 characters.
    dispatcher()->dispatchInsertText("a\xC3\xA9", 3);        // a, é
    dispatcher()->dispatchInsertText("\xE3\x81\x8B!", 4);    // か, !
    EXPECT_STREQ(field->getString(), "a\xC3\xA9\xE3\x81\x8B!");
    EXPECT_STREQ(field->getContentText(), field->getString());
    EXPECT_EQ(field->getCharCount(), 4);
    EXPECT_EQ(field->shown(), field->getString());

    // Each deletion removes the whole last character: first "!" (1 byte), then the 3-byte
    // character at once.
    dispatcher()->dispatchDeleteBackward();
    EXPECT_EQ(field->getCharCount(), 3);
    dispatcher()->dispatchDeleteBackward();  // three bytes at once
    EXPECT_STREQ(field->getString(), "a\xC3\xA9");
    EXPECT_EQ(field->getCharCount(), 2);
    dispatcher()->dispatchDeleteBackward();
    EXPECT_STREQ(field->getString(), "a");

    // The last character gone: the placeholder shows, the count is 0; a further delete is nothing.
    dispatcher()->dispatchDeleteBackward();
    EXPECT_STREQ(field->getString(), "");
    EXPECT_EQ(field->getCharCount(), 0);
    EXPECT_EQ(field->shown(), "name?");
    // Deleting from an empty field neither goes negative nor asks anything.
    dispatcher()->dispatchDeleteBackward();
    EXPECT_EQ(field->getCharCount(), 0);

    // Only the length given is taken.
    dispatcher()->dispatchInsertText("xyz", 2);
    EXPECT_STREQ(field->getString(), "xy");
    ASSERT_TRUE(field->detachWithIME());
    // Detaching closes the keyboard, adding a false after the true from attaching.
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
}

TEST_F(TextFieldTest, ANewlineEndsTheInsertionAndDetaches) {
    Field* field = Field::make();
    Delegate delegate;
    field->setDelegate(&delegate);
    ASSERT_TRUE(field->attachWithIME());

    // ab is inserted, the newline is offered, the field detaches; cd is lost.
    dispatcher()->dispatchInsertText("ab\ncd", 5);
    EXPECT_STREQ(field->getString(), "ab");
    // The text before the newline and the newline itself are offered as two separate insert
    // questions.
    EXPECT_EQ(delegate.inserted, (std::vector<std::string>{"ab", "\n"}));
    EXPECT_FALSE(dispatcher()->isAttached(field));
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));

    // A delegate that takes the newline over keeps the field attached.
    ASSERT_TRUE(field->attachWithIME());
    delegate.inserted.clear();
    delegate.refuseInsert = true;
    // Called directly rather than through the dispatcher; because the delegate refuses, the
    // newline does not end the input.
    field->insertText("\n", 1);
    EXPECT_TRUE(dispatcher()->isAttached(field));
    // Refusing the text refuses the newline handling of the same call: one question only.
    delegate.inserted.clear();
    // The refusal of "xy" ends the call, so neither the newline nor "z" is offered and the text
    // stays "ab".
    field->insertText("xy\nz", 4);
    EXPECT_EQ(delegate.inserted, (std::vector<std::string>{"xy"}));
    EXPECT_STREQ(field->getString(), "ab");
    EXPECT_TRUE(dispatcher()->isAttached(field));

    // A refused deletion leaves the field as it is; the delegate saw the last character.
    delegate.refuseDelete = true;
    // The delegate is shown "b", the character that would go.
    field->deleteBackward();
    EXPECT_EQ(delegate.deleted, (std::vector<std::string>{"b"}));
    EXPECT_STREQ(field->getString(), "ab");

    // Refused detachment and attachment.
    delegate.refuseDetach = true;
    EXPECT_FALSE(field->detachWithIME());
    delegate.refuseDetach = false;
    EXPECT_TRUE(field->detachWithIME());
    delegate.refuseAttach = true;
    EXPECT_FALSE(field->attachWithIME());
    // Refused calls add nothing: the two trues and falses come from the newline detach and the
    // detach at 369 and the attaches before each.
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false, true, false}));
}

TEST_F(TextFieldTest, ADelegateMayDropTheFieldWhenItsInputEnds) {
    Field* field = Field::make();
    field->retain();
    // The pop drops the pool's hold from make, leaving the retain as the only reference.
    VXPoolManager::sharedPoolManager()->pop();  // the delegate now holds the only reference
    Delegate delegate;
    delegate.releaseOnNewline = field;
    field->setDelegate(&delegate);
    ASSERT_TRUE(field->attachWithIME());
    // The delegate releases the field while it handles the newline; the keyboard still closes
    // exactly once.
    dispatcher()->dispatchInsertText("ok\n", 3);
    EXPECT_EQ(delegate.inserted, (std::vector<std::string>{"ok", "\n"}));
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
    // The field detached, so the later text reaches no field.
    dispatcher()->dispatchInsertText("late", 4);  // nothing attached
}

TEST_F(TextFieldTest, SecureEntryShowsOneBulletPerCharacter) {
    Field* field = Field::make();
    field->setString("\xC3\xA9x");
    field->setSecureTextEntry(true);
    // One bullet per character, not per byte: the 2-byte character and x give two bullets, while
    // getString keeps the real bytes.
    EXPECT_EQ(field->shown(), "\xE2\x80\xA2\xE2\x80\xA2");
    EXPECT_STREQ(field->getString(), "\xC3\xA9x");
    EXPECT_EQ(field->getCharCount(), 2);
    field->setString("\xC3\xA9");
    EXPECT_EQ(field->shown(), "\xE2\x80\xA2");
    field->setSecureTextEntry(false);
    EXPECT_EQ(field->shown(), "\xC3\xA9");

    // The placeholder is never masked, and follows changes while the input is empty.
    field->setSecureTextEntry(true);
    // A null string empties the text, and the placeholder shows unmasked.
    field->setString(nullptr);
    EXPECT_EQ(field->shown(), "name?");
    field->setPlaceHolder("password");
    EXPECT_STREQ(field->getPlaceHolder(), "password");
    EXPECT_EQ(field->shown(), "password");
    field->setString("k");
    // With text present, a new placeholder leaves the display alone.
    field->setPlaceHolder("other");
    EXPECT_EQ(field->shown(), "\xE2\x80\xA2");
}

TEST_F(TextFieldTest, ThePlaceholderDrawsInItsOwnColour) {
    Field* field = Field::make("MMMM");
    field->setColor(vxColor3B{255, 255, 255});
    // The getter returns a pointer to the colour stored in the field, not a copy: it stays the
    // same after a set, and writes through it reach the next draw.
    vxColor3B* placeholder = field->getColorSpaceHolder();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->r, 127);  // grey until set
    field->setColorSpaceHolder(vxColor3B{0, 255, 0});
    EXPECT_EQ(placeholder, field->getColorSpaceHolder());
    EXPECT_EQ(placeholder->g, 255) << "the pointer shows the field's own colour";
    // Written through the pointer: the draw below is blue.
    placeholder->g = 0;
    placeholder->b = 255;
    // Centred in the 800×480 view, so the 200×80 search box from (300, 200) covers the label.
    field->setPosition(VXPoint(400, 240));

    // Resets the GL state cache before rendering, then keeps the pixel with the largest r + g + b,
    // starting from opaque black.
    auto drawAndFindInk = [&](RGBA* brightest) {
        vxGLInvalidateStateCache();
        const Frame frame = renderNode(field);
        *brightest = RGBA{0, 0, 0, 255};
        for (int y = 200; y < 280; ++y) {
            for (int x = 300; x < 500; ++x) {
                const RGBA c = frame.at(x, y);
                if (c.r + c.g + c.b > brightest->r + brightest->g + brightest->b) *brightest = c;
            }
        }
    };

    RGBA ink;
    drawAndFindInk(&ink);
    // The placeholder "MMMM" draws in the blue written through the pointer, not in the node's
    // white.
    EXPECT_LT(ink.r, 10);
    EXPECT_GT(ink.b, 200);
    // The node's own colour is back after the draw.
    EXPECT_EQ(field->getColor().r, 255);

    field->setString("MMMM");
    // With text set, the label draws in the node's white, so red and blue are both high.
    drawAndFindInk(&ink);
    EXPECT_GT(ink.r, 200);
    EXPECT_GT(ink.b, 200);

    // A delegate that draws the field itself: nothing of the field's own.
    Delegate delegate;
    delegate.drawsField = true;
    field->setDelegate(&delegate);
    // The delegate claims the draw, so nothing brighter than near black appears in the box.
    drawAndFindInk(&ink);
    EXPECT_LT(ink.r + ink.g + ink.b, 10);
}

TEST_F(TextFieldTest, DestroyingTheFieldThatHasTheKeyboardClosesIt) {
    Field* field = Field::make();
    field->retain();
    ASSERT_TRUE(field->attachWithIME());
    // The release drops the retain and the pop drops the autorelease, so the field is destroyed
    // while attached, and that closes the keyboard.
    field->release();
    VXPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));

    // A field without the keyboard leaves it alone.
    Field* other = Field::make();
    (void)other;
    // The other field was never attached, so destroying it sends no close.
    VXPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
}

// The whole road: SDL events into the desktop view, through the dispatcher.
class TextFieldSDLTest : public ::testing::Test {
protected:
    // Runs headless and flushes SDL events left by earlier tests, so pump sees only what each test
    // pushes; the director gets the platform view, which the test queries as first responder.
    void SetUp() override {
        VXLaunchOptions::shared().headless = true;
        view = VXDesktopGLView::viewWithFrame(VXRect(0, 0, 480, 320), kVXColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES);
        ASSERT_NE(view, nullptr);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        VXConfiguration::sharedConfiguration()->gatherGPUInfo();
        VXDirector::sharedDirector()->setOpenGLView(new VXEGLView());
    }
    // The pool is popped before the view goes, so fields are destroyed while the view still
    // exists; the run loop's stepped flag is cleared for the next test.
    void TearDown() override {
        VXPoolManager::sharedPoolManager()->pop();
        VXTextureCache::purgeSharedTextureCache();
        VXDirector::sharedDirector()->setOpenGLView(nullptr);
        if (VXDesktopGLView::sharedEGLView()) VXDesktopGLView::sharedEGLView()->removeFromSuperview();
        VXRunLoop::main().setStepped(false);
    }
    // Builds a zeroed SDL event: the text is copied bounded by the event's buffer, and a key-down
    // gets the pressed state and key; nothing is handled until pump.
    static void push(Uint32 type, const char* text, SDL_Keycode key = 0) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        if (type == SDL_TEXTINPUT) SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
        if (type == SDL_KEYDOWN) {
            e.key.state = SDL_PRESSED;
            e.key.keysym.sym = key;
        }
        SDL_PushEvent(&e);
    }
    // Drains the queued SDL events through the view's input into the dispatcher.
    void pump() { view->input().pump(); }

    VXDesktopGLView* view = nullptr;
};

TEST_F(TextFieldSDLTest, TypedTextBackspaceAndReturnEditTheAttachedField) {
    // Created before attaching, so it is listed in time to see willShow.
    KeyboardWatcher watcher;
    Field* field = Field::make();
    Field* other = Field::make();
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(view->isFirstResponder()) << "attaching opened the keyboard";
    // didShow arrives only after a refresh of the run loop, not during attachWithIME.
    VXRunLoop::main().runRefreshes(1);  // the keyboard finishes its slide
    EXPECT_EQ(watcher.seen, (std::vector<std::string>{"willShow", "didShow"}));

    push(SDL_TEXTINPUT, "h\xC3\xA9");
    push(SDL_TEXTINPUT, "\xE2\x82\xAC");  // €
    pump();
    // The two events add 3 and then 3 bytes, giving 6 bytes and 3 characters.
    EXPECT_STREQ(field->getString(), "h\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(field->getCharCount(), 3);
    EXPECT_STREQ(other->getString(), "");

    push(SDL_KEYDOWN, nullptr, SDLK_BACKSPACE);
    push(SDL_KEYDOWN, nullptr, SDLK_BACKSPACE);
    pump();
    // Each backspace removes one whole character: first the 3-byte one, then the 2-byte one.
    EXPECT_STREQ(field->getString(), "h");

    field->setSecureTextEntry(true);
    push(SDL_TEXTINPUT, "\xC3\xA9");
    pump();
    // Masking covers the text typed before it was switched on too: "h" plus the new character give
    // two bullets.
    EXPECT_EQ(field->shown(), "\xE2\x80\xA2\xE2\x80\xA2");

    // Return: the field detaches and closes the keyboard; later typing goes nowhere.
    push(SDL_KEYDOWN, nullptr, SDLK_RETURN);
    push(SDL_TEXTINPUT, "z");
    pump();
    EXPECT_FALSE(dispatcher()->isAttached(field));
    EXPECT_FALSE(view->isFirstResponder());
    // "z" comes after Return in the same pump and is not inserted, because the field has already
    // detached.
    EXPECT_STREQ(field->getString(), "h\xC3\xA9");
    // The third notification, after willShow and didShow, is willHide.
    EXPECT_EQ(watcher.seen.at(2), "willHide");

    // The placeholder after deleting everything.
    ASSERT_TRUE(field->attachWithIME());
    push(SDL_KEYDOWN, nullptr, SDLK_BACKSPACE);
    push(SDL_KEYDOWN, nullptr, SDLK_BACKSPACE);
    pump();
    // Two backspaces remove both characters of "h" plus the 2-byte one, so the placeholder shows
    // again.
    EXPECT_EQ(field->shown(), "name?");
    EXPECT_EQ(field->getCharCount(), 0);
    EXPECT_TRUE(field->detachWithIME());
}
