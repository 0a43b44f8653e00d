// The game's saved values: the preferences store every screen reads and writes, and the key
// under which the shop, the mode screen and the level map count the day's rewarded videos.
#ifndef TAMBER_PUBLIC_PREFS_H
#define TAMBER_PUBLIC_PREFS_H

#include <string>

#include "support/user_default/VXUserDefault.h"

namespace Tamber {

/** The shared preferences store. */
inline vexa::VXUserDefault* prefs() { return vexa::VXUserDefault::sharedUserDefault(); }

/** The preferences key of a day's video count: "%d_%d_%d_ad" of the year, the month (1 to 12)
 *  and the day, without leading zeros. */
std::string videoCountKey(int year, int month, int day);
/** The key of today's count, from the local date of the engine's clock. */
std::string todayVideoCountKey();

}  // namespace Tamber

#endif  // TAMBER_PUBLIC_PREFS_H
