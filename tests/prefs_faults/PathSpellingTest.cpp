// The store is one store however its path is spelled: through a symbolic link to the data folder
// (a home on another disk, a linked $XDG_DATA_HOME), with "//" or "/./" in it. SQLite names the
// files it opens as the system does; the store's own reads, looks and folder flushes must meet it
// on the same names, so that what a launch read is one record and every switch can finish.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <string>

#include "FaultVfs.h"
#include "PrefsSupport.h"
#include "StoreFixture.h"

using namespace prefstest;
using vexa::VXPreferencesStore;

namespace {

const int kBound = 3;

class PathSpellingTest : public StoreFixture {
protected:
    // The spellings of the store's path: as the folder is, and three that lead to the same file.
    std::vector<std::pair<std::string, std::string>> spellings() {
        const std::string real = path;
        const std::string link = dirs.root() + "linked";
        ::unlink(link.c_str());
        EXPECT_EQ(::symlink((dirs.root() + "data").c_str(), link.c_str()), 0);
        const std::string root = dirs.root();  // ends with "/"
        return {{"direct", real},
                {"through a link", link + "/UserDefault.sqlite"},
                {"with //", root + "data//UserDefault.sqlite"},
                {"with /./", root + "./data/./UserDefault.sqlite"}};
    }
};

// A damaged store is moved aside and replaced by the switch, whose folder flush must open the
// folder where the link leads; a flush that fails once leaves a new copy the next clean launch puts
// in place. No run keeps its changes in memory only.
TEST_F(PathSpellingTest, EverySwitchFinishesWhateverThePathSpells) {
    for (const auto& spelling : spellings()) {
        SCOPED_TRACE(spelling.first);
        path = spelling.second;
        std::string damaged = whole;
        zeroPage(&damaged, leaves[1]);
        lay({{"UserDefault.sqlite", damaged}});
        size_t rescued = 0;
        {
            FaultVfs vfs;
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            EXPECT_TRUE(store->isPersistent()) << joined(log);
            EXPECT_FALSE(contains(log, "in memory")) << joined(log);
            EXPECT_TRUE(put(store.get(), "GoldNumber", integer(12345)));
            EXPECT_TRUE(store->flush());
            rescued = held(store.get(), keysOf(values)).size();
            EXPECT_GT(rescued, 500u);
            // A flush that fails: the next switch writes a new copy and flushes the folder again.
            vfs.failSyncs(1);
            EXPECT_FALSE(put(store.get(), "GoldNumber", integer(23456)) && store->flush());
            EXPECT_TRUE(store->flush()) << "the switch that follows finishes";
            const std::vector<std::string> exit = logLinesOf([&] { store.reset(); });
            EXPECT_FALSE(contains(exit, "memory only")) << joined(exit);
        }
        EXPECT_EQ(namesIn(folder, ".ready"), std::vector<std::string>());
        std::unique_ptr<VXPreferencesStore> store;
        launch(&store);
        EXPECT_EQ(held(store.get(), {"GoldNumber"}), (Values{{"GoldNumber", integer(23456)}}));
        EXPECT_EQ(held(store.get(), keysOf(values)).size(), rescued);
        logLinesOf([&] { store.reset(); });
        EXPECT_EQ(namesIn(folder, ".ready"), std::vector<std::string>());
    }
}

// What SQLite read and what the store's own scans read of one file are one record: a refusal met
// by any read of the launch is never counted, and parts that only the two together return make the
// file whole, whatever the path spells.
TEST_F(PathSpellingTest, WhatALaunchReadIsOneRecordWhateverThePathSpells) {
    const size_t page = pageSizeOf(whole);
    const size_t refused = leaves[0], failing = leaves[leaves.size() / 2];
    for (const auto& spelling : spellings()) {
        SCOPED_TRACE(spelling.first);
        path = spelling.second;
        lay({{"UserDefault.sqlite", whole}});
        // A first read of one page refused, another page failing at every read: four launches wait.
        for (int n = 1; n <= kBound + 1; ++n) {
            SCOPED_TRACE("launch " + std::to_string(n));
            FaultVfs vfs;
            vfs.breakFile(folder + "UserDefault.sqlite", sqlite3_int64((refused - 1) * page), sqlite3_int64(refused * page),
                          1, EACCES);
            vfs.breakFile(folder + "UserDefault.sqlite", sqlite3_int64((failing - 1) * page),
                          sqlite3_int64(failing * page));
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            EXPECT_FALSE(store->isPersistent()) << joined(log);
            logLinesOf([&] { store.reset(); });
            EXPECT_EQ(namesIn(folder, ".unread"), std::vector<std::string>()) << joined(log);
            EXPECT_EQ(namesIn(folder, ".unreadable"), std::vector<std::string>()) << joined(log);
        }
        // A page only SQLite's first read misses: the scan's read of it makes the file whole.
        {
            FaultVfs vfs;
            vfs.breakFile(folder + "UserDefault.sqlite", sqlite3_int64((failing - 1) * page),
                          sqlite3_int64(failing * page), 1);
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            EXPECT_EQ(kept(store.get()), static_cast<int>(values.size())) << joined(log);
            logLinesOf([&] { store.reset(); });
            EXPECT_EQ(namesIn(folder, ".unread"), std::vector<std::string>()) << joined(log);
        }
        std::unique_ptr<VXPreferencesStore> store;
        launch(&store);
        EXPECT_EQ(kept(store.get()), static_cast<int>(values.size()));
        EXPECT_TRUE(store->isPersistent());
        logLinesOf([&] { store.reset(); });
    }
}

}  // namespace
