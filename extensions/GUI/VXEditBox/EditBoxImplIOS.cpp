/*
 * Connects an edit box implementation to a CustomUITextField and acts as that field's delegate.
 * The label's onTextField… questions are answered through the textField… callbacks, with the
 * result negated so that true from the label's side means refuse. The field is created hidden and
 * retained here. openKeyboard puts it on the running scene above everything and attaches it to the
 * IME, and closeKeyboard detaches and removes it. Text changes reach the edit box delegate through
 * textChanged. Ending the edit rewrites the text, reports end and return, then calls onEndEditing.
 */
#include "GUI/VXEditBox/EditBoxImplIOS.h"

#include "GUI/VXEditBox/CustomUITextField.h"
#include "GUI/VXEditBox/VXEditBox.h"
#include "GUI/VXEditBox/VXEditBoxDelegate.h"
#include "GUI/VXEditBox/VXEditBoxImpl.h"
#include "VXDirector.h"
#include "VXScheduler.h"
#include "layers_scenes_transitions_nodes/VXScene.h"
#include "platform/VXCommon.h"
#include "platform/linux/VXDesktopGLView.h"
#include "script_support/VXScriptSupport.h"

namespace vexa {
namespace extension {

namespace {

// Above anything a scene holds: the field lies over the GL view.
const int kFieldZOrder = 1 << 30;

// Characters of UTF-8 text: every byte that is not a continuation byte starts one.
int characters(const std::string& text) {
    // Example: a word of five letters where one letter takes two bytes is six bytes but counts 5,
    // because its second byte is a continuation byte.
    int count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

}  // namespace

EditBoxImplIOS::EditBoxImplIOS()
    : m_pTextField(nullptr), m_pEditBox(nullptr), m_bEditState(false), m_bAnnouncing(false) {}

EditBoxImplIOS::~EditBoxImplIOS() {
    // A one-frame update may still be pending, and the scheduler must not call it on a destroyed
    // bridge.
    if (m_bAnnouncing) VXDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
    if (m_pTextField) {
        // No delegate first: giving the keyboard up must not reach an engine side being destroyed.
        m_pTextField->setDelegate(nullptr);
        // Stops change reports reaching this bridge while it is being destroyed.
        m_pTextField->setEditingChangedTarget(nullptr, nullptr);
        m_pTextField->resignFirstResponder();
        m_pTextField->removeFromParentAndCleanup(true);
        m_pTextField->release();
        m_pTextField = nullptr;
    }
}

EditBoxImplIOS* EditBoxImplIOS::create(const VXRect& frame, VXEditBoxImpl* editBox) {
    EditBoxImplIOS* bridge = new EditBoxImplIOS();
    if (bridge->initWithFrame(frame, editBox)) {
        bridge->autorelease();
        return bridge;
    }
    delete bridge;
    return nullptr;
}

bool EditBoxImplIOS::initWithFrame(const VXRect& frame, VXEditBoxImpl* editBox) {
    m_bEditState = false;
    CustomUITextField* field = CustomUITextField::create(frame);
    if (!field) return false;
    // create returns an autoreleased field; the retain in setTextField keeps it alive.
    setTextField(field);
    field->setColor(vxc3(255, 255, 255));
    field->setVerticalAlignment(kVXVerticalTextAlignmentCenter);
    field->setDelegate(this);
    // Hidden until it is needed.
    field->setVisible(false);
    // Each text change in the field calls textChanged on this bridge.
    field->setEditingChangedTarget(this, callfunc_selector(EditBoxImplIOS::textChanged));
    m_pEditBox = editBox;
    return true;
}

void EditBoxImplIOS::setTextField(CustomUITextField* textField) {
    if (textField == m_pTextField) return;
    // The new field is retained before the old one is released, so passing the current field again
    // cannot free it.
    VX_SAFE_RETAIN(textField);
    VX_SAFE_RELEASE(m_pTextField);
    m_pTextField = textField;
}

// Keyboard.

void EditBoxImplIOS::openKeyboard() {
    if (!m_pTextField) return;
    VXScene* scene = VXDirector::sharedDirector()->getRunningScene();
    if (!scene) {
        VXLog("EditBoxImplIOS: no running scene to show the edit field on");
    } else if (m_pTextField->getParent() != scene) {
        m_pTextField->removeFromParentAndCleanup(false);
        scene->addChild(m_pTextField, kFieldZOrder);
    }
    // Without a scene the field still takes the keyboard; it just has no parent to draw under.
    m_pTextField->becomeFirstResponder();
}

void EditBoxImplIOS::closeKeyboard() {
    if (!m_pTextField) return;
    m_pTextField->resignFirstResponder();
    // The field is only detached here; this bridge's retain keeps it for the next openKeyboard.
    m_pTextField->removeFromParentAndCleanup(true);
}

// Only the frame origin changes, and the field lays its text out again from the frame.
void EditBoxImplIOS::setPosition(const VXPoint& pos) {
    if (!m_pTextField) return;
    VXRect frame = m_pTextField->getFrame();
    frame.origin = pos;
    m_pTextField->setFrame(frame);
}

void EditBoxImplIOS::setContentSize(const VXSize& size) {
    if (!m_pTextField) return;
    VXRect frame = m_pTextField->getFrame();
    frame.size = size;
    m_pTextField->setFrame(frame);
}

// The field draws as a child of the scene, so this bridge has nothing of its own to draw.
void EditBoxImplIOS::visit() {}

void EditBoxImplIOS::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance) {
    if (VXDesktopGLView* view = VXDesktopGLView::sharedEGLView()) {
        view->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
    } else {
        VXLog("EditBoxImplIOS: no platform view to move out of the keyboard's way");
    }
}

void EditBoxImplIOS::animationSelector() {
    if (VXDesktopGLView* view = VXDesktopGLView::sharedEGLView()) {
        view->doAnimationWhenAnotherEditBeClicked();
    } else {
        VXLog("EditBoxImplIOS: no platform view to announce the keyboard");
    }
}

// A one-shot update: it unschedules itself and clears the flag before announcing, so it runs once
// per request.
void EditBoxImplIOS::update(float dt) {
    VX_UNUSED_PARAM(dt);
    m_bAnnouncing = false;
    VXDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
    animationSelector();
}

// The field's delegate.

bool EditBoxImplIOS::textFieldShouldBeginEditing(CustomUITextField* textField) {
    VX_UNUSED_PARAM(textField);
    m_bEditState = true;
    VXDesktopGLView* view = VXDesktopGLView::sharedEGLView();
    if (view && view->isKeyboardShown()) {
        // Another field's keyboard is up: announce it again for this one on the next frame.
        VXDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(this, 0, false);
        m_bAnnouncing = true;
    }
    if (m_pEditBox) {
        VXEditBoxDelegate* delegate = m_pEditBox->getDelegate();
        if (delegate) delegate->editBoxEditingDidBegin(m_pEditBox->getVXEditBox());
    }
    scriptEvent("began");
    return true;
}

bool EditBoxImplIOS::textFieldShouldEndEditing(CustomUITextField* textField) {
    VX_UNUSED_PARAM(textField);
    m_bEditState = false;
    // Without an edit box there is nothing to write back, but the edit still ends.
    if (!m_pEditBox) return true;
    // A copy: the implementation may hand out its own storage.
    const std::string text = m_pEditBox->getText() ? m_pEditBox->getText() : "";
    // Writes the text back, then tells the delegate about the end before the return, and only then
    // calls onEndEditing.
    m_pEditBox->setText(text.c_str());
    if (VXEditBoxDelegate* delegate = m_pEditBox->getDelegate()) {
        delegate->editBoxEditingDidEnd(m_pEditBox->getVXEditBox());
        delegate->editBoxReturn(m_pEditBox->getVXEditBox());
    }
    scriptEvent("ended");
    scriptEvent("return");
    m_pEditBox->onEndEditing();
    return true;
}

bool EditBoxImplIOS::textFieldShouldChangeCharactersInRange(CustomUITextField* textField, int rangeLocation,
                                                            int rangeLength, const std::string& replacement) {
    VX_UNUSED_PARAM(rangeLocation);
    if (!m_pEditBox || !textField) return true;
    const int maxLength = m_pEditBox->getMaxLength();
    // A negative maximum means there is no limit.
    if (maxLength < 0) return true;
    const int current = characters(textField->getString());
    // Example: maximum 5 and 4 characters. Inserting "ab" gives 4 − 0 + 2 = 6 and is refused;
    // deleting gives 4 − 1 + 0 = 3 and is allowed.
    return current - rangeLength + characters(replacement) <= maxLength;
}

bool EditBoxImplIOS::textFieldShouldReturn(CustomUITextField* textField) {
    // Gives the keyboard up, which leads through the detach question to textFieldShouldEndEditing.
    if (textField == m_pTextField && m_pTextField) m_pTextField->resignFirstResponder();
    return false;
}

void EditBoxImplIOS::textChanged() {
    if (!m_pEditBox) return;
    if (VXEditBoxDelegate* delegate = m_pEditBox->getDelegate()) {
        const char* text = m_pEditBox->getText();
        delegate->editBoxTextChanged(m_pEditBox->getVXEditBox(), text ? text : "");
    }
    scriptEvent("changed");
}

// Logs the dropped event name only when the edit box has a script handler and a script engine
// exists.
void EditBoxImplIOS::scriptEvent(const char* event) {
    if (!m_pEditBox || !m_pEditBox->getVXEditBox()) return;
    if (m_pEditBox->getVXEditBox()->getScriptEditBoxHandler() == 0) return;
    if (!VXScriptEngineManager::sharedManager()->getScriptEngine()) return;
    VXLog("EditBoxImplIOS: the script engine takes no edit-box events; \"%s\" is dropped", event);
}

// The label's questions, answered by the callbacks above.

bool EditBoxImplIOS::onTextFieldAttachWithIME(VXTextFieldTTF* sender) {
    // textFieldShouldBeginEditing always says yes, so attaching is never refused.
    return !textFieldShouldBeginEditing(static_cast<CustomUITextField*>(sender));
}

bool EditBoxImplIOS::onTextFieldDetachWithIME(VXTextFieldTTF* sender) {
    return !textFieldShouldEndEditing(static_cast<CustomUITextField*>(sender));
}

bool EditBoxImplIOS::onTextFieldInsertText(VXTextFieldTTF* sender, const char* text, int length) {
    CustomUITextField* field = static_cast<CustomUITextField*>(sender);
    // CustomUITextField passes a return as a separate single-character insert, so this test
    // catches it.
    if (length == 1 && text[0] == '\n') {
        // Refused either way: the return ends the editing but is never typed.
        textFieldShouldReturn(field);
        return true;
    }
    // Typing appends at the end, so the replaced range starts at the current character count and
    // is empty.
    const int location = field->getCharCount();
    return !textFieldShouldChangeCharactersInRange(field, location, 0, std::string(text, static_cast<size_t>(length)));
}

bool EditBoxImplIOS::onTextFieldDeleteBackward(VXTextFieldTTF* sender, const char* deletedText, int length) {
    VX_UNUSED_PARAM(deletedText);
    VX_UNUSED_PARAM(length);
    CustomUITextField* field = static_cast<CustomUITextField*>(sender);
    // Backspace removes the last character: a range of length 1, ending at the text's end.
    const int location = field->getCharCount() - 1;
    return !textFieldShouldChangeCharactersInRange(field, location, 1, "");
}

}  // namespace extension
}  // namespace vexa
