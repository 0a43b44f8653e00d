// A progress bar: one image cut to a whole percentage of its length, filling from the left or
// from the right.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UILOADINGBAR_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UILOADINGBAR_H

#include <string>

#include "Studio/GUI/UIWidget.h"
#include "Studio/Reader/ObjectFactory.h"

namespace vexa {
namespace ui {

typedef enum : int {
    /** Fills from the left. */
    LoadingBarTypeLeft = 0,
    /** Fills from the right (the image drawn mirrored outside nine-slice mode). */
    LoadingBarTypeRight = 1,
} LoadingBarType;

/**
 * The full bar is centred on the widget's position and its anchored end stays put while the
 * percentage moves the other end: a plain sprite is cut through its texture rectangle, a
 * nine-slice sprite through its preferred width. The length is the image's width while the bar
 * ignores its custom size (the default), the widget's width otherwise; until it has a length,
 * percentages are ignored. Loading an image into a plain bar shows all of it until the next
 * setPercent. No touches, no press look, no flips.
 */
class LoadingBar : public Widget {
public:
    LoadingBar();
    virtual ~LoadingBar();

    static LoadingBar* create();
    /** create(), for the class-name factory. */
    static VXObject* createInstance();
    /** The class's registration with the object factory under its own name. */
    static extension::ObjectFactory::TInfo Type;

    /** Nothing for the current direction; any other value is stored and changes nothing else. */
    void setDirection(LoadingBarType dir);
    LoadingBarType getDirection() const;
    /** A null or empty name does nothing; an image that does not load leaves the renderer as it
     *  was, and the bar is fitted to it. */
    void loadTexture(const char* texture, TextureResType texType = UI_TEX_TYPE_LOCAL);
    /** 0 to 100; other values, and any value before the bar has a length, are ignored. */
    void setPercent(int percent);
    int getPercent() const;
    /** Replaces the renderer by one of the other kind and reloads the image. */
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const;
    /** Used in nine-slice mode (stored until then). */
    void setCapInsets(const VXRect& capInsets);

    /** The image's size. */
    virtual const VXSize& getContentSize();
    /** Refused (true) in nine-slice mode. */
    virtual void ignoreContentAdaptWithSize(bool ignore);
    virtual VXNode* getVirtualRenderer();
    virtual std::string getDescription() const;

protected:
    virtual void onSizeChanged();
    virtual void initRenderer();
    virtual void updateTextureColor();
    virtual void updateTextureOpacity();
    virtual void updateTextureRGBA();
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model);

    void barRendererScaleChangedWithSize();
    /** The renderer's anchor (and flip outside nine-slice mode) for the direction. */
    void applyDirection();

    LoadingBarType m_eBarType;
    int m_nPercent;
    float m_fTotalLength;
    VXNode* m_pBarRenderer;
    TextureResType m_eRenderBarTexType;
    VXSize m_barRendererTextureSize;
    bool m_bScale9Enabled;
    bool m_bPrevIgnoreSize;
    VXRect m_capInsets;
    std::string m_strTextureFile;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UILOADINGBAR_H
