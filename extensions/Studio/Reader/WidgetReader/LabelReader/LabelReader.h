// Reads the options of a text label of a layout file into a ui::Label.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_LABELREADER_LABELREADER_H
#define VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_LABELREADER_LABELREADER_H

#include "Studio/Reader/WidgetReader/WidgetReader.h"

namespace vexa {
namespace extension {

/**
 * Text, font size and font, text area, alignments and press enlargement. A JSON font name
 * ending in ".ttf" (any case) is a file next to the layout file, any other a font family; the
 * binary form puts the folder before every font name.
 */
class LabelReader : public WidgetReader {
public:
    LabelReader();
    virtual ~LabelReader();

    static LabelReader* getInstance();
    /** getInstance(), for the object factory. */
    static VXObject* createInstance();

    virtual void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsFromBinary(ui::Widget* widget, DocLoader* loader, stExpDocNode* node);

    static ObjectFactory::TInfo Type;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_LABELREADER_LABELREADER_H
