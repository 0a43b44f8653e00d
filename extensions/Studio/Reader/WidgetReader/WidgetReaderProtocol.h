// The interface through which the layout reader hands a widget and its options to the reader of
// the widget's class.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_WIDGETREADERPROTOCOL_H
#define VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_WIDGETREADERPROTOCOL_H

#include <rapidjson/document.h>

namespace vexa {

namespace ui {
class Widget;
}

namespace extension {

class DocLoader;
struct stExpDocNode;

/** Readers are shared instances that live for the process; never deleted through this base. */
class WidgetReaderProtocol {
public:
    /** Applies a JSON "options" object to `widget`, a non-null widget of the reader's class. */
    virtual void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) = 0;
    /** Applies the binary form's options node (never null) of the document `loader` holds. */
    virtual void setPropsFromBinary(ui::Widget* widget, DocLoader* loader, stExpDocNode* node) = 0;

protected:
    ~WidgetReaderProtocol() {}
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_WIDGETREADERPROTOCOL_H
