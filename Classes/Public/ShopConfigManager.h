// The shop's contents table, built in code on first use and kept for the life of the process.
// Only the two pets that can be bought (2 and 3) have rows.
#ifndef TAMBER_PUBLIC_SHOPCONFIGMANAGER_H
#define TAMBER_PUBLIC_SHOPCONFIGMANAGER_H

#include <map>

#include "Public/Enumerate.h"
#include "Public/ShopConfig.h"

class ShopConfigManager {
public:
    /** The single instance, built with its table on the first call and never destroyed. */
    static ShopConfigManager* getInstance();

    /** The diamond price of pet 2 or 3, 0 for any other: the prices of the table's rows, kept
     *  here so that the generated pet cards print the very prices the game charges. */
    static constexpr int petPrice(Enumerate::PetType type) {
        return type == Enumerate::kPetType2 ? 300 : type == Enumerate::kPetType3 ? 600 : 0;
    }

    /** The row of pet 2 or 3. Any other pet has no row: it logs and yields an all-zero row
     *  rather than reading past the table. */
    const ShopConfig& getPetPriceConfig(Enumerate::PetType type) const;

private:
    ShopConfigManager();
    ShopConfigManager(const ShopConfigManager&) = delete;
    ShopConfigManager& operator=(const ShopConfigManager&) = delete;

    std::map<Enumerate::PetType, ShopConfig> m_petPrices;
};

#endif  // TAMBER_PUBLIC_SHOPCONFIGMANAGER_H
