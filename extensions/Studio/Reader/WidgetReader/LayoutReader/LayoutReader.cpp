/*
 * Fills a panel from the JSON or binary form of a layout node. backGroundDefaults picks the JSON
 * fallback colours by the widget's runtime class. Both paths pass the gradient pair and the solid
 * colour to the panel, whatever the colour type. The JSON path reads each key with its fallback
 * and sets properties in a fixed order, between the base reader and the colour reader. The binary
 * path first runs the base binary reader, then gathers colours, vector and cap insets across the
 * children and applies them after the loop, so the node's key order does not matter for them.
 */
#include "Studio/Reader/WidgetReader/LayoutReader/LayoutReader.h"

#include <cstring>
#include <string>

#include "Studio/GUI/UILayout.h"
#include "Studio/GUI/UIListView.h"
#include "Studio/GUI/UIPageView.h"
#include "Studio/GUI/UIScrollView.h"
#include "Studio/Json/DictionaryHelper.h"
#include "Studio/Reader/GUIReader.h"
#include "VXBReader/DocLoader.h"
#include "VXDirector.h"

namespace vexa {
namespace extension {

using ui::Layout;
using ui::Widget;

namespace {

LayoutReader* instanceLayoutReader = nullptr;

// The background colours a panel shows when its file names none: solid, gradient start and
// gradient end, by the kind of container.
struct BackGroundDefaults {
    // Each array holds red, green and blue, in that order.
    int colour[3];
    int start[3];
    int end[3];
};

// The casts run in order and the first class the widget matches decides: a page view gets a solid
// 150,150,100 and a gradient from 255,255,255 to 255,150,100, while a widget matching none gets
// the last set.
BackGroundDefaults backGroundDefaults(Widget* widget) {
    if (dynamic_cast<ui::PageView*>(widget)) return {{150, 150, 100}, {255, 255, 255}, {255, 150, 100}};
    if (dynamic_cast<ui::ListView*>(widget)) return {{150, 150, 255}, {255, 255, 255}, {150, 150, 255}};
    if (dynamic_cast<ui::ScrollView*>(widget)) return {{255, 150, 100}, {255, 255, 255}, {255, 150, 100}};
    return {{150, 200, 255}, {255, 255, 255}, {150, 200, 255}};
}

}  // namespace

ObjectFactory::TInfo LayoutReader::Type("LayoutReader", &LayoutReader::createInstance);

LayoutReader::LayoutReader() {}

LayoutReader::~LayoutReader() {}

LayoutReader* LayoutReader::getInstance() {
    if (!instanceLayoutReader) instanceLayoutReader = new LayoutReader();
    return instanceLayoutReader;
}

VXObject* LayoutReader::createInstance() { return getInstance(); }

void LayoutReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropsFromJsonDictionary(widget, options);

    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    Layout* panel = static_cast<Layout*>(widget);

    if (dic->getBooleanValue_json(options, "adaptScreen")) {
        panel->setSize(VXDirector::sharedDirector()->getWinSize());
    } else {
        panel->setSize(VXSize(dic->getFloatValue_json(options, "width"), dic->getFloatValue_json(options, "height")));
    }
    panel->setClippingEnabled(dic->getBooleanValue_json(options, "clipAble"));

    // Kept so the cap insets below are read only for a nine-slice background.
    const bool scale9 = dic->getBooleanValue_json(options, "backGroundScale9Enable");
    panel->setBackGroundImageScale9Enabled(scale9);

    // Example: a file that omits "bgColorR" gives 150 for a list view or a plain panel, but 255
    // for a scroll view.
    const BackGroundDefaults defaults = backGroundDefaults(widget);
    const int cr = dic->getIntValue_json(options, "bgColorR", defaults.colour[0]);
    const int cg = dic->getIntValue_json(options, "bgColorG", defaults.colour[1]);
    const int cb = dic->getIntValue_json(options, "bgColorB", defaults.colour[2]);
    const int scr = dic->getIntValue_json(options, "bgStartColorR", defaults.start[0]);
    const int scg = dic->getIntValue_json(options, "bgStartColorG", defaults.start[1]);
    const int scb = dic->getIntValue_json(options, "bgStartColorB", defaults.start[2]);
    const int ecr = dic->getIntValue_json(options, "bgEndColorR", defaults.end[0]);
    const int ecg = dic->getIntValue_json(options, "bgEndColorG", defaults.end[1]);
    const int ecb = dic->getIntValue_json(options, "bgEndColorB", defaults.end[2]);

    panel->setBackGroundColorVector(
        VXPoint(dic->getFloatValue_json(options, "vectorX"), dic->getFloatValue_json(options, "vectorY", -0.5f)));
    const int colorOpacity = dic->getIntValue_json(options, "bgColorOpacity", 100);
    // An absent colour type reads as 1 and an absent opacity as 100; the binary path uses 0 for
    // both.
    panel->setBackGroundColorType(static_cast<ui::LayoutBackGroundColorType>(dic->getIntValue_json(options, "colorType", 1)));
    // Both the gradient pair and the solid colour are passed on every load, independent of the
    // colour type.
    panel->setBackGroundColor(colourOf(scr, scg, scb), colourOf(ecr, ecg, ecb));
    panel->setBackGroundColor(colourOf(cr, cg, cb));
    panel->setBackGroundColorOpacity(static_cast<GLubyte>(colorOpacity));

    const rapidjson::Value& imageData = dic->getSubDictionary_json(options, "backGroundImageData");
    switch (dic->getIntValue_json(imageData, "resourceType")) {
        case ui::UI_TEX_TYPE_LOCAL: {
            const char* path = dic->getStringValue_json(imageData, "path");
            // An empty or absent path passes nullptr to setBackGroundImage; only a non-empty path
            // is joined through getFilePath.
            const std::string file = path && path[0] ? GUIReader::shareReader()->getFilePath(path) : std::string();
            panel->setBackGroundImage(file.empty() ? nullptr : file.c_str(), ui::UI_TEX_TYPE_LOCAL);
            break;
        }
        case ui::UI_TEX_TYPE_PLIST:
            // The UI_TEX_TYPE_PLIST name is passed unchanged, without getFilePath.
            panel->setBackGroundImage(dic->getStringValue_json(imageData, "path"), ui::UI_TEX_TYPE_PLIST);
            break;
        // Any other resource type leaves the background image as it was.
        default:
            break;
    }

    panel->setBackGroundImageColor(colourOf(dic->getIntValue_json(options, "colorR", 255),
                                            dic->getIntValue_json(options, "colorG", 255),
                                            dic->getIntValue_json(options, "colorB", 255)));
    panel->setBackGroundImageOpacity(static_cast<GLubyte>(dic->getIntValue_json(options, "opacity", 255)));
    // Cap inset width and height fall back to 1 when absent; the origin keys use
    // getFloatValue_json's own fallback.
    if (scale9) {
        panel->setBackGroundImageCapInsets(
            VXRect(dic->getFloatValue_json(options, "capInsetsX"), dic->getFloatValue_json(options, "capInsetsY"),
                   dic->getFloatValue_json(options, "capInsetsWidth", 1.0f),
                   dic->getFloatValue_json(options, "capInsetsHeight", 1.0f)));
    }
    panel->setLayoutType(static_cast<ui::LayoutType>(dic->getIntValue_json(options, "layoutType")));

    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void LayoutReader::setPropsFromBinary(Widget* widget, DocLoader* loader, stExpDocNode* node) {
    // The base binary reader runs over the same node before this reader's own pass.
    WidgetReader::setPropsFromBinary(widget, loader, node);
    beginSetBasicProperties(widget);

    Layout* panel = static_cast<Layout*>(widget);
    // Every colour, vector, inset, type and opacity absent from the node stays 0 here, instead of
    // the class-based JSON defaults.
    int cr = 0, cg = 0, cb = 0, scr = 0, scg = 0, scb = 0, ecr = 0, ecg = 0, ecb = 0;
    float vectorX = 0.0f, vectorY = 0.0f;
    float capX = 0.0f, capY = 0.0f, capWidth = 0.0f, capHeight = 0.0f;
    int layoutType = 0, colorType = 0, colorOpacity = 0;

    stExpDocNode* children = node->GetChildArray(loader);
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        stExpDocNode* child = children + i;
        if (setBasicPropFromBinary(widget, loader, child)) continue;
        const char* key = child->GetName(loader);
        const std::string value = child->GetValue(loader);
        if (!std::strcmp(key, "clipAble")) {
            panel->setClippingEnabled(valueToBool(value));
        } else if (!std::strcmp(key, "backGroundScale9Enable")) {
            panel->setBackGroundImageScale9Enabled(valueToBool(value));
        } else if (!std::strcmp(key, "bgColorR")) {
            cr = valueToInt(value);
        } else if (!std::strcmp(key, "bgColorG")) {
            cg = valueToInt(value);
        } else if (!std::strcmp(key, "bgColorB")) {
            cb = valueToInt(value);
        } else if (!std::strcmp(key, "bgStartColorR")) {
            scr = valueToInt(value);
        } else if (!std::strcmp(key, "bgStartColorG")) {
            scg = valueToInt(value);
        } else if (!std::strcmp(key, "bgStartColorB")) {
            scb = valueToInt(value);
        } else if (!std::strcmp(key, "bgEndColorR")) {
            ecr = valueToInt(value);
        } else if (!std::strcmp(key, "bgEndColorG")) {
            ecg = valueToInt(value);
        } else if (!std::strcmp(key, "bgEndColorB")) {
            ecb = valueToInt(value);
        } else if (!std::strcmp(key, "vectorX")) {
            vectorX = valueToFloat(value);
        } else if (!std::strcmp(key, "vectorY")) {
            vectorY = valueToFloat(value);
        } else if (!std::strcmp(key, "bgColorOpacity")) {
            colorOpacity = valueToInt(value);
        } else if (!std::strcmp(key, "colorType")) {
            colorType = valueToInt(value);
        } else if (!std::strcmp(key, "backGroundImageData")) {
            // The image is set as soon as its child is read, for any resource type, with the path
            // getResourcePath builds for that type.
            const int type = getResourceType(loader, child);
            const std::string image = getResourcePath(loader, child, static_cast<ui::TextureResType>(type));
            panel->setBackGroundImage(image.c_str(), static_cast<ui::TextureResType>(type));
        } else if (!std::strcmp(key, "capInsetsX")) {
            capX = valueToFloat(value);
        } else if (!std::strcmp(key, "capInsetsY")) {
            capY = valueToFloat(value);
        } else if (!std::strcmp(key, "capInsetsWidth")) {
            capWidth = valueToFloat(value);
        } else if (!std::strcmp(key, "capInsetsHeight")) {
            capHeight = valueToFloat(value);
        } else if (!std::strcmp(key, "layoutType")) {
            layoutType = valueToInt(value);
        }
    }

    panel->setBackGroundColorVector(VXPoint(vectorX, vectorY));
    panel->setBackGroundColorType(static_cast<ui::LayoutBackGroundColorType>(colorType));
    panel->setBackGroundColor(colourOf(scr, scg, scb), colourOf(ecr, ecg, ecb));
    panel->setBackGroundColor(colourOf(cr, cg, cb));
    panel->setBackGroundColorOpacity(static_cast<GLubyte>(colorOpacity));
    // Uses m_color and m_nOpacity as they stand once every child has been read.
    panel->setBackGroundImageColor(m_color);
    panel->setBackGroundImageOpacity(static_cast<GLubyte>(m_nOpacity));
    // Tested after the loop, so the nine-slice flag takes effect whether it came before or after
    // the inset keys in the node.
    if (panel->isBackGroundImageScale9Enabled()) {
        panel->setBackGroundImageCapInsets(VXRect(capX, capY, capWidth, capHeight));
    }
    endSetBasicProperties(widget);
    panel->setLayoutType(static_cast<ui::LayoutType>(layoutType));
}

}  // namespace extension
}  // namespace vexa
