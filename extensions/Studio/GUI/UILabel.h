// A text widget in a system font: font name and size, alignment inside a text area, and an
// optional enlargement while pressed.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UILABEL_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UILABEL_H

#include <string>

#include "Studio/GUI/UIWidget.h"
#include "platform/VXFontDefinition.h"
#include "Studio/Reader/ObjectFactory.h"

namespace vexa {

class VXLabelTTF;

namespace ui {

/**
 * A label that ignores its custom size (the default) lays its text out at its natural size and
 * takes that size; otherwise the text is laid out and aligned inside the widget's size. So a
 * text area set while the size is ignored is undone at once.
 *
 * The renderer starts with the system label's defaults ("Helvetica", 12); the stored font name
 * ("Thonburi") and size (10) reach it only through setFontName and setFontSize.
 */
class Label : public Widget {
public:
    Label();
    virtual ~Label();

    static Label* create();
    /** create(), for the class-name factory. */
    static VXObject* createInstance();
    /** The class's registration with the object factory under its own name. */
    static extension::ObjectFactory::TInfo Type;
    virtual bool init();

    /** Renders again only when the text differs. */
    void setText(const std::string& text);
    const char* getStringValue();
    void setFontSize(int size);
    void setFontName(const std::string& name);
    /** The renderer's layout box; see the class comment. */
    void setTextAreaSize(const VXSize& size);
    VXSize getTextAreaSize();
    void setTextHorizontalAlignment(VXTextAlignment alignment);
    void setTextVerticalAlignment(VXVerticalTextAlignment alignment);
    /** Enlarge by 0.5 of scale while pressed; touch itself is turned on apart. */
    void setTouchScaleChangeEnabled(bool enabled);
    bool isTouchScaleChangeEnabled() const;

    virtual void setAnchorPoint(const VXPoint& pt);
    /** The rendered text's size. */
    virtual const VXSize& getContentSize();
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

    void labelScaleChangedWithSize();

    bool m_bTouchScaleChangeEnabled;
    float m_fNormalScaleValueX;
    float m_fNormalScaleValueY;
    std::string m_strFontName;
    int m_nFontSize;
    float m_fOnSelectedScaleOffset;
    VXLabelTTF* m_pLabelRenderer;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UILABEL_H
