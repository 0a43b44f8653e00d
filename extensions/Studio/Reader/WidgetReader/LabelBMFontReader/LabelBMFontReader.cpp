/*
 * Fills a bitmap-font label from the JSON or binary form of a layout node, using one shared reader
 * that the object factory gets through createInstance. The JSON path runs the base reader, sets
 * the font and then the text, and reads the colour keys last. The binary path sends common keys to
 * the base reader inside the begin and end bracket and applies the font and text as each child is
 * met.
 */
#include "Studio/Reader/WidgetReader/LabelBMFontReader/LabelBMFontReader.h"

#include <cstring>
#include <string>

#include "Studio/GUI/UILabelBMFont.h"
#include "Studio/Json/DictionaryHelper.h"
#include "Studio/Reader/GUIReader.h"
#include "VXBReader/DocLoader.h"

namespace vexa {
namespace extension {

using ui::Widget;

namespace {

LabelBMFontReader* instanceLabelBMFontReader = nullptr;

}  // namespace

ObjectFactory::TInfo LabelBMFontReader::Type("LabelBMFontReader", &LabelBMFontReader::createInstance);

LabelBMFontReader::LabelBMFontReader() {}

LabelBMFontReader::~LabelBMFontReader() {}

LabelBMFontReader* LabelBMFontReader::getInstance() {
    if (!instanceLabelBMFontReader) instanceLabelBMFontReader = new LabelBMFontReader();
    return instanceLabelBMFontReader;
}

VXObject* LabelBMFontReader::createInstance() { return getInstance(); }

void LabelBMFontReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    ui::LabelBMFont* label = static_cast<ui::LabelBMFont*>(widget);

    const rapidjson::Value& font = dic->getSubDictionary_json(options, "fileNameData");
    // A non-local resource, or an empty or absent path, leaves the label's font unchanged; the
    // text below is still set.
    if (dic->getIntValue_json(font, "resourceType") == ui::UI_TEX_TYPE_LOCAL) {
        const char* path = dic->getStringValue_json(font, "path");
        if (path && path[0]) label->setFntFile(GUIReader::shareReader()->getFilePath(path).c_str());
    }
    label->setText(dic->getStringValue_json(options, "text", "Text Label"));

    setColorPropsFromJsonDictionary(widget, options);
}

void LabelBMFontReader::setPropsFromBinary(Widget* widget, DocLoader* loader, stExpDocNode* node) {
    beginSetBasicProperties(widget);
    ui::LabelBMFont* label = static_cast<ui::LabelBMFont*>(widget);

    stExpDocNode* children = node->GetChildArray(loader);
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        stExpDocNode* child = children + i;
        // Children are applied in stored order, so setFntFile and setText run in whatever order
        // the node lists them.
        if (setBasicPropFromBinary(widget, loader, child)) continue;
        const char* key = child->GetName(loader);
        if (!std::strcmp(key, "fileNameData")) {
            std::string font;
            // resourceFromBinary fills font; a non-local result is ignored and the font stays as
            // it was.
            if (resourceFromBinary(loader, child, &font) == ui::UI_TEX_TYPE_LOCAL) label->setFntFile(font.c_str());
        } else if (!std::strcmp(key, "text")) {
            label->setText(child->GetValue(loader));
        }
    }
    endSetBasicProperties(widget);
}

}  // namespace extension
}  // namespace vexa
