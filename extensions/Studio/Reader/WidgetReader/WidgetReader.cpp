/*
 * Supplies the properties common to every widget for both layout formats, plus helpers the
 * widget-specific readers call. The JSON path sets each key straight on the widget. In the binary
 * path, setPropsFromBinary applies each child immediately. Concrete readers instead bracket their
 * child loop with beginSetBasicProperties and endSetBasicProperties, letting
 * setBasicPropFromBinary collect size, percents, position, colour, opacity and anchor in member
 * fields and apply them together at the end. Those fields live in the shared instance, so one
 * bracketed read must finish before the next starts.
 */
#include "Studio/Reader/WidgetReader/WidgetReader.h"

#include <cfloat>
#include <climits>
#include <limits>
#include <cstdlib>
#include <cstring>

#include "Studio/ActionTimeline/TimelineActionData.h"
#include "Studio/GUI/UILinearLayoutParameter.h"
#include "Studio/GUI/UIMargin.h"
#include "Studio/GUI/UIRelativeLayoutParameter.h"
#include "Studio/Json/DictionaryHelper.h"
#include "Studio/Reader/GUIReader.h"
#include "VXBReader/DocLoader.h"
#include "VXDirector.h"
#include "platform/VXGL.h"

namespace vexa {
namespace extension {

using ui::Widget;

namespace {

// Created on first request by getInstance and never freed here; createInstance hands the factory
// this same object.
WidgetReader* instanceWidgetReader = nullptr;

// Children of a loaded document's node; a node without children has none to offer.
inline stExpDocNode* childAt(DocLoader* loader, stExpDocNode* node, int index) {
    // A null node or an index outside 0..count-1 gives null, e.g. index 2 of a two-child node.
    if (!node || index < 0 || index >= node->GetChildNum()) return nullptr;
    return node->GetChildArray(loader) + index;
}

}  // namespace

ObjectFactory::TInfo WidgetReader::Type("WidgetReader", &WidgetReader::createInstance);

// White and full opacity are the neutral colour values; the other buffered fields start at zero.
WidgetReader::WidgetReader()
    : m_fSizePercentX(0.0f),
      m_fSizePercentY(0.0f),
      m_fPositionPercentX(0.0f),
      m_fPositionPercentY(0.0f),
      m_fWidth(0.0f),
      m_fHeight(0.0f),
      m_color(vxc3(255, 255, 255)),
      m_nOpacity(255),
      m_position(VXPointZero),
      m_bAdaptScreen(false),
      m_anchorPoint(VXPointZero) {}

WidgetReader::~WidgetReader() {}

WidgetReader* WidgetReader::getInstance() {
    if (!instanceWidgetReader) instanceWidgetReader = new WidgetReader();
    return instanceWidgetReader;
}

VXObject* WidgetReader::createInstance() { return getInstance(); }

void WidgetReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();

    // ignoreSize and visible are applied only when present, so a missing key keeps the widget's
    // own setting; every other key here is always applied, falling back to the helper's default or
    // the one given.
    if (dic->checkObjectExist_json(options, "ignoreSize")) {
        widget->ignoreContentAdaptWithSize(dic->getBooleanValue_json(options, "ignoreSize"));
    }
    widget->setSizeType(static_cast<ui::SizeType>(dic->getIntValue_json(options, "sizeType")));
    widget->setPositionType(static_cast<ui::PositionType>(dic->getIntValue_json(options, "positionType")));
    widget->setSizePercent(VXPoint(dic->getFloatValue_json(options, "sizePercentX"),
                                   dic->getFloatValue_json(options, "sizePercentY")));
    widget->setPositionPercent(VXPoint(dic->getFloatValue_json(options, "positionPercentX"),
                                       dic->getFloatValue_json(options, "positionPercentY")));
    widget->setSize(VXSize(dic->getFloatValue_json(options, "width"), dic->getFloatValue_json(options, "height")));
    widget->setTag(dic->getIntValue_json(options, "tag"));
    // Two keys differing in case feed two things: actiontag sets the widget's action tag, while
    // actionTag seeds the timeline data attached as the user object.
    widget->setActionTag(dic->getIntValue_json(options, "actiontag"));
    widget->setUserObject(studio::timeline::TimelineActionData::create(dic->getIntValue_json(options, "actionTag")));
    widget->setTouchEnabled(dic->getBooleanValue_json(options, "touchAble"));
    widget->setName(dic->getStringValue_json(options, "name", "default"));
    widget->setPosition(VXPoint(dic->getFloatValue_json(options, "x"), dic->getFloatValue_json(options, "y")));
    widget->setScaleX(dic->getFloatValue_json(options, "scaleX", 1.0f));
    widget->setScaleY(dic->getFloatValue_json(options, "scaleY", 1.0f));
    widget->setRotation(dic->getFloatValue_json(options, "rotation"));
    if (dic->checkObjectExist_json(options, "visible")) {
        widget->setVisible(dic->getBooleanValue_json(options, "visible"));
    }
    widget->setZOrder(dic->getIntValue_json(options, "ZOrder"));

    // Without a layoutParameter object the widget keeps whatever parameter it had.
    if (!dic->checkObjectExist_json(options, "layoutParameter")) return;
    const rapidjson::Value& layoutParameter = dic->getSubDictionary_json(options, "layoutParameter");
    ui::LayoutParameter* parameter = nullptr;
    // Type 1 makes a linear parameter and type 2 a relative one; any other type returns before a
    // margin is built, leaving no new parameter attached.
    switch (dic->getIntValue_json(layoutParameter, "type")) {
        case 1: {
            ui::LinearLayoutParameter* linear = ui::LinearLayoutParameter::create();
            linear->setGravity(static_cast<ui::LinearGravity>(dic->getIntValue_json(layoutParameter, "gravity")));
            parameter = linear;
            break;
        }
        case 2: {
            ui::RelativeLayoutParameter* relative = ui::RelativeLayoutParameter::create();
            // A missing name reads as the empty one.
            relative->setRelativeName(dic->getStringValue_json(layoutParameter, "relativeName", ""));
            relative->setRelativeToWidgetName(dic->getStringValue_json(layoutParameter, "relativeToName", ""));
            relative->setAlign(static_cast<ui::RelativeAlign>(dic->getIntValue_json(layoutParameter, "align")));
            parameter = relative;
            break;
        }
        default:
            return;
    }
    if (!parameter) return;
    ui::Margin margin;
    margin.left = dic->getFloatValue_json(layoutParameter, "marginLeft");
    margin.top = dic->getFloatValue_json(layoutParameter, "marginTop");
    margin.right = dic->getFloatValue_json(layoutParameter, "marginRight");
    // The bottom margin is stored under marginDown.
    margin.bottom = dic->getFloatValue_json(layoutParameter, "marginDown");
    parameter->setMargin(margin);
    widget->setLayoutParameter(parameter);
}

void WidgetReader::setColorPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();

    // The value is cast to an unsigned byte, so it wraps: 300 becomes 44. A missing key gives full
    // opacity.
    widget->setOpacity(static_cast<GLubyte>(dic->getIntValue_json(options, "opacity", 255)));
    // The colour is set only when all three channels are present; otherwise the widget keeps its
    // own colour.
    if (dic->checkObjectExist_json(options, "colorR") && dic->checkObjectExist_json(options, "colorG") &&
        dic->checkObjectExist_json(options, "colorB")) {
        widget->setColor(vxc3(static_cast<GLubyte>(dic->getIntValue_json(options, "colorR")),
                              static_cast<GLubyte>(dic->getIntValue_json(options, "colorG")),
                              static_cast<GLubyte>(dic->getIntValue_json(options, "colorB"))));
    }
    // Containers anchor at their bottom-left corner unless told otherwise; a key present but
    // null reads as 0 for any widget.
    const float anchorDefault = widget->getWidgetType() == 1 ? 0.0f : 0.5f;
    const float ax = dic->checkObjectExist_json(options, "anchorPointX")
                         ? dic->getFloatValue_json(options, "anchorPointX")
                         : anchorDefault;
    const float ay = dic->checkObjectExist_json(options, "anchorPointY")
                         ? dic->getFloatValue_json(options, "anchorPointY")
                         : anchorDefault;
    widget->setAnchorPoint(VXPoint(ax, ay));
    widget->setFlipX(dic->getBooleanValue_json(options, "flipX"));
    widget->setFlipY(dic->getBooleanValue_json(options, "flipY"));
}

// Applies one child straight to the widget and reports whether the key was a basic one. Split axes
// are written one at a time, reading the other axis back from the widget, so x and y both land in
// either order. Colour, opacity, anchor, flips and adaptScreen are not among its keys.
bool WidgetReader::setPlainPropFromBinary(Widget* widget, DocLoader* loader, stExpDocNode* child) {
    const char* key = child->GetName(loader);
    const std::string value = child->GetValue(loader);

    if (!std::strcmp(key, "ignoreSize")) {
        widget->ignoreContentAdaptWithSize(valueToBool(value));
    } else if (!std::strcmp(key, "sizeType")) {
        widget->setSizeType(static_cast<ui::SizeType>(valueToInt(value)));
    } else if (!std::strcmp(key, "positionType")) {
        widget->setPositionType(static_cast<ui::PositionType>(valueToInt(value)));
    } else if (!std::strcmp(key, "sizePercentX")) {
        widget->setSizePercent(VXPoint(valueToFloat(value), widget->getSizePercent().y));
    } else if (!std::strcmp(key, "sizePercentY")) {
        widget->setSizePercent(VXPoint(widget->getSizePercent().x, valueToFloat(value)));
    } else if (!std::strcmp(key, "positionPercentX")) {
        widget->setPositionPercent(VXPoint(valueToFloat(value), widget->getPositionPercent().y));
    } else if (!std::strcmp(key, "positionPercentY")) {
        widget->setPositionPercent(VXPoint(widget->getPositionPercent().x, valueToFloat(value)));
    } else if (!std::strcmp(key, "width")) {
        widget->setSize(VXSize(valueToFloat(value), widget->getSize().height));
    } else if (!std::strcmp(key, "height")) {
        widget->setSize(VXSize(widget->getSize().width, valueToFloat(value)));
    } else if (!std::strcmp(key, "tag")) {
        widget->setTag(valueToInt(value));
    } else if (!std::strcmp(key, "actiontag")) {
        widget->setActionTag(valueToInt(value));
    } else if (!std::strcmp(key, "touchAble")) {
        widget->setTouchEnabled(valueToBool(value));
    } else if (!std::strcmp(key, "name")) {
        // An empty name becomes "default", matching the JSON form's fallback.
        widget->setName(value.empty() ? "default" : value.c_str());
    } else if (!std::strcmp(key, "x")) {
        widget->setPosition(VXPoint(valueToFloat(value), widget->getPosition().y));
    } else if (!std::strcmp(key, "y")) {
        widget->setPosition(VXPoint(widget->getPosition().x, valueToFloat(value)));
    } else if (!std::strcmp(key, "scaleX")) {
        widget->setScaleX(valueToFloat(value));
    } else if (!std::strcmp(key, "scaleY")) {
        widget->setScaleY(valueToFloat(value));
    } else if (!std::strcmp(key, "rotation")) {
        widget->setRotation(valueToFloat(value));
    } else if (!std::strcmp(key, "visible")) {
        widget->setVisible(valueToBool(value));
    } else if (!std::strcmp(key, "ZOrder")) {
        widget->setZOrder(valueToInt(value));
    } else if (!std::strcmp(key, "layoutParameter")) {
        setLayoutParameterFromBinary(widget, loader, child);
    } else {
        return false;
    }
    return true;
}

void WidgetReader::setPropsFromBinary(Widget* widget, DocLoader* loader, stExpDocNode* node) {
    const int count = node->GetChildNum();
    // Return values are ignored, so unknown keys are skipped silently.
    for (int i = 0; i < count; ++i) setPlainPropFromBinary(widget, loader, childAt(loader, node, i));
}

// Position, opacity and anchor start as the widget's own, so keys missing from the node leave them
// as they were, while the colour is reset to white on both the buffer and the widget.
void WidgetReader::beginSetBasicProperties(Widget* widget) {
    m_position = widget->getPosition();
    m_color = vxc3(255, 255, 255);
    widget->setColor(m_color);
    m_nOpacity = widget->getOpacity();
    m_anchorPoint = widget->getAnchorPoint();
}

// Same keys as setPlainPropFromBinary plus adaptScreen, colour, opacity, flips and anchor. Size
// and position percents, width, height, x, y, colour, opacity and anchor go into member fields
// instead of the widget, so nothing of these moves until endSetBasicProperties. Any other key
// returns false so the caller can try its own.
bool WidgetReader::setBasicPropFromBinary(Widget* widget, DocLoader* loader, stExpDocNode* child) {
    const char* key = child->GetName(loader);
    const std::string value = child->GetValue(loader);

    if (!std::strcmp(key, "ignoreSize")) {
        widget->ignoreContentAdaptWithSize(valueToBool(value));
    } else if (!std::strcmp(key, "sizeType")) {
        widget->setSizeType(static_cast<ui::SizeType>(valueToInt(value)));
    } else if (!std::strcmp(key, "positionType")) {
        widget->setPositionType(static_cast<ui::PositionType>(valueToInt(value)));
    } else if (!std::strcmp(key, "sizePercentX")) {
        m_fSizePercentX = valueToFloat(value);
    } else if (!std::strcmp(key, "sizePercentY")) {
        m_fSizePercentY = valueToFloat(value);
    } else if (!std::strcmp(key, "positionPercentX")) {
        m_fPositionPercentX = valueToFloat(value);
    } else if (!std::strcmp(key, "positionPercentY")) {
        m_fPositionPercentY = valueToFloat(value);
    } else if (!std::strcmp(key, "adaptScreen")) {
        m_bAdaptScreen = valueToBool(value);
    } else if (!std::strcmp(key, "width")) {
        m_fWidth = valueToFloat(value);
    } else if (!std::strcmp(key, "height")) {
        m_fHeight = valueToFloat(value);
    } else if (!std::strcmp(key, "tag")) {
        widget->setTag(valueToInt(value));
    } else if (!std::strcmp(key, "actiontag")) {
        widget->setActionTag(valueToInt(value));
    } else if (!std::strcmp(key, "touchAble")) {
        widget->setTouchEnabled(valueToBool(value));
    } else if (!std::strcmp(key, "name")) {
        widget->setName(value.empty() ? "default" : value.c_str());
    } else if (!std::strcmp(key, "x")) {
        m_position.x = valueToFloat(value);
    } else if (!std::strcmp(key, "y")) {
        m_position.y = valueToFloat(value);
    } else if (!std::strcmp(key, "scaleX")) {
        widget->setScaleX(valueToFloat(value));
    } else if (!std::strcmp(key, "scaleY")) {
        widget->setScaleY(valueToFloat(value));
    } else if (!std::strcmp(key, "rotation")) {
        widget->setRotation(valueToFloat(value));
    } else if (!std::strcmp(key, "visible")) {
        widget->setVisible(valueToBool(value));
    } else if (!std::strcmp(key, "ZOrder")) {
        widget->setZOrder(valueToInt(value));
    } else if (!std::strcmp(key, "layoutParameter")) {
        setLayoutParameterFromBinary(widget, loader, child);
    } else if (!std::strcmp(key, "opacity")) {
        // Kept as an int here and narrowed to a byte only when applied.
        m_nOpacity = valueToInt(value);
    } else if (!std::strcmp(key, "colorR")) {
        // Each channel is narrowed to a byte as it arrives; channels absent from the node stay 255
        // from beginSetBasicProperties.
        m_color.r = static_cast<GLubyte>(valueToInt(value));
    } else if (!std::strcmp(key, "colorG")) {
        m_color.g = static_cast<GLubyte>(valueToInt(value));
    } else if (!std::strcmp(key, "colorB")) {
        m_color.b = static_cast<GLubyte>(valueToInt(value));
    } else if (!std::strcmp(key, "flipX")) {
        widget->setFlipX(valueToBool(value));
    } else if (!std::strcmp(key, "flipY")) {
        widget->setFlipY(valueToBool(value));
    } else if (!std::strcmp(key, "anchorPointX")) {
        m_anchorPoint.x = valueToFloat(value);
    } else if (!std::strcmp(key, "anchorPointY")) {
        m_anchorPoint.y = valueToFloat(value);
    } else {
        return false;
    }
    return true;
}

// Applies the buffered values once all children are read: percents first, then opacity and colour,
// then size, anchor and position. With adaptScreen set, the size is the director's window size
// whatever width and height said, e.g. a 960 by 640 window gives a 960 by 640 widget.
void WidgetReader::endSetBasicProperties(Widget* widget) {
    widget->setPositionPercent(VXPoint(m_fPositionPercentX, m_fPositionPercentY));
    widget->setSizePercent(VXPoint(m_fSizePercentX, m_fSizePercentY));
    if (m_bAdaptScreen) {
        const VXSize screen = VXDirector::sharedDirector()->getWinSize();
        m_fWidth = screen.width;
        m_fHeight = screen.height;
    }
    widget->setOpacity(static_cast<GLubyte>(m_nOpacity));
    widget->setColor(m_color);
    widget->setSize(VXSize(m_fWidth, m_fHeight));
    widget->setAnchorPoint(m_anchorPoint);
    widget->setPosition(m_position);
}

// Builds both a linear and a relative parameter, feeds each key to the one it concerns and gives
// both the same margin, then attaches only the one the type selects. With no type key, or a type
// other than 1 or 2, neither is attached and the widget keeps its old parameter.
void WidgetReader::setLayoutParameterFromBinary(Widget* widget, DocLoader* loader, stExpDocNode* node) {
    ui::LinearLayoutParameter* linear = ui::LinearLayoutParameter::create();
    ui::RelativeLayoutParameter* relative = ui::RelativeLayoutParameter::create();
    ui::Margin margin;
    int type = -1;

    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        stExpDocNode* child = childAt(loader, node, i);
        const char* key = child->GetName(loader);
        const std::string value = child->GetValue(loader);
        if (!std::strcmp(key, "type")) {
            type = valueToInt(value);
        } else if (!std::strcmp(key, "gravity")) {
            linear->setGravity(static_cast<ui::LinearGravity>(valueToInt(value)));
        } else if (!std::strcmp(key, "relativeName")) {
            relative->setRelativeName(value.c_str());
        } else if (!std::strcmp(key, "relativeToName")) {
            relative->setRelativeToWidgetName(value.c_str());
        } else if (!std::strcmp(key, "align")) {
            relative->setAlign(static_cast<ui::RelativeAlign>(valueToInt(value)));
        } else if (!std::strcmp(key, "marginLeft")) {
            margin.left = valueToFloat(value);
        } else if (!std::strcmp(key, "marginTop")) {
            margin.top = valueToFloat(value);
        } else if (!std::strcmp(key, "marginRight")) {
            margin.right = valueToFloat(value);
        } else if (!std::strcmp(key, "marginDown")) {
            margin.bottom = valueToFloat(value);
        }
    }
    linear->setMargin(margin);
    relative->setMargin(margin);
    if (type == 1) {
        widget->setLayoutParameter(linear);
    } else if (type == 2) {
        widget->setLayoutParameter(relative);
    }
}

// Reads a texture path from the first child of a resource node. A missing child, a path shorter
// than three characters or a type other than local and plist gives an empty string; local paths go
// through GUIReader's file-path lookup, plist names come back as stored.
std::string WidgetReader::getResourcePath(DocLoader* loader, stExpDocNode* node, ui::TextureResType type) {
    stExpDocNode* pathNode = childAt(loader, node, 0);
    if (!pathNode) return std::string();
    const std::string path = pathNode->GetValue(loader);
    if (path.size() < 3) return std::string();
    switch (type) {
        case ui::UI_TEX_TYPE_LOCAL: return GUIReader::shareReader()->getFilePath(path);
        case ui::UI_TEX_TYPE_PLIST: return path;
        default: return std::string();
    }
}

int WidgetReader::getResourceType(DocLoader* loader, stExpDocNode* node) {
    // The type sits in the third child; a node with fewer children reads as -1.
    stExpDocNode* typeNode = childAt(loader, node, 2);
    return typeNode ? valueToInt(typeNode->GetValue(loader)) : -1;
}

// load is set only for the local or plist types, named only when a usable name came out. A local
// entry with an empty path, or one the lookup turns into an empty string, is loadable but unnamed;
// a plist entry keeps its path as given.
WidgetReader::JsonResource WidgetReader::resourceFromJson(const rapidjson::Value& options, const char* key) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    const rapidjson::Value& data = dic->getSubDictionary_json(options, key);
    const int type = dic->getIntValue_json(data, "resourceType");
    const char* path = dic->getStringValue_json(data, "path");
    JsonResource resource = {false, ui::UI_TEX_TYPE_LOCAL, false, std::string()};
    if (type == ui::UI_TEX_TYPE_LOCAL) {
        resource.load = true;
        if (path && path[0]) {
            resource.name = GUIReader::shareReader()->getFilePath(path);
            resource.named = !resource.name.empty();
        }
    } else if (type == ui::UI_TEX_TYPE_PLIST) {
        resource.load = true;
        resource.type = ui::UI_TEX_TYPE_PLIST;
        if (path) {
            resource.named = true;
            resource.name = path;
        }
    }
    return resource;
}

// Type first, because the path lookup depends on it; the name is written even when empty, so
// callers always get a defined string.
ui::TextureResType WidgetReader::resourceFromBinary(DocLoader* loader, stExpDocNode* node, std::string* name) {
    const ui::TextureResType type = static_cast<ui::TextureResType>(getResourceType(loader, node));
    *name = getResourcePath(loader, node, type);
    return type;
}

// Accepts only values from kVXTextAlignmentLeft to kVXTextAlignmentRight; anything else is logged
// and leaves out unchanged, which is why callers apply the alignment only on a true result.
bool WidgetReader::textAlignmentOf(int value, VXTextAlignment* out) {
    if (value < kVXTextAlignmentLeft || value > kVXTextAlignmentRight) {
        VXLog("WidgetReader: hAlignment %d is no alignment; ignored", value);
        return false;
    }
    *out = static_cast<VXTextAlignment>(value);
    return true;
}

// Same check for the vertical range, kVXVerticalTextAlignmentTop to
// kVXVerticalTextAlignmentBottom.
bool WidgetReader::verticalTextAlignmentOf(int value, VXVerticalTextAlignment* out) {
    if (value < kVXVerticalTextAlignmentTop || value > kVXVerticalTextAlignmentBottom) {
        VXLog("WidgetReader: vAlignment %d is no alignment; ignored", value);
        return false;
    }
    *out = static_cast<VXVerticalTextAlignment>(value);
    return true;
}

int WidgetReader::valueToInt(const std::string& value) { return textToInt(value); }

// Only a value whose integer form is exactly 1 counts as true; 0, 2 or -1 all read as false.
bool WidgetReader::valueToBool(const std::string& value) { return valueToInt(value) == 1; }

// Parses with strtod, so text that is not a number gives 0 and a trailing suffix is ignored.
// Out-of-range magnitudes clamp, e.g. "1e40" gives positive and "-1e40" negative infinity; NaN
// fails both comparisons and passes through.
float WidgetReader::valueToFloat(const std::string& value) {
    // Beyond the float range the conversion is undefined; the hardware's answer is infinity.
    const double d = std::strtod(value.c_str(), nullptr);
    if (d > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (d < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

}  // namespace extension
}  // namespace vexa
