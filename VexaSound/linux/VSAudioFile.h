// Linux stand-in for the platform's audio file services and extended audio file services, on
// libsndfile: open a file, read its data format, its audio data as stored (linear PCM only) or
// its frames converted to a client format.
// Reads what libsndfile reads: WAV, OGG/Vorbis and FLAC, and also AIFF, AU and CAF holding PCM
// or ALAC. AAC (so M4A files and most compressed CAF files) and IMA4 CAF are not read; MP3 only
// when libsndfile was built with MPEG support. Such files fail cleanly: the open gives null and
// logs a warning naming the file. The only client format offered is signed 16-bit native-order
// PCM at the file's own rate and channel count; any other is refused with a warning.
// Limitations: no sample-rate or channel conversion; a file is read by one thread at a time.
// Dependencies: libsndfile.
#ifndef VEXASOUND_LINUX_VSAUDIOFILE_H
#define VEXASOUND_LINUX_VSAUDIOFILE_H

#include <cstdint>
#include <string>

struct sf_private_tag;

namespace VexaSound {

/** The layout of a stream of audio data. */
struct VSAudioStreamBasicDescription {
    double mSampleRate = 0.0;
    uint32_t mFormatID = 0;
    uint32_t mFormatFlags = 0;
    uint32_t mBytesPerPacket = 0;
    uint32_t mFramesPerPacket = 0;
    uint32_t mBytesPerFrame = 0;
    uint32_t mChannelsPerFrame = 0;
    uint32_t mBitsPerChannel = 0;
};

/** Format ids: linear PCM ("lpcm"), and anything compressed or otherwise encoded. */
const uint32_t kVSAudioFormatLinearPCM = 0x6C70636D;
const uint32_t kVSAudioFormatEncoded = 0x656E6364;

/** Format flags. */
const uint32_t kVSAudioFormatFlagIsFloat = 1u << 0;
const uint32_t kVSAudioFormatFlagIsBigEndian = 1u << 1;
const uint32_t kVSAudioFormatFlagIsSignedInteger = 1u << 2;
const uint32_t kVSAudioFormatFlagIsPacked = 1u << 3;

class VSAudioFile {
public:
    /** The file opened for reading, through VXFileReader as a sound (a regular file of at most
     *  64 MiB), or null: quietly for a missing file, with a warning for one that exists but
     *  cannot be read. */
    static VSAudioFile* openForReading(const std::string& path);
    ~VSAudioFile();
    VSAudioFile(const VSAudioFile&) = delete;
    VSAudioFile& operator=(const VSAudioFile&) = delete;

    /** The format of the data as stored in the file. */
    bool dataFormat(VSAudioStreamBasicDescription* out) const;
    /** Bytes of stored audio data (linear PCM files only). */
    bool audioDataByteCount(uint64_t* out) const;
    /** Reads stored bytes from `startingByte` of the audio data; *ioNumBytes becomes the count
     *  read. Linear PCM only. */
    bool readBytes(uint64_t startingByte, uint32_t* ioNumBytes, void* buffer);

    /** The format frames are converted to by readFrames. */
    bool setClientDataFormat(const VSAudioStreamBasicDescription& format);
    /** Frames in the file. */
    bool fileLengthFrames(int64_t* out) const;
    /** Reads up to *ioNumFrames frames in the client format; *ioNumFrames becomes the count read
     *  (0 at the end of the file). */
    bool readFrames(uint32_t* ioNumFrames, void* buffer);
    /** Moves the next readFrames to a frame of the file. */
    bool seekFrame(int64_t frame);

private:
    VSAudioFile(sf_private_tag* file, const std::string& path, int64_t frames, int sampleRate, int channels,
                int format);
    uint32_t bitsPerChannel() const;
    bool isLinearPCM() const;

    sf_private_tag* m_file;
    std::string m_path;
    int64_t m_frames;
    int m_sampleRate;
    int m_channels;
    int m_format;
    bool m_clientFormatSet = false;
};

}  // namespace VexaSound

#endif  // VEXASOUND_LINUX_VSAUDIOFILE_H
