// Menus on the running scene, driven by fingers on the GL view.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "LayersSupport.h"

using namespace vexa;
using namespace vexa::layerstest;

namespace {

using Log = std::vector<std::string>;

// The menu's target: logs the activated item and runs an optional script.
class Target : public VXObject {
public:
    explicit Target(Log* log) : m_log(log) {}
    void onTap(VXObject* sender) {
        m_log->push_back("tap " + names.at(sender));
        if (script) script(sender);
    }
    std::map<VXObject*, std::string> names;
    std::function<void(VXObject*)> script;

private:
    Log* m_log;
};

VXNodeRGBA* image(float w = 100, float h = 50) {
    VXNodeRGBA* n = VXNodeRGBA::create();
    n->setContentSize(VXSize(w, h));
    return n;
}

// A sprite item that logs its state changes.
class Item : public VXMenuItemSprite {
public:
    static Item* make(const std::string& name, Target* target, Log* log, VXPoint position,
                      VXNode* selectedImage = nullptr, VXNode* disabledImage = nullptr) {
        Item* item = new Item(name, log);
        item->initWithNormalSprite(image(), selectedImage, disabledImage, target, menu_selector(Target::onTap));
        item->setPosition(position);
        item->autorelease();
        target->names[item] = name;
        return item;
    }
    void selected() override {
        note("selected");
        VXMenuItemSprite::selected();
    }
    void unselected() override {
        note("unselected");
        VXMenuItemSprite::unselected();
    }
    void activate() override {
        note("activate");
        VXMenuItemSprite::activate();
    }

private:
    Item(std::string name, Log* log) : m_name(std::move(name)), m_log(log) {}
    void note(const char* what) { m_log->push_back(m_name + ":" + what); }
    std::string m_name;
    Log* m_log;
};

// An ordinary layer at priority 0 that claims every touch, to see what the menu lets through.
class Below : public VXLayer {
public:
    explicit Below(Log* log) : m_log(log) {
        init();
        setTouchMode(kVXTouchesOneByOne);
        setTouchEnabled(true);
    }
    bool vxTouchBegan(VXTouch*, VXEvent*) override {
        m_log->push_back("below:began");
        return true;
    }

private:
    Log* m_log;
};

class MenuTest : public LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        scene = VXScene::create();
        run(scene);
        target = new Target(&log);
        // A at (100, 100) covers (50..150, 75..125); B at (200, 100) covers (150..250, 75..125).
        a = Item::make("A", target, &log, VXPoint(100, 100));
        b = Item::make("B", target, &log, VXPoint(200, 100));
        menu = VXMenu::create(a, b, nullptr);
        Below* below = new Below(&log);
        scene->addChild(menu);
        scene->addChild(below);  // registered later, yet served after the menu
        below->release();
    }
    void TearDown() override {
        target->release();
        LayersTest::TearDown();
    }
    // Menu coordinates: a menu's origin is at the window's centre (its anchor is ignored for
    // its position, the window's centre), so item positions are relative to the centre.
    Log tapAndLog(float x, float y) {
        log.clear();
        tap(1, x + 400, y + 240);
        return log;
    }
    void press(int id, float x, float y) { down(id, x + 400, y + 240); }
    void slide(int id, float x, float y) { move(id, x + 400, y + 240); }
    void lift(int id, float x, float y) { up(id, x + 400, y + 240); }

    Log log;
    VXScene* scene = nullptr;
    Target* target = nullptr;
    Item* a = nullptr;
    Item* b = nullptr;
    VXMenu* menu = nullptr;
};

TEST_F(MenuTest, InitialisedAsAFullWindowMenu) {
    EXPECT_EQ(menu->getTouchPriority(), kVXMenuHandlerPriority);
    EXPECT_EQ(menu->getTouchPriority(), -128);
    EXPECT_EQ(menu->getTouchMode(), kVXTouchesOneByOne);
    EXPECT_TRUE(menu->isTouchEnabled());
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(nearSize(menu->getContentSize(), VXSize(800, 480)));
    EXPECT_TRUE(nearPoint(menu->getPosition(), VXPoint(400, 240)));
    EXPECT_TRUE(menu->isCascadeColorEnabled());
    EXPECT_TRUE(menu->isCascadeOpacityEnabled());
    EXPECT_EQ(a->getZOrder(), 0);
    EXPECT_EQ(b->getZOrder(), 1);
    EXPECT_EQ(menu->getState(), kVXMenuStateWaiting);

    // Items take the normal image's size; their box is in the menu's space.
    EXPECT_TRUE(nearSize(a->getContentSize(), VXSize(100, 50)));
    EXPECT_TRUE(nearRect(a->rect(), VXRect(50, 75, 100, 50)));
    EXPECT_TRUE(nearPoint(a->convertToWorldSpace(VXPoint(50, 25)), VXPoint(500, 340)));

    // Opacity reaches the images through the items.
    menu->setOpacity(128);
    EXPECT_EQ(a->getDisplayedOpacity(), 128);
    EXPECT_EQ(static_cast<VXNodeRGBA*>(a->getNormalImage())->getDisplayedOpacity(), 128);

    EXPECT_EQ(VXMenu::create()->getChildrenCount(), 0u);
    EXPECT_EQ(VXMenu::create(static_cast<VXMenuItem*>(nullptr))->getChildrenCount(), 0u);
}

TEST_F(MenuTest, ServedFirstAndSwallowsWhatItClaims) {
    EXPECT_EQ(tapAndLog(100, 100), (Log{"A:selected", "A:unselected", "A:activate", "tap A"}));
    EXPECT_EQ(tapAndLog(-300, 100), Log{"below:began"}) << "a touch on no item goes on";
}

TEST_F(MenuTest, HiddenAncestorClaimsNothing) {
    VXNode* holder = VXNode::create();
    menu->retain();
    menu->removeFromParent();
    holder->addChild(menu);
    menu->release();
    scene->addChild(holder);
    EXPECT_EQ(tapAndLog(100, 100), (Log{"A:selected", "A:unselected", "A:activate", "tap A"}));

    holder->setVisible(false);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(tapAndLog(100, 100), Log{"below:began"});

    holder->setVisible(true);
    menu->setEnabled(false);
    EXPECT_EQ(tapAndLog(100, 100), Log{"below:began"}) << "a disabled menu claims nothing";
}

TEST_F(MenuTest, SecondFingerIsNotClaimed) {
    log.clear();
    press(1, 100, 100);
    press(2, 200, 100);
    EXPECT_EQ(log, (Log{"A:selected", "below:began"}));
    EXPECT_EQ(menu->getState(), kVXMenuStateTrackingTouch);
    lift(2, 200, 100);
    lift(1, 100, 100);
    EXPECT_EQ(log, (Log{"A:selected", "below:began", "A:unselected", "A:activate", "tap A"}));
}

TEST_F(MenuTest, MovingFromAToBActivatesBOnly) {
    log.clear();
    press(1, 100, 100);
    slide(1, 120, 110);  // still on A: nothing changes
    slide(1, 200, 100);
    slide(1, -300, -200);  // off every item
    slide(1, 210, 90);
    lift(1, 210, 90);
    EXPECT_EQ(log, (Log{"A:selected", "A:unselected", "B:selected", "B:unselected", "B:selected", "B:unselected",
                        "B:activate", "tap B"}));

    // Lifting off every item activates nothing.
    log.clear();
    press(1, 100, 100);
    slide(1, -300, -200);
    lift(1, -300, -200);
    EXPECT_EQ(log, (Log{"A:selected", "A:unselected"}));
    EXPECT_EQ(menu->getState(), kVXMenuStateWaiting);
}

TEST_F(MenuTest, HitTestSkipsDisabledAndInvisibleItemsAndPrefersEarlierOnes) {
    b->setPosition(VXPoint(120, 100));  // overlaps A over x 70..150
    EXPECT_EQ(tapAndLog(130, 100).back(), "tap A") << "the earlier child wins";
    a->setEnabled(false);
    EXPECT_EQ(tapAndLog(130, 100).back(), "tap B") << "a disabled item is skipped";
    a->setEnabled(true);
    a->setVisible(false);
    EXPECT_EQ(tapAndLog(130, 100).back(), "tap B") << "an invisible item is skipped";
    EXPECT_EQ(tapAndLog(60, 100), Log{"below:began"});
}

TEST_F(MenuTest, RemovingTheSelectedItemActivatesNothing) {
    log.clear();
    a->retain();
    press(1, 100, 100);
    menu->removeChild(a, true);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    lift(1, 100, 100);
    EXPECT_EQ(log, Log{"A:selected"});
    EXPECT_EQ(menu->getState(), kVXMenuStateWaiting);
    EXPECT_EQ(tapAndLog(200, 100).back(), "tap B");
    a->release();
}

TEST_F(MenuTest, ExitDropsTheTrackedTouch) {
    menu->retain();
    log.clear();
    press(1, 100, 100);
    menu->removeFromParent();
    EXPECT_EQ(log, (Log{"A:selected", "A:unselected"}));
    EXPECT_EQ(menu->getState(), kVXMenuStateWaiting);
    lift(1, 100, 100);
    EXPECT_EQ(log.size(), 2u) << "the end is lost with the registration";
    scene->addChild(menu);
    menu->release();
    EXPECT_EQ(tapAndLog(100, 100).back(), "tap A");
}

TEST_F(MenuTest, AnItemMayRemoveItselfWhenActivated) {
    // A pause board's button that closes the board: the item goes away inside its own
    // activation.
    target->script = [this](VXObject* sender) { menu->removeChild(static_cast<VXNode*>(sender), true); };
    frame();  // the menu is the items' only holder now
    EXPECT_EQ(tapAndLog(100, 100), (Log{"A:selected", "A:unselected", "A:activate", "tap A"}));
    EXPECT_EQ(menu->getChildrenCount(), 1u);
    EXPECT_EQ(tapAndLog(200, 100), (Log{"B:selected", "B:unselected", "B:activate", "tap B"}));
    EXPECT_EQ(menu->getChildrenCount(), 0u);
}

using MenuItemSprite = LayersTest;

TEST_F(MenuItemSprite, ImagesShownByState) {
    VXNodeRGBA* normal = image();
    VXNodeRGBA* selected = image(60, 60);
    VXNodeRGBA* disabled = image(70, 70);
    VXMenuItemSprite* item = VXMenuItemSprite::create(normal, selected, disabled, nullptr, nullptr);
    EXPECT_EQ(item->getChildByTag(1), normal);
    EXPECT_EQ(item->getChildByTag(2), selected);
    EXPECT_EQ(item->getChildByTag(3), disabled);
    EXPECT_TRUE(nearPoint(selected->getAnchorPoint(), VXPoint(0, 0)));
    EXPECT_TRUE(nearSize(item->getContentSize(), VXSize(100, 50)));
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->isCascadeOpacityEnabled());

    auto shown = [&]() {
        return std::string(normal->isVisible() ? "N" : "") + (selected->isVisible() ? "S" : "") +
               (disabled->isVisible() ? "D" : "");
    };
    EXPECT_EQ(shown(), "N");
    item->selected();
    EXPECT_EQ(shown(), "S");
    EXPECT_TRUE(item->isSelected());
    item->unselected();
    EXPECT_EQ(shown(), "N");
    item->setEnabled(false);
    EXPECT_EQ(shown(), "D");
    item->activate();  // disabled: nothing, and no target needed
    item->setEnabled(true);
    EXPECT_EQ(shown(), "N");

    // Without a selected image the normal one stays while pressed; without a disabled image
    // a disabled item shows the normal one.
    item->setSelectedImage(nullptr);
    item->setDisabledImage(nullptr);
    EXPECT_EQ(item->getChildrenCount(), 1u);
    item->selected();
    EXPECT_TRUE(normal->isVisible());
    item->setEnabled(false);
    EXPECT_TRUE(normal->isVisible());

    // A new normal image replaces the old one and resizes the item.
    VXNodeRGBA* bigger = image(120, 80);
    item->setNormalImage(bigger);
    EXPECT_EQ(item->getChildByTag(1), bigger);
    EXPECT_EQ(normal->getParent(), nullptr);
    EXPECT_TRUE(nearSize(item->getContentSize(), VXSize(120, 80)));

    // An image that already belongs elsewhere is not taken.
    VXNode* elsewhere = VXNode::create();
    VXNodeRGBA* owned = image();
    elsewhere->addChild(owned);
    item->setSelectedImage(owned);
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    EXPECT_EQ(owned->getParent(), elsewhere);
}

}  // namespace
