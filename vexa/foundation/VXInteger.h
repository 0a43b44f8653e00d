// An int boxed for storage in containers.
#ifndef VEXA_FOUNDATION_VXINTEGER_H
#define VEXA_FOUNDATION_VXINTEGER_H

#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXInteger : public VXObject {
public:
    explicit VXInteger(int v) : m_nValue(v) {}
    virtual ~VXInteger();

    /** A box holding `v`, autoreleased. */
    static VXInteger* create(int v);

    int getValue() const { return m_nValue; }

    virtual void acceptVisitor(VXDataVisitor& visitor);

private:
    int m_nValue;
};

NS_VX_END

#endif  // VEXA_FOUNDATION_VXINTEGER_H
