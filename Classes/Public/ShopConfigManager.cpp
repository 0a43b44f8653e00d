/*
 * Builds the pet price table once, with rows for pets 2 and 3 only, and answers a lookup for any
 * other pet with one shared all-zero row after a log line.
 */
#include "Public/ShopConfigManager.h"

#include "platform/VXCommon.h"

ShopConfigManager::ShopConfigManager() {
    // Each row grants nothing and carries only its price from petPrice, so pet 2 costs 300 and pet
    // 3 costs 600 diamonds, the values the cards print.
    for (Enumerate::PetType pet : {Enumerate::kPetType2, Enumerate::kPetType3})
        m_petPrices.emplace(pet, ShopConfig(0, 0, 0, 0, 0, 0, petPrice(pet)));
}

ShopConfigManager* ShopConfigManager::getInstance() {
    // Never destroyed, so no exit-time destructor order to worry about.
    static ShopConfigManager* instance = new ShopConfigManager();
    return instance;
}

const ShopConfig& ShopConfigManager::getPetPriceConfig(Enumerate::PetType type) const {
    auto found = m_petPrices.find(type);
    if (found != m_petPrices.end()) return found->second;
    vexa::VXLog("ShopConfigManager: no price row for pet %d", static_cast<int>(type));
    static const ShopConfig kNoRow(0, 0, 0, 0, 0, 0, 0);
    return kNoRow;
}
