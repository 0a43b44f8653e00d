// Unpacking of resource data: zlib or gzip streams in memory, gzip files and the engine's
// compressed container ("CCZ!" header, then one zlib stream).
#ifndef VEXA_SUPPORT_ZIP_SUPPORT_ZIPUTILS_H
#define VEXA_SUPPORT_ZIP_SUPPORT_ZIPUTILS_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Every buffer handed out here belongs to the caller and is released with free(). */
class ZipUtils {
public:
    /** Inflates a zlib- or gzip-wrapped stream (the header is detected). Starts with a buffer of
     *  `outLengthHint` bytes and doubles it while the output does not fit (up to 1 GiB; callers
     *  that know how much they need give vxInflateMemoryWithLimit that).
     *  Returns a zlib status: 0 on success with *outLength set, Z_DATA_ERROR for corrupt data or
     *  a needed dictionary, Z_MEM_ERROR when the buffer cannot grow (then *out is null),
     *  Z_BUF_ERROR when the input ends before the stream does. *out belongs to the caller even
     *  when the status is not 0. */
    static int vxInflateMemoryWithHint(unsigned char* in, unsigned int inLength, unsigned char** out,
                                       unsigned int* outLength, unsigned int outLengthHint);

    /** As above, but the output may not pass `limit` bytes: a stream that makes more gives
     *  Z_MEM_ERROR with *out null, once `limit` bytes are made and before anything more is
     *  allocated. */
    static int vxInflateMemoryWithLimit(unsigned char* in, unsigned int inLength, unsigned char** out,
                                        unsigned int* outLength, unsigned int outLengthHint, unsigned int limit);

    /** As above; returns the inflated length, or 0 with *out null on any failure. */
    static int vxInflateMemoryWithHint(unsigned char* in, unsigned int inLength, unsigned char** out,
                                       unsigned int outLengthHint);

    /** As above with a first buffer of 256 KiB. */
    static int vxInflateMemory(unsigned char* in, unsigned int inLength, unsigned char** out);

    /** Reads a whole gzip file (a full path), a regular file that neither the file nor what it
     *  inflates to is larger than an image file may be (logged when it is). Returns its inflated
     *  length, or -1 with *out null. */
    static int vxInflateGZipFile(const char* filename, unsigned char** out);

    /** Reads a compressed container; the name is resolved through the file utilities. Returns the
     *  uncompressed length given by its header (at most what an image file may be), or -1 with
     *  *out null. */
    static int vxInflateCCZFile(const char* filename, unsigned char** out);
};

NS_VX_END

#endif  // VEXA_SUPPORT_ZIP_SUPPORT_ZIPUTILS_H
