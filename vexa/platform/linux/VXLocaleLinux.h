// Linux stand-in for the phone's list of preferred languages: the first preferred locale comes
// from the program's settings (the launch option --language), else from the environment
// variables LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG, in that order.
// Limitations: only the first preferred language is known; "C" and "POSIX" mean none.
// Dependencies: VXLaunchOptions.
#ifndef VEXA_PLATFORM_LINUX_VXLOCALELINUX_H
#define VEXA_PLATFORM_LINUX_VXLOCALELINUX_H

#include <string>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** The first preferred locale identifier ("pt_BR.UTF-8", "zh-Hans", …), or "" when none is set. */
std::string vxPreferredLocale();

/** The language-code component of a locale identifier, lower case: the letters before the
 *  first '_', '-', '.' or '@' ("pt_BR.UTF-8" → "pt", "zh-Hans" → "zh"). */
std::string vxLanguageCodeOfLocale(const std::string& locale);

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXLOCALELINUX_H
