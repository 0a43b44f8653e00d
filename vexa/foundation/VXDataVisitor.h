// Double dispatch over the engine's containers and values: each class's `acceptVisitor` calls
// the operation for its own type; classes without one reach `visitObject`.
#ifndef VEXA_FOUNDATION_VXDATAVISITOR_H
#define VEXA_FOUNDATION_VXDATAVISITOR_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXObject;
class VXBool;
class VXInteger;
class VXFloat;
class VXDouble;
class VXString;
class VXArray;
class VXDictionary;
class VXSet;

class VXDataVisitor {
public:
    virtual ~VXDataVisitor() {}

    virtual void visitObject(const VXObject* p) = 0;

    // Each defaults to visitObject.
    virtual void visit(const VXBool* p);
    virtual void visit(const VXInteger* p);
    virtual void visit(const VXFloat* p);
    virtual void visit(const VXDouble* p);
    virtual void visit(const VXString* p);
    virtual void visit(const VXArray* p);
    virtual void visit(const VXDictionary* p);
    virtual void visit(const VXSet* p);
};

NS_VX_END

#endif  // VEXA_FOUNDATION_VXDATAVISITOR_H
