// An owned copy of a byte buffer, e.g. a file's bytes between reading and parsing.
#ifndef VEXA_EXTENSIONS_STUDIO_JSON_VXDATA_H
#define VEXA_EXTENSIONS_STUDIO_JSON_VXDATA_H

#include "foundation/VXObject.h"

namespace vexa {
namespace extension {

class VXData : public VXObject {
public:
    /** Copies `size` bytes from `pBytes`; the caller keeps its buffer. When the copy cannot be
     *  made (no memory, or null bytes with a size) the object is empty: null bytes, size 0. */
    VXData(unsigned char* pBytes, const unsigned long nSize);
    ~VXData() override;

    unsigned char* getBytes() { return m_pBytes; }
    unsigned long getSize() { return m_nSize; }

private:
    VXData(const VXData&) = delete;
    VXData& operator=(const VXData&) = delete;

    unsigned char* m_pBytes;
    unsigned long m_nSize;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_JSON_VXDATA_H
