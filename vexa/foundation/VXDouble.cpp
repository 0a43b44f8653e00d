/*
 * Creates autoreleased double boxes and hands visitors to the VXDouble overload of visit.
 */
#include "foundation/VXDouble.h"

#include "foundation/VXDataVisitor.h"

NS_VX_BEGIN

VXDouble::~VXDouble() {}

VXDouble* VXDouble::create(double v) {
    VXDouble* box = new VXDouble(v);
    box->autorelease();
    return box;
}

void VXDouble::acceptVisitor(VXDataVisitor& visitor) { visitor.visit(this); }

NS_VX_END
