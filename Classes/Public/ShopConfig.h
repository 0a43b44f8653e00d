// One row of the shop's contents table: what a pack grants and, in the pet rows, its price.
#ifndef TAMBER_PUBLIC_SHOPCONFIG_H
#define TAMBER_PUBLIC_SHOPCONFIG_H

struct ShopConfig {
    int lives;
    int gold;
    int diamonds;
    int shields;   // "Sheild"
    int sprints;   // "Sprilt"
    int revives;   // "DeadChange"
    int price;     // in diamonds

    ShopConfig(int lifeCount, int goldCount, int diamondCount, int shieldCount, int sprintCount,
               int reviveCount, int cost)
        : lives(lifeCount), gold(goldCount), diamonds(diamondCount), shields(shieldCount),
          sprints(sprintCount), revives(reviveCount), price(cost) {}
};

#endif  // TAMBER_PUBLIC_SHOPCONFIG_H
