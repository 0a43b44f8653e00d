// A text widget in a bitmap font described by a font file.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UILABELBMFONT_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UILABELBMFONT_H

#include <string>

#include "Studio/GUI/UIWidget.h"
#include "Studio/Reader/ObjectFactory.h"

namespace vexa {

class VXLabelBMFont;

namespace ui {

/**
 * Text set before the first font file is only stored (nothing is drawn) and shows once a font
 * file arrives. Every font file gets a fresh renderer, white and opaque until the widget's
 * colour or opacity is set again. A label that ignores its custom size (the default) takes the
 * size of its text. No press look, no flips.
 */
class LabelBMFont : public Widget {
public:
    LabelBMFont();
    virtual ~LabelBMFont();

    static LabelBMFont* create();
    /** create(), for the class-name factory. */
    static VXObject* createInstance();
    /** The class's registration with the object factory under its own name. */
    static extension::ObjectFactory::TInfo Type;

    /** A null or empty name does nothing; a font file that does not load leaves the label as
     *  it was (logged). */
    void setFntFile(const char* fileName);
    /** A null text does nothing. */
    void setText(const char* value);
    const char* getStringValue();

    virtual void setAnchorPoint(const VXPoint& pt);
    virtual const VXSize& getContentSize();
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

    void labelBMFontScaleChangedWithSize();

    VXLabelBMFont* m_pLabelBMFontRenderer;
    bool m_bFntFileHasInit;
    std::string m_strFntFileName;
    std::string m_strStringValue;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UILABELBMFONT_H
