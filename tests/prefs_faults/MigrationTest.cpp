// The legacy file's values move into the store in bulk at the first launch after an update: the
// keys read in one frame cost one transaction, one flush and one rewrite of the file.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

#include "FaultVfs.h"
#include "VXBundle.h"
#include "VXScopedEnv.h"
#include "platform/linux/VXRunLoop.h"
#include "support/user_default/VXUserDefault.h"

using vexa::VXRunLoop;
using vexa::VXUserDefault;

namespace {

class MigrationTest : public vexa::testkit::BundleDirTest {
protected:
    void SetUp() override { VXUserDefault::purgeSharedUserDefault(); }
    void TearDown() override { VXUserDefault::purgeSharedUserDefault(); }

    void writeLegacy(int count) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot>";
        for (int i = 0; i < count; ++i) xml += "<Key" + std::to_string(i) + ">" + std::to_string(i * 3) + "</Key" + std::to_string(i) + ">";
        dirs.write("caches/UserDefault.xml", xml + "</userDefaultRoot>\n");
    }
    std::string legacyText() const { return vexa::testkit::TempDirs::read(dirs.caches() + "UserDefault.xml"); }

    FaultVfs vfs;
};

// Replacements of the legacy file (each is a new file renamed over it) since the last call.
int replacements(int watch) {
    int n = 0;
    alignas(inotify_event) char buf[4096];
    for (ssize_t got; (got = read(watch, buf, sizeof buf)) > 0;) {
        for (char* p = buf; p < buf + got; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len) {
            const inotify_event* e = reinterpret_cast<inotify_event*>(p);
            if (e->len && std::strcmp(e->name, "UserDefault.xml") == 0) ++n;
        }
    }
    return n;
}

TEST_F(MigrationTest, KeysReadInOneFrameCostOneCommitOneFlushAndOneRewrite) {
    writeLegacy(300);
    VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
    prefs->setIntegerForKey("Before", 1);
    VXRunLoop::main().runRefreshes(1);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dirs.caches().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE), 0);
    vfs.arm(FaultVfs::Plan());

    for (int i = 0; i < 300; ++i) ASSERT_EQ(prefs->getIntegerForKey(("Key" + std::to_string(i)).c_str()), i * 3);
    EXPECT_EQ(vfs.count(FaultVfs::Sync), 0);
    EXPECT_EQ(replacements(watch), 0);
    VXRunLoop::main().runRefreshes(1);
    // Per key it was a commit, a flush and a rewrite: hundreds of each.
    EXPECT_LE(vfs.count(FaultVfs::Write), 30);
    EXPECT_LE(vfs.count(FaultVfs::Sync), 2);
    EXPECT_EQ(replacements(watch), 1);
    EXPECT_EQ(legacyText().find("<Key"), std::string::npos);
    close(watch);

    // The store holds them for the next launch, the emptied file goes at the next lookup.
    EXPECT_EQ(prefs->getIntegerForKey("Missing", 4), 4);
    EXPECT_FALSE(VXUserDefault::isXMLFileExist());
    VXUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(VXUserDefault::sharedUserDefault()->getIntegerForKey("Key299"), 897);
}

// A key read from the file and set in the same frame leaves the file at once: a crash before the
// frame ends must not bring the file's older value back over the new one.
TEST_F(MigrationTest, AKeySetInTheFrameOfItsMoveLeavesTheFileAtOnce) {
    writeLegacy(3);
    VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
    EXPECT_EQ(prefs->getIntegerForKey("Key1"), 3);
    EXPECT_NE(legacyText().find("<Key1>"), std::string::npos);
    prefs->setIntegerForKey("Key1", 50);
    EXPECT_EQ(legacyText().find("<Key1>"), std::string::npos);
    EXPECT_NE(legacyText().find("<Key2>6</Key2>"), std::string::npos);
    VXUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(VXUserDefault::sharedUserDefault()->getIntegerForKey("Key1"), 50);
}

// While the disk is full the file keeps its entries (the values are only in memory): nothing is
// lost if the program ends before room comes back.
TEST_F(MigrationTest, TheFileKeepsItsEntriesUntilTheStoreHasThem) {
    writeLegacy(3);
    VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
    prefs->setIntegerForKey("Before", 1);
    FaultVfs::Plan full;
    full.op = FaultVfs::Write;
    full.at = 1;
    full.persist = true;
    vfs.arm(full);
    EXPECT_EQ(prefs->getIntegerForKey("Key0"), 0);
    EXPECT_EQ(prefs->getIntegerForKey("Key2"), 6);
    VXRunLoop::main().runRefreshes(2);
    EXPECT_NE(legacyText().find("<Key2>6</Key2>"), std::string::npos);
    EXPECT_EQ(prefs->getIntegerForKey("Key2"), 6);

    vfs.heal();
    prefs->setIntegerForKey("Other", 2);
    VXRunLoop::main().runRefreshes(1);
    EXPECT_EQ(legacyText().find("<Key2>"), std::string::npos);
    EXPECT_NE(legacyText().find("<Key1>3</Key1>"), std::string::npos);
    VXUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(VXUserDefault::sharedUserDefault()->getIntegerForKey("Key2"), 6);
}

}  // namespace
