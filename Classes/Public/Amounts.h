// What the game charges and pays: prices, draws, stakes, prizes and rewards, each in the one
// table the screen that takes or gives it acts on. The placeholder bundle's generator prints its
// cards, buttons and prize pictures from these same tables, so what a player reads on a screen
// is what that screen does. Plain constants: no engine header is needed to read them.
#ifndef TAMBER_PUBLIC_AMOUNTS_H
#define TAMBER_PUBLIC_AMOUNTS_H

#include "Public/Enumerate.h"

namespace Amounts {

/** Something given: `amount` added to the saved integer `key` ("GoldNumber", "Sheild", ...), or,
 *  with `unlock`, the character whose saved flag `key` ("BuyPerson_%d") is set. */
struct Goods {
    const char* key;
    int amount;
    bool unlock;
};

// Characters (the role screen). By style 1 to 5, at index style - 1; currency 0 gold, 1 diamonds.
// The role screen sells Merrow only; the others come from sign-in and the lollipop exchange.
struct Unlock {
    int price;
    int currency;
};
constexpr Unlock kCharacterUnlock[5] = {{0, 0}, {60, 1}, {20000, 0}, {100, 1}, {300, 1}};

// The ready screen: a prop drawn at random costs this much gold, and then the drawn prop's own
// price (its list item's).
constexpr int kRandomPropPrice = 800;

// The lottery: a gold draw pays gold; a diamond draw pays diamonds, or now and then lives.
constexpr int kLotteryGoldCost = 2000;
constexpr int kLotteryGoldPrize = 500;
constexpr int kLotteryDiamondCost = 30;
constexpr int kLotteryDiamondPrize = 20;
constexpr int kLotteryLifePrize = 5;

// Versus: each stake button, what entering costs (gold or diamonds) and what a win pays in the
// same currency.
struct Stake {
    Enumerate::ButtonTag tag;
    bool isGold;
    int cost;
    int prize;
};
constexpr Stake kStakes[4] = {
    {Enumerate::kButtonStake1, true, 800, 1000},
    {Enumerate::kButtonStake2, true, 1300, 3500},
    {Enumerate::kButtonStake3, false, 20, 30},
    {Enumerate::kButtonStake4, false, 200, 300},
};

// The shop: by tab (0 lives, 1 gold), then by box 2 to 4: the amount bought and its price in
// diamonds. Box 1 of the lives tab is a rewarded video.
struct Deal {
    int amount;
    int price;
};
constexpr Deal kShopDeals[2][3] = {
    {{3, 10}, {20, 60}, {70, 180}},
    {{6000, 30}, {66000, 300}, {140000, 600}},
};

/** Lives a finished rewarded video gives: from the shop, the mode screen and the level map. */
constexpr int kVideoLives = 2;

/** The daily sign-in's reward of each day of the streak, day 1 to 9. */
constexpr Goods kSigninRewards[9] = {
    {"GoldNumber", 1000, false}, {"Sprilt", 3, false},        {"BuyPerson_4", 0, true},
    {"Sheild", 3, false},        {"BuyPerson_2", 0, true},    {"DiamondNumber", 20, false},
    {"BuyPerson_3", 0, true},    {"DeadSprilt", 3, false},    {"DiamondNumber", 40, false},
};

/** The online rewards 1 to 4: the seconds online at which each becomes ready, and what it gives
 *  (one or two goods; an unused place has no key). */
struct OnlineReward {
    int seconds;
    Goods goods[2];
};
constexpr OnlineReward kOnlineRewards[4] = {
    {300, {{"GoldNumber", 1000, false}, {nullptr, 0, false}}},
    {600, {{"LifeNumber", 5, false}, {nullptr, 0, false}}},
    {1800, {{"Sheild", 2, false}, {"DeadChange", 2, false}}},
    {3600, {{"DiamondNumber", 25, false}, {nullptr, 0, false}}},
};

/** The carnival's reward of each day of the event, day 1 to 7. */
constexpr Goods kCarnivalRewards[7] = {
    {"Lollipop", 3, false}, {"DeadSprilt", 3, false}, {"Sheild", 3, false},     {"Lollipop", 10, false},
    {"Sprilt", 3, false},   {"DeadChange", 3, false}, {"LifeNumber", 3, false},
};

/** The lollipop exchange's offers, in list order: lollipops paid, and what they buy. */
struct LollipopOffer {
    int price;
    Goods goods;
};
constexpr LollipopOffer kLollipopOffers[6] = {
    {5, {"Sheild", 1, false}},          {6, {"Sprilt", 1, false}},
    {10, {"GoldNumber", 1000, false}},  {20, {"LifeNumber", 5, false}},
    {50, {"DiamondNumber", 100, false}}, {200, {"BuyPerson_3", 0, true}},
};

/** The daily missions' prize kinds 1 to 5 (the mission table names two per mission). */
constexpr Goods kMissionPrizes[5] = {
    {"LifeNumber", 2, false}, {"GoldNumber", 500, false}, {"GoldNumber", 3000, false},
    {"DiamondNumber", 10, false}, {"Sprilt", 2, false},
};

/** The free gifts offered during a run: the diamond one and the gold one. */
constexpr Goods kDiamondGift = {"DiamondNumber", 1, false};
constexpr Goods kGoldGift = {"GoldNumber", 10, false};

/** Pet 1's perk: the run's bonus points grow by this many percent more. */
constexpr int kPetPointsBonusPercent = 8;

}  // namespace Amounts

#endif  // TAMBER_PUBLIC_AMOUNTS_H
