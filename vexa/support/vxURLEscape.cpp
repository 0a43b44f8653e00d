/*
 * Escapes text one byte at a time: a byte that passes the chosen test is copied as is, and any
 * other byte becomes "%" followed by two upper-case hexadecimal digits.
 */
#include "support/vxURLEscape.h"

#include <cstring>

NS_VX_BEGIN

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool isURLCharacter(unsigned char c) {
    static const char kShaping[] = ":/?#[]@!$&'()*+,;=%";
    // The check on c keeps a zero byte from matching the terminator of kShaping in strchr, so a
    // zero byte is escaped as %00 and not kept.
    return isUnreserved(c) || (c && std::strchr(kShaping, c));
}

}  // namespace

std::string vxPercentEscape(const std::string& text, bool keepURLCharacters) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (keepURLCharacters ? isURLCharacter(c) : isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

NS_VX_END
