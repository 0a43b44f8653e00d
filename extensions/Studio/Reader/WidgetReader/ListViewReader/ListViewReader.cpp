/*
 * Fills a list view from the JSON or binary form of a layout node. It first runs the scroll-view
 * reader over the same options, then sets direction, gravity and item margin on top. One shared
 * reader instance serves the object factory through createInstance.
 */
#include "Studio/Reader/WidgetReader/ListViewReader/ListViewReader.h"

#include <cstring>
#include <string>

#include "Studio/GUI/UIListView.h"
#include "Studio/Json/DictionaryHelper.h"
#include "VXBReader/DocLoader.h"

namespace vexa {
namespace extension {

using ui::Widget;

namespace {

ListViewReader* instanceListViewReader = nullptr;

}  // namespace

ObjectFactory::TInfo ListViewReader::Type("ListViewReader", &ListViewReader::createInstance);

ListViewReader::ListViewReader() {}

ListViewReader::~ListViewReader() {}

ListViewReader* ListViewReader::getInstance() {
    if (!instanceListViewReader) instanceListViewReader = new ListViewReader();
    return instanceListViewReader;
}

VXObject* ListViewReader::createInstance() { return getInstance(); }

void ListViewReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    ScrollViewReader::setPropsFromJsonDictionary(widget, options);
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    ui::ListView* listView = static_cast<ui::ListView*>(widget);

    // Horizontal unless the file says otherwise; the list ignores directions other than 1 and 2.
    listView->setDirection(
        static_cast<ui::SCROLLVIEW_DIR>(truncatedToInt(dic->getFloatValue_json(options, "direction", 2.0f))));
    // When absent, gravity falls back to 3 and the margin to getFloatValue_json's own fallback.
    listView->setGravity(static_cast<ui::ListViewGravity>(dic->getIntValue_json(options, "gravity", 3)));
    listView->setItemsMargin(dic->getFloatValue_json(options, "itemMargin"));
}

void ListViewReader::setPropsFromBinary(Widget* widget, DocLoader* loader, stExpDocNode* node) {
    // The scroll-view pass comes first, so the three keys below are set after everything that
    // reader sets.
    ScrollViewReader::setPropsFromBinary(widget, loader, node);
    ui::ListView* listView = static_cast<ui::ListView*>(widget);

    stExpDocNode* children = node->GetChildArray(loader);
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        stExpDocNode* child = children + i;
        // Children are not offered to setBasicPropFromBinary here, and any key other than the
        // three below is skipped.
        const char* key = child->GetName(loader);
        if (!std::strcmp(key, "direction")) {
            // Read as an integer, with no fallback when the child is absent, instead of the JSON
            // form's 2.0.
            listView->setDirection(static_cast<ui::SCROLLVIEW_DIR>(valueToInt(child->GetValue(loader))));
        } else if (!std::strcmp(key, "gravity")) {
            listView->setGravity(static_cast<ui::ListViewGravity>(valueToInt(child->GetValue(loader))));
        } else if (!std::strcmp(key, "itemMargin")) {
            listView->setItemsMargin(valueToFloat(child->GetValue(loader)));
        }
    }
}

}  // namespace extension
}  // namespace vexa
