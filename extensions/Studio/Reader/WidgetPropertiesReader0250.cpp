/*
 * Builds a widget tree from a parsed layout file in the older JSON format. createWidget loads the
 * listed sprite sheets, stores the file's design size and then builds the tree through
 * buildWidget. buildWidget looks up each class name in a fixed table, creates the widget and calls
 * that kind's setter, and then recurses into the children. Every setter resolves non-merged image
 * and font names through localFileName against m_strFilePath, which only createWidget sets. For
 * that reason a direct call to widgetFromJsonDictionary resolves files against whatever folder the
 * last createWidget stored. Animation data is handed to ActionManager only after the whole tree
 * exists.
 */
#include "Studio/Reader/WidgetPropertiesReader0250.h"

#include <climits>
#include <cstdio>
#include <string>

#include "Studio/Action/ActionManager.h"
#include "Studio/GUI/UIButton.h"
#include "Studio/GUI/UICheckBox.h"
#include "Studio/GUI/UIImageView.h"
#include "Studio/GUI/UILabel.h"
#include "Studio/GUI/UILabelAtlas.h"
#include "Studio/Reader/WidgetReader/WidgetReader.h"
#include "Studio/GUI/UILabelBMFont.h"
#include "Studio/GUI/UILayout.h"
#include "Studio/GUI/UILoadingBar.h"
#include "Studio/GUI/UIListView.h"
#include "Studio/GUI/UIScrollView.h"
#include "Studio/GUI/UISlider.h"
#include "Studio/GUI/UITextField.h"
#include "Studio/GUI/UIWidget.h"
#include "Studio/EditorValues.h"
#include "Studio/Json/DictionaryHelper.h"
#include "Studio/Reader/GUIReader.h"
#include "VXDirector.h"
#include "platform/VXCommon.h"
#include "platform/VXFileUtils.h"
#include "sprite_nodes/VXSpriteFrameCache.h"

namespace vexa {
namespace extension {

using ui::Widget;

namespace {

// Reads the four cap-inset keys of a nine-slice image into one rectangle: the origin comes from
// capInsetsX and capInsetsY, the size from capInsetsWidth and capInsetsHeight. The button, image
// view and layout setters call it only when their scale9 flag is true.
VXRect capInsets(const rapidjson::Value& options) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    return VXRect(dic->getFloatValue_json(options, "capInsetsX"), dic->getFloatValue_json(options, "capInsetsY"),
                  dic->getFloatValue_json(options, "capInsetsWidth"), dic->getFloatValue_json(options, "capInsetsHeight"));
}

// A merged name is a sprite-frame name, looked up in the frames that createWidget loaded from the
// textures list; any other name is a file path built by localFileName.
ui::TextureResType textureType(bool merged) { return merged ? ui::UI_TEX_TYPE_PLIST : ui::UI_TEX_TYPE_LOCAL; }

// The legacy class table, in its order of comparison.
typedef Widget* (*Make)();
// Setter is a pointer to member, so calling it through this->* still dispatches virtually, and a
// subclass that overrides a setter changes what the table runs.
typedef void (WidgetPropertiesReader0250::*Setter)(Widget*, const rapidjson::Value&);

// Turns each widget class's static create() into a plain Make function, so one table row can name
// the class it builds.
template <class W>
Widget* make() {
    return W::create();
}

// One row: the exact class name from the file, the factory for its widget and the setter for its
// options.
struct LegacyClass {
    const char* name;
    Make make;
    Setter setter;
};

// Names are compared exactly and case-sensitively, and they are all distinct, so at most one row
// matches. Several legacy names share a widget and a setter: TextArea builds a Label, TextButton a
// Button, Panel a Layout, and DragPanel a ScrollView. A name that is not listed yields no widget.
const LegacyClass kLegacyClasses[] = {
    {"Button", &make<ui::Button>, &WidgetPropertiesReader0250::setPropsForButtonFromJsonDictionary},
    {"CheckBox", &make<ui::CheckBox>, &WidgetPropertiesReader0250::setPropsForCheckBoxFromJsonDictionary},
    {"Label", &make<ui::Label>, &WidgetPropertiesReader0250::setPropsForLabelFromJsonDictionary},
    {"LabelAtlas", &make<ui::LabelAtlas>, &WidgetPropertiesReader0250::setPropsForLabelAtlasFromJsonDictionary},
    {"LoadingBar", &make<ui::LoadingBar>, &WidgetPropertiesReader0250::setPropsForLoadingBarFromJsonDictionary},
    {"ScrollView", &make<ui::ScrollView>, &WidgetPropertiesReader0250::setPropsForScrollViewFromJsonDictionary},
    {"TextArea", &make<ui::Label>, &WidgetPropertiesReader0250::setPropsForLabelFromJsonDictionary},
    {"TextButton", &make<ui::Button>, &WidgetPropertiesReader0250::setPropsForButtonFromJsonDictionary},
    {"TextField", &make<ui::TextField>, &WidgetPropertiesReader0250::setPropsForTextFieldFromJsonDictionary},
    {"ImageView", &make<ui::ImageView>, &WidgetPropertiesReader0250::setPropsForImageViewFromJsonDictionary},
    {"Panel", &make<ui::Layout>, &WidgetPropertiesReader0250::setPropsForLayoutFromJsonDictionary},
    {"Slider", &make<ui::Slider>, &WidgetPropertiesReader0250::setPropsForSliderFromJsonDictionary},
    {"LabelBMFont", &make<ui::LabelBMFont>, &WidgetPropertiesReader0250::setPropsForLabelBMFontFromJsonDictionary},
    {"DragPanel", &make<ui::ScrollView>, &WidgetPropertiesReader0250::setPropsForScrollViewFromJsonDictionary},
};

}  // namespace

WidgetPropertiesReader0250::WidgetPropertiesReader0250() {}

WidgetPropertiesReader0250::~WidgetPropertiesReader0250() {}

Widget* WidgetPropertiesReader0250::createWidget(const rapidjson::Value& data, const char* fullPath,
                                                 const char* fileName) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    // Stored before anything else, because localFileName joins every non-merged image and font
    // name to it. A null fullPath leaves an empty folder.
    m_strFilePath = fullPath ? fullPath : "";

    // Sprite sheets load before the tree is built, so merged texture names in the widget options
    // are already in the frame cache. Entries that are absent or that resolve to an empty path are
    // skipped.
    const int textures = dic->getArrayCount_json(data, "textures");
    for (int i = 0; i < textures; ++i) {
        const char* sheet = dic->getStringValueFromArray_json(data, "textures", i);
        if (!sheet) continue;
        const std::string path = VXFileUtils::sharedFileUtils()->fullPathForReferencedName(sheet, m_strFilePath);
        if (!path.empty()) VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(path.c_str());
    }

    const float designWidth = dic->getFloatValue_json(data, "designWidth");
    const float designHeight = dic->getFloatValue_json(data, "designHeight");
    // Both sides must be positive. For example, 960 by 0 logs the error and stores the window size
    // instead, while designWidth and designHeight keep their values of 960 and 0.
    if (designWidth > 0.0f && designHeight > 0.0f) {
        GUIReader::shareReader()->storeFileDesignSize(fileName, VXSize(designWidth, designHeight));
    } else {
        printf("Read design size error!\n");
        GUIReader::shareReader()->storeFileDesignSize(fileName, VXDirector::sharedDirector()->getWinSize());
    }

    // The root counts as level 1. A null result, from an unknown or missing class name, ends the
    // load before the animation data is read.
    Widget* widget = buildWidget(dic->getSubDictionary_json(data, "widgetTree"), 1);
    if (!widget) return nullptr;
    // A root with zero content size takes the raw values read above, not the window size stored as
    // a fallback, so a file with no design size leaves the root at whatever those reads gave.
    if (widget->getContentSize().equals(VXSizeZero)) widget->setSize(VXSize(designWidth, designHeight));

    // Runs last, after the whole tree exists, and is keyed by fileName just like the stored design
    // size.
    ActionManager::shareManager()->initWithDictionary(fileName, dic->getSubDictionary_json(data, "animation"), widget);
    return widget;
}

Widget* WidgetPropertiesReader0250::widgetFromJsonDictionary(const rapidjson::Value& data) {
    // Treats data as a root at level 1. Unlike createWidget, it loads no sprite sheets, stores no
    // design size, sets up no animation and keeps the folder m_strFilePath already holds.
    return buildWidget(data, 1);
}

Widget* WidgetPropertiesReader0250::buildWidget(const rapidjson::Value& data, int depth) {
    // Checked before anything is read. With the limit of 256, a description at level 257 and
    // everything below it is dropped, while its parent at level 256 is kept.
    if (depth > kMaxWidgetDepth) {
        VXLog("GUIReader: widgets nested deeper than %d levels are left out", kMaxWidgetDepth);
        return nullptr;
    }
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    const char* name = dic->getStringValue_json(data, "classname");
    // Without a class name there is nothing to build, so the whole subtree is skipped.
    if (!name) return nullptr;
    const std::string classname = name;
    const rapidjson::Value& options = dic->getSubDictionary_json(data, "options");

    Widget* widget = nullptr;
    // The first row whose name equals classname creates the widget and applies its setter. The
    // loop stops at that row even when make returns null.
    for (const LegacyClass& kind : kLegacyClasses) {
        if (classname != kind.name) continue;
        widget = kind.make();
        if (widget) (this->*kind.setter)(widget, options);
        break;
    }
    // An unknown class returns before the children are read, so its whole subtree is lost, not
    // just the one widget.
    if (!widget) return nullptr;

    const int children = dic->getArrayCount_json(data, "children");
    // Children are added in array order, each one level deeper than this widget. A child that
    // fails to build is skipped, and the siblings after it are still added.
    for (int i = 0; i < children; ++i) {
        Widget* child = buildWidget(dic->getSubDictionary_json(data, "children", i), depth + 1);
        if (child) widget->addChild(child);
    }
    return widget;
}

std::string WidgetPropertiesReader0250::localFileName(const char* name) const {
    // Null and empty names give an empty string without a file lookup, and callers treat that as
    // no file.
    return name && name[0] ? VXFileUtils::sharedFileUtils()->fullPathForReferencedName(name, m_strFilePath)
                           : std::string();
}

const char* WidgetPropertiesReader0250::imageName(const char* name, bool merged, std::string& storage) const {
    // Merged names pass through untouched, so a null name stays null.
    if (merged) return name;
    // The returned pointer points into the caller's storage. So each image passed to one call
    // needs its own string that outlives the call, which is why the setters keep a separate string
    // per image.
    storage = localFileName(name);
    return storage.empty() ? nullptr : storage.c_str();
}

void WidgetPropertiesReader0250::setPropsForWidgetFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    // ignoreSize is applied only when the key is present, and always before setSize.
    if (dic->checkObjectExist_json(options, "ignoreSize")) {
        widget->ignoreContentAdaptWithSize(dic->getBooleanValue_json(options, "ignoreSize"));
    }
    // Size, tag, action tag, touch, name, position and z-order are set on every read, using the
    // helper's values for absent keys. An absent name falls back to default.
    widget->setSize(VXSize(dic->getFloatValue_json(options, "width"), dic->getFloatValue_json(options, "height")));
    widget->setTag(dic->getIntValue_json(options, "tag"));
    widget->setActionTag(dic->getIntValue_json(options, "actiontag"));
    widget->setTouchEnabled(dic->getBooleanValue_json(options, "touchAble"));
    widget->setName(dic->getStringValue_json(options, "name", "default"));
    widget->setPosition(VXPoint(dic->getFloatValue_json(options, "x"), dic->getFloatValue_json(options, "y")));
    // Scale, rotation and visibility keep the widget's own values unless their keys are present.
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
    // Opacity is set only when present. Each colour component defaults to 255, so a widget with no
    // colour keys is set to white.
    if (dic->checkObjectExist_json(options, "opacity")) {
        widget->setOpacity(static_cast<GLubyte>(dic->getIntValue_json(options, "opacity")));
    }
    widget->setColor(colourOf(dic->getIntValue_json(options, "colorR", 255), dic->getIntValue_json(options, "colorG", 255),
                              dic->getIntValue_json(options, "colorB", 255)));
    // The anchor default depends on the widget type: 0 on both axes when getWidgetType() returns
    // 1, and 0.5 otherwise. For example, an absent anchorPointX gives 0.5 for a widget of any
    // other type.
    const float anchorDefault = widget->getWidgetType() == 1 ? 0.0f : 0.5f;
    widget->setAnchorPoint(VXPoint(dic->getFloatValue_json(options, "anchorPointX", anchorDefault),
                                   dic->getFloatValue_json(options, "anchorPointY", anchorDefault)));
    widget->setFlipX(dic->getBooleanValue_json(options, "flipX"));
    widget->setFlipY(dic->getBooleanValue_json(options, "flipY"));
}

void WidgetPropertiesReader0250::setPropsForLayoutFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    setPropsForWidgetFromJsonDictionary(widget, options);
    // The cast needs a Layout or a subclass of it. This setter is reached from the Panel row
    // directly, and from the ScrollView and DragPanel rows through the scroll setter.
    ui::Layout* panel = static_cast<ui::Layout*>(widget);

    // Scroll and list views keep the clipping they were made with.
    if (!dynamic_cast<ui::ScrollView*>(widget) && !dynamic_cast<ui::ListView*>(widget)) {
        panel->setClippingEnabled(dic->getBooleanValue_json(options, "clipAble"));
    }
    const bool scale9 = dic->getBooleanValue_json(options, "backGroundScale9Enable");
    // The scale9 flag is set before the background image loads. The cap insets follow the image,
    // and only when the flag is true.
    panel->setBackGroundImageScale9Enabled(scale9);
    panel->setBackGroundColorVector(
        VXPoint(dic->getFloatValue_json(options, "vectorX"), dic->getFloatValue_json(options, "vectorY")));
    panel->setBackGroundColorType(static_cast<ui::LayoutBackGroundColorType>(dic->getIntValue_json(options, "colorType")));
    // A start and end colour are set from the bgStart and bgEnd keys, and then the single-colour
    // call below sets the bgColor keys. Both run on every read, whatever colorType holds.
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

    // When the name is absent, imageName gives null for a non-merged image, and that null is what
    // setBackGroundImage receives.
    const bool merged = dic->getBooleanValue_json(options, "useMergedTexture");
    std::string image;
    panel->setBackGroundImage(imageName(dic->getStringValue_json(options, "backGroundImage"), merged, image),
                              textureType(merged));
    if (scale9) panel->setBackGroundImageCapInsets(capInsets(options));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForScrollViewFromJsonDictionary(Widget* widget,
                                                                        const rapidjson::Value& options) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    // The layout setter runs in full first, including the common keys and the colour group, so the
    // inner size, direction and bounce are applied after the anchor and colour.
    setPropsForLayoutFromJsonDictionary(widget, options);
    ui::ScrollView* scrollView = static_cast<ui::ScrollView*>(widget);
    scrollView->setInnerContainerSize(
        VXSize(dic->getFloatValue_json(options, "innerWidth"), dic->getFloatValue_json(options, "innerHeight")));
    // direction is read as a float and passed through truncatedToInt before it becomes a
    // SCROLLVIEW_DIR.
    const int direction = truncatedToInt(dic->getFloatValue_json(options, "direction"));
    scrollView->setDirection(static_cast<ui::SCROLLVIEW_DIR>(direction));
    scrollView->setBounceEnabled(dic->getBooleanValue_json(options, "bounceEnable"));
}

void WidgetPropertiesReader0250::setPropsForButtonFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::Button* button = static_cast<ui::Button*>(widget);

    const bool scale9 = dic->getBooleanValue_json(options, "scale9Enable");
    // scale9 is turned on before the textures load. Cap insets apply only when it is on, and the
    // scale9Width and scale9Height size only when both keys also exist.
    button->setScale9Enabled(scale9);
    const bool merged = dic->getBooleanValue_json(options, "useMergedTexture");
    // These three strings hold the resolved paths until loadTextures has read them.
    std::string normal, pressed, disabled;
    button->loadTextures(imageName(dic->getStringValue_json(options, "normal"), merged, normal),
                         imageName(dic->getStringValue_json(options, "pressed"), merged, pressed),
                         imageName(dic->getStringValue_json(options, "disabled"), merged, disabled),
                         textureType(merged));
    if (scale9) {
        button->setCapInsets(capInsets(options));
        if (dic->checkObjectExist_json(options, "scale9Width") && dic->checkObjectExist_json(options, "scale9Height")) {
            button->setSize(VXSize(dic->getFloatValue_json(options, "scale9Width"),
                                   dic->getFloatValue_json(options, "scale9Height")));
        }
    }
    // Title text and font name change only when given. The title colour defaults to white, and
    // fontSize is read as an integer and then converted to float.
    if (const char* text = dic->getStringValue_json(options, "text")) button->setTitleText(text);
    button->setTitleColor(colourOf(dic->getIntValue_json(options, "textColorR", 255),
                                   dic->getIntValue_json(options, "textColorG", 255),
                                   dic->getIntValue_json(options, "textColorB", 255)));
    if (dic->checkObjectExist_json(options, "fontSize")) {
        button->setTitleFontSize(static_cast<float>(dic->getIntValue_json(options, "fontSize")));
    }
    if (const char* font = dic->getStringValue_json(options, "fontName")) button->setTitleFontName(font);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForCheckBoxFromJsonDictionary(Widget* widget,
                                                                       const rapidjson::Value& options) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    setPropsForWidgetFromJsonDictionary(widget, options);
    const bool merged = dic->getBooleanValue_json(options, "useMergedTexture");
    // names holds one resolved path per image. keys follows the order of loadTextures' parameters:
    // background, selected background, cross, disabled background, disabled cross.
    std::string names[5];
    const char* keys[5] = {"backGroundBox", "backGroundBoxSelected", "frontCross", "backGroundBoxDisabled",
                           "frontCrossDisabled"};
    const char* images[5];
    for (int i = 0; i < 5; ++i) images[i] = imageName(dic->getStringValue_json(options, keys[i]), merged, names[i]);
    static_cast<ui::CheckBox*>(widget)->loadTextures(images[0], images[1], images[2], images[3], images[4],
                                                     textureType(merged));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForImageViewFromJsonDictionary(Widget* widget,
                                                                        const rapidjson::Value& options) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::ImageView* imageView = static_cast<ui::ImageView*>(widget);

    const bool scale9 = dic->getBooleanValue_json(options, "scale9Enable");
    imageView->setScale9Enabled(scale9);
    const bool merged = dic->getBooleanValue_json(options, "useMergedTexture");
    std::string image;
    imageView->loadTexture(imageName(dic->getStringValue_json(options, "fileName"), merged, image),
                           textureType(merged));
    // Unlike in the button setter, the scale9 size is set here before the cap insets.
    if (scale9) {
        if (dic->checkObjectExist_json(options, "scale9Width") && dic->checkObjectExist_json(options, "scale9Height")) {
            imageView->setSize(VXSize(dic->getFloatValue_json(options, "scale9Width"),
                                      dic->getFloatValue_json(options, "scale9Height")));
        }
        imageView->setCapInsets(capInsets(options));
    }
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForLabelFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::Label* label = static_cast<ui::Label*>(widget);

    // touchScaleEnable is applied on every read, so an absent key turns touch scaling off.
    label->setTouchScaleChangeEnabled(dic->getBooleanValue_json(options, "touchScaleEnable"));
    // Like the other optional keys, an absent text leaves the label's own.
    if (const char* text = dic->getStringValue_json(options, "text")) label->setText(text);
    if (dic->checkObjectExist_json(options, "fontSize")) label->setFontSize(dic->getIntValue_json(options, "fontSize"));
    if (const char* font = dic->getStringValue_json(options, "fontName")) label->setFontName(font);
    // The text area is sized only when both areaWidth and areaHeight exist.
    if (dic->checkObjectExist_json(options, "areaWidth") && dic->checkObjectExist_json(options, "areaHeight")) {
        label->setTextAreaSize(
            VXSize(dic->getFloatValue_json(options, "areaWidth"), dic->getFloatValue_json(options, "areaHeight")));
    }
    VXTextAlignment h;
    VXVerticalTextAlignment v;
    // Each alignment is applied only when its key exists and the WidgetReader helper accepts the
    // integer, returning true and filling h or v.
    if (dic->checkObjectExist_json(options, "hAlignment") &&
        WidgetReader::textAlignmentOf(dic->getIntValue_json(options, "hAlignment"), &h)) {
        label->setTextHorizontalAlignment(h);
    }
    if (dic->checkObjectExist_json(options, "vAlignment") &&
        WidgetReader::verticalTextAlignmentOf(dic->getIntValue_json(options, "vAlignment"), &v)) {
        label->setTextVerticalAlignment(v);
    }
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForLabelAtlasFromJsonDictionary(Widget* widget,
                                                                         const rapidjson::Value& options) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    setPropsForWidgetFromJsonDictionary(widget, options);
    const char* stringValue = dic->getStringValue_json(options, "stringValue");
    const char* charMapFile = dic->getStringValue_json(options, "charMapFile");
    const char* startCharMap = dic->getStringValue_json(options, "startCharMap");
    // All five keys must be present and the char map name non-empty. Otherwise the atlas keeps its
    // own properties, and only the common keys and the colour group apply.
    if (stringValue && charMapFile && charMapFile[0] && startCharMap &&
        dic->checkObjectExist_json(options, "itemWidth") && dic->checkObjectExist_json(options, "itemHeight")) {
        // Item sizes are divided by the content scale factor. For example, itemWidth 32 with a
        // factor of 2 gives 16.0, which then passes through truncatedToInt.
        const float scale = VXDirector::sharedDirector()->getContentScaleFactor();
        static_cast<ui::LabelAtlas*>(widget)->setProperty(
            stringValue, localFileName(charMapFile),
            truncatedToInt(static_cast<float>(dic->getIntValue_json(options, "itemWidth")) / scale),
            truncatedToInt(static_cast<float>(dic->getIntValue_json(options, "itemHeight")) / scale), startCharMap);
    }
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForLabelBMFontFromJsonDictionary(Widget* widget,
                                                                          const rapidjson::Value& options) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::LabelBMFont* label = static_cast<ui::LabelBMFont*>(widget);
    // The font file is set only when the name resolves to a non-empty path, and the text only when
    // it is given.
    const std::string font = localFileName(dic->getStringValue_json(options, "fileName"));
    if (!font.empty()) label->setFntFile(font.c_str());
    if (const char* text = dic->getStringValue_json(options, "text")) label->setText(text);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForLoadingBarFromJsonDictionary(Widget* widget,
                                                                         const rapidjson::Value& options) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::LoadingBar* bar = static_cast<ui::LoadingBar*>(widget);
    const bool merged = dic->getBooleanValue_json(options, "useMergedTexture");
    std::string image;
    bar->loadTexture(imageName(dic->getStringValue_json(options, "texture"), merged, image), textureType(merged));
    // Direction and percent are always set, both read as integers, and direction is cast straight
    // to LoadingBarType.
    bar->setDirection(static_cast<ui::LoadingBarType>(dic->getIntValue_json(options, "direction")));
    bar->setPercent(dic->getIntValue_json(options, "percent"));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForSliderFromJsonDictionary(Widget* widget, const rapidjson::Value& options) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::Slider* slider = static_cast<ui::Slider*>(widget);

    const bool scale9 = dic->getBooleanValue_json(options, "barTextureScale9Enable");
    slider->setScale9Enabled(scale9);
    const bool merged = dic->getBooleanValue_json(options, "useMergedTexture");
    // Without barFileName, both the bar texture and its scale9 length are skipped.
    if (const char* bar = dic->getStringValue_json(options, "barFileName")) {
        std::string image;
        slider->loadBarTexture(imageName(bar, merged, image), textureType(merged));
        if (scale9) {
            // Width comes from length. Height is the content height read after the bar texture has
            // loaded, so it reflects that texture.
            slider->setSize(VXSize(dic->getFloatValue_json(options, "length"), slider->getContentSize().height));
        }
    }
    // The ball textures, the percent and then the progress bar texture are applied on every read.
    // An absent name gives null for a non-merged image.
    std::string normal, pressed, disabled;
    slider->loadSlidBallTextures(imageName(dic->getStringValue_json(options, "ballNormal"), merged, normal),
                                 imageName(dic->getStringValue_json(options, "ballPressed"), merged, pressed),
                                 imageName(dic->getStringValue_json(options, "ballDisabled"), merged, disabled),
                                 textureType(merged));
    slider->setPercent(dic->getIntValue_json(options, "percent"));
    std::string progress;
    slider->loadProgressBarTexture(imageName(dic->getStringValue_json(options, "progressBarFileName"), merged, progress),
                                   textureType(merged));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForTextFieldFromJsonDictionary(Widget* widget,
                                                                        const rapidjson::Value& options) {
    DictionaryHelper* dic = DictionaryHelper::shareHelper();
    setPropsForWidgetFromJsonDictionary(widget, options);
    ui::TextField* field = static_cast<ui::TextField*>(widget);

    if (const char* placeHolder = dic->getStringValue_json(options, "placeHolder")) field->setPlaceHolder(placeHolder);
    if (const char* text = dic->getStringValue_json(options, "text")) field->setText(text);
    if (dic->checkObjectExist_json(options, "fontSize")) field->setFontSize(dic->getIntValue_json(options, "fontSize"));
    if (const char* font = dic->getStringValue_json(options, "fontName")) field->setFontName(font);
    if (dic->checkObjectExist_json(options, "touchSizeWidth") && dic->checkObjectExist_json(options, "touchSizeHeight")) {
        field->setTouchSize(VXSize(dic->getFloatValue_json(options, "touchSizeWidth"),
                                   dic->getFloatValue_json(options, "touchSizeHeight")));
    }
    // maxLength is read only when maxLengthEnable is true. passwordStyleText is read only when
    // passwordEnable is true and the key is present.
    const bool maxLengthEnabled = dic->getBooleanValue_json(options, "maxLengthEnable");
    field->setMaxLengthEnabled(maxLengthEnabled);
    if (maxLengthEnabled) field->setMaxLength(dic->getIntValue_json(options, "maxLength"));
    const bool passwordEnabled = dic->getBooleanValue_json(options, "passwordEnable");
    field->setPasswordEnabled(passwordEnabled);
    if (passwordEnabled) {
        if (const char* style = dic->getStringValue_json(options, "passwordStyleText")) field->setPasswordStyleText(style);
    }
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

// buildWidget applies the table setters directly and never goes through this override or the
// custom-widget one below.
void WidgetPropertiesReader0250::setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol*, Widget*,
                                                                        const rapidjson::Value&) {}

void WidgetPropertiesReader0250::setPropsForAllCustomWidgetFromJsonDictionary(const std::string&, Widget*,
                                                                              const rapidjson::Value&) {}

// The binary entry points build nothing, so a caller using the shared interface gets no widget
// from this format.
Widget* WidgetPropertiesReader0250::createWidgetFromBinary(DocLoader*, stExpDocNode*, const char*) { return nullptr; }

Widget* WidgetPropertiesReader0250::widgetFromBinary(DocLoader*, stExpDocNode*) { return nullptr; }

void WidgetPropertiesReader0250::setPropsForAllWidgetFromBinary(WidgetReaderProtocol*, Widget*, DocLoader*,
                                                                stExpDocNode*) {}

}  // namespace extension
}  // namespace vexa
