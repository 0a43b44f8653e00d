// Attribute description of a binary document: the name and value type of an object's member.
#ifndef VEXA_EXTENSIONS_VXBREADER_STEXPDOCATTRIBDESC_H
#define VEXA_EXTENSIONS_VXBREADER_STEXPDOCATTRIBDESC_H

#include <cstdint>

namespace vexa {
namespace extension {

class DocLoader;

/** An 8-byte record of the attribute-description table, read in place. */
struct stExpDocAttribDesc {
    /** The attribute's name; null when its offset lies outside the string pool. */
    char* GetName(DocLoader* pLoader) const;

    /** The stored type letter: 'N' plus the JSON type of the attribute's value. */
    char typeLetter() const { return static_cast<char>(m_bytes[0]); }
    uint32_t nameOffset() const;

    unsigned char m_bytes[8];
};

static_assert(sizeof(stExpDocAttribDesc) == 8, "attribute descriptions are 8-byte file records");

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_VXBREADER_STEXPDOCATTRIBDESC_H
