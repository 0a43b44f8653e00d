// Reads the options of a slider of a layout file into a ui::Slider.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_SLIDERREADER_SLIDERREADER_H
#define VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_SLIDERREADER_SLIDERREADER_H

#include "Studio/Reader/WidgetReader/WidgetReader.h"

namespace vexa {
namespace extension {

/**
 * Bar, progress-bar and ball images, the nine-slice bar's length and the percent. The JSON form
 * sizes a nine-slice bar right after its image (length 290 by default) and sets the percent
 * before the progress bar; the binary form sets the percent and then the length last.
 */
class SliderReader : public WidgetReader {
public:
    SliderReader();
    virtual ~SliderReader();

    static SliderReader* getInstance();
    /** getInstance(), for the object factory. */
    static VXObject* createInstance();

    virtual void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsFromBinary(ui::Widget* widget, DocLoader* loader, stExpDocNode* node);

    static ObjectFactory::TInfo Type;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_SLIDERREADER_SLIDERREADER_H
