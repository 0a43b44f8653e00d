/*
 * Keeps the process-wide centre pointer; purging releases it and resets it, so a second purge does
 * nothing.
 */
#include "support/VXNotificationCenter.h"

NS_VX_BEGIN

namespace {
VXNotificationCenter* s_sharedNotifCenter = nullptr;
}  // namespace

void VXNotificationCenter::purgeNotificationCenter() {
    if (s_sharedNotifCenter) {
        s_sharedNotifCenter->release();
        s_sharedNotifCenter = nullptr;
    }
}

NS_VX_END
