/*
 * Reads an object description's two 32-bit fields, at byte offsets 4 and 8 of its 12 raw bytes,
 * and resolves them through the loader into the class name and the attribute descriptions.
 */
#include "VXBReader/stExpDocObjectDesc.h"

#include "VXBReader/DocBytes.h"
#include "VXBReader/DocLoader.h"

namespace vexa {
namespace extension {

uint32_t stExpDocObjectDesc::nameOffset() const { return docbytes::u32(m_bytes + 4); }
uint32_t stExpDocObjectDesc::attribArrayOffset() const { return docbytes::u32(m_bytes + 8); }

char* stExpDocObjectDesc::GetName(DocLoader* pLoader) const {
    return pLoader->stringAt(nameOffset());
}

stExpDocAttribDesc* stExpDocObjectDesc::GetAttribDescArray(DocLoader* pLoader) const {
    return pLoader->attribDescArray(this);
}

}  // namespace extension
}  // namespace vexa
