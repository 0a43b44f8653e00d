// Linux stand-in: why a file gives no bytes, in words for a log line.
#ifndef VEXA_PLATFORM_LINUX_VXFILEPROBLEM_H
#define VEXA_PLATFORM_LINUX_VXFILEPROBLEM_H

#include <string>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** The reason `path` cannot be read whole ("No such file or directory", "Too many levels of
 *  symbolic links", "not a regular file (a FIFO)", "... bytes, over the limit of ..."); "" when it
 *  names a regular file of its kind's size. A relative path is a name the file lookup could not place: what stands under that name in the
 *  first search path (relative ones inside the bundle) holding anything of the name is judged. */
std::string vxWhyUnreadable(const std::string& path);

/** Whether a whole-file read of the full path `fullPath` through the file utilities was refused
 *  with a line of its own (anything there but a readable file of its kind's size): a caller
 *  then adds no second line. */
bool vxReadRefusalLogged(const std::string& fullPath);

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXFILEPROBLEM_H
