// Little-endian fields of the binary document form, read byte by byte: records sit at any
// address inside a file buffer, so they are never accessed as aligned integers.
#ifndef VEXA_EXTENSIONS_VXBREADER_DOCBYTES_H
#define VEXA_EXTENSIONS_VXBREADER_DOCBYTES_H

#include <cstdint>

namespace vexa {
namespace extension {
namespace docbytes {

inline uint32_t u32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

inline int s16(const unsigned char* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

}  // namespace docbytes
}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_VXBREADER_DOCBYTES_H
