/*
 * Gives each typed visit overload a default body that forwards to visitObject. A visitor can then
 * override only the types it cares about, and every other value still reaches its single generic
 * handler.
 */
#include "foundation/VXDataVisitor.h"

#include "foundation/VXArray.h"
#include "foundation/VXBool.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXDouble.h"
#include "foundation/VXFloat.h"
#include "foundation/VXInteger.h"
#include "foundation/VXSet.h"
#include "foundation/VXString.h"

NS_VX_BEGIN

void VXDataVisitor::visit(const VXBool* p) { visitObject(p); }
void VXDataVisitor::visit(const VXInteger* p) { visitObject(p); }
void VXDataVisitor::visit(const VXFloat* p) { visitObject(p); }
void VXDataVisitor::visit(const VXDouble* p) { visitObject(p); }
void VXDataVisitor::visit(const VXString* p) { visitObject(p); }
// The array is passed as one object; nothing here walks its elements.
void VXDataVisitor::visit(const VXArray* p) { visitObject(p); }
void VXDataVisitor::visit(const VXDictionary* p) { visitObject(p); }
void VXDataVisitor::visit(const VXSet* p) { visitObject(p); }

NS_VX_END
