// Every write, sync, open and truncate of a launch, of bursts of saves and of a settlement is made
// to fail in turn (a full disk, an I/O error, a permission error), or the power is cut there; the
// next launch on the same folder must open the store, find every value that was acknowledged
// (after a cut: every value a sync had made durable) and find nothing moved aside.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>

#include "FaultVfs.h"
#include "PrefsSupport.h"
#include "VXTempDirs.h"
#include "platform/linux/VXRunLoop.h"

using namespace prefstest;
using vexa::VXPreferencesStore;

namespace {

const char* const kStore = "UserDefault.sqlite";

// What the game does in one run of the store, and what it was told.
struct Session {
    std::unique_ptr<VXPreferencesStore> store;
    Values intended;                                        // the last value set per key ("" removed)
    std::map<std::string, std::vector<std::string>> acked;  // values a set reported in the file, in order
    std::map<std::string, size_t> synced;                   // per key: how many of those a sync made durable

    void set(const std::string& key, const std::string& value) {
        intended[key] = value;
        const bool inFile = value.empty() ? store->remove(key.c_str()) : put(store.get(), key, value);
        if (inFile && store->isPersistent()) acked[key].push_back(value);
    }
    void burst() { vexa::VXRunLoop::main().runRefreshes(1); }
    void durable() {
        for (const auto& a : acked) synced[a.first] = a.second.size();
    }
};

struct Scenario {
    const char* name;
    bool returning;  // starts from a returning player's store (else from an empty folder)
    bool damaged;    // ... whose b-tree root page is zeroed
    std::function<void(Session&)> play;
};

const Scenario kScenarios[] = {
    {"a launch", true, false,
     [](Session& s) {
         // What every launch sets, then the ad client's list a moment later.
         s.set("isMusic", integer(1));
         s.set("isSound", integer(1));
         s.set("TeacherStep", integer(1));
         s.set("runTime", integer(29123456));
         s.set("LifeNumber", integer(35));
         s.set("RunDays", integer(19876));
         s.burst();
         s.set("OnLineTime", integer(61));
         s.set("sarvo_ad_data", text(std::string(7000, 'b')));
         s.burst();
     }},
    {"a first launch", false, false,
     [](Session& s) {
         static const char* const kKeys[] = {"runTime", "Control", "LifeNumber", "GoldNumber", "DiamondNumber",
                                             "MissIndex", "Level1Active", "Level1StarNum", "Pet1", "roleIndex",
                                             "PetLevel_1", "init"};
         int n = 0;
         for (const char* key : kKeys) s.set(key, integer(++n * 3));
         s.burst();
     }},
    {"a burst of saves", true, false,
     [](Session& s) {
         for (int i = 1; i <= 12; ++i) s.set("Level" + std::to_string(i) + "StarNum", integer(i % 4));
         s.set("AppearCount1", "");
         s.burst();
         for (int i = 1; i <= 4; ++i) s.set("Pet" + std::to_string(i) + "_Attribute_3", integer(100 + i));
         s.burst();
     }},
    {"a settlement's saves", true, false,
     [](Session& s) {
         s.set("LevelReward53", integer(1));
         s.set("Lollipop", integer(2));
         s.set("MaxStandardScore", integer(48211));
         s.set("GoldNumber", integer(123456 + 160));
         s.set("DailyTaskNum", integer(3));
         s.burst();
     }},
    {"a rescue", true, true,
     [](Session& s) {
         s.set("GoldNumber", integer(99));
         s.burst();
     }},
};

struct Flavour {
    const char* name;
    FaultVfs::Op op;
    int rc;
    int sysErrno;
    bool persist;
    bool powerCut;
    bool denied;  // the store then keeps its values in memory for the run, by design
};

const Flavour kFlavours[] = {
    {"a full disk from a write on", FaultVfs::Write, SQLITE_FULL, ENOSPC, true, false, false},
    {"an I/O error on one write", FaultVfs::Write, SQLITE_IOERR_WRITE, EIO, false, false, false},
    {"an I/O error on one sync", FaultVfs::Sync, SQLITE_IOERR_FSYNC, EIO, false, false, false},
    {"every sync failing from one on", FaultVfs::Sync, SQLITE_IOERR_FSYNC, EIO, true, false, false},
    {"a full disk from a truncate on", FaultVfs::Truncate, SQLITE_FULL, ENOSPC, true, false, false},
    {"no room to create a file from an open on", FaultVfs::Open, SQLITE_CANTOPEN, ENOSPC, true, false, false},
    {"one open failing with an I/O error", FaultVfs::Open, SQLITE_CANTOPEN, EIO, false, false, false},
    {"permission denied from an open on", FaultVfs::Open, SQLITE_CANTOPEN, EACCES, true, false, true},
    {"a power cut at a write", FaultVfs::Write, 0, 0, false, true, false},
    {"a power cut at a sync", FaultVfs::Sync, 0, 0, false, true, false},
};

// A value short enough for a failure message.
std::string brief(const std::string& value) {
    return value.empty() ? "(none)" : "\"" + value.substr(0, 24) + (value.size() > 24 ? "…\"" : "\"");
}

void clearFolder(const std::string& folder) {
    for (const std::string& name : {std::string(kStore), std::string(kStore) + "-wal", std::string(kStore) + "-shm",
                                    std::string(kStore) + "-journal"}) {
        ::unlink((folder + name).c_str());
    }
    for (const std::string& name : asideNames(folder)) ::unlink((folder + name).c_str());
}

class FaultLoopTest : public vexa::testkit::TempDirTest {
protected:
    void SetUp() override {
        base = playerValues(150);
        const std::string path = dirs.root() + "template.sqlite";
        writeStore(path, base);
        returning = readFile(path);
        // The root page of the table (its first interior page) zeroed.
        damaged = returning;
        const size_t page = size_t(static_cast<unsigned char>(damaged[16])) << 8 | static_cast<unsigned char>(damaged[17]);
        damaged.replace(page, page, std::string(page, '\0'));
    }

    void lay(const Scenario& s, const std::string& folder) {
        clearFolder(folder);
        if (s.returning) writeFile(folder + kStore, s.damaged ? damaged : returning);
    }

    // One run of `s` under `plan`, then a launch on the same folder without faults: what that
    // launch holds of `keys`, and the session that led to it.
    Values runAndRelaunch(const Scenario& s, const FaultVfs::Plan& plan, const std::vector<std::string>& keys,
                          Session* session, bool* persistent, size_t* aside) {
        const std::string folder = dirs.root();
        lay(s, folder);
        vfs.arm(plan);
        vfs.onSynced([session] { session->durable(); });
        session->store.reset(new VXPreferencesStore(folder + kStore));
        s.play(*session);
        if (plan.powerCut || !vfs.fired()) {
            // A fault still to come falls on the closing; a dead machine closes nothing.
            session->store.reset();
            vfs.heal();
        } else {
            // Room again: the next burst writes what waits, and the closing keeps it.
            vfs.heal();
            session->store->flush();
            session->store.reset();
        }
        vfs.onSynced(nullptr);
        for (int op = 0; op < FaultVfs::kOps; ++op) counts[op] = vfs.count(FaultVfs::Op(op));
        VXPreferencesStore again(folder + kStore);
        *persistent = again.isPersistent();
        *aside = asideNames(folder).size();
        return held(&again, keys);
    }

    FaultVfs vfs;
    long counts[FaultVfs::kOps] = {};  // calls of the last run, before the launch that checks it
    Values base;
    std::string returning;
    std::string damaged;
};

TEST_F(FaultLoopTest, EveryFaultAtEveryPointKeepsWhatWasAcknowledged) {
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        // What the store holds before the run: the player's values, or after a clean rescue the
        // rows of the damaged file's intact pages.
        Session clean;
        std::vector<std::string> keys = keysOf(base);
        for (const char* extra : {"isMusic", "isSound", "TeacherStep", "runTime", "LifeNumber", "RunDays",
                                  "OnLineTime", "Control", "DiamondNumber", "MissIndex", "Level1Active", "Pet1",
                                  "roleIndex", "PetLevel_1", "init", "LevelReward53", "Lollipop", "MaxStandardScore",
                                  "DailyTaskNum"}) {
            keys.push_back(extra);
        }
        Values before;
        {
            clearFolder(dirs.root());
            if (s.returning) writeFile(dirs.root() + kStore, s.damaged ? damaged : returning);
            VXPreferencesStore first(dirs.root() + kStore);
            before = held(&first, keysOf(base));
        }
        if (s.damaged) {
            ASSERT_GT(before.size(), base.size() / 2);
            ASSERT_LT(before.size(), base.size());
        }
        bool persistent = false;
        size_t aside = 0;
        runAndRelaunch(s, FaultVfs::Plan(), keys, &clean, &persistent, &aside);
        long calls[FaultVfs::kOps];
        std::copy(counts, counts + FaultVfs::kOps, calls);
        ASSERT_GT(calls[FaultVfs::Write], 0);
        ASSERT_GT(calls[FaultVfs::Sync], 0);
        ASSERT_GT(calls[FaultVfs::Open], 0);

        for (const Flavour& f : kFlavours) {
            SCOPED_TRACE(f.name);

            for (long at = 1; at <= calls[f.op]; ++at) {
                SCOPED_TRACE("at call " + std::to_string(at));
                FaultVfs::Plan plan;
                plan.op = f.op;
                plan.at = at;
                plan.rc = f.rc;
                plan.sysErrno = f.sysErrno;
                plan.persist = f.persist;
                plan.powerCut = f.powerCut;
                Session session;
                const Values after = runAndRelaunch(s, plan, keys, &session, &persistent, &aside);
                ASSERT_TRUE(vfs.fired());
                ASSERT_TRUE(persistent);
                ASSERT_EQ(aside, s.damaged ? 1u : 0u) << "only the damaged file lies aside";
                for (const std::string& key : keys) {
                    auto got = after.find(key);
                    const std::string value = got == after.end() ? "" : got->second;
                    auto b = before.find(key);
                    const std::string old = b == before.end() ? "" : b->second;
                    auto i = session.intended.find(key);
                    if (i == session.intended.end()) {
                        ASSERT_TRUE(value == old) << key << " = " << brief(value) << ": untouched, it was " << brief(old);
                        continue;
                    }
                    const std::vector<std::string>& acks = session.acked[key];
                    if (f.powerCut) {
                        const size_t durable = session.synced[key];
                        std::vector<std::string> allowed(acks.begin() + (durable ? durable - 1 : 0), acks.end());
                        if (!durable) allowed.push_back(old);
                        ASSERT_NE(std::find(allowed.begin(), allowed.end(), value), allowed.end())
                            << key << " = " << brief(value) << " after the cut";
                    } else if (f.denied) {
                        ASSERT_TRUE(value == old || value == i->second) << key << " = " << brief(value);
                    } else {
                        ASSERT_TRUE(value == i->second)
                            << key << " = " << brief(value) << ", not " << brief(i->second) << " set before the mend";
                    }
                }
            }
        }
    }
}

}  // namespace
