#include "support/zip_support/ZipUtils.h"

#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/VXCommon.h"
#include "platform/VXFileReader.h"
#include "platform/VXFileUtils.h"

NS_VX_BEGIN

namespace {

const unsigned int kDefaultInflateHint = 256 * 1024;
// Buffer sizes are kept below 2^31 so lengths fit the int results; growth stops at 1 GiB.
const unsigned int kMaxInflateBuffer = 1u << 30;
const unsigned int kGZipChunk = 512 * 1024;

// The container's header, all fields big-endian.
const unsigned long kCCZHeaderSize = 16;
const unsigned int kCCZMaxVersion = 2;

unsigned int readBE16(const unsigned char* p) { return static_cast<unsigned int>(p[0]) << 8 | p[1]; }

unsigned int readBE32(const unsigned char* p) {
    return static_cast<unsigned int>(p[0]) << 24 | static_cast<unsigned int>(p[1]) << 16 |
           static_cast<unsigned int>(p[2]) << 8 | p[3];
}

}  // namespace

int ZipUtils::vxInflateMemoryWithHint(unsigned char* in, unsigned int inLength, unsigned char** out,
                                      unsigned int* outLength, unsigned int outLengthHint) {
    return vxInflateMemoryWithLimit(in, inLength, out, outLength, outLengthHint, kMaxInflateBuffer);
}

int ZipUtils::vxInflateMemoryWithLimit(unsigned char* in, unsigned int inLength, unsigned char** out,
                                       unsigned int* outLength, unsigned int outLengthHint, unsigned int limit) {
    if (!out) return Z_STREAM_ERROR;
    *out = nullptr;
    if (outLength) *outLength = 0;
    if (outLengthHint >= 0x80000000u) return Z_MEM_ERROR;
    if (limit > kMaxInflateBuffer) limit = kMaxInflateBuffer;
    // A zero hint could never grow by doubling.
    unsigned int bufferSize = outLengthHint > 0 ? outLengthHint : 1;
    if (bufferSize > limit) bufferSize = limit > 0 ? limit : 1;
    *out = static_cast<unsigned char*>(std::malloc(bufferSize));
    if (!*out) return Z_MEM_ERROR;

    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    stream.next_in = in;
    stream.avail_in = in ? inLength : 0;
    stream.next_out = *out;
    stream.avail_out = bufferSize;

    // 15 + 32: zlib or gzip header, detected automatically.
    int status = inflateInit2(&stream, 15 + 32);
    if (status != Z_OK) return status;

    for (;;) {
        status = inflate(&stream, Z_NO_FLUSH);
        switch (status) {
            case Z_STREAM_END:
                if (outLength) *outLength = bufferSize - stream.avail_out;
                return inflateEnd(&stream);
            case Z_NEED_DICT:
                inflateEnd(&stream);
                return Z_DATA_ERROR;
            case Z_DATA_ERROR:
            case Z_MEM_ERROR:
                inflateEnd(&stream);
                return status;
            default:
                break;
        }
        // inflate only stops short of the end when the output is full or the input is used up;
        // with room left the stream is truncated and a bigger buffer cannot help.
        if (stream.avail_out > 0) {
            inflateEnd(&stream);
            return Z_BUF_ERROR;
        }
        // Full at the limit with the stream still going: it holds more than may be made of it.
        const unsigned int grownSize = bufferSize > limit / 2 ? limit : bufferSize * 2;
        if (grownSize <= bufferSize) {
            inflateEnd(&stream);
            std::free(*out);
            *out = nullptr;
            return Z_MEM_ERROR;
        }
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(*out, grownSize));
        if (!grown) {
            inflateEnd(&stream);
            std::free(*out);
            *out = nullptr;
            return Z_MEM_ERROR;
        }
        *out = grown;
        stream.next_out = grown + bufferSize;
        stream.avail_out = grownSize - bufferSize;
        bufferSize = grownSize;
    }
}

int ZipUtils::vxInflateMemoryWithHint(unsigned char* in, unsigned int inLength, unsigned char** out,
                                      unsigned int outLengthHint) {
    if (!out) return 0;
    unsigned int outLength = 0;
    const int status = vxInflateMemoryWithHint(in, inLength, out, &outLength, outLengthHint);
    if (status != Z_OK) {
        std::free(*out);
        *out = nullptr;
        return 0;
    }
    return *out ? static_cast<int>(outLength) : 0;
}

int ZipUtils::vxInflateMemory(unsigned char* in, unsigned int inLength, unsigned char** out) {
    return vxInflateMemoryWithHint(in, inLength, out, kDefaultInflateHint);
}

int ZipUtils::vxInflateGZipFile(const char* filename, unsigned char** out) {
    if (!out) return -1;
    *out = nullptr;
    if (!filename) return -1;
    // What it inflates to is a texture file, held to an image file's limit as the file itself is.
    const uint64_t limit = VXFileReader::sizeLimit(VXFileReader::kImage);
    VXFileReader::Outcome outcome = VXFileReader::kRead;
    std::string why;
    const int fd = VXFileReader::open(filename, VXFileReader::kImage, nullptr, &outcome, &why);
    if (fd < 0) {
        if (outcome == VXFileReader::kRefused) VXLog("ZipUtils: cannot read %s: %s", filename, why.c_str());
        return -1;
    }
    gzFile file = gzdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return -1;
    }

    unsigned int chunk = kGZipChunk;
    unsigned int total = kGZipChunk;
    unsigned int length = 0;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(total));
    if (!buffer) {
        gzclose(file);
        return -1;
    }

    for (;;) {
        const int count = gzread(file, buffer + length, chunk);
        if (count < 0) {
            std::free(buffer);
            gzclose(file);
            return -1;
        }
        if (count == 0) break;
        length += static_cast<unsigned int>(count);
        if (static_cast<unsigned int>(count) < chunk) break;
        if (length > limit) {
            VXLog("ZipUtils: %s refused: it inflates past %llu bytes, the limit for %s", filename,
                  static_cast<unsigned long long>(limit), VXFileReader::kindName(VXFileReader::kImage));
            std::free(buffer);
            gzclose(file);
            return -1;
        }

        // Chunks double, so the buffer goes 512 KiB, 1.5 MiB, 3.5 MiB, ...
        if (chunk > (INT_MAX - total) / 2) {
            std::free(buffer);
            gzclose(file);
            return -1;
        }
        chunk *= 2;
        total += chunk;
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(buffer, total));
        if (!grown) {
            std::free(buffer);
            gzclose(file);
            return -1;
        }
        buffer = grown;
    }

    // A short read also ends a file cut off inside its stream; zlib flags that as a buffer error.
    int error = Z_OK;
    gzerror(file, &error);
    gzclose(file);
    if (error != Z_OK) {
        VXLog("ZipUtils: %s ends inside its gzip stream", filename);
        std::free(buffer);
        return -1;
    }
    if (length > limit) {
        VXLog("ZipUtils: %s refused: it inflates past %llu bytes, the limit for %s", filename,
              static_cast<unsigned long long>(limit), VXFileReader::kindName(VXFileReader::kImage));
        std::free(buffer);
        return -1;
    }
    *out = buffer;
    return static_cast<int>(length);
}

int ZipUtils::vxInflateCCZFile(const char* filename, unsigned char** out) {
    if (!out) return -1;
    *out = nullptr;
    if (!filename) return -1;

    unsigned long fileLength = 0;
    unsigned char* data = VXFileUtils::sharedFileUtils()->getFileData(filename, "rb", &fileLength);
    if (!data || fileLength == 0) {
        delete[] data;
        return -1;
    }
    if (fileLength < kCCZHeaderSize) {
        VXLog("ZipUtils: %s is too short for a compressed container", filename);
        delete[] data;
        return -1;
    }
    if (std::memcmp(data, "CCZ!", 4) != 0) {
        VXLog("ZipUtils: %s is not a supported compressed container", filename);
        delete[] data;
        return -1;
    }
    const unsigned int type = readBE16(data + 4);
    const unsigned int version = readBE16(data + 6);
    const unsigned int length = readBE32(data + 12);
    // Deflate cannot expand a byte into more than 1032, so a larger claim cannot be honoured.
    const unsigned long long body = fileLength - kCCZHeaderSize;
    if (version > kCCZMaxVersion || type != 0 || length > body * 1032 + 1024 || length > INT_MAX) {
        VXLog("ZipUtils: %s has an unsupported or damaged container header", filename);
        delete[] data;
        return -1;
    }
    // What it holds is a texture file, held to an image file's limit as the container itself is.
    if (length > VXFileReader::sizeLimit(VXFileReader::kImage)) {
        VXLog("ZipUtils: %s refused: it holds %u bytes, over the limit of %llu bytes for %s", filename, length,
              static_cast<unsigned long long>(VXFileReader::sizeLimit(VXFileReader::kImage)),
              VXFileReader::kindName(VXFileReader::kImage));
        delete[] data;
        return -1;
    }

    // One spare byte keeps malloc(0) from returning null for an empty payload.
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(length + 1));
    if (!buffer) {
        delete[] data;
        return -1;
    }
    uLongf destLength = length;
    const int status = uncompress(buffer, &destLength, data + kCCZHeaderSize, static_cast<uLong>(body));
    delete[] data;
    if (status != Z_OK || destLength != length) {
        VXLog("ZipUtils: %s does not inflate to its stated length", filename);
        std::free(buffer);
        return -1;
    }
    *out = buffer;
    return static_cast<int>(length);
}

NS_VX_END
