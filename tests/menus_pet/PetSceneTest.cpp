// The pets screen: card styles and info panels rebuilt from the saved ownership and fighting
// pet, taps on cards, buying, selecting and unselecting, the bought-pet panel and the guide.
#include <gtest/gtest.h>

#include "PetTestSupport.h"
#include "Pet/PetButton.h"
#include "Pet/PetPanel.h"
#include "Pet/PetScene.h"
#include "Public/OperationGuideLayer.h"

using namespace vexa;
using namespace vexa::ui;
using Tamber::PetButton;
using Tamber::PetPanel;
using Tamber::PetScene;

namespace {

// Each open() builds a new pet scene from the saved prefs. Cards and panels are addressed by their
// 1-based number, and every tap uses fixed layout positions.
class PetSceneTest : public pettest::MenusPetTest {
protected:
    PetScene* open() {
        show(PetScene::createScene());
        return runningLayer<PetScene>();
    }
    // The card and panel vectors are zero-based, so card n is entry n - 1.
    static PetButton* card(PetScene* s, int n) { return s->getPetButtons().at(static_cast<size_t>(n - 1)); }
    static int style(PetScene* s, int n) { return card(s, n)->getPetButtonStyle(); }
    static bool visible(PetScene* s, int n, const char* mark) {
        Widget* w = card(s, n)->getUIImageView()->getChildByName(mark);
        // A missing mark reads as hidden. Card 4, for example, has only its Show frame.
        return w && w->isVisible();
    }
    static Layout* panel(PetScene* s, int n) { return s->getPetPanels().at(static_cast<size_t>(n - 1))->getUIPanel(); }
    /** The one button of panel n that is visible and enabled, or "" when none; "many" if several. */
    static std::string shownButton(PetScene* s, int n) {
        // Returns the single name that is both visible and enabled. If a second one is found,
        // "many" replaces it, so the test can tell one button from several.
        std::string shown;
        for (const char* name : {"buyBtn", "selectBtn", "unSelectBtn"}) {
            Widget* b = panel(s, n)->getChildByName(name);
            if (b && b->isVisible() && b->isEnabled()) shown = shown.empty() ? name : "many";
        }
        return shown;
    }
    /** The panel shown: visible and enabled; 0 when none. Fails the test when several are. */
    static int shownPanel(PetScene* s) {
        int shown = 0;
        // Only panels 1..4 are checked. A second shown panel fails the test, and the later number
        // is returned.
        for (int n = 1; n <= 4; ++n) {
            Layout* p = panel(s, n);
            if (p->isVisible() && p->isEnabled()) {
                EXPECT_EQ(shown, 0) << "panels " << shown << " and " << n << " both shown";
                shown = n;
            }
        }
        return shown;
    }
    // Cards sit 150 apart at y 300: card 1 at x 100 and card 3 at x 400. The tap lands on the
    // card's centre.
    void tapCard(int n) { tap(100.0f + 150.0f * (n - 1), 300); }
    void tapPanelButton(const char* name) {
        // All panels place their buttons alike at y 100: buy at x 100, select at 200, unselect at
        // 300. The tap hits whichever panel is shown.
        float x = std::string(name) == "buyBtn" ? 100 : std::string(name) == "selectBtn" ? 200 : 300;
        tap(x, 100);
    }
    static Widget* boughtPanel(PetScene* s) { return s->getTouchGroup()->getWidgetByName("Panel_24"); }
};

TEST_F(PetSceneTest, FirstRunFocusesTheOwnedFirstCardWithItsSelectButton) {
    PetScene* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->getPetButtons().size(), 4u);
    ASSERT_EQ(s->getPetPanels().size(), 4u);
    // The current index starts at 0 even though card 1 holds the focus. Taps and selection set it
    // later.
    EXPECT_EQ(s->getCurPetIndex(), 0);
    EXPECT_EQ(s->getCurPetButton(), card(s, 1));
    EXPECT_EQ(style(s, 1), Enumerate::kPetCardOwnedFocus);
    EXPECT_EQ(style(s, 2), Enumerate::kPetCardNotOwned);
    EXPECT_EQ(style(s, 3), Enumerate::kPetCardNotOwned);
    EXPECT_EQ(shownPanel(s), 1);
    EXPECT_EQ(shownButton(s, 1), "selectBtn");
    // Card 1: owned and in focus; cards 2, 3 masked; card 4 only has its focus frame, hidden.
    EXPECT_FALSE(visible(s, 1, "Mask"));
    EXPECT_TRUE(visible(s, 1, "Show"));
    EXPECT_FALSE(visible(s, 1, "Select"));
    EXPECT_TRUE(visible(s, 2, "Mask"));
    EXPECT_FALSE(visible(s, 2, "Show"));
    EXPECT_TRUE(visible(s, 3, "Mask"));
    EXPECT_FALSE(visible(s, 4, "Show"));
    // The last entry of the scene-tag list records the pet screen.
    EXPECT_EQ(Tamber::Tools::mSceneTagVec.back(), Enumerate::kScreenPet);
    EXPECT_TRUE(played(s->getTouchGroup(), "pet_in"));
    EXPECT_TRUE(played(s->getTouchGroup(), "pet_test"));
    EXPECT_FALSE(boughtPanel(s)->isEnabled());
    EXPECT_EQ(s->getGuideLayer(), nullptr);
}

TEST_F(PetSceneTest, EachStyleShowsItsMarks) {
    struct Row {
        int style;
        bool mask, show, select, show4;
    } rows[] = {
        {0, true, false, false, false}, {1, true, true, false, true},  {2, false, false, false, true},
        {3, false, true, false, true},  {4, false, false, true, true}, {5, false, true, true, true},
    };
    PetScene* s = open();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.style);
        // changePetButtonStyle takes a zero-based index, so 1 and 3 restyle cards 2 and 4. Mask
        // shows for styles 0–1, Show for odd styles and Select for 4–5. Card 4's single frame
        // shows for every style except 0.
        s->changePetButtonStyle(1, static_cast<Enumerate::PetButtonStyle>(r.style));
        s->changePetButtonStyle(3, static_cast<Enumerate::PetButtonStyle>(r.style));
        EXPECT_EQ(visible(s, 2, "Mask"), r.mask);
        EXPECT_EQ(visible(s, 2, "Show"), r.show);
        EXPECT_EQ(visible(s, 2, "Select"), r.select);
        EXPECT_EQ(visible(s, 4, "Show"), r.show4);
    }
}

TEST_F(PetSceneTest, FightingPetIsFocusedAndTapsMoveTheFocus) {
    prefs()->setBoolForKey("Pet2", true);
    prefs()->setIntegerForKey("FightPetIndex", 2);
    PetScene* s = open();
    EXPECT_EQ(style(s, 1), Enumerate::kPetCardOwned);
    EXPECT_EQ(style(s, 2), Enumerate::kPetCardFightingFocus);
    EXPECT_EQ(shownPanel(s), 2);
    EXPECT_EQ(shownButton(s, 2), "unSelectBtn");

    // Tapping the card already in focus changes nothing.
    tapCard(2);  // already in focus: nothing changes
    EXPECT_EQ(style(s, 2), Enumerate::kPetCardFightingFocus);
    EXPECT_EQ(shownPanel(s), 2);

    tapCard(1);
    // Focus moves from fighting focus to fighting. The card keeps its Select mark, which shows it
    // still fights.
    EXPECT_EQ(style(s, 2), Enumerate::kPetCardFighting);
    EXPECT_EQ(style(s, 1), Enumerate::kPetCardOwnedFocus);
    EXPECT_EQ(shownPanel(s), 1);
    EXPECT_EQ(shownButton(s, 1), "selectBtn");
    EXPECT_TRUE(visible(s, 2, "Select"));

    tapCard(3);  // not owned: the buy button
    EXPECT_EQ(style(s, 1), Enumerate::kPetCardOwned);
    EXPECT_EQ(style(s, 3), Enumerate::kPetCardNotOwnedFocus);
    EXPECT_EQ(shownButton(s, 3), "buyBtn");
    // After a tap the current index is the tapped card's number.
    EXPECT_EQ(s->getCurPetIndex(), 3);
}

TEST_F(PetSceneTest, TouchesWaitForTheEntryAnimation) {
    PetScene* s = PetScene::create();
    ASSERT_NE(s, nullptr);
    // Built but not entered: the cards have no touch yet.
    for (ImageView* image : s->getImageViewVec()) EXPECT_FALSE(image->isTouchEnabled());
    for (Button* button : s->getButtonVec()) EXPECT_FALSE(button->isTouchEnabled());
}

TEST_F(PetSceneTest, BuyingSpendsThePriceOrNothing) {
    struct Row {
        int card;
        int diamonds;
        bool bought;
        int left;
        const char* picture;
    } rows[] = {
        {3, 600, true, 0, "showPet20"},
        {2, 300, true, 0, "showPet19"},
        {2, 1000, true, 700, "showPet19"},
        {3, 599, false, 599, nullptr},
        {2, 299, false, 299, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.card) + " with " + std::to_string(r.diamonds));
        prefs()->setIntegerForKey("DiamondNumber", r.diamonds);
        prefs()->setBoolForKey("Pet2", false);
        prefs()->setBoolForKey("Pet3", false);
        PetScene* s = open();
        tapCard(r.card);
        ASSERT_EQ(shownButton(s, r.card), "buyBtn");
        tapPanelButton("buyBtn");
        EXPECT_EQ(savedInt("DiamondNumber"), r.left);
        // The diamond header under ms_5 must show the same amount as the prefs.
        EXPECT_EQ(atlasText(s->getTouchGroup()->getWidgetByName("ms_5")->getChildByName("number")),
                  std::to_string(r.left));
        const std::string key = "Pet" + std::to_string(r.card);
        EXPECT_EQ(savedBool(key.c_str()), r.bought);
        EXPECT_EQ(boughtPanel(s)->isEnabled(), r.bought);
        if (r.bought) {
            EXPECT_EQ(style(s, r.card), Enumerate::kPetCardOwnedFocus);
            EXPECT_EQ(shownButton(s, r.card), "selectBtn");
            // Card 3 shows showPet20 and card 2 shows showPet19 in the bought panel.
            EXPECT_TRUE(shows(boughtPanel(s)->getChildByName("Image_8_0"), r.picture));
        } else {
            EXPECT_EQ(style(s, r.card), Enumerate::kPetCardNotOwnedFocus);
            EXPECT_EQ(shownButton(s, r.card), "buyBtn");
        }
    }
}

TEST_F(PetSceneTest, BoughtPetPanelShowsThePictureAndClosesOnTheFirstTouchDown) {
    prefs()->setIntegerForKey("DiamondNumber", 600);
    PetScene* s = open();
    tapCard(3);
    tapPanelButton("buyBtn");
    frame(3);  // "gongxihuode_in" ends: the panel listens
    EXPECT_TRUE(played(s->getTouchGroup(), "gongxihuode_test"));
    vexa::testkit::Frame drawn = vexa::testkit::readFrame();
    // While the bought panel is drawn, the screen centre matches red within 8. The check after
    // closing expects it not to.
    EXPECT_TRUE(vexa::testkit::pixelNear(drawn, 400, 240, {255, 0, 0, 255}, 8));

    // While the panel shows, it takes the touches meant for the cards below it.
    touchDown(100, 300);
    EXPECT_FALSE(boughtPanel(s)->isEnabled());
    touchUp(100, 300);
    frame();
    EXPECT_EQ(s->getCurPetIndex(), 3);
    drawn = vexa::testkit::readFrame();
    EXPECT_FALSE(vexa::testkit::pixelNear(drawn, 400, 240, {255, 0, 0, 255}, 8));
}

TEST_F(PetSceneTest, SelectingDemotesTheFormerFightingPet) {
    prefs()->setBoolForKey("Pet3", true);
    prefs()->setIntegerForKey("FightPetIndex", 3);
    PetScene* s = open();
    EXPECT_EQ(style(s, 3), Enumerate::kPetCardFightingFocus);
    tapCard(1);
    tapPanelButton("selectBtn");
    // The former fighting card 3 drops to owned and card 1 becomes the fighting focus. Exactly one
    // Select mark stays among cards 1..3.
    EXPECT_EQ(style(s, 3), Enumerate::kPetCardOwned);
    EXPECT_EQ(style(s, 1), Enumerate::kPetCardFightingFocus);
    EXPECT_EQ(savedInt("FightPetIndex"), 1);
    EXPECT_EQ(s->getCurPetIndex(), 1);
    EXPECT_EQ(shownButton(s, 1), "unSelectBtn");
    int fighting = 0;
    for (int n = 1; n <= 3; ++n) fighting += visible(s, n, "Select") ? 1 : 0;
    EXPECT_EQ(fighting, 1);
}

TEST_F(PetSceneTest, UnselectSurvivesLeavingAndComingBack) {
    // Pet1 is never saved, yet card 1 counts as owned and can be the fighting pet.
    prefs()->setIntegerForKey("FightPetIndex", 1);
    PetScene* s = open();
    EXPECT_EQ(shownButton(s, 1), "unSelectBtn");
    tapPanelButton("unSelectBtn");
    EXPECT_EQ(savedInt("FightPetIndex"), 0);
    EXPECT_EQ(style(s, 1), Enumerate::kPetCardOwnedFocus);
    EXPECT_EQ(shownButton(s, 1), "selectBtn");
    // Unselect saves fighting pet 0, but the current index stays 1.
    EXPECT_EQ(s->getCurPetIndex(), 1);  // unselect leaves the focus number alone

    s = open();
    // With no fighting pet saved, the reopened scene focuses card 1 and shows no Select mark.
    EXPECT_EQ(s->getCurPetButton(), card(s, 1));
    EXPECT_EQ(style(s, 1), Enumerate::kPetCardOwnedFocus);
    EXPECT_EQ(shownButton(s, 1), "selectBtn");
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(visible(s, n, "Select")) << n;
}

TEST_F(PetSceneTest, LastCardShowsItsPanelAsLaidOutAndCannotBeBought) {
    prefs()->setIntegerForKey("DiamondNumber", 5000);
    PetScene* s = open();
    tapCard(4);
    EXPECT_TRUE(visible(s, 4, "Show"));
    EXPECT_EQ(shownPanel(s), 4);
    for (const char* name : {"buyBtn", "selectBtn", "unSelectBtn"}) {
        Widget* b = panel(s, 4)->getChildByName(name);
        // Card 4's panel keeps all three buttons as laid out. Its buy button then spends nothing
        // and saves nothing.
        EXPECT_TRUE(b->isVisible() && b->isEnabled()) << name;
    }
    // Card 4 has no price: its buy button refuses.
    tapPanelButton("buyBtn");
    EXPECT_EQ(savedInt("DiamondNumber"), 5000);
    EXPECT_FALSE(savedBool("Pet4"));
    EXPECT_FALSE(boughtPanel(s)->isEnabled());
}

TEST_F(PetSceneTest, SavedFightingPetOutsideTheCardsReadsAsNone) {
    // -1 is below the cards and 5 and 9 are above the four, so each reads as no fighting pet.
    // Selecting card 1 then saves 1.
    for (int bad : {-1, 5, 9}) {
        SCOPED_TRACE(bad);
        prefs()->setIntegerForKey("FightPetIndex", bad);
        PetScene* s = open();
        EXPECT_EQ(s->getCurPetIndex(), 0);
        EXPECT_EQ(shownPanel(s), 1);
        EXPECT_EQ(shownButton(s, 1), "selectBtn");
        tapPanelButton("selectBtn");
        EXPECT_EQ(savedInt("FightPetIndex"), 1);
    }
}

TEST_F(PetSceneTest, GuideOverlayAsksForTheSavedStepOnEntryAndOnSelect) {
    prefs()->setBoolForKey("Teacher", false);
    prefs()->setIntegerForKey("TeacherStep", 3);
    PetScene* s = open();
    Tamber::OperationGuideLayer* guide = s->getGuideLayer();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getParent(), s);
    // The guide is the scene's child at z 50, placed at (400, 240).
    EXPECT_EQ(guide->getZOrder(), 50);
    EXPECT_FLOAT_EQ(guide->getPositionX(), 400);
    EXPECT_FLOAT_EQ(guide->getPositionY(), 240);
    // Entry shows the saved step 3 and saves 4. selectPet moves the step on to 5.
    EXPECT_EQ(savedInt("TeacherStep"), 4);  // step 3 was shown on entry
    s->selectPet();
    EXPECT_EQ(savedInt("TeacherStep"), 5);
}

TEST_F(PetSceneTest, MissingWidgetsLeaveAWorkingEmptyScreen) {
    // A layout with only ms_1 gives no cards or panels. Each action below must leave FightPetIndex
    // at 0, and an unparsable layout must still open.
    put("Interface/pet.ExportJson", pettest::layoutFile({{"Button", "ms_1", {}}}, {}));
    PetScene* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->getPetButtons().empty());
    s->buyPet();
    s->selectPet();
    s->unSelectPet();
    s->switchPetPanel(0, Enumerate::kInfoBtnBuy);
    frame(2);
    EXPECT_EQ(savedInt("FightPetIndex"), 0);

    put("Interface/pet.ExportJson", "not a layout");
    EXPECT_NE(open(), nullptr);
}

TEST_F(PetSceneTest, WrappersReadTheirNumbersFromTheNames) {
    struct Row {
        const char* name;
        int number;
    } rows[] = {{"Pet1", 1}, {"Pet3", 3}, {"Pet4", 4}, {"Pet", 0}, {"Petx", 0}};
    for (const Row& r : rows) {
        ImageView* image = ImageView::create();
        image->setName(r.name);
        EXPECT_EQ(PetButton(image).getPetIndex(), r.number) << r.name;
        Layout* layout = Layout::create();
        // The panel name is "PetInfo" plus the card name after its first three characters: "Pet3"
        // becomes "PetInfo3". "Pet" and "Petx" yield no number, so both read 0.
        std::string panelName = std::string("PetInfo") + (r.name + 3);
        layout->setName(panelName.c_str());
        EXPECT_EQ(PetPanel(layout).getPetPanelIndex(), r.number) << panelName;
    }
}

}  // namespace
