// The simple audio front the game calls, and the engine beneath it: effects by file name through
// the buffer cache on group 0, music on the background channel, switches and volumes.
#include <AL/al.h>

#include <cstdio>
#include <set>

#include "AudioTestSupport.h"
#include "foundation/VXTypeInfo.h"

using namespace audiotest;

namespace {

// The state starts at 0 so that a query which writes nothing cannot compare equal to the
// AL_PLAYING, AL_PAUSED or AL_STOPPED values the tests expect.
ALint stateOf(ALuint source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

class SimpleAudioEngineTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // The last argument is the frame count: 22050 frames of 16-bit mono make the 44100 bytes
        // that the first test reads back as the size of buffer 0.
        sound("voice/sound/tap.wav", kWav16, 1, 22050, 22050);
        sound("voice/sound/coin.ogg", kOgg, 1, 22050, 4410);
        sound("voice/music/theme.ogg", kOgg, 2, 8000, 16000);
    }
    // All three accessors return shared instances, so anything one call changes is seen by the
    // others for the rest of the test.
    static SimpleAudioEngine* front() { return SimpleAudioEngine::sharedEngine(); }
    static VSSimpleAudioEngine* beneath() { return VSSimpleAudioEngine::sharedEngine(); }
    static VSSoundEngine* engine() { return VSAudioManager::sharedManager()->soundEngine(); }
};

TEST_F(SimpleAudioEngineTest, AnEffectIsDecodedOnceAndPlaysOnTheNextSource) {
    const unsigned int first = front()->playEffect("voice/sound/tap.wav");
    // playEffect returns the OpenAL source name it used, and any value at or above kVSPlayMuted
    // means the play was refused.
    ASSERT_LT(first, kVSPlayMuted);
    EXPECT_EQ(stateOf(first), AL_PLAYING);
    EXPECT_EQ(engine()->bufferSizeInBytes(0), 44100) << "sound id 0, from the bundle";

    // The file is deleted from the bundle so that the second play can only succeed from the cached
    // buffer, not by loading the file again.
    ASSERT_EQ(std::remove(bundle("voice/sound/tap.wav").c_str()), 0);
    const unsigned int second = front()->playEffect("voice/sound/tap.wav");
    ASSERT_LT(second, kVSPlayMuted) << "the buffer is kept";
    // The round-robin choice gives the second play a new source, which leaves the first one still
    // playing.
    EXPECT_NE(second, first);
    EXPECT_EQ(stateOf(first), AL_PLAYING);

    front()->preloadEffect("voice/sound/coin.ogg");
    // coin.ogg takes sound id 1, the next free entry after tap.wav's id 0.
    EXPECT_TRUE(engine()->validateBufferId(1));
    const unsigned int looping = front()->playEffect("voice/sound/coin.ogg", true);
    ALint loops = 0;
    alGetSourcei(looping, AL_LOOPING, &loops);
    EXPECT_EQ(loops, AL_TRUE);

    // stopAllEffects also stops the looping source, not only the sources that play once.
    front()->stopAllEffects();
    EXPECT_EQ(stateOf(first), AL_STOPPED);
    EXPECT_EQ(stateOf(looping), AL_STOPPED);
}

TEST_F(SimpleAudioEngineTest, ThirtyThreeRapidEffectsTakeTheFirstSourceAgain) {
    std::vector<unsigned int> sources;
    // There are 32 sources in group 0, so the 33rd play has to take a source that is still in use.
    for (int i = 0; i < 33; ++i) sources.push_back(front()->playEffect("voice/sound/tap.wav"));
    EXPECT_EQ(std::set<unsigned int>(sources.begin(), sources.begin() + 32).size(), 32u);
    EXPECT_EQ(sources[32], sources[0]);
    EXPECT_EQ(stateOf(sources[0]), AL_PLAYING) << "restarted with the new effect";
}

TEST_F(SimpleAudioEngineTest, AMissingOrRefusedEffectGivesTheMutedValueAndIsTriedAgainLater) {
    EXPECT_EQ(front()->playEffect("voice/sound/later.wav"), kVSPlayMuted);
    // A preload of a missing file must not record a failure that blocks a later play, because the
    // file is added a few lines below.
    front()->preloadEffect("voice/sound/later.wav");
    EXPECT_EQ(front()->playEffect(nullptr), kVSPlayMuted);
    sound("voice/sound/later.wav");
    // The file utilities cache their lookups, so they are purged before the new file can be found.
    vexa::VXFileUtils::sharedFileUtils()->purgeCachedEntries();
    EXPECT_LT(front()->playEffect("voice/sound/later.wav"), kVSPlayMuted) << "each request tries the file again";

    // Disabling through the engine beneath reaches the shared manager, and while it is off even
    // the cached tap.wav is refused.
    beneath()->setEnabled(false);
    EXPECT_FALSE(VSAudioManager::sharedManager()->enabled());
    EXPECT_EQ(front()->playEffect("voice/sound/tap.wav"), kVSPlayMuted);
    EXPECT_EQ(front()->playEffect("voice/sound/later.wav"), kVSPlayMuted);
    beneath()->setEnabled(true);
    EXPECT_LT(front()->playEffect("voice/sound/tap.wav"), kVSPlayMuted);
}

TEST_F(SimpleAudioEngineTest, EffectsCanBeStoppedPausedResumedUnloadedAndHeld) {
    // The arguments after the path are loop, pitch, pan and gain; the pitch and gain checks below
    // show the order.
    const unsigned int a = beneath()->playEffect(bundle("voice/sound/tap.wav"), true, 1.2f, -0.3f, 0.7f);
    float value = 0.0f;
    alGetSourcef(a, AL_PITCH, &value);
    EXPECT_FLOAT_EQ(value, 1.2f);
    alGetSourcef(a, AL_GAIN, &value);
    EXPECT_FLOAT_EQ(value, 0.7f);
    beneath()->pauseEffect(a);
    EXPECT_EQ(stateOf(a), AL_PAUSED);
    beneath()->resumeEffect(a);
    EXPECT_EQ(stateOf(a), AL_PLAYING);
    beneath()->pauseAllEffects();
    EXPECT_EQ(stateOf(a), AL_PAUSED);
    beneath()->resumeAllEffects();
    EXPECT_EQ(stateOf(a), AL_PLAYING);
    beneath()->stopEffect(a);
    EXPECT_EQ(stateOf(a), AL_STOPPED);

    const unsigned int b = beneath()->playEffect(bundle("voice/sound/tap.wav"), true);
    // Unloading stops every source that plays the buffer and empties sound id 0.
    beneath()->unloadEffect(bundle("voice/sound/tap.wav"));
    EXPECT_EQ(stateOf(b), AL_STOPPED);
    EXPECT_FALSE(engine()->validateBufferId(0));

    VSSoundSource* held = beneath()->soundSourceForFile(bundle("voice/sound/coin.ogg"));
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->play());
    // A path with no file gives no handle.
    EXPECT_EQ(beneath()->soundSourceForFile(bundle("voice/sound/none.ogg")), nullptr);
}

TEST_F(SimpleAudioEngineTest, MusicGoesToTheBackgroundChannel) {
    // A preload sets the channel's file and only makes it ready: the music is not playing yet, but
    // it will play.
    front()->preloadBackgroundMusic("voice/music/theme.ogg");
    VSLongAudioSource* channel = VSAudioManager::sharedManager()->backgroundMusic();
    EXPECT_EQ(channel->audioSourceFilePath(), bundle("voice/music/theme.ogg"));
    EXPECT_FALSE(beneath()->isBackgroundMusicPlaying());
    EXPECT_TRUE(beneath()->willPlayBackgroundMusic());

    front()->playBackgroundMusic("voice/music/theme.ogg", true);
    EXPECT_TRUE(beneath()->isBackgroundMusicPlaying());
    // A loop count of -1 means the music repeats without end.
    EXPECT_EQ(channel->numberOfLoops(), -1);
    front()->pauseBackgroundMusic();
    EXPECT_FALSE(beneath()->isBackgroundMusicPlaying());
    front()->resumeBackgroundMusic();
    EXPECT_TRUE(beneath()->isBackgroundMusicPlaying());
    front()->stopBackgroundMusic(true);
    EXPECT_FALSE(beneath()->isBackgroundMusicPlaying());
    // With true passed to stopBackgroundMusic the channel still holds its player.
    EXPECT_NE(channel->audioSourcePlayer(), nullptr) << "the flag releases nothing";
    front()->playBackgroundMusic("voice/music/theme.ogg");
    EXPECT_EQ(channel->numberOfLoops(), 0) << "the front's default plays once";
    front()->stopBackgroundMusic();
    EXPECT_FALSE(beneath()->isBackgroundMusicPlaying());

    beneath()->playBackgroundMusic(bundle("voice/music/theme.ogg"));
    // The engine beneath loops by default, which is the opposite of the front.
    EXPECT_EQ(channel->numberOfLoops(), -1) << "the path-only form loops";
    beneath()->rewindBackgroundMusic();
    // A rewind leaves the channel unpaused.
    EXPECT_FALSE(channel->paused());
}

TEST_F(SimpleAudioEngineTest, VolumesAndSwitchesPassThroughUnclamped) {
    EXPECT_FLOAT_EQ(beneath()->backgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(beneath()->effectsVolume(), 1.0f);
    front()->playBackgroundMusic("voice/music/theme.ogg", true);
    beneath()->setBackgroundMusicVolume(0.4f);
    EXPECT_FLOAT_EQ(beneath()->backgroundMusicVolume(), 0.4f);
    // The music volume is passed on to the background channel's player.
    EXPECT_FLOAT_EQ(VSAudioManager::sharedManager()->backgroundMusic()->audioSourcePlayer()->volume(), 0.4f);
    beneath()->setEffectsVolume(0.5f);
    float listener = 0.0f;
    alGetListenerf(AL_GAIN, &listener);
    // The effects volume is the OpenAL listener gain.
    EXPECT_FLOAT_EQ(listener, 0.5f);
    beneath()->setEffectsVolume(1.5f);
    EXPECT_FLOAT_EQ(beneath()->effectsVolume(), 1.5f);
    beneath()->setBackgroundMusicVolume(-2.0f);
    // Neither volume is clamped: 1.5 and -2.0 are stored as they are.
    EXPECT_FLOAT_EQ(beneath()->backgroundMusicVolume(), -2.0f);

    beneath()->setMute(true);
    EXPECT_TRUE(beneath()->mute());
    EXPECT_TRUE(VSAudioManager::sharedManager()->mute());
    // While muted, effectsVolume still reports 1.5, the gain to restore when mute is turned off.
    EXPECT_FLOAT_EQ(beneath()->effectsVolume(), 1.5f) << "the gain to restore";
    beneath()->setMute(false);
    EXPECT_FALSE(VSAudioManager::sharedManager()->mute());
}

TEST_F(SimpleAudioEngineTest, TheTypeIdentifierIsTheHashOfTheTypeName) {
    const int64_t id = front()->getClassTypeInfo();
    EXPECT_EQ(front()->getClassTypeInfo(), id);
    // The identifier is the hash of the type name string, widened from an unsigned value, so it
    // can never be negative.
    EXPECT_EQ(id, static_cast<int64_t>(vexa::vxTypeNameHash("N9VexaSound17SimpleAudioEngineE")));
    EXPECT_GE(id, 0) << "widened without sign";
    // This pins the hash function to a fixed result for a fixed input.
    EXPECT_EQ(vexa::vxTypeNameHash("abc"), 1688251520u);
    EXPECT_EQ(SimpleAudioEngine::sharedEngine(), front());
}

}  // namespace
