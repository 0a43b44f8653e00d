// The preferences store every screen of the game reads and writes.
#ifndef TAMBER_PUBLIC_PREFS_H
#define TAMBER_PUBLIC_PREFS_H

#include "support/user_default/VXUserDefault.h"

namespace Tamber {

/** The shared preferences store. */
inline vexa::VXUserDefault* prefs() { return vexa::VXUserDefault::sharedUserDefault(); }

}  // namespace Tamber

#endif  // TAMBER_PUBLIC_PREFS_H
