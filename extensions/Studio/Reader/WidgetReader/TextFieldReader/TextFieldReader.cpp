/*
 * Fills a ui::TextField from a JSON options object or a binary document node, on top of the base
 * widget keys. The JSON path always sets placeholder, text, font size and font name with built-in
 * defaults, and sets touch size and text area only when both of their sides are present. It reads
 * the maximum length and password character only when their switch is on, and ends with colour and
 * anchor. The binary path sends each child through the buffered basic-property handler and applies
 * the remaining field keys directly as they come.
 */
#include "Studio/Reader/WidgetReader/TextFieldReader/TextFieldReader.h"

#include <cstring>
#include <string>

#include "Studio/GUI/UITextField.h"
#include "Studio/Json/DictionaryHelper.h"
#include "VXBReader/DocLoader.h"

namespace vexa {
namespace extension {

using ui::Widget;

namespace {

TextFieldReader* instanceTextFieldReader = nullptr;

}  // namespace

ObjectFactory::TInfo TextFieldReader::Type("TextFieldReader", &TextFieldReader::createInstance);

TextFieldReader::TextFieldReader() {}

TextFieldReader::~TextFieldReader() {}

TextFieldReader* TextFieldReader::getInstance() {
    if (!instanceTextFieldReader) instanceTextFieldReader = new TextFieldReader();
    return instanceTextFieldReader;
}

VXObject* TextFieldReader::createInstance() { return getInstance(); }

void TextFieldReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    ui::TextField* field = static_cast<ui::TextField*>(widget);

    field->setPlaceHolder(dic->getStringValue_json(options, "placeHolder", "inputs words here"));
    field->setText(dic->getStringValue_json(options, "text", "Text Field"));
    field->setFontSize(dic->getIntValue_json(options, "fontSize", 20));
    field->setFontName(dic->getStringValue_json(options, "fontName", "微软雅黑"));
    // Both sides must be present; a lone touchSizeWidth leaves the touch size untouched.
    if (dic->checkObjectExist_json(options, "touchSizeWidth") && dic->checkObjectExist_json(options, "touchSizeHeight")) {
        field->setTouchSize(VXSize(dic->getFloatValue_json(options, "touchSizeWidth"),
                                   dic->getFloatValue_json(options, "touchSizeHeight")));
    }
    const bool maxLengthEnabled = dic->getBooleanValue_json(options, "maxLengthEnable");
    field->setMaxLengthEnabled(maxLengthEnabled);
    // With the switch off the length key is not read at all; with it on and no key, the length is
    // 10.
    if (maxLengthEnabled) field->setMaxLength(dic->getIntValue_json(options, "maxLength", 10));
    const bool passwordEnabled = dic->getBooleanValue_json(options, "passwordEnable");
    field->setPasswordEnabled(passwordEnabled);
    // Same rule as the length: the style text is read, defaulting to "*", only when password mode
    // is on.
    if (passwordEnabled) field->setPasswordStyleText(dic->getStringValue_json(options, "passwordStyleText", "*"));
    if (dic->checkObjectExist_json(options, "areaWidth") && dic->checkObjectExist_json(options, "areaHeight")) {
        field->setTextAreaSize(
            VXSize(dic->getFloatValue_json(options, "areaWidth"), dic->getFloatValue_json(options, "areaHeight")));
    }
    VXTextAlignment h;
    VXVerticalTextAlignment v;
    // The number is range-checked before the cast; an out-of-range value is logged and the field's
    // current alignment is kept.
    if (dic->checkObjectExist_json(options, "hAlignment") &&
        textAlignmentOf(dic->getIntValue_json(options, "hAlignment"), &h)) {
        field->setTextHorizontalAlignment(h);
    }
    if (dic->checkObjectExist_json(options, "vAlignment") &&
        verticalTextAlignmentOf(dic->getIntValue_json(options, "vAlignment"), &v)) {
        field->setTextVerticalAlignment(v);
    }

    setColorPropsFromJsonDictionary(widget, options);
}

void TextFieldReader::setPropsFromBinary(Widget* widget, DocLoader* loader, stExpDocNode* node) {
    beginSetBasicProperties(widget);
    ui::TextField* field = static_cast<ui::TextField*>(widget);

    stExpDocNode* children = node->GetChildArray(loader);
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        stExpDocNode* child = children + i;
        if (setBasicPropFromBinary(widget, loader, child)) continue;
        const char* key = child->GetName(loader);
        const std::string value = child->GetValue(loader);
        if (!std::strcmp(key, "placeHolder")) {
            field->setPlaceHolder(value);
        } else if (!std::strcmp(key, "text")) {
            field->setText(value);
        } else if (!std::strcmp(key, "fontSize")) {
            field->setFontSize(valueToInt(value));
        } else if (!std::strcmp(key, "fontName")) {
            field->setFontName(value);
        } else if (!std::strcmp(key, "touchSizeWidth")) {
            // Each touch side is written on its own, keeping the other side from the field's
            // current touch size, so the two keys may come in any order.
            field->setTouchSize(VXSize(valueToFloat(value), field->getTouchSize().height));
        } else if (!std::strcmp(key, "touchSizeHeight")) {
            field->setTouchSize(VXSize(field->getTouchSize().width, valueToFloat(value)));
        } else if (!std::strcmp(key, "maxLengthEnable")) {
            // Here the switch and the value are independent: maxLength and passwordStyleText are
            // applied even when their switch is off or comes later in the node.
            field->setMaxLengthEnabled(valueToBool(value));
        } else if (!std::strcmp(key, "maxLength")) {
            field->setMaxLength(valueToInt(value));
        } else if (!std::strcmp(key, "passwordEnable")) {
            field->setPasswordEnabled(valueToBool(value));
        } else if (!std::strcmp(key, "passwordStyleText")) {
            field->setPasswordStyleText(value.c_str());
        }
    }
    endSetBasicProperties(widget);
}

}  // namespace extension
}  // namespace vexa
