// Reads the options of a button of a layout file into a ui::Button.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_BUTTONREADER_BUTTONREADER_H
#define VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_BUTTONREADER_BUTTONREADER_H

#include "Studio/Reader/WidgetReader/WidgetReader.h"

namespace vexa {
namespace extension {

/**
 * The three state images, nine-slice mode with cap insets and size, and the title. The binary
 * form collects the cap insets, the nine-slice size and the title colour and applies them after
 * the common properties, so a nine-slice button takes its nine-slice size (0 x 0 when the node
 * has none) over "width" and "height".
 */
class ButtonReader : public WidgetReader {
public:
    ButtonReader();
    virtual ~ButtonReader();

    static ButtonReader* getInstance();
    /** getInstance(), for the object factory. */
    static VXObject* createInstance();

    virtual void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsFromBinary(ui::Widget* widget, DocLoader* loader, stExpDocNode* node);

    static ObjectFactory::TInfo Type;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_BUTTONREADER_BUTTONREADER_H
