// A text widget drawn from a character-map image of equal cells, one cell per byte of its text;
// the usual way to show numbers.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UILABELATLAS_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UILABELATLAS_H

#include <string>

#include "Studio/GUI/UIWidget.h"
#include "Studio/Reader/ObjectFactory.h"

namespace vexa {
namespace ui {

class UIVXLabelAtlas;

/**
 * Draws nothing until setProperty names the character map. A label that ignores its custom size
 * (the default) takes the size of its text: item width × bytes by item height. No press look, no
 * flips.
 */
class LabelAtlas : public Widget {
public:
    LabelAtlas();
    virtual ~LabelAtlas();

    static LabelAtlas* create();
    /** create(), for the class-name factory. */
    static VXObject* createInstance();
    /** The class's registration with the object factory under its own name. */
    static extension::ObjectFactory::TInfo Type;

    /** The text, the character map and its cell size; the first character of startCharMap is
     *  the one the first cell shows (an empty string: character 0). A map that does not load
     *  leaves the drawing as it was (logged); the values are kept for clones all the same. */
    void setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    /** Needs a character map first; before one the text is only stored. */
    void setStringValue(const std::string& value);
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

    void labelAtlasScaleChangedWithSize();

    UIVXLabelAtlas* m_pLabelAtlasRenderer;
    std::string m_strStringValue;
    std::string m_strCharMapFileName;
    int m_nItemWidth;
    int m_nItemHeight;
    std::string m_strStartCharMap;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UILABELATLAS_H
