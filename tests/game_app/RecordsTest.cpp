// The shared records and the shop's contents table.
#include <gtest/gtest.h>

#include "Public/ShopConfigManager.h"
#include "Public/Structure.h"

// Checks default field values and that copies own their vectors and strings: changing a copy, or
// the string passed in, leaves the original as it was.
TEST(RecordsTest, DefaultsAndDeepCopies) {
    Structure::LevelInfo level;
    EXPECT_EQ(level.mission, 4);
    Structure::Missions empty;
    EXPECT_TRUE(empty.prizeKinds.empty());
    Structure::GameInfo info;
    EXPECT_EQ(info.playerType, Enumerate::kPlayerTypeHero);
    EXPECT_EQ(info.gameModel, Enumerate::kGameModelStandard);
    EXPECT_EQ(info.selectedMissionIndex, 1);

    const Structure::Missions mission(3, 0, 1, {2, 5});
    Structure::Missions copy = mission;
    copy.prizeKinds.push_back(4);
    copy.prizeKinds[0] = 1;
    EXPECT_EQ(mission.prizeKinds, (std::vector<int>{2, 5}));
    Structure::Missions assigned;
    assigned = mission;
    assigned.prizeKinds.clear();
    EXPECT_EQ(mission.prizeKinds.size(), 2u);

    std::string name = "rival";
    const Structure::RankInfo rank(1001, Enumerate::kPlayerStyleLunt, name, 500);
    // Changed after construction, so rank.name staying "rival" shows the record kept its own copy.
    name[0] = 'R';
    Structure::RankInfo other = rank;
    other.name += "!";
    EXPECT_EQ(rank.name, "rival");
}

// Copies of PKResult share the name pointer, so the text must outlive every copy; a static array
// does.
TEST(RecordsTest, VersusResultNamesAreNotOwned) {
    static const char kName[] = "abc";
    Structure::PKResult a(true, Enumerate::kPlayerStyleHero, kName, true, Enumerate::kGoodsDiamonds, 50, 35000);
    Structure::PKResult b = a;
    EXPECT_EQ(b.name, kName) << "the pointer, not a copy of the text";
    b.stakeNumber = 60;
    // The test expects a write to stakeNumber to show through stakeAmount of the same record but
    // not of the record it was copied from.
    EXPECT_EQ(b.stakeAmount, 60);
    EXPECT_EQ(a.stakeAmount, 50);
}

TEST(RecordsTest, PetPricesOfTheShop) {
    ShopConfigManager* shop = ShopConfigManager::getInstance();
    // Both calls are expected to return the same shared instance.
    EXPECT_EQ(shop, ShopConfigManager::getInstance());
    EXPECT_EQ(shop->getPetPriceConfig(Enumerate::kPetType2).price, 300);
    EXPECT_EQ(shop->getPetPriceConfig(Enumerate::kPetType3).price, 600);
    const ShopConfig row = shop->getPetPriceConfig(Enumerate::kPetType3);
    EXPECT_EQ(row.lives + row.gold + row.diamonds + row.shields + row.sprints + row.revives, 0);
    // A pet without a row reads as an empty row instead of past the table.
    EXPECT_EQ(shop->getPetPriceConfig(Enumerate::kPetType1).price, 0);
}
