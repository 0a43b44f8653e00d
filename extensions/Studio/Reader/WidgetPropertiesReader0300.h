// The widget-tree builder of layout files of version 250 and above, JSON and binary.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_WIDGETPROPERTIESREADER0300_H
#define VEXA_EXTENSIONS_STUDIO_READER_WIDGETPROPERTIESREADER0300_H

#include "Studio/Reader/WidgetPropertiesReader.h"

namespace vexa {
namespace extension {

/**
 * Creates each widget through the object factory by its class name and hands it with its
 * options to the reader registered as the class name followed by "Reader" (or, for a class
 * without one, to the reader of the widget's type), then builds and attaches its children in
 * file order. A widget's properties are therefore set before its children exist.
 */
class WidgetPropertiesReader0300 : public WidgetPropertiesReader {
public:
    WidgetPropertiesReader0300();
    virtual ~WidgetPropertiesReader0300();

    virtual ui::Widget* createWidget(const rapidjson::Value& json, const char* fullPath, const char* fileName);
    virtual ui::Widget* widgetFromJsonDictionary(const rapidjson::Value& data);
    virtual void setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                        const rapidjson::Value& options);
    virtual void setPropsForAllCustomWidgetFromJsonDictionary(const std::string& classType, ui::Widget* widget,
                                                              const rapidjson::Value& customOptions);
    virtual ui::Widget* createWidgetFromBinary(DocLoader* loader, stExpDocNode* root, const char* fileName);
    virtual ui::Widget* widgetFromBinary(DocLoader* loader, stExpDocNode* node);
    virtual void setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget, DocLoader* loader,
                                                stExpDocNode* options);

private:
    /** A description and its subtree at nesting level `depth`. */
    ui::Widget* buildWidget(const rapidjson::Value& data, int depth);
    ui::Widget* buildWidget(DocLoader* loader, stExpDocNode* node, int depth);
    /** Parses a custom-properties text and hands it to the custom-widget hook. */
    void applyCustomProperties(const std::string& classType, ui::Widget* widget, const char* text);
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_WIDGETPROPERTIESREADER0300_H
