// Reads the options of a page view of a layout file into a ui::PageView.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_PAGEVIEWREADER_PAGEVIEWREADER_H
#define VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_PAGEVIEWREADER_PAGEVIEWREADER_H

#include "Studio/Reader/WidgetReader/LayoutReader/LayoutReader.h"

namespace vexa {
namespace extension {

/**
 * Exactly what the layout reader reads; the pages are the children the tree builder adds.
 */
class PageViewReader : public LayoutReader {
public:
    PageViewReader();
    virtual ~PageViewReader();

    static PageViewReader* getInstance();
    /** getInstance(), for the object factory. */
    static VXObject* createInstance();

    virtual void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsFromBinary(ui::Widget* widget, DocLoader* loader, stExpDocNode* node);

    static ObjectFactory::TInfo Type;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_PAGEVIEWREADER_PAGEVIEWREADER_H
