// The widget-tree builder of layout files of the older editor format (version below 250).
#ifndef VEXA_EXTENSIONS_STUDIO_READER_WIDGETPROPERTIESREADER0250_H
#define VEXA_EXTENSIONS_STUDIO_READER_WIDGETPROPERTIESREADER0250_H

#include "Studio/Reader/WidgetPropertiesReader.h"

namespace vexa {
namespace extension {

/**
 * Knows a fixed table of class names and sets every widget itself. Images are plain file names
 * after the file's folder, or, when a widget's "useMergedTexture" is true, sprite-frame names as
 * they stand. Keys that are absent are mostly left alone rather than defaulted. There is no
 * binary form: its three binary operations give null and do nothing.
 */
class WidgetPropertiesReader0250 : public WidgetPropertiesReader {
public:
    WidgetPropertiesReader0250();
    virtual ~WidgetPropertiesReader0250();

    virtual ui::Widget* createWidget(const rapidjson::Value& json, const char* fullPath, const char* fileName);
    virtual ui::Widget* widgetFromJsonDictionary(const rapidjson::Value& data);
    /** Nothing: the legacy format has no reader objects. */
    virtual void setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                        const rapidjson::Value& options);
    /** Nothing: the legacy format has no custom widgets. */
    virtual void setPropsForAllCustomWidgetFromJsonDictionary(const std::string& classType, ui::Widget* widget,
                                                              const rapidjson::Value& customOptions);
    /** Null. */
    virtual ui::Widget* createWidgetFromBinary(DocLoader* loader, stExpDocNode* root, const char* fileName);
    /** Null. */
    virtual ui::Widget* widgetFromBinary(DocLoader* loader, stExpDocNode* node);
    /** Nothing. */
    virtual void setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget, DocLoader* loader,
                                                stExpDocNode* options);

    /** Each kind's setter applies the common keys first and the colour group last. */
    virtual void setPropsForWidgetFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setColorPropsForWidgetFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForButtonFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForCheckBoxFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForImageViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLabelFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLabelAtlasFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLabelBMFontFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLoadingBarFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForSliderFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForTextFieldFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLayoutFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    /** The whole layout setter first, then the scroll keys. */
    virtual void setPropsForScrollViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);

private:
    ui::Widget* buildWidget(const rapidjson::Value& data, int depth);
    /** The folder followed by `name`, or empty for an absent or empty name. */
    std::string localFileName(const char* name) const;
    /** A legacy image: the frame `name` when merged, else the local file; null for none. */
    const char* imageName(const char* name, bool merged, std::string& storage) const;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_WIDGETPROPERTIESREADER0250_H
