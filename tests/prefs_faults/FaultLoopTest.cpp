// Every open, read, write, sync and truncate of a launch, of bursts of saves, of a settlement, of
// a rescue and of a new file written after a failed flush is made to fail in turn (a full disk, an
// I/O error, a permission error), or the power is cut there; then every pair of passing faults, the
// second at the calls the first one's recovery makes. The disk follows the page cache (FaultVfs),
// and every run ends with a power cut. The next launch on the same folder must open the store, find
// every value a sync or a flush had made durable (all of them after a clean exit), no removed key
// back, nothing that a run which read nothing set, and nothing more moved aside than the damaged
// file; a run that ended with values unsaved is also launched again on its files as they were
// before the cut, which must hold every value that was acknowledged.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    struct Set {
        std::string value;     // "" for a removal
        bool acked = false;    // the store said it is in the file
        bool durable = false;  // ... and a sync has put it on the disk since
    };
    std::unique_ptr<VXPreferencesStore> store;
    std::map<std::string, std::vector<Set>> history;  // per key, every set in order
    FaultVfs* vfs = nullptr;

    void set(const std::string& key, const std::string& value) {
        const bool inFile = value.empty() ? store->remove(key.c_str()) : put(store.get(), key, value);
        history[key].push_back(Set{value, inFile && store->isPersistent(), false});
        settled();
    }
    void burst() { refresh(1); }
    // A flush that answers true puts every value set so far on the disk.
    void flush() {
        if (!store->flush()) return;
        settled();
        durable();
    }
    void refresh(int n) {
        vexa::VXRunLoop::main().runRefreshes(n);
        settled();
    }
    // Nothing waits: the last value of every key is in the file.
    void settled() {
        if (!store || !store->isPersistent() || store->waitingCount() != 0) return;
        for (auto& h : history) h.second.back().acked = true;
    }
    void durable() {
        for (auto& h : history) {
            for (Set& s : h.second) s.durable = s.durable || s.acked;
        }
    }
    // A failed sync lost what was not on the disk yet.
    void dropped() {
        for (auto& h : history) {
            for (Set& s : h.second) s.acked = s.acked && s.durable;
        }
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
    {"a flush that fails, and the new file that replaces the log", true, false,
     [](Session& s) {
         s.set("GoldNumber", integer(250));
         s.burst();
         for (int i = 1; i <= 4; ++i) s.set("Level" + std::to_string(i) + "StarNum", integer(i % 4));
         s.set("AppearCount1", "");
         s.vfs->failSyncs(1);
         s.burst();
         // The next frame that saves anything writes the store anew from memory.
         s.set("LifeNumber", integer(36));
         s.burst();
         s.set("DailyTaskNum", integer(4));
         s.flush();
     }},
};

// For every pair of faults: a launch, a burst, and the retry of values a full disk held back; a
// rescue, whose first open failing makes a retry find the damage and replace the file.
const Scenario kPairScenarios[] = {
    {"a launch, a burst on a full disk, and the retry once there is room", true, false,
     [](Session& s) {
         s.set("isMusic", integer(1));
         s.set("LifeNumber", integer(35));
         s.burst();
         s.vfs->setFull(true);
         for (int i = 1; i <= 4; ++i) s.set("Level" + std::to_string(i) + "StarNum", integer(i % 4));
         s.set("AppearCount1", "");
         s.burst();
         s.vfs->setFull(false);
         s.refresh(2 * vexa::VXRunLoop::kRefreshRate + 1);
         s.set("GoldNumber", integer(123456 + 160));
         s.burst();
     }},
    {"a rescue", true, true,
     [](Session& s) {
         s.set("GoldNumber", integer(99));
         s.set("AppearCount1", "");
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
};

const Flavour kFlavours[] = {
    {"a full disk from a write on", FaultVfs::Write, SQLITE_FULL, ENOSPC, true, false},
    {"an I/O error on one write", FaultVfs::Write, SQLITE_IOERR_WRITE, EIO, false, false},
    {"an I/O error on one read", FaultVfs::Read, SQLITE_IOERR_READ, EIO, false, false},
    {"an I/O error on one sync", FaultVfs::Sync, SQLITE_IOERR_FSYNC, EIO, false, false},
    {"every sync failing from one on", FaultVfs::Sync, SQLITE_IOERR_FSYNC, EIO, true, false},
    {"a full disk from a truncate on", FaultVfs::Truncate, SQLITE_FULL, ENOSPC, true, false},
    {"no room to create a file from an open on", FaultVfs::Open, SQLITE_CANTOPEN, ENOSPC, true, false},
    {"one open failing with an I/O error", FaultVfs::Open, SQLITE_CANTOPEN, EIO, false, false},
    {"permission denied from an open on", FaultVfs::Open, SQLITE_CANTOPEN, EACCES, true, false},
    {"a power cut at a write", FaultVfs::Write, 0, 0, false, true},
    {"a power cut at a sync", FaultVfs::Sync, 0, 0, false, true},
};

// A value short enough for a failure message.
std::string brief(const std::string& value) {
    return value.empty() ? "(none)" : "\"" + value.substr(0, 24) + (value.size() > 24 ? "…\"" : "\"");
}

// The store's files in `folder`: its own, its log's, journal's and copies aside.
std::vector<std::string> storeNames(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            if (std::strncmp(e->d_name, kStore, std::strlen(kStore)) == 0) names.push_back(e->d_name);
        }
        ::closedir(d);
    }
    return names;
}

// Files moved aside in `folder`. A power cut can bring back the rollback journal of a new file's
// first transaction, whose removal no folder sync had made durable; the next launch knows it for
// the store's own and leaves it to SQLite, so it is never moved aside.
size_t copiesAside(const std::string& folder) {
    size_t n = 0;
    for (const std::string& name : asideNames(folder)) n += name.size() < 4 || name.compare(name.size() - 4, 4, "-wal") != 0;
    return n;
}

void clearFolder(const std::string& folder) {
    for (const std::string& name : storeNames(folder)) ::unlink((folder + name).c_str());
}

// How a run ended, for what the next launch may hold.
struct Outcome {
    bool read = true;         // the run read the file (else it must have written nothing)
    bool memoryOnly = false;  // the run could not write the file, by design
    bool clean = false;       // every value set is in the file and on the disk
    bool cut = false;         // the power went: only what a sync made durable counts
};

class FaultLoopTest : public vexa::testkit::TempDirTest {
protected:
    void SetUp() override {
        base = playerValues(150);
        vfs.watchFolder(dirs.root());
        const std::string path = dirs.root() + "template.sqlite";
        writeStore(path, base);
        returning = readFile(path);
        // The root page of the table (its first interior page) zeroed.
        damaged = returning;
        const size_t page = size_t(static_cast<unsigned char>(damaged[16])) << 8 | static_cast<unsigned char>(damaged[17]);
        damaged.replace(page, page, std::string(page, '\0'));
        keys = keysOf(base);
        for (const char* extra : {"isMusic", "isSound", "TeacherStep", "runTime", "LifeNumber", "RunDays",
                                  "OnLineTime", "Control", "DiamondNumber", "MissIndex", "Level1Active", "Pet1",
                                  "roleIndex", "PetLevel_1", "init", "LevelReward53", "Lollipop", "MaxStandardScore",
                                  "DailyTaskNum"}) {
            keys.push_back(extra);
        }
    }

    void lay(const Scenario& s, const std::string& folder) {
        clearFolder(folder);
        if (s.returning) writeFile(folder + kStore, s.damaged ? damaged : returning);
    }

    // What a launch on the scenario's files holds before any run: the player's values, or after
    // a clean rescue the rows of the damaged file's intact pages.
    Values before(const Scenario& s) {
        lay(s, dirs.root());
        VXPreferencesStore first(dirs.root() + kStore);
        return held(&first, keysOf(base));
    }

    // One run of `play` under the planned faults, ended by a power cut, then a launch on the same
    // folder without faults: what that launch holds of `keys`.
    Values runAndRelaunch(const Scenario& s, const Values& old, const FaultVfs::Plan& first,
                          const FaultVfs::Plan& second, Session* session, Outcome* outcome) {
        const std::string folder = dirs.root();
        lay(s, folder);
        vfs.arm(first, second);
        vfs.onSynced([session] { session->durable(); });
        vfs.onSyncFailed([session] { session->dropped(); });
        session->vfs = &vfs;
        session->store.reset(new VXPreferencesStore(folder + kStore));
        s.play(*session);
        outcome->read = session->store->isRead();
        outcome->memoryOnly = session->store->state() == VXPreferencesStore::State::MemoryOnly;
        const long firedInPlay = firedCount();
        const bool cutInPlay = cutFired(first, second);
        if (cutInPlay || !vfs.fired()) {
            // A fault still to come falls on the closing; a dead machine closes nothing. The
            // store tries a failed closing once more, so one passing fault there costs nothing.
            session->store.reset();
            const long firedInClose = firedCount() - firedInPlay;
            const bool onePassing = firedInClose == 1 && !(firedInPlay == 0 ? first : second).persist;
            outcome->clean = !cutFired(first, second) && (firedInClose == 0 || onePassing);
        } else {
            // Room again: the next burst writes what waits, and the closing keeps it.
            vfs.heal();
            outcome->clean = session->store->flush();
            session->settled();
            session->store.reset();
        }
        outcome->cut = cutFired(first, second);
        vfs.onSynced(nullptr);
        vfs.onSyncFailed(nullptr);
        for (int op = 0; op <= FaultVfs::Any; ++op) calls[op] = vfs.count(FaultVfs::Op(op));
        if (!outcome->cut) {
            vfs.heal();
            if (!outcome->clean) {
                // What a launch right after the run finds: every value the store acknowledged.
                const std::string live = dirs.mkdirs("live");
                for (const std::string& name : storeNames(folder)) writeFile(live + name, readFile(folder + name));
                {
                    VXPreferencesStore relaunched(live + kStore);
                    EXPECT_TRUE(relaunched.isPersistent());
                    EXPECT_EQ(copiesAside(live), s.damaged ? 1u : 0u) << "only the damaged file lies aside";
                    check(*session, old, held(&relaunched, keys), *outcome);
                }
                for (const std::string& name : storeNames(live)) ::unlink((live + name).c_str());
            }
            // Then the power goes: only what is on the disk is left.
            vfs.cutPowerNow();
            outcome->cut = true;
        }
        vfs.heal();
        VXPreferencesStore again(folder + kStore);
        EXPECT_TRUE(again.isPersistent());
        EXPECT_EQ(copiesAside(folder), s.damaged ? 1u : 0u) << "only the damaged file lies aside: " << ::testing::PrintToString(asideNames(folder));
        return held(&again, keys);
    }

    long firedCount() const { return long(vfs.fired(0)) + long(vfs.fired(1)); }
    bool cutFired(const FaultVfs::Plan& first, const FaultVfs::Plan& second) const {
        return (first.powerCut && vfs.fired(0)) || (second.powerCut && vfs.fired(1));
    }

    // The next launch holds every value acknowledged (after a cut: made durable), no removed key
    // back, nothing a run that read nothing (or could write nothing) set, and every value set when
    // the run ended cleanly.
    void check(const Session& session, const Values& old, const Values& after, const Outcome& o) {
        for (const std::string& key : keys) {
            auto got = after.find(key);
            const std::string value = got == after.end() ? "" : got->second;
            auto b = old.find(key);
            const std::string was = b == old.end() ? "" : b->second;
            auto h = session.history.find(key);
            if (h == session.history.end() || !o.read || o.memoryOnly) {
                ASSERT_TRUE(value == was) << key << " = " << brief(value) << ", it was " << brief(was)
                                          << (h == session.history.end() ? " and nothing set it"
                                                                         : " and the run could not save it");
                continue;
            }
            const std::vector<Session::Set>& sets = h->second;
            if (o.clean) {
                ASSERT_TRUE(value == sets.back().value)
                    << key << " = " << brief(value) << ", not " << brief(sets.back().value) << " set last";
                continue;
            }
            // From the last value the store vouched for on, or anything when it vouched for none.
            std::vector<std::string> allowed;
            size_t from = 0;
            bool vouched = false;
            for (size_t i = 0; i < sets.size(); ++i) {
                if (o.cut ? sets[i].durable : sets[i].acked) {
                    from = i;
                    vouched = true;
                }
            }
            if (!vouched) allowed.push_back(was);
            for (size_t i = from; i < sets.size(); ++i) allowed.push_back(sets[i].value);
            ASSERT_NE(std::find(allowed.begin(), allowed.end(), value), allowed.end())
                << key << " = " << brief(value) << (vouched ? ": older than what the store vouched for" : "");
        }
    }

    FaultVfs vfs;
    long calls[FaultVfs::Any + 1] = {};  // I/O calls of the last run by kind (and all), before the launch that checks it
    Values base;
    std::string returning;
    std::string damaged;
    std::vector<std::string> keys;
};

TEST_F(FaultLoopTest, EveryFaultAtEveryPointKeepsWhatWasAcknowledged) {
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        const Values old = before(s);
        if (s.damaged) {
            ASSERT_GT(old.size(), base.size() / 2);
            ASSERT_LT(old.size(), base.size());
        }
        long each[FaultVfs::kOps] = {};
        {
            Session clean;
            Outcome o;
            check(clean, old, runAndRelaunch(s, old, FaultVfs::Plan(), FaultVfs::Plan(), &clean, &o), o);
            std::copy(calls, calls + FaultVfs::kOps, each);
        }
        ASSERT_GT(each[FaultVfs::Write], 0);
        ASSERT_GT(each[FaultVfs::Sync], 0);
        ASSERT_GT(each[FaultVfs::Open], 0);
        ASSERT_GT(each[FaultVfs::Read], 0);

        for (const Flavour& f : kFlavours) {
            SCOPED_TRACE(f.name);
            for (long at = 1; at <= each[f.op]; ++at) {
                SCOPED_TRACE("at call " + std::to_string(at));
                FaultVfs::Plan plan;
                plan.op = f.op;
                plan.at = at;
                plan.rc = f.rc;
                plan.sysErrno = f.sysErrno;
                plan.persist = f.persist;
                plan.powerCut = f.powerCut;
                Session session;
                Outcome o;
                const Values after = runAndRelaunch(s, old, plan, FaultVfs::Plan(), &session, &o);
                ASSERT_TRUE(vfs.fired(0));
                check(session, old, after, o);
            }
        }
    }
}

// Pairs: every call of a run is a first fault (the call's own I/O error, once). The second falls on
// every later call after the first call of the launch failing (the retry then opens and reads the
// file, finds the damage, moves it aside and opens the new one); after any other first fault, on
// the two calls right after it, where its recovery opens, reads and writes again, and then on
// every kStride-th call up to the end of that run, the phase turning with the first point so that
// neighbouring first points together reach every later call. Every other second fault is a power
// cut instead of an error.
TEST_F(FaultLoopTest, EveryPairOfFaultsKeepsWhatWasAcknowledged) {
    const long kNear = 2;
    const long kStride = 19;  // odd: the phase, 2 * first (mod kStride), takes every value
    for (const Scenario& s : kPairScenarios) {
        SCOPED_TRACE(s.name);
        const Values old = before(s);
        long points = 0;
        {
            Session clean;
            Outcome o;
            check(clean, old, runAndRelaunch(s, old, FaultVfs::Plan(), FaultVfs::Plan(), &clean, &o), o);
            points = calls[FaultVfs::Any];
        }
        ASSERT_GT(points, 20);
        for (long first = 1; first <= points; ++first) {
            SCOPED_TRACE("first fault at call " + std::to_string(first));
            FaultVfs::Plan one;
            one.op = FaultVfs::Any;
            one.at = first;
            one.rc = 0;
            long reached = 0;
            {
                Session session;
                Outcome o;
                const Values after = runAndRelaunch(s, old, one, FaultVfs::Plan(), &session, &o);
                ASSERT_TRUE(vfs.fired(0));
                check(session, old, after, o);
                reached = calls[FaultVfs::Any];
            }
            for (long second = first + 1; second <= reached; ++second) {
                const long d = second - first;
                if (first > 1 && d > kNear && d % kStride != first % kStride) continue;
                SCOPED_TRACE("second fault at call " + std::to_string(second));
                FaultVfs::Plan two = one;
                two.at = second;
                two.powerCut = (first + second) % 2 == 0;
                Session session;
                Outcome o;
                const Values after = runAndRelaunch(s, old, one, two, &session, &o);
                ASSERT_TRUE(vfs.fired(1));
                check(session, old, after, o);
            }
        }
    }
}

}  // namespace
