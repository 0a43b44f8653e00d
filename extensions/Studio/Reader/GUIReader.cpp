/*
 * Reads a layout file's bytes, parses them as JSON or as the binary document format, and hands the
 * tree to one of two property builders chosen by the file's "version" text. Every load first runs
 * resolveFolder, which sets m_strFilePath; the JSON builder receives that folder, and
 * getFilePath(name) resolves names against it. The singleton's constructor fills the object
 * factory with every reader and widget class so the builders can create them by name. A retained
 * dictionary maps file names to design sizes stored as "{w,h}" strings.
 */
#include "Studio/Reader/GUIReader.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Studio/EditorValues.h"
#include "Studio/GUI/UIButton.h"
#include "Studio/GUI/UICheckBox.h"
#include "Studio/GUI/UIImageView.h"
#include "Studio/GUI/UILabel.h"
#include "Studio/GUI/UILabelAtlas.h"
#include "Studio/GUI/UILabelBMFont.h"
#include "Studio/GUI/UILayout.h"
#include "Studio/GUI/UIListView.h"
#include "Studio/GUI/UILoadingBar.h"
#include "Studio/GUI/UIPageView.h"
#include "Studio/GUI/UIScrollView.h"
#include "Studio/GUI/UISlider.h"
#include "Studio/GUI/UITextField.h"
#include "Studio/GUI/UIWidget.h"
#include "Studio/Json/DictionaryHelper.h"
#include "Studio/Reader/ObjectFactory.h"
#include "Studio/Reader/WidgetPropertiesReader0250.h"
#include "Studio/Reader/WidgetPropertiesReader0300.h"
#include "Studio/Reader/WidgetReader/ButtonReader/ButtonReader.h"
#include "Studio/Reader/WidgetReader/CheckBoxReader/CheckBoxReader.h"
#include "Studio/Reader/WidgetReader/ImageViewReader/ImageViewReader.h"
#include "Studio/Reader/WidgetReader/LabelReader/LabelReader.h"
#include "Studio/Reader/WidgetReader/LabelAtlasReader/LabelAtlasReader.h"
#include "Studio/Reader/WidgetReader/LabelBMFontReader/LabelBMFontReader.h"
#include "Studio/Reader/WidgetReader/LayoutReader/LayoutReader.h"
#include "Studio/Reader/WidgetReader/ListViewReader/ListViewReader.h"
#include "Studio/Reader/WidgetReader/LoadingBarReader/LoadingBarReader.h"
#include "Studio/Reader/WidgetReader/PageViewReader/PageViewReader.h"
#include "Studio/Reader/WidgetReader/ScrollViewReader/ScrollViewReader.h"
#include "Studio/Reader/WidgetReader/SliderReader/SliderReader.h"
#include "Studio/Reader/WidgetReader/TextFieldReader/TextFieldReader.h"
#include "VXBReader/DocLoader.h"
#include "foundation/VXString.h"
#include "platform/VXCommon.h"
#include "platform/VXFileUtils.h"
#include "support/VXJsonReader.h"

namespace vexa {
namespace extension {

using ui::Widget;

namespace {

// Created on the first shareReader() call; nothing in this file deletes it.
GUIReader* sharedReader = nullptr;

const int kCurrentBuilderVersion = 250;

}  // namespace

GUIReader* GUIReader::shareReader() {
    if (!sharedReader) sharedReader = new GUIReader();
    return sharedReader;
}

// VXDictionary::create() gives an autoreleased dictionary; the retain keeps it for the reader's
// lifetime and is balanced by the release in the destructor.
GUIReader::GUIReader() : m_strFilePath(), m_pFileDesignSizes(VXDictionary::create()) {
    m_pFileDesignSizes->retain();
    // The same pairs the classes register at start-up; naming them here also keeps their code
    // (and so their own registrations) in any program that reads layouts.
    const ObjectFactory::TInfo pairs[] = {
        // The readers, then the widgets.
        ObjectFactory::TInfo("ButtonReader", &ButtonReader::createInstance),
        ObjectFactory::TInfo("CheckBoxReader", &CheckBoxReader::createInstance),
        ObjectFactory::TInfo("SliderReader", &SliderReader::createInstance),
        ObjectFactory::TInfo("ImageViewReader", &ImageViewReader::createInstance),
        ObjectFactory::TInfo("LoadingBarReader", &LoadingBarReader::createInstance),
        ObjectFactory::TInfo("LabelAtlasReader", &LabelAtlasReader::createInstance),
        ObjectFactory::TInfo("LabelReader", &LabelReader::createInstance),
        ObjectFactory::TInfo("LabelBMFontReader", &LabelBMFontReader::createInstance),
        ObjectFactory::TInfo("TextFieldReader", &TextFieldReader::createInstance),
        ObjectFactory::TInfo("LayoutReader", &LayoutReader::createInstance),
        ObjectFactory::TInfo("PageViewReader", &PageViewReader::createInstance),
        ObjectFactory::TInfo("ScrollViewReader", &ScrollViewReader::createInstance),
        ObjectFactory::TInfo("ListViewReader", &ListViewReader::createInstance),
        ObjectFactory::TInfo("Button", &ui::Button::createInstance),
        ObjectFactory::TInfo("CheckBox", &ui::CheckBox::createInstance),
        ObjectFactory::TInfo("ImageView", &ui::ImageView::createInstance),
        ObjectFactory::TInfo("Label", &ui::Label::createInstance),
        ObjectFactory::TInfo("LabelAtlas", &ui::LabelAtlas::createInstance),
        ObjectFactory::TInfo("LabelBMFont", &ui::LabelBMFont::createInstance),
        ObjectFactory::TInfo("LoadingBar", &ui::LoadingBar::createInstance),
        ObjectFactory::TInfo("Slider", &ui::Slider::createInstance),
        ObjectFactory::TInfo("TextField", &ui::TextField::createInstance),
        ObjectFactory::TInfo("Layout", &ui::Layout::createInstance),
        ObjectFactory::TInfo("ListView", &ui::ListView::createInstance),
        ObjectFactory::TInfo("PageView", &ui::PageView::createInstance),
        ObjectFactory::TInfo("ScrollView", &ui::ScrollView::createInstance),
    };
    // Each TInfo built above has already registered itself in its constructor, so this loop
    // registers every pair a second time. registerType inserts into a std::map, which keeps the
    // first entry and ignores the repeat.
    for (const ObjectFactory::TInfo& pair : pairs) ObjectFactory::getInstance()->registerType(pair);
}

GUIReader::~GUIReader() {
    // Clears the stored entries, then drops the reference taken in the constructor.
    m_pFileDesignSizes->removeAllObjects();
    m_pFileDesignSizes->release();
}

int GUIReader::getVersionInteger(const char* str) {
    if (!str) return 0;
    std::string rest(str);
    // Texts under 7 characters, such as "2.5.0", read as 0 and so select the legacy builder.
    if (rest.length() < 7) return 0;

    std::string fields[4];
    for (int i = 0; i < 3; ++i) {
        const size_t dot = rest.find('.');
        if (dot == std::string::npos) {
            fields[i] = rest;
            rest = rest.substr(0, rest.length() - 1);
        } else {
            fields[i] = rest.substr(0, dot);
            rest = rest.substr(dot + 1);
        }
    }
    // The fourth field stops at any further dot, so "1.2.3.4.5" ends with "4".
    fields[3] = rest.substr(0, rest.find('.'));

    // 32-bit arithmetic that wraps, as the sum of four atoi fields does on the machines the
    // files come from, without signed overflow.
    const uint32_t version = static_cast<uint32_t>(textToInt(fields[0])) * 1000u +
                             static_cast<uint32_t>(textToInt(fields[1])) * 100u +
                             static_cast<uint32_t>(textToInt(fields[2])) * 10u +
                             static_cast<uint32_t>(textToInt(fields[3]));
    return static_cast<int>(version);
}

void GUIReader::storeFileDesignSize(const char* fileName, const VXSize& size) {
    if (!m_pFileDesignSizes || !fileName) return;
    // The size is kept as text: 960 by 640 becomes "{960.000000,640.000000}", which
    // getFileDesignSize parses back with VXSizeFromString.
    m_pFileDesignSizes->setObject(VXString::createWithFormat("{%f,%f}", size.width, size.height), fileName);
}

VXSize GUIReader::getFileDesignSize(const char* fileName) {
    if (!m_pFileDesignSizes || !fileName) return VXSizeZero;
    // An entry that is not a VXString counts as no entry and yields (0, 0).
    VXString* text = dynamic_cast<VXString*>(m_pFileDesignSizes->objectForKey(std::string(fileName)));
    return text ? VXSizeFromString(text->getCString()) : VXSizeZero;
}

// For a full path "/res/ui/main.json" this stores "/res/ui/" (up to and including the last slash)
// and returns the full path. The folder is set before any read, so a load that then fails still
// leaves it pointing at that file's folder.
std::string GUIReader::resolveFolder(const char* fileName) {
    const std::string fullPath = VXFileUtils::sharedFileUtils()->fullPathForFilename(fileName);
    const size_t slash = fullPath.rfind('/');
    m_strFilePath = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
    return fullPath;
}

std::string GUIReader::getFilePath(const std::string& name) const {
    return VXFileUtils::sharedFileUtils()->fullPathForReferencedName(name, m_strFilePath);
}

Widget* GUIReader::widgetFromJsonFile(const char* fileName) {
    const char* shownName = fileName ? fileName : "(null)";
    if (!fileName || !fileName[0]) {
        printf("read json file[%s] error!\n", shownName);
        return nullptr;
    }
    // This must run before the builder, because the folder stored here is the file path the
    // builder receives.
    const std::string fullPath = resolveFolder(fileName);

    unsigned long size = 0;
    // Read in text mode; the buffer is freed with delete[] on each path that follows.
    unsigned char* bytes = VXFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "r", &size);
    // An empty file, or one whose first byte is NUL, has no text to parse and is rejected like an
    // unreadable one.
    if (!bytes || size == 0 || bytes[0] == 0) {
        delete[] bytes;
        printf("read json file[%s] error!\n", shownName);
        return nullptr;
    }
    // Copying into a std::string puts a terminator after the `size` bytes, which c_str() then
    // supplies to the parser.
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    delete[] bytes;

    // The text ends at its first NUL byte, as padded files expect.
    rapidjson::Document document;
    // A parse failure and a root that is an array or a scalar both end here; the third argument
    // carries the full path for the parser's messages.
    if (!VXJsonReader::parse(&document, text.c_str(), std::string("layout file ") + fullPath) || !document.IsObject()) {
        printf("read json file[%s] error!\n", shownName);
        return nullptr;
    }

    // A missing or non-string "version" gives null, which selects the legacy builder below.
    const char* version = DictionaryHelper::shareHelper()->getStringValue_json(document, "version");

    WidgetPropertiesReader* builder = nullptr;
    if (version && getVersionInteger(version) >= kCurrentBuilderVersion) {
        builder = new WidgetPropertiesReader0300();
    } else {
        builder = new WidgetPropertiesReader0250();
    }
    // The builder is needed only for this one tree and is deleted before the widget is returned.
    Widget* widget = builder->createWidget(document, m_strFilePath.c_str(), fileName);
    delete builder;
    if (!widget) VXLog("GUIReader: %s holds no widget tree", fileName);
    return widget;
}

// Follows the same steps as widgetFromJsonFile on the binary form, but prints nothing on failure.
// It reads in binary mode, requires an object or array root, and looks for "version" only among
// the root's direct children.
Widget* GUIReader::widgetFromBinaryFile(const char* fileName) {
    if (!fileName || !fileName[0]) return nullptr;
    const std::string fullPath = resolveFolder(fileName);

    unsigned long size = 0;
    unsigned char* bytes = VXFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size);
    if (!bytes || size == 0) {
        delete[] bytes;
        return nullptr;
    }

    Widget* widget = nullptr;
    {
        // The loader lives only in this inner block, so it is destroyed before the bytes it parsed
        // are freed.
        DocLoader loader;
        if (loader.ReadDocBinBuff(reinterpret_cast<char*>(bytes), size)) {
            stExpDocNode* root = loader.GetRootDocNode();
            const rapidjson::Type rootType = root->GetType(&loader);
            if (rootType == rapidjson::kObjectType || rootType == rapidjson::kArrayType) {
                // Without a "version" child, the empty text reads as 0 and the legacy builder is
                // chosen.
                const char* version = "";
                stExpDocNode* children = root->GetChildArray(&loader);
                for (int i = 0; i < root->GetChildNum(); ++i) {
                    // The first child named "version" wins; any later ones are ignored.
                    if (!std::strcmp(children[i].GetName(&loader), "version")) {
                        version = children[i].GetValue(&loader);
                        break;
                    }
                }
                WidgetPropertiesReader* builder = nullptr;
                if (getVersionInteger(version) >= kCurrentBuilderVersion) {
                    builder = new WidgetPropertiesReader0300();
                } else {
                    builder = new WidgetPropertiesReader0250();
                }
                widget = builder->createWidgetFromBinary(&loader, root, fileName);
                delete builder;
            }
        }
    }
    delete[] bytes;
    return widget;
}

}  // namespace extension
}  // namespace vexa
