// The process-wide notification centre. Nothing in the engine creates one; the director's
// purge still asks it to go away.
#ifndef VEXA_SUPPORT_VXNOTIFICATIONCENTER_H
#define VEXA_SUPPORT_VXNOTIFICATIONCENTER_H

#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXNotificationCenter : public VXObject {
public:
    /** Releases and forgets the process-wide centre when one exists. */
    static void purgeNotificationCenter();
};

NS_VX_END

#endif  // VEXA_SUPPORT_VXNOTIFICATIONCENTER_H
