// The character model: saved progress in and out, the upgrade price rule, upgrades, the one-key
// maximum, the share of runs and the particle switch.
#include "AppDelegate.h"
#include "Game/PersonInfo.h"
#include "RoleSupport.h"

using namespace roletest;
using Tamber::Role;

namespace {

class RoleModelTest : public RoleTest {
protected:
    // Built at (10, 20), the position the hero test checks against its bottom-centre anchor.
    static Role* make(int style) {
        Role* role = Role::create(Enumerate::PlayerStyle(style), vexa::VXPoint(10, 20), 3);
        EXPECT_NE(role, nullptr);
        return role;
    }
    // getPersonAttributes holds seven values, and the last is the saved appear count. Dropping it
    // leaves the six attributes.
    static std::vector<int> attributes(Role* r) {
        std::vector<int> v = r->getPersonAttributes();
        v.pop_back();  // the appear count
        return v;
    }
};

// Each upgrade raises attribute 6 by 3 and raises the one growing attribute that the saved index
// names. The first upgrade takes attribute 4 from 10 to 12 and saves index 5. The second takes
// attribute 5 from 20 to 22, after which the index wraps to 1. The price rises from 200 to 300.
TEST_F(RoleModelTest, FirstRunHeroUpgradesRaiseAttributesInTurn) {
    firstRunCharacters();
    Role* hero = make(1);
    EXPECT_TRUE(hero->getActiveState());
    EXPECT_EQ(hero->getPersonLevel(), 1);
    EXPECT_EQ(hero->getPersonMaxLevel(), 40);
    EXPECT_EQ(hero->getUpgradeClasses(), 0);
    EXPECT_EQ(hero->getUpgradePrice(), 200);
    EXPECT_EQ(attributes(hero), (std::vector<int>{50, 30, 50, 10, 20, 0}));
    EXPECT_EQ(hero->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(hero->getAnchorPoint().y, 0.0f);
    EXPECT_EQ(hero->getPosition().x, 10.0f);

    hero->upgradePerson();
    EXPECT_EQ(hero->getPersonLevel(), 2);
    EXPECT_EQ(hero->getUpgradePrice(), 300);
    EXPECT_EQ(attributes(hero), (std::vector<int>{50, 30, 50, 12, 20, 3}));
    EXPECT_EQ(savedInt("Pet1UpgradeIndex"), 5);
    EXPECT_EQ(savedInt("PetLevel_1"), 2);
    EXPECT_EQ(savedInt("Pet1_Attribute_4"), 12);
    EXPECT_EQ(savedInt("Pet1_Attribute_6"), 3);

    hero->upgradePerson();
    EXPECT_EQ(attributes(hero), (std::vector<int>{50, 30, 50, 12, 22, 6}));
    EXPECT_EQ(savedInt("Pet1UpgradeIndex"), 1);
    // The run's attributes are left alone.
    EXPECT_EQ(savedInt("Pet1_BaseAttribute_4"), 10);
    EXPECT_EQ(savedInt("Pet1_BaseAttribute_6"), 0);

    // A character built again reads what was saved.
    Role* again = make(1);
    EXPECT_EQ(attributes(again), attributes(hero));
    EXPECT_EQ(again->getPersonLevel(), 3);
}

// The rows fit this rule: below level 20 the price is 100 × (level + 1) in gold (currency 0), so
// 19 costs 2000. From level 20 the price is level − 10 in diamonds (currency 1), so 20 costs 10
// and 59 costs 49.
TEST_F(RoleModelTest, UpgradePriceRuleSwitchesToDiamondsAtLevelTwenty) {
    const struct {
        int level, currency, price;
    } rows[] = {{0, 0, 100}, {1, 0, 200}, {19, 0, 2000}, {20, 1, 10}, {21, 1, 11}, {59, 1, 49}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        int currency = -1, price = -1;
        Role::upgradePriceForLevel(row.level, &currency, &price);
        EXPECT_EQ(currency, row.currency);
        EXPECT_EQ(price, row.price);
    }

    // Upgrading from a saved level of 19 crosses into the diamond rule. A rebuilt character reads
    // the saved level and shows the same currency and price.
    firstRunCharacters();
    setInt("PetLevel_3", 19);
    Role* lunt = make(3);
    EXPECT_EQ(lunt->getUpgradePrice(), 2000);
    lunt->upgradePerson();
    EXPECT_EQ(lunt->getPersonLevel(), 20);
    EXPECT_EQ(lunt->getUpgradeClasses(), 1);
    EXPECT_EQ(lunt->getUpgradePrice(), 10);
    Role* restarted = make(3);
    EXPECT_EQ(restarted->getUpgradeClasses(), 1);
    EXPECT_EQ(restarted->getUpgradePrice(), 10);
}

// Five upgrades go once round indexes 1 to 5, so the saved index is back at 5.
TEST_F(RoleModelTest, FiveUpgradesRaiseEachGrowingAttributeByItsGrowth) {
    firstRunCharacters();
    Role* tobbeck = make(2);
    tobbeck->upgradePerson();  // index 5 first: attribute 5 grows by 1
    EXPECT_EQ(attributes(tobbeck)[4], 61);
    for (int i = 0; i < 4; ++i) tobbeck->upgradePerson();
    EXPECT_EQ(attributes(tobbeck), (std::vector<int>{52, 37, 53, 12, 61, 18}));
    EXPECT_EQ(savedInt("Pet2UpgradeIndex"), 5);
    EXPECT_EQ(savedInt("Pet2_Attribute_3"), 53);
}

// The one-key maximum sets level 60 and writes the raised values to the BaseAttribute keys only.
// The run reads these: magnetTime 86 / 10 = 8.6, flyGoldAppear 64 / 100 = 0.64, pointsBonus 180 /
// 100 = 1.8.
TEST_F(RoleModelTest, OneKeyMaximumWritesOnlyTheRunsAttributes) {
    firstRunCharacters();
    Role* merrow = make(4);
    merrow->oneKeyMaxPerson();
    EXPECT_EQ(merrow->getPersonLevel(), 60);
    EXPECT_EQ(savedInt("PetLevel_4"), 60);
    EXPECT_EQ(attributes(merrow), (std::vector<int>{86, 64, 74, 22, 74, 180}));
    for (int a = 1; a <= 6; ++a) {
        EXPECT_EQ(savedInt(key("Pet4_BaseAttribute_%d", a)), attributes(merrow)[a - 1]) << a;
        EXPECT_EQ(savedInt(key("Pet4_Attribute_%d", a)), kFirstAttributes[3][a - 1]) << a;
    }
    EXPECT_EQ(savedInt("Pet4UpgradeIndex"), 2);
    // Price and currency stay those of level 1 until the character is built again.
    EXPECT_EQ(merrow->getUpgradeClasses(), 0);
    EXPECT_EQ(merrow->getUpgradePrice(), 200);
    // The run reads the raised values.
    Structure::PersonInfo info(4);
    EXPECT_FLOAT_EQ(info.magnetTime, 8.6f);
    EXPECT_FLOAT_EQ(info.flyGoldAppear, 0.64f);
    EXPECT_FLOAT_EQ(info.pointsBonus, 1.8f);
    // The rebuilt character reads the untouched Attribute keys but the new level 60, so its price
    // is 60 − 10 = 50 diamonds.
    Role* rebuilt = make(4);
    EXPECT_EQ(attributes(rebuilt), (std::vector<int>{50, 40, 50, 10, 50, 3}));
    EXPECT_EQ(rebuilt->getUpgradePrice(), 50);
}

// The share is mine / total × 100: 3 / 12 gives 25 and 1 / 3 gives 33.333. A total of 0 gives 0
// even when mine is 5.
TEST_F(RoleModelTest, ShareOfRunsIsZeroWithoutRuns) {
    const struct {
        int mine, total;
        float share;
    } rows[] = {{0, 0, 0.0f}, {5, 0, 0.0f}, {3, 12, 25.0f}, {1, 3, 33.333f}, {0, 7, 0.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.total);
        setInt("AppearCount5", row.mine);
        setInt("TotalAppearCount", row.total);
        Role* r = make(5);
        EXPECT_NEAR(r->getRoleFightPercentage(), row.share, 0.001f);
        EXPECT_EQ(r->getPersonAttributes().back(), row.mine);
    }
}

// With no saved keys the character is locked, at level 0, with all seven values 0.
TEST_F(RoleModelTest, MissingKeysGiveALockedEmptyCharacter) {
    Role* r = make(3);
    EXPECT_FALSE(r->getActiveState());
    EXPECT_EQ(r->getPersonLevel(), 0);
    EXPECT_EQ(r->getPersonMaxLevel(), 0);
    EXPECT_EQ(r->getPersonAttributes(), (std::vector<int>(7, 0)));
    // Index 0: no growing attribute rises, attribute 6 does, and the index goes on from 1.
    r->upgradePerson();
    EXPECT_EQ(attributes(r), (std::vector<int>{0, 0, 0, 0, 0, 3}));
    EXPECT_EQ(savedInt("Pet3UpgradeIndex"), 1);
    // Unlocking is saved as BuyPerson_3.
    r->unLockPerson();
    EXPECT_TRUE(r->getActiveState());
    EXPECT_TRUE(savedBool("BuyPerson_3"));
    // A character outside the table gets no row but still builds.
    Role* none = make(7);
    EXPECT_TRUE(none->getSkillStructList().empty());
    EXPECT_EQ(none->getUnLockPrice(), 0);
}

// One row per style 1 to 5 gives the unlock price, its currency (0 gold, 1 diamonds) and the
// ordered skills as (id, active) pairs. Every style reports quality 3.
TEST_F(RoleModelTest, CharacterTableRows) {
    const struct {
        int price, currency;
        std::vector<std::pair<int, bool>> skills;
    } rows[5] = {
        {0, 0, {{8, true}, {9, true}, {6, false}}},
        {60, 1, {{1, true}, {7, true}, {6, false}}},
        {20000, 0, {{5, true}, {2, true}, {1, false}, {7, false}}},
        {100, 1, {{0, true}, {3, true}, {9, false}, {6, false}, {2, false}}},
        {300, 1, {{6, true}, {4, true}, {0, false}, {4, false}, {9, false}, {8, false}}},
    };
    for (int s = 1; s <= 5; ++s) {
        SCOPED_TRACE(s);
        Role* r = make(s);
        EXPECT_EQ(r->getUnLockPrice(), rows[s - 1].price);
        EXPECT_EQ(r->getUnLockClasses(), rows[s - 1].currency);
        EXPECT_EQ(r->getRoleQuality(), 3);
        std::vector<std::pair<int, bool>> skills;
        for (const Structure::RoleSkill& k : r->getSkillStructList()) skills.push_back({k.skillId, k.active});
        EXPECT_EQ(skills, rows[s - 1].skills);
    }
}

// The particle holder is checked one frame after each z-order change. At 4 and at 3 it is hidden;
// at 5 it shows.
TEST_F(RoleModelTest, ParticlesShowOnlyInFront) {
    Role* r = make(1);
    vexa::VXNode* holder = r->getChildByTag(Role::kParticleNodeTag);
    ASSERT_NE(holder, nullptr);
    vexa::VXScene* scene = vexa::VXScene::create();
    scene->addChild(r, 4);
    director()->runWithScene(scene);
    frame(2);
    EXPECT_FALSE(holder->isVisible());
    r->setZOrder(5);
    frame();
    EXPECT_TRUE(holder->isVisible());
    r->setZOrder(3);
    frame();
    EXPECT_FALSE(holder->isVisible());
    // No particle node: nothing to switch.
    holder->removeFromParentAndCleanup(true);
    r->setParticleEnable(true);
}

// The size comes from the cached frame, 40 × 60 for style 2. Style 3 has no frame, so its width is
// 0.
TEST_F(RoleModelTest, PictureComesFromTheCachedFrame) {
    putFrameSheet("rolesheet", {{"role2", 40, 60, kRoleColours[1]}});
    Role* r = make(2);
    EXPECT_EQ(r->getContentSize().width, 40.0f);
    EXPECT_EQ(r->getContentSize().height, 60.0f);
    Role* missing = make(3);  // no frame: no picture, no failure
    EXPECT_EQ(missing->getContentSize().width, 0.0f);
}

// The application's first-run defaults, the model and the run read the same keys alike.
TEST_F(RoleModelTest, AgreesWithTheFirstRunDefaultsAndTheRun) {
    // resetUserData writes the first-run keys. Only style 1 is active, every level is 1, and the
    // attributes match kFirstAttributes. After the one-key maximum, the run reads magnetTime as
    // attribute 1 / 10 and pointsBonus as attribute 6 / 100.
    AppDelegate::resetUserData();
    for (int s = 1; s <= 5; ++s) {
        SCOPED_TRACE(s);
        Role* r = make(s);
        EXPECT_EQ(r->getActiveState(), s == 1);
        EXPECT_EQ(r->getPersonLevel(), 1);
        EXPECT_EQ(r->getPersonMaxLevel(), kFirstMaxLevels[s - 1]);
        EXPECT_EQ(attributes(r), std::vector<int>(kFirstAttributes[s - 1], kFirstAttributes[s - 1] + 6));
        r->oneKeyMaxPerson();
        Structure::PersonInfo run(s);
        EXPECT_FLOAT_EQ(run.magnetTime, attributes(r)[0] / 10.0f);
        EXPECT_FLOAT_EQ(run.pointsBonus, attributes(r)[5] / 100.0f);
    }
    // The first-run defaults also save roleIndex as 1.
    EXPECT_EQ(savedInt("roleIndex"), 1);
    Tamber::Tools::mLevelInfoVec.clear();
}

}  // namespace
