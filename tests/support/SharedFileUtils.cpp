// This binary links no platform file utilities: the shared instance is whichever test instance
// installed itself last (see TestFileUtils).
#include "platform/VXFileUtils.h"

vexa::VXFileUtils* vexa::VXFileUtils::sharedFileUtils() { return s_sharedFileUtils; }
