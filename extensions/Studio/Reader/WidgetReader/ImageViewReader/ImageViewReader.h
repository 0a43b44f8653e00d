// Reads the options of a image view of a layout file into a ui::ImageView.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_IMAGEVIEWREADER_IMAGEVIEWREADER_H
#define VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_IMAGEVIEWREADER_IMAGEVIEWREADER_H

#include "Studio/Reader/WidgetReader/WidgetReader.h"

namespace vexa {
namespace extension {

/**
 * The image, nine-slice mode, nine-slice size and cap insets. The JSON form sizes a nine-slice
 * view by "scale9Width" and "scale9Height" (80 x 80 without them); the binary form ends with
 * the common "width" and "height", which replace them.
 */
class ImageViewReader : public WidgetReader {
public:
    ImageViewReader();
    virtual ~ImageViewReader();

    static ImageViewReader* getInstance();
    /** getInstance(), for the object factory. */
    static VXObject* createInstance();

    virtual void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsFromBinary(ui::Widget* widget, DocLoader* loader, stExpDocNode* node);

    static ObjectFactory::TInfo Type;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_IMAGEVIEWREADER_IMAGEVIEWREADER_H
