/*
 * Reads an attribute description's name offset from bytes 4 to 7 and resolves it through the
 * loader's bounded string pool.
 */
#include "VXBReader/stExpDocAttribDesc.h"

#include "VXBReader/DocBytes.h"
#include "VXBReader/DocLoader.h"

namespace vexa {
namespace extension {

uint32_t stExpDocAttribDesc::nameOffset() const { return docbytes::u32(m_bytes + 4); }

char* stExpDocAttribDesc::GetName(DocLoader* pLoader) const {
    return pLoader->stringAt(nameOffset());
}

}  // namespace extension
}  // namespace vexa
