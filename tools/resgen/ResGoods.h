// The words the bundle's pictures give what the game charges and pays: each card, button and
// prize picture prints its amounts from the game's own tables (Public/Amounts.h, and the shop's
// pet prices), worded here.
#ifndef TAMBER_RESGEN_RESGOODS_H
#define TAMBER_RESGEN_RESGOODS_H

#include <string>

#include "Public/Amounts.h"

namespace resgen {

/** The name a character goes by in the bundle, by style 1 to 5. */
const char* heroName(int style);

/** The word of a saved integer the game pays into ("GoldNumber" → "G", "Sheild" → "SHIELD", ...);
 *  a key without a word is a generator fault (throws std::runtime_error). */
std::string goodsWord(const std::string& key);

/** An amount of a saved integer: "1000 G", "30 ◆", "3 SPRINT". */
std::string amountText(const std::string& key, int amount);

/** Goods as a picture names them: their amount, or the name of the character they unlock. */
std::string goodsText(const Amounts::Goods& goods);

}  // namespace resgen

#endif  // TAMBER_RESGEN_RESGOODS_H
