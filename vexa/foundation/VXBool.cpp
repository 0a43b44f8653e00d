/*
 * Creates autoreleased bool boxes and hands visitors to the VXBool overload of visit.
 */
#include "foundation/VXBool.h"

#include "foundation/VXDataVisitor.h"

NS_VX_BEGIN

VXBool::~VXBool() {}

VXBool* VXBool::create(bool v) {
    VXBool* box = new VXBool(v);
    box->autorelease();
    return box;
}

void VXBool::acceptVisitor(VXDataVisitor& visitor) { visitor.visit(this); }

NS_VX_END
