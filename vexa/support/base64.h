// Base64 text to bytes, for data embedded in resource files (tile-map layers, particle images).
#ifndef VEXA_SUPPORT_BASE64_H
#define VEXA_SUPPORT_BASE64_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Decodes base64 text (standard alphabet) into a new buffer stored in *out.
 *  Bytes outside the alphabet are skipped; "=" ends the text. A final group left unfinished
 *  without "=" is dropped silently; a single letter before "=" is an error.
 *  Returns the number of bytes decoded. On an error *out is null and 0 is returned; otherwise
 *  *out is never null (one byte even for empty input). Release the buffer with free(). */
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

NS_VX_END

#endif  // VEXA_SUPPORT_BASE64_H
