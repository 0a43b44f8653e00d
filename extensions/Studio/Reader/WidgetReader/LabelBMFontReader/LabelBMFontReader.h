// Reads the options of a bitmap-font label of a layout file into a ui::LabelBMFont.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_LABELBMFONTREADER_LABELBMFONTREADER_H
#define VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_LABELBMFONTREADER_LABELBMFONTREADER_H

#include "Studio/Reader/WidgetReader/WidgetReader.h"

namespace vexa {
namespace extension {

/**
 * The font file (resource type 0 only: a bitmap font never comes from a sprite frame) and the
 * text, "Text Label" when the JSON form names none.
 */
class LabelBMFontReader : public WidgetReader {
public:
    LabelBMFontReader();
    virtual ~LabelBMFontReader();

    static LabelBMFontReader* getInstance();
    /** getInstance(), for the object factory. */
    static VXObject* createInstance();

    virtual void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsFromBinary(ui::Widget* widget, DocLoader* loader, stExpDocNode* node);

    static ObjectFactory::TInfo Type;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_LABELBMFONTREADER_LABELBMFONTREADER_H
