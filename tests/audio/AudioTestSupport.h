// Shared by the audio tests: sound files written with libsndfile into a temporary bundle, PCM
// made in memory, waiting on the streaming player's thread and the main run loop, and a counter
// of posted notifications.
#ifndef VEXA_TESTS_AUDIO_AUDIOTESTSUPPORT_H
#define VEXA_TESTS_AUDIO_AUDIOTESTSUPPORT_H

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "VXFileBytes.h"
#include "VXTempDirs.h"
#include "VexaSound.h"
#include "foundation/VXAutoreleasePool.h"
#include "linux/VSAudioPlayer.h"
#include "linux/VSAudioSession.h"
#include "linux/VSNotificationCenter.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXRunLoop.h"

namespace audiotest {

using namespace VexaSound;
using namespace vexa::testkit;

/** Writes `frames` frames of a quiet sine to `path` in the libsndfile format; false when the
 *  library refuses the format. */
inline bool writeSound(const std::string& path, int format, int channels, int rate, long frames) {
    std::vector<short> samples(static_cast<size_t>(frames) * channels);
    for (long i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            samples[static_cast<size_t>(i) * channels + c] =
                static_cast<short>(3000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / rate));
        }
    }
    const std::string bytes = soundBytes(samples, channels, rate, format);
    if (bytes.empty()) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

const int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
const int kWav8 = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
const int kOgg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;

/** `bytes` of 16-bit silence. */
inline std::vector<char> silence(size_t bytes) { return std::vector<char>(bytes, 0); }

/** Repeats `step` (run-loop refreshes included) until `done` holds or `seconds` of wall time
 *  pass; returns whether it held. */
inline bool waitFor(const std::function<bool()>& done, double seconds = 5.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        vexa::VXRunLoop::main().runRefreshes(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/** Counts the posts of one notification while it lives. */
class NotificationCounter : public vexa::VXObject {
public:
    explicit NotificationCounter(const char* name) {
        VSNotificationCenter::defaultCenter()->addObserver(this, callfunc_selector(NotificationCounter::count), name);
    }
    ~NotificationCounter() override { VSNotificationCenter::defaultCenter()->removeObserver(this); }
    void count() { ++posts; }
    std::atomic<int> posts{0};
};

/** A temporary bundle for the engine's file lookup, fresh audio singletons and a default
 *  audio session around each test, and an autorelease pool drained at the end. */
class AudioTest : public TempDirTest {
protected:
    void SetUp() override {
        saved = vexa::VXLaunchOptions::shared();
        vexa::VXLaunchOptions::shared().bundleDir = dirs.bundle();
        vexa::VXFileUtils::purgeFileUtils();
        resetSession();
        vexa::VXPoolManager::sharedPoolManager()->push();
    }
    void TearDown() override {
        vexa::VXPoolManager::sharedPoolManager()->pop();
        VSSimpleAudioEngine::end();
        VSAudioManager::end();
        resetSession();
        vexa::VXFileUtils::purgeFileUtils();
        vexa::VXLaunchOptions::shared() = saved;
    }
    static void resetSession() {
        VSAudioSession* session = VSAudioSession::sharedInstance();
        session->setOtherAudioPlaying(false);
        session->failNextActivations(0);
    }
    /** Drains the autorelease pool (handles made by the engine go back). */
    static void drain() {
        vexa::VXPoolManager::sharedPoolManager()->pop();
        vexa::VXPoolManager::sharedPoolManager()->push();
    }

    /** Full path of a bundle file. */
    std::string bundle(const std::string& name) const { return dirs.bundle() + name; }
    /** Writes a bundle sound file and returns its full path. */
    std::string sound(const std::string& name, int format = kWav16, int channels = 1, int rate = 22050,
                      long frames = 2205) {
        const std::string path = bundle(name);
        const size_t slash = path.rfind('/');
        dirs.mkdirs(path.substr(dirs.root().size(), slash - dirs.root().size()));
        EXPECT_TRUE(writeSound(path, format, channels, rate, frames)) << name;
        return path;
    }

    vexa::VXLaunchOptions saved;
};

}  // namespace audiotest

#endif  // VEXA_TESTS_AUDIO_AUDIOTESTSUPPORT_H
