#include "Studio/Reader/WidgetPropertiesReader.h"

#include "Studio/GUI/UILayout.h"
#include "Studio/GUI/UIWidget.h"
#include "Studio/Reader/ObjectFactory.h"
#include "Studio/Reader/WidgetReader/WidgetReader.h"

namespace vexa {
namespace extension {

using ui::Widget;

WidgetPropertiesReader::WidgetPropertiesReader() : m_strFilePath() {}

WidgetPropertiesReader::~WidgetPropertiesReader() {}

std::string WidgetPropertiesReader::getGUIClassName(const std::string& name) {
    if (name == "Panel") return "Layout";
    if (name == "TextArea") return "Label";
    if (name == "TextButton") return "Button";
    return name;
}

std::string WidgetPropertiesReader::getWidgetReaderClassName(const std::string& classname) {
    std::string readerName = classname;
    if (readerName == "Panel") {
        readerName = "Layout";
    } else if (readerName == "TextButton") {
        readerName = "Button";
    } else if (readerName == "LabelArea") {
        readerName = "Label";
    }
    return readerName + "Reader";
}

std::string WidgetPropertiesReader::getWidgetReaderClassName(Widget* widget) {
    if (!widget) return std::string();
    if (dynamic_cast<ui::Layout*>(widget)) return "LayoutReader";
    return "WidgetReader";
}

Widget* WidgetPropertiesReader::createGUI(const std::string& name) {
    return dynamic_cast<Widget*>(ObjectFactory::getInstance()->createObject(getGUIClassName(name)));
}

WidgetReaderProtocol* WidgetPropertiesReader::createWidgetReaderProtocol(const std::string& name) {
    return dynamic_cast<WidgetReaderProtocol*>(ObjectFactory::getInstance()->createObject(name));
}

bool WidgetPropertiesReader::attachChild(Widget* parent, Widget* child) {
    parent->addChild(child);
    return true;
}

}  // namespace extension
}  // namespace vexa
