// Reads the options of a scroll view of a layout file into a ui::ScrollView.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_SCROLLVIEWREADER_SCROLLVIEWREADER_H
#define VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_SCROLLVIEWREADER_SCROLLVIEWREADER_H

#include "Studio/Reader/WidgetReader/LayoutReader/LayoutReader.h"

namespace vexa {
namespace extension {

/**
 * Everything the layout reader reads, then the inner container's size, the direction and
 * bouncing. The JSON form applies the colour group a second time, after these keys.
 */
class ScrollViewReader : public LayoutReader {
public:
    ScrollViewReader();
    virtual ~ScrollViewReader();

    static ScrollViewReader* getInstance();
    /** getInstance(), for the object factory. */
    static VXObject* createInstance();

    virtual void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsFromBinary(ui::Widget* widget, DocLoader* loader, stExpDocNode* node);

    static ObjectFactory::TInfo Type;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_SCROLLVIEWREADER_SCROLLVIEWREADER_H
