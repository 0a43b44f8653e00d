// Reads the options of a text field of a layout file into a ui::TextField.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_TEXTFIELDREADER_TEXTFIELDREADER_H
#define VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_TEXTFIELDREADER_TEXTFIELDREADER_H

#include "Studio/Reader/WidgetReader/WidgetReader.h"

namespace vexa {
namespace extension {

/**
 * Placeholder, text, font, touch area, maximum length and password mode; in the JSON form also
 * the text area and alignments. The JSON form reads the length and the password character only
 * when their switch is on; the binary form applies whatever the node stores.
 */
class TextFieldReader : public WidgetReader {
public:
    TextFieldReader();
    virtual ~TextFieldReader();

    static TextFieldReader* getInstance();
    /** getInstance(), for the object factory. */
    static VXObject* createInstance();

    virtual void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsFromBinary(ui::Widget* widget, DocLoader* loader, stExpDocNode* node);

    static ObjectFactory::TInfo Type;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_TEXTFIELDREADER_TEXTFIELDREADER_H
