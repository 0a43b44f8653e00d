/*
 * Supplies the words the bundle's pictures print for goods: a fixed table of character names by
 * style, a map from saved-integer keys to short words, and amount or unlock text built from the
 * two. A style or key outside these tables throws std::runtime_error.
 */
#include "ResGoods.h"

#include <map>
#include <stdexcept>

namespace resgen {

namespace {

const char* const kHeroNames[5] = {"KESTRELON", "TOBBECK", "LUNT", "MERROW", "VORRIMAX"};

// A character's saved flag ends in its style.
const char* const kUnlockKey = "BuyPerson_";

}  // namespace

const char* heroName(int style) {
    if (style < 1 || style > 5) throw std::runtime_error("no character of style " + std::to_string(style));
    // Style 1 to 5 indexes 0 to 4; for example, style 3 gives "LUNT".
    return kHeroNames[style - 1];
}

std::string goodsWord(const std::string& key) {
    static const std::map<std::string, std::string> words = {
        {"GoldNumber", "G"},     {"DiamondNumber", "\u25C6"}, {"LifeNumber", "LIVES"},  {"Sheild", "SHIELD"},
        {"Sprilt", "SPRINT"},    {"DeadChange", "2ND LIFE"},  {"DeadSprilt", "DASH"},   {"Lollipop", "LOLLY"},
    };
    const auto found = words.find(key);
    if (found == words.end()) throw std::runtime_error("no word for the game's goods " + key);
    return found->second;
}

std::string amountText(const std::string& key, int amount) { return std::to_string(amount) + " " + goodsWord(key); }

std::string goodsText(const Amounts::Goods& goods) {
    if (!goods.unlock) return amountText(goods.key, goods.amount);
    const std::string key = goods.key;
    if (key.compare(0, std::string(kUnlockKey).size(), kUnlockKey) != 0) {
        throw std::runtime_error("not a character's flag: " + key);
    }
    // "BuyPerson_2" passes the prefix check, and its suffix "2" gives "TOBBECK"; std::stoi throws
    // its own exception when no number follows.
    return heroName(std::stoi(key.substr(std::string(kUnlockKey).size())));
}

}  // namespace resgen
