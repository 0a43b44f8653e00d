// The OpenAL sound engine on the null device: start-up, round-robin source choice, source
// groups, the two refusal values, handles, mute and transport.
#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "foundation/VXArray.h"
#include "foundation/VXFloat.h"
#include "foundation/VXInteger.h"
#include "foundation/VXString.h"

using namespace audiotest;

namespace {

// The state starts at 0 so that a query which writes nothing matches none of the source states the
// tests expect.
ALint stateOf(ALuint source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

float listenerGain() {
    // The gain starts at -1 so that a failed read cannot be mistaken for the 0 gain that mute
    // sets.
    float gain = -1.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

class SoundEngineTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // Each test gets its own engine. SetUp then loads buffer 0 and nothing else, so every
        // other sound id starts empty.
        engine = new VSSoundEngine();
        ASSERT_TRUE(engine->functioning());
        // Sound 0: one second of 16-bit mono silence.
        const std::vector<char> pcm = silence(88200);
        // 88200 bytes of 16-bit mono at 44100 Hz is 44100 frames, which is one second of sound.
        ASSERT_TRUE(engine->loadBufferFromData(0, pcm.data(), AL_FORMAT_MONO16, 88200, 44100));
    }
    void TearDown() override {
        // drain runs before release, so that objects the test left behind, such as handles, go
        // while the engine still exists.
        drain();
        engine->release();
        AudioTest::TearDown();
    }
    // Sound 0 plays at pitch 1, pan 0 and gain 1. It loops by default, so each source stays busy
    // until it is stopped.
    unsigned int play(int group, bool loop = true) { return engine->playSound(0, group, 1.0f, 0.0f, 1.0f, loop); }
    /** The source names of group 0 in slot order (plays each once). */
    std::vector<unsigned int> sourcesInOrder() {
        std::vector<unsigned int> names;
        // On a fresh engine, 32 plays start at slot 0 and wrap back to it, so later plays start
        // again from names[0].
        for (int i = 0; i < engine->sourceTotal(); ++i) names.push_back(play(0, false));
        engine->stopAllSounds();
        return names;
    }

    VSSoundEngine* engine = nullptr;
};

TEST_F(SoundEngineTest, StartsWithThirtyTwoSourcesInOneGroup) {
    EXPECT_EQ(engine->sourceTotal(), 32);
    EXPECT_EQ(engine->sourceGroupTotal(), 1u);
    EXPECT_EQ(engine->getBufferTotal(), 64);
    EXPECT_TRUE(engine->getGainWorks());
    EXPECT_TRUE(engine->enabled());
    EXPECT_FALSE(engine->mute());
    EXPECT_FLOAT_EQ(engine->masterGain(), 1.0f);
    EXPECT_FLOAT_EQ(engine->asynchLoadProgress(), 0.0f);
    EXPECT_EQ(alcGetCurrentContext(), engine->openALContext());
    // Only buffer 0 is loaded, so entries 1 to 63 of the 64-entry table are empty.
    for (int id = 1; id < 64; ++id) ASSERT_EQ(engine->bufferInfo(id)->state, BufferEmpty) << id;
}

TEST_F(SoundEngineTest, ThirtyThreePlaysCycleThroughTheSourcesAndTakeTheFirstAgain) {
    std::vector<unsigned int> sources;
    for (int i = 0; i < 33; ++i) sources.push_back(play(0));
    EXPECT_EQ(std::set<unsigned int>(sources.begin(), sources.begin() + 32).size(), 32u);
    for (unsigned int s : sources) ASSERT_LT(s, kVSPlayMuted);
    EXPECT_EQ(sources[32], sources[0]) << "the least recently chosen source is taken";
    EXPECT_EQ(stateOf(sources[0]), AL_PLAYING);
    // The order is the slot order, again and again.
    for (int i = 0; i < 32; ++i) ASSERT_EQ(play(0), sources[(i + 1) % 32]) << i;
}

TEST_F(SoundEngineTest, NonInterruptibleGroupRefusesWhileAllItsSourcesPlay) {
    const std::vector<unsigned int> names = sourcesInOrder();
    const int sizes[] = {28, 4};
    // Groups take consecutive slots, so group 1 is slots 28 to 31, which are names[28] to
    // names[31].
    engine->defineSourceGroups(sizes, 2);
    engine->setSourceGroupNonInterruptible(1, true);
    // Four looping plays fill the group, and the search start wraps back to slot 28.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(play(1), names[28 + i]);
    // A non-interruptible group refuses with kVSPlayNoSource instead of taking a busy source.
    EXPECT_EQ(play(1), kVSPlayNoSource);

    // Free the second slot: it is found, and the next search starts after it.
    engine->stopSound(names[29]);
    EXPECT_EQ(play(1), names[29]);
    EXPECT_EQ(play(1), kVSPlayNoSource);
    // A search that found nothing leaves the start where it was: the third slot comes before
    // the first.
    engine->stopSound(names[28]);
    engine->stopSound(names[30]);
    EXPECT_EQ(play(1), names[30]);
    EXPECT_EQ(play(1), names[28]);
}

TEST_F(SoundEngineTest, RefusedRequestsGiveTheMutedValueAndMissingSourcesTheOther) {
    EXPECT_FALSE(engine->loadBufferFromData(2, nullptr, AL_FORMAT_MONO16, 0, 44100));
    // Null data with zero bytes fails the load and marks the entry BufferFailed instead of leaving
    // it empty.
    EXPECT_EQ(engine->bufferInfo(2)->state, BufferFailed);
    struct Case {
        int soundId;
        int group;
        unsigned int expected;
        const char* what;
    };
    // A problem with the sound id gives kVSPlayMuted, and a problem with the group gives
    // kVSPlayNoSource.
    const Case cases[] = {
        {1, 0, kVSPlayMuted, "empty entry"},     {2, 0, kVSPlayMuted, "failed entry"},
        {-1, 0, kVSPlayMuted, "negative id"},    {64, 0, kVSPlayMuted, "id beyond the table"},
        {0, 1, kVSPlayNoSource, "no such group"}, {0, -1, kVSPlayNoSource, "negative group"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine->playSound(c.soundId, c.group, 1, 0, 1, false), c.expected) << c.what;
    }
    EXPECT_FALSE(engine->validateBufferId(1));
    EXPECT_TRUE(engine->validateBufferId(0));

    const unsigned int playing = play(0);
    engine->setEnabled(false);
    // Disabling the engine stops the source that was playing, and later plays are refused with the
    // muted value.
    EXPECT_EQ(stateOf(playing), AL_STOPPED) << "disabling stops everything";
    EXPECT_EQ(play(0), kVSPlayMuted);
    engine->setEnabled(true);
    EXPECT_LT(play(0), kVSPlayMuted);
}

TEST_F(SoundEngineTest, ASilencedGroupStopsAndRefusesUntilItIsLetPlayAgain) {
    const unsigned int playing = play(0);
    // Passing true to setSourceGroupEnabled silences the group: its sources stop and plays are
    // refused. Passing false lets it play again.
    engine->setSourceGroupEnabled(0, true);
    EXPECT_TRUE(engine->sourceGroupEnabled(0));
    EXPECT_EQ(stateOf(playing), AL_STOPPED);
    EXPECT_EQ(play(0), kVSPlayMuted);
    engine->setSourceGroupEnabled(0, false);
    EXPECT_FALSE(engine->sourceGroupEnabled(0));
    EXPECT_LT(play(0), kVSPlayMuted);
    // Ids outside the table are ignored.
    engine->setSourceGroupEnabled(3, true);
    EXPECT_FALSE(engine->sourceGroupEnabled(3));
}

TEST_F(SoundEngineTest, GroupsTakeConsecutiveSourcesCutToTheSourcesThereAre) {
    const std::vector<unsigned int> names = sourcesInOrder();
    const unsigned int playing = play(0);
    const int sizes[] = {4, 8};
    // Group 0 is slots 0 to 3 and group 1 is slots 4 to 11, so group 1 starts at names[4].
    engine->defineSourceGroups(sizes, 2);
    EXPECT_EQ(stateOf(playing), AL_STOPPED) << "a redefinition stops all sounds";
    EXPECT_EQ(engine->sourceGroupTotal(), 2u);
    EXPECT_EQ(play(1), names[4]);
    EXPECT_EQ(play(0), names[0]);

    const int tooMany[] = {30, 10};
    // The 30 sources of group 0 leave only slots 30 and 31 for group 1. The third looping play
    // takes slot 30 again, because the group is interruptible.
    engine->defineSourceGroups(tooMany, 2);
    EXPECT_EQ(play(1), names[30]);
    EXPECT_EQ(play(1), names[31]);
    EXPECT_EQ(play(1), names[30]) << "the second group holds the two sources left";

    const int negative[] = {-3, 2};
    // A negative size gives group 0 no sources, and group 1 starts at slot 0.
    engine->defineSourceGroups(negative, 2);
    EXPECT_EQ(play(0), kVSPlayNoSource);
    EXPECT_EQ(play(1), names[0]);

    vexa::VXArray* list = vexa::VXArray::create();
    list->addObject(vexa::VXInteger::create(2));
    list->addObject(vexa::VXString::create("5"));
    list->addObject(vexa::VXFloat::create(3.7f));
    // The integer 2 gives group 0 slots 0 and 1, and the text "5" counts as 0, so group 2 starts
    // at slot 2.
    engine->defineSourceGroups(list);
    EXPECT_EQ(engine->sourceGroupTotal(), 3u);
    EXPECT_EQ(play(1), kVSPlayNoSource) << "a text entry counts as 0";
    EXPECT_EQ(play(2), names[2]);
}

TEST_F(SoundEngineTest, AHandleLocksItsSourceUntilItGoes) {
    const std::vector<unsigned int> names = sourcesInOrder();
    // After sourcesInOrder the search is at slot 0, so the handle locks names[0].
    VSSoundSource* handle = engine->soundSourceForSound(0, 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->sourceId(), names[0]);
    EXPECT_EQ(handle->soundId(), 0);
    EXPECT_FLOAT_EQ(handle->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(handle->gain(), 1.0f);
    EXPECT_FLOAT_EQ(handle->pan(), 0.0f);
    EXPECT_FALSE(handle->looping());
    EXPECT_FLOAT_EQ(handle->durationInSeconds(), 1.0f);
    // The locked source is skipped by every play, even after 40 plays have wrapped the 32 slots.
    for (int i = 0; i < 40; ++i) ASSERT_NE(play(0), names[0]) << i;

    // The handle's own controls.
    handle->setPitch(1.5f);
    handle->setPan(-0.5f);
    handle->setLooping(true);
    EXPECT_FLOAT_EQ(handle->pitch(), 1.5f);
    EXPECT_FLOAT_EQ(handle->pan(), -0.5f);
    EXPECT_TRUE(handle->looping());
    EXPECT_TRUE(handle->play());
    EXPECT_TRUE(handle->isPlaying());
    handle->setGain(0.8f);
    handle->setMute(true);
    // Muting a handle keeps its stored gain. A gain set while muted is the one restored on unmute,
    // 0.6 here.
    EXPECT_FLOAT_EQ(handle->gain(), 0.8f) << "the gain to restore";
    handle->setGain(0.6f);
    handle->setMute(false);
    EXPECT_FLOAT_EQ(handle->gain(), 0.6f);
    handle->setEnabled(false);
    EXPECT_FALSE(handle->isPlaying());
    // A disabled handle stops its source and refuses to play.
    EXPECT_FALSE(handle->play());
    handle->setEnabled(true);
    EXPECT_TRUE(handle->play());
    EXPECT_TRUE(handle->pause());
    EXPECT_TRUE(handle->rewind());
    EXPECT_TRUE(handle->stop());
    EXPECT_EQ(handle->lastError(), AL_NO_ERROR);

    // A second sound attached through the handle.
    const std::vector<char> pcm = silence(44100);
    ASSERT_TRUE(engine->loadBufferFromData(1, pcm.data(), AL_FORMAT_MONO8, 44100, 22050));
    handle->setSoundId(1);
    EXPECT_EQ(handle->soundId(), 1);
    // 44100 bytes of 8-bit mono at 22050 Hz is 44100 frames, which is two seconds.
    EXPECT_FLOAT_EQ(handle->durationInSeconds(), 2.0f);

    drain();  // the handle goes, its source is free again
    std::set<unsigned int> used;
    for (int i = 0; i < 32; ++i) used.insert(play(0));
    // Once the handle is released, its source is back in the round-robin and turns up within 32
    // plays.
    EXPECT_TRUE(used.count(names[0]));
}

TEST_F(SoundEngineTest, NoHandleForAnIdOutsideTheTableOrAGroupWithoutSources) {
    EXPECT_EQ(engine->soundSourceForSound(200, 0), nullptr);
    // Group 4 does not exist, so the engine gives no handle.
    EXPECT_EQ(engine->soundSourceForSound(0, 4), nullptr);
    // The failed attach gave its source back.
    const int one[] = {1};
    // A single group of one source proves the source was free, which it could not be if a failed
    // attach had kept it.
    engine->defineSourceGroups(one, 1);
    EXPECT_NE(engine->soundSourceForSound(0, 0), nullptr);
}

TEST_F(SoundEngineTest, MutingKeepsTheMasterGainToRestore) {
    engine->setMasterGain(0.5f);
    // Mute writes 0 to the listener but keeps 0.5 as the master gain.
    engine->setMute(true);
    EXPECT_FLOAT_EQ(listenerGain(), 0.0f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.5f);
    const unsigned int playing = play(0);
    EXPECT_LT(playing, kVSPlayMuted) << "a muted engine still plays";
    // A master gain set while muted is only stored, and it reaches the listener on unmute.
    engine->setMasterGain(0.3f);
    EXPECT_FLOAT_EQ(listenerGain(), 0.0f);
    engine->setMute(false);
    EXPECT_FLOAT_EQ(listenerGain(), 0.3f);
    engine->setMasterGain(2.5f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 2.5f) << "not clamped";
}

TEST_F(SoundEngineTest, ResumeRestartsOnlyPausedSources) {
    const unsigned int a = play(0);
    const unsigned int b = play(0);
    const unsigned int c = play(0);
    engine->stopSound(a);
    // Resuming a stopped source does nothing. Only paused sources start again.
    engine->resumeSound(a);
    EXPECT_EQ(stateOf(a), AL_STOPPED);
    engine->pauseSound(b);
    EXPECT_EQ(stateOf(b), AL_PAUSED);
    engine->resumeSound(b);
    EXPECT_EQ(stateOf(b), AL_PLAYING);

    engine->pauseAllSounds();
    // pauseAllSounds leaves a stopped source stopped, and resumeAllSounds does not start it.
    EXPECT_EQ(stateOf(a), AL_STOPPED);
    EXPECT_EQ(stateOf(b), AL_PAUSED);
    EXPECT_EQ(stateOf(c), AL_PAUSED);
    engine->resumeAllSounds();
    EXPECT_EQ(stateOf(a), AL_STOPPED);
    EXPECT_EQ(stateOf(b), AL_PLAYING);
    EXPECT_EQ(stateOf(c), AL_PLAYING);
    // Stopping group 0 stops all of the test's sources, because on this engine every source is in
    // group 0.
    engine->stopSourceGroup(0);
    EXPECT_EQ(stateOf(c), AL_STOPPED);
}

TEST_F(SoundEngineTest, DurationSizeAndRateFollowTheFormat) {
    struct Case {
        ALenum format;
        ALsizei bytes;
        ALsizei rate;
        float seconds;
    };
    // Duration is bytes divided by (channels × bytes per sample × rate). For example, stereo
    // 16-bit is 88200 / (4 × 44100) = 0.5 s, and mono 16-bit at 22050 Hz is 44100 / (2 × 22050) =
    // 1 s.
    const Case cases[] = {
        {AL_FORMAT_MONO8, 44100, 44100, 1.0f},
        {AL_FORMAT_MONO16, 88200, 44100, 1.0f},
        {AL_FORMAT_STEREO8, 88200, 44100, 1.0f},
        {AL_FORMAT_STEREO16, 88200, 44100, 0.5f},
        {AL_FORMAT_MONO16, 44100, 22050, 1.0f},
    };
    // Ids 10 to 14 are used, so id 9 stays empty for the -1 check below.
    int id = 10;
    for (const Case& c : cases) {
        const std::vector<char> pcm = silence(static_cast<size_t>(c.bytes));
        ASSERT_TRUE(engine->loadBufferFromData(id, pcm.data(), c.format, c.bytes, c.rate));
        EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(id), c.seconds) << id;
        EXPECT_EQ(engine->bufferSizeInBytes(id), c.bytes);
        EXPECT_EQ(engine->bufferFrequencyInHertz(id), c.rate);
        ++id;
    }
    // An empty entry and ids outside 0 to 63 all give -1 for duration, size and rate.
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(9), -1.0f);
    EXPECT_EQ(engine->bufferSizeInBytes(-4), -1);
    EXPECT_EQ(engine->bufferFrequencyInHertz(64), -1);
}

TEST_F(SoundEngineTest, AStartWithoutAContextPostsBadAlContext) {
    NotificationCounter* counter = new NotificationCounter(kVSN_BadAlContext);
    alcMakeContextCurrent(nullptr);
    // With no current context the play fails as if no source were found. It records an error and
    // posts the notification once.
    EXPECT_EQ(play(0), kVSPlayNoSource);
    EXPECT_NE(engine->lastErrorCode(), AL_NO_ERROR);
    EXPECT_EQ(counter->posts, 1);
    alcMakeContextCurrent(engine->openALContext());
    EXPECT_LT(play(0), kVSPlayMuted);
    // Once the context is current again, the play works and nothing more is posted.
    EXPECT_EQ(counter->posts, 1);
    counter->release();
}

TEST(SoundEngineLifetime, AnEngineThatGoesLeavesAnotherEnginesContextCurrent) {
    VSSoundEngine* first = new VSSoundEngine();
    VSSoundEngine* second = new VSSoundEngine();
    // Creating an engine makes its own context current.
    EXPECT_EQ(alcGetCurrentContext(), second->openALContext());
    first->release();
    // Releasing an engine whose context is not current leaves the other engine's context alone.
    // Releasing the last engine leaves no context current.
    EXPECT_EQ(alcGetCurrentContext(), second->openALContext());
    second->release();
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

}  // namespace

// Nothing ends the shared audio manager, so its engine lives to the end of the process and its
// device must be closed by then: OpenAL's own cleanup reports "device not closed" otherwise.
// Checked in a fresh run of this binary that starts the engine and exits.
TEST(SoundEngineAtExit, TheSharedEnginesDeviceIsClosedAtTheEndOfTheProcess) {
    // The child run starts the shared engine and exits: 0 if the engine works, 3 if not. Any "not
    // closed" report therefore comes from process exit.
    if (std::getenv("VEXA_SOUND_EXIT_CHILD")) {
        const bool functioning = VSAudioManager::sharedManager()->soundEngine()->functioning();
        std::exit(functioning ? 0 : 3);
    }
    std::vector<std::string> env;
    // The parent's environment is copied, and the marker variable is added so the child takes the
    // branch above.
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back("VEXA_SOUND_EXIT_CHILD=1");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    char filter[] = "--gtest_filter=SoundEngineAtExit.*";
    // The filter string is also argv[0], and it makes the child run only this test.
    char* argv[] = {filter, filter, nullptr};

    vexa::testkit::TempDirs dirs;
    const std::string errPath = dirs.root() + "stderr";
    // Both descriptors are opened close-on-exec, so only the copies that dup2 makes survive the
    // exec.
    const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(errFd, 0);
    ASSERT_GE(nowhere, 0);
    // Pending output is flushed before fork, so the child does not print the parent's buffered
    // text a second time.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(nowhere, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        // /proc/self/exe runs this same binary. If execve returns, _exit(127) ends the child
        // without running the parent's cleanup.
        execve("/proc/self/exe", argv, envp.data());
        _exit(127);
    }
    // The parent closes its own copies of the descriptors before waiting for the child.
    close(errFd);
    close(nowhere);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string err = vexa::testkit::TempDirs::read(errPath);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
    // The child's stderr must not contain OpenAL's report of a device left open.
    EXPECT_EQ(err.find("not closed"), std::string::npos) << err;
}
