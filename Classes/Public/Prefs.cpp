/*
 * Builds the preferences key under which one day's video count is kept, from the local calendar
 * date.
 */
#include "Public/Prefs.h"

#include <cstdio>
#include <ctime>

#include "platform/VXClock.h"

namespace Tamber {

// Month and day are not zero-padded: month 3, day 9 end the key in "_3_9_ad".
std::string videoCountKey(int year, int month, int day) {
    char key[48];
    std::snprintf(key, sizeof(key), "%d_%d_%d_ad", year, month, day);
    return key;
}

std::string todayVideoCountKey() {
    long seconds = 0;
    int micro = 0;
    // Falls back to std::time when vxReadClock reports failure; the date is local, so the key
    // changes at local midnight.
    const std::time_t now = vexa::vxReadClock(&seconds, &micro) ? std::time_t(seconds) : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return videoCountKey(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace Tamber
