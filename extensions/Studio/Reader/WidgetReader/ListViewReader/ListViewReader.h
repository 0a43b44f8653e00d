// Reads the options of a list view of a layout file into a ui::ListView.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_LISTVIEWREADER_LISTVIEWREADER_H
#define VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_LISTVIEWREADER_LISTVIEWREADER_H

#include "Studio/Reader/WidgetReader/ScrollViewReader/ScrollViewReader.h"

namespace vexa {
namespace extension {

/**
 * Everything the scroll-view reader reads, then the direction (horizontal by default in the
 * JSON form), the gravity of the items and the margin between them.
 */
class ListViewReader : public ScrollViewReader {
public:
    ListViewReader();
    virtual ~ListViewReader();

    static ListViewReader* getInstance();
    /** getInstance(), for the object factory. */
    static VXObject* createInstance();

    virtual void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsFromBinary(ui::Widget* widget, DocLoader* loader, stExpDocNode* node);

    static ObjectFactory::TInfo Type;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_LISTVIEWREADER_LISTVIEWREADER_H
