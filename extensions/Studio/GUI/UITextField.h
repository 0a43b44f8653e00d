// A one-line text-input widget: a touch opens the keyboard, typed text shows in a system-font
// label (a grey placeholder while empty), with an optional character limit and password mask.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UITEXTFIELD_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UITEXTFIELD_H

#include <string>

#include "Studio/GUI/UIWidget.h"
#include "platform/VXFontDefinition.h"
#include "Studio/Reader/ObjectFactory.h"

namespace vexa {
namespace ui {

class UIVXTextField;

typedef enum : int {
    TEXTFIELD_EVENT_ATTACH_WITH_IME = 0,
    TEXTFIELD_EVENT_DETACH_WITH_IME = 1,
    TEXTFIELD_EVENT_INSERT_TEXT = 2,
    TEXTFIELD_EVENT_DELETE_BACKWARD = 3,
} TextFieldEventType;

/** The text-field listener: a member function of the target, called with the field and the
 *  keyboard action. */
typedef void (VXObject::*SEL_TextFieldEvent)(VXObject* sender, TextFieldEventType type);
#define textfieldeventselector(_SELECTOR) static_cast<::vexa::ui::SEL_TextFieldEvent>(&_SELECTOR)

/**
 * Keyboard actions reach the listener one frame late, from the widget's per-frame update (which
 * runs while the widget is in the running scene): each kind at most once per frame, in the
 * order attached, detached, inserted, deleted. A field that ignores its custom size (the
 * default) takes the size of its label.
 */
class TextField : public Widget {
public:
    TextField();
    virtual ~TextField();

    static TextField* create();
    /** create(), for the class-name factory. */
    static VXObject* createInstance();
    /** The class's registration with the object factory under its own name. */
    static extension::ObjectFactory::TInfo Type;
    /** The widget's init, then touch on. */
    virtual bool init();
    /** The widget's, then the per-frame update. */
    virtual void onEnter();
    /** Reports the keyboard actions recorded since the last frame. */
    virtual void update(float dt);

    /** Cut to the limit when it applies; in password mode it is typed in again, so event 2
     *  follows at the next update. */
    void setText(const std::string& text);
    /** The text itself, also in password mode. */
    const char* getStringValue();
    void setPlaceHolder(const std::string& value);
    void setFontSize(int size);
    void setFontName(const std::string& name);
    void setTextAreaSize(const VXSize& size);
    void setTextHorizontalAlignment(VXTextAlignment alignment);
    void setTextVerticalAlignment(VXVerticalTextAlignment alignment);
    /** The size of the touch area (used for hit testing only once switched on). */
    void setTouchSize(const VXSize& size);
    VXSize getTouchSize() const;
    /** Hit testing by the touch area, centred like the widget by its anchor point. */
    void setTouchAreaEnabled(bool enabled);

    void setMaxLengthEnabled(bool enable);
    bool isMaxLengthEnabled();
    void setMaxLength(int length);
    int getMaxLength();
    void setPasswordEnabled(bool enable);
    bool isPasswordEnabled();
    /** One printable ASCII character other than the space (others are refused). */
    void setPasswordStyleText(const char* styleText);

    void setAttachWithIME(bool attach);
    bool getAttachWithIME();
    void setDetachWithIME(bool detach);
    bool getDetachWithIME();
    void setInsertText(bool insert);
    bool getInsertText();
    void setDeleteBackward(bool deleteBackward);
    bool getDeleteBackward();

    /** Replaces the listener; the target is not retained. */
    void addEventListenerTextField(VXObject* target, SEL_TextFieldEvent selector);

    virtual void setAnchorPoint(const VXPoint& pt);
    virtual bool hitTest(const VXPoint& pt);
    /** Opens the keyboard when the touch is taken. */
    virtual bool onTouchBegan(VXTouch* touch, VXEvent* event);
    /** The label's size. */
    virtual const VXSize& getContentSize();
    virtual VXNode* getVirtualRenderer();
    virtual std::string getDescription() const;
    /** Closes the keyboard. */
    virtual void didNotSelectSelf();

protected:
    virtual void onSizeChanged();
    virtual void initRenderer();
    virtual void updateTextureColor();
    virtual void updateTextureOpacity();
    virtual void updateTextureRGBA();
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model);

    void textfieldRendererScaleChangedWithSize();
    void raise(TextFieldEventType type);

    UIVXTextField* m_pTextFieldRenderer;
    float m_fTouchWidth;
    float m_fTouchHeight;
    bool m_bUseTouchArea;
    VXObject* m_pTextFieldEventListener;
    SEL_TextFieldEvent m_pfnTextFieldEventSelector;
    std::string m_strPasswordStyleText;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UITEXTFIELD_H
