// Class identifiers for the engine's singletons: a 32-bit hash of the class's mangled type name.
#ifndef VEXA_FOUNDATION_VXTYPEINFO_H
#define VEXA_FOUNDATION_VXTYPEINFO_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** h = 0; for each byte c of the name: h = h × 16777619 (mod 2^32), then h ^= upper-case(c). */
inline unsigned int vxTypeNameHash(const char* name) {
    unsigned int h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
        const unsigned char c = (*p >= 'a' && *p <= 'z') ? static_cast<unsigned char>(*p - 'a' + 'A') : *p;
        h = h * 16777619u;
        h ^= c;
    }
    return h;
}

/** Second base of classes that answer with a class identifier. Implementations compute it once
 *  from their type name, e.g. `static const unsigned int id = vxTypeNameHash("N4vexa10VXDirectorE");`. */
class TypeInfo {
public:
    virtual unsigned int getClassTypeInfo() = 0;

protected:
    ~TypeInfo() {}
};

NS_VX_END

#endif  // VEXA_FOUNDATION_VXTYPEINFO_H
