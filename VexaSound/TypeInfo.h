// Classes of the audio front that answer with a type identifier.
#ifndef VEXASOUND_TYPEINFO_H
#define VEXASOUND_TYPEINFO_H

#include <cstdint>

namespace VexaSound {

class TypeInfo {
public:
    virtual ~TypeInfo() {}
    /** A 32-bit hash of the class's type name, widened without sign. */
    virtual int64_t getClassTypeInfo() = 0;
};

}  // namespace VexaSound

#endif  // VEXASOUND_TYPEINFO_H
