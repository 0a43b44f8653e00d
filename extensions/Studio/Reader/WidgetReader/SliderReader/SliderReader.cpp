/*
 * Fills a ui::Slider from a JSON options object or a binary document node, on top of the base
 * widget keys. The JSON path applies the base keys, then the nine-slice switch, bar image, length,
 * ball images, percent and progress bar, and finally colour and anchor. The binary path runs each
 * child through the buffered basic-property handler first and applies the buffered values before
 * its own percent and length.
 */
#include "Studio/Reader/WidgetReader/SliderReader/SliderReader.h"

#include <cstring>
#include <string>

#include "Studio/GUI/UISlider.h"
#include "Studio/Json/DictionaryHelper.h"
#include "VXBReader/DocLoader.h"

namespace vexa {
namespace extension {

using ui::Widget;

namespace {

SliderReader* instanceSliderReader = nullptr;

}  // namespace

ObjectFactory::TInfo SliderReader::Type("SliderReader", &SliderReader::createInstance);

SliderReader::SliderReader() {}

SliderReader::~SliderReader() {}

SliderReader* SliderReader::getInstance() {
    if (!instanceSliderReader) instanceSliderReader = new SliderReader();
    return instanceSliderReader;
}

VXObject* SliderReader::createInstance() { return getInstance(); }

void SliderReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    ui::Slider* slider = static_cast<ui::Slider*>(widget);

    // Read once and kept, since the same flag decides below whether the bar gets the length as its
    // width.
    const bool scale9 = dic->getBooleanValue_json(options, "scale9Enable");
    slider->setScale9Enabled(scale9);
    const float length = dic->getFloatValue_json(options, "length", 290.0f);

    const JsonResource bar = resourceFromJson(options, "barFileNameData");
    if (bar.load) slider->loadBarTexture(bar.c_str(), bar.type);
    // Only the width comes from the length; the height is whatever content height the slider
    // reports after the bar image load, so with a reported 20 and the default length the bar
    // becomes 290 by 20.
    if (scale9) slider->setSize(VXSize(length, slider->getContentSize().height));

    const JsonResource normal = resourceFromJson(options, "ballNormalData");
    if (normal.load) slider->loadSlidBallTextureNormal(normal.c_str(), normal.type);
    const JsonResource pressed = resourceFromJson(options, "ballPressedData");
    if (pressed.load) slider->loadSlidBallTexturePressed(pressed.c_str(), pressed.type);
    const JsonResource disabled = resourceFromJson(options, "ballDisabledData");
    if (disabled.load) slider->loadSlidBallTextureDisabled(disabled.c_str(), disabled.type);

    slider->setPercent(dic->getIntValue_json(options, "percent"));
    const JsonResource progress = resourceFromJson(options, "progressBarData");
    if (progress.load) slider->loadProgressBarTexture(progress.c_str(), progress.type);

    setColorPropsFromJsonDictionary(widget, options);
}

void SliderReader::setPropsFromBinary(Widget* widget, DocLoader* loader, stExpDocNode* node) {
    // Seeds the shared buffer with this widget's position, opacity and anchor and resets its
    // colour to white; endSetBasicProperties must follow before the buffer serves another widget.
    beginSetBasicProperties(widget);
    ui::Slider* slider = static_cast<ui::Slider*>(widget);

    // Held back until after endSetBasicProperties, which sets the size from width and height; a
    // node without these keys gives percent 0 and, for a nine-slice bar, width 0.
    float length = 0.0f;
    int percent = 0;
    stExpDocNode* children = node->GetChildArray(loader);
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        stExpDocNode* child = children + i;
        // Basic keys are consumed here and the loop moves on, so a key name shared with the base
        // set never reaches the branches below.
        if (setBasicPropFromBinary(widget, loader, child)) continue;
        const char* key = child->GetName(loader);
        const std::string value = child->GetValue(loader);
        std::string image;
        if (!std::strcmp(key, "scale9Enable")) {
            slider->setScale9Enabled(valueToBool(value));
        } else if (!std::strcmp(key, "percent")) {
            percent = valueToInt(value);
        } else if (!std::strcmp(key, "barFileNameData")) {
            const ui::TextureResType type = resourceFromBinary(loader, child, &image);
            slider->loadBarTexture(image.c_str(), type);
        } else if (!std::strcmp(key, "ballNormalData")) {
            const ui::TextureResType type = resourceFromBinary(loader, child, &image);
            slider->loadSlidBallTextureNormal(image.c_str(), type);
        } else if (!std::strcmp(key, "ballPressedData")) {
            const ui::TextureResType type = resourceFromBinary(loader, child, &image);
            slider->loadSlidBallTexturePressed(image.c_str(), type);
        } else if (!std::strcmp(key, "ballDisabledData")) {
            const ui::TextureResType type = resourceFromBinary(loader, child, &image);
            slider->loadSlidBallTextureDisabled(image.c_str(), type);
        } else if (!std::strcmp(key, "progressBarData")) {
            const ui::TextureResType type = resourceFromBinary(loader, child, &image);
            slider->loadProgressBarTexture(image.c_str(), type);
        } else if (!std::strcmp(key, "length")) {
            length = valueToFloat(value);
        }
    }
    endSetBasicProperties(widget);

    slider->setPercent(percent);
    // The check reads the slider's current state, so either the node's scale9Enable or an earlier
    // setting counts; width 100 and length 200 on a nine-slice bar end at width 200.
    if (slider->isScale9Enabled()) slider->setSize(VXSize(length, slider->getContentSize().height));
}

}  // namespace extension
}  // namespace vexa
