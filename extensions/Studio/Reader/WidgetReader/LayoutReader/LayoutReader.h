// Reads the options of a panel of a layout file into a ui::Layout, and the layout part of the
// scroll, list and page views built on it.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_LAYOUTREADER_LAYOUTREADER_H
#define VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_LAYOUTREADER_LAYOUTREADER_H

#include "Studio/Reader/WidgetReader/WidgetReader.h"

namespace vexa {
namespace extension {

/**
 * Size (or the window size under "adaptScreen"), clipping, background colour, gradient and
 * image, and the arrangement type. The JSON form's missing background keys take defaults that
 * depend on the widget's class; the binary form's take zero, and its layout type is set last.
 */
class LayoutReader : public WidgetReader {
public:
    LayoutReader();
    virtual ~LayoutReader();

    static LayoutReader* getInstance();
    /** getInstance(), for the object factory. */
    static VXObject* createInstance();

    virtual void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsFromBinary(ui::Widget* widget, DocLoader* loader, stExpDocNode* node);

    static ObjectFactory::TInfo Type;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_LAYOUTREADER_LAYOUTREADER_H
