/*
 * Fills a loading bar from the JSON or binary form of a layout node through one shared reader
 * instance. The JSON path loads the texture, then sets nine-slice state, cap insets, size,
 * direction and percent in that order. The binary path runs the base binary reader, then handles
 * each child. It loads the texture and sets nine-slice and direction as they are met, but holds
 * the cap insets and percent until the loop and endSetBasicProperties are done.
 */
#include "Studio/Reader/WidgetReader/LoadingBarReader/LoadingBarReader.h"

#include <cstring>
#include <string>

#include "Studio/GUI/UILoadingBar.h"
#include "Studio/Json/DictionaryHelper.h"
#include "VXBReader/DocLoader.h"

namespace vexa {
namespace extension {

using ui::Widget;

namespace {

LoadingBarReader* instanceLoadingBarReader = nullptr;

}  // namespace

ObjectFactory::TInfo LoadingBarReader::Type("LoadingBarReader", &LoadingBarReader::createInstance);

LoadingBarReader::LoadingBarReader() {}

LoadingBarReader::~LoadingBarReader() {}

LoadingBarReader* LoadingBarReader::getInstance() {
    if (!instanceLoadingBarReader) instanceLoadingBarReader = new LoadingBarReader();
    return instanceLoadingBarReader;
}

VXObject* LoadingBarReader::createInstance() { return getInstance(); }

void LoadingBarReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    ui::LoadingBar* bar = static_cast<ui::LoadingBar*>(widget);

    const JsonResource texture = resourceFromJson(options, "textureData");
    // Loads only when resourceFromJson marks the texture to load and yields a path.
    if (texture.load && texture.c_str()) bar->loadTexture(texture.c_str(), texture.type);

    const bool scale9 = dic->getBooleanValue_json(options, "scale9Enable");
    bar->setScale9Enabled(scale9);
    // Insets and size come from the file only for a nine-slice bar; inset width and height fall
    // back to 1.
    if (scale9) {
        bar->setCapInsets(
            VXRect(dic->getFloatValue_json(options, "capInsetsX"), dic->getFloatValue_json(options, "capInsetsY"),
                   dic->getFloatValue_json(options, "capInsetsWidth", 1.0f),
                   dic->getFloatValue_json(options, "capInsetsHeight", 1.0f)));
        bar->setSize(VXSize(dic->getFloatValue_json(options, "width"), dic->getFloatValue_json(options, "height")));
    }
    bar->setDirection(static_cast<ui::LoadingBarType>(dic->getIntValue_json(options, "direction")));
    // An absent percent reads as 100 here but as 0 in the binary form.
    bar->setPercent(dic->getIntValue_json(options, "percent", 100));

    setColorPropsFromJsonDictionary(widget, options);
}

void LoadingBarReader::setPropsFromBinary(Widget* widget, DocLoader* loader, stExpDocNode* node) {
    // The base binary reader runs over the whole node before this reader's own pass.
    WidgetReader::setPropsFromBinary(widget, loader, node);
    beginSetBasicProperties(widget);
    ui::LoadingBar* bar = static_cast<ui::LoadingBar*>(widget);

    // Insets the node does not give stay 0; each inset key overwrites one field.
    VXRect capInsets(0.0f, 0.0f, 0.0f, 0.0f);
    int percent = 0;
    stExpDocNode* children = node->GetChildArray(loader);
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        stExpDocNode* child = children + i;
        if (setBasicPropFromBinary(widget, loader, child)) continue;
        const char* key = child->GetName(loader);
        const std::string value = child->GetValue(loader);
        if (!std::strcmp(key, "scale9Enable")) {
            bar->setScale9Enabled(valueToBool(value));
        } else if (!std::strcmp(key, "textureData")) {
            std::string image;
            const ui::TextureResType type = resourceFromBinary(loader, child, &image);
            // Loaded as soon as the child is read, for whatever type resourceFromBinary returns,
            // even with an empty path.
            bar->loadTexture(image.c_str(), type);
        } else if (!std::strcmp(key, "capInsetsX")) {
            capInsets.origin.x = valueToFloat(value);
        } else if (!std::strcmp(key, "capInsetsY")) {
            capInsets.origin.y = valueToFloat(value);
        } else if (!std::strcmp(key, "capInsetsWidth")) {
            capInsets.size.width = valueToFloat(value);
        } else if (!std::strcmp(key, "capInsetsHeight")) {
            capInsets.size.height = valueToFloat(value);
        } else if (!std::strcmp(key, "direction")) {
            bar->setDirection(static_cast<ui::LoadingBarType>(valueToInt(value)));
        } else if (!std::strcmp(key, "percent")) {
            percent = valueToInt(value);
        }
    }
    endSetBasicProperties(widget);

    // After the texture and the size, whatever order the node stores them in.
    bar->setPercent(percent);
    // Checked after the loop, so a scale9Enable child stored after the inset keys still makes them
    // apply.
    if (bar->isScale9Enabled()) bar->setCapInsets(capInsets);
}

}  // namespace extension
}  // namespace vexa
