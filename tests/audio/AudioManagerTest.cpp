// The audio manager and its long-audio channels, with music streamed through the player stand-in
// on the null device: modes, play, pause, resume, stop, loops and the end of playback, mute and
// enable, session interruptions and the application's resign.
#include <AL/al.h>
#include <AL/alc.h>

#include <thread>

#include "AudioTestSupport.h"

using namespace audiotest;

namespace {

// Starts at -1, so a query that writes nothing returns a value no test expects.
float listenerGain() {
    float gain = -1.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

// Elapsed seconds on the steady clock, which changes to the wall clock do not move.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Records how many completions arrived and the thread of the last one, so a test can compare it
// with its own thread.
class FinishListener : public vexa::VXObject {
public:
    void finished() {
        ++calls;
        thread = std::this_thread::get_id();
    }
    int calls = 0;
    std::thread::id thread;
};

class AudioManagerTest : public AudioTest {
protected:
    // The base set-up runs first; ending the manager then makes each test build a new shared
    // manager with the configured mode.
    void SetUp() override {
        AudioTest::SetUp();
        VSAudioManager::end();
        // The long file outlasts the pauses and waits below, while the short one keeps completion
        // timings quick.
        music = sound("voice/music/theme.ogg", kOgg, 2, 8000, 16000);  // 2 s
        shortMusic = sound("voice/music/jingle.wav", kWav16, 1, 8000, 800);  // 0.1 s
    }
    void TearDown() override {
        // Puts the configured mode back to ModeAmbientOrSolo, so a test that configures another
        // mode does not pass it on to the next.
        VSAudioManager::configure(ModeAmbientOrSolo);
        AudioTest::TearDown();
    }
    static VSAudioManager* manager() { return VSAudioManager::sharedManager(); }
    // Null until channel 0 has opened a file, and still null after a file that cannot be opened.
    static VSAudioPlayer* player() { return manager()->backgroundMusic()->audioSourcePlayer(); }
    /** A second of silence as sound 0 of the manager's engine. */
    static void loadEffect() {
        // 16000 bytes of 16-bit mono at 8000 Hz are 8000 samples, the one second named above.
        const std::vector<char> pcm = silence(16000);
        ASSERT_TRUE(manager()->soundEngine()->loadBufferFromData(0, pcm.data(), AL_FORMAT_MONO16, 16000, 8000));
    }
    // Results below kVSPlayMuted count as a started effect in these tests, while kVSPlayMuted and
    // kVSPlayNoSource are the refusals they check for.
    static unsigned int playEffect() { return manager()->soundEngine()->playSound(0, 0, 1, 0, 1, true); }

    std::string music;
    std::string shortMusic;
};

TEST_F(AudioManagerTest, TheModeChoosesTheCategoryAndWhetherMusicPlays) {
    struct Case {
        int mode;
        bool otherAudio;
        const char* category;
        bool music;
    };
    // Modes 7 and -1 are outside the named ones and act like ModeAmbientOrSolo: solo ambient with
    // music when no other audio plays, ambient without music when it does.
    const Case cases[] = {
        {ModeAmbient, false, AVAudioSessionCategoryAmbient, false},
        {ModeSoloAmbient, true, AVAudioSessionCategorySoloAmbient, true},
        {ModeAmbientOrSolo, false, AVAudioSessionCategorySoloAmbient, true},
        {ModeAmbientOrSolo, true, AVAudioSessionCategoryAmbient, false},
        {ModePlayback, false, AVAudioSessionCategoryPlayback, true},
        {ModePlayAndRecord, false, AVAudioSessionCategoryPlayAndRecord, true},
        {7, false, AVAudioSessionCategorySoloAmbient, true},
        {-1, true, AVAudioSessionCategoryAmbient, false},
    };
    for (const Case& c : cases) {
        VSAudioSession::sharedInstance()->setOtherAudioPlaying(c.otherAudio);
        // A private manager for each case, released at the end, still sets the shared session's
        // category.
        VSAudioManager* m = new VSAudioManager(static_cast<AudioManagerMode>(c.mode));
        EXPECT_EQ(m->audioSessionCategory(), c.category) << c.mode;
        EXPECT_EQ(VSAudioSession::sharedInstance()->category(), c.category) << c.mode;
        EXPECT_EQ(m->willPlayBackgroundMusic(), c.music) << c.mode;
        EXPECT_FALSE(m->isDeviceMuted());
        m->release();
    }
}

TEST_F(AudioManagerTest, TheSharedManagerIsMadeOnceAndAnnounced) {
    NotificationCounter* made = new NotificationCounter(kVSN_AudioManagerInitialised);
    // SetUp ended any earlier manager, so the state stays None until the first request.
    EXPECT_EQ(VSAudioManager::sharedManagerState(), ManagerStateNone);
    VSAudioManager::configure(ModePlayback);
    VSAudioManager* first = VSAudioManager::sharedManager();
    EXPECT_EQ(VSAudioManager::sharedManager(), first);
    EXPECT_EQ(VSAudioManager::sharedManagerState(), ManagerStateReady);
    EXPECT_EQ(first->mode(), ModePlayback);
    // Two calls to sharedManager post one notification.
    EXPECT_EQ(made->posts, 1);
    EXPECT_TRUE(first->soundEngine()->functioning());
    EXPECT_EQ(first->backgroundMusic(), first->audioSourceForChannel(0));
    EXPECT_TRUE(first->audioSourceForChannel(0)->backgroundMusic());
    EXPECT_FALSE(first->audioSourceForChannel(1)->backgroundMusic());
    // Only channels 0 and 1 exist, and channel 0 is the background music one; channels 2 and -1
    // give null, as does loading into channel 3.
    EXPECT_EQ(first->audioSourceForChannel(2), nullptr);
    EXPECT_EQ(first->audioSourceForChannel(-1), nullptr);
    EXPECT_EQ(first->audioSourceLoad(music, 3), nullptr);
    made->release();
}

TEST_F(AudioManagerTest, AnAsynchronousStartMakesTheManagerOnAWorkerThread) {
    NotificationCounter* made = new NotificationCounter(kVSN_AudioManagerInitialised);
    VSAudioManager::initAsynchronously(ModeSoloAmbient);
    ASSERT_TRUE(waitFor([] { return VSAudioManager::sharedManagerState() == ManagerStateReady; }));
    ASSERT_TRUE(waitFor([&] { return made->posts == 1; }));
    // A second asynchronous start after the manager is ready is ignored: the mode and the
    // notification count stay.
    VSAudioManager::initAsynchronously(ModePlayback);
    EXPECT_EQ(manager()->mode(), ModeSoloAmbient);
    EXPECT_EQ(made->posts, 1);
    made->release();
}

TEST_F(AudioManagerTest, WhileOtherAudioPlaysMusicLoadsButNeverPlaysAndEffectsStillDo) {
    VSAudioSession::sharedInstance()->setOtherAudioPlaying(true);
    // Other audio playing at creation puts the manager in ambient mode, so music gets a player but
    // does not start, and pause and resume do not start it either.
    manager()->playBackgroundMusic(music, true);
    EXPECT_NE(player(), nullptr) << "loaded";
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    manager()->pauseBackgroundMusic();
    manager()->resumeBackgroundMusic();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    VSAudioSession::sharedInstance()->setOtherAudioPlaying(false);
    manager()->playBackgroundMusic(music, true);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying()) << "decided once, at creation";
    loadEffect();
    // Effects do not depend on the music decision.
    EXPECT_LT(playEffect(), kVSPlayMuted);
}

TEST_F(AudioManagerTest, MusicPlaysPausesResumesAndStops) {
    manager()->playBackgroundMusic(music, true);
    VSLongAudioSource* channel = manager()->backgroundMusic();
    // Looping music asks for -1 loops on both the channel and its player; non-looping play below
    // asks for 0.
    EXPECT_EQ(channel->numberOfLoops(), -1);
    EXPECT_EQ(player()->numberOfLoops(), -1);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    ASSERT_TRUE(waitFor([] { return player()->currentTime() > 0.1; })) << "the stream advances";

    manager()->pauseBackgroundMusic();
    EXPECT_TRUE(channel->paused());
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    // The held time is sampled 60 ms after the pause, and 150 ms later it may differ by at most 10
    // ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const double heldAt = player()->currentTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_NEAR(player()->currentTime(), heldAt, 0.01) << "a paused stream holds";
    manager()->resumeBackgroundMusic();
    EXPECT_FALSE(channel->paused());
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());

    manager()->stopBackgroundMusic();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    manager()->resumeBackgroundMusic();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying()) << "only paused music resumes";

    // After a stop, playing again with looping off starts the same file.
    manager()->playBackgroundMusic(music, false);
    EXPECT_EQ(channel->numberOfLoops(), 0);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, PlayingTheLoadedFileAgainRestartsItFromItsStart) {
    manager()->playBackgroundMusic(music, true);
    VSAudioPlayer* first = player();
    ASSERT_TRUE(waitFor([] { return player()->currentTime() > 0.3; }));
    // Playing the loaded file again reuses its player and sets its time back near zero; rewind
    // does the same.
    manager()->playBackgroundMusic(music, true);
    EXPECT_EQ(player(), first) << "the same player";
    EXPECT_LT(player()->currentTime(), 0.1);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    manager()->rewindBackgroundMusic();
    EXPECT_LT(player()->currentTime(), 0.1);
}

TEST_F(AudioManagerTest, PreloadingFiveFilesLeavesTheLastLoaded) {
    VSLongAudioSource* channel = manager()->backgroundMusic();
    // A fresh channel holds no file and does not play.
    EXPECT_EQ(channel->state(), LongAudioEmpty);
    EXPECT_FALSE(channel->isPlaying());
    for (int i = 0; i < 5; ++i) {
        const std::string name = "voice/music/m" + std::to_string(i) + ".wav";
        sound(name, kWav16, 1, 8000, 400);
        manager()->preloadBackgroundMusic(name);
    }
    // Each preload replaces the last, so only the fifth name remains, loaded but not playing.
    EXPECT_EQ(channel->state(), LongAudioLoaded);
    EXPECT_EQ(channel->audioSourceFilePath(), "voice/music/m4.wav");
    ASSERT_NE(player(), nullptr);
    // The relative name is resolved against the bundle folder for the player's url.
    EXPECT_EQ(player()->url(), bundle("voice/music/m4.wav")) << "resolved in the bundle";
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, MusicEndsAfterItsLoopsAndTellsTheListenerOnTheMainThread) {
    FinishListener* listener = new FinishListener();
    manager()->setBackgroundMusicCompletionListener(listener, callfunc_selector(FinishListener::finished));

    auto start = std::chrono::steady_clock::now();
    // The jingle lasts 0.1 s; the lower bound of 0.09 s leaves a small margin below it.
    manager()->playBackgroundMusic(shortMusic, false);
    ASSERT_TRUE(waitFor([&] { return listener->calls == 1; }));
    EXPECT_GE(secondsSince(start), 0.09);
    // The completion arrives on the test's own thread.
    EXPECT_EQ(listener->thread, std::this_thread::get_id());
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());

    // Two repeats after the first play: three times the length.
    manager()->backgroundMusic()->setNumberOfLoops(2);
    // Three plays of 0.1 s make 0.3 s, checked against a lower bound of 0.28 s.
    start = std::chrono::steady_clock::now();
    manager()->backgroundMusic()->play();
    ASSERT_TRUE(waitFor([&] { return listener->calls == 2; }));
    EXPECT_GE(secondsSince(start), 0.28);

    // Looping music plays until stopped.
    manager()->playBackgroundMusic(shortMusic, true);
    // Looping music sends no completion within 0.6 s, and the stop that follows sends none either.
    EXPECT_FALSE(waitFor([&] { return listener->calls == 3; }, 0.6));
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    manager()->stopBackgroundMusic();
    EXPECT_FALSE(waitFor([&] { return listener->calls == 3; }, 0.2));

    // The listener is cleared from the manager before the test releases its own reference.
    manager()->setBackgroundMusicCompletionListener(nullptr, nullptr);
    listener->release();
}

TEST_F(AudioManagerTest, AFileThatCannotBeOpenedLeavesTheChannelSilent) {
    dirs.write("bundle/voice/music/broken.ogg", "not a sound at all");
    // One file exists but holds text; the other is an absolute bundle path to a file that is not
    // there.
    manager()->playBackgroundMusic("voice/music/broken.ogg", true);
    manager()->playBackgroundMusic(bundle("voice/music/missing.ogg"), true);
    VSLongAudioSource* channel = manager()->backgroundMusic();
    // The channel counts as loaded even without a player; the controls below then run on a channel
    // that has none, and music stays off.
    EXPECT_EQ(channel->state(), LongAudioLoaded);
    EXPECT_EQ(channel->audioSourcePlayer(), nullptr);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    manager()->pauseBackgroundMusic();
    manager()->resumeBackgroundMusic();
    manager()->rewindBackgroundMusic();
    manager()->stopBackgroundMusic();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, MutingSilencesTheEffectsAndBothChannels) {
    manager()->playBackgroundMusic(music, true);
    manager()->audioSourceLoad(shortMusic, 1);
    manager()->backgroundMusic()->setVolume(0.8f);
    // Mute zeroes the listener gain and each channel player's volume, but the music keeps running.
    manager()->setMute(true);
    EXPECT_FLOAT_EQ(listenerGain(), 0.0f);
    EXPECT_FLOAT_EQ(player()->volume(), 0.0f);
    EXPECT_FLOAT_EQ(manager()->audioSourceForChannel(1)->audioSourcePlayer()->volume(), 0.0f);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying()) << "muted music keeps playing";
    // Muting a second time leaves mute set.
    manager()->setMute(true);
    EXPECT_TRUE(manager()->mute());

    // Muted, a new file stays silent and does not start.
    manager()->playBackgroundMusic(shortMusic, true);
    EXPECT_FLOAT_EQ(player()->volume(), 0.0f);
    manager()->playBackgroundMusic(music, true);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());

    // Unmuting restores each channel's own volume: the 0.8 set on channel 0 and the unchanged 1.0
    // on channel 1.
    manager()->setMute(false);
    EXPECT_FLOAT_EQ(listenerGain(), 1.0f);
    EXPECT_FLOAT_EQ(player()->volume(), 0.8f);
    EXPECT_FLOAT_EQ(manager()->audioSourceForChannel(1)->audioSourcePlayer()->volume(), 1.0f);
}

TEST_F(AudioManagerTest, DisablingStopsEffectsAndRewindsTheChannels) {
    loadEffect();
    manager()->playBackgroundMusic(music, true);
    ASSERT_TRUE(waitFor([] { return player()->currentTime() > 0.1; }));
    // Disabling turns off the sound engine, so effects are refused with kVSPlayMuted, and stops
    // the music with its time set back under 0.05 s.
    manager()->setEnabled(false);
    EXPECT_FALSE(manager()->soundEngine()->enabled());
    EXPECT_EQ(playEffect(), kVSPlayMuted);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    EXPECT_LT(player()->currentTime(), 0.05);
    // While disabled, neither play nor resume starts music; enabling again lets both effects and
    // music play.
    manager()->playBackgroundMusic(music, true);
    manager()->resumeBackgroundMusic();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying()) << "a disabled channel does not play";
    manager()->setEnabled(true);
    EXPECT_LT(playEffect(), kVSPlayMuted);
    manager()->playBackgroundMusic(music, true);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, AnInterruptionTakesTheContextAndTheMusicAndGivesThemBack) {
    VSAudioSession* session = VSAudioSession::sharedInstance();
    loadEffect();
    manager()->playBackgroundMusic(music, true);
    // Channel 1 loops endlessly, so it is still playing when the interruption begins.
    manager()->audioSourceLoad(shortMusic, 1)->setNumberOfLoops(-1);
    manager()->audioSourceForChannel(1)->play();

    // Beginning the interruption clears the current OpenAL context, deactivates the session and
    // stops both channels.
    session->beginInterruption();
    EXPECT_TRUE(manager()->interrupted());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(session->isActive());
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    EXPECT_FALSE(manager()->audioSourceForChannel(1)->isPlaying());

    // Ending it restores the engine's context, reactivates the session, restarts both channels and
    // lets effects play again.
    session->endInterruption();
    EXPECT_FALSE(manager()->interrupted());
    EXPECT_EQ(alcGetCurrentContext(), manager()->soundEngine()->openALContext());
    EXPECT_TRUE(session->isActive());
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    EXPECT_TRUE(manager()->audioSourceForChannel(1)->isPlaying());
    EXPECT_LT(playEffect(), kVSPlayMuted);
}

TEST_F(AudioManagerTest, AfterAnInterruptionOnlyTheSecondChannelRestartsWhenMusicMayNotPlay) {
    // In ambient mode background music is not meant to play, yet channel 0 is started directly
    // through audioSourceLoad.
    VSAudioManager::configure(ModeAmbient);
    manager()->audioSourceLoad(music, 0)->play();
    manager()->audioSourceLoad(shortMusic, 1)->setNumberOfLoops(-1);
    manager()->audioSourceForChannel(1)->play();
    ASSERT_TRUE(manager()->isBackgroundMusicPlaying());
    VSAudioSession::sharedInstance()->beginInterruption();
    VSAudioSession::sharedInstance()->endInterruption();
    // After the interruption channel 0 stays stopped while channel 1 restarts.
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    EXPECT_TRUE(manager()->audioSourceForChannel(1)->isPlaying());
}

TEST_F(AudioManagerTest, AnEffectThatFailsDuringAnInterruptionBringsTheContextBack) {
    loadEffect();
    // Two interruptions in a row still leave no current context.
    manager()->audioSessionInterrupted();
    manager()->audioSessionInterrupted();
    ASSERT_EQ(alcGetCurrentContext(), nullptr);
    // An effect played during the interruption fails with kVSPlayNoSource but ends the
    // interruption and restores the context, so the next effect plays.
    EXPECT_EQ(playEffect(), kVSPlayNoSource);
    EXPECT_FALSE(manager()->interrupted());
    EXPECT_EQ(alcGetCurrentContext(), manager()->soundEngine()->openALContext());
    EXPECT_LT(playEffect(), kVSPlayMuted);
}

// The manager waits half a second before each of ten further activations, on the calling
// thread, and gives the effects their context back whatever the outcome.
TEST_F(AudioManagerTest, AReactivationThatKeepsFailingIsTriedTenMoreTimesHalfASecondApart) {
    VSAudioSession* session = VSAudioSession::sharedInstance();
    manager()->audioSessionInterrupted();
    // A hundred failures exceed every attempt the manager makes.
    session->failNextActivations(100);
    const int before = session->activationAttempts();
    const auto start = std::chrono::steady_clock::now();
    manager()->audioSessionResumed();
    // Ten waits of half a second add up to at least 5 s.
    EXPECT_GE(secondsSince(start), 5.0);
    // One first activation plus ten retries makes 11 attempts.
    EXPECT_EQ(session->activationAttempts() - before, 11);
    EXPECT_FALSE(session->isActive());
    // The context comes back even though the session stayed inactive.
    EXPECT_EQ(alcGetCurrentContext(), manager()->soundEngine()->openALContext());

    manager()->audioSessionInterrupted();
    // With one failure queued, the second attempt succeeds, making 2 attempts.
    session->failNextActivations(1);
    const int second = session->activationAttempts();
    manager()->audioSessionResumed();
    EXPECT_EQ(session->activationAttempts() - second, 2) << "stops at the first success";
    EXPECT_TRUE(session->isActive());
}

TEST_F(AudioManagerTest, ResignHandlingFollowsTheApplicationOnlyWhenAsked) {
    VSNotificationCenter* center = VSNotificationCenter::defaultCenter();
    manager()->playBackgroundMusic(music, true);
    // Until setResignBehavior asks for it, the resign notification is not observed.
    center->postNotification(UIApplicationWillResignActiveNotification);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying()) << "not observed yet";

    // Stop-and-restart switches to ambient on resign and marks the music system-paused; becoming
    // active restores solo ambient and plays the music again.
    manager()->setResignBehavior(ResignStopAndRestart, true);
    center->postNotification(UIApplicationWillResignActiveNotification);
    EXPECT_EQ(VSAudioSession::sharedInstance()->category(), AVAudioSessionCategoryAmbient);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    EXPECT_TRUE(manager()->backgroundMusic()->systemPaused());
    center->postNotification(UIApplicationDidBecomeActiveNotification);
    EXPECT_EQ(VSAudioSession::sharedInstance()->category(), AVAudioSessionCategorySoloAmbient);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    EXPECT_FALSE(manager()->backgroundMusic()->systemPaused());

    // Stop-all stops the music on resign and does not restart it when the application becomes
    // active.
    manager()->setResignBehavior(ResignStopAll, true);
    center->postNotification(UIApplicationWillResignActiveNotification);
    center->postNotification(UIApplicationDidBecomeActiveNotification);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());

    manager()->playBackgroundMusic(music, true);
    // The terminate notification also stops the music while the behaviour is observed.
    center->postNotification(UIApplicationWillTerminateNotification);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, AnInterruptTargetGroupMutesAndEnablesItsTargetsTogether) {
    VSAudioInterruptTargetGroup* group = new VSAudioInterruptTargetGroup();
    VSSoundEngine* engine = manager()->soundEngine();
    VSLongAudioSource* channel = manager()->audioSourceForChannel(1);
    group->setMute(true);
    // A target added to a muted group is muted at once.
    group->addAudioInterruptTarget(engine);
    EXPECT_TRUE(engine->mute()) << "a new target takes the group's values";
    group->addAudioInterruptTarget(channel);
    EXPECT_TRUE(channel->mute());
    group->setMute(false);
    EXPECT_FALSE(group->mute());
    EXPECT_FALSE(engine->mute());
    EXPECT_FALSE(channel->mute());
    // The group's enable and mute settings reach every member.
    group->setEnabled(false);
    EXPECT_FALSE(engine->enabled());
    EXPECT_FALSE(channel->enabled());
    group->removeAudioInterruptTarget(engine);
    group->setEnabled(true);
    // A removed target keeps the last value the group gave it.
    EXPECT_FALSE(engine->enabled()) << "removed";
    EXPECT_TRUE(channel->enabled());
    // The engine belongs to the shared manager, so it is enabled again by hand after leaving the
    // group.
    engine->setEnabled(true);
    group->release();
}

}  // namespace
