/*
 * Shared helpers for the two property builders. They map class names written in a file to the
 * names registered with ObjectFactory, and create widgets and widget readers from those names.
 * They also pick the reader for an existing widget by its runtime type and attach a child
 * according to the parent's container kind. No state is held beyond m_strFilePath, which the
 * constructor leaves empty.
 */
#include "Studio/Reader/WidgetPropertiesReader.h"

#include "Studio/GUI/UIButton.h"
#include "Studio/GUI/UICheckBox.h"
#include "Studio/GUI/UIImageView.h"
#include "Studio/GUI/UILabel.h"
#include "Studio/GUI/UILabelAtlas.h"
#include "Studio/GUI/UILabelBMFont.h"
#include "Studio/GUI/UILayout.h"
#include "Studio/GUI/UIListView.h"
#include "Studio/GUI/UILoadingBar.h"
#include "Studio/GUI/UIPageView.h"
#include "Studio/GUI/UIScrollView.h"
#include "Studio/GUI/UISlider.h"
#include "Studio/GUI/UITextField.h"
#include "Studio/GUI/UIWidget.h"
#include "Studio/Reader/ObjectFactory.h"
#include "Studio/Reader/WidgetReader/WidgetReader.h"

namespace vexa {
namespace extension {

using ui::Widget;

WidgetPropertiesReader::WidgetPropertiesReader() : m_strFilePath() {}

WidgetPropertiesReader::~WidgetPropertiesReader() {}

// Turns legacy names into current widget names, so "TextButton" gives "Button"; any other name,
// unknown ones included, passes through unchanged.
std::string WidgetPropertiesReader::getGUIClassName(const std::string& name) {
    if (name == "Panel") return "Layout";
    if (name == "TextArea") return "Label";
    if (name == "TextButton") return "Button";
    return name;
}

// Builds the reader's registered name: "Panel" gives "LayoutReader" and "ImageView" gives
// "ImageViewReader". Here only "LabelArea" maps to Label, so "TextArea" gives "TextAreaReader".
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
    // Null gives an empty name; a widget that matches none of the tests gets the base
    // "WidgetReader".
    if (!widget) return std::string();
    // In this order: containers answer to the layout test before their own.
    if (dynamic_cast<ui::Button*>(widget)) return "ButtonReader";
    if (dynamic_cast<ui::CheckBox*>(widget)) return "CheckBoxReader";
    if (dynamic_cast<ui::ImageView*>(widget)) return "ImageViewReader";
    if (dynamic_cast<ui::LabelAtlas*>(widget)) return "LabelAtlasReader";
    if (dynamic_cast<ui::LabelBMFont*>(widget)) return "LabelBMFontReader";
    if (dynamic_cast<ui::Label*>(widget)) return "LabelReader";
    if (dynamic_cast<ui::LoadingBar*>(widget)) return "LoadingBarReader";
    if (dynamic_cast<ui::Slider*>(widget)) return "SliderReader";
    if (dynamic_cast<ui::TextField*>(widget)) return "TextFieldReader";
    if (dynamic_cast<ui::Layout*>(widget)) return "LayoutReader";
    if (dynamic_cast<ui::ScrollView*>(widget)) return "ScrollViewReader";
    if (dynamic_cast<ui::ListView*>(widget)) return "ListViewReader";
    if (dynamic_cast<ui::PageView*>(widget)) return "PageViewReader";
    return "WidgetReader";
}

Widget* WidgetPropertiesReader::createGUI(const std::string& name) {
    // Returns null when the mapped name is unregistered or its object is not a Widget.
    return dynamic_cast<Widget*>(ObjectFactory::getInstance()->createObject(getGUIClassName(name)));
}

WidgetReaderProtocol* WidgetPropertiesReader::createWidgetReaderProtocol(const std::string& name) {
    // Returns null when `name` is not registered or names something that is not a
    // WidgetReaderProtocol.
    return dynamic_cast<WidgetReaderProtocol*>(ObjectFactory::getInstance()->createObject(name));
}

bool WidgetPropertiesReader::attachChild(Widget* parent, Widget* child) {
    // A page view takes only Layout children, each as a page; any other child is refused with
    // false and not attached. `parent` must not be null, since every branch uses it.
    if (ui::PageView* pageView = dynamic_cast<ui::PageView*>(parent)) {
        ui::Layout* page = dynamic_cast<ui::Layout*>(child);
        if (!page) return false;
        pageView->addPage(page);
    } else if (ui::ListView* listView = dynamic_cast<ui::ListView*>(parent)) {
        // A list view takes the child as a new item at the end of its list rather than as a plain
        // node child.
        listView->pushBackCustomItem(child);
    } else {
        parent->addChild(child);
    }
    return true;
}

}  // namespace extension
}  // namespace vexa
