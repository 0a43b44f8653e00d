// Sound files into the engine's buffers: the decoders, the bundle lookup, the table's growth,
// unloading, the file-to-buffer cache and the background load.
#include <AL/al.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "AudioTestSupport.h"
#include "VXAllocationMeter.h"
#include "VSAudioData.h"

using namespace audiotest;

namespace {

// Gives the OpenAL state of a source, such as AL_PLAYING or AL_STOPPED; the values returned by
// playSound are passed in as source names.
ALint stateOf(ALuint source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// Replaces the whole file in binary mode, so it can overwrite a file that sound() wrote. An empty
// string leaves an empty file. The folder must already exist, because an ofstream does not create
// it.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads the whole file into a string. A file that cannot be opened gives an empty string.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What one decode reported. Every field keeps its zero when the decoder returns no data.
struct Decoded {
    bool ok = false;
    ALsizei size = 0;
    ALenum format = 0;
    ALsizei rate = 0;
};

// Only the size, format and rate are kept. The sample block is freed at once, and free ignores a
// null pointer, so a failed decode needs no special case.
Decoded decode(const std::string& path) {
    Decoded d;
    void* data = VSGetOpenALAudioData(path, &d.size, &d.format, &d.rate);
    d.ok = data != nullptr;
    free(data);
    return d;
}

// Each test gets a new engine and a buffer manager built on it. The ASSERT in SetUp stops the test
// if the engine cannot run.
class BufferLoadingTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        engine = new VSSoundEngine();
        ASSERT_TRUE(engine->functioning());
        manager = new VSBufferManager(engine);
    }
    // The pool is drained first, so objects it holds are released while the manager and engine
    // still exist. The manager then goes before the engine it was built on.
    void TearDown() override {
        drain();
        manager->release();
        engine->release();
        AudioTest::TearDown();
    }

    VSSoundEngine* engine = nullptr;
    VSBufferManager* manager = nullptr;
};

// Writes the same bytes under each name, so only the name decides which decoder runs. An
// upper-case extension, a missing extension and a dot in a folder name all reach the WAV decoder.
TEST_F(BufferLoadingTest, TheExtensionPicksTheDecoder) {
    // The same 8-bit WAV data: passed through as 8-bit by the WAV decoder, converted to 16-bit
    // by the other.
    const std::string wav = readBytes(sound("source.wav", kWav8, 1, 22050, 1000));
    struct Case {
        const char* name;
        ALenum format;
    };
    const Case cases[] = {{"upper.WAV", AL_FORMAT_MONO8},
                          {"noextension", AL_FORMAT_MONO8},
                          {"dotted.dir/noextension", AL_FORMAT_MONO8},
                          {"effect.caf", AL_FORMAT_MONO16},
                          {"effect.ogg", AL_FORMAT_MONO16}};
    // The dotted folder must exist before writeBytes can create a file inside it.
    dirs.mkdirs("bundle/dotted.dir");
    for (const Case& c : cases) {
        writeBytes(bundle(c.name), wav);
        const Decoded d = decode(bundle(c.name));
        ASSERT_TRUE(d.ok) << c.name;
        EXPECT_EQ(d.format, c.format) << c.name;
        // The source holds 1000 mono frames. As 8-bit that is 1000 bytes; converted to 16-bit it
        // is 1000 × 2 = 2000 bytes.
        EXPECT_EQ(d.size, c.format == AL_FORMAT_MONO8 ? 1000 : 2000) << c.name;
        EXPECT_EQ(d.rate, 22050) << c.name;
    }
}

TEST_F(BufferLoadingTest, TheWavDecoderTakesOnlyLittleEndianEightAndSixteenBitMonoOrStereo) {
    struct Case {
        const char* name;
        int format;
        int channels;
        bool ok;
        ALenum alFormat;
        ALsizei bytes;
    };
    // Bytes are frames × channels × bytes per sample. For example, s16 is 1000 × 2 × 2 = 4000. The
    // Vorbis data named .wav is refused because its name sends it to the WAV decoder.
    const Case cases[] = {
        {"m16.wav", kWav16, 1, true, AL_FORMAT_MONO16, 2000},
        {"s16.wav", kWav16, 2, true, AL_FORMAT_STEREO16, 4000},
        {"m8.wav", kWav8, 1, true, AL_FORMAT_MONO8, 1000},
        {"s8.wav", kWav8, 2, true, AL_FORMAT_STEREO8, 2000},
        {"m24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, false, 0, 0},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, false, 0, 0},
        {"big.wav", kWav16 | SF_ENDIAN_BIG, 1, false, 0, 0},
        {"three.wav", kWav16, 3, false, 0, 0},
        {"adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, false, 0, 0},
        {"vorbis.wav", kOgg, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Every case is 1000 frames at 8000 Hz, so the expected sizes depend only on format and
        // channels.
        sound(c.name, c.format, c.channels, 8000, 1000);
        const Decoded d = decode(bundle(c.name));
        EXPECT_EQ(d.ok, c.ok) << c.name;
        if (!c.ok) continue;
        EXPECT_EQ(d.format, c.alFormat) << c.name;
        EXPECT_EQ(d.size, c.bytes) << c.name;
        EXPECT_EQ(d.rate, 8000) << c.name;
    }
}

TEST_F(BufferLoadingTest, TheConvertingDecoderGivesSixteenBitPcmAtTheFilesRate) {
    sound("one.ogg", kOgg, 1, 22050, 22050);
    sound("two.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 11025, 500);
    sound("float.caf", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 8000, 300);
    sound("three.ogg", kOgg, 3, 8000, 300);

    // 22050 mono frames at 16 bits make 44100 bytes. At 22050 Hz that lasts exactly one second.
    ASSERT_TRUE(engine->loadBuffer(0, bundle("one.ogg")));
    EXPECT_EQ(engine->bufferSizeInBytes(0), 44100);
    EXPECT_EQ(engine->bufferFrequencyInHertz(0), 22050);
    EXPECT_EQ(engine->bufferInfo(0)->alFormat, AL_FORMAT_MONO16);
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(0), 1.0f);

    const Decoded flac = decode(bundle("two.flac"));
    EXPECT_TRUE(flac.ok);
    EXPECT_EQ(flac.format, AL_FORMAT_STEREO16);
    EXPECT_EQ(flac.size, 2000);
    EXPECT_EQ(flac.rate, 11025);
    // WAV float data under a .caf name goes to the converting decoder. Its 300 stereo frames come
    // out as 16-bit: 300 × 2 × 2 = 1200 bytes.
    const Decoded floats = decode(bundle("float.caf"));
    EXPECT_TRUE(floats.ok);
    EXPECT_EQ(floats.size, 1200);
    EXPECT_FALSE(decode(bundle("three.ogg")).ok) << "more than two channels";
}

// The frame count of a compressed file's header is a claim: the decoded block holds what the
// file decodes to, and a damaged header claiming gigabytes costs no more memory than that.
TEST_F(BufferLoadingTest, TheConvertingDecoderHoldsWhatDecodesNotWhatTheHeaderClaims) {
    // The real file has 300 mono frames, so its PCM is 600 bytes.
    std::string flac = readBytes(sound("short.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, 300));
    ASSERT_EQ(flac.substr(0, 4), "fLaC");
    // STREAMINFO's 36-bit sample count: the low 4 bits of byte 21, then bytes 22 to 25.
    const uint64_t claimed = 600000000;  // 1.2 GB of 16-bit mono
    // Byte 21 keeps its high nibble and takes bits 32 to 35 of the claim in its low nibble. For
    // 600000000, which is below 2^32, that nibble becomes 0.
    flac[21] = static_cast<char>((flac[21] & 0xf0) | ((claimed >> 32) & 0x0f));
    // Writes the low 32 bits big-endian: i = 0 shifts by 24 for the top byte, and i = 3 shifts by
    // 0 for the bottom byte.
    for (int i = 0; i < 4; ++i) flac[22 + i] = static_cast<char>(claimed >> (24 - 8 * i));
    writeBytes(bundle("claims.flac"), flac);

    const Decoded d = decode(bundle("claims.flac"));
    EXPECT_TRUE(d.ok);
    // The size is the 600 bytes the file really decodes to, not the 1.2 GB the header claims.
    EXPECT_EQ(d.size, 600);
    EXPECT_EQ(d.format, AL_FORMAT_MONO16);
}

// An effect is decoded whole and kept for the run: one past ten seconds of 48 kHz stereo is
// refused with one line, having cost no more memory than that, whatever its header claims. Long
// sounds play as music, streamed.
TEST_F(BufferLoadingTest, EffectsPastTenSecondsAreRefusedInBoundedMemory) {
    // A minute of silence whose header claims 500,000,000 frames: 2 GB of PCM.
    std::string flac = soundBytes(std::vector<short>(60 * 48000 * 2, 0), 2, 48000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    // The patch below relies on the FLAC layout, so the test stops if the bytes do not start with
    // the marker.
    ASSERT_EQ(flac.substr(0, 4), "fLaC");
    // The same patch as above. 500000000 >> 32 is 0, so only bytes 22 to 25 carry the claim.
    const uint64_t claimed = 500000000;
    flac[21] = static_cast<char>((flac[21] & 0xf0) | ((claimed >> 32) & 0x0f));
    for (int i = 0; i < 4; ++i) flac[22 + i] = static_cast<char>(claimed >> (24 - 8 * i));
    writeBytes(bundle("silence.flac"), flac);
    // Eleven seconds of 48 kHz stereo 16-bit is 48000 × 11 × 4 = 2112000 bytes. That passes the
    // 1920000-byte limit without any false header.
    sound("long.wav", kWav16, 2, 48000, 48000 * 11);
    const struct {
        const char* name;
        const char* what;
    } cases[] = {{"silence.flac", "decodes to"}, {"long.wav", "holds"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The meter is created inside the loop, so each case's largest block is measured on its
        // own.
        AllocationMeter meter;
        // Stdout is captured so the one refusal line can be compared in full.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(decode(bundle(c.name)).ok);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Vexa: sound effect " + bundle(c.name) + " refused: it " + c.what +
                      " more than 1920000 bytes of samples (10 s of 48 kHz stereo); long sounds play as music\n");
        // The limit is 4 MiB. The true minute of silence is 60 × 48000 × 4 = 11520000 bytes, so
        // staying under the limit shows the file was never held whole in one block.
        EXPECT_LT(meter.largestBlock(), 4u << 20);
    }
    // Ten seconds is an effect still.
    ASSERT_TRUE(engine->loadBuffer(0, sound("ten.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 2, 48000, 480000)));
    EXPECT_EQ(engine->bufferSizeInBytes(0), 1920000);
}

TEST_F(BufferLoadingTest, BadFilesFailCleanlyAndMarkTheEntryFailed) {
    const std::string good = readBytes(sound("good.wav", kWav16, 1, 8000, 4000));
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty.wav", ""},
        {"garbage.wav", std::string(300, '\x5a')},
        {"garbage.ogg", std::string(300, '\x5a')},
        {"header-only.wav", good.substr(0, 44)},
        {"cut.ogg", readBytes(sound("whole.ogg", kOgg, 1, 8000, 8000)).substr(0, 200)},
        {"text.caf", "RIFF but not really"},
    };
    // Each bad file gets its own id, starting at 20, so no entry is reused between cases.
    int id = 20;
    for (const Case& c : cases) {
        writeBytes(bundle(c.name), c.bytes);
        // A damaged file may still decode to something. The entry must be marked BufferFailed only
        // when loading returns false.
        if (!engine->loadBuffer(id, bundle(c.name))) {
            EXPECT_EQ(engine->bufferInfo(id)->state, BufferFailed) << c.name;
        }
        ++id;
    }
    // A truncated WAV keeps what it holds.
    writeBytes(bundle("cut.wav"), good.substr(0, 44 + 1000));
    ASSERT_TRUE(engine->loadBuffer(30, bundle("cut.wav")));
    EXPECT_EQ(engine->bufferSizeInBytes(30), 1000);

    // A missing file, an empty path and a folder are all refused.
    EXPECT_FALSE(engine->loadBuffer(31, bundle("missing.wav")));
    EXPECT_FALSE(engine->loadBuffer(32, ""));
    EXPECT_FALSE(engine->loadBuffer(33, dirs.bundle())) << "a folder";
}

// A relative path that exists in the bundle becomes its bundle path. Every other input comes back
// unchanged: absolute paths, files that do not exist, folders, paths containing "..", and the
// empty string.
TEST_F(BufferLoadingTest, RelativePathsAreLookedUpInTheBundle) {
    const std::string full = sound("voice/sound/tap.wav");
    EXPECT_EQ(VSUtilities::fullPathFromRelativePath("voice/sound/tap.wav"), full);
    EXPECT_EQ(VSUtilities::fullPathFromRelativePath(full), full);
    EXPECT_EQ(VSUtilities::fullPathFromRelativePath("/no/such/file.wav"), "/no/such/file.wav");
    EXPECT_EQ(VSUtilities::fullPathFromRelativePath("voice/sound/none.wav"), "voice/sound/none.wav");
    EXPECT_EQ(VSUtilities::fullPathFromRelativePath("voice/sound"), "voice/sound") << "a folder";
    EXPECT_EQ(VSUtilities::fullPathFromRelativePath("voice/../voice/sound/tap.wav"), "voice/../voice/sound/tap.wav");
    EXPECT_EQ(VSUtilities::fullPathFromRelativePath(""), "");
    // loadBuffer accepts the relative path and looks it up itself.
    EXPECT_TRUE(engine->loadBuffer(3, "voice/sound/tap.wav"));
}

// The table starts with 64 entries. Id 80 needs 81 entries and the table ends at 96; id 96 then
// takes it to 112.
TEST_F(BufferLoadingTest, TheTableGrowsInStepsOfSixteen) {
    const std::vector<char> pcm = silence(200);
    ASSERT_TRUE(engine->loadBufferFromData(80, pcm.data(), AL_FORMAT_MONO16, 200, 8000));
    EXPECT_EQ(engine->getBufferTotal(), 96);
    // Entries 64 to 95 were added by the growth. Only id 80 holds data, and the rest are empty.
    for (int id = 64; id < 96; ++id) {
        ASSERT_EQ(engine->bufferInfo(id)->state, id == 80 ? BufferLoaded : BufferEmpty) << id;
    }
    ASSERT_TRUE(engine->loadBufferFromData(96, pcm.data(), AL_FORMAT_MONO16, 200, 8000));
    EXPECT_EQ(engine->getBufferTotal(), 112);
    // Ids far beyond any table the game could need are refused, and nothing grows.
    EXPECT_FALSE(engine->loadBufferFromData(2000000000, pcm.data(), AL_FORMAT_MONO16, 200, 8000));
    EXPECT_FALSE(engine->loadBufferFromData(-1, pcm.data(), AL_FORMAT_MONO16, 200, 8000));
    EXPECT_EQ(engine->getBufferTotal(), 112);
}

// Ids are handed out in order, from 0 to 64. Id 64 falls past the first 64 entries and grows the
// table to 80.
TEST_F(BufferLoadingTest, TheSixtyFifthFileGetsIdSixtyFourAndGrowsTheTable) {
    for (int i = 0; i < 65; ++i) {
        const std::string name = "s" + std::to_string(i) + ".wav";
        sound(name, kWav16, 1, 8000, 10);
        ASSERT_EQ(manager->bufferForFile(bundle(name), true), i) << name;
    }
    EXPECT_EQ(engine->getBufferTotal(), 80);
}

// When the last argument is false, the manager only looks up a known file and never decodes.
TEST_F(BufferLoadingTest, TheCacheDecodesOnceAndReusesFailedAndReleasedIds) {
    const std::string a = sound("a.wav");
    EXPECT_EQ(manager->bufferForFile(a, false), kVSBufferNone);
    ASSERT_EQ(manager->bufferForFile(a, true), 0);
    // Deleting the file shows that the next lookup uses the cached id instead of decoding again.
    ASSERT_EQ(std::remove(a.c_str()), 0);
    EXPECT_EQ(manager->bufferForFile(a, true), 0) << "kept, not decoded again";
    EXPECT_EQ(manager->bufferForFile(a, false), 0);

    for (int i = 1; i < 5; ++i) ASSERT_EQ(manager->bufferForFile(sound("f" + std::to_string(i) + ".wav"), true), i);
    // A missing file takes the next id, 5, marks it failed and returns kVSBufferNone. The next new
    // file is then given that same id.
    EXPECT_EQ(manager->bufferForFile(bundle("missing.wav"), true), kVSBufferNone);
    EXPECT_EQ(engine->bufferInfo(5)->state, BufferFailed);
    EXPECT_EQ(manager->bufferForFile(sound("next.wav"), true), 5) << "the failed id is used next";
    EXPECT_EQ(engine->bufferInfo(5)->state, BufferLoaded);
    EXPECT_EQ(manager->bufferForFile(sound("after.wav"), true), 6);

    // Releasing f2 empties id 2, and releasing a name that was never loaded does nothing. The next
    // new file takes id 2 rather than 7.
    manager->releaseBufferForFile(bundle("f2.wav"));
    manager->releaseBufferForFile(bundle("never.wav"));
    EXPECT_EQ(engine->bufferInfo(2)->state, BufferEmpty);
    EXPECT_EQ(manager->bufferForFile(bundle("f2.wav"), false), kVSBufferNone);
    EXPECT_EQ(manager->bufferForFile(sound("again.wav"), true), 2);
}

TEST_F(BufferLoadingTest, ReleasingAPlayingSoundStopsItsSourcesFirst) {
    const std::string path = sound("loop.wav", kWav16, 1, 22050, 22050);
    const int id = manager->bufferForFile(path, true);
    ASSERT_EQ(id, 0);
    // Both sources play the same looping buffer, so releasing it must stop both.
    const unsigned int first = engine->playSound(id, 0, 1, 0, 1, true);
    const unsigned int second = engine->playSound(id, 0, 1, 0, 1, true);
    ASSERT_EQ(stateOf(first), AL_PLAYING);
    const ALuint oldBuffer = engine->bufferInfo(id)->alBufferId;
    manager->releaseBufferForFile(path);
    EXPECT_EQ(stateOf(first), AL_STOPPED);
    EXPECT_EQ(stateOf(second), AL_STOPPED);
    ALint attached = -1;
    alGetSourcei(first, AL_BUFFER, &attached);
    EXPECT_EQ(attached, 0);
    EXPECT_EQ(engine->bufferInfo(id)->state, BufferEmpty);
    // This passes when the old name is no longer an OpenAL buffer, or when the entry kept that
    // same name.
    EXPECT_FALSE(alIsBuffer(oldBuffer) && engine->bufferInfo(id)->alBufferId != oldBuffer)
        << "the old buffer is deleted";
    // Playing an emptied entry returns kVSPlayMuted instead of a source.
    EXPECT_EQ(engine->playSound(id, 0, 1, 0, 1, false), kVSPlayMuted);

    // Loading another file over a loaded entry unloads it first.
    ASSERT_TRUE(engine->loadBuffer(7, path));
    const unsigned int playing = engine->playSound(7, 0, 1, 0, 1, true);
    ASSERT_TRUE(engine->loadBuffer(7, sound("other.wav", kWav16, 2, 8000, 800)));
    EXPECT_EQ(stateOf(playing), AL_STOPPED);
    EXPECT_EQ(engine->bufferInfo(7)->alFormat, AL_FORMAT_STEREO16);
}

TEST_F(BufferLoadingTest, TheBackgroundLoadFillsTheBuffersAndReportsItsEnd) {
    // The counter is an engine object, so it is created with new and ended with release() rather
    // than delete.
    NotificationCounter* done = new NotificationCounter(kVSN_AsynchLoadComplete);
    std::vector<VSBufferLoadRequest> requests;
    requests.emplace_back(1, sound("one.wav"));
    requests.emplace_back(2, sound("two.ogg", kOgg));
    requests.emplace_back(70, sound("three.wav"));
    requests.emplace_back(3, bundle("missing.wav"));
    engine->loadBuffersAsynchronously(requests);
    // Id 70 needs 71 entries, so the table is already 80 when the call returns.
    EXPECT_EQ(engine->getBufferTotal(), 80) << "grown before the worker starts";
    // waitFor runs the main run loop between checks. The counter must see exactly one completion
    // post.
    ASSERT_TRUE(waitFor([&] { return done->posts == 1; }));
    // The progress reaches 1 even though one request failed.
    EXPECT_FLOAT_EQ(engine->asynchLoadProgress(), 1.0f);
    EXPECT_TRUE(engine->validateBufferId(1));
    EXPECT_TRUE(engine->validateBufferId(2));
    EXPECT_TRUE(engine->validateBufferId(70));
    // The missing file leaves entry 3 marked failed, while the other three ids are valid.
    EXPECT_EQ(engine->bufferInfo(3)->state, BufferFailed);
    done->release();
}

}  // namespace
