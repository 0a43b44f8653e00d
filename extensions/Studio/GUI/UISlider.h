// A horizontal slider: a track, a progress image filling it from the left up to the value, and a
// ball with a normal, a pressed and a disabled image. The value is a whole percentage.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UISLIDER_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UISLIDER_H

#include <string>

#include "Studio/GUI/UIWidget.h"
#include "Studio/Reader/ObjectFactory.h"

namespace vexa {

class VXSprite;

namespace ui {

typedef enum : int {
    SLIDER_PERCENTCHANGED = 0,
} SliderEventType;

/** The slider listener: a member function of the target, called with the slider and the event. */
typedef void (VXObject::*SEL_SlidPercentChangedEvent)(VXObject* sender, SliderEventType type);
#define sliderpercentchangedselector(_SELECTOR) static_cast<::vexa::ui::SEL_SlidPercentChangedEvent>(&_SELECTOR)

/**
 * The track spans the widget's width centred on its position, so a bar of length L runs from
 * -L/2 to +L/2 in the slider's node space. A touch-down on the slider sets the value from the
 * finger's x and every move sets it again, each time telling the listener (also when the value
 * does not change; a move also skips the widget's own move handling: no focus change, no move
 * event, nothing told to ancestors). setPercent tells no one. Track and progress may be
 * nine-slice sprites; the ball is always plain.
 */
class Slider : public Widget {
public:
    Slider();
    virtual ~Slider();

    static Slider* create();
    /** create(), for the class-name factory. */
    static VXObject* createInstance();
    /** The class's registration with the object factory under its own name. */
    static extension::ObjectFactory::TInfo Type;
    /** The widget's init, then touch on. */
    virtual bool init();

    /** Each loader ignores a null or empty name; an image that does not load leaves its
     *  renderer as it was. The track and progress loaders refit and re-apply the value. */
    void loadBarTexture(const char* fileName, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadProgressBarTexture(const char* fileName, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTextures(const char* normal, const char* pressed, const char* disabled,
                              TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTextureNormal(const char* normal, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTexturePressed(const char* pressed, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTextureDisabled(const char* disabled, TextureResType texType = UI_TEX_TYPE_LOCAL);

    /** Replaces track and progress by renderers of the other kind and reloads them; nine-slice
     *  mode turns ignoring the custom size off, leaving it restores the earlier setting. */
    void setScale9Enabled(bool able);
    bool isScale9Enabled() const;
    /** Used in nine-slice mode (stored until then). */
    void setCapInsetsBarRenderer(const VXRect& capInsets);
    void setCapInsetProgressBarRebderer(const VXRect& capInsets);

    /** Clamped to 0..100; moves the ball and cuts the progress image. */
    void setPercent(int percent);
    int getPercent() const;
    /** The value a ball at node x stands for: ((x + L/2) / L) × 100; 0 while L is 0. */
    float getPercentWithBallPos(float x);

    /** Replaces the listener; the target is not retained. */
    void addEventListenerSlider(VXObject* target, SEL_SlidPercentChangedEvent selector);

    virtual bool onTouchBegan(VXTouch* touch, VXEvent* event);
    virtual void onTouchMoved(VXTouch* touch, VXEvent* event);
    /** The track's size. */
    virtual const VXSize& getContentSize();
    /** Refused (true) in nine-slice mode. */
    virtual void ignoreContentAdaptWithSize(bool ignore);
    /** The track. */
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
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model);

    void barRendererScaleChangedWithSize();
    void progressBarRendererScaleChangedWithSize();
    /** The value for a touch at node x, truncated toward zero and kept in 0..100. */
    int percentAtNodeX(float x);
    void percentChangedEvent();

    VXNode* m_pBarRenderer;
    VXNode* m_pProgressBarRenderer;
    VXSize m_progressBarTextureSize;
    VXSprite* m_pSlidBallNormalRenderer;
    VXSprite* m_pSlidBallPressedRenderer;
    VXSprite* m_pSlidBallDisabledRenderer;
    VXNode* m_pSlidBallRenderer;
    float m_fBarLength;
    int m_nPercent;
    bool m_bScale9Enabled;
    bool m_bPrevIgnoreSize;
    std::string m_strTextureFile;
    std::string m_strProgressBarTextureFile;
    std::string m_strSlidBallNormalTextureFile;
    std::string m_strSlidBallPressedTextureFile;
    std::string m_strSlidBallDisabledTextureFile;
    VXRect m_capInsetsBarRenderer;
    VXRect m_capInsetsProgressBarRenderer;
    VXObject* m_pSliderEventListener;
    SEL_SlidPercentChangedEvent m_pfnSliderEventSelector;
    TextureResType m_eBarTexType;
    TextureResType m_eProgressBarTexType;
    TextureResType m_eBallNTexType;
    TextureResType m_eBallPTexType;
    TextureResType m_eBallDTexType;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UISLIDER_H
