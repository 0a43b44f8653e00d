/*
 * Turns a layout document, either parsed JSON or a binary document read through a DocLoader, into
 * a tree of widgets. The file-level entry points first load the listed sprite sheets into the
 * frame cache and record the file's design size with the GUI reader. They then build the widget
 * tree and hand the animation section to the action manager together with the built root. Both
 * forms recurse through a private buildWidget that creates each widget by class name, has a widget
 * reader set its options, then builds and attaches its children, cutting off past kMaxWidgetDepth
 * levels. m_strFilePath is set first by each entry point and is the base against which sheet names
 * are resolved.
 */
#include "Studio/Reader/WidgetPropertiesReader0300.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Studio/Action/ActionManager.h"
#include "Studio/GUI/UILayout.h"
#include "Studio/GUI/UIWidget.h"
#include "Studio/Json/DictionaryHelper.h"
#include "Studio/Reader/GUIReader.h"
#include "Studio/Reader/ObjectFactory.h"
#include "Studio/Reader/WidgetReader/WidgetReader.h"
#include "VXBReader/DocLoader.h"
#include "VXDirector.h"
#include "platform/VXCommon.h"
#include "platform/VXFileUtils.h"
#include "support/VXJsonReader.h"
#include "sprite_nodes/VXSpriteFrameCache.h"

namespace vexa {
namespace extension {

using ui::Widget;

namespace {

// Shared by both buildWidget overloads; it is called once for each subtree that is cut off, and
// that subtree's children are never visited.
void logTooDeep() {
    VXLog("GUIReader: widgets nested deeper than %d levels are left out", WidgetPropertiesReader::kMaxWidgetDepth);
}

}  // namespace

WidgetPropertiesReader0300::WidgetPropertiesReader0300() {}

WidgetPropertiesReader0300::~WidgetPropertiesReader0300() {}

Widget* WidgetPropertiesReader0300::createWidget(const rapidjson::Value& data, const char* fullPath,
                                                 const char* fileName) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    // A null fullPath becomes an empty base. It is stored before the sheet loop because each sheet
    // name is resolved relative to it.
    m_strFilePath = fullPath ? fullPath : "";

    // Every sheet before the first widget, so that frames named by widgets exist.
    const int textures = dic->getArrayCount_json(data, "textures");
    for (int i = 0; i < textures; ++i) {
        const char* sheet = dic->getStringValueFromArray_json(data, "textures", i);
        // A null entry is skipped. A name that resolves to an empty path adds nothing to the frame
        // cache.
        if (!sheet) continue;
        const std::string path = VXFileUtils::sharedFileUtils()->fullPathForReferencedName(sheet, m_strFilePath);
        if (!path.empty()) VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(path.c_str());
    }

    const float designWidth = dic->getFloatValue_json(data, "designWidth");
    const float designHeight = dic->getFloatValue_json(data, "designHeight");
    // Written as negations so that NaN fails the check as well as zero or negative values. For
    // example, a designWidth of 0 or NaN stores the window size as this file's design size.
    if (!(designWidth > 0.0f) || !(designHeight > 0.0f)) {
        printf("Read design size error!\n");
        GUIReader::shareReader()->storeFileDesignSize(fileName, VXDirector::sharedDirector()->getWinSize());
    } else {
        GUIReader::shareReader()->storeFileDesignSize(fileName, VXSize(designWidth, designHeight));
    }

    // The root is built at depth 1, so the root counts as one level against kMaxWidgetDepth.
    Widget* widget = buildWidget(dic->getSubDictionary_json(data, "widgetTree"), 1);
    if (!widget) return nullptr;
    // A root without a size of its own takes the design size as read, not the window-size fallback
    // stored above. For example, a designWidth of 0 gives a root width of 0.
    if (widget->getContentSize().equals(VXSizeZero)) widget->setSize(VXSize(designWidth, designHeight));

    // The action manager receives the finished root, so this must run after the tree is built. A
    // null root has already returned above, so the animation section is then never read.
    ActionManager::shareManager()->initWithDictionary(fileName, dic->getSubDictionary_json(data, "animation"), widget);
    return widget;
}

// Builds a subtree only: no sheets, design size or animation are handled. Depth starts at 1, so
// the nesting limit counts from this description.
Widget* WidgetPropertiesReader0300::widgetFromJsonDictionary(const rapidjson::Value& data) {
    return buildWidget(data, 1);
}

// Returns null when the description is too deep, when the class name creates nothing, or when it
// creates an object that is not a widget. A parent drops a null child and still returns itself.
Widget* WidgetPropertiesReader0300::buildWidget(const rapidjson::Value& data, int depth) {
    if (depth > kMaxWidgetDepth) {
        logTooDeep();
        return nullptr;
    }
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    const char* name = dic->getStringValue_json(data, "classname");
    // A missing class name is passed to the factory as an empty string.
    const std::string classname = name ? name : "";
    const rapidjson::Value& options = dic->getSubDictionary_json(data, "options");

    // Only a widget goes on: a class name may also name a reader or a component.
    Widget* widget = dynamic_cast<Widget*>(ObjectFactory::getInstance()->createGUI(classname));
    if (!widget) return nullptr;

    // The reader named after the class name is tried first. Only when none exists is the reader
    // chosen from the widget itself used, and only that path also applies customProperty.
    WidgetReaderProtocol* reader = createWidgetReaderProtocol(getWidgetReaderClassName(classname));
    if (reader) {
        setPropsForAllWidgetFromJsonDictionary(reader, widget, options);
    } else {
        reader = createWidgetReaderProtocol(getWidgetReaderClassName(widget));
        if (reader) {
            setPropsForAllWidgetFromJsonDictionary(reader, widget, options);
            applyCustomProperties(classname, widget, dic->getStringValue_json(options, "customProperty"));
        }
    }

    // Children are built after the parent's properties are set, in array order, each one level
    // deeper.
    const int children = dic->getArrayCount_json(data, "children");
    for (int i = 0; i < children; ++i) {
        Widget* child = buildWidget(dic->getSubDictionary_json(data, "children", i), depth + 1);
        if (child) attachChild(widget, child);
    }
    return widget;
}

void WidgetPropertiesReader0300::setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, Widget* widget,
                                                                        const rapidjson::Value& options) {
    reader->setPropsFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::applyCustomProperties(const std::string& classType, Widget* widget,
                                                       const char* text) {
    // A null text skips the custom hook entirely. An empty text still calls the hook, with a null
    // document.
    if (!text) return;
    rapidjson::Document customOptions;  // null when empty or unreadable
    if (*text) VXJsonReader::parse(&customOptions, text, "custom properties of a " + classType + " widget");
    setPropsForAllCustomWidgetFromJsonDictionary(classType, widget, customOptions);
}

void WidgetPropertiesReader0300::setPropsForAllCustomWidgetFromJsonDictionary(const std::string& classType,
                                                                              Widget* widget,
                                                                              const rapidjson::Value& customOptions) {
    // The hook runs only when the class name is found in both the object map and the callback map
    // and both entries are non-null.
    GUIReader* guiReader = GUIReader::shareReader();
    GUIReader::ParseObjectMap objects = guiReader->getParseObjectMap();
    GUIReader::ParseCallBackMap callbacks = guiReader->getParseCallBackMap();
    GUIReader::ParseObjectMap::const_iterator object = objects.find(classType);
    GUIReader::ParseCallBackMap::const_iterator callback = callbacks.find(classType);
    if (object == objects.end() || callback == callbacks.end()) return;
    // Invokes the registered member-function pointer on the registered object, passing the class
    // name, the widget and the parsed options.
    if (object->second && callback->second) (object->second->*(callback->second))(classType, widget, customOptions);
}

Widget* WidgetPropertiesReader0300::createWidgetFromBinary(DocLoader* loader, stExpDocNode* root,
                                                           const char* fileName) {
    // Keeps the directory of the resolved file with its trailing slash. For example,
    // "/res/ui/main.json" gives "/res/ui/"; a path with no slash gives an empty base.
    const std::string fullPath = VXFileUtils::sharedFileUtils()->fullPathForFilename(fileName);
    const size_t slash = fullPath.rfind('/');
    m_strFilePath = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);

    float designWidth = 0.0f;
    float designHeight = 0.0f;
    Widget* widget = nullptr;

    stExpDocNode* entries = root->GetChildArray(loader);
    const int count = root->GetChildNum();
    // Keys are handled in stored order, so a design width or height only counts if it comes before
    // widgetTree. A later one leaves the window size stored and sizes an empty Layout root 0 x 0.
    for (int i = 0; i < count; ++i) {
        stExpDocNode* entry = entries + i;
        const char* key = entry->GetName(loader);
        if (!std::strcmp(key, "textures")) {
            stExpDocNode* sheets = entry->GetChildArray(loader);
            for (int j = 0; j < entry->GetChildNum(); ++j) {
                const std::string sheet =
                    VXFileUtils::sharedFileUtils()->fullPathForReferencedName(sheets[j].GetValue(loader), m_strFilePath);
                // A sheet that resolves to an empty path is skipped.
                if (!sheet.empty()) VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(sheet.c_str());
            }
        } else if (!std::strcmp(key, "designWidth")) {
            designWidth = WidgetReader::valueToFloat(entry->GetValue(loader));
        } else if (!std::strcmp(key, "designHeight")) {
            designHeight = WidgetReader::valueToFloat(entry->GetValue(loader));
        } else if (!std::strcmp(key, "widgetTree")) {
            if (designWidth > 0.0f && designHeight > 0.0f) {
                GUIReader::shareReader()->storeFileDesignSize(fileName, VXSize(designWidth, designHeight));
            } else {
                GUIReader::shareReader()->storeFileDesignSize(fileName, VXDirector::sharedDirector()->getWinSize());
            }
            // Only an object node is built. Otherwise widget stays null, but the design size has
            // still been stored.
            if (entry->GetType(loader) == rapidjson::kObjectType) widget = buildWidget(loader, entry, 1);
            // Unlike the JSON path, only a root that is a Layout takes the design size.
            if (widget && widget->getContentSize().equals(VXSizeZero) && dynamic_cast<ui::Layout*>(widget)) {
                widget->setSize(VXSize(designWidth, designHeight));
            }
        }
    }

    // A second pass, so the animation always sees the built root wherever its entry sits. Only the
    // first animation entry is used, and it is given a null root when no tree was built.
    for (int i = 0; i < count; ++i) {
        if (!std::strcmp(entries[i].GetName(loader), "animation")) {
            ActionManager::shareManager()->initWithBinary(fileName, widget, loader, entries + i);
            break;
        }
    }
    return widget;
}

Widget* WidgetPropertiesReader0300::widgetFromBinary(DocLoader* loader, stExpDocNode* node) {
    return buildWidget(loader, node, 1);
}

Widget* WidgetPropertiesReader0300::buildWidget(DocLoader* loader, stExpDocNode* node, int depth) {
    if (depth > kMaxWidgetDepth) {
        logTooDeep();
        return nullptr;
    }
    std::string classname;
    Widget* widget = nullptr;
    stExpDocNode* options = nullptr;
    stExpDocNode* children = nullptr;

    stExpDocNode* entries = node->GetChildArray(loader);
    const int count = node->GetChildNum();
    // When a key repeats, the last entry wins for options and children, and the last non-empty
    // class name decides the widget.
    for (int i = 0; i < count; ++i) {
        stExpDocNode* entry = entries + i;
        const char* key = entry->GetName(loader);
        if (!std::strcmp(key, "classname")) {
            const char* value = entry->GetValue(loader);
            // An empty class name creates nothing, so the node yields null.
            if (value[0]) {
                classname = value;
                widget = createGUI(classname);
            }
        } else if (!std::strcmp(key, "options")) {
            options = entry;
        } else if (!std::strcmp(key, "children")) {
            children = entry;
        }
    }
    if (!widget) return nullptr;

    // Readers are given an options node only; without one the widget keeps its defaults.
    WidgetReaderProtocol* reader = createWidgetReaderProtocol(getWidgetReaderClassName(classname));
    if (reader) {
        if (options) setPropsForAllWidgetFromBinary(reader, widget, loader, options);
    } else {
        reader = createWidgetReaderProtocol(getWidgetReaderClassName(widget));
        // Custom properties are applied only on the fallback-reader path with an options node
        // present, and only from the first customProperty entry.
        if (reader && options) {
            setPropsForAllWidgetFromBinary(reader, widget, loader, options);
            stExpDocNode* optionEntries = options->GetChildArray(loader);
            for (int i = 0; i < options->GetChildNum(); ++i) {
                if (!std::strcmp(optionEntries[i].GetName(loader), "customProperty")) {
                    applyCustomProperties(classname, widget, optionEntries[i].GetValue(loader));
                    break;
                }
            }
        }
    }

    // A children entry that is not an array is ignored, as is any element that is not an object.
    // Each level adds one to depth.
    if (children && children->GetType(loader) == rapidjson::kArrayType) {
        stExpDocNode* descriptions = children->GetChildArray(loader);
        for (int i = 0; i < children->GetChildNum(); ++i) {
            if (descriptions[i].GetType(loader) != rapidjson::kObjectType) continue;
            Widget* child = buildWidget(loader, descriptions + i, depth + 1);
            if (child) attachChild(widget, child);
        }
    }
    return widget;
}

void WidgetPropertiesReader0300::setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, Widget* widget,
                                                                DocLoader* loader, stExpDocNode* options) {
    // Exists as an overridable step between the builder and the reader.
    reader->setPropsFromBinary(widget, loader, options);
}

}  // namespace extension
}  // namespace vexa
