// The game as a program: a headless launch writes the first-run state into its data folder and
// ends cleanly, with the phone services stood in for; a window plays on the default sound device
// when that opens.
#include <gtest/gtest.h>
#include <string>

#include "VXBundle.h"
#include "VXCommandRun.h"
#include "support/user_default/VXUserDefault.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// A headless launch of `frames` frames on the test's folders, without a statistics server and
// without the variables named in `unset`.
int runHeadless(const BundleDirs& dirs, int frames, const std::string& unset, std::string* output) {
    return runCommand("env -u TAMBER_STAT_SERVER " + unset + " " + quoted(besideSelf("tamber")) +
                          " --headless --frames " + std::to_string(frames) + " --data " + quoted(dirs.root()) +
                          " --bundle " + quoted(dirs.bundle()),
                      output);
}

}  // namespace

TEST(ShellLaunch, HeadlessFirstLaunchSavesTheDefaults) {
    BundleDirs dirs;
    std::string output;
    const int status = runHeadless(dirs, 90, "", &output);
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("tamber: 90 frames drawn"), std::string::npos) << output;
    EXPECT_NE(output.find("GlobalSchedule()"), std::string::npos) << output;
    EXPECT_NE(output.find("no statistics server set"), std::string::npos) << output;

    // The same data folder, read as the next launch would.
    VXUserDefault::purgeSharedUserDefault();
    VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
    EXPECT_TRUE(prefs->getBoolForKey("init"));
    EXPECT_EQ(prefs->getIntegerForKey("LifeNumber"), 30);
    EXPECT_EQ(prefs->getIntegerForKey("Level51MissionTarget"), 10000);
    EXPECT_EQ(prefs->getIntegerForKey("olTimes"), 1) << "90 frames are one and a half seconds";
    VXUserDefault::purgeSharedUserDefault();
}

TEST(ShellLaunch, HeadlessSoundGoesToTheNullOutputQuietly) {
    // Without a driver list from the environment: the sound libraries must not be left to try
    // (and complain about) the devices of a machine that may have none.
    BundleDirs dirs;
    std::string output;
    // Long enough for the loading screen to reach the sounds.
    const int status = runHeadless(dirs, 120, "-u ALSOFT_DRIVERS", &output);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("ALSA"), std::string::npos) << output;
    const std::string said = "playing to OpenAL Soft's null output";
    const size_t first = output.find(said);
    EXPECT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.find(said, first + 1), std::string::npos) << "said once:\n" << output;
}

TEST(ShellLaunch, AWindowPlaysOnTheDefaultDeviceWhenItOpens) {
    if (!onPath("xvfb-run") || !onPath("Xvfb")) GTEST_SKIP() << "needs Xvfb for a window";
    // OpenAL Soft's wave writer as the only driver: it opens when it has a file to write.
    struct Case {
        const char* name;
        bool opens;
    };
    for (const Case c : {Case{"opens", true}, Case{"cannot", false}}) {
        SCOPED_TRACE(c.name);
        BundleDirs dirs;
        const std::string wave = dirs.root() + "out.wav";
        const std::string conf =
            dirs.write("alsoft.conf", "[general]\ndrivers = wave\n" + (c.opens ? "[wave]\nfile = " + wave + "\n" : std::string()));
        std::string output;
        const int status =
            runCommand("env -u ALSOFT_DRIVERS -u SDL_VIDEODRIVER -u TAMBER_STAT_SERVER HOME=/nonexistent ALSOFT_CONF=" +
                           quoted(conf) + " xvfb-run -a -s '-screen 0 1024x768x24' " + quoted(besideSelf("tamber")) +
                           " --frames 30 --data " + quoted(dirs.root()) + " --bundle " + quoted(dirs.bundle()),
                       &output);
        ASSERT_EQ(status, 0) << output;
        const std::string said = "sound: the default output device cannot be opened; playing to OpenAL Soft's null output";
        EXPECT_EQ(output.find(said) != std::string::npos, !c.opens) << output;
        EXPECT_EQ(output.find("AL lib"), std::string::npos) << "the asking process writes nowhere:\n" << output;
        // What the game itself played: the question opened the device, and played nothing.
        EXPECT_EQ(BundleDirs::read(wave).size() > 44, c.opens);
    }
}
