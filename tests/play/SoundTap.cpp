/*
 * Records what the game plays by pointing OpenAL Soft's wave-file backend at a folder and
 * measuring sample peaks in the files it writes. The constructor writes a config that names one
 * output path and sets the environment. The fopen and fopen64 overrides then send each open of
 * that path to device1.wav, device2.wav and so on, with the shared state under one mutex. peakOver
 * plays in real time, notes each file's size, plays again and scans only the bytes written since.
 */
#include "SoundTap.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "PlayDriver.h"

namespace {

// OpenAL's file writer opens the one configured path for every device, and the game opens two
// devices in the same frame: each open of that path is sent to a file of its own instead.
std::mutex s_filesLock;
// Empty while no tap exists: every open then passes through unchanged.
std::string s_livePath;
std::vector<std::string> s_deviceFiles;

const char* deviceFileFor(const char* path) {
    std::lock_guard<std::mutex> lock(s_filesLock);
    // Example: a live path "dir/output.wav" opened twice becomes "dir/device1.wav", then
    // "dir/device2.wav".
    if (s_livePath.empty() || !path || s_livePath != path) return path;
    s_deviceFiles.push_back(s_livePath.substr(0, s_livePath.rfind('/') + 1) + "device" +
                            std::to_string(s_deviceFiles.size() + 1) + ".wav");
    return s_deviceFiles.back().c_str();
}

}  // namespace

extern "C" FILE* fopen(const char* path, const char* mode) {
    using Open = FILE* (*)(const char*, const char*);
    // RTLD_NEXT finds the libc fopen this one hides; static, so the lookup is made once. Every
    // fopen in the process comes through here.
    static Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "fopen"));
    return next(deviceFileFor(path), mode);
}

extern "C" FILE* fopen64(const char* path, const char* mode) {
    using Open = FILE* (*)(const char*, const char*);
    // Large-file builds call fopen64, so it is redirected too.
    static Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "fopen64"));
    return next(deviceFileFor(path), mode);
}

namespace playtest {

namespace {

long fileSize(const std::string& path) {
    struct stat info;
    // -1 for a file not written yet; peakOver clamps that to 0.
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// WAV stores integers little-endian.
uint32_t le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}
uint16_t le16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }

/** The sample layout of a RIFF/WAVE file written so far: float or not, bytes per sample, where
 *  the samples start. False when the header is not there yet. */
bool wavLayout(const std::string& bytes, bool* isFloat, int* sampleBytes, size_t* dataStart) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return false;
    size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = le32(bytes, at + 4);
        // The fmt chunk needs 16 bytes of body; bits per sample sits at offset 14.
        if (id == "fmt " && at + 8 + 16 <= bytes.size()) {
            uint16_t format = le16(bytes, at + 8);
            const uint16_t bits = le16(bytes, at + 8 + 14);
            // The extensible form names the real format at the start of its sub-format.
            if (format == 0xFFFE && size >= 40 && at + 8 + 26 <= bytes.size()) format = le16(bytes, at + 8 + 24);
            *isFloat = format == 3;
            *sampleBytes = bits / 8;
            haveFormat = true;
        } else if (id == "data") {
            *dataStart = at + 8;
            // The data chunk's size field is not used: the file is still growing, so the samples
            // run to the end of the bytes read.
            return haveFormat && *sampleBytes > 0;
        }
        // Chunks are padded to an even size: a 17-byte chunk advances 8 + 17 + 1 = 26 bytes.
        at += 8 + size + (size & 1);
    }
    return false;
}

double peakOf(const std::string& bytes, size_t from, size_t to, bool isFloat, int sampleBytes) {
    double peak = 0;
    // All channels are read alike. 8-bit samples are unsigned around 128; 16- and 32-bit samples
    // are signed, each scaled to about -1..1, so an int16 of -16384 gives 0.5.
    from -= (from % sampleBytes);
    for (size_t at = from; at + sampleBytes <= to; at += sampleBytes) {
        double v = 0;
        if (isFloat && sampleBytes == 4) {
            float f;
            std::memcpy(&f, bytes.data() + at, 4);
            v = f;
        } else if (sampleBytes == 2) {
            v = static_cast<int16_t>(le16(bytes, at)) / 32768.0;
        } else if (sampleBytes == 4) {
            v = static_cast<int32_t>(le32(bytes, at)) / 2147483648.0;
        } else if (sampleBytes == 1) {
            v = (uint8_t(bytes[at]) - 128) / 128.0;
        }
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

}  // namespace

SoundTap::SoundTap(const std::string& folder) : m_folder(folder), m_live(folder + "output.wav") {
    const std::string conf = folder + "alsoft.conf";
    if (FILE* f = std::fopen(conf.c_str(), "w")) {
        std::fprintf(f, "[wave]\nfile = %s\n", m_live.c_str());
        std::fclose(f);
    }
    // The environment is set here, so the tap must be made before the game starts OpenAL.
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    std::lock_guard<std::mutex> lock(s_filesLock);
    s_livePath = m_live;
    // Cleared so this tap's numbering starts at device1.
    s_deviceFiles.clear();
}

SoundTap::~SoundTap() {
    std::lock_guard<std::mutex> lock(s_filesLock);
    // Later opens of the path are no longer redirected; the list of files is kept.
    s_livePath.clear();
}

void SoundTap::collect() {
    std::lock_guard<std::mutex> lock(s_filesLock);
    // Devices open during frames, so collect runs after the settle rather than in the constructor.
    m_files = s_deviceFiles;
}

namespace {

/** Steps the game for `seconds` of real time, a frame every 1/60 s: the music streams as the
 *  frames go by. */
void playInRealTime(PlayDriver& play, double seconds) {
    const auto begin = std::chrono::steady_clock::now();
    int frames = 0;
    for (;;) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (elapsed >= seconds) break;
        // Steps only while behind elapsed × 60, else sleeps 2 ms. After a slow frame, it catches
        // up with steps back to back.
        if (frames < elapsed * 60) {
            play.step(1);
            ++frames;
        } else {
            usleep(2000);
        }
    }
}

}  // namespace

double SoundTap::peakOver(PlayDriver& play, double seconds, double settle) {
    // The settle lets the devices open, and keeps their startup writes out of the measured span.
    playInRealTime(play, settle);
    collect();
    std::vector<long> start;
    for (const std::string& file : m_files) start.push_back(fileSize(file));
    playInRealTime(play, seconds);
    double peak = 0;
    for (size_t i = 0; i < m_files.size(); ++i) {
        const std::string bytes = readFile(m_files[i]);
        bool isFloat = false;
        int sampleBytes = 0;
        size_t dataStart = 0;
        // Files without a complete header are skipped; with none left, the peak is 0.
        if (!wavLayout(bytes, &isFloat, &sampleBytes, &dataStart)) continue;
        // Header bytes never count: with a start size of 44100 and data from byte 44, the scan
        // starts at 44100.
        const size_t from = std::max(static_cast<size_t>(std::max(start[i], 0L)), dataStart);
        peak = std::max(peak, peakOf(bytes, from, bytes.size(), isFloat, sampleBytes));
    }
    return peak;
}

}  // namespace playtest
