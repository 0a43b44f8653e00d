/*
 * Holds its own copy of a caller's byte buffer, allocated with new[] in the constructor and
 * released with delete[] in the destructor.
 */
#include "Studio/Json/VXData.h"

#include <cstring>
#include <new>

#include "platform/VXCommon.h"

namespace vexa {
namespace extension {

VXData::VXData(unsigned char* pBytes, const unsigned long nSize) : m_pBytes(nullptr), m_nSize(0) {
    if (!pBytes && nSize) {
        VXLog("VXData: no bytes to copy for a size of %lu", nSize);
        return;
    }
    // A size of 0 still allocates a zero-length array, so the bytes are non-null and the size is
    // 0.
    m_pBytes = new (std::nothrow) unsigned char[nSize];
    if (!m_pBytes) {
        VXLog("VXData: cannot allocate %lu bytes", nSize);
        return;
    }
    if (nSize) std::memcpy(m_pBytes, pBytes, nSize);
    m_nSize = nSize;
}

VXData::~VXData() {
    delete[] m_pBytes;
}

}  // namespace extension
}  // namespace vexa
