// UTF-8 to 16-bit text for laying out labels, and helpers over 16-bit strings.
#ifndef VEXA_SUPPORT_VXUTF8_H
#define VEXA_SUPPORT_VXUTF8_H

#include <vector>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Converts zero-terminated UTF-8 to a new zero-terminated UTF-16 array (release with delete[]).
 *  Ill-formed input (including a sequence cut off by the end) gives null. When given,
 *  *outUTF16CharacterLength receives the number of 16-bit units, a surrogate pair counting two;
 *  it is left untouched on failure. */
unsigned short* vx_utf8_to_utf16(const char* str, int* outUTF16CharacterLength = nullptr);

/** Number of units before the first zero unit. */
int vx_wcslen(const unsigned short* str);

/** The units of a zero-terminated 16-bit string, without the terminator. */
std::vector<unsigned short> vx_utf16_vec_from_utf16_str(const unsigned short* str);

/** True for the Unicode white space that line wrapping trims. */
bool isspace_unicode(unsigned short ch);

/** Removes the run of white space at the end of the list. */
void vx_utf8_trim_ws(std::vector<unsigned short>* str);

/** Index of the last unit that differs from `c`; all bits set (-1) when there is none. */
unsigned int vx_utf8_find_last_not_char(const std::vector<unsigned short>& str, unsigned short c);

NS_VX_END

#endif  // VEXA_SUPPORT_VXUTF8_H
