// Reads the options of a loading bar of a layout file into a ui::LoadingBar.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_LOADINGBARREADER_LOADINGBARREADER_H
#define VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_LOADINGBARREADER_LOADINGBARREADER_H

#include "Studio/Reader/WidgetReader/WidgetReader.h"

namespace vexa {
namespace extension {

/**
 * Texture, nine-slice mode and cap insets, direction and percent. The JSON form's percent
 * defaults to 100; the binary form sets its percent (0 without one) and cap insets last.
 */
class LoadingBarReader : public WidgetReader {
public:
    LoadingBarReader();
    virtual ~LoadingBarReader();

    static LoadingBarReader* getInstance();
    /** getInstance(), for the object factory. */
    static VXObject* createInstance();

    virtual void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsFromBinary(ui::Widget* widget, DocLoader* loader, stExpDocNode* node);

    static ObjectFactory::TInfo Type;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_LOADINGBARREADER_LOADINGBARREADER_H
