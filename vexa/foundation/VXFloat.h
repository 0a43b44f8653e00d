// A float boxed for storage in containers.
#ifndef VEXA_FOUNDATION_VXFLOAT_H
#define VEXA_FOUNDATION_VXFLOAT_H

#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXFloat : public VXObject {
public:
    explicit VXFloat(float v) : m_fValue(v) {}
    virtual ~VXFloat();

    /** A box holding `v`, autoreleased. */
    static VXFloat* create(float v);

    float getValue() const { return m_fValue; }

    virtual void acceptVisitor(VXDataVisitor& visitor);

private:
    float m_fValue;
};

NS_VX_END

#endif  // VEXA_FOUNDATION_VXFLOAT_H
