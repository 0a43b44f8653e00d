// Linux stand-in: why a file gives no bytes, in words for a log line.
#ifndef VEXA_PLATFORM_LINUX_VXFILEPROBLEM_H
#define VEXA_PLATFORM_LINUX_VXFILEPROBLEM_H

#include <string>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** The reason `path` cannot be read as a regular file ("No such file or directory", "Too many
 *  levels of symbolic links", "not a regular file", ...); "" when it names a regular file. A
 *  relative path is a name the file lookup could not place: what stands under that name in the
 *  first search path (relative ones inside the bundle) holding anything of the name is judged. */
std::string vxWhyUnreadable(const std::string& path);

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXFILEPROBLEM_H
