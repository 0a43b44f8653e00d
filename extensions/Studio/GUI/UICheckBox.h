// A two-state toggle drawn from up to five images: the box, the box while pressed, the check
// mark (front cross), and disabled versions of the box and the mark.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UICHECKBOX_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UICHECKBOX_H

#include <string>

#include "Studio/GUI/UIWidget.h"
#include "Studio/Reader/ObjectFactory.h"

namespace vexa {

class VXSprite;

namespace ui {

typedef enum : int {
    CHECKBOX_STATE_EVENT_SELECTED = 0,
    CHECKBOX_STATE_EVENT_UNSELECTED = 1,
} CheckBoxEventType;

/** The check-box listener: a member function of the target, called with the box and the state
 *  it entered. */
typedef void (VXObject::*SEL_SelectedStateEvent)(VXObject* sender, CheckBoxEventType type);
#define checkboxselectedeventselector(_SELECTOR) static_cast<::vexa::ui::SEL_SelectedStateEvent>(&_SELECTOR)

/**
 * A tap (a touch lifted while the finger is over the box) toggles the state and then tells the
 * check-box listener; a lift elsewhere sends nothing at all, not even the touch listener's
 * cancel. setSelectedState changes the state silently. Each image is stretched on its own to the
 * widget's size unless the box ignores its custom size (the default), in which case the box
 * takes the size of its background image. There is no nine-slice mode.
 */
class CheckBox : public Widget {
public:
    CheckBox();
    virtual ~CheckBox();

    static CheckBox* create();
    /** create(), for the class-name factory. */
    static VXObject* createInstance();
    /** The class's registration with the object factory under its own name. */
    static extension::ObjectFactory::TInfo Type;
    /** The widget's init, unselected, touch on. */
    virtual bool init();

    /** The five images, all of one type, in the order of the loaders below. */
    void loadTextures(const char* backGround, const char* backGroundSelected, const char* cross,
                      const char* backGroundDisabled, const char* frontCrossDisabled,
                      TextureResType texType = UI_TEX_TYPE_LOCAL);
    /** A null or empty name does nothing; otherwise the image (kept when it does not load) is
     *  fitted and given the anchor, flips, colour and opacity again. */
    void loadTextureBackGround(const char* backGround, TextureResType type = UI_TEX_TYPE_LOCAL);
    void loadTextureBackGroundSelected(const char* backGroundSelected, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureFrontCross(const char* cross, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureBackGroundDisabled(const char* backGroundDisabled, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureFrontCrossDisabled(const char* frontCrossDisabled, TextureResType texType = UI_TEX_TYPE_LOCAL);

    /** Shows or hides the cross; no event. */
    void setSelectedState(bool selected);
    bool getSelectedState() const;

    /** Replaces the check-box listener; the target is not retained. */
    void addEventListenerCheckBox(VXObject* target, SEL_SelectedStateEvent selector);

    virtual void setAnchorPoint(const VXPoint& pt);
    /** Toggles on a lift over the box (see the class comment). */
    virtual void onTouchEnded(VXTouch* touch, VXEvent* event);
    /** The background image's size. */
    virtual const VXSize& getContentSize();
    /** The background renderer. */
    virtual VXNode* getVirtualRenderer();
    virtual std::string getDescription() const;

protected:
    virtual void onSizeChanged();
    virtual void initRenderer();
    virtual void onPressStateChangedToNormal();
    virtual void onPressStateChangedToPressed();
    virtual void onPressStateChangedToDisabled();
    virtual void updateTextureColor();
    virtual void updateTextureOpacity();
    virtual void updateTextureRGBA();
    virtual void updateFlippedX();
    virtual void updateFlippedY();
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model);

    /** The loaders' shared steps for one renderer. */
    void loadImage(VXSprite* renderer, std::string* storedName, TextureResType* storedType, const char* name,
                   TextureResType type);
    /** Fits one renderer to the size (the background also sets the size while ignoring it). */
    void fitRenderer(VXSprite* renderer);
    void selectedEvent();
    void unSelectedEvent();

    VXSprite* m_pBackGroundBoxRenderer;
    VXSprite* m_pBackGroundSelectedBoxRenderer;
    VXSprite* m_pFrontCrossRenderer;
    VXSprite* m_pBackGroundBoxDisabledRenderer;
    VXSprite* m_pFrontCrossDisabledRenderer;
    bool m_bIsSelected;
    VXObject* m_pCheckBoxEventListener;
    SEL_SelectedStateEvent m_pfnCheckBoxEventSelector;
    TextureResType m_eBackGroundTexType;
    TextureResType m_eBackGroundSelectedTexType;
    TextureResType m_eFrontCrossTexType;
    TextureResType m_eBackGroundDisabledTexType;
    TextureResType m_eFrontCrossDisabledTexType;
    std::string m_strBackGroundFileName;
    std::string m_strBackGroundSelectedFileName;
    std::string m_strFrontCrossFileName;
    std::string m_strBackGroundDisabledFileName;
    std::string m_strFrontCrossDisabledFileName;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UICHECKBOX_H
