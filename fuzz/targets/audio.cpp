// Sound files as the sound engine decodes them into buffers: the same bytes named ".wav" (the
// WAV decoder) and ".ogg" (the converting decoder, any format the sound library reads).
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "FuzzEnv.h"
#include "VSAudioData.h"
#include "audio/AudioTestSupport.h"

VX_FUZZ_RUN(audio) {
    vexa::fuzz::FuzzEnv& env = vexa::fuzz::FuzzEnv::get();
    for (const char* name : {"input.wav", "input.ogg"}) {
        const std::string path = env.put(name, data, size);
        ALsizei length = 0, rate = 0;
        ALenum format = 0;
        unsigned char* pcm = static_cast<unsigned char*>(VexaSound::VSGetOpenALAudioData(path, &length, &format, &rate));
        vexa::fuzz::touch(pcm, length > 0 ? length : 0);
        std::free(pcm);
    }
    return 0;
}

VX_FUZZ_SEEDS(audio) {
    const std::string path = vexa::fuzz::FuzzEnv::get().bundlePath("seed.sound");
    const struct {
        const char* name;
        int format;
        int channels;
    } kinds[] = {{"mono16.wav", audiotest::kWav16, 1},
                 {"stereo8.wav", audiotest::kWav8, 2},
                 {"mono.ogg", audiotest::kOgg, 1},
                 {"stereo.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2},
                 {"mono.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1}};
    for (const auto& kind : kinds) {
        if (!audiotest::writeSound(path, kind.format, kind.channels, 8000, 64)) continue;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        seeds->push_back({kind.name, bytes.str()});
    }
    std::remove(path.c_str());
}
