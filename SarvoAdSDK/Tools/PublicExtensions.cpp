/*
 * Implements the scrambler and its codecs. encrypt reverses the bytes, rotates and XORs each one
 * with the outgoing constants, then Base64-encodes the result. decrypt Base64-decodes, reverses,
 * transforms with the incoming constants, and accepts the result only if it is valid UTF-8. Base64
 * uses the standard alphabet, and decoding is strict.
 */
#include "Tools/PublicExtensions.h"

#include <algorithm>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// n is masked to 0–7, and 0 returns b unchanged so no shift by 8 happens. For example,
// rotateLeft(0x81, 3) is 0x08 | 0x04 = 0x0C.
uint8_t rotateLeft(uint8_t b, unsigned n) {
    n &= 7;
    return n ? static_cast<uint8_t>((b << n) | (b >> (8 - n))) : b;
}

// Gives the character's index in kAlphabet, or -1 for anything else, including '='.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string PublicExtensions::encrypt(const std::string& text) {
    std::string bytes(text.rbegin(), text.rend());
    for (char& c : bytes) c = static_cast<char>(rotateLeft(static_cast<uint8_t>(c), kEncryptRotation) ^ kEncryptXor);
    return base64Encode(bytes);
}

std::optional<std::string> PublicExtensions::decrypt(const std::string& text) {
    std::optional<std::string> decoded = base64Decode(text);
    // Text that is not Base64 yields empty text rather than nothing; unscramble treats both
    // outcomes as a damaged reply.
    if (!decoded) return std::string();
    std::string bytes(decoded->rbegin(), decoded->rend());
    for (char& c : bytes) c = static_cast<char>(rotateLeft(static_cast<uint8_t>(c), kDecryptRotation) ^ kDecryptXor);
    if (!isValidUTF8(bytes)) return std::nullopt;
    return bytes;
}

std::string PublicExtensions::base64Encode(const std::string& bytes) {
    std::string out;
    // Reserves the exact output size: 4 characters per started group of 3 bytes, so 4 bytes
    // reserve 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // Handles 1 or 2 leftover bytes: "M" (0x4D) gives sextets 19 and 16, which is "TQ==", and "Ma"
    // gives "TWE=".
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const uint32_t v = (uint8_t(bytes[i]) << 16) | (two ? uint8_t(bytes[i + 1]) << 8 : 0);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += two ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> PublicExtensions::base64Decode(const std::string& text) {
    // Empty text passes every check and decodes to empty bytes.
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    // Padding is counted from the last two characters only; an '=' anywhere else reaches sextet,
    // gets -1 and fails the decode.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int s[4];
        for (int k = 0; k < 4; ++k) {
            // In the last group, the final `padding` positions are read as zero instead of being
            // looked up.
            const bool pad = last && k >= 4 - static_cast<int>(padding);
            s[k] = pad ? 0 : sextet(text[i + k]);
            if (s[k] < 0) return std::nullopt;
        }
        const uint32_t v = (s[0] << 18) | (s[1] << 12) | (s[2] << 6) | s[3];
        out += static_cast<char>(v >> 16);
        // For example, "TQ==" has padding 2, so only v >> 16 (0x4D) is kept from the last group.
        if (!last || padding < 2) out += static_cast<char>((v >> 8) & 0xFF);
        if (!last || padding < 1) out += static_cast<char>(v & 0xFF);
    }
    return out;
}

bool PublicExtensions::isValidUTF8(const std::string& bytes) {
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const uint8_t c = bytes[i];
        size_t len;
        uint32_t cp;
        // The lead byte sets the length: 110xxxxx means two bytes, 1110xxxx three, 11110xxx four.
        // A stray continuation byte or any byte from 0xF8 up fails.
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            const uint8_t cc = bytes[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not UTF-8.
        static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // For example, C0 80 decodes to 0, below 0x80, so it is overlong; ED A0 80 decodes to
        // 0xD800, a surrogate.
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}
