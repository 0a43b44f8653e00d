// The game as a program: a headless launch writes the first-run state into its data folder and
// ends cleanly, with the phone services stood in for.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "VXBundle.h"
#include "support/user_default/VXUserDefault.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

std::string besideSelf(const std::string& name) {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    const std::string self = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    return self.substr(0, self.rfind('/') + 1) + name;
}

int runCommand(const std::string& command, std::string* output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), pipe)) > 0) output->append(buf, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A headless launch of `frames` frames on the test's folders, without a statistics server and
// without the variables named in `unset`.
int runHeadless(const BundleDirs& dirs, int frames, const std::string& unset, std::string* output) {
    return runCommand("env -u TAMBER_STAT_SERVER " + unset + " '" + besideSelf("tamber") + "' --headless --frames " +
                          std::to_string(frames) + " --data '" + dirs.root() + "' --bundle '" + dirs.bundle() + "'",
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
    const int status = runHeadless(dirs, 30, "-u ALSOFT_DRIVERS", &output);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("ALSA"), std::string::npos) << output;
    const std::string said = "playing to OpenAL Soft's null output";
    const size_t first = output.find(said);
    EXPECT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.find(said, first + 1), std::string::npos) << "said once:\n" << output;
}
