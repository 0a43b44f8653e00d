// The one way a whole resource file is read: regular files only, opened without ever blocking (a
// FIFO or a device standing in a file's place is refused, not waited on or read for ever), and no
// larger than a limit for its kind, checked from the file's size before anything is allocated.
// Nothing is logged here: the caller names what it was reading in its own line.
#ifndef VEXA_PLATFORM_VXFILEREADER_H
#define VEXA_PLATFORM_VXFILEREADER_H

#include <cstdint>
#include <string>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXFileReader {
public:
    /** What a file holds, which sets how large it may be. */
    enum Kind {
        kImage,    // encoded images and texture containers: 32 MiB
        kData,     // property lists, layouts, skeletons, JSON, XML, font descriptions: 8 MiB
        kTileMap,  // tile maps and tileset files: 8 MiB
        kSound,    // sound files (effects are limited again by what they decode to): 64 MiB
        kFont,     // font files: 32 MiB
        kArchive,  // zip archives, read entry by entry: 512 MiB
    };

    /** How a read ended. */
    enum Outcome {
        kRead,
        kMissing,  // no such file (or no such folder on the way): for the caller to judge
        kRefused,  // anything else; the reason is given
    };

    /** Largest file of the kind, in bytes. */
    static uint64_t sizeLimit(Kind kind);
    /** The kind in words for a log line ("an image", "a sound", ...). */
    static const char* kindName(Kind kind);
    /** The kind a file name's extension says (any case); kData for anything unknown. */
    static Kind kindOfName(const std::string& name);

    /** Opens `path` for reading. Returns the descriptor (the caller closes it) with the file's
     *  size in *size, or -1 with *outcome kMissing or kRefused and, for a refusal, the reason
     *  with its figures in *why ("not a regular file (a FIFO)", "2684354560 bytes, over the limit
     *  of 33554432 bytes for an image", "Permission denied", ...). */
    static int open(const std::string& path, Kind kind, uint64_t* size, Outcome* outcome, std::string* why);

    /** Reads `path` whole into a new buffer (release with delete[]; a valid one of length 0 for
     *  an empty file) with its length in *size; null with *size 0 and *outcome and *why as for
     *  open when it cannot. Any of the out-parameters may be null. */
    static unsigned char* read(const std::string& path, Kind kind, unsigned long* size, Outcome* outcome,
                               std::string* why);
};

NS_VX_END

#endif  // VEXA_PLATFORM_VXFILEREADER_H
