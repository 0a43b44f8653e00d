// Reads the options of a check box of a layout file into a ui::CheckBox.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_CHECKBOXREADER_CHECKBOXREADER_H
#define VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_CHECKBOXREADER_CHECKBOXREADER_H

#include "Studio/Reader/WidgetReader/WidgetReader.h"

namespace vexa {
namespace extension {

/**
 * The five images: box, selected box, cross, disabled box and disabled cross. The binary form
 * loads them in the order the node stores them.
 */
class CheckBoxReader : public WidgetReader {
public:
    CheckBoxReader();
    virtual ~CheckBoxReader();

    static CheckBoxReader* getInstance();
    /** getInstance(), for the object factory. */
    static VXObject* createInstance();

    virtual void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsFromBinary(ui::Widget* widget, DocLoader* loader, stExpDocNode* node);

    static ObjectFactory::TInfo Type;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_CHECKBOXREADER_CHECKBOXREADER_H
