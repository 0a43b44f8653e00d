// The scroll, list and page view readers in both forms, and how layout files attach children to
// each kind of container; the legacy class names of the current format.
#include <gtest/gtest.h>

#include <string>

#include "ReadersFixture.h"

using namespace vexa;
using namespace vexa::extension;
using namespace vexa::readertest;
using layerstest::nearSize;
using ui::Widget;

namespace {

class ContainerReadersTest : public ReadersTest {
protected:
    Widget* load(const std::string& tree) {
        put("ui/tree.json", R"({"version":"1.6.0.0","designWidth":800,"designHeight":480,"widgetTree":)" + tree + "}");
        return reader()->widgetFromJsonFile("ui/tree.json");
    }
};

TEST_F(ContainerReadersTest, ScrollViewJson) {
    ui::ScrollView* view = ui::ScrollView::create();
    json(ScrollViewReader::getInstance(), view, R"({"width":100,"height":50})");
    // With no size keys, the inner container is 200 x 200, the direction is vertical, bounce is
    // off and both gradient colours are (255, 150, 100).
    EXPECT_TRUE(nearSize(view->getInnerContainerSize(), VXSize(200, 200)));
    EXPECT_EQ(view->getDirection(), ui::SCROLLVIEW_DIR_VERTICAL);
    EXPECT_FALSE(view->isBounceEnabled());
    EXPECT_TRUE(sameColour(view->getBackGroundColor(), vxc3(255, 150, 100)));
    EXPECT_TRUE(sameColour(view->getBackGroundEndColor(), vxc3(255, 150, 100)));

    // The view's size comes first, and the inner container is never smaller than the view.
    view = ui::ScrollView::create();
    // The inner size asked for is 200 x 400 in a 300 x 50 view, so the width is raised to 300 and
    // the height stays 400. The direction 2.7 is cut to 2, which is horizontal.
    json(ScrollViewReader::getInstance(), view,
         R"({"width":300,"height":50,"innerWidth":200,"innerHeight":400,"direction":2.7,"bounceEnable":true})");
    EXPECT_TRUE(nearSize(view->getInnerContainerSize(), VXSize(300, 400)));
    EXPECT_EQ(view->getDirection(), ui::SCROLLVIEW_DIR_HORIZONTAL);
    EXPECT_TRUE(view->isBounceEnabled());
}

TEST_F(ContainerReadersTest, ScrollViewBinary) {
    ui::ScrollView* view = ui::ScrollView::create();
    // The preset direction shows that the binary reader does not touch the direction when the key
    // is absent.
    view->setDirection(ui::SCROLLVIEW_DIR_BOTH);
    binary(ScrollViewReader::getInstance(), view, R"({"width":120,"height":60,"clipAble":1})");
    EXPECT_TRUE(nearSize(view->getInnerContainerSize(), VXSize(120, 60)));  // asked for 0 x 0
    EXPECT_EQ(view->getDirection(), ui::SCROLLVIEW_DIR_BOTH);             // no key: left alone
    EXPECT_TRUE(view->isClippingEnabled());
    // innerHeight 90 is above the view's 60 and is kept, while the missing innerWidth of 0 is
    // raised to the view's 120.
    binary(ScrollViewReader::getInstance(), view,
           R"({"width":120,"height":60,"innerHeight":90,"direction":1,"bounceEnable":1})");
    EXPECT_TRUE(nearSize(view->getInnerContainerSize(), VXSize(120, 90)));
    EXPECT_EQ(view->getDirection(), ui::SCROLLVIEW_DIR_VERTICAL);
    EXPECT_TRUE(view->isBounceEnabled());
}

TEST_F(ContainerReadersTest, ListViewDirectionAndPageViewColours) {
    struct Case {
        const char* options;
        ui::SCROLLVIEW_DIR direction;
    };
    // A missing key reads as horizontal and 1.9 is cut to 1, vertical. The value 3 is ignored, so
    // the list keeps the direction it had from create(), which the expectation shows is vertical.
    const Case cases[] = {
        {"{}", ui::SCROLLVIEW_DIR_HORIZONTAL},
        {R"({"direction":1})", ui::SCROLLVIEW_DIR_VERTICAL},
        {R"({"direction":1.9})", ui::SCROLLVIEW_DIR_VERTICAL},
        {R"({"direction":3})", ui::SCROLLVIEW_DIR_VERTICAL},  // ignored: as the list was made
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        ui::ListView* list = ui::ListView::create();
        json(ListViewReader::getInstance(), list, c.options);
        EXPECT_EQ(list->getDirection(), c.direction);
        EXPECT_TRUE(sameColour(list->getBackGroundColor(), vxc3(150, 150, 255)));
    }
    ui::ListView* list = ui::ListView::create();
    // In the binary form, 2 is horizontal.
    binary(ListViewReader::getInstance(), list, R"({"direction":2,"itemMargin":5})");
    EXPECT_EQ(list->getDirection(), ui::SCROLLVIEW_DIR_HORIZONTAL);

    ui::PageView* pages = ui::PageView::create();
    json(PageViewReader::getInstance(), pages, R"({"direction":1,"itemMargin":4,"width":10,"height":10})");
    // The page view gets its own defaults: a background colour of (150, 150, 100) and a gradient
    // from white to (255, 150, 100).
    EXPECT_TRUE(sameColour(pages->getBackGroundColor(), vxc3(150, 150, 100)));
    EXPECT_TRUE(sameColour(pages->getBackGroundStartColor(), vxc3(255, 255, 255)));
    EXPECT_TRUE(sameColour(pages->getBackGroundEndColor(), vxc3(255, 150, 100)));
    EXPECT_TRUE(nearSize(pages->getSize(), VXSize(10, 10)));
}

TEST_F(ContainerReadersTest, ListItemsAreSpacedByTheFileMargin) {
    Widget* root = load(R"({"classname":"ListView","options":{"width":200,"height":40,"itemMargin":6,"gravity":5},
        "children":[{"classname":"Layout","options":{"name":"a","width":20,"height":10}},
                    {"classname":"Layout","options":{"name":"b","width":20,"height":10}}]})");
    ui::ListView* list = dynamic_cast<ui::ListView*>(root);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems()->count(), 2u);
    // The list is attached and one frame runs so its items are laid out before their positions are
    // read.
    group->addWidget(list);
    frame();
    Widget* a = list->getChildByName("a");
    Widget* b = list->getChildByName("b");
    ASSERT_TRUE(a && b);
    // The items are 20 wide with a margin of 6, so b starts 20 + 6 = 26 after a. Because the list
    // is horizontal, both items share the same y.
    EXPECT_FLOAT_EQ(b->getPosition().x - a->getPosition().x, 26.0f);  // width + margin, horizontally
    EXPECT_FLOAT_EQ(a->getPosition().y, b->getPosition().y);
}

TEST_F(ContainerReadersTest, ChildrenAttachByTheKindOfTheirParent) {
    Widget* root = load(R"({"classname":"Panel","options":{"name":"root"},"children":[
        {"classname":"PageView","options":{"name":"pages","width":100,"height":100},"children":[
            {"classname":"Layout","options":{"name":"p1"}},{"classname":"Panel","options":{"name":"p2"}},
            {"classname":"Button","options":{"name":"not a page"}}]},
        {"classname":"ListView","options":{"name":"list"},"children":[
            {"classname":"TextButton","options":{"name":"i1"}},{"classname":"TextArea","options":{"name":"i2"}}]},
        {"classname":"ScrollView","options":{"name":"scroll"},"children":[
            {"classname":"Label","options":{"name":"inner"}}]}]})");
    ASSERT_NE(root, nullptr);
    ui::PageView* pages = dynamic_cast<ui::PageView*>(root->getChildByName("pages"));
    ASSERT_NE(pages, nullptr);
    // Only Layout and Panel children become pages; the Button child is not added as a page, so
    // there are 2 pages and the second is "p2".
    ASSERT_EQ(pages->getPages()->count(), 2u);
    EXPECT_STREQ(static_cast<Widget*>(pages->getPages()->objectAtIndex(1))->getName(), "p2");

    ui::ListView* list = dynamic_cast<ui::ListView*>(root->getChildByName("list"));
    ASSERT_NE(list, nullptr);
    // TextButton becomes a Button with a 14-point title, and TextArea becomes a Label that keeps
    // the default text "Text Label".
    ASSERT_EQ(list->getItems()->count(), 2u);
    Widget* button = static_cast<Widget*>(list->getItems()->objectAtIndex(0));
    Widget* area = static_cast<Widget*>(list->getItems()->objectAtIndex(1));
    EXPECT_NE(dynamic_cast<ui::Button*>(button), nullptr);
    // "TextArea" has no reader of its own: the label reader is found by the widget's type.
    ASSERT_NE(dynamic_cast<ui::Label*>(area), nullptr);
    EXPECT_STREQ(static_cast<ui::Label*>(area)->getStringValue(), "Text Label");
    EXPECT_FLOAT_EQ(static_cast<ui::Button*>(button)->getTitleFontSize(), 14.0f);

    // Found by its own name: the scroll-view reader, not the layout reader of its type.
    ui::ScrollView* scroll = dynamic_cast<ui::ScrollView*>(root->getChildByName("scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(nearSize(scroll->getInnerContainerSize(), VXSize(200, 200)));
    Widget* inner = scroll->getChildByName("inner");
    ASSERT_NE(inner, nullptr);
    // A scroll view's child goes into its inner container, not directly into the view.
    EXPECT_EQ(inner->getParent(), scroll->getInnerContainer());

    // The tree is drawn for one frame without further checks, so the whole tree is drawn at least
    // once.
    group->addWidget(root);
    frame();
}

}  // namespace
