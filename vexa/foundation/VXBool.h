// A bool boxed for storage in containers.
#ifndef VEXA_FOUNDATION_VXBOOL_H
#define VEXA_FOUNDATION_VXBOOL_H

#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXBool : public VXObject {
public:
    explicit VXBool(bool v) : m_bValue(v) {}
    virtual ~VXBool();

    /** A box holding `v`, autoreleased. */
    static VXBool* create(bool v);

    bool getValue() const { return m_bValue; }

    virtual void acceptVisitor(VXDataVisitor& visitor);

private:
    bool m_bValue;
};

NS_VX_END

#endif  // VEXA_FOUNDATION_VXBOOL_H
