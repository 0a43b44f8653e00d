// Object description of a binary document: a class name and its array of attribute descriptions.
#ifndef VEXA_EXTENSIONS_VXBREADER_STEXPDOCOBJECTDESC_H
#define VEXA_EXTENSIONS_VXBREADER_STEXPDOCOBJECTDESC_H

#include <cstdint>

namespace vexa {
namespace extension {

class DocLoader;
struct stExpDocAttribDesc;

/** A 12-byte record of the object-description table, read in place. */
struct stExpDocObjectDesc {
    /** The class name; null when its offset lies outside the string pool. */
    char* GetName(DocLoader* pLoader) const;
    /** The first of this object's attribute descriptions; null when it lies outside the body. */
    stExpDocAttribDesc* GetAttribDescArray(DocLoader* pLoader) const;

    uint32_t nameOffset() const;
    uint32_t attribArrayOffset() const;

    unsigned char m_bytes[12];
};

static_assert(sizeof(stExpDocObjectDesc) == 12, "object descriptions are 12-byte file records");

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_VXBREADER_STEXPDOCOBJECTDESC_H
