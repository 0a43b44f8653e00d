// The names a layout or scene file may use: every widget, widget reader and component class is
// registered with the object factory at start-up, readers as shared instances; the legacy
// builder has no binary form.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "ReaderSupport.h"

using namespace vexa;
using namespace vexa::extension;

namespace {

// One expected factory entry: the class name a layout or scene file may use, the dynamic type the
// factory must build for it, and whether two creations must return the very same object.
struct Registered {
    const char* name;
    const std::type_info& type;
    bool shared;
};

// Widgets and components are expected to be new objects on each creation, while every reader is
// expected to be a shared instance, so the test compares two createObject results by pointer to
// tell the cases apart.
const Registered kRegistered[] = {
    {"Button", typeid(ui::Button), false},
    {"CheckBox", typeid(ui::CheckBox), false},
    {"ImageView", typeid(ui::ImageView), false},
    {"Label", typeid(ui::Label), false},
    {"LabelAtlas", typeid(ui::LabelAtlas), false},
    {"LabelBMFont", typeid(ui::LabelBMFont), false},
    {"LoadingBar", typeid(ui::LoadingBar), false},
    {"Slider", typeid(ui::Slider), false},
    {"TextField", typeid(ui::TextField), false},
    {"Layout", typeid(ui::Layout), false},
    {"ScrollView", typeid(ui::ScrollView), false},
    {"ListView", typeid(ui::ListView), false},
    {"PageView", typeid(ui::PageView), false},
    {"WidgetReader", typeid(WidgetReader), true},
    {"ButtonReader", typeid(ButtonReader), true},
    {"CheckBoxReader", typeid(CheckBoxReader), true},
    {"ImageViewReader", typeid(ImageViewReader), true},
    {"LabelReader", typeid(LabelReader), true},
    {"LabelAtlasReader", typeid(LabelAtlasReader), true},
    {"LabelBMFontReader", typeid(LabelBMFontReader), true},
    {"LoadingBarReader", typeid(LoadingBarReader), true},
    {"SliderReader", typeid(SliderReader), true},
    {"TextFieldReader", typeid(TextFieldReader), true},
    {"LayoutReader", typeid(LayoutReader), true},
    {"ScrollViewReader", typeid(ScrollViewReader), true},
    {"ListViewReader", typeid(ListViewReader), true},
    {"PageViewReader", typeid(PageViewReader), true},
    {"VXComRender", typeid(VXComRender), false},
    {"VXComAudio", typeid(VXComAudio), false},
    {"VXComAttribute", typeid(VXComAttribute), false},
    {"VXComController", typeid(VXComController), false},
};

class RegistrationsTest : public readertest::ReaderTest {};

// Each name is created twice: the dynamic type must match the table, pointer identity must match
// the shared flag, and every shared entry must also convert to the reader protocol.
TEST_F(RegistrationsTest, EveryClassAFileMayNameIsRegistered) {
    GUIReader::shareReader();  // its own registrations of the same pairs change nothing
    ObjectFactory* factory = ObjectFactory::getInstance();
    for (const Registered& r : kRegistered) {
        SCOPED_TRACE(r.name);
        VXObject* first = factory->createObject(r.name);
        VXObject* second = factory->createObject(r.name);
        // A null from either call ends the whole test rather than only this entry, which keeps
        // typeid(*first) below from dereferencing null.
        ASSERT_TRUE(first && second);
        EXPECT_EQ(typeid(*first), r.type);
        EXPECT_EQ(first == second, r.shared);
        if (r.shared) {
            EXPECT_NE(dynamic_cast<WidgetReaderProtocol*>(first), nullptr);
        }
    }
    // Asking a reader class for an instance must hand back its existing shared object, not a
    // second reader.
    EXPECT_EQ(ButtonReader::createInstance(), ButtonReader::getInstance());
    // The scroll view reader must have its own shared instance rather than the layout reader's;
    // both pointers are cast to WidgetReader so that the comparison is between pointers of one
    // type.
    EXPECT_NE(static_cast<WidgetReader*>(ScrollViewReader::getInstance()),
              static_cast<WidgetReader*>(LayoutReader::getInstance()));
}

TEST_F(RegistrationsTest, ReaderNamesByClassNameAndByWidget) {
    WidgetPropertiesReader0300 builder;
    struct Name {
        const char* classname;
        const char* widgetClass;
        const char* readerClass;
    };
    // The two name mappings are checked separately and do not agree for every name: "TextArea"
    // gives the widget "Label" but the reader "TextAreaReader", "LabelArea" keeps its widget name
    // but gets "LabelReader", and an empty name gives just "Reader".
    const Name names[] = {{"Panel", "Layout", "LayoutReader"},   {"TextArea", "Label", "TextAreaReader"},
                          {"TextButton", "Button", "ButtonReader"}, {"LabelArea", "LabelArea", "LabelReader"},
                          {"Slider", "Slider", "SliderReader"},   {"", "", "Reader"}};
    for (const Name& n : names) {
        EXPECT_EQ(builder.getGUIClassName(n.classname), n.widgetClass);
        EXPECT_EQ(builder.getWidgetReaderClassName(n.classname), n.readerClass);
    }
    // By type the layout test comes before those of the views built on it.
    struct ByType {
        ui::Widget* widget;
        const char* readerClass;
    };
    const ByType byType[] = {{ui::Button::create(), "ButtonReader"},     {ui::LabelAtlas::create(), "LabelAtlasReader"},
                             {ui::Label::create(), "LabelReader"},       {ui::ScrollView::create(), "LayoutReader"},
                             {ui::ListView::create(), "LayoutReader"},   {ui::PageView::create(), "LayoutReader"},
                             {ui::Widget::create(), "WidgetReader"},     {nullptr, ""}};
    // Each widget is matched to the reader of the most specific class tested for it; a plain
    // Widget falls back to "WidgetReader", and a null widget gives the empty name.
    for (const ByType& b : byType) EXPECT_EQ(builder.getWidgetReaderClassName(b.widget), b.readerClass);
    EXPECT_EQ(builder.createGUI("LayoutReader"), nullptr);  // registered, but not a widget
    // The mirror case of the line above: "Button" names a widget, so no reader protocol is made
    // from it.
    EXPECT_EQ(builder.createWidgetReaderProtocol("Button"), nullptr);
}

TEST_F(RegistrationsTest, TheLegacyBuilderHasNoBinaryForm) {
    readertest::BinaryDoc doc(R"({"version":"0.2.4.0","tag":5,"widgetTree":{"classname":"Panel","options":{}}})");
    WidgetPropertiesReader0250 legacy;
    EXPECT_EQ(legacy.createWidgetFromBinary(doc.loader(), doc.root(), "x.csb"), nullptr);
    EXPECT_EQ(legacy.widgetFromBinary(doc.loader(), doc.root()), nullptr);
    ui::Layout* panel = ui::Layout::create();
    panel->setTag(9);
    // The preset tag 9 differs from the document's tag 5, so any property the legacy builder wrote
    // would show as a changed tag.
    legacy.setPropsForAllWidgetFromBinary(LayoutReader::getInstance(), panel, doc.loader(), doc.root());
    EXPECT_EQ(panel->getTag(), 9);
}

}  // namespace
