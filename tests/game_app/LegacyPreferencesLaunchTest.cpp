// The program itself over a data folder whose caches folder it may not change, holding the legacy
// preferences file of an older version: the file's values come in once, what later runs save is
// what the next launch reads, and the file is moved aside (kept) once the folder allows it.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "Public/Tools.h"
#include "VXBundle.h"
#include "VXCommandRun.h"
#include "platform/linux/preferences/VXPreferencesStore.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// Permissions do not hold for root: as root, the program runs as this user.
const uid_t kOtherUser = 65534;

// Runs `command` through the shell (as kOtherUser when the test runs as root) with its standard
// error joined to its output, appended to `output`; its exit status, -1 when it did not exit.
int runAsUser(const std::string& command, std::string* output) {
    if (geteuid() != 0) return runCommand(command, output);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (setgroups(0, nullptr) != 0 || setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(126);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) output->append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LegacyPreferencesLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = dirs.mkdirs("data");
        caches = dirs.mkdirs("data/caches");
        // The other user reaches the folders, the program and its resources.
        ASSERT_EQ(chmod(dirs.root().c_str(), 0755), 0);
        ASSERT_EQ(chmod(dirs.bundle().c_str(), 0755), 0);
    }

    // The data folder belongs to the user the program runs as (the test itself reads and
    // writes the store in between, as root when it runs as root).
    void handOver() {
        if (geteuid() != 0) return;
        std::string output;
        ASSERT_EQ(runCommand("chown -R " + std::to_string(kOtherUser) + ":" + std::to_string(kOtherUser) + " " +
                                 testkit::quoted(data),
                             &output),
                  0)
            << output;
    }

    // A headless launch of `frames` frames over the data folder; its log.
    std::string launch(int frames) {
        handOver();
        std::string output;
        const int status = runAsUser("env -u TAMBER_STAT_SERVER " + testkit::quoted(besideSelf("tamber")) +
                                         " --headless --frames " + std::to_string(frames) + " --data " + testkit::quoted(data) +
                                         " --bundle " + testkit::quoted(dirs.bundle()),
                                     &output);
        EXPECT_EQ(status, 0) << output;
        return output;
    }

    int64_t saved(const char* key) {
        VXPreferencesStore store(data + "UserDefault.sqlite");
        int64_t value = -1;
        store.getInteger(key, &value);
        return value;
    }

    BundleDirs dirs;
    std::string data, caches;
};

TEST_F(LegacyPreferencesLaunchTest, AnUnwritableCachesFolderNeverLetsTheLegacyValuesWinAgain) {
    const int today = Tamber::Tools::getApplicationRunDay();
    const std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot><init>true</init><CurDays>" +
                            std::to_string(today) +
                            "</CurDays><olTimes>100</olTimes><GoldNumber>5000</GoldNumber>"
                            "<Level3StarNum>2</Level3StarNum><BuyPerson_3>true</BuyPerson_3></userDefaultRoot>\n";
    const std::string legacy = dirs.write("data/caches/UserDefault.xml", xml);
    ASSERT_EQ(chmod(caches.c_str(), 0555), 0);

    const std::string unmoved = "UserDefault.xml cannot be moved aside (Permission denied)";
    std::string log = launch(120);
    EXPECT_EQ(countIn(log, unmoved), 1u) << log;
    EXPECT_EQ(saved("GoldNumber"), 5000);
    EXPECT_EQ(saved("Level3StarNum"), 2);
    EXPECT_EQ(saved("BuyPerson_3"), 1);
    const int64_t online = saved("olTimes");
    EXPECT_GT(online, 100);
    {
        // Gold earned since, as a played level would save it.
        VXPreferencesStore store(data + "UserDefault.sqlite");
        ASSERT_TRUE(store.setInteger("GoldNumber", 7000));
    }

    log = launch(120);
    EXPECT_EQ(countIn(log, unmoved), 1u) << log;
    EXPECT_EQ(saved("GoldNumber"), 7000);
    EXPECT_EQ(saved("BuyPerson_3"), 1);
    // The online seconds go on from the last run's, not from the file's 100 (unless the day
    // turned, which starts them again).
    if (Tamber::Tools::getApplicationRunDay() == today) {
        EXPECT_GT(saved("olTimes"), online);
    }
    EXPECT_EQ(TempDirs::read(legacy), xml);

    // Once the folder allows it, the file is kept aside and no longer where the old version
    // looked for it.
    ASSERT_EQ(chmod(caches.c_str(), 0755), 0);
    log = launch(30);
    EXPECT_EQ(countIn(log, "UserDefault.xml, taken into the store by an earlier run, is kept as " + legacy + ".migrated"),
              1u)
        << log;
    EXPECT_EQ(access(legacy.c_str(), F_OK), -1);
    EXPECT_EQ(TempDirs::read(legacy + ".migrated"), xml);
    EXPECT_EQ(saved("GoldNumber"), 7000);
}

}  // namespace
