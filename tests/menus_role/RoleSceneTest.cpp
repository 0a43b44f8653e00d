// The characters screen: building it with and without its resources, the carousel and the icon
// strip turning by arrows and swipes, which touches the carousel claims, the information panel,
// the unlock, upgrade and fight actions, the new-character panel and leaving the screen.
#include <memory>

#include "../armature/ArmatureSupport.h"
#include "Public/OperationGuideLayer.h"
#include "Public/WindowFrame.h"
#include "RoleSupport.h"
#include "Windows/SetWindow.h"
#include "Windows/ShopWindow.h"
#include "Mode/ModeScene.h"
#include "World/WorldScene.h"

using namespace roletest;
using Tamber::Role;
using Tamber::RoleScene;
using vexa::VXPoint;

namespace {

/** A window-sized touch handler at the default priority, registered after the screen: it
 *  claims every touch that reaches it, as a window over the screen would. */
class TouchRecorder : public vexa::VXLayer {
public:
    // The recorder is returned autoreleased, so each test adds it to a node straight after
    // creating it and never deletes it.
    static TouchRecorder* create() {
        TouchRecorder* r = new TouchRecorder();
        r->init();
        r->autorelease();
        return r;
    }
    // Registration waits for onEnter, so the recorder only counts touches once it is in the
    // running scene. It registers at priority 0 after the screen, so the carousel is asked first.
    void onEnter() override {
        VXLayer::onEnter();
        vexa::VXDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    // Removing the delegate before the base onExit means a recorder taken out of the scene stops
    // counting. It also means the dispatcher keeps no pointer to it.
    void onExit() override {
        vexa::VXDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        VXLayer::onExit();
    }
    // Only began events are counted. Returning true claims the touch, so handlers below never see
    // its began.
    bool vxTouchBegan(vexa::VXTouch*, vexa::VXEvent*) override {
        ++began;
        return true;
    }
    // Tests read this before and after a touch to tell whether the touch got past the screen's own
    // handlers.
    int began = 0;
};

class RoleSceneTest : public RoleTest {
protected:
    // Used by every test that does not inspect the entry itself.
    // ArrowsWorkDuringTheEntryButtonsOnlyAfter calls openScreen directly, because the buttons stay
    // disabled for the first half second.
    RoleScene* open() {
        firstRunCharacters();
        RoleScene* s = openScreen();
        seconds(0.5);  // the entry animation ends
        return s;
    }
    // After any number of turns this matches the first entry of roleStyles. For example, after one
    // left turn roleStyles is {2,3,4,5,1} and front reports style 2.
    static Role* front(RoleScene* s) { return s->getRoleWithForward(); }
    // Returns (-1,-1) when the widget or its renderer is null, so a missing widget fails the width
    // checks instead of matching. The tests tell images apart by renderer width, for example 6 for
    // gold and 9 for diamonds.
    static vexa::VXSize rendererSize(vexa::ui::Widget* w) {
        vexa::VXNode* r = w ? w->getVirtualRenderer() : nullptr;
        return r ? r->getContentSize() : vexa::VXSize(-1, -1);
    }
    // Null when the named widget is not a Button.
    static vexa::ui::Button* button(RoleScene* s, const char* name) {
        return dynamic_cast<vexa::ui::Button*>(widget(s, name));
    }
    // Sends a down and an up with no move in between, so only the start and end points count. The
    // default y of 200 lies inside the carousel's 0..400 band.
    void swipe(float fromX, float toX, float y = 200) {
        touchDown(fromX, y);
        touchUp(toX, y);
    }
};

// No characters are saved and no armature is defined, so the screen must build with no upgrade
// effect. The tutorial is unfinished, so the guide layer does exist, and the scene stack holds
// only this screen.
TEST_F(RoleSceneTest, BuildsAndActsWithoutLayoutFramesOrArmature) {
    prefs()->setIntegerForKey("GoldNumber", 5000);
    RoleScene* s = openScreen(false);  // no characters saved, tutorial unfinished
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Tamber::Tools::mSceneTagVec, (std::vector<Enumerate::ScreenIndex>{Enumerate::kScreenRole}));
    EXPECT_EQ(s->getUpgradeArmature(), nullptr);
    EXPECT_NE(s->getGuideLayer(), nullptr);
    seconds(1);
    // One left turn. The 0.7 s that follow outlast the roughly 0.6 s a turn takes, so the presses
    // below arrive after the turn.
    s->turnCarousel(true);
    seconds(0.7);
    // Bare stack buttons that carry only a tag are passed as senders, so these presses run without
    // any layout widget behind them.
    for (int tag : {155, 156, 158}) {
        vexa::ui::Button b;
        b.setTag(tag);
        s->buttonTouchCallBack(&b, vexa::ui::TOUCH_EVENT_ENDED);
    }
    // These calls run with no layout panel and a null sender, and the test only requires that they
    // complete.
    s->oneKeyMaxRole();
    s->showRoleBuyTipPanel();
    s->buyTipPanelTouchCallBack(nullptr, vexa::ui::TOUCH_EVENT_BEGAN);
    seconds(1);
    // Tobbeck (style 2) is still in front, so only turnCarousel moved the carousel.
    EXPECT_EQ(front(s)->getPersonStyle(), Enumerate::kPlayerStyleTobbeck);
}

TEST_F(RoleSceneTest, StartsWithTheHeroInFront) {
    // Style 1 is the hero. Selecting it decides whether the fight icon shows while the hero is in
    // front.
    SelectPerson = 1;
    RoleScene* s = open();
    EXPECT_EQ(roleStyles(s), (std::vector<int>{1, 2, 3, 4, 5}));
    // Each slot gives the index's place, scale, opacity, z order and quality. Only index 0 is
    // opaque, with z 5. Indices 1 and 4 are the right and left front at z 4, and indices 2 and 3
    // stand at the back at z 3. The slots mirror around x 160: 310 pairs with 10, and 232 pairs
    // with 68.
    const struct {
        float x, y, scale;
        int opacity, z, quality;
    } slots[5] = {{150, 120, 1.0f, 255, 5, 3}, {310, 190, 0.8f, 0, 4, 3}, {232, 250, 0.6f, 0, 3, 2},
                  {68, 250, 0.6f, 0, 3, 2},   {10, 190, 0.8f, 0, 4, 1}};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        Role* r = static_cast<Role*>(s->getRoleArray()->objectAtIndex(k));
        EXPECT_EQ(r->getTag(), k);
        EXPECT_EQ(r->getPositionX(), slots[k].x);
        EXPECT_EQ(r->getPositionY(), slots[k].y);
        EXPECT_FLOAT_EQ(r->getScale(), slots[k].scale);
        EXPECT_EQ(r->getOpacity(), slots[k].opacity);
        EXPECT_EQ(r->getZOrder(), slots[k].z);
        EXPECT_EQ(r->getRoleQuality(), slots[k].quality);
        // The particle child is shown only on the character in front.
        EXPECT_EQ(r->getChildByTag(Role::kParticleNodeTag)->isVisible(), k == 0);
    }
    // The seven icons list the five styles cyclically, with the front style at the centre index 3.
    // Two neighbours fall on each side, so styles 3 and 4 appear twice.
    EXPECT_EQ(iconStyles(s), (std::vector<int>{3, 4, 5, 1, 2, 3, 4}));
    vexa::VXArray* icons = s->getRoleIconArray();
    for (int p = 0; p < 7; ++p) {
        // Icon p sits at 210 + 77·(p−3). That gives −21 for p 0, 210 for the centre and 441 for p
        // 6.
        EXPECT_EQ(static_cast<vexa::VXNode*>(icons->objectAtIndex(p))->getPositionX(), 210 + 77 * (p - 3)) << p;
    }
    // Visible because the front style equals SelectPerson.
    // FightButtonSavesTheCharacterAndItsActiveSkills shows it hidden when SelectPerson is 3.
    EXPECT_TRUE(s->getFightIcon()->isVisible());
    EXPECT_EQ(Tamber::Tools::mSceneTagVec.back(), Enumerate::kScreenRole);

    // Name box: quality 3, the hero's name, the level figures after the level title.
    vexa::VXNode* box = s->getNameBox();
    // The quality image for quality 3 is 7 wide.
    EXPECT_EQ(box->getChildByTag(1)->getContentSize().width, 7.0f);
    vexa::VXNode* name = box->getChildByTag(2);
    EXPECT_EQ(name->getContentSize().width, 21.0f);
    // The level title starts at 30 plus the name's width: 30 + 21 = 51.
    EXPECT_EQ(box->getChildByTag(3)->getPositionX(), 30.0f + 21.0f);
    // The level figures follow the 12-wide title: 51 + 12 = 63.
    EXPECT_EQ(box->getChildByTag(4)->getPositionX(), 51.0f + 12.0f);
    // Skills 8, 9 active and 6 inactive; the other three icons hidden.
    const std::vector<vexa::VXSprite*>& skills = s->getSkillSprites();
    ASSERT_EQ(skills.size(), 6u);
    // Sizes tell the images apart: 5×13 for an active skill and 6×11 for an inactive one.
    EXPECT_EQ(skills[0]->getContentSize().width, 5.0f);
    EXPECT_EQ(skills[0]->getContentSize().height, 13.0f);
    EXPECT_EQ(skills[2]->getContentSize().width, 6.0f);
    EXPECT_EQ(skills[2]->getContentSize().height, 11.0f);
    // The first three icons are shown and the other three are hidden.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(skills[i]->isVisible(), i < 3) << i;
    EXPECT_EQ(skills[5]->getPositionX(), 330.0f);
    EXPECT_EQ(skills[5]->getPositionY(), 300.0f - 122.0f);
}

TEST_F(RoleSceneTest, LeftArrowBringsTheNextCharacterToTheFront) {
    RoleScene* s = open();
    // btn_14 (tag 0) turns left. The roles rotate one place, so the former second character comes
    // to the front at once, and touches are blocked until the turn ends.
    tapWidget(s, "btn_14", true);
    EXPECT_EQ(roleStyles(s), (std::vector<int>{2, 3, 4, 5, 1}));
    EXPECT_EQ(front(s)->getPersonStyle(), 2);
    EXPECT_FALSE(s->canTouch());
    EXPECT_TRUE(s->lastMoveLeft());
    // While canTouch is false, both arrows are ignored, so the front stays style 2.
    tapWidget(s, "btn_14", true);  // within the turn: ignored
    tapWidget(s, "btn_13", true);
    EXPECT_EQ(front(s)->getPersonStyle(), 2);
    // The strip has shifted one place left. The icon that left position 0 wraps to position 6 but
    // still shows its old style 3.
    EXPECT_EQ(iconStyles(s), (std::vector<int>{4, 5, 1, 2, 3, 4, 3}));
    seconds(0.55);
    // At 0.55 s the turn is still running and the wrapped icon keeps style 3.
    EXPECT_EQ(iconStyles(s), (std::vector<int>{4, 5, 1, 2, 3, 4, 3}));
    EXPECT_FALSE(s->canTouch());
    seconds(0.1);
    // Between 0.55 and 0.65 s the turn ends. The wrapped icon takes style 5, the neighbour two to
    // the right of the new front, and touches are allowed again.
    EXPECT_EQ(iconStyles(s), (std::vector<int>{4, 5, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(s->canTouch());
    // The new front stands where the hero stood; the hero waits, invisible, at the left front.
    Role* tobbeck = front(s);
    EXPECT_FLOAT_EQ(tobbeck->getPositionX(), 150);
    EXPECT_FLOAT_EQ(tobbeck->getPositionY(), 120);
    EXPECT_FLOAT_EQ(tobbeck->getScale(), 1.0f);
    EXPECT_EQ(tobbeck->getOpacity(), 255);
    // Index 4 is the left-front slot: x 10, z 4, opacity 0, as in the starting table.
    Role* hero = static_cast<Role*>(s->getRoleArray()->objectAtIndex(4));
    EXPECT_FLOAT_EQ(hero->getPositionX(), 10);
    EXPECT_EQ(hero->getOpacity(), 0);
    EXPECT_EQ(hero->getZOrder(), 4);
    EXPECT_FALSE(hero->getChildByTag(Role::kParticleNodeTag)->isVisible());
    EXPECT_TRUE(tobbeck->getChildByTag(Role::kParticleNodeTag)->isVisible());
    // The panel and the name box follow the front.
    EXPECT_EQ(s->getNameBox()->getChildByTag(2)->getContentSize().width, 22.0f);
    EXPECT_EQ(atlas(s, "pointL5"), "6");
    // Hidden because the front, style 2, is not the selected character.
    EXPECT_FALSE(s->getFightIcon()->isVisible());
}

TEST_F(RoleSceneTest, RightArrowBringsTheLastCharacterToTheFront) {
    RoleScene* s = open();
    // btn_13 (tag 1) turns right, so the last character, style 5, comes to the front.
    tapWidget(s, "btn_13", true);
    EXPECT_EQ(roleStyles(s), (std::vector<int>{5, 1, 2, 3, 4}));
    EXPECT_FALSE(s->lastMoveLeft());
    // The strip has shifted right. The icon that left position 6 wraps to position 0, still
    // showing style 4 until the turn ends, and then becomes style 2.
    EXPECT_EQ(iconStyles(s), (std::vector<int>{4, 3, 4, 5, 1, 2, 3}));
    seconds(0.65);
    EXPECT_EQ(iconStyles(s), (std::vector<int>{2, 3, 4, 5, 1, 2, 3}));
    std::vector<int> z;
    for (unsigned i = 0; i < 5; ++i) z.push_back(static_cast<Role*>(s->getRoleArray()->objectAtIndex(i))->getZOrder());
    // Z order follows the slot, not the character: after the turn the indices again read 5, 4, 3,
    // 3, 4.
    EXPECT_EQ(z, (std::vector<int>{5, 4, 3, 3, 4}));
}

TEST_F(RoleSceneTest, FiveLeftTurnsComeBackToTheStart) {
    RoleScene* s = open();
    for (int i = 0; i < 5; ++i) {
        tapWidget(s, "btn_14", true);
        // Each wait lets the turn finish, since presses made during a turn are dropped.
        seconds(0.65);
    }
    EXPECT_EQ(roleStyles(s), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(iconStyles(s), (std::vector<int>{3, 4, 5, 1, 2, 3, 4}));
    Role* hero = front(s);
    // A tolerance is allowed here because five animated moves may leave the position a fraction
    // off 150.
    EXPECT_NEAR(hero->getPositionX(), 150, 1e-3);
    EXPECT_NEAR(hero->getPositionY(), 120, 1e-3);
    EXPECT_TRUE(s->getFightIcon()->isVisible());
}

TEST_F(RoleSceneTest, SwipesTurnPastFourteenPoints) {
    RoleScene* s = open();
    const struct {
        float from, to;
        int front;
    } rows[] = {{300, 286, 1}, {300, 285, 2}, {100, 114, 2}, {100, 115, 1}, {355, 60, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.to);
        swipe(row.from, row.to);
        seconds(0.65);
        EXPECT_EQ(front(s)->getPersonStyle(), row.front);
    }
    // The vertical movement does not count.
    touchDown(200, 50);
    // A 340-point vertical travel with no horizontal part turns nothing.
    touchUp(200, 390);
    seconds(0.65);
    EXPECT_EQ(front(s)->getPersonStyle(), 2);
}

TEST_F(RoleSceneTest, CarouselClaimsTouchesOverItBeforeDefaultPriorityWindows) {
    RoleScene* s = open();
    TouchRecorder* window = TouchRecorder::create();
    s->addChild(window, 10);  // like the settings window
    frame();
    // At x 400 the touch falls outside the carousel's rectangle, so the recorder counts it.
    touchDown(400, 200);  // outside the carousel
    touchUp(400, 200);
    EXPECT_EQ(window->began, 1);
    touchDown(100, 200);
    touchUp(300, 200);  // claimed by the carousel: the window never sees it
    EXPECT_EQ(window->began, 1);
    // The 200-point rightward swipe turned right, bringing style 5 forward.
    EXPECT_EQ(front(s)->getPersonStyle(), 5);
    // While a turn runs the carousel claims nothing.
    touchDown(100, 200);
    touchUp(100, 200);
    // This touch at the same place now reaches the recorder, because the carousel claims nothing
    // while a turn runs.
    EXPECT_EQ(window->began, 2);
    seconds(0.65);
    // The rectangle x 50..360, y 0..400 (the view's conversion to design points strays by up to
    // about half a point, so the probes keep two points from the edges).
    for (VXPoint p : {VXPoint(52, 2), VXPoint(358, 398)}) {
        touchDown(p.x, p.y);
        touchUp(p.x, p.y);
    }
    // The near corners (52,2) and (358,398) are inside the rectangle, so the recorder's count
    // stays at 2.
    EXPECT_EQ(window->began, 2);
    // Each probe lies two points outside one edge, so each one reaches the recorder.
    for (VXPoint p : {VXPoint(48, 200), VXPoint(362, 200), VXPoint(200, 402)}) {
        const int before = window->began;
        touchDown(p.x, p.y);
        touchUp(p.x, p.y);
        EXPECT_EQ(window->began, before + 1) << p.x << ", " << p.y;
    }
}

// The settings window keeps the default priority: the carousel is asked first.
TEST_F(RoleSceneTest, SwipeUnderTheSettingsWindowTurnsTheCarousel) {
    // The layout's root panel fills the 800×480 design size and accepts touches. Any touch the
    // carousel does not claim therefore lands on the window.
    put("Interface/set.ExportJson",
        "{\"version\":\"1.6.0.0\",\"designWidth\":800,\"designHeight\":480,\"widgetTree\":{\"classname\":"
        "\"Panel\",\"options\":{\"name\":\"root\",\"width\":800,\"height\":480,\"touchAble\":true},"
        "\"children\":[{\"classname\":\"ImageView\",\"options\":{\"name\":\"Image_22\",\"width\":20,"
        "\"height\":20},\"children\":[{\"classname\":\"Button\",\"options\":{\"name\":\"closeBtn\","
        "\"width\":20,\"height\":20}}]}]}}");
    RoleScene* s = open();
    // ms_2 opens the settings window. The scan below finds it among the screen's children by its
    // type.
    tapWidget(s, "ms_2");
    vexa::VXNode* window = nullptr;
    vexa::VXArray* children = s->getChildren();
    for (unsigned i = 0; i < children->count(); ++i) {
        vexa::VXNode* child = static_cast<vexa::VXNode*>(children->objectAtIndex(i));
        if (dynamic_cast<Tamber::SetWindow*>(child)) window = child;
    }
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getZOrder(), 10);
    frame();
    // Inside the carousel a rightward swipe still turns it, even though the window lies above.
    swipe(100, 300);
    EXPECT_EQ(front(s)->getPersonStyle(), 5);
    seconds(0.65);
    // Outside the carousel the window takes the touch: nothing turns.
    swipe(700, 400);
    EXPECT_EQ(front(s)->getPersonStyle(), 5);
}

// The header's shop buttons open the shop over everything, told it comes from screen 4.
TEST_F(RoleSceneTest, ShopOpensAboveTheScreen) {
    // An empty Supply layout is enough for the shop window to build.
    putLayout("Supply.ExportJson", {});
    RoleScene* s = open();
    for (const char* image : {"ms_3", "ms_4"}) {
        SCOPED_TRACE(image);
        // The header's ms_btn child is passed as the sender, as a real press on that header image
        // would pass it.
        s->buttonTouchCallBack(widget(s, image)->getChildByName("ms_btn"), vexa::ui::TOUCH_EVENT_ENDED);
        Tamber::ShopWindow* shop = nullptr;
        vexa::VXArray* children = s->getChildren();
        for (unsigned i = 0; i < children->count(); ++i) {
            if (auto* w = dynamic_cast<Tamber::ShopWindow*>(static_cast<vexa::VXNode*>(children->objectAtIndex(i))))
                shop = w;
        }
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->getZOrder(), 99999);
        EXPECT_EQ(shop->getScreenIndex(), Enumerate::kScreenRole);
        // Removing each shop ensures the next iteration's scan finds only the shop that its own
        // press opened.
        shop->removeFromParentAndCleanup(true);
    }
}

TEST_F(RoleSceneTest, ArrowsWorkDuringTheEntryButtonsOnlyAfter) {
    firstRunCharacters();
    RoleScene* s = openScreen();
    // The arrows are enabled at once, so the carousel can turn during the entry animation.
    EXPECT_TRUE(widget(s, "btn_13")->isTouchEnabled());
    EXPECT_TRUE(widget(s, "btn_14")->isTouchEnabled());
    for (const char* name : {"btn_chuji", "upgradeButton", "unLockBtn", "ms_1", "ms_2"})
        EXPECT_FALSE(widget(s, name)->isTouchEnabled()) << name;
    // role_up_in plays from the start, and role_up_test only once the half-second entry has ended.
    EXPECT_TRUE(played(s, "role_up_in"));
    EXPECT_FALSE(played(s, "role_up_test"));
    seconds(0.5);
    EXPECT_TRUE(played(s, "role_up_test"));
    for (const char* name : {"btn_chuji", "upgradeButton", "unLockBtn", "ms_1", "ms_2"})
        EXPECT_TRUE(widget(s, name)->isTouchEnabled()) << name;
    // The arrows' tags set the direction: 1 turns right and 0 turns left.
    EXPECT_EQ(widget(s, "btn_13")->getTag(), 1);
    EXPECT_EQ(widget(s, "btn_14")->getTag(), 0);
    EXPECT_EQ(widget(s, "ms_btn")->getTag(), 113);
    // The new-character panel starts hidden and disabled, so it cannot catch touches.
    EXPECT_FALSE(widget(s, "Panel_12")->isVisible());
    EXPECT_FALSE(widget(s, "Panel_12")->isEnabled());
    EXPECT_EQ(s->getTouchGroup()->getZOrder(), 7);
}

TEST_F(RoleSceneTest, PanelShowsTheFrontCharactersFigures) {
    firstRunCharacters();
    setInt("AppearCount1", 1);
    setInt("TotalAppearCount", 3);
    setInt("Pet1_Attribute_1", 52);
    // The first attribute moves its bar to 52. The fifth, at 150, lies outside the bar's range and
    // leaves the bar at its layout fill of 0.
    setInt("Pet1_Attribute_5", 150);  // outside the bar's range: the bar keeps its fill
    RoleScene* s = openScreen();
    const int bars[5] = {52, 30, 50, 10, 0};  // the layout's fill stays
    for (int k = 1; k <= 5; ++k) {
        auto* bar = dynamic_cast<vexa::ui::LoadingBar*>(widget(s, key("Progress%d", k).c_str()));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getPercent(), bars[k - 1]) << k;
    }
    // With one appearance out of three recorded, the seventh row reads 33 and 3.
    const char* figures[7][2] = {{"5", "2"}, {"30", "0"}, {"5", "0"}, {"1", "0"}, {"15", "0"}, {"0", "0"}, {"33", "3"}};
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(atlas(s, key("pointL%d", k).c_str()), figures[k - 1][0]) << k;
        EXPECT_EQ(atlas(s, key("pointR%d", k).c_str()), figures[k - 1][1]) << k;
    }
    // The hero's upgrade costs 200, paid in gold, and gold's image is 6 wide.
    EXPECT_EQ(atlas(s, "AtlasLabel_85"), "200");
    EXPECT_EQ(rendererSize(widget(s, "Image_100")).width, 6.0f);  // gold
    EXPECT_TRUE(button(s, "btn_chuji")->isBright());
    // btn_15 stays hidden below the maximum level.
    EXPECT_FALSE(widget(s, "btn_15")->isVisible());
    EXPECT_TRUE(widget(s, "upgradeButton")->isEnabled());
    // The hero is already unlocked, so the unlock button is off.
    EXPECT_FALSE(widget(s, "unLockBtn")->isEnabled());

    // Locked characters: fight dimmed, unlock on; only Merrow's button shows its price.
    seconds(0.5);
    tapWidget(s, "btn_14", true);  // Tobbeck
    // For a locked character the fight button is dimmed, upgrade is off, unlock is on and the
    // appearance row reads zero.
    EXPECT_FALSE(button(s, "btn_chuji")->isBright());
    EXPECT_FALSE(widget(s, "upgradeButton")->isEnabled());
    EXPECT_TRUE(widget(s, "unLockBtn")->isEnabled());
    EXPECT_FALSE(widget(s, "unLockPrice")->isVisible());
    // The unlock button shows a 14-wide image when no price applies.
    EXPECT_EQ(rendererSize(widget(s, "unLockBtn")).width, 14.0f);
    EXPECT_EQ(atlas(s, "pointL7"), "0");
    EXPECT_EQ(atlas(s, "pointR7"), "0");
    seconds(0.65);
    // Three right turns from style 2 pass through 1 and 5 to 4. The last tap is read before its
    // turn ends, because the panel updates as the turn starts.
    tapWidget(s, "btn_13", true);
    seconds(0.65);
    tapWidget(s, "btn_13", true);
    seconds(0.65);
    tapWidget(s, "btn_13", true);  // Merrow
    EXPECT_EQ(front(s)->getPersonStyle(), 4);
    EXPECT_TRUE(widget(s, "unLockPrice")->isVisible());
    // Merrow's unlock button shows a 12-wide image with the price beside it.
    EXPECT_EQ(rendererSize(widget(s, "unLockBtn")).width, 12.0f);
}

TEST_F(RoleSceneTest, UpgradeTakesGoldBelowLevelTwentyAndDiamondsFromIt) {
    firstRunCharacters();
    setInt("PetLevel_1", 19);
    setInt("GoldNumber", 1999);
    RoleScene* s = openScreen();
    seconds(0.5);
    // At level 19 the upgrade costs 2000 gold. 1999 is refused, and nothing is spent or raised.
    tapWidget(s, "upgradeButton");
    EXPECT_EQ(savedInt("GoldNumber"), 1999);
    EXPECT_EQ(front(s)->getPersonLevel(), 19);
    // No leveup armature is defined in this test, so no effect exists to play.
    EXPECT_EQ(s->getUpgradeArmature(), nullptr);

    setInt("GoldNumber", 2000);
    // nCalc is reset so that the −2000 read afterwards comes from this one upgrade.
    nCalc = 0;
    tapWidget(s, "upgradeButton");
    EXPECT_EQ(savedInt("GoldNumber"), 0);
    EXPECT_EQ(nCalc, -2000);
    EXPECT_STREQ(static_cast<vexa::ui::LabelAtlas*>(widget(s, "ms_4")->getChildByName("number"))->getStringValue(), "0");
    EXPECT_EQ(front(s)->getPersonLevel(), 20);
    EXPECT_EQ(savedInt("PetLevel_1"), 20);
    // From level 20 the price switches to diamonds: 10 at level 20 and 11 at level 21. Diamonds'
    // image is 9 wide.
    EXPECT_EQ(atlas(s, "AtlasLabel_85"), "10");
    EXPECT_EQ(rendererSize(widget(s, "Image_100")).width, 9.0f);  // diamonds
    auto* level = static_cast<vexa::VXLabelAtlas*>(s->getNameBox()->getChildByTag(4));
    EXPECT_STREQ(level->getString(), "20/40");

    // Nine diamonds are one short, so the upgrade is refused and the level stays 20.
    setInt("DiamondNumber", 9);
    tapWidget(s, "upgradeButton");
    EXPECT_EQ(front(s)->getPersonLevel(), 20);
    setInt("DiamondNumber", 10);
    tapWidget(s, "upgradeButton");
    EXPECT_EQ(savedInt("DiamondNumber"), 0);
    EXPECT_EQ(front(s)->getPersonLevel(), 21);
    EXPECT_EQ(atlas(s, "AtlasLabel_85"), "11");
}

// The level-up effect waits above the screen, plays at the centre and stays there.
TEST_F(RoleSceneTest, UpgradeEffectPlaysAtTheCentre) {
    // A one-bone armature named leveup with a ten-frame movement. It must exist before the screen
    // opens, so the screen can build its upgrade effect from it.
    auto effect = std::make_unique<armaturetest::ArmatureDef>("leveup");
    effect->bone("root", "");
    effect->track(effect->movement("flash", 10, 0, 10, false), "root", {armaturetest::Key(0)});
    effect->add();
    // 200 gold pays for the first-level upgrade, as shown in PanelShowsTheFrontCharactersFigures.
    prefs()->setIntegerForKey("GoldNumber", 200);
    RoleScene* s = open();
    vexa::extension::VXArmature* armature = static_cast<vexa::extension::VXArmature*>(s->getUpgradeArmature());
    ASSERT_NE(armature, nullptr);
    // The effect waits at z 11 and y 740, which is 500 above the centre height of 240.
    EXPECT_EQ(armature->getZOrder(), 11);
    EXPECT_EQ(armature->getPositionX(), 400.0f);
    EXPECT_EQ(armature->getPositionY(), 740.0f);
    EXPECT_FALSE(armature->getAnimation()->getIsPlaying());
    tapWidget(s, "upgradeButton");
    // Pressing upgrade drops the effect to the centre and starts it.
    EXPECT_EQ(armature->getPositionY(), 240.0f);
    EXPECT_TRUE(armature->getAnimation()->getIsPlaying());
    seconds(1);
    EXPECT_EQ(armature->getPositionX(), 400.0f);
    // A second later, with the ten-frame movement over, the effect is still at the centre and is
    // not sent back up.
    EXPECT_EQ(armature->getPositionY(), 240.0f);
}

TEST_F(RoleSceneTest, ReachingTheMaximumDisablesTheUpgrade) {
    firstRunCharacters();
    setInt("PetLevel_1", 39);
    // 29 diamonds are enough for the upgrade from level 39.
    setInt("DiamondNumber", 29);
    RoleScene* s = openScreen();
    seconds(0.5);
    EXPECT_TRUE(widget(s, "upgradeButton")->isEnabled());
    tapWidget(s, "upgradeButton");
    EXPECT_EQ(front(s)->getPersonLevel(), 40);
    // At level 40 btn_15 shows, and both upgrade and unlock turn off.
    EXPECT_TRUE(widget(s, "btn_15")->isVisible());
    EXPECT_FALSE(widget(s, "upgradeButton")->isEnabled());
    EXPECT_FALSE(widget(s, "unLockBtn")->isEnabled());
}

TEST_F(RoleSceneTest, OneKeyMaximumShowsTheMaximumLevel) {
    RoleScene* s = open();
    s->oneKeyMaxRole();
    EXPECT_EQ(front(s)->getPersonLevel(), 40);
    EXPECT_STREQ(static_cast<vexa::VXLabelAtlas*>(s->getNameBox()->getChildByTag(4))->getString(), "40/40");
    // The maximum level also saves the raised base attributes: the first one reads 50 + 2·8 = 66.
    EXPECT_EQ(savedInt("Pet1_BaseAttribute_1"), 50 + 2 * 8);
    EXPECT_EQ(atlas(s, "pointL1"), "6");
    EXPECT_EQ(atlas(s, "pointR1"), "6");
    EXPECT_TRUE(widget(s, "btn_15")->isVisible());
}

TEST_F(RoleSceneTest, MerrowIsUnlockedForDiamondsAndPresented) {
    // 99 diamonds is one short of Merrow's price of 100.
    prefs()->setIntegerForKey("DiamondNumber", 99);
    RoleScene* s = open();
    // Two right turns from the hero (1) pass through 5 to Merrow (4). Each turn is allowed to
    // finish.
    tapWidget(s, "btn_13", true);
    seconds(0.65);
    tapWidget(s, "btn_13", true);
    seconds(0.65);
    ASSERT_EQ(front(s)->getPersonStyle(), 4);
    tapWidget(s, "unLockBtn");
    EXPECT_FALSE(savedBool("BuyPerson_4"));
    EXPECT_EQ(savedInt("DiamondNumber"), 99);
    // A refused unlock leaves the panel hidden and saves nothing.
    EXPECT_FALSE(widget(s, "Panel_12")->isVisible());

    setInt("DiamondNumber", 100);
    tapWidget(s, "unLockBtn");
    // The full 100 diamonds are taken, the purchase is saved, and the panel switches from unlock
    // to upgrade.
    EXPECT_EQ(savedInt("DiamondNumber"), 0);
    EXPECT_TRUE(savedBool("BuyPerson_4"));
    EXPECT_TRUE(front(s)->getActiveState());
    EXPECT_FALSE(widget(s, "unLockBtn")->isEnabled());
    EXPECT_TRUE(widget(s, "upgradeButton")->isEnabled());
    vexa::ui::Widget* panel = widget(s, "Panel_12");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isEnabled());
    // Image_null shows the new character's 34-wide image, and the obtained style records which
    // character was won.
    EXPECT_EQ(rendererSize(widget(s, "Image_null")).width, 34.0f);
    EXPECT_EQ(s->getObtainedStyle(), 4);
    EXPECT_TRUE(played(s, "gongxihuode_in"));
    // The carousel is blocked from the moment the panel opens.
    EXPECT_FALSE(s->canTouch());

    // A second press cannot take the price again.
    setInt("DiamondNumber", 100);
    tapWidget(s, "unLockBtn");
    // Merrow is already bought, so the second press leaves the 100 diamonds untouched.
    EXPECT_EQ(savedInt("DiamondNumber"), 100);

    // The carousel stays still while the panel is up.
    seconds(0.5);
    EXPECT_TRUE(played(s, "gongxihuode_test"));
    tapWidget(s, "btn_14", true);
    swipe(300, 200);
    // Neither the arrow nor the 100-point swipe turns the carousel while the panel is up.
    EXPECT_EQ(front(s)->getPersonStyle(), 4);
    // The first touch event on the panel closes it.
    s->buyTipPanelTouchCallBack(panel, vexa::ui::TOUCH_EVENT_BEGAN);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_TRUE(s->canTouch());
    tapWidget(s, "btn_14", true);
    // The left arrow now works and brings style 5 forward from Merrow.
    EXPECT_EQ(front(s)->getPersonStyle(), 5);
    // The rest of that touch does not free the carousel during the turn.
    s->buyTipPanelTouchCallBack(panel, vexa::ui::TOUCH_EVENT_ENDED);
    // The ENDED event arrives while the turn runs. It leaves canTouch false, because only the
    // began event closed the panel.
    EXPECT_FALSE(s->canTouch());
}

TEST_F(RoleSceneTest, OnlyMerrowIsUnlockedHere) {
    prefs()->setIntegerForKey("DiamondNumber", 1000);
    RoleScene* s = open();
    // The unlock is tapped during the turn, and the test expects no charge and no purchase.
    tapWidget(s, "btn_14", true);  // Tobbeck, 60 diamonds in the table
    tapWidget(s, "unLockBtn");
    EXPECT_EQ(savedInt("DiamondNumber"), 1000);
    EXPECT_FALSE(savedBool("BuyPerson_2"));
}

TEST_F(RoleSceneTest, FightButtonSavesTheCharacterAndItsActiveSkills) {
    SelectPerson = 3;
    RoleScene* s = open();
    // Hidden because the hero is in front while character 3 is selected.
    EXPECT_FALSE(s->getFightIcon()->isVisible());
    tapWidget(s, "btn_chuji");
    // Fight selects the front character and saves it. The saved skills are 8 as second and 9 as
    // first.
    EXPECT_EQ(SelectPerson, 1);
    EXPECT_EQ(savedInt("roleIndex"), 1);
    EXPECT_EQ(savedInt("SecondSkill"), 8);
    EXPECT_EQ(savedInt("FirstSkill"), 9);
    EXPECT_TRUE(s->getFightIcon()->isVisible());

    tapWidget(s, "btn_14", true);  // Tobbeck, locked
    seconds(0.65);
    // A locked character cannot be sent to fight: the selection and the saved index stay 1.
    tapWidget(s, "btn_chuji");
    EXPECT_EQ(SelectPerson, 1);
    EXPECT_EQ(savedInt("roleIndex"), 1);
    EXPECT_FALSE(s->getFightIcon()->isVisible());

    prefs()->setBoolForKey("BuyPerson_5", true);
    // Reopened with false, so the first-run characters are not saved again and the new purchase of
    // character 5 stays.
    RoleScene* again = openScreen(false);
    seconds(0.5);
    tapWidget(again, "btn_13", true);  // Vorrimax: skills 6 and 4 active
    // Fight is pressed while the turn to Vorrimax still runs, and the press is still taken.
    tapWidget(again, "btn_chuji");
    EXPECT_EQ(SelectPerson, 5);
    EXPECT_EQ(savedInt("roleIndex"), 5);
    EXPECT_EQ(savedInt("SecondSkill"), 6);
    EXPECT_EQ(savedInt("FirstSkill"), 4);
    EXPECT_TRUE(again->getFightIcon()->isVisible());
}

TEST_F(RoleSceneTest, TutorialStepAdvancesOnEveryUpgradePress) {
    firstRunCharacters();
    prefs()->setBoolForKey("Teacher", false);
    // With the tutorial unfinished at step 3, the guide layer is built at z 50.
    setInt("TeacherStep", 3);
    RoleScene* s = openScreen();
    ASSERT_NE(s->getGuideLayer(), nullptr);
    EXPECT_EQ(s->getGuideLayer()->getZOrder(), 50);
    seconds(0.5);
    EXPECT_EQ(savedInt("TeacherStep"), 4);  // the entry's end asked for step 3
    // The press is refused for lack of gold, yet the step still advances, and the level stays 1.
    tapWidget(s, "upgradeButton");          // no gold: refused, the step still moves on
    EXPECT_EQ(savedInt("TeacherStep"), 5);
    EXPECT_EQ(front(s)->getPersonLevel(), 1);
}

TEST_F(RoleSceneTest, BackButtonEndsTheCarouselsTouchesAndLeaves) {
    // The scene stack ends with screen 10. Opening the screen pushes kScreenRole on top of it.
    Tamber::Tools::mSceneTagVec = {Enumerate::kScreenLoading, Enumerate::kScreenCover, Enumerate::kScreen10};
    RoleScene* s = open();
    EXPECT_EQ(Tamber::Tools::mSceneTagVec.back(), Enumerate::kScreenRole);
    // The extra retain keeps the old screen readable after it is replaced. Its count is checked
    // below and then released.
    s->retain();
    tapWidget(s, "ms_1");
    // Two frames let the replacement take place. The new screen's entry animation is still
    // running.
    frame(2);  // the new screen's entry animation is still running
    // Screen 10 gives a new characters screen, which pushes its index again.
    EXPECT_EQ(Tamber::Tools::mSceneTagVec,
              (std::vector<Enumerate::ScreenIndex>{Enumerate::kScreenLoading, Enumerate::kScreenCover,
                                                    Enumerate::kScreenRole}));
    vexa::VXScene* running = director()->getRunningScene();
    ASSERT_NE(running, nullptr);
    // The running scene's first child is a new characters screen, not the old one.
    EXPECT_NE(dynamic_cast<RoleScene*>(static_cast<vexa::VXNode*>(running->getChildren()->objectAtIndex(0))), s);
    // Only the test's own retain is left, so nothing else still holds the old screen.
    EXPECT_EQ(s->retainCount(), 1u);
    s->release();
}

// Through the touch dispatcher: the back button's removal of every delegate waits for the end
// of the dispatch, and the new screen still gets its own carousel touches.
TEST_F(RoleSceneTest, RealBackTapLeavesAWorkingScreen) {
    Tamber::Tools::mSceneTagVec = {Enumerate::kScreenLoading, Enumerate::kScreenCover, Enumerate::kScreen10};
    RoleScene* s = open();
    s->retain();
    // tap goes through the touch dispatcher, so the back button's delegate removal happens in the
    // middle of a dispatch.
    ASSERT_TRUE(tap(widget(s, "ms_1")));
    frame(2);
    RoleScene* next = runningLayer<RoleScene>();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, s);
    EXPECT_EQ(s->retainCount(), 1u);
    s->release();
    seconds(0.5);
    // After the new screen's entry, its carousel answers a left swipe, bringing style 2 forward.
    swipe(300, 200);
    EXPECT_EQ(front(next)->getPersonStyle(), 2);
    seconds(0.65);
    ASSERT_TRUE(tap(widget(next, "btn_13")));
    // A real tap on the right arrow brings the hero back to the front.
    EXPECT_EQ(front(next)->getPersonStyle(), 1);
}

// Reached from a versus run's result the screen sits over the matching screen, which back
// navigation never rebuilds: back goes on down to the lobby under it, and the lobby is live.
TEST_F(RoleSceneTest, BackPastTheMatchingScreenReachesTheLobby) {
    // Opening the screen adds kScreenRole above kScreenMatching. Back removes both and lands on
    // the world screen.
    Tamber::Tools::mSceneTagVec = {Enumerate::kScreenLoading, Enumerate::kScreenCover, Enumerate::kScreenMode,
                                   Enumerate::kScreenWorld, Enumerate::kScreenMatching};
    RoleScene* s = open();
    ASSERT_TRUE(tap(widget(s, "ms_1")));
    frame(2);
    EXPECT_NE(runningLayer<Tamber::WorldScene>(), nullptr);
    EXPECT_EQ(Tamber::Tools::mSceneTagVec,
              (std::vector<Enumerate::ScreenIndex>{Enumerate::kScreenLoading, Enumerate::kScreenCover,
                                                    Enumerate::kScreenMode, Enumerate::kScreenWorld}));
}

// A back that lands on this very screen leaves it as it is: its carousel and buttons still answer.
TEST_F(RoleSceneTest, BackThatStaysKeepsTheScreenLive) {
    // With kScreenRole below the matching entry, back pops down to kScreenRole, which is this same
    // screen, so s stays running.
    Tamber::Tools::mSceneTagVec = {Enumerate::kScreenLoading, Enumerate::kScreenCover, Enumerate::kScreenMode,
                                   Enumerate::kScreenRole, Enumerate::kScreenMatching};
    RoleScene* s = open();
    ASSERT_TRUE(tap(widget(s, "ms_1")));
    frame(2);
    EXPECT_EQ(runningLayer<RoleScene>(), s);
    EXPECT_EQ(Tamber::Tools::mSceneTagVec,
              (std::vector<Enumerate::ScreenIndex>{Enumerate::kScreenLoading, Enumerate::kScreenCover,
                                                    Enumerate::kScreenMode, Enumerate::kScreenRole}));
    swipe(300, 200);
    EXPECT_EQ(front(s)->getPersonStyle(), 2) << "the carousel still turns";
    seconds(0.65);
    // A second back now leaves for the mode screen.
    ASSERT_TRUE(tap(widget(s, "ms_1")));
    frame(2);
    EXPECT_NE(runningLayer<Tamber::ModeScene>(), nullptr) << "the back button still answers";
}

// The new-character panel closes when a finger goes down anywhere on it.
TEST_F(RoleSceneTest, RealTouchClosesTheNewCharacterPanel) {
    prefs()->setIntegerForKey("DiamondNumber", 100);
    RoleScene* s = open();
    // Two right turns bring Merrow forward, and 100 diamonds pay for the unlock.
    ASSERT_TRUE(tap(widget(s, "btn_13")));
    seconds(0.65);
    ASSERT_TRUE(tap(widget(s, "btn_13")));
    seconds(0.65);
    ASSERT_TRUE(tap(widget(s, "unLockBtn")));
    vexa::ui::Widget* panel = widget(s, "Panel_12");
    ASSERT_TRUE(panel->isVisible());
    seconds(0.5);
    // Over the carousel too: it claims nothing while the panel is up.
    touchDown(150, 150);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(s->canTouch());
    touchUp(150, 150);
    // That touch's up does not turn the carousel, because the carousel did not claim its start.
    EXPECT_EQ(front(s)->getPersonStyle(), 4);
    swipe(300, 200);
    // The next swipe, 100 points left, turns the carousel to style 5.
    EXPECT_EQ(front(s)->getPersonStyle(), 5);
}

// Left while the new-character panel flies in: the pending completion does not keep it.
TEST_F(RoleSceneTest, ScreenLeftDuringThePanelsAnimationIsReleased) {
    prefs()->setIntegerForKey("DiamondNumber", 100);
    RoleScene* s = open();
    tapWidget(s, "btn_13", true);
    seconds(0.65);
    tapWidget(s, "btn_13", true);
    seconds(0.65);
    tapWidget(s, "unLockBtn");
    ASSERT_TRUE(widget(s, "Panel_12")->isVisible());
    frame();
    // One frame after the unlock, the panel's fly-in has not finished.
    EXPECT_FALSE(played(s, "gongxihuode_test"));
    s->retain();
    director()->replaceScene(vexa::VXScene::create());
    frame(2);
    // Only the test's retain remains, so the unfinished animation keeps no hold on the screen.
    EXPECT_EQ(s->retainCount(), 1u);
    s->release();
    seconds(0.5);  // the animation ends after the screen has gone
}

TEST_F(RoleSceneTest, ScreenReplacedOtherwiseIsReleased) {
    RoleScene* s = open();
    s->retain();
    director()->replaceScene(vexa::VXScene::create());
    frame(2);
    EXPECT_EQ(s->retainCount(), 1u);
    s->release();
    // Touches over the old carousel area reach the new scene's handlers.
    TouchRecorder* window = TouchRecorder::create();
    // The recorder is added at the default z on the new scene.
    director()->getRunningScene()->addChild(window);
    touchDown(100, 200);
    touchUp(100, 200);
    // The touch at (100,200), inside the old carousel's rectangle, reaches the new handler, so the
    // old screen's carousel no longer claims touches.
    EXPECT_EQ(window->began, 1);
}

TEST_F(RoleSceneTest, HeaderShowsAmountsAndChangesTheSavedOnes) {
    prefs()->setIntegerForKey("GoldNumber", 25);
    prefs()->setIntegerForKey("DiamondNumber", 7);
    RoleScene* s = open();
    auto number = [&](const char* image) {
        return std::string(
            static_cast<vexa::ui::LabelAtlas*>(widget(s, image)->getChildByName("number"))->getStringValue());
    };
    EXPECT_EQ(number("ms_4"), "25");
    EXPECT_EQ(number("ms_5"), "7");
    // changeGoldNumber applies nCalc to the saved gold and to the header: 25 − 10 = 15.
    nCalc = -10;
    s->changeGoldNumber();
    EXPECT_EQ(savedInt("GoldNumber"), 15);
    EXPECT_EQ(number("ms_4"), "15");
    // A window over the screen hands its amounts to this header.
    vexa::ui::TouchGroup* window = vexa::ui::TouchGroup::create();
    s->addChild(window, 10);
    // grant is called with a window that is a child of the screen. The gold reaches this header:
    // 15 + 100 = 115.
    EXPECT_TRUE(Tamber::WindowFrame::grant(window, Enumerate::kGoodsGold, 100));
    EXPECT_EQ(number("ms_4"), "115");
    // Diamonds go the same way: 7 + 3 = 10.
    EXPECT_TRUE(Tamber::WindowFrame::grant(window, Enumerate::kGoodsDiamonds, 3));
    EXPECT_EQ(number("ms_5"), "10");
}

// The front character is drawn; the others wait invisible until they come to the front.
TEST_F(RoleSceneTest, OnlyTheFrontCharacterIsDrawn) {
    using vexa::testkit::RGBA;
    RoleScene* s = open();
    s->getTouchGroup()->setVisible(false);  // the test layout's root panel is tinted
    frame();
    const RGBA red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
    vexa::testkit::Frame f = vexa::testkit::readFrame();
    // Red is the hero, drawn at the front slot.
    EXPECT_TRUE(vexa::testkit::pixelNear(f, 150, 150, red));
    // Tobbeck stands at the right front at opacity 0, so only the black background shows there.
    EXPECT_TRUE(vexa::testkit::pixelNear(f, 310, 215, black));  // Tobbeck at the right front
    tapWidget(s, "btn_14", true);
    seconds(0.65);
    f = vexa::testkit::readFrame();
    // After the turn, green is Tobbeck, now at the front.
    EXPECT_TRUE(vexa::testkit::pixelNear(f, 150, 150, green));
    EXPECT_TRUE(vexa::testkit::pixelNear(f, 12, 215, black));  // the hero, now at the left front
}

}  // namespace
