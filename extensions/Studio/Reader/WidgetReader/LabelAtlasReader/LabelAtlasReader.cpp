/*
 * Fills a character-map label from either the JSON or the binary form of a layout node, through
 * one shared reader that the object factory gets via createInstance. Both paths let the
 * WidgetReader base handle the common widget keys, then pass the text, character-map file, cell
 * size and first character to the label in a single setProperty call. The JSON path sits between
 * the base JSON reader and the colour reader; the binary path runs its child loop between
 * beginSetBasicProperties and endSetBasicProperties.
 */
#include "Studio/Reader/WidgetReader/LabelAtlasReader/LabelAtlasReader.h"

#include <cstring>
#include <string>

#include "Studio/GUI/UILabelAtlas.h"
#include "Studio/Json/DictionaryHelper.h"
#include "Studio/Reader/GUIReader.h"
#include "VXBReader/DocLoader.h"

namespace vexa {
namespace extension {

using ui::Widget;

namespace {

// Created by the first getInstance call and not freed in this file, so every caller gets the same
// reader.
LabelAtlasReader* instanceLabelAtlasReader = nullptr;

}  // namespace

ObjectFactory::TInfo LabelAtlasReader::Type("LabelAtlasReader", &LabelAtlasReader::createInstance);

LabelAtlasReader::LabelAtlasReader() {}

LabelAtlasReader::~LabelAtlasReader() {}

LabelAtlasReader* LabelAtlasReader::getInstance() {
    if (!instanceLabelAtlasReader) instanceLabelAtlasReader = new LabelAtlasReader();
    return instanceLabelAtlasReader;
}

VXObject* LabelAtlasReader::createInstance() { return getInstance(); }

void LabelAtlasReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    DictionaryHelper* dic = DictionaryHelper::shareHelper();

    const rapidjson::Value& charMap = dic->getSubDictionary_json(options, "charMapFileData");
    // Any other resource type skips setProperty, so text and cell size stay unset too; the
    // fallbacks "0123456789", 24 by 32 and an empty start character apply only to a local map.
    if (dic->getIntValue_json(charMap, "resourceType") == ui::UI_TEX_TYPE_LOCAL) {
        // Without a path there is no file to name; the label is then left as it was.
        const char* path = dic->getStringValue_json(charMap, "path");
        if (path && path[0]) {
            static_cast<ui::LabelAtlas*>(widget)->setProperty(
                dic->getStringValue_json(options, "stringValue", "0123456789"),
                GUIReader::shareReader()->getFilePath(path), dic->getIntValue_json(options, "itemWidth", 24),
                dic->getIntValue_json(options, "itemHeight", 32), dic->getStringValue_json(options, "startCharMap", ""));
        }
    }

    setColorPropsFromJsonDictionary(widget, options);
}

void LabelAtlasReader::setPropsFromBinary(Widget* widget, DocLoader* loader, stExpDocNode* node) {
    beginSetBasicProperties(widget);

    // Starts as UI_TEX_TYPE_LOCAL, so a node with no charMapFileData child still reaches
    // setProperty, with an empty file name.
    int type = ui::UI_TEX_TYPE_LOCAL;
    std::string charMapFile;
    std::string text;
    std::string startCharMap;
    // Keys absent from the node keep these values, empty text and a zero cell size, instead of the
    // JSON fallbacks.
    float itemWidth = 0.0f;
    float itemHeight = 0.0f;

    stExpDocNode* children = node->GetChildArray(loader);
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        stExpDocNode* child = children + i;
        // Common keys are taken by the base reader and skip the checks below.
        if (setBasicPropFromBinary(widget, loader, child)) continue;
        const char* key = child->GetName(loader);
        if (!std::strcmp(key, "stringValue")) {
            text = child->GetValue(loader);
        } else if (!std::strcmp(key, "charMapFileData")) {
            type = resourceFromBinary(loader, child, &charMapFile);
        } else if (!std::strcmp(key, "itemWidth")) {
            itemWidth = valueToFloat(child->GetValue(loader));
        } else if (!std::strcmp(key, "itemHeight")) {
            itemHeight = valueToFloat(child->GetValue(loader));
        } else if (!std::strcmp(key, "startCharMap")) {
            startCharMap = child->GetValue(loader);
        }
    }
    // Runs once after the loop, so setProperty sees every key whatever order the node stores them
    // in.
    if (type == ui::UI_TEX_TYPE_LOCAL) {
        static_cast<ui::LabelAtlas*>(widget)->setProperty(text, charMapFile, truncatedToInt(itemWidth),
                                                          truncatedToInt(itemHeight), startCharMap);
    }
    endSetBasicProperties(widget);
}

}  // namespace extension
}  // namespace vexa
