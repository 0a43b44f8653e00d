/*
 * Decodes sound files into malloc'd PCM blocks for OpenAL buffers. VSGetOpenALAudioData picks a
 * decoder by extension. The WAV path checks the format and copies the bytes as they are. The other
 * path has the file converted to 16-bit PCM and reads it in growing chunks. Both refuse data above
 * kMaxEffectBytes and return null on any failure; the caller frees the block.
 */
#include "VSAudioData.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "linux/VSAudioFile.h"
#include "platform/VXCommon.h"

namespace VexaSound {

namespace {

// Effects are decoded whole and kept for the run; ten seconds of 48 kHz stereo is far more than
// any effect needs. Longer sounds play as music does, streamed from their file.
const uint64_t kMaxEffectSeconds = 10;
// 10 × 48000 × 2 channels × 2 bytes = 1,920,000 bytes.
const uint64_t kMaxEffectBytes = kMaxEffectSeconds * 48000 * 2 * 2;

void refuseEffect(const std::string& path, const char* what) {
    vexa::VXLog("sound effect %s refused: it %s more than %llu bytes of samples (%llu s of 48 kHz stereo); long "
                "sounds play as music",
                path.c_str(), what, static_cast<unsigned long long>(kMaxEffectBytes),
                static_cast<unsigned long long>(kMaxEffectSeconds));
}

// Text after the last dot of the last path component, "" when there is none.
std::string pathExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory: "a.b/c" gives "", while "x/y.WAV" gives
    // "WAV".
    if (dot == std::string::npos || dot < nameStart) return std::string();
    return path.substr(dot + 1);
}

bool equalsIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    // Equal only when both strings end together, so "wa" against "wav" is false.
    return i == a.size() && b[i] == '\0';
}

}  // namespace

void* VSGetOpenALAudioData(const std::string& fileURL, ALsizei* outDataSize, ALenum* outDataFormat,
                           ALsizei* outSampleRate) {
    const std::string extension = pathExtension(fileURL);
    // A name without an extension is treated as WAV.
    if (extension.empty() || equalsIgnoringCase(extension, "wav")) {
        return CDloadWaveAudioData(fileURL, outDataSize, outDataFormat, outSampleRate);
    }
    return CDloadCafAudioData(fileURL, outDataSize, outDataFormat, outSampleRate);
}

void* CDloadWaveAudioData(const std::string& fileURL, ALsizei* outDataSize, ALenum* outDataFormat,
                          ALsizei* outSampleRate) {
    std::unique_ptr<VSAudioFile> file(VSAudioFile::openForReading(fileURL));
    if (!file) return nullptr;
    VSAudioStreamBasicDescription format;
    if (!file->dataFormat(&format)) return nullptr;
    // Accepts only one- or two-channel little-endian linear PCM of 8 or 16 bits; anything else is
    // left to nobody and gives null.
    if (format.mChannelsPerFrame > 2 || format.mFormatID != kVSAudioFormatLinearPCM ||
        (format.mFormatFlags & kVSAudioFormatFlagIsBigEndian) ||
        (format.mBitsPerChannel != 8 && format.mBitsPerChannel != 16)) {
        return nullptr;
    }
    uint64_t byteCount = 0;
    if (!file->audioDataByteCount(&byteCount)) return nullptr;
    // The size is checked before allocating, so a refused file costs no memory.
    if (byteCount > kMaxEffectBytes) {
        refuseEffect(fileURL, "holds");
        return nullptr;
    }
    // The check above keeps the count within 1,920,000, so it fits in 32 bits.
    uint32_t dataSize = static_cast<uint32_t>(byteCount);
    // At least one byte is allocated, so an empty data chunk still returns a block to free.
    void* data = calloc(dataSize ? dataSize : 1, 1);
    if (!data) return nullptr;
    // The read updates dataSize, and that value, not the header's count, is reported.
    if (!file->readBytes(0, &dataSize, data)) {
        free(data);
        return nullptr;
    }
    *outDataSize = static_cast<ALsizei>(dataSize);
    const bool stereo = format.mChannelsPerFrame > 1;
    if (format.mBitsPerChannel == 16) {
        *outDataFormat = stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    } else {
        *outDataFormat = stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
    }
    *outSampleRate = static_cast<ALsizei>(format.mSampleRate);
    return data;
}

void* CDloadCafAudioData(const std::string& fileURL, ALsizei* outDataSize, ALenum* outDataFormat,
                         ALsizei* outSampleRate) {
    std::unique_ptr<VSAudioFile> file(VSAudioFile::openForReading(fileURL));
    if (!file) return nullptr;
    VSAudioStreamBasicDescription fileFormat;
    if (!file->dataFormat(&fileFormat) || fileFormat.mChannelsPerFrame > 2) return nullptr;

    VSAudioStreamBasicDescription clientFormat;
    clientFormat.mSampleRate = fileFormat.mSampleRate;
    clientFormat.mChannelsPerFrame = fileFormat.mChannelsPerFrame;
    clientFormat.mFormatID = kVSAudioFormatLinearPCM;
    // Two bytes per sample per channel: 4 bytes per frame for stereo, 2 for mono.
    clientFormat.mBytesPerPacket = 2 * clientFormat.mChannelsPerFrame;
    clientFormat.mFramesPerPacket = 1;
    clientFormat.mBytesPerFrame = 2 * clientFormat.mChannelsPerFrame;
    clientFormat.mBitsPerChannel = 16;
    clientFormat.mFormatFlags = kVSAudioFormatFlagIsSignedInteger | kVSAudioFormatFlagIsPacked;
    if (!file->setClientDataFormat(clientFormat)) return nullptr;

    int64_t frames = 0;
    if (!file->fileLengthFrames(&frames) || frames < 0) return nullptr;
    // The length is the header's claim, which a few damaged bytes can make gigabytes: the block
    // grows with what actually decodes, and holds that much. Decoding stops one frame past an
    // effect's limit, which refuses the file, whatever the claim.
    const uint32_t frameBytes = clientFormat.mBytesPerFrame;
    // Stereo gives 1,920,000 / 4 + 1 = 480,001 frames; mono gives 960,001.
    const uint64_t limitFrames = kMaxEffectBytes / frameBytes + 1;
    const bool claimedPastLimit = static_cast<uint64_t>(frames) > limitFrames;
    if (claimedPastLimit) frames = static_cast<int64_t>(limitFrames);
    const uint64_t claimedSize = static_cast<uint64_t>(frames) * frameBytes;
    const uint32_t kChunkFrames = 64 * 1024;
    // The first block holds at most one chunk: 65,536 frames, or 262,144 bytes for stereo.
    size_t capacity = static_cast<size_t>(std::min<uint64_t>(claimedSize, kChunkFrames * frameBytes));
    unsigned char* data = static_cast<unsigned char*>(calloc(capacity ? capacity : 1, 1));
    if (!data) return nullptr;
    uint32_t framesDone = 0;
    while (framesDone < static_cast<uint64_t>(frames)) {
        uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(kChunkFrames, frames - framesDone));
        const size_t needed = static_cast<size_t>(framesDone + want) * frameBytes;
        if (needed > capacity) {
            // Capacity at least doubles and covers what is needed, but never exceeds the capped
            // claim: for stereo, 262,144 then 524,288 bytes.
            const size_t grown = static_cast<size_t>(std::min<uint64_t>(claimedSize, std::max(needed, capacity * 2)));
            unsigned char* bigger = static_cast<unsigned char*>(realloc(data, grown));
            if (!bigger) {
                free(data);
                return nullptr;
            }
            data = bigger;
            capacity = grown;
        }
        uint32_t got = want;
        if (!file->readFrames(&got, data + static_cast<size_t>(framesDone) * frameBytes)) {
            // A failure before any frame decodes gives null; a later one keeps what was already
            // read.
            if (framesDone == 0) {
                free(data);
                return nullptr;
            }
            break;
        }
        framesDone += got;
        // A short read means the data has ended.
        if (got < want) break;
    }
    // Only a file whose claim was capped can get this far; reaching the cap proves more than the
    // limit decodes, while one that ends earlier is kept.
    if (claimedPastLimit && framesDone >= limitFrames) {
        free(data);
        refuseEffect(fileURL, "decodes to");
        return nullptr;
    }
    // The size comes from decoded frames, so a claim larger than the data is never reported.
    const uint64_t dataSize = static_cast<uint64_t>(framesDone) * frameBytes;
    *outDataSize = static_cast<ALsizei>(dataSize);
    *outDataFormat = clientFormat.mChannelsPerFrame > 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    *outSampleRate = static_cast<ALsizei>(fileFormat.mSampleRate);
    return data;
}

}  // namespace VexaSound
