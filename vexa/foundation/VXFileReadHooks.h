// How the containers and strings read files. File lookup sits above them, so the file
// utilities install these hooks when they are created; until then a reader logs and gets null.
#ifndef VEXA_FOUNDATION_VXFILEREADHOOKS_H
#define VEXA_FOUNDATION_VXFILEREADHOOKS_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXDictionary;

struct VXFileReadHooks {
    /** The whole file in a new[] buffer owned by the caller (free it with delete[]), its size in
     *  *size; null (size 0) when it cannot be read. `mode` is an fopen mode ("rb", "rt", "r"). */
    unsigned char* (*getFileData)(const char* path, const char* mode, unsigned long* size);
    /** The property list at `path` as a new dictionary with one reference for the caller, or
     *  null when the file cannot be read as a dictionary. May run on a worker thread. */
    VXDictionary* (*createDictionaryWithContentsOfFile)(const char* path);
};

/** Installs the hooks (null members mean "not available"). Call on the main thread before any
 *  worker starts reading. */
void vxSetFileReadHooks(const VXFileReadHooks& hooks);
const VXFileReadHooks& vxGetFileReadHooks();

NS_VX_END

#endif  // VEXA_FOUNDATION_VXFILEREADHOOKS_H
