// Strict conversion of UTF-8 to UTF-16 and UTF-32 as the Unicode Standard defines well-formed
// UTF-8: no over-long forms, no encoded surrogates, nothing above U+10FFFF.
#ifndef VEXA_SUPPORT_CONVERTUTF_H
#define VEXA_SUPPORT_CONVERTUTF_H

#include <string>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

typedef unsigned int UTF32;
typedef unsigned short UTF16;
typedef unsigned char UTF8;

enum ConversionResult {
    conversionOK,     // everything converted
    sourceExhausted,  // a sequence is cut off by the end of the input
    targetExhausted,  // no room in the output
    sourceIllegal     // a byte sequence that is not well-formed
};

enum ConversionFlags { strictConversion = 0, lenientConversion };

/** True when the `length` bytes at `source` form one well-formed sequence (1 to 4 bytes). */
bool isLegalUTF8(const UTF8* source, int length);

/** True when [*source, sourceEnd) is well-formed UTF-8 throughout. On failure *source points at
 *  the first bad sequence; on success it is left at sourceEnd. */
bool isLegalUTF8String(const UTF8** source, const UTF8* sourceEnd);

/** Converts [*sourceStart, sourceEnd) into [*targetStart, targetEnd). Both start pointers are
 *  advanced past what was converted; on failure *sourceStart points at the offending sequence.
 *  In strict mode code points in U+D800..U+DFFF are illegal; lenient mode writes U+FFFD. */
ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd, UTF32** targetStart,
                                    UTF32* targetEnd, ConversionFlags flags);

/** Converts `source` strictly into units of `wideCharWidth` bytes (1: validated copy, 2: UTF-16,
 *  4: UTF-32) written from resultPtr, which must have room for source.size() units. On success
 *  resultPtr points past the last unit written; on failure errorPtr points at the bad byte.
 *  Any other width is refused. */
bool ConvertUTF8toWide(unsigned wideCharWidth, const std::string& source, char*& resultPtr,
                       const UTF8*& errorPtr);

NS_VX_END

#endif  // VEXA_SUPPORT_CONVERTUTF_H
