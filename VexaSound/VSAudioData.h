// Decoding whole sound files into PCM for the sound engine's buffers.
#ifndef VEXASOUND_VSAUDIODATA_H
#define VEXASOUND_VSAUDIODATA_H

#include <AL/al.h>

#include <string>

namespace VexaSound {

/** The file's samples as a block (release with free()), with its size in bytes, its OpenAL
 *  format and its whole-hertz rate; null when the file cannot be decoded. A file named ".wav"
 *  (any case) or without extension goes to the WAV decoder, any other to the converting one.
 *  These blocks are effects, kept whole: one of more than ten seconds of 48 kHz stereo
 *  (1,920,000 bytes) is refused with a line, having cost no more than that to find out. */
void* VSGetOpenALAudioData(const std::string& fileURL, ALsizei* outDataSize, ALenum* outDataFormat,
                           ALsizei* outSampleRate);

/** Linear PCM of 8 or 16 bits, little-endian, one or two channels, passed through unchanged;
 *  anything else gives null. */
void* CDloadWaveAudioData(const std::string& fileURL, ALsizei* outDataSize, ALenum* outDataFormat,
                          ALsizei* outSampleRate);

/** Any readable format of one or two channels, converted to signed 16-bit native-order PCM at
 *  the file's own rate. */
void* CDloadCafAudioData(const std::string& fileURL, ALsizei* outDataSize, ALenum* outDataFormat,
                         ALsizei* outSampleRate);

}  // namespace VexaSound

#endif  // VEXASOUND_VSAUDIODATA_H
