/*
 * Fills a ui::ScrollView from either a JSON options object or a binary document node, after the
 * layout reader has applied its own keys to the same widget. The JSON path always sets inner size,
 * direction and bouncing, falling back to defaults, and then reapplies colour, opacity, anchor and
 * flips. The binary path walks the node's children once and sets direction and bouncing as it
 * meets them. It holds the inner width and height until the loop ends, so both go in with one
 * call.
 */
#include "Studio/Reader/WidgetReader/ScrollViewReader/ScrollViewReader.h"

#include <cstring>
#include <string>

#include "Studio/GUI/UIScrollView.h"
#include "Studio/Json/DictionaryHelper.h"
#include "VXBReader/DocLoader.h"

namespace vexa {
namespace extension {

using ui::Widget;

namespace {

ScrollViewReader* instanceScrollViewReader = nullptr;

}  // namespace

ObjectFactory::TInfo ScrollViewReader::Type("ScrollViewReader", &ScrollViewReader::createInstance);

ScrollViewReader::ScrollViewReader() {}

ScrollViewReader::~ScrollViewReader() {}

ScrollViewReader* ScrollViewReader::getInstance() {
    if (!instanceScrollViewReader) instanceScrollViewReader = new ScrollViewReader();
    return instanceScrollViewReader;
}

VXObject* ScrollViewReader::createInstance() { return getInstance(); }

void ScrollViewReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    LayoutReader::setPropsFromJsonDictionary(widget, options);
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    ui::ScrollView* scrollView = static_cast<ui::ScrollView*>(widget);

    scrollView->setInnerContainerSize(VXSize(dic->getFloatValue_json(options, "innerWidth", 200.0f),
                                             dic->getFloatValue_json(options, "innerHeight", 200.0f)));
    // The direction is read as a float, so it is truncated to an int before the cast to the enum;
    // a missing key gives 1.
    scrollView->setDirection(
        static_cast<ui::SCROLLVIEW_DIR>(truncatedToInt(dic->getFloatValue_json(options, "direction", 1.0f))));
    scrollView->setBounceEnabled(dic->getBooleanValue_json(options, "bounceEnable"));

    setColorPropsFromJsonDictionary(widget, options);
}

void ScrollViewReader::setPropsFromBinary(Widget* widget, DocLoader* loader, stExpDocNode* node) {
    LayoutReader::setPropsFromBinary(widget, loader, node);
    ui::ScrollView* scrollView = static_cast<ui::ScrollView*>(widget);

    // Both sides start at 0: a node with only innerWidth 500 ends in setInnerContainerSize(500,
    // 0).
    VXSize inner(0.0f, 0.0f);
    stExpDocNode* children = node->GetChildArray(loader);
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        stExpDocNode* child = children + i;
        const char* key = child->GetName(loader);
        if (!std::strcmp(key, "innerWidth")) {
            inner.width = valueToFloat(child->GetValue(loader));
        } else if (!std::strcmp(key, "innerHeight")) {
            inner.height = valueToFloat(child->GetValue(loader));
        } else if (!std::strcmp(key, "direction")) {
            scrollView->setDirection(static_cast<ui::SCROLLVIEW_DIR>(valueToInt(child->GetValue(loader))));
        } else if (!std::strcmp(key, "bounceEnable")) {
            scrollView->setBounceEnabled(valueToBool(child->GetValue(loader)));
        }
    }
    // Also without the keys: the view then keeps the inner container at its own size.
    scrollView->setInnerContainerSize(inner);
}

}  // namespace extension
}  // namespace vexa
