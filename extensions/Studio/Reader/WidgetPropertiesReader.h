// The base of the versioned widget-tree builders, with the rules that map a class name of a
// layout file to a widget class and to its reader.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_WIDGETPROPERTIESREADER_H
#define VEXA_EXTENSIONS_STUDIO_READER_WIDGETPROPERTIESREADER_H

#include <string>

#include <rapidjson/document.h>

#include "foundation/VXObject.h"

namespace vexa {

namespace ui {
class Widget;
}

namespace extension {

class DocLoader;
struct stExpDocNode;
class WidgetReaderProtocol;

/**
 * A builder reads one file and is then destroyed. Widget descriptions nested deeper than
 * kMaxWidgetDepth levels yield no widget (with a log line), so outside files cannot exhaust the
 * stack of the recursive builders or of the widgets' own tree walks.
 */
class WidgetPropertiesReader : public VXObject {
public:
    /** Deepest nesting of widget descriptions built, the root being level 1. */
    static constexpr int kMaxWidgetDepth = 256;

    WidgetPropertiesReader();
    virtual ~WidgetPropertiesReader();

    /** The root of the tree of a parsed JSON file; `fullPath` is the file's folder. */
    virtual ui::Widget* createWidget(const rapidjson::Value& json, const char* fullPath, const char* fileName) = 0;
    /** One widget description and its subtree. */
    virtual ui::Widget* widgetFromJsonDictionary(const rapidjson::Value& data) = 0;
    virtual void setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                        const rapidjson::Value& options) = 0;
    /** The custom-widget hook: the layout reader's parser for the class, if any. */
    virtual void setPropsForAllCustomWidgetFromJsonDictionary(const std::string& classType, ui::Widget* widget,
                                                              const rapidjson::Value& customOptions) = 0;
    /** The root of the tree of a binary document. */
    virtual ui::Widget* createWidgetFromBinary(DocLoader* loader, stExpDocNode* root, const char* fileName) = 0;
    virtual ui::Widget* widgetFromBinary(DocLoader* loader, stExpDocNode* node) = 0;
    virtual void setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget, DocLoader* loader,
                                                stExpDocNode* options) = 0;

    /** The widget class of a class name: "Panel", "TextArea" and "TextButton" read as
     *  "Layout", "Label" and "Button". */
    std::string getGUIClassName(const std::string& name);
    /** The reader class of a class name: "Panel", "LabelArea" and "TextButton" read as
     *  "Layout", "Label" and "Button", then "Reader" is appended. */
    std::string getWidgetReaderClassName(const std::string& classname);
    /** The reader class of a widget by its type ("LayoutReader" for every container, since
     *  the layout test comes first); "WidgetReader" for other widgets; empty for null. */
    std::string getWidgetReaderClassName(ui::Widget* widget);
    /** The factory's object for the widget class of `name` when it is a widget, else null. */
    ui::Widget* createGUI(const std::string& name);
    /** The factory's object registered under `name` when it is a widget reader, else null. */
    WidgetReaderProtocol* createWidgetReaderProtocol(const std::string& name);

protected:
    /** Attaches a built child the way its parent's kind takes children: pages of a page view,
     *  items of a list view, children of anything else. False when the parent cannot take it
     *  (a page that is not a layout). */
    static bool attachChild(ui::Widget* parent, ui::Widget* child);

    std::string m_strFilePath;

private:
    WidgetPropertiesReader(const WidgetPropertiesReader&) = delete;
    WidgetPropertiesReader& operator=(const WidgetPropertiesReader&) = delete;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_WIDGETPROPERTIESREADER_H
