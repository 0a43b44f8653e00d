/*
 * Registers a reader named "PageViewReader" with the object factory and hands both the JSON and
 * the binary form straight to the layout reader, adding no keys of its own. One lazily built
 * instance serves getInstance and the factory alike.
 */
#include "Studio/Reader/WidgetReader/PageViewReader/PageViewReader.h"

#include "Studio/GUI/UIPageView.h"

namespace vexa {
namespace extension {

using ui::Widget;

namespace {

PageViewReader* instancePageViewReader = nullptr;

}  // namespace

ObjectFactory::TInfo PageViewReader::Type("PageViewReader", &PageViewReader::createInstance);

PageViewReader::PageViewReader() {}

PageViewReader::~PageViewReader() {}

PageViewReader* PageViewReader::getInstance() {
    // Created on first request and never freed here, so every caller gets the same object.
    if (!instancePageViewReader) instancePageViewReader = new PageViewReader();
    return instancePageViewReader;
}

VXObject* PageViewReader::createInstance() { return getInstance(); }

void PageViewReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    LayoutReader::setPropsFromJsonDictionary(widget, options);
}

void PageViewReader::setPropsFromBinary(Widget* widget, DocLoader* loader, stExpDocNode* node) {
    LayoutReader::setPropsFromBinary(widget, loader, node);
}

}  // namespace extension
}  // namespace vexa
