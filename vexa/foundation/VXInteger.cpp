/*
 * Boxes an int as a reference-counted object; create hands the new box to the autorelease pool.
 */
#include "foundation/VXInteger.h"

#include "foundation/VXDataVisitor.h"

NS_VX_BEGIN

VXInteger::~VXInteger() {}

VXInteger* VXInteger::create(int v) {
    VXInteger* box = new VXInteger(v);
    box->autorelease();
    return box;
}

void VXInteger::acceptVisitor(VXDataVisitor& visitor) { visitor.visit(this); }

NS_VX_END
