// Linux stand-in: replacing a file atomically, as the phone's "write atomically" file calls do.
// The new bytes go to a temporary file beside the target, are flushed to disk, and the temporary
// file is renamed over the target; a crash leaves either the old file or the new one whole.
// Reading a whole file back is here too. Limitations: the folder must allow creating files.
// Dependencies: POSIX.
#ifndef VEXA_PLATFORM_LINUX_VXATOMICFILE_H
#define VEXA_PLATFORM_LINUX_VXATOMICFILE_H

#include <cstddef>
#include <string>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Replaces `path` by `size` bytes from `data`. Returns false (with a log line naming the path
 *  and the cause) when any step fails; the old file is then untouched. */
bool vxWriteFileAtomically(const std::string& path, const void* data, size_t size);

/** Appends the whole content of `path` to `bytes`; false when it cannot be opened or read. */
bool vxReadWholeFile(const std::string& path, std::string* bytes);

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXATOMICFILE_H
