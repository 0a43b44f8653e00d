/*
 * Reads audio files through libsndfile behind stream-description calls, caching frames, rate,
 * channels and format code at open. There are two read paths on one libsndfile handle: readBytes
 * returns the stored bytes of linear PCM files, described by dataFormat and audioDataByteCount.
 * readFrames decodes to 16-bit shorts once setClientDataFormat has accepted exactly that layout.
 */
#include "linux/VSAudioFile.h"

#include <sndfile.h>

#include "platform/VXCommon.h"
#include "platform/VXFileReader.h"

namespace VexaSound {

namespace {

// The first byte of the value 1 is 0 only when the high byte is stored first.
bool hostIsBigEndian() {
    const uint16_t probe = 1;
    return *reinterpret_cast<const uint8_t*>(&probe) == 0;
}

}  // namespace

VSAudioFile* VSAudioFile::openForReading(const std::string& path) {
    vexa::VXFileReader::Outcome outcome = vexa::VXFileReader::kRead;
    std::string why;
    const int fd = vexa::VXFileReader::open(path, vexa::VXFileReader::kSound, nullptr, &outcome, &why);
    // Only a refused file is logged; other outcomes, such as a missing file, return null without a
    // warning.
    if (fd < 0) {
        if (outcome == vexa::VXFileReader::kRefused) vexa::VXLog("audio file %s cannot be read: %s", path.c_str(), why.c_str());
        return nullptr;
    }
    SF_INFO info = {};
    // The library closes the descriptor with the file, or at once when it cannot read it.
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!file) {
        vexa::VXLog("audio file %s cannot be read: %s", path.c_str(), sf_strerror(nullptr));
        return nullptr;
    }
    // The constructor is private, so this is the only way to make an instance; deleting it closes
    // the file.
    return new VSAudioFile(file, path, info.frames, info.samplerate, info.channels, info.format);
}

VSAudioFile::VSAudioFile(sf_private_tag* file, const std::string& path, int64_t frames, int sampleRate, int channels,
                         int format)
    : m_file(file), m_path(path), m_frames(frames), m_sampleRate(sampleRate), m_channels(channels), m_format(format) {}

VSAudioFile::~VSAudioFile() { sf_close(m_file); }

bool VSAudioFile::isLinearPCM() const {
    // FLAC and MPEG files report the sample size they decode to, but store something else.
    switch (m_format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_FLAC:
        case SF_FORMAT_OGG:
        case SF_FORMAT_MPEG:
            return false;
        default:
            break;
    }
    // For the other containers the subtype decides: only plain integer and float encodings count
    // as linear PCM.
    switch (m_format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
            return true;
        default:
            return false;
    }
}

// 0 for any other subtype; readBytes refuses a zero frame size.
uint32_t VSAudioFile::bitsPerChannel() const {
    switch (m_format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            return 8;
        case SF_FORMAT_PCM_16:
            return 16;
        case SF_FORMAT_PCM_24:
            return 24;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
            return 32;
        case SF_FORMAT_DOUBLE:
            return 64;
        default:
            return 0;
    }
}

bool VSAudioFile::dataFormat(VSAudioStreamBasicDescription* out) const {
    VSAudioStreamBasicDescription d;
    d.mSampleRate = m_sampleRate;
    d.mChannelsPerFrame = static_cast<uint32_t>(m_channels);
    d.mFramesPerPacket = 1;
    if (isLinearPCM()) {
        d.mFormatID = kVSAudioFormatLinearPCM;
        const int sub = m_format & SF_FORMAT_SUBMASK;
        if (sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE) {
            d.mFormatFlags |= kVSAudioFormatFlagIsFloat;
        } else if (sub != SF_FORMAT_PCM_U8) {
            d.mFormatFlags |= kVSAudioFormatFlagIsSignedInteger;
        }
        d.mFormatFlags |= kVSAudioFormatFlagIsPacked;
        // Stored samples in the other byte order than the host's need swapping: the host's
        // order tells which one the file has.
        const bool swapped = sf_command(m_file, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE;
        // On a little-endian host, data that needs no swap is little-endian and the flag stays
        // clear.
        if (swapped != hostIsBigEndian()) d.mFormatFlags |= kVSAudioFormatFlagIsBigEndian;
        d.mBitsPerChannel = bitsPerChannel();
        // Example: 16-bit stereo gives 16 / 8 * 2 = 4 bytes per frame.
        d.mBytesPerFrame = d.mBitsPerChannel / 8 * d.mChannelsPerFrame;
        d.mBytesPerPacket = d.mBytesPerFrame;
    } else {
        d.mFormatID = kVSAudioFormatEncoded;
    }
    *out = d;
    return true;
}

bool VSAudioFile::audioDataByteCount(uint64_t* out) const {
    if (!isLinearPCM() || m_frames < 0) return false;
    *out = static_cast<uint64_t>(m_frames) * (bitsPerChannel() / 8) * static_cast<uint64_t>(m_channels);
    return true;
}

bool VSAudioFile::readBytes(uint64_t startingByte, uint32_t* ioNumBytes, void* buffer) {
    const uint64_t bytesPerFrame = bitsPerChannel() / 8 * static_cast<uint64_t>(m_channels);
    // The start must fall on a frame boundary because the seek counts frames.
    if (!isLinearPCM() || bytesPerFrame == 0 || startingByte % bytesPerFrame != 0) return false;
    if (sf_seek(m_file, static_cast<sf_count_t>(startingByte / bytesPerFrame), SEEK_SET) < 0) return false;
    // Whole frames only: the library reads raw data frame by frame.
    const sf_count_t wanted = static_cast<sf_count_t>(*ioNumBytes / bytesPerFrame * bytesPerFrame);
    const sf_count_t got = wanted > 0 ? sf_read_raw(m_file, buffer, wanted) : 0;
    if (got < 0) return false;
    *ioNumBytes = static_cast<uint32_t>(got);
    return true;
}

bool VSAudioFile::setClientDataFormat(const VSAudioStreamBasicDescription& f) {
    // The flags must be exactly signed and packed, so a big-endian flag is refused. Rate, channels
    // and 2 bytes per channel must match the file because nothing is converted.
    const bool offered = f.mFormatID == kVSAudioFormatLinearPCM && f.mBitsPerChannel == 16 &&
                         f.mFormatFlags == (kVSAudioFormatFlagIsSignedInteger | kVSAudioFormatFlagIsPacked) &&
                         f.mChannelsPerFrame == static_cast<uint32_t>(m_channels) &&
                         f.mSampleRate == static_cast<double>(m_sampleRate) && f.mFramesPerPacket == 1 &&
                         f.mBytesPerFrame == 2 * f.mChannelsPerFrame && f.mBytesPerPacket == f.mBytesPerFrame;
    if (!offered) {
        vexa::VXLog("audio file %s: only 16-bit PCM at the file's own rate and channels can be read", m_path.c_str());
        return false;
    }
    m_clientFormatSet = true;
    return true;
}

bool VSAudioFile::fileLengthFrames(int64_t* out) const {
    if (m_frames < 0) return false;
    *out = m_frames;
    return true;
}

bool VSAudioFile::readFrames(uint32_t* ioNumFrames, void* buffer) {
    // Frames can be read only after setClientDataFormat has succeeded.
    if (!m_clientFormatSet) return false;
    short* out = static_cast<short*>(buffer);
    uint32_t done = 0;
    // Loops because libsndfile may return fewer frames than asked; the output advances by channels
    // shorts per frame.
    while (done < *ioNumFrames) {
        const sf_count_t got = sf_readf_short(m_file, out + static_cast<size_t>(done) * m_channels,
                                              static_cast<sf_count_t>(*ioNumFrames - done));
        if (got <= 0) break;
        done += static_cast<uint32_t>(got);
    }
    *ioNumFrames = done;
    // A short read succeeds; zero frames succeeds only when libsndfile reports no error.
    return done > 0 || sf_error(m_file) == SF_ERR_NO_ERROR;
}

bool VSAudioFile::seekFrame(int64_t frame) { return sf_seek(m_file, static_cast<sf_count_t>(frame), SEEK_SET) >= 0; }

}  // namespace VexaSound
