// A double boxed for storage in containers.
#ifndef VEXA_FOUNDATION_VXDOUBLE_H
#define VEXA_FOUNDATION_VXDOUBLE_H

#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXDouble : public VXObject {
public:
    explicit VXDouble(double v) : m_dValue(v) {}
    virtual ~VXDouble();

    /** A box holding `v`, autoreleased. */
    static VXDouble* create(double v);

    double getValue() const { return m_dValue; }

    virtual void acceptVisitor(VXDataVisitor& visitor);

private:
    double m_dValue;
};

NS_VX_END

#endif  // VEXA_FOUNDATION_VXDOUBLE_H
