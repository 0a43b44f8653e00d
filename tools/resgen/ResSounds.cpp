// Effects and music as synthesised tones, 22 050 Hz mono 16-bit: effects short with a pitch of
// their own (rising for jumps, falling for deaths, two-note blips for coins and buttons), music
// loops of a few seconds, one key per mode. CAF PCM as the game preloads them; the names the
// game plays as .ogg are real Ogg Vorbis.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ResBundle.h"
#include "ResFamilies.h"
#include "ResFileBytes.h"

namespace resgen {

namespace {

const int kRate = 22050;
const double kPi = 3.14159265358979323846;

enum class Shape {
    Blip,     // two short notes up (coins, buttons, stars)
    Rise,     // a glide upwards (jumps, springs)
    Fall,     // a glide downwards (deaths, failures)
    Arpeggio, // three notes up (power-ups, prizes, wins)
    Voice,    // syllables with vibrato (the characters' speech and calls)
    Thud,     // a low knock (landings, hits)
};

struct Effect {
    const char* name;  // under voice/sound/, without ".caf"
    Shape shape;
};

const Effect kEffects[] = {
    {"returnBtnSound", Shape::Blip}, {"modeBtnSound", Shape::Blip}, {"triggerShopBtnSound", Shape::Blip},
    {"sound_1", Shape::Blip}, {"levelStartBtnSound", Shape::Arpeggio}, {"roleupgradeSuccessSound", Shape::Arpeggio},
    {"selectPetBtnSound", Shape::Blip}, {"buyPropsBtnSound2", Shape::Blip}, {"buyPropsBtnSound1", Shape::Blip},
    {"startGameBtn", Shape::Arpeggio}, {"obtain", Shape::Blip}, {"HitBubblesSound", Shape::Arpeggio},
    {"HitSprintSound", Shape::Rise}, {"HitPotionSound", Shape::Arpeggio}, {"HitMagnetSound", Shape::Arpeggio},
    {"HitShieldSound", Shape::Arpeggio}, {"star1", Shape::Blip}, {"star2", Shape::Blip}, {"star3", Shape::Blip},
    {"r_get_star_01", Shape::Blip}, {"r_get_star_02", Shape::Blip}, {"r_get_star_05", Shape::Blip},
    {"relive", Shape::Rise}, {"PKResult", Shape::Arpeggio}, {"BossDead", Shape::Fall}, {"CompleteTask", Shape::Arpeggio},
    {"Perfect", Shape::Arpeggio}, {"PlayerDead", Shape::Fall}, {"CongratulationsGetOneThing", Shape::Arpeggio},
    {"Kestrelon", Shape::Voice}, {"Tobbeck", Shape::Voice}, {"Lunt", Shape::Voice}, {"Merrow", Shape::Voice},
    {"Vantorque", Shape::Voice}, {"settlementFaild", Shape::Fall}, {"settlementWin", Shape::Arpeggio},
    {"Spring", Shape::Rise}, {"fallDown", Shape::Fall}, {"JumpOne", Shape::Rise}, {"JumpSecond", Shape::Rise},
    {"TreadDown", Shape::Thud}, {"eatFlyGold", Shape::Blip}, {"otherBtnSound", Shape::Blip}, {"great", Shape::Arpeggio},
    {"cool", Shape::Arpeggio}, {"Attack", Shape::Thud},
};

struct Music {
    const char* path;
    int root;      // semitones above A3 (220 Hz)
    bool minor;
    double tempo;  // beats a minute
};

const Music kMusic[] = {
    {"voice/music/modeLoopMusic.caf", 3, false, 112},      {"voice/music/lotteryLoopMusic.caf", 8, false, 132},
    {"voice/music/levelModeBgMusic.caf", 5, false, 124},   {"voice/music/normalModeBgMusic.caf", 0, true, 128},
    {"voice/music/challengeMode.caf", 2, true, 144},       {"music/doInGold.ogg", 10, false, 160},
};

uint32_t hashOf(const std::string& text) {
    uint32_t h = 2166136261u;
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

double noteHz(int semitonesFromA3) { return 220.0 * std::pow(2.0, semitonesFromA3 / 12.0); }

// Adds a tone gliding from `hz0` to `hz1` over [start, start + length) seconds, with a soft
// attack and an exponential decay; a touch of the octave makes it less bare than a sine.
void addTone(std::vector<double>& out, double start, double length, double hz0, double hz1, double level,
             double vibrato = 0) {
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    if (out.size() < first + count) out.resize(first + count, 0.0);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double k = static_cast<double>(i) / count;
        double hz = hz0 * std::pow(hz1 / hz0, k);
        if (vibrato > 0) hz *= 1.0 + 0.03 * std::sin(2 * kPi * vibrato * t);
        phase += 2 * kPi * hz / kRate;
        const double attack = std::min(1.0, t / 0.006);
        const double release = std::min(1.0, (count - i) / (0.01 * kRate));
        const double envelope = attack * release * std::exp(-3.0 * k);
        out[first + i] += level * envelope * (std::sin(phase) + 0.3 * std::sin(2 * phase));
    }
}

std::vector<short> toSamples(const std::vector<double>& mix) {
    std::vector<short> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        const double v = std::max(-1.0, std::min(1.0, mix[i]));
        out[i] = static_cast<short>(std::lround(v * 30000.0));
    }
    return out;
}

std::vector<short> effect(const std::string& name, Shape shape) {
    // A pitch per name: a note of the pentatonic scale over two octaves from A4.
    static const int kScale[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
    const uint32_t h = hashOf(name);
    const int note = 12 + kScale[h % 10];
    const double hz = noteHz(note);
    std::vector<double> mix;
    switch (shape) {
        case Shape::Blip:
            addTone(mix, 0.0, 0.07, hz, hz, 0.5);
            addTone(mix, 0.07, 0.12, hz * 1.5, hz * 1.5, 0.5);
            break;
        case Shape::Rise: addTone(mix, 0.0, 0.22, hz * 0.6, hz * 1.6, 0.6); break;
        case Shape::Fall: addTone(mix, 0.0, 0.45, hz, hz * 0.3, 0.6); break;
        case Shape::Arpeggio:
            for (int i = 0; i < 3; ++i) {
                const double f = noteHz(note + (i == 0 ? 0 : i == 1 ? 4 : 7));
                addTone(mix, 0.08 * i, 0.16, f, f, 0.45);
            }
            break;
        case Shape::Voice: {
            // Two or three syllables around a pitch of the speaker's own.
            const int syllables = 2 + static_cast<int>(h >> 8) % 2;
            const double low = noteHz(note - 12);
            for (int i = 0; i < syllables; ++i) {
                const double f = low * (1.0 + 0.12 * ((h >> (12 + 2 * i)) % 4));
                addTone(mix, 0.13 * i, 0.14, f, f * 0.92, 0.55, 7.0);
            }
            break;
        }
        case Shape::Thud: addTone(mix, 0.0, 0.12, hz * 0.25, hz * 0.15, 0.8); break;
    }
    return toSamples(mix);
}

// Four bars of I–V–vi–IV (i–VI–III–VII in minor), a plucked arpeggio of eighths over a bass on
// each beat; the length is a whole number of bars, so it loops without a gap.
std::vector<short> music(const Music& m) {
    const double beat = 60.0 / m.tempo;
    const int major[4][3] = {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}};
    const int minor[4][3] = {{0, 3, 7}, {8, 12, 15}, {3, 7, 10}, {10, 14, 17}};
    const int(*chords)[3] = m.minor ? minor : major;
    const double length = 16 * beat;
    std::vector<double> mix(static_cast<size_t>(length * kRate), 0.0);
    for (int bar = 0; bar < 4; ++bar) {
        const int* chord = chords[bar];
        for (int b = 0; b < 4; ++b) {
            const double t = (bar * 4 + b) * beat;
            addTone(mix, t, beat * 0.9, noteHz(m.root + chord[0] - 12), noteHz(m.root + chord[0] - 12), 0.35);
            for (int e = 0; e < 2; ++e) {
                const int n = chord[(b * 2 + e) % 3] + ((b * 2 + e) % 6 >= 3 ? 12 : 0);
                addTone(mix, t + e * beat / 2, beat * 0.45, noteHz(m.root + n), noteHz(m.root + n), 0.22);
            }
        }
    }
    mix.resize(static_cast<size_t>(length * kRate));
    return toSamples(mix);
}

const int kCaf = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
const int kOgg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;

void writeSound(ResBundle& bundle, const std::string& path, const std::vector<short>& samples) {
    const bool ogg = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    const std::string bytes = soundBytes(samples, 1, kRate, ogg ? kOgg : kCaf);
    if (bytes.empty()) throw std::runtime_error("libsndfile cannot write " + path);
    bundle.write(path, bytes, FileKind::Sound);
}

}  // namespace

void writeSounds(ResBundle& bundle) {
    for (const Music& m : kMusic) writeSound(bundle, m.path, music(m));
    for (const Effect& e : kEffects) writeSound(bundle, std::string("voice/sound/") + e.name + ".caf", effect(e.name, e.shape));
    // The speech lines: preloaded as .caf, played as .ogg; the same voice in both.
    for (int style = 1; style <= 5; ++style) {
        for (int variant = 1; variant <= 2; ++variant) {
            const std::string stem = "voice/sound/Sound_Speak" + std::to_string(style) + "_" + std::to_string(variant);
            const std::vector<short> voice = effect(stem, Shape::Voice);
            writeSound(bundle, stem + ".caf", voice);
            writeSound(bundle, stem + ".ogg", voice);
        }
    }
}

}  // namespace resgen
