// Percent-escaping of text for web addresses and form fields.
#ifndef VEXA_SUPPORT_VXURLESCAPE_H
#define VEXA_SUPPORT_VXURLESCAPE_H

#include <string>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** `text` (taken as UTF-8 bytes) with every byte outside the unreserved characters of an
 *  address (letters, digits, "-", ".", "_", "~") written as "%XX" in upper-case hexadecimal.
 *  With `keepURLCharacters`, the characters that shape an address (":/?#[]@!$&'()*+,;=") and
 *  "%" stay as they are too, so that a whole address can be escaped. */
std::string vxPercentEscape(const std::string& text, bool keepURLCharacters = false);

NS_VX_END

#endif  // VEXA_SUPPORT_VXURLESCAPE_H
