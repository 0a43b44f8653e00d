// The game as a program: a headless launch writes the first-run state into its data folder and
// ends cleanly, with the phone services stood in for.
#include <gtest/gtest.h>
#include <string>

#include "VXBundle.h"
#include "VXCommandRun.h"
#include "support/user_default/VXUserDefault.h"

using namespace vexa;
using namespace vexa::testkit;

TEST(ShellLaunch, HeadlessFirstLaunchSavesTheDefaults) {
    BundleDirs dirs;
    std::string output;
    const int status = runCommand("env -u TAMBER_STAT_SERVER '" + besideSelf("tamber") +
                                      "' --headless --frames 90 --data '" + dirs.root() + "' --bundle '" +
                                      dirs.bundle() + "'",
                                  &output);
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
