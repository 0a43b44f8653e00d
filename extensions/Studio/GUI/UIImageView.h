// The image widget: one image from a file or a sprite frame, drawn as a plain sprite or, in
// nine-slice mode, as a nine-slice sprite stretched to the widget's size.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UIIMAGEVIEW_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UIIMAGEVIEW_H

#include <string>

#include "Studio/GUI/UIWidget.h"
#include "Studio/Reader/ObjectFactory.h"

namespace vexa {
namespace ui {

/**
 * An image view that ignores its custom size (the default) takes the size of its image;
 * otherwise the image is scaled (or, in nine-slice mode, stretched) to fill the widget's size.
 * Nine-slice mode never ignores the custom size; leaving it restores the earlier setting. It
 * takes touches only once touch is turned on, and has no press look.
 */
class ImageView : public Widget {
public:
    ImageView();
    virtual ~ImageView();

    static ImageView* create();
    /** create(), for the class-name factory. */
    static VXObject* createInstance();
    /** The class's registration with the object factory under its own name. */
    static extension::ObjectFactory::TInfo Type;

    /** A null or empty name does nothing; otherwise the image (kept when it does not load) is
     *  fitted and given the anchor, flips, colour and opacity again. */
    void loadTexture(const char* fileName, TextureResType texType = UI_TEX_TYPE_LOCAL);
    /** Replaces the renderer by one of the other kind and reloads the image. */
    void setScale9Enabled(bool able);
    bool isScale9Enabled() const;
    /** Used in nine-slice mode (stored until then). */
    void setCapInsets(const VXRect& capInsets);

    virtual void setAnchorPoint(const VXPoint& pt);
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
    virtual void updateFlippedX();
    virtual void updateFlippedY();
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model);

    void imageTextureScaleChangedWithSize();

    bool m_bScale9Enabled;
    bool m_bPrevIgnoreSize;
    VXRect m_capInsets;
    VXNode* m_pImageRenderer;
    std::string m_strTextureFile;
    TextureResType m_eImageTexType;
    VXSize m_imageTextureSize;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UIIMAGEVIEW_H
