/*
 * Fills a text label from the JSON or binary form of a layout node through one shared reader
 * instance. The JSON path sets each property it reads, using fallbacks for absent text, size and
 * font. It sets the text area and alignments only when their keys exist. The binary path applies
 * each child as it is met, after offering it to the base reader for the common widget keys. In the
 * JSON path, isFontFile decides whether a font name is turned into a path.
 */
#include "Studio/Reader/WidgetReader/LabelReader/LabelReader.h"

#include <cctype>
#include <cstring>
#include <string>

#include "Studio/GUI/UILabel.h"
#include "Studio/Json/DictionaryHelper.h"
#include "Studio/Reader/GUIReader.h"
#include "VXBReader/DocLoader.h"

namespace vexa {
namespace extension {

using ui::Widget;

namespace {

LabelReader* instanceLabelReader = nullptr;

// A font name whose extension (from its last ".") reads ".TTF" in any case names a file.
bool isFontFile(const std::string& name) {
    // Examples: "title.TtF" has its dot at 5 in 9 characters, 9 − 5 = 4, and ".TtF" upper-cases to
    // ".TTF", so it is true; "title.ttf2" gives 10 − 5 = 5 and "ttf" has no dot, so both are
    // false.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() - dot != 4) return false;
    std::string extension = name.substr(dot);
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension == ".TTF";
}

}  // namespace

ObjectFactory::TInfo LabelReader::Type("LabelReader", &LabelReader::createInstance);

LabelReader::LabelReader() {}

LabelReader::~LabelReader() {}

LabelReader* LabelReader::getInstance() {
    if (!instanceLabelReader) instanceLabelReader = new LabelReader();
    return instanceLabelReader;
}

VXObject* LabelReader::createInstance() { return getInstance(); }

void LabelReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    ui::Label* label = static_cast<ui::Label*>(widget);

    label->setTouchScaleChangeEnabled(dic->getBooleanValue_json(options, "touchScaleEnable"));
    label->setText(dic->getStringValue_json(options, "text", "Text Label"));
    // Absent text reads as "Text Label" and absent size as 20; the fallback font name has no
    // ".ttf" ending, so it is used as a family name.
    label->setFontSize(dic->getIntValue_json(options, "fontSize", 20));
    const std::string fontName = dic->getStringValue_json(options, "fontName", "微软雅黑");
    label->setFontName(isFontFile(fontName) ? GUIReader::shareReader()->getFilePath(fontName) : fontName);
    // The area is set only when both sides are given; one side alone is ignored.
    if (dic->checkObjectExist_json(options, "areaWidth") && dic->checkObjectExist_json(options, "areaHeight")) {
        label->setTextAreaSize(
            VXSize(dic->getFloatValue_json(options, "areaWidth"), dic->getFloatValue_json(options, "areaHeight")));
    }
    VXTextAlignment h;
    VXVerticalTextAlignment v;
    // An alignment is applied only when its key exists and textAlignmentOf accepts the value;
    // otherwise the label keeps its current alignment. The vertical alignment below follows the
    // same rule.
    if (dic->checkObjectExist_json(options, "hAlignment") &&
        textAlignmentOf(dic->getIntValue_json(options, "hAlignment"), &h)) {
        label->setTextHorizontalAlignment(h);
    }
    if (dic->checkObjectExist_json(options, "vAlignment") &&
        verticalTextAlignmentOf(dic->getIntValue_json(options, "vAlignment"), &v)) {
        label->setTextVerticalAlignment(v);
    }

    setColorPropsFromJsonDictionary(widget, options);
}

void LabelReader::setPropsFromBinary(Widget* widget, DocLoader* loader, stExpDocNode* node) {
    beginSetBasicProperties(widget);
    ui::Label* label = static_cast<ui::Label*>(widget);

    stExpDocNode* children = node->GetChildArray(loader);
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        stExpDocNode* child = children + i;
        if (setBasicPropFromBinary(widget, loader, child)) continue;
        const char* key = child->GetName(loader);
        const std::string value = child->GetValue(loader);
        if (!std::strcmp(key, "touchScaleEnable")) {
            label->setTouchScaleChangeEnabled(valueToBool(value));
        } else if (!std::strcmp(key, "text")) {
            label->setText(value);
        } else if (!std::strcmp(key, "fontSize")) {
            label->setFontSize(valueToInt(value));
        } else if (!std::strcmp(key, "fontName")) {
            label->setFontName(GUIReader::shareReader()->getFilePath(value));
        } else if (!std::strcmp(key, "areaWidth")) {
            // Each side keeps the other from the label's current area, so the two keys may come in
            // either order: areaWidth 200 then areaHeight 50 ends as 200 by 50.
            label->setTextAreaSize(VXSize(valueToFloat(value), label->getTextAreaSize().height));
        } else if (!std::strcmp(key, "areaHeight")) {
            label->setTextAreaSize(VXSize(label->getTextAreaSize().width, valueToFloat(value)));
        } else if (!std::strcmp(key, "hAlignment")) {
            VXTextAlignment h;
            if (textAlignmentOf(valueToInt(value), &h)) label->setTextHorizontalAlignment(h);
        } else if (!std::strcmp(key, "vAlignment")) {
            VXVerticalTextAlignment v;
            if (verticalTextAlignmentOf(valueToInt(value), &v)) label->setTextVerticalAlignment(v);
        }
    }
    endSetBasicProperties(widget);
}

}  // namespace extension
}  // namespace vexa
