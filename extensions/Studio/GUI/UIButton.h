// The push button: a normal, a pressed and a disabled image (plain or nine-slice sprites, from
// files or sprite frames) and an optional title centred over them.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UIBUTTON_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UIBUTTON_H

#include <string>

#include "Studio/GUI/UIWidget.h"
#include "Studio/Reader/ObjectFactory.h"

namespace vexa {

class VXLabelTTF;

namespace ui {

/**
 * Touch handling and events are the widget's. The press look depends on whether a pressed image
 * was ever loaded: without one, the normal image grows by 0.1 of scale while pressed (turns grey
 * in nine-slice mode); with one, the pressed image replaces the normal one, zooming over 0.05 s
 * when the pressed action is enabled.
 *
 * A button that ignores its custom size (the default) takes the size of its normal image; in
 * nine-slice mode it never ignores it, and each image is stretched to the size with its own cap
 * insets. The title is moved to the centre only when the anchor point is set (and after each
 * image load), not when the size changes later.
 */
class Button : public Widget {
public:
    Button();
    virtual ~Button();

    static Button* create();
    /** create(), for the class-name factory. */
    static VXObject* createInstance();
    /** The class's registration with the object factory under its own name. */
    static extension::ObjectFactory::TInfo Type;
    /** The widget's init, then touch on. */
    virtual bool init();

    /** The normal, pressed and disabled images, all of one type. */
    void loadTextures(const char* normal, const char* selected, const char* disabled,
                      TextureResType texType = UI_TEX_TYPE_LOCAL);
    /** A null or empty name does nothing; otherwise the image (kept when it does not load) is
     *  fitted and given the anchor, flips, colour and opacity again. */
    void loadTextureNormal(const char* normal, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTexturePressed(const char* selected, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureDisabled(const char* disabled, TextureResType texType = UI_TEX_TYPE_LOCAL);

    /** The three images' cap insets, used in nine-slice mode (stored until then). */
    void setCapInsets(const VXRect& capInsets);
    void setCapInsetsNormalRenderer(const VXRect& capInsets);
    void setCapInsetsPressedRenderer(const VXRect& capInsets);
    void setCapInsetsDisabledRenderer(const VXRect& capInsets);

    /** Zoom the pressed image while pressed (only with a pressed image). */
    void setPressedActionEnabled(bool enabled);

    void setTitleText(const std::string& text);
    const char* getTitleText();
    /** Tints the title's displayed colour; the title ignores the widget's colour. */
    void setTitleColor(const vxColor3B& color);
    const vxColor3B& getTitleColor();
    void setTitleFontSize(float size);
    float getTitleFontSize();
    void setTitleFontName(const char* fontName);
    const char* getTitleFontName();

    /** Moves the title back to the centre as well. */
    virtual void setAnchorPoint(const VXPoint& pt);
    /** The normal image's size. */
    virtual const VXSize& getContentSize();
    /** Refused (true) in nine-slice mode. */
    virtual void ignoreContentAdaptWithSize(bool ignore);
    /** The image of the current look: disabled when not bright, else normal or pressed by the
     *  bright style (null for none). */
    virtual VXNode* getVirtualRenderer();
    virtual std::string getDescription() const;

    /** Replaces the three images by renderers of the other kind and reloads them; nine-slice
     *  mode turns ignoring the custom size off, leaving it restores the earlier setting. */
    virtual void setScale9Enabled(bool able);
    bool isScale9Enabled() const;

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

    void normalTextureScaleChangedWithSize();
    void pressedTextureScaleChangedWithSize();
    void disabledTextureScaleChangedWithSize();

    VXNode* m_pButtonNormalRenderer;
    VXNode* m_pButtonClickedRenderer;
    VXNode* m_pButtonDisableRenderer;
    VXLabelTTF* m_pTitleRenderer;
    std::string m_strNormalFileName;
    std::string m_strClickedFileName;
    std::string m_strDisabledFileName;
    bool m_bPrevIgnoreSize;
    bool m_bScale9Enabled;
    VXRect m_capInsetsNormal;
    VXRect m_capInsetsPressed;
    VXRect m_capInsetsDisabled;
    TextureResType m_eNormalTexType;
    TextureResType m_ePressedTexType;
    TextureResType m_eDisabledTexType;
    VXSize m_normalTextureSize;
    VXSize m_pressedTextureSize;
    VXSize m_disabledTextureSize;
    bool m_bPressedActionEnabled;
    vxColor3B m_titleColor;
    float m_fNormalTextureScaleXInSize;
    float m_fNormalTextureScaleYInSize;
    float m_fPressedTextureScaleXInSize;
    float m_fPressedTextureScaleYInSize;
    bool m_bNormalTextureLoaded;
    bool m_bPressedTextureLoaded;
    bool m_bDisabledTextureLoaded;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UIBUTTON_H
