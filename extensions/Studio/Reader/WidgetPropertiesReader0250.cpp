#include "Studio/Reader/WidgetPropertiesReader0250.h"

#include <cstdio>
#include <string>

#include "Studio/GUI/UILayout.h"
#include "Studio/GUI/UIWidget.h"
#include "Studio/Json/DictionaryHelper.h"
#include "Studio/Reader/GUIReader.h"
#include "VXDirector.h"
#include "platform/VXCommon.h"
#include "sprite_nodes/VXSpriteFrameCache.h"

namespace vexa {
namespace extension {

using ui::Widget;

namespace {

vxColor3B colourOf(int r, int g, int b) {
    return vxc3(static_cast<GLubyte>(r), static_cast<GLubyte>(g), static_cast<GLubyte>(b));
}

ui::TextureResType textureType(bool merged) { return merged ? ui::UI_TEX_TYPE_PLIST : ui::UI_TEX_TYPE_LOCAL; }

}  // namespace

WidgetPropertiesReader0250::WidgetPropertiesReader0250() {}

WidgetPropertiesReader0250::~WidgetPropertiesReader0250() {}

Widget* WidgetPropertiesReader0250::createWidget(const rapidjson::Value& data, const char* fullPath,
                                                 const char* fileName) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    m_strFilePath = fullPath ? fullPath : "";

    const int textures = dic->getArrayCount_json(data, "textures");
    for (int i = 0; i < textures; ++i) {
        const char* sheet = dic->getStringValueFromArray_json(data, "textures", i);
        if (!sheet) continue;
        VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile((m_strFilePath + sheet).c_str());
    }

    const float designWidth = dic->getFloatValue_json(data, "designWidth");
    const float designHeight = dic->getFloatValue_json(data, "designHeight");
    if (designWidth > 0.0f && designHeight > 0.0f) {
        GUIReader::shareReader()->storeFileDesignSize(fileName, VXSize(designWidth, designHeight));
    } else {
        printf("Read design size error!\n");
        GUIReader::shareReader()->storeFileDesignSize(fileName, VXDirector::sharedDirector()->getWinSize());
    }

    Widget* widget = buildWidget(dic->getSubDictionary_json(data, "widgetTree"), 1);
    if (!widget) return nullptr;
    if (widget->getContentSize().equals(VXSizeZero)) widget->setSize(VXSize(designWidth, designHeight));

    return widget;
}

Widget* WidgetPropertiesReader0250::widgetFromJsonDictionary(const rapidjson::Value& data) {
    return buildWidget(data, 1);
}

Widget* WidgetPropertiesReader0250::buildWidget(const rapidjson::Value& data, int depth) {
    if (depth > kMaxWidgetDepth) {
        VXLog("GUIReader: widgets nested deeper than %d levels are left out", kMaxWidgetDepth);
        return nullptr;
    }
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    const char* name = dic->getStringValue_json(data, "classname");
    if (!name) return nullptr;
    const std::string classname = name;
    const rapidjson::Value& options = dic->getSubDictionary_json(data, "options");

    Widget* widget = nullptr;
    if (classname == "Panel") {
        widget = ui::Layout::create();
        setPropsForLayoutFromJsonDictionary(widget, options);
    }
    if (!widget) return nullptr;

    const int children = dic->getArrayCount_json(data, "children");
    for (int i = 0; i < children; ++i) {
        Widget* child = buildWidget(dic->getSubDictionary_json(data, "children", i), depth + 1);
        if (child) widget->addChild(child);
    }
    return widget;
}

std::string WidgetPropertiesReader0250::localFileName(const char* name) const {
    return name && name[0] ? m_strFilePath + name : std::string();
}

const char* WidgetPropertiesReader0250::imageName(const char* name, bool merged, std::string& storage) const {
    if (merged) return name;
    storage = localFileName(name);
    return storage.empty() ? nullptr : storage.c_str();
}

void WidgetPropertiesReader0250::setPropsForWidgetFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    if (dic->checkObjectExist_json(options, "ignoreSize")) {
        widget->ignoreContentAdaptWithSize(dic->getBooleanValue_json(options, "ignoreSize"));
    }
    widget->setSize(VXSize(dic->getFloatValue_json(options, "width"), dic->getFloatValue_json(options, "height")));
    widget->setTag(dic->getIntValue_json(options, "tag"));
    widget->setActionTag(dic->getIntValue_json(options, "actiontag"));
    widget->setTouchEnabled(dic->getBooleanValue_json(options, "touchAble"));
    widget->setName(dic->getStringValue_json(options, "name", "default"));
    widget->setPosition(VXPoint(dic->getFloatValue_json(options, "x"), dic->getFloatValue_json(options, "y")));
    if (dic->checkObjectExist_json(options, "scaleX")) widget->setScaleX(dic->getFloatValue_json(options, "scaleX"));
    if (dic->checkObjectExist_json(options, "scaleY")) widget->setScaleY(dic->getFloatValue_json(options, "scaleY"));
    if (dic->checkObjectExist_json(options, "rotation")) {
        widget->setRotation(dic->getFloatValue_json(options, "rotation"));
    }
    if (dic->checkObjectExist_json(options, "visible")) {
        widget->setVisible(dic->getBooleanValue_json(options, "visible"));
    }
    widget->setZOrder(dic->getIntValue_json(options, "ZOrder"));
}

void WidgetPropertiesReader0250::setColorPropsForWidgetFromJsonDictionary(Widget* widget,
                                                                         const rapidjson::Value& options) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    if (dic->checkObjectExist_json(options, "opacity")) {
        widget->setOpacity(static_cast<GLubyte>(dic->getIntValue_json(options, "opacity")));
    }
    widget->setColor(colourOf(dic->getIntValue_json(options, "colorR", 255), dic->getIntValue_json(options, "colorG", 255),
                              dic->getIntValue_json(options, "colorB", 255)));
    const float anchorDefault = widget->getWidgetType() == 1 ? 0.0f : 0.5f;
    widget->setAnchorPoint(VXPoint(dic->getFloatValue_json(options, "anchorPointX", anchorDefault),
                                   dic->getFloatValue_json(options, "anchorPointY", anchorDefault)));
    widget->setFlipX(dic->getBooleanValue_json(options, "flipX"));
    widget->setFlipY(dic->getBooleanValue_json(options, "flipY"));
}

void WidgetPropertiesReader0250::setPropsForLayoutFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::Layout* panel = static_cast<ui::Layout*>(widget);

    panel->setClippingEnabled(dic->getBooleanValue_json(options, "clipAble"));
    const bool scale9 = dic->getBooleanValue_json(options, "backGroundScale9Enable");
    panel->setBackGroundImageScale9Enabled(scale9);
    panel->setBackGroundColorVector(
        VXPoint(dic->getFloatValue_json(options, "vectorX"), dic->getFloatValue_json(options, "vectorY")));
    panel->setBackGroundColorType(static_cast<ui::LayoutBackGroundColorType>(dic->getIntValue_json(options, "colorType")));
    panel->setBackGroundColor(colourOf(dic->getIntValue_json(options, "bgStartColorR"),
                                       dic->getIntValue_json(options, "bgStartColorG"),
                                       dic->getIntValue_json(options, "bgStartColorB")),
                              colourOf(dic->getIntValue_json(options, "bgEndColorR"),
                                       dic->getIntValue_json(options, "bgEndColorG"),
                                       dic->getIntValue_json(options, "bgEndColorB")));
    panel->setBackGroundColor(colourOf(dic->getIntValue_json(options, "bgColorR"),
                                       dic->getIntValue_json(options, "bgColorG"),
                                       dic->getIntValue_json(options, "bgColorB")));
    panel->setBackGroundColorOpacity(static_cast<GLubyte>(dic->getIntValue_json(options, "bgColorOpacity")));

    const bool merged = dic->getBooleanValue_json(options, "useMergedTexture");
    std::string image;
    panel->setBackGroundImage(imageName(dic->getStringValue_json(options, "backGroundImage"), merged, image),
                              textureType(merged));
    if (scale9) {
        panel->setBackGroundImageCapInsets(
            VXRect(dic->getFloatValue_json(options, "capInsetsX"), dic->getFloatValue_json(options, "capInsetsY"),
                   dic->getFloatValue_json(options, "capInsetsWidth"),
                   dic->getFloatValue_json(options, "capInsetsHeight")));
    }
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol*, Widget*,
                                                                        const rapidjson::Value&) {}

void WidgetPropertiesReader0250::setPropsForAllCustomWidgetFromJsonDictionary(const std::string&, Widget*,
                                                                              const rapidjson::Value&) {}

Widget* WidgetPropertiesReader0250::createWidgetFromBinary(DocLoader*, stExpDocNode*, const char*) { return nullptr; }

Widget* WidgetPropertiesReader0250::widgetFromBinary(DocLoader*, stExpDocNode*) { return nullptr; }

void WidgetPropertiesReader0250::setPropsForAllWidgetFromBinary(WidgetReaderProtocol*, Widget*, DocLoader*,
                                                                stExpDocNode*) {}

}  // namespace extension
}  // namespace vexa
