// The output the effects and the music play on. The sound device probe's answer as the asking run
// takes it, from stand-in probes (scripts given the answer's pipe as the real one is): only the
// answer "it opens" lets the game open the default device, whatever the probe's exit status and
// whatever the run's SIGCHLD disposition. And an open the game makes itself that fails is the
// run's last: what follows plays to the null output, on which time passes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "AudioTestSupport.h"
#include "VXCommandRun.h"
#include "linux/VSOutputDevice.h"

using namespace audiotest;

TEST(SoundProbe, OnlyTheAnswerThatTheDeviceOpensLetsTheGameOpenIt) {
    TempDirs dirs;
    const std::string retry = " (the next start asks again)";
    struct Case {
        const char* name;
        const char* script;
        bool ignoringSigchld;
        std::string says;
    };
    const Case cases[] = {
        {"answers it opens", "printf y >&3", false, ""},
        {"answers it opens, SIGCHLD ignored", "printf y >&3", true, ""},
        {"answers it cannot", "printf n >&3", false, "the default output device cannot be opened"},
        {"answers it cannot, SIGCHLD ignored", "printf n >&3", true, "the default output device cannot be opened"},
        {"answers something else", "printf x >&3", false, "the sound device probe ended with status 0 and no answer" + retry},
        {"ends with status 0", "exit 0", false, "the sound device probe ended with status 0 and no answer" + retry},
        {"ends with status 40", "exit 40", false, "the sound device probe ended with status 40 and no answer" + retry},
        {"ends with no answer, SIGCHLD ignored", "exit 0", true, "the sound device probe ended without an answer" + retry},
        {"killed", "kill -KILL $$", false, "the sound device probe ended by signal SIGKILL" + retry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string probe = dirs.write("probe", std::string("#!/bin/sh\n") + c.script + "\n");
        ASSERT_EQ(chmod(probe.c_str(), 0755), 0);
        struct sigaction children = {};
        struct sigaction previous = {};
        children.sa_handler = c.ignoringSigchld ? SIG_IGN : SIG_DFL;
        sigaction(SIGCHLD, &children, &previous);
        const std::string said = vsAskSoundProbe(probe.c_str());
        sigaction(SIGCHLD, &previous, nullptr);
        EXPECT_EQ(said, c.says);
    }
    // No probe at all: the game opens the device itself, as with no way to ask.
    EXPECT_EQ(vsAskSoundProbe((dirs.root() + "missing").c_str()), "");
}

namespace {

class Finish : public VSAudioPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(VSAudioPlayer*, bool) override { ++calls; }
    int calls = 0;
};

class OutputAfterAFailedOpen : public AudioTest {};

}  // namespace

TEST_F(OutputAfterAFailedOpen, IsTheNullOutputForTheRestOfTheRun) {
    if (!std::getenv("VEXA_FAILED_OPEN_CHILD")) {
        // A process of its own, as OpenAL keeps the backend it chose for the whole process: the
        // wave writer without a file to write, whose every open fails.
        std::string output;
        const int status = runCommand("VEXA_FAILED_OPEN_CHILD=1 ALSOFT_DRIVERS=wave ALSOFT_CONF=/dev/null " +
                                          quoted(selfPath()) + " --gtest_filter=OutputAfterAFailedOpen.*",
                                      &output);
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(countIn(output, "[  PASSED  ] 1 test"), 1u) << output;
        EXPECT_EQ(countIn(output, "sound: the output device does not open; the rest of the run plays to the null output"),
                  1u)
            << output;
        return;
    }
    // The effects engine's open fails; the music's, after it, is not made.
    VSSoundEngine* engine = new VSSoundEngine();
    EXPECT_TRUE(engine->functioning());
    std::unique_ptr<VSAudioPlayer> player(VSAudioPlayer::createWithContentsOfFile(sound("short.wav")));
    ASSERT_NE(player, nullptr);
    Finish finish;
    player->setDelegate(&finish);
    player->play();
    // A tenth of a second of music ends, as time passes on the null output.
    EXPECT_TRUE(waitFor([&] { return finish.calls == 1; }));
    player.reset();
    engine->release();
}
