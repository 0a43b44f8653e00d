// Reads the options of a character-map label of a layout file into a ui::LabelAtlas.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_LABELATLASREADER_LABELATLASREADER_H
#define VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_LABELATLASREADER_LABELATLASREADER_H

#include "Studio/Reader/WidgetReader/WidgetReader.h"

namespace vexa {
namespace extension {

/**
 * Text, character map, cell size and first character, in one setProperty call made only when
 * the character map is a file (resource type 0). A JSON file without a character-map path leaves
 * the label alone; a missing start character reads as the empty one.
 */
class LabelAtlasReader : public WidgetReader {
public:
    LabelAtlasReader();
    virtual ~LabelAtlasReader();

    static LabelAtlasReader* getInstance();
    /** getInstance(), for the object factory. */
    static VXObject* createInstance();

    virtual void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsFromBinary(ui::Widget* widget, DocLoader* loader, stExpDocNode* node);

    static ObjectFactory::TInfo Type;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_LABELATLASREADER_LABELATLASREADER_H
