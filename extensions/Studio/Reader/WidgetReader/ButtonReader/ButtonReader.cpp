/*
 * Sets a ui::Button's three state images, nine-slice settings and title from a layout description,
 * through one lazily created ButtonReader that the object factory hands out. The JSON form reads
 * each key directly, with defaults for a missing title colour, font size and font name. The binary
 * form walks the option nodes in stored order, lets the common reader consume the basic keys, and
 * applies cap insets, nine-slice size and title colour once the walk ends. Both forms begin with
 * the common WidgetReader properties; only the JSON form ends with the colour properties.
 */
#include "Studio/Reader/WidgetReader/ButtonReader/ButtonReader.h"

#include <cstring>
#include <string>

#include "Studio/GUI/UIButton.h"
#include "Studio/Json/DictionaryHelper.h"
#include "VXBReader/DocLoader.h"
#include "platform/VXGL.h"

namespace vexa {
namespace extension {

using ui::Widget;

namespace {

// Created by the first getInstance call; every later call and every factory request returns this
// same object.
ButtonReader* instanceButtonReader = nullptr;

}  // namespace

// Registers createInstance with the object factory under "ButtonReader", the name the widget
// builder looks up for the class "Button".
ObjectFactory::TInfo ButtonReader::Type("ButtonReader", &ButtonReader::createInstance);

ButtonReader::ButtonReader() {}

ButtonReader::~ButtonReader() {}

ButtonReader* ButtonReader::getInstance() {
    if (!instanceButtonReader) instanceButtonReader = new ButtonReader();
    return instanceButtonReader;
}

VXObject* ButtonReader::createInstance() { return getInstance(); }

void ButtonReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    ui::Button* button = static_cast<ui::Button*>(widget);

    // The mode first, so that the images go into the renderers of that mode.
    const bool scale9 = dic->getBooleanValue_json(options, "scale9Enable");
    button->setScale9Enabled(scale9);

    const JsonResource normal = resourceFromJson(options, "normalData");
    // When load is false the state's image is not touched, and the button keeps whatever texture
    // it had.
    if (normal.load) button->loadTextureNormal(normal.c_str(), normal.type);
    const JsonResource pressed = resourceFromJson(options, "pressedData");
    if (pressed.load) button->loadTexturePressed(pressed.c_str(), pressed.type);
    const JsonResource disabled = resourceFromJson(options, "disabledData");
    if (disabled.load) button->loadTextureDisabled(disabled.c_str(), disabled.type);

    if (scale9) {
        button->setCapInsets(
            VXRect(dic->getFloatValue_json(options, "capInsetsX"), dic->getFloatValue_json(options, "capInsetsY"),
                   dic->getFloatValue_json(options, "capInsetsWidth"),
                   dic->getFloatValue_json(options, "capInsetsHeight")));
        // The nine-slice size is set only when both keys exist; otherwise the size from the common
        // properties stays.
        if (dic->checkObjectExist_json(options, "scale9Width") && dic->checkObjectExist_json(options, "scale9Height")) {
            button->setSize(VXSize(dic->getFloatValue_json(options, "scale9Width"),
                                   dic->getFloatValue_json(options, "scale9Height")));
        }
    }
    // A missing text keeps the current title. Each colour channel defaults to 255, so a lone
    // textColorR of 0 gives (0, 255, 255).
    if (const char* text = dic->getStringValue_json(options, "text")) button->setTitleText(text);
    button->setTitleColor(colourOf(dic->getIntValue_json(options, "textColorR", 255),
                                   dic->getIntValue_json(options, "textColorG", 255),
                                   dic->getIntValue_json(options, "textColorB", 255)));
    button->setTitleFontSize(dic->getFloatValue_json(options, "fontSize", 14.0f));
    // fontSize defaults to 14, and fontName falls back to a fixed default name.
    button->setTitleFontName(dic->getStringValue_json(options, "fontName", "微软雅黑"));

    // Colour properties are applied last, after the title and images.
    setColorPropsFromJsonDictionary(widget, options);
}

void ButtonReader::setPropsFromBinary(Widget* widget, DocLoader* loader, stExpDocNode* node) {
    // The common binary pass runs first. The node is then walked again, with basic keys consumed
    // between beginSetBasicProperties and endSetBasicProperties.
    WidgetReader::setPropsFromBinary(widget, loader, node);
    beginSetBasicProperties(widget);
    ui::Button* button = static_cast<ui::Button*>(widget);

    VXRect capInsets(0.0f, 0.0f, 0.0f, 0.0f);
    VXSize scale9Size(0.0f, 0.0f);
    // Channels missing from the node stay 255, so a node with no colour keys gives a white title.
    vxColor3B titleColour = vxc3(255, 255, 255);

    stExpDocNode* children = node->GetChildArray(loader);
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        stExpDocNode* child = children + i;
        // Keys that the common reader accepts are not looked at again here.
        if (setBasicPropFromBinary(widget, loader, child)) continue;
        const char* key = child->GetName(loader);
        const std::string value = child->GetValue(loader);
        std::string image;
        if (!std::strcmp(key, "scale9Enable")) {
            // Images loaded after this entry go into renderers of this mode; the node's stored
            // order decides which mode each image sees.
            button->setScale9Enabled(valueToBool(value));
        } else if (!std::strcmp(key, "normalData")) {
            const ui::TextureResType type = resourceFromBinary(loader, child, &image);
            button->loadTextureNormal(image.c_str(), type);
        } else if (!std::strcmp(key, "pressedData")) {
            const ui::TextureResType type = resourceFromBinary(loader, child, &image);
            button->loadTexturePressed(image.c_str(), type);
        } else if (!std::strcmp(key, "disabledData")) {
            const ui::TextureResType type = resourceFromBinary(loader, child, &image);
            button->loadTextureDisabled(image.c_str(), type);
        } else if (!std::strcmp(key, "text")) {
            button->setTitleText(value);
        } else if (!std::strcmp(key, "capInsetsX")) {
            capInsets.origin.x = valueToFloat(value);
        } else if (!std::strcmp(key, "capInsetsY")) {
            capInsets.origin.y = valueToFloat(value);
        } else if (!std::strcmp(key, "capInsetsWidth")) {
            capInsets.size.width = valueToFloat(value);
        } else if (!std::strcmp(key, "capInsetsHeight")) {
            capInsets.size.height = valueToFloat(value);
        } else if (!std::strcmp(key, "scale9Width")) {
            scale9Size.width = valueToFloat(value);
        } else if (!std::strcmp(key, "scale9Height")) {
            scale9Size.height = valueToFloat(value);
        } else if (!std::strcmp(key, "textColorR")) {
            // Truncated to a byte, so 300 becomes 44.
            titleColour.r = static_cast<GLubyte>(valueToInt(value));
        } else if (!std::strcmp(key, "textColorG")) {
            titleColour.g = static_cast<GLubyte>(valueToInt(value));
        } else if (!std::strcmp(key, "textColorB")) {
            titleColour.b = static_cast<GLubyte>(valueToInt(value));
        } else if (!std::strcmp(key, "fontSize")) {
            button->setTitleFontSize(valueToFloat(value));
        } else if (!std::strcmp(key, "fontName")) {
            button->setTitleFontName(value.c_str());
        }
    }
    endSetBasicProperties(widget);

    // The last scale9Enable entry decides. Insets and size missing from the node stay 0.
    if (button->isScale9Enabled()) {
        button->setCapInsets(capInsets);
        button->setSize(scale9Size);
    }
    // Always set, even when the node has no colour keys.
    button->setTitleColor(titleColour);
}

}  // namespace extension
}  // namespace vexa
