/*
 * Creates autoreleased float boxes and hands visitors to the VXFloat overload of visit.
 */
#include "foundation/VXFloat.h"

#include "foundation/VXDataVisitor.h"

NS_VX_BEGIN

VXFloat::~VXFloat() {}

VXFloat* VXFloat::create(float v) {
    VXFloat* box = new VXFloat(v);
    box->autorelease();
    return box;
}

void VXFloat::acceptVisitor(VXDataVisitor& visitor) { visitor.visit(this); }

NS_VX_END
