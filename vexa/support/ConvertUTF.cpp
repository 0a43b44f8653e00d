/*
 * Validates and decodes UTF-8 one sequence at a time. trailingBytes reads a sequence's length from
 * its lead byte, isLegalUTF8 checks the whole sequence, and decodeOne assembles the code point.
 * convertFromUTF8 drives that loop for both converters and hands each code point to a lambda that
 * writes one UTF-32 unit, or UTF-16 split into a surrogate pair above U+FFFF. When a sequence
 * cannot be decoded or written, the source pointer is left at its start. ConvertUTF8toWide picks
 * the converter for a unit width and reports where the input failed.
 */
#include "support/ConvertUTF.h"

#include <cstring>

NS_VX_BEGIN

namespace {

const UTF32 kReplacementChar = 0xFFFD;
const UTF32 kMaxBMP = 0xFFFF;
const UTF32 kMaxLegalUTF32 = 0x10FFFF;
const UTF32 kSurrogateHighStart = 0xD800;
const UTF32 kSurrogateLowStart = 0xDC00;
const UTF32 kSurrogateLowEnd = 0xDFFF;

// Trailing bytes announced by a lead byte. 0x80..0xBF (stray continuations) say 0 and are caught
// by the validation; 0xF8..0xFF announce 4 or 5 and are never legal.
int trailingBytes(UTF8 lead) {
    // Below 0xC0 is either ASCII or a stray continuation byte; both count as length one.
    if (lead < 0xC0) return 0;
    if (lead < 0xE0) return 1;
    if (lead < 0xF0) return 2;
    if (lead < 0xF8) return 3;
    if (lead < 0xFC) return 4;
    return 5;
}

// Decodes one sequence at *source. On success advances *source and stores the code point.
ConversionResult decodeOne(const UTF8** source, const UTF8* sourceEnd, UTF32* codePoint) {
    const UTF8* s = *source;
    const int extra = trailingBytes(*s);
    // A sequence running past the end is reported before any byte of it is read: E2 82 with
    // nothing after it has extra 2 and only 2 bytes left. *source is not moved.
    if (extra >= sourceEnd - s) return sourceExhausted;
    if (!isLegalUTF8(s, extra + 1)) return sourceIllegal;
    // The mask keeps the lead byte's payload bits: for E2 82 AC the lead gives 0xE2 & 0x0F = 2,
    // and two 6-bit steps make 0x82 and then U+20AC.
    UTF32 ch = extra == 0 ? s[0] : (s[0] & (0x7F >> (extra + 1)));
    for (int i = 1; i <= extra; ++i) ch = (ch << 6) | (s[i] & 0x3F);
    *codePoint = ch;
    *source = s + extra + 1;
    return conversionOK;
}

}  // namespace

bool isLegalUTF8(const UTF8* source, int length) {
    // This rejects the 5- and 6-byte forms that trailingBytes can announce.
    if (length < 1 || length > 4) return false;
    const UTF8 lead = source[0];
    if (length == 1) return lead < 0x80;
    for (int i = 1; i < length; ++i) {
        // Every byte after the lead must be a continuation byte, 0x80..0xBF.
        if (source[i] < 0x80 || source[i] > 0xBF) return false;
    }
    const UTF8 second = source[1];
    // The second byte's range closes the gaps the lead alone leaves open: E0 80 80 would spell
    // U+0000 in three bytes, and ED A0 80 would spell a surrogate.
    switch (lead) {
        case 0xE0:
            if (second < 0xA0) return false;  // over-long
            break;
        case 0xED:
            if (second > 0x9F) return false;  // surrogates
            break;
        case 0xF0:
            if (second < 0x90) return false;  // over-long
            break;
        case 0xF4:
            if (second > 0x8F) return false;  // above U+10FFFF
            break;
        default:
            break;
    }
    // C0 and C1 could only start over-long two-byte forms such as C0 80; leads above F4 start code
    // points beyond U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4) return false;
    // The lead byte must announce exactly this length.
    return trailingBytes(lead) + 1 == length;
}

bool isLegalUTF8String(const UTF8** source, const UTF8* sourceEnd) {
    while (*source != sourceEnd) {
        // A stray continuation byte gets length one and then fails isLegalUTF8, which leaves
        // *source on it.
        const int length = trailingBytes(**source) + 1;
        if (length > sourceEnd - *source || !isLegalUTF8(*source, length)) return false;
        *source += length;
    }
    return true;
}

namespace {

bool isSurrogate(UTF32 ch) { return ch >= kSurrogateHighStart && ch <= kSurrogateLowEnd; }

// Decodes UTF-8 from *sourceStart and hands each code point to `emit(ch, target, targetEnd)`,
// which stores it and returns conversionOK, or returns the failure that stops the conversion
// at the start of that code point. Both pointers are left after what was converted.
template <class T, class Emit>
ConversionResult convertFromUTF8(const UTF8** sourceStart, const UTF8* sourceEnd, T** targetStart, T* targetEnd,
                                 Emit emit) {
    ConversionResult result = conversionOK;
    const UTF8* source = *sourceStart;
    T* target = *targetStart;
    while (source < sourceEnd) {
        const UTF8* start = source;
        UTF32 ch = 0;
        result = decodeOne(&source, sourceEnd, &ch);
        if (result != conversionOK) break;
        // The free-space check comes first, so emit always has at least one unit to write into.
        result = target >= targetEnd ? targetExhausted : emit(ch, target, targetEnd);
        if (result != conversionOK) {
            // Rewinding puts the whole sequence back, so a caller can resume at it once there is
            // more room. Decode failures never advance source, so they end at the same place.
            source = start;
            break;
        }
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

}  // namespace

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd, ConversionFlags flags) {
    return convertFromUTF8(sourceStart, sourceEnd, targetStart, targetEnd,
                           [flags](UTF32 ch, UTF16*& target, UTF16* end) {
                               // Lenient mode writes U+FFFD in place of an out-of-range or
                               // surrogate code point; strict mode stops there instead.
                               if (ch > kMaxLegalUTF32 || (ch <= kMaxBMP && isSurrogate(ch))) {
                                   if (flags == strictConversion) return sourceIllegal;
                                   *target++ = static_cast<UTF16>(kReplacementChar);
                               } else if (ch <= kMaxBMP) {
                                   *target++ = static_cast<UTF16>(ch);
                               } else {
                                   // A supplementary code point needs two units; with only one
                                   // left, nothing is written.
                                   if (target + 1 >= end) return targetExhausted;
                                   // For U+1F600: 0xF600 >> 10 = 0x3D gives D83D, and 0xF600 &
                                   // 0x3FF = 0x200 gives DE00.
                                   ch -= 0x10000;
                                   *target++ = static_cast<UTF16>(kSurrogateHighStart + (ch >> 10));
                                   *target++ = static_cast<UTF16>(kSurrogateLowStart + (ch & 0x3FF));
                               }
                               return conversionOK;
                           });
}

ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd, UTF32** targetStart,
                                    UTF32* targetEnd, ConversionFlags flags) {
    return convertFromUTF8(sourceStart, sourceEnd, targetStart, targetEnd, [flags](UTF32 ch, UTF32*& target, UTF32*) {
        // UTF-32 has no range that needs splitting, so the only case to handle is an illegal code
        // point.
        if (ch > kMaxLegalUTF32 || isSurrogate(ch)) {
            if (flags == strictConversion) return sourceIllegal;
            ch = kReplacementChar;
        }
        *target++ = ch;
        return conversionOK;
    });
}

bool ConvertUTF8toWide(unsigned wideCharWidth, const std::string& source, char*& resultPtr,
                       const UTF8*& errorPtr) {
    const UTF8* begin = reinterpret_cast<const UTF8*>(source.data());
    const UTF8* end = begin + source.size();
    errorPtr = nullptr;
    switch (wideCharWidth) {
        case 1: {
            const UTF8* pos = begin;
            if (!isLegalUTF8String(&pos, end)) {
                errorPtr = pos;
                return false;
            }
            // Validation leaves the bytes unchanged, so width 1 is a plain copy and resultPtr
            // advances by the byte count.
            if (!source.empty()) std::memcpy(resultPtr, source.data(), source.size());
            resultPtr += source.size();
            return true;
        }
        case 2: {
            const UTF8* pos = begin;
            UTF16* target = reinterpret_cast<UTF16*>(resultPtr);
            // source.size() units are always enough: each UTF-8 byte yields at most one UTF-16
            // unit, since four bytes make at most a two-unit pair.
            if (ConvertUTF8toUTF16(&pos, end, &target, target + source.size(), strictConversion) !=
                conversionOK) {
                // pos stops at the sequence that failed, which is what the caller reports.
                errorPtr = pos;
                return false;
            }
            resultPtr = reinterpret_cast<char*>(target);
            return true;
        }
        case 4: {
            const UTF8* pos = begin;
            UTF32* target = reinterpret_cast<UTF32*>(resultPtr);
            if (ConvertUTF8toUTF32(&pos, end, &target, target + source.size(), strictConversion) !=
                conversionOK) {
                errorPtr = pos;
                return false;
            }
            resultPtr = reinterpret_cast<char*>(target);
            return true;
        }
        default:
            // An unsupported width is reported as failing at the first byte.
            errorPtr = begin;
            return false;
    }
}

NS_VX_END
