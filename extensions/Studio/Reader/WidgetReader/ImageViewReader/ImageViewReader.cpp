/*
 * Sets a ui::ImageView's image and nine-slice settings from a layout description, through one
 * lazily created ImageViewReader that the object factory hands out. The JSON form loads the image
 * first, then sets the mode. In nine-slice mode it also sets size and cap insets, with defaults of
 * 80 x 80 for the size and 1 x 1 for the inset size. The binary form applies options in stored
 * order, holds the cap insets until the walk ends and sets them only in nine-slice mode.
 */
#include "Studio/Reader/WidgetReader/ImageViewReader/ImageViewReader.h"

#include <cstring>
#include <string>

#include "Studio/GUI/UIImageView.h"
#include "Studio/Json/DictionaryHelper.h"
#include "VXBReader/DocLoader.h"

namespace vexa {
namespace extension {

using ui::Widget;

namespace {

// Created by the first getInstance call and shared by every later call and factory request.
ImageViewReader* instanceImageViewReader = nullptr;

}  // namespace

// Registers createInstance with the object factory under "ImageViewReader".
ObjectFactory::TInfo ImageViewReader::Type("ImageViewReader", &ImageViewReader::createInstance);

ImageViewReader::ImageViewReader() {}

ImageViewReader::~ImageViewReader() {}

ImageViewReader* ImageViewReader::getInstance() {
    if (!instanceImageViewReader) instanceImageViewReader = new ImageViewReader();
    return instanceImageViewReader;
}

VXObject* ImageViewReader::createInstance() { return getInstance(); }

void ImageViewReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    ui::ImageView* imageView = static_cast<ui::ImageView*>(widget);

    // Without a file name the loader is not reached at all.
    const JsonResource image = resourceFromJson(options, "fileNameData");
    if (image.load && image.c_str()) imageView->loadTexture(image.c_str(), image.type);

    // Switching the mode reloads the image into the renderer of the new mode.
    const bool scale9 = dic->getBooleanValue_json(options, "scale9Enable");
    imageView->setScale9Enabled(scale9);
    if (scale9) {
        // This nine-slice size replaces the one from the common properties. For example, a missing
        // scale9Width gives a width of 80.
        imageView->setSize(VXSize(dic->getFloatValue_json(options, "scale9Width", 80.0f),
                                  dic->getFloatValue_json(options, "scale9Height", 80.0f)));
        // A missing inset origin is 0, and a missing inset width or height is 1.
        imageView->setCapInsets(
            VXRect(dic->getFloatValue_json(options, "capInsetsX"), dic->getFloatValue_json(options, "capInsetsY"),
                   dic->getFloatValue_json(options, "capInsetsWidth", 1.0f),
                   dic->getFloatValue_json(options, "capInsetsHeight", 1.0f)));
    }

    // Colour properties are applied last.
    setColorPropsFromJsonDictionary(widget, options);
}

void ImageViewReader::setPropsFromBinary(Widget* widget, DocLoader* loader, stExpDocNode* node) {
    // The common binary pass runs first; basic keys are then consumed again between begin and end.
    WidgetReader::setPropsFromBinary(widget, loader, node);
    beginSetBasicProperties(widget);
    ui::ImageView* imageView = static_cast<ui::ImageView*>(widget);

    VXRect capInsets(0.0f, 0.0f, 0.0f, 0.0f);
    stExpDocNode* children = node->GetChildArray(loader);
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        stExpDocNode* child = children + i;
        if (setBasicPropFromBinary(widget, loader, child)) continue;
        const char* key = child->GetName(loader);
        const std::string value = child->GetValue(loader);
        if (!std::strcmp(key, "scale9Enable")) {
            imageView->setScale9Enabled(valueToBool(value));
        } else if (!std::strcmp(key, "fileNameData")) {
            std::string image;
            const ui::TextureResType type = resourceFromBinary(loader, child, &image);
            // Loaded with no load flag, whatever name resourceFromBinary produces.
            imageView->loadTexture(image.c_str(), type);
        } else if (!std::strcmp(key, "scale9Width")) {
            // Each key changes one side and keeps the other, whether or not nine-slice is on. For
            // example, a 100 x 50 view with scale9Width 30 becomes 30 x 50.
            imageView->setSize(VXSize(valueToFloat(value), imageView->getSize().height));
        } else if (!std::strcmp(key, "scale9Height")) {
            imageView->setSize(VXSize(imageView->getSize().width, valueToFloat(value)));
        } else if (!std::strcmp(key, "capInsetsX")) {
            capInsets.origin.x = valueToFloat(value);
        } else if (!std::strcmp(key, "capInsetsY")) {
            capInsets.origin.y = valueToFloat(value);
        } else if (!std::strcmp(key, "capInsetsWidth")) {
            capInsets.size.width = valueToFloat(value);
        } else if (!std::strcmp(key, "capInsetsHeight")) {
            capInsets.size.height = valueToFloat(value);
        }
    }
    // Uses the mode left by the last scale9Enable entry; insets missing from the node stay 0.
    if (imageView->isScale9Enabled()) imageView->setCapInsets(capInsets);
    // The common size ends the pass: a binary image view is as large as "width" and "height".
    endSetBasicProperties(widget);
}

}  // namespace extension
}  // namespace vexa
