/*
 * Loads the five images of a ui::CheckBox from a layout description, through one lazily created
 * CheckBoxReader that the object factory hands out. The JSON form applies the common properties,
 * then each image whose resource is marked to load, then the colour properties. The binary form
 * does not call WidgetReader::setPropsFromBinary. It only walks the node between
 * beginSetBasicProperties and endSetBasicProperties, loading each image key as it meets it.
 */
#include "Studio/Reader/WidgetReader/CheckBoxReader/CheckBoxReader.h"

#include <cstring>
#include <string>

#include "Studio/GUI/UICheckBox.h"
#include "Studio/Json/DictionaryHelper.h"
#include "VXBReader/DocLoader.h"

namespace vexa {
namespace extension {

using ui::Widget;

namespace {

// Created by the first getInstance call and shared by every later call and factory request.
CheckBoxReader* instanceCheckBoxReader = nullptr;

}  // namespace

// Registers createInstance with the object factory under "CheckBoxReader".
ObjectFactory::TInfo CheckBoxReader::Type("CheckBoxReader", &CheckBoxReader::createInstance);

CheckBoxReader::CheckBoxReader() {}

CheckBoxReader::~CheckBoxReader() {}

CheckBoxReader* CheckBoxReader::getInstance() {
    if (!instanceCheckBoxReader) instanceCheckBoxReader = new CheckBoxReader();
    return instanceCheckBoxReader;
}

VXObject* CheckBoxReader::createInstance() { return getInstance(); }

void CheckBoxReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    ui::CheckBox* checkBox = static_cast<ui::CheckBox*>(widget);

    const JsonResource box = resourceFromJson(options, "backGroundBoxData");
    // When load is false that image is not touched, and the check box keeps its current texture.
    if (box.load) checkBox->loadTextureBackGround(box.c_str(), box.type);
    const JsonResource selected = resourceFromJson(options, "backGroundBoxSelectedData");
    if (selected.load) checkBox->loadTextureBackGroundSelected(selected.c_str(), selected.type);
    const JsonResource cross = resourceFromJson(options, "frontCrossData");
    if (cross.load) checkBox->loadTextureFrontCross(cross.c_str(), cross.type);
    const JsonResource boxDisabled = resourceFromJson(options, "backGroundBoxDisabledData");
    if (boxDisabled.load) checkBox->loadTextureBackGroundDisabled(boxDisabled.c_str(), boxDisabled.type);
    const JsonResource crossDisabled = resourceFromJson(options, "frontCrossDisabledData");
    if (crossDisabled.load) checkBox->loadTextureFrontCrossDisabled(crossDisabled.c_str(), crossDisabled.type);

    // Colour properties come after all five images.
    setColorPropsFromJsonDictionary(widget, options);
}

void CheckBoxReader::setPropsFromBinary(Widget* widget, DocLoader* loader, stExpDocNode* node) {
    beginSetBasicProperties(widget);
    ui::CheckBox* checkBox = static_cast<ui::CheckBox*>(widget);

    stExpDocNode* children = node->GetChildArray(loader);
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        stExpDocNode* child = children + i;
        // Basic keys are consumed by the common reader and skipped here.
        if (setBasicPropFromBinary(widget, loader, child)) continue;
        const char* key = child->GetName(loader);
        std::string image;
        if (!std::strcmp(key, "backGroundBoxData")) {
            const ui::TextureResType type = resourceFromBinary(loader, child, &image);
            // The binary form loads whatever name and type resourceFromBinary produces, with no
            // load flag to skip it.
            checkBox->loadTextureBackGround(image.c_str(), type);
        } else if (!std::strcmp(key, "backGroundBoxSelectedData")) {
            const ui::TextureResType type = resourceFromBinary(loader, child, &image);
            checkBox->loadTextureBackGroundSelected(image.c_str(), type);
        } else if (!std::strcmp(key, "frontCrossData")) {
            const ui::TextureResType type = resourceFromBinary(loader, child, &image);
            checkBox->loadTextureFrontCross(image.c_str(), type);
        } else if (!std::strcmp(key, "backGroundBoxDisabledData")) {
            const ui::TextureResType type = resourceFromBinary(loader, child, &image);
            checkBox->loadTextureBackGroundDisabled(image.c_str(), type);
        } else if (!std::strcmp(key, "frontCrossDisabledData")) {
            const ui::TextureResType type = resourceFromBinary(loader, child, &image);
            checkBox->loadTextureFrontCrossDisabled(image.c_str(), type);
        }
    }
    // Closes the basic-property pass opened above; it must pair with beginSetBasicProperties.
    endSetBasicProperties(widget);
}

}  // namespace extension
}  // namespace vexa
