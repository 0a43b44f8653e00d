#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "VXBundle.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXPreferencesStore.h"
#include "support/user_default/VXUserDefault.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
        }
        closedir(d);
    }
    return names;
}

// Runs `body` in a child process and returns its exit status (-1 when it did not exit normally).
template <typename F>
int inChildProcess(F body) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

class UserDefaultTest : public BundleDirTest {
protected:
    void SetUp() override { VXUserDefault::purgeSharedUserDefault(); }
    void TearDown() override { VXUserDefault::purgeSharedUserDefault(); }

    VXUserDefault* prefs() { return VXUserDefault::sharedUserDefault(); }
    // A new instance over the same files, as at the next launch.
    VXUserDefault* reopened() {
        VXUserDefault::purgeSharedUserDefault();
        return VXUserDefault::sharedUserDefault();
    }
    std::string legacyPath() const { return dirs.caches() + "UserDefault.xml"; }
    void writeLegacy(const std::string& entries) {
        dirs.write("caches/UserDefault.xml",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot>" + entries + "</userDefaultRoot>\n");
    }
    std::string legacyText() const { return TempDirs::read(legacyPath()); }
    std::string databasePath() const { return dirs.root() + "UserDefault.sqlite"; }
};

TEST_F(UserDefaultTest, MissingKeysReadAsTheirDefaults) {
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber"), 0);
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber", 7), 7);
    EXPECT_FALSE(prefs()->getBoolForKey("IsFirst"));
    EXPECT_TRUE(prefs()->getBoolForKey("IsFirst", true));
    EXPECT_EQ(prefs()->getStringForKey("sarvo_ad_data"), "");
    EXPECT_EQ(prefs()->getStringForKey("sarvo_ad_data", "[]"), "[]");
    EXPECT_FALSE(VXUserDefault::isXMLFileExist());
    EXPECT_EQ(VXUserDefault::getXMLFilePath(), legacyPath());
}

TEST_F(UserDefaultTest, BooleansAndIntegersReadAcrossKinds) {
    prefs()->setIntegerForKey("seven", 7);
    prefs()->setIntegerForKey("zero", 0);
    prefs()->setBoolForKey("yes", true);
    prefs()->setBoolForKey("no", false);
    prefs()->setIntegerForKey("min", INT_MIN);
    prefs()->setIntegerForKey("max", INT_MAX);
    EXPECT_TRUE(prefs()->getBoolForKey("seven"));
    EXPECT_FALSE(prefs()->getBoolForKey("zero", true));
    EXPECT_EQ(prefs()->getIntegerForKey("yes"), 1);
    EXPECT_EQ(prefs()->getIntegerForKey("no", 9), 0);
    EXPECT_EQ(prefs()->getIntegerForKey("min"), INT_MIN);
    EXPECT_EQ(prefs()->getIntegerForKey("max"), INT_MAX);
    EXPECT_EQ(prefs()->getStringForKey("min"), "-2147483648");

    // Texts are kept byte for byte; a later set replaces the kind too.
    const std::string json = "{\"ads\":[1,2],\"note\":\"caf\xC3\xA9 'x' \\n\"}";
    prefs()->setStringForKey("sarvo_ad_data", json);
    EXPECT_EQ(prefs()->getStringForKey("sarvo_ad_data"), json);
    prefs()->setStringForKey("seven", "12abc");
    EXPECT_EQ(prefs()->getIntegerForKey("seven"), 12);
    prefs()->setIntegerForKey("seven", 8);
    EXPECT_EQ(prefs()->getStringForKey("seven"), "8");
}

TEST_F(UserDefaultTest, ValuesSurvivePurgeAndReachAnotherProcess) {
    prefs()->setIntegerForKey("GoldNumber", 1234);
    prefs()->setBoolForKey("Music", true);
    prefs()->setStringForKey("sarvo_ad_show_data_stat", "a,b");
    EXPECT_EQ(reopened()->getIntegerForKey("GoldNumber"), 1234);
    EXPECT_TRUE(prefs()->getBoolForKey("Music"));
    EXPECT_EQ(prefs()->getStringForKey("sarvo_ad_show_data_stat"), "a,b");
    prefs()->setIntegerForKey("GoldNumber", 1235);
    VXUserDefault::purgeSharedUserDefault();

    const int status = inChildProcess([] {
        VXUserDefault* other = VXUserDefault::sharedUserDefault();
        const bool ok = other->getIntegerForKey("GoldNumber") == 1235 && other->getBoolForKey("Music") &&
                        other->getStringForKey("sarvo_ad_show_data_stat") == "a,b";
        other->setIntegerForKey("LifeNumber", 5);
        return ok ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(prefs()->getIntegerForKey("LifeNumber"), 5);
}

TEST_F(UserDefaultTest, EverySetThatReturnedSurvivesAKilledWriter) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    std::fflush(stdout);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipeFds[0]);
        VXUserDefault* writer = VXUserDefault::sharedUserDefault();
        for (int i = 0;; ++i) {
            const std::string key = "key" + std::to_string(i);
            writer->setIntegerForKey(key.c_str(), i * 7 + 1);
            writer->setStringForKey(("text" + std::to_string(i)).c_str(), std::string(200 + i % 50, 'a' + i % 26));
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(3);
        }
    }
    close(pipeFds[1]);
    int last = -1, done = -1;
    while (read(pipeFds[0], &done, sizeof done) == sizeof done) {
        last = done;
        if (last >= 150) break;
    }
    kill(pid, SIGKILL);
    // Sets that finished between our last read and the kill are on disk too; count them.
    while (read(pipeFds[0], &done, sizeof done) == sizeof done) last = done;
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(last, 150);

    for (int i = 0; i <= last; ++i) {
        const std::string key = "key" + std::to_string(i);
        ASSERT_EQ(prefs()->getIntegerForKey(key.c_str(), -1), i * 7 + 1) << key;
        ASSERT_EQ(prefs()->getStringForKey(("text" + std::to_string(i)).c_str()),
                  std::string(200 + i % 50, 'a' + i % 26));
    }
}

TEST_F(UserDefaultTest, CorruptDatabaseIsMovedAsideAndANewOneStarted) {
    struct Case {
        const char* what;
        bool folder;
        std::string bytes;
    };
    const Case cases[] = {
        {"garbage", false, std::string(5000, '\x5a')},
        {"a damaged database header", false, std::string("SQLite format 3\0", 16) + std::string(4080, '\xff')},
        {"a folder in its place", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VXUserDefault::purgeSharedUserDefault();
        for (const std::string& name : namesStartingWith(dirs.root(), "UserDefault.sqlite")) {
            const std::string path = dirs.root() + name;
            if (rmdir(path.c_str()) != 0) std::remove(path.c_str());
        }
        if (c.folder) {
            dirs.mkdirs("UserDefault.sqlite/inside");
        } else {
            dirs.write("UserDefault.sqlite", c.bytes);
        }

        EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber", 3), 3);
        prefs()->setIntegerForKey("GoldNumber", 40);
        EXPECT_EQ(reopened()->getIntegerForKey("GoldNumber"), 40);

        // The unreadable one is kept beside, untouched, for whoever wants to rescue it.
        std::vector<std::string> aside = namesStartingWith(dirs.root(), "UserDefault.sqlite.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        if (c.folder) {
            EXPECT_TRUE(fileExists(dirs.root() + aside[0] + "/inside"));
        } else {
            EXPECT_EQ(TempDirs::read(dirs.root() + aside[0]), c.bytes);
        }
    }
}

TEST_F(UserDefaultTest, WithoutADataFolderValuesStayInMemory) {
    VXLaunchOptions::shared().dataDir.clear();
    prefs()->setIntegerForKey("GoldNumber", 9);
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber"), 9);
    EXPECT_EQ(reopened()->getIntegerForKey("GoldNumber"), 0);
    EXPECT_FALSE(fileExists(databasePath()));
}

// ---- the legacy file ----

TEST_F(UserDefaultTest, LegacyIntegerMovesIntoTheStoreOnFirstRead) {
    writeLegacy("<GoldNumber>120</GoldNumber><LifeNumber>5</LifeNumber>");
    prefs();
    EXPECT_TRUE(VXUserDefault::isXMLFileExist());
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber"), 120);
    EXPECT_EQ(legacyText().find("GoldNumber"), std::string::npos);
    EXPECT_NE(legacyText().find("<LifeNumber>5</LifeNumber>"), std::string::npos);
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber"), 120);

    // The store holds it now, also for the next launch.
    std::remove(legacyPath().c_str());
    EXPECT_EQ(reopened()->getIntegerForKey("GoldNumber"), 120);
}

TEST_F(UserDefaultTest, LegacyTextsConvertAsTheOldStoreWroteThem) {
    struct Case {
        const char* text;
        bool asBool;
        int asInt;
    };
    const Case cases[] = {
        {"true", true, 0},   {"TRUE", false, 0}, {"false", false, 0},   {"5", false, 5},
        {" -42xyz", false, -42}, {"abc", false, 0}, {"99999999999", false, INT_MAX},
    };
    std::string entries;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        entries += "<b" + std::to_string(i) + ">" + cases[i].text + "</b" + std::to_string(i) + ">";
        entries += "<i" + std::to_string(i) + ">" + cases[i].text + "</i" + std::to_string(i) + ">";
    }
    writeLegacy(entries);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(cases[i].text);
        const std::string b = "b" + std::to_string(i), n = "i" + std::to_string(i);
        EXPECT_EQ(prefs()->getBoolForKey(b.c_str(), !cases[i].asBool), cases[i].asBool);
        EXPECT_EQ(prefs()->getIntegerForKey(n.c_str(), 77), cases[i].asInt);
        // Migrated as read, not as the default.
        EXPECT_EQ(prefs()->getBoolForKey(b.c_str(), !cases[i].asBool), cases[i].asBool);
        EXPECT_EQ(prefs()->getIntegerForKey(n.c_str(), 77), cases[i].asInt);
    }
    EXPECT_FALSE(VXUserDefault::isXMLFileExist());
}

TEST_F(UserDefaultTest, LegacyValueIsTakenBeforeTheStoresAndKeysMatchExactly) {
    prefs()->setIntegerForKey("GoldNumber", 1);
    writeLegacy("<goldnumber>7</goldnumber><GoldNumber>120</GoldNumber><GoldNumber>130</GoldNumber>");
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber"), 120);
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber"), 130);
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber"), 130);
    EXPECT_NE(legacyText().find("<goldnumber>7</goldnumber>"), std::string::npos);
}

TEST_F(UserDefaultTest, SetRemovesTheLegacyEntrySoItCannotComeBack) {
    writeLegacy("<GoldNumber>120</GoldNumber><Music>true</Music><Ad>x</Ad><Other>1</Other>");
    prefs()->setIntegerForKey("GoldNumber", 5);
    prefs()->setBoolForKey("Music", false);
    prefs()->setStringForKey("Ad", "y");
    const std::string left = legacyText();
    EXPECT_EQ(left.find("GoldNumber"), std::string::npos);
    EXPECT_EQ(left.find("Music"), std::string::npos);
    EXPECT_EQ(left.find("<Ad>"), std::string::npos);
    EXPECT_NE(left.find("<Other>1</Other>"), std::string::npos);
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber"), 5);
    EXPECT_FALSE(prefs()->getBoolForKey("Music", true));
    EXPECT_EQ(prefs()->getStringForKey("Ad"), "y");
}

TEST_F(UserDefaultTest, EntryWithoutTextIsDroppedAndTheStoreAnswers) {
    prefs()->setIntegerForKey("LifeNumber", 4);
    writeLegacy("<LifeNumber/><Keep>1</Keep>");
    EXPECT_EQ(prefs()->getIntegerForKey("LifeNumber", 9), 4);
    EXPECT_EQ(legacyText().find("LifeNumber"), std::string::npos);
    EXPECT_EQ(prefs()->getIntegerForKey("Missing", 9), 9);
}

TEST_F(UserDefaultTest, EmptiedLegacyFileIsDeletedByTheNextLookup) {
    writeLegacy("<IsFirst>true</IsFirst>");
    EXPECT_TRUE(prefs()->getBoolForKey("IsFirst"));
    // The root has no entries now, but the file stays until the next lookup.
    EXPECT_TRUE(VXUserDefault::isXMLFileExist());
    EXPECT_EQ(prefs()->getIntegerForKey("Anything", 2), 2);
    EXPECT_FALSE(VXUserDefault::isXMLFileExist());
    EXPECT_TRUE(prefs()->getBoolForKey("IsFirst"));
}

TEST_F(UserDefaultTest, UnreadableLegacyFileIsLeftAlone) {
    const std::string cases[] = {"", "not xml at all", "<root><GoldNumber>1</GoldNumber>", "<?xml version=\"1.0\"?>"};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        dirs.write("caches/UserDefault.xml", bytes);
        EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber", 8), 8);
        prefs()->setIntegerForKey("Other", 1);
        EXPECT_EQ(legacyText(), bytes);
    }
}

TEST_F(UserDefaultTest, LegacyFileIsKeptWhileTheStoreIsOnlyInMemory) {
    VXLaunchOptions::shared().dataDir.clear();
    writeLegacy("<GoldNumber>120</GoldNumber>");
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber"), 120);
    EXPECT_NE(legacyText().find("<GoldNumber>120</GoldNumber>"), std::string::npos);
    // What this run set wins over the file's older value.
    prefs()->setIntegerForKey("GoldNumber", 150);
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber"), 150);
    EXPECT_NE(legacyText().find("120"), std::string::npos);
}
