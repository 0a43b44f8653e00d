/*
 * Converts UTF-8 to zero-terminated UTF-16 through the strict conversion of ConvertUTF, and
 * provides helpers over 16-bit units that count, copy, trim trailing white space and search from
 * the end.
 */
#include "support/vxUTF8.h"

#include <cstring>
#include <new>

#include "support/ConvertUTF.h"

NS_VX_BEGIN

unsigned short* vx_utf8_to_utf16(const char* str, int* outUTF16CharacterLength) {
    if (!str) return nullptr;
    const size_t length = std::strlen(str);
    // UTF-16 never needs more units than UTF-8 has bytes.
    unsigned short* result = new (std::nothrow) unsigned short[length + 1]();
    if (!result) return nullptr;
    // The array starts zeroed, so empty input returns at once as a lone terminator, and a
    // converted string stays terminated after its last unit.
    if (length > 0) {
        const UTF8* source = reinterpret_cast<const UTF8*>(str);
        UTF16* target = result;
        if (ConvertUTF8toUTF16(&source, source + length, &target, result + length, strictConversion) !=
            conversionOK) {
            delete[] result;
            return nullptr;
        }
    }
    // Counting up to the first zero gives the unit count: for example, "é" is two UTF-8 bytes and
    // gives 1.
    if (outUTF16CharacterLength) *outUTF16CharacterLength = vx_wcslen(result);
    return result;
}

int vx_wcslen(const unsigned short* str) {
    if (!str) return 0;
    int i = 0;
    while (str[i]) ++i;
    return i;
}

std::vector<unsigned short> vx_utf16_vec_from_utf16_str(const unsigned short* str) {
    if (!str) return {};
    return std::vector<unsigned short>(str, str + vx_wcslen(str));
}

bool isspace_unicode(unsigned short ch) {
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 || ch == 0x1680 ||
           (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F ||
           ch == 0x3000;
}

void vx_utf8_trim_ws(std::vector<unsigned short>* str) {
    if (!str) return;
    size_t end = str->size();
    while (end > 0 && isspace_unicode((*str)[end - 1])) --end;
    str->resize(end);
}

unsigned int vx_utf8_find_last_not_char(const std::vector<unsigned short>& str, unsigned short c) {
    for (size_t i = str.size(); i > 0; --i) {
        if (str[i - 1] != c) return static_cast<unsigned int>(i - 1);
    }
    // Casting -1 gives all bits set, which is the result for an empty list or a list made only of
    // c.
    return static_cast<unsigned int>(-1);
}

NS_VX_END
