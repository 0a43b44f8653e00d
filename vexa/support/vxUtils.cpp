/*
 * Rounds up by spreading the highest set bit of x-1 into every lower bit, then adding one.
 */
#include "support/vxUtils.h"

NS_VX_BEGIN

unsigned long vxNextPOT(unsigned long x) {
    x = x - 1;
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    return x + 1;
}

NS_VX_END
