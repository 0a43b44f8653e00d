// The legacy file's values move into the store whole, at the first launch after an update that
// reads the store: one transaction with the mark that they are in, one flush, then the file is
// renamed aside. Disk faults, a kill and a launch that cannot read the store on the way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "FaultVfs.h"
#include "VXBundle.h"
#include "VXScopedEnv.h"
#include "platform/linux/preferences/VXPreferencesStore.h"
#include "platform/linux/VXRunLoop.h"
#include "support/user_default/VXUserDefault.h"

using vexa::VXPreferencesStore;
using vexa::VXRunLoop;
using vexa::VXUserDefault;
using vexa::testkit::TempDirs;

namespace {

class MigrationTest : public vexa::testkit::BundleDirTest {
protected:
    void SetUp() override { VXUserDefault::purgeSharedUserDefault(); }
    void TearDown() override {
        VXUserDefault::purgeSharedUserDefault();
        VXUserDefault::setLegacyRename(nullptr);
    }

    // Key<i> holds 3 * i.
    void writeLegacy(int count) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot>";
        for (int i = 0; i < count; ++i) xml += "<Key" + std::to_string(i) + ">" + std::to_string(i * 3) + "</Key" + std::to_string(i) + ">";
        dirs.write("caches/UserDefault.xml", xml + "</userDefaultRoot>\n");
    }
    std::string legacyPath() const { return dirs.caches() + "UserDefault.xml"; }
    // No instance, no store, no kept copy: a legacy file of three keys beside a store that holds
    // values of its own. The legacy file's text.
    std::string startOver() {
        VXUserDefault::purgeSharedUserDefault();
        for (const char* name : {"UserDefault.sqlite", "caches/UserDefault.xml.migrated"}) {
            std::remove((dirs.root() + name).c_str());
        }
        writeLegacy(3);
        writeStore();
        return legacyText();
    }
    std::string legacyText() const { return TempDirs::read(legacyPath()); }
    // A store a launch of the old version left: one value of its own.
    void writeStore() {
        VXPreferencesStore store(dirs.root() + "UserDefault.sqlite");
        ASSERT_TRUE(store.setInteger("Before", 1));
    }
    static VXUserDefault* relaunched() {
        VXUserDefault::purgeSharedUserDefault();
        return VXUserDefault::sharedUserDefault();
    }

    FaultVfs vfs;
};

FaultVfs::Plan fullDisk() {
    FaultVfs::Plan full;
    full.op = FaultVfs::Write;
    full.at = 1;
    full.persist = true;
    return full;
}

// Events on the legacy file's name since the last call, by kind.
struct Events {
    int written = 0, movedAway = 0, deleted = 0;
};
Events legacyEvents(int watch) {
    Events events;
    alignas(inotify_event) char buf[4096];
    for (ssize_t got; (got = read(watch, buf, sizeof buf)) > 0;) {
        for (char* p = buf; p < buf + got; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len) {
            const inotify_event* e = reinterpret_cast<inotify_event*>(p);
            if (!e->len || std::strcmp(e->name, "UserDefault.xml") != 0) continue;
            if (e->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) ++events.written;
            if (e->mask & IN_MOVED_FROM) ++events.movedAway;
            if (e->mask & IN_DELETE) ++events.deleted;
        }
    }
    return events;
}

TEST_F(MigrationTest, TheWholeFileMovesInOneCommitAndOneFlushAtTheFirstOpen) {
    writeLegacy(300);
    writeStore();
    const std::string xml = legacyText();
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dirs.caches().c_str(), IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE), 0);
    vfs.arm(FaultVfs::Plan());

    VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
    // Per key it would be a commit each: hundreds of writes and flushes.
    EXPECT_LE(vfs.count(FaultVfs::Write), 30);
    EXPECT_LE(vfs.count(FaultVfs::Sync), 3);  // the new log's folder and header, and the flush
    const Events events = legacyEvents(watch);
    close(watch);
    EXPECT_EQ(events.movedAway, 1);
    EXPECT_EQ(events.written, 0);
    EXPECT_EQ(events.deleted, 0);
    EXPECT_FALSE(VXUserDefault::isXMLFileExist());
    EXPECT_EQ(TempDirs::read(legacyPath() + ".migrated"), xml);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(prefs->getIntegerForKey(("Key" + std::to_string(i)).c_str(), -1), i * 3);
    EXPECT_EQ(prefs->getIntegerForKey("Before"), 1);
    EXPECT_EQ(relaunched()->getIntegerForKey("Key299"), 897);
}

// While the data disk refuses the values, the file stays where it was, untouched: it moves once
// the disk takes them in the same run, else the next launch takes it again.
TEST_F(MigrationTest, TheFileStaysUntilTheMarkAndTheValuesAreOnTheDisk) {
    for (bool healsInTheRun : {true, false}) {
        SCOPED_TRACE(healsInTheRun ? "the disk heals during the run" : "the run ends with the disk full");
        const std::string xml = startOver();
        vfs.arm(fullDisk());
        VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
        EXPECT_EQ(prefs->getIntegerForKey("Key2"), 6);
        prefs->setIntegerForKey("Key1", 50);
        VXRunLoop::main().runRefreshes(200);
        EXPECT_EQ(legacyText(), xml);

        if (healsInTheRun) {
            vfs.heal();
            VXRunLoop::main().runRefreshes(130);  // the store tries again within two seconds
            EXPECT_FALSE(VXUserDefault::isXMLFileExist());
            EXPECT_EQ(relaunched()->getIntegerForKey("Key1"), 50);
        } else {
            VXUserDefault::purgeSharedUserDefault();
            EXPECT_EQ(legacyText(), xml);
            vfs.heal();
            // The run's own change never reached the disk; the file's values all come in.
            EXPECT_EQ(relaunched()->getIntegerForKey("Key1"), 3);
            EXPECT_FALSE(VXUserDefault::isXMLFileExist());
        }
        EXPECT_EQ(VXUserDefault::sharedUserDefault()->getIntegerForKey("Key2"), 6);
        EXPECT_EQ(VXUserDefault::sharedUserDefault()->getIntegerForKey("Before"), 1);
    }
}

// Killed after the store has the values and the mark on the disk but before the file moved: the
// next launch reads the store alone, with what the run changed since, and moves the file.
TEST_F(MigrationTest, AKillBeforeTheMoveBringsBackNothingStale) {
    writeLegacy(3);
    writeStore();
    const std::string xml = legacyText();
    std::fflush(stdout);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        VXUserDefault::setLegacyRename([](const char*, const char*) { return raise(SIGKILL); });
        // The values wait for a full disk; the run changes one before the disk takes them.
        vfs.arm(fullDisk());
        VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
        prefs->setIntegerForKey("Key1", 50);
        vfs.heal();
        VXRunLoop::main().runRefreshes(130);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(legacyText(), xml);

    VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
    EXPECT_EQ(prefs->getIntegerForKey("Key1"), 50);
    EXPECT_EQ(prefs->getIntegerForKey("Key2"), 6);
    EXPECT_FALSE(VXUserDefault::isXMLFileExist());
    EXPECT_EQ(TempDirs::read(legacyPath() + ".migrated"), xml);
}

// A launch whose store cannot be read takes nothing of the file and marks nothing: the file is
// taken when the store opens later in the run, or by the next launch that reads it.
TEST_F(MigrationTest, ALaunchThatCannotReadTheStoreLeavesTheFileForOneThatCan) {
    for (bool opensLater : {true, false}) {
        SCOPED_TRACE(opensLater ? "the store opens later in the run" : "the store never opens in the run");
        const std::string xml = startOver();
        FaultVfs::Plan noOpen;
        noOpen.op = FaultVfs::Open;
        noOpen.at = 1;
        noOpen.rc = SQLITE_CANTOPEN;
        noOpen.sysErrno = EMFILE;
        noOpen.persist = !opensLater;
        vfs.arm(noOpen);
        VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
        EXPECT_EQ(prefs->getIntegerForKey("Key2", -1), -1);
        prefs->setIntegerForKey("Key1", 50);
        VXRunLoop::main().runRefreshes(130);
        if (opensLater) {
            // The file's values win over what a run that had read nothing set.
            EXPECT_FALSE(VXUserDefault::isXMLFileExist());
            EXPECT_EQ(prefs->getIntegerForKey("Key1"), 3);
            EXPECT_EQ(prefs->getIntegerForKey("Key2"), 6);
            EXPECT_EQ(TempDirs::read(legacyPath() + ".migrated"), xml);
        } else {
            EXPECT_EQ(legacyText(), xml);
            EXPECT_EQ(prefs->getIntegerForKey("Key2", -1), -1);
            VXUserDefault::purgeSharedUserDefault();
            vfs.heal();
            EXPECT_EQ(relaunched()->getIntegerForKey("Key2", -1), 6);
            EXPECT_FALSE(VXUserDefault::isXMLFileExist());
        }
        EXPECT_EQ(VXUserDefault::sharedUserDefault()->getIntegerForKey("Before"), 1);
    }
}

}  // namespace
