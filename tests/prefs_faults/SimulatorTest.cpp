// A seeded simulator of the disk under the preferences store, with an oracle of what the store
// promises, in the manner of a deterministic fault simulator: each seed plays launches one after
// another, each with a plan of its own drawn from the seed (pages or log frames that fail for one
// read, for a few, for the launch or for good, with an I/O error or a refusal, often the same again
// at the next launch; opens that fail; a store damaged and moved aside, its copy's pages failing
// then; a full disk; flushes that fail; links, renames and removals that fail while the process
// lives; a kill or a power cut at some call or folder change; another store's file laid under the
// new copy's name) and the game's sets in between. Then the faults end and clean launches follow.
// Some seeds give the data folder through a symbolic link, or with "//" or "/./" in its path. Every
// value carries the generation it was set in, so "newer" is known. The truth is the simulator's
// own: what each set and flush returned, never what the store holds. The oracle reads the files with
// a reader of its own (OracleReader: live pages only, walked from the schema's root) and judges by
// the plan, not by what the store read. At every launch:
// - a key holds at least what a read the plan let the launch make gave of the new copy, else of the
//   store with its log, else (a key neither holds) of a copy aside not yet marked, whatever else
//   failed; and never loses the newest value the calls acknowledged (for a kill, for a power cut),
//   unless that value lay only where a give-up failed every read (a part under faults that fail as
//   many reads as a give-up makes of it, summed, and that no read of the launch returned);
// - a file given up had values that launch could read, was counted at as many launches as the
//   bound in a row, each of which met a failure that may pass and no refusal of it or its log;
// - no value of another store, no value never set; no second name of the live store; a new copy
//   that failed a read is never dropped, but kept under some name; a copy aside marked given or
//   given up was recorded so by the store (its table `given`), its give-up judged at that launch;
// - while the store is a link that leads nowhere (its disk away), no set or flush returns true and
//   no file appears in the data folder; nor while a copy aside is, beside a store that holds nothing;
//   no value set then is held at any later launch;
// - lines: page counts within the file, the files they say are kept there (or the names a later step
//   of the launch gives them), the system's words;
// and after the faults: the first clean launch saves, a fault that lasts ends in a store that saves
// within the bound, and nothing the store's moves make is left over. A seed that fails prints its
// plans and the launch's lines, so that it becomes a row of a table.
// VEXA_PREFS_SIM_SEEDS=N (or A-B) runs seeds 1..N (A..B) instead of the fixed set; VEXA_PREFS_SIM_SEED=S
// one seed; VEXA_PREFS_SIM_PATH=direct (link, //, /./) gives every seed's data folder so;
// VEXA_PREFS_SIM_TRACE=1 prints every launch's plan and lines; VEXA_PREFS_SIM_JOBS=N plays the seeds on N
// processes (the machine's cores by default).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "FaultVfs.h"
#include "OracleReader.h"
#include "PrefsSupport.h"
#include "VXTempDirs.h"
#include "platform/linux/VXRunLoop.h"
#include "platform/linux/preferences/VXPreferencesStore.h"

using namespace prefstest;
using vexa::VXPreferencesStore;

namespace {

const char* const kStore = "UserDefault.sqlite";
const int kBound = 3;
// The reads a give-up makes of a part at least: SQLite's, the page scan's, and its own once more.
const long kReads = 3;
const int64_t kGenScale = 1000000;
// Generations of another store's values: never set in this one.
const int kForeignGen = 900;
const char* const kText = "sarvo_ad_data";
// A fault's file that is the first copy aside found at the launch.
const char* const kAside = "<copy aside>";
const int64_t kWholeFile = std::numeric_limits<int64_t>::max();

// The generation a value carries: integers gen * 10^6 + the key's index, texts "g<gen>:...".
int genOf(bool isText, int64_t integer, const std::string& text) {
    if (!isText) return static_cast<int>(integer / kGenScale);
    return text.size() > 1 && text[0] == 'g' ? std::atoi(text.c_str() + 1) : -1;
}
int genOf(const std::string& value) {
    if (value.compare(0, 2, "i:") == 0) return genOf(false, std::stoll(value.substr(2)), "");
    return genOf(true, 0, value.substr(2));
}

std::string valueFor(const std::string& key, size_t index, int gen) {
    if (key == kText) return text("g" + std::to_string(gen) + ":" + std::string(9000, 'a' + gen % 26));
    return integer(gen * kGenScale + static_cast<int64_t>(index));
}

// One file as the launch found it.
struct FileState {
    std::string bytes;
    ino_t ino = 0;
    bool unreachable = false;  // on a disk that is away: it holds its values, but no read reaches them
    bool link = false;         // reached through a symbolic link in the folder
    ino_t own = 0;             // a link's own inode, as the store's records name it (0: `ino`)
    int64_t size = 0, mtime = 0;  // of lstat, as the store's records name it (ns)

    ino_t named() const { return own ? own : ino; }
};

int64_t mtimeOf(const struct stat& st) { return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }
typedef std::map<std::string, FileState> Folder;  // by name
typedef std::map<std::string, int> Gens;           // what a file gives of each key

Folder snapshot(const std::string& folder) {
    Folder all;
    for (const std::string& name : namesIn(folder, kStore)) {
        struct stat st;
        if (::lstat((folder + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        all[name] = FileState{readFile(folder + name), st.st_ino, false, false, 0, st.st_size, mtimeOf(st)};
    }
    return all;
}

// The newest of each key: a free page may still hold an older row.
Gens gensOf(const std::vector<oracle::Row>& rows) {
    Gens gens;
    for (const auto& row : rows) {
        const int gen = genOf(row.isText, row.integer, row.text);
        auto it = gens.find(row.key);
        if (it == gens.end() || it->second < gen) gens[row.key] = gen;
    }
    return gens;
}

struct Fault {
    enum Kind { Page, Open, Full, Flushes, FolderFlushes, Stop, Foreign, RefuseRename, Damage, FailChange, MovedAside,
                Offline, FolderAway };
    Kind kind = Page;
    std::string file;           // Page, Open, RefuseRename, Damage: the file's name in the folder
                                // (kAside: the first copy aside that gives values); Stop: the end
                                // of the path of the change it happens at ("" any); FailChange:
                                // the call ("link", "rename", "unlink"; "" any)
    int64_t from = 0, to = 0;   // Page: the bytes that fail; Damage: the bytes overwritten
    long times = -1;            // Page, Open: how many reads (opens) fail; -1 all
    long skip = 0;              // Page: how many reads pass first
    bool lasting = false;       // Page, Open: until the faults end, else for this launch
    int err = EIO;
    int count = 0;              // Flushes, FolderFlushes; Offline: the launches the disk is away
    long at = 0;                // Stop: the call (a sync, `atSync`), or the change to the folder (`change`), it happens
                                // at; FailChange: the change of that call that fails
    bool change = false, kill = false, atSync = false;
    bool within = false;        // Stop: `file` is a part of the path anywhere, not its end

    static Fault page(const std::string& file, int64_t from, int64_t to, bool lasting, int err = EIO, long times = -1,
                      long skip = 0) {
        Fault f;
        f.file = file;
        f.from = from;
        f.to = to;
        f.lasting = lasting;
        f.err = err;
        f.times = times;
        f.skip = skip;
        return f;
    }
    static Fault of(Kind kind, const std::string& file = std::string()) {
        Fault f;
        f.kind = kind;
        f.file = file;
        return f;
    }

    std::string describe() const {
        std::ostringstream out;
        const std::string how = times < 0 ? (lasting ? "for good" : "for the launch") : std::to_string(times) + " time(s)";
        switch (kind) {
            case Page:
                out << file << " bytes [" << from << ", " << to << ") fail " << how
                    << (skip ? " after " + std::to_string(skip) + " read(s)" : std::string()) << " (" << std::strerror(err)
                    << ")";
                break;
            case Open:
                out << "opens of " << file << " fail " << how << " (" << std::strerror(err) << ")";
                break;
            case Full:
                out << "the disk is full";
                break;
            case Flushes:
                out << "the next " << count << " flush(es) fail";
                break;
            case FolderFlushes:
                out << "the next " << count << " folder flush(es) fail";
                break;
            case Stop:
                out << (kill ? "a kill" : "a power cut") << " at " << (change ? "folder change " : atSync ? "flush " : "call ") << at
                    << (file.empty() ? std::string() : (within ? " of a path holding " : " of ") + file);
                break;
            case Foreign:
                out << "another store's file laid under " << kStore << ".ready";
                break;
            case RefuseRename:
                out << "renames of " << file << " refused";
                break;
            case Damage:
                out << file << " bytes [" << from << ", " << to << ") overwritten";
                break;
            case Offline:
                out << "the store a link to a save on another disk, that disk away for " << count << " launch(es)";
                break;
            case FolderAway:
                out << "the data folder's link leads nowhere (its folder away) for the launch";
                break;
            case MovedAside:
                out << "the store found moved aside, with its log, and none in its place";
                break;
            case FailChange:
                out << "folder change " << at << (file.empty() ? std::string() : " of the " + file + "s") << " fails ("
                    << std::strerror(err) << ")";
                break;
        }
        return out.str();
    }
};

struct LaunchPlan {
    std::vector<Fault> faults;
    int sets = 0;
    bool saves = false;  // the launch must save
    std::string first;   // the key set first ("" any)
    std::string describe() const {
        std::string text;
        for (const Fault& f : faults) text += (text.empty() ? "" : "; ") + f.describe();
        return (text.empty() ? std::string("no fault") : text) + "; " + std::to_string(sets) + " set(s)" +
               (saves ? "; must save" : "");
    }
};

// Every value a file holds, with its log when `withLog`.
Gens fullGens(const Folder& at, const std::string& name, bool withLog) {
    auto file = at.find(name);
    if (file == at.end()) return Gens();
    auto log = at.find(name + "-wal");
    const std::string wal = withLog && log != at.end() ? log->second.bytes : std::string();
    return gensOf(oracle::knownRows(file->second.bytes, wal));
}

bool refusal(int err) { return err == EACCES || err == EPERM; }

bool isLog(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, "-wal") == 0; }

// A copy aside: a store moved aside or given up, under a name of its own, whatever marks it carries.
bool isCopyAside(const std::string& name) {
    return name.compare(0, std::strlen(kStore) + 9, std::string(kStore) + ".corrupt-") == 0 && !isLog(name);
}

// The file a give-up counts launches of: a copy aside whatever its name says of its tries, the
// store with its log.
std::string unitOf(const std::string& name) {
    std::string unit = name;
    if (unit.size() > 4 && unit.compare(unit.size() - 4, 4, "-wal") == 0) unit.resize(unit.size() - 4);
    const size_t tried = unit.find(".tried");
    if (tried != std::string::npos && unit.find(".corrupt-") != std::string::npos) unit.resize(tried);
    return unit;
}

class Simulation {
public:
    Simulation(unsigned seed, const std::string& label, const std::string& folder, const Values& initial,
               const std::string& foreign)
        : m_rng(seed), m_more(seed * 2654435761u + 1), m_third(seed * 40503u + 7), m_label(label), m_folder(folder), m_foreign(foreign) {
        char real[PATH_MAX];
        m_real = ::realpath(folder.c_str(), real) ? std::string(real) : folder.substr(0, folder.size() - 1);
        size_t index = 0;
        for (const auto& v : initial) {
            m_keys.push_back(v.first);
            m_index[v.first] = index++;
            m_truth[v.first].kill = m_truth[v.first].power = genOf(v.second);
            m_history[v.first].insert(genOf(v.second));
        }
    }

    // Plays the seed; "" when every promise held, else what broke, with the plans and the lines.
    std::string run() {
        m_vfs.watchFolder(m_folder);
        const int faulty = 5 + static_cast<int>(m_rng() % 5);
        for (int n = 0; n < faulty && m_failure.empty(); ++n) launch(drawPlan(), Phase::Faulty);
        endFaults();
        // Some seeds end on a fault that lasts: a page of the store failing for good, sometimes
        // with the launch count unreadable too, must end in a store that saves within the bound.
        if (m_failure.empty() && m_rng() % 3 == 0) lastingTail();
        return finish();
    }

    // Plays `plans`, then the clean launches.
    std::string play(const std::vector<LaunchPlan>& plans) {
        m_vfs.watchFolder(m_folder);
        for (const LaunchPlan& plan : plans) {
            if (m_failure.empty()) launch(plan, Phase::Faulty);
        }
        return finish();
    }

private:
    enum class Phase { Faulty, Lasting, FirstClean, Clean };
    // What the calls returned of a key: the newest generation a kill must keep (a set that returned
    // true, and every set before it) and the newest a power cut must keep (a flush that returned
    // true). A new process starts on what the last one left in the files, on the disk as the
    // FaultVfs has it then, so a launch that ends in a kill or a clean exit leaves its kill truth to
    // be kept by a power cut too, and one that ends in a power cut keeps its power truth only.
    struct Truth {
        int kill = 0, power = 0;
        bool excused = false;  // its newest value was in a file given up where no read reached it
    };

    std::string finish() {
        endFaults();
        for (int n = 0; n < 3 && m_failure.empty(); ++n) launch(LaunchPlan(), n == 0 ? Phase::FirstClean : Phase::Clean);
        if (m_failure.empty()) {
            for (const std::string& name : namesIn(m_folder, kStore)) {
                const std::string unread = std::string(kStore) + ".unread";
                if (name.find(".fresh") != std::string::npos || name == std::string(kStore) + ".move" ||
                    name.compare(0, unread.size() + 1, unread + ".") == 0 || name == unread) {
                    fail("left after the clean launches: " + name);
                }
            }
        }
        return m_failure;
    }

    void fail(const std::string& what) {
        if (!m_failure.empty()) return;
        std::ostringstream out;
        out << m_label << ", launch " << m_plans.size() << ": " << what << "\nplans:\n";
        for (size_t i = 0; i < m_plans.size(); ++i) out << "  launch " << i + 1 << ": " << m_plans[i] << "\n";
        out << "lines of the launch:\n" << joined(m_lines);
        m_failure = out.str();
    }

    long below(long n) { return n <= 0 ? 0 : static_cast<long>(m_rng() % static_cast<unsigned long>(n)); }
    bool chance(int percent) { return below(100) < percent; }

    LaunchPlan drawPlan() {
        LaunchPlan plan;
        const Folder now = look();
        auto copy = now.find(std::string(kStore) + ".ready");
        bool foreign = copy != now.end() && !ownValueFile(copy->first, copy->second);
        // Another store's file only where no fault of the store's stays and no copy aside waits
        // beside a store that may not hold its mark yet: a store whose mark cannot be read takes a
        // new copy by its form alone (a known limit), and so may be another's.
        // Nor beside a store that is a link (to a save on another disk), whose mark is not read.
        struct stat st;
        const bool linkedStore = ::lstat((m_folder + kStore).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        if (!now.count(std::string(kStore) + ".ready") && m_lastingStore == 0 && firstAside(now).empty() && !linkedStore &&
            chance(12)) {
            Fault f;
            f.kind = Fault::Foreign;
            plan.faults.push_back(f);
            foreign = true;
        }
        const int pages = static_cast<int>(below(3));
        for (int i = 0; i < pages; ++i) {
            std::vector<std::string> files;
            if (!foreign) {
                files = {kStore, kStore, kStore};
                if (now.count(std::string(kStore) + "-wal") && now.at(std::string(kStore) + "-wal").bytes.size() > 32) {
                    files.push_back(std::string(kStore) + "-wal");
                    files.push_back(std::string(kStore) + "-wal");
                }
                if (now.count(std::string(kStore) + ".unread")) files.push_back(std::string(kStore) + ".unread");
            }
            if (now.count(std::string(kStore) + ".ready")) {
                files.push_back(std::string(kStore) + ".ready");
                files.push_back(std::string(kStore) + ".ready");
            }
            if (files.empty()) break;
            Fault f;
            f.file = files[below(static_cast<long>(files.size()))];
            const size_t size = now.count(f.file) ? now.at(f.file).bytes.size() : 0;
            // Another store's mark stays readable: its first page never fails.
            const int64_t first = foreign && f.file == std::string(kStore) + ".ready" ? 4096 : 0;
            if (size <= static_cast<size_t>(first) + 512) continue;
            f.from = first + below(static_cast<long>((size - first) / 512)) * 512;
            f.to = std::min<int64_t>(static_cast<int64_t>(size), f.from + 512 * (1 + below(24)));
            const long how = below(100);
            f.times = how < 25 ? 1 : how < 45 ? 2 + below(2) : -1;
            f.lasting = how >= 80;
            const long err = below(100);
            f.err = err < 75 ? EIO : err < 90 ? EACCES : EPERM;
            plan.faults.push_back(f);
        }
        if (!foreign && chance(6)) {
            Fault f;
            f.kind = Fault::Open;
            const std::string files[] = {kStore, std::string(kStore) + "-wal", std::string(kStore) + ".ready"};
            f.file = files[below(3)];
            f.err = chance(50) ? EIO : chance(50) ? EACCES : EPERM;
            if (now.count(f.file)) plan.faults.push_back(f);
        }
        if (chance(8)) {
            Fault f;
            f.kind = Fault::Full;
            plan.faults.push_back(f);
        }
        if (chance(14)) {
            Fault f;
            f.kind = chance(65) ? Fault::Flushes : Fault::FolderFlushes;
            f.count = 1 + static_cast<int>(below(2));
            plan.faults.push_back(f);
        }
        if (chance(16)) {
            Fault f;
            f.kind = Fault::Stop;
            f.kill = chance(50);
            f.change = chance(55);
            f.at = f.change ? 1 + below(10) + (m_more() % 3 == 0 ? static_cast<long>(m_more() % 8) : 0) : 1 + below(250);
            plan.faults.push_back(f);
        }
        drawMore(now, foreign, &plan);
        drawThird(now, &plan);
        plan.sets = static_cast<int>(below(10));
        m_lastPlan = plan;
        return plan;
    }

    // Faults drawn from a second stream, so that the first one draws as it always did: a bad
    // sector that stays (the last launch's pages again), a copy aside whose pages fail, a refused
    // first read beside a page that fails, folder changes that fail while the process lives.
    void drawMore(const Folder& now, bool foreign, LaunchPlan* plan) {
        auto more = [&](long n) { return n <= 0 ? 0 : static_cast<long>(m_more() % static_cast<unsigned long>(n)); };
        const bool store = now.count(kStore) && now.at(kStore).bytes.size() >= 6 * 4096;
        if (more(100) < 35) {
            for (const Fault& f : m_lastPlan.faults) {
                // Beside another store's file, the store's own pages read, as above.
                const bool own = f.file == kStore || f.file == std::string(kStore) + "-wal";
                if (f.kind == Fault::Page && !f.lasting && (f.file == kAside || now.count(f.file)) && !(foreign && own)) {
                    plan->faults.push_back(f);
                }
            }
        }
        const int64_t pages = store ? static_cast<int64_t>(now.at(kStore).bytes.size() / 4096) : 0;
        if (store && !foreign && !now.count(std::string(kStore) + ".ready") && m_lastingStore == 0 && more(100) < 10) {
            // Damage SQLite finds moves the store aside; a page of it that fails from its second
            // read on fails the copy's reads, not SQLite's.
            Fault d = Fault::of(Fault::Damage, kStore);
            d.from = 4096 * (1 + more(pages - 1));
            d.to = d.from + 4096;
            plan->faults.push_back(d);
            if (more(100) < 70) {
                int64_t page = 4096 * (1 + more(pages - 1));
                if (page == d.from) page = page == 4096 ? 8192 : 4096;
                const int err = more(100) < 80 ? EIO : EACCES;
                const bool lasting = more(100) < 60;
                const long skip = 1 + more(2);
                plan->faults.push_back(Fault::page(kStore, page, page + 4096, lasting, err, -1, skip));
            }
        }
        bool aside = !firstAside(now).empty(), moved = false;
        if (store && !foreign && !aside && !now.count(std::string(kStore) + ".ready") && m_lastingStore == 0 && more(100) < 6) {
            plan->faults.push_back(Fault::of(Fault::MovedAside));
            aside = moved = true;
        }
        if (aside && more(100) < (moved ? 80 : 40)) {
            const long how = more(100) + (moved ? 40 : 0);
            const int64_t from = 4096 * (1 + more(5));
            const int64_t to = from + 4096 * (1 + more(3));
            const int err = more(100) < 80 ? EIO : EACCES;
            plan->faults.push_back(Fault::page(kAside, from, to, how >= 70, err, how < 20 ? 1 : -1));
        }
        if (store && !foreign && more(100) < 8) {
            const int64_t refused = 4096 * (1 + more(pages - 1));
            const int64_t failing = 4096 * (1 + more(pages - 1));
            const int err = more(2) ? EACCES : EPERM;
            plan->faults.push_back(Fault::page(kStore, refused, refused + 4096, false, err, 1));
            if (failing != refused) plan->faults.push_back(Fault::page(kStore, failing, failing + 4096, false));
        }
        if (more(100) < 10) {
            Fault f = Fault::of(Fault::FailChange);
            static const char* const kCalls[] = {"", "link", "rename", "unlink"};
            f.file = kCalls[more(4)];
            f.at = 1 + more(4);
            plan->faults.push_back(f);
        }
    }

    // Faults drawn from a third stream, so that the first two draw as before: a kill or a power cut
    // at a change of a copy aside's names (its links, its removal, its renames and its log's, as
    // it is marked given or given up); the store a link to a save on another disk that is away for a
    // few launches; the data folder's link leading nowhere for a launch.
    void drawThird(const Folder& now, LaunchPlan* plan) {
        auto third = [&](long n) { return n <= 0 ? 0 : static_cast<long>(m_third() % static_cast<unsigned long>(n)); };
        bool stops = false, foreign = false;
        for (const Fault& f : plan->faults) {
            stops = stops || f.kind == Fault::Stop;
            foreign = foreign || f.kind == Fault::Foreign;
        }
        const std::string store = m_folder + kStore;
        struct stat st;
        const bool plain = ::lstat(store.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !now.count(std::string(kStore) + "-wal") &&
                           !now.count(std::string(kStore) + ".ready") && firstAside(now).empty();
        // Not beside another store's file: a store that cannot be looked at takes a new copy by its form
        // alone (a known limit).
        if (plain && !foreign && m_disk.empty() && m_lastingStore == 0 && third(100) < 5) {
            Fault f = Fault::of(Fault::Offline);
            f.count = 1 + static_cast<int>(third(3));
            plan->faults.push_back(f);
        }
        const bool linked = ::lstat(m_folder.substr(0, m_folder.size() - 1).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        if (linked && third(100) < 5) plan->faults.push_back(Fault::of(Fault::FolderAway));
        if (!stops && !firstAside(now).empty() && third(100) < 25) {
            Fault f = Fault::of(Fault::Stop, ".corrupt-");
            f.change = f.within = true;
            f.kill = third(2) == 0;
            f.at = 1 + third(4);
            plan->faults.push_back(f);
        }
    }

    // The other disk is mounted again.
    void diskBack() {
        ::rename((m_disk + ".away").c_str(), m_disk.c_str());
        m_disk.clear();
    }

    // The data folder is where its link leads again; one the launch made there in its stead is kept
    // apart, as the folder the link then led to.
    void folderBack() {
        if (!m_folderAway) return;
        struct stat st;
        if (::lstat(m_real.c_str(), &st) == 0) ::rename(m_real.c_str(), (m_real + ".made" + std::to_string(m_plans.size())).c_str());
        ::rename((m_real + ".away").c_str(), m_real.c_str());
        m_folderAway = false;
    }

    // The folder as a launch finds it: its regular files, and a link to a file elsewhere as that
    // file (one on a disk that is away is there still, but no read reaches it); a folder that is
    // away, as it lies there, out of reach.
    Folder look() const {
        const std::string folder = m_folderAway ? m_real + ".away/" : m_folder;
        Folder all = snapshot(folder);
        for (auto& f : all) f.second.unreachable = m_folderAway;
        for (const std::string& name : namesIn(folder, kStore)) {
            const std::string path = folder + name;
            struct stat st;
            if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
            const ino_t own = st.st_ino;
            const int64_t size = st.st_size, mtime = mtimeOf(st);
            if (::stat(path.c_str(), &st) == 0) {
                if (S_ISREG(st.st_mode)) all[name] = FileState{readFile(path), st.st_ino, m_folderAway, true, own, size, mtime};
                continue;
            }
            char target[PATH_MAX];
            const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
            const std::string away = m_real + ".disk.away/" + kStore;
            if (n <= 0 || std::string(target, static_cast<size_t>(n)) != m_real + ".disk/" + kStore ||
                ::stat(away.c_str(), &st) != 0) {
                continue;
            }
            all[name] = FileState{readFile(away), st.st_ino, true, true, own, size, mtime};
        }
        return all;
    }

    // Every fault ends: the disk reads again.
    void endFaults() {
        if (!m_disk.empty()) diskBack();
        for (long id : m_lastingIds) m_vfs.mendFile(id);
        m_lastingIds.clear();
        m_lastingStore = 0;
    }

    void lastingTail() {
        const Folder now = look();
        auto store = now.find(kStore);
        if (store == now.end() || store->second.bytes.size() < 4 * 4096) return;
        // A page of the store that holds values, failing for good with an I/O error.
        LaunchPlan plan;
        Fault f;
        f.file = kStore;
        f.from = 4096 * (1 + below(static_cast<long>(store->second.bytes.size() / 4096) - 1));
        f.to = f.from + 4096;
        f.lasting = true;
        plan.faults.push_back(f);
        const bool record = chance(50);
        bool saved = false;
        const int launches = record ? kBound + 2 : kBound;
        for (int n = 0; n < launches && m_failure.empty() && !saved; ++n) {
            // The launch count unreadable for good too, from the second launch on.
            if (record && n == 1 && look().count(std::string(kStore) + ".unread")) {
                Fault r;
                r.file = std::string(kStore) + ".unread";
                r.from = 0;
                r.to = 4096;
                r.lasting = true;
                plan.faults.push_back(r);
            }
            m_savedThisLaunch = false;
            launch(plan, Phase::Lasting);
            saved = m_savedThisLaunch;
            plan.faults.clear();
        }
        if (m_failure.empty() && !saved && m_tailReadable) {
            fail("a page of the store failing for good (with values on its other pages" +
                 std::string(record ? ", the launch count unreadable" : "") + ") did not end in a store that saves within " +
                 std::to_string(launches) + " launches");
        }
    }

    // The first copy aside that gives values ("" none).
    std::string firstAside(const Folder& now) const {
        auto store = now.find(kStore);
        for (const auto& f : now) {
            if (f.first.find(".corrupt-") == std::string::npos || !ownValueFile(f.first, f.second)) continue;
            if (store == now.end() || store->second.ino != f.second.ino) return f.first;
        }
        return std::string();
    }

    // Applies the faults that stand before the launch; the ids to mend after it.
    std::vector<long> lay(const LaunchPlan& plan) {
        std::vector<long> ids;
        if (!m_disk.empty() && static_cast<int>(m_plans.size()) >= m_diskBack) diskBack();
        for (const Fault& f : plan.faults) {
            // Once a seed: a link an earlier one left aside leads to the same place on that disk.
            if (f.kind == Fault::Offline && m_disk.empty() && !m_diskUsed && !look().count(std::string(kStore) + "-wal")) {
                // The save lives on another disk, reached by a link in the store's place; the disk is
                // not mounted at this launch.
                const std::string disk = m_real + ".disk";
                ::mkdir(disk.c_str(), 0700);
                if (::rename((m_folder + kStore).c_str(), (disk + "/" + kStore).c_str()) != 0) continue;
                ::symlink((disk + "/" + kStore).c_str(), (m_folder + kStore).c_str());
                ::rename(disk.c_str(), (disk + ".away").c_str());
                m_disk = disk;
                m_diskUsed = true;
                m_diskBack = static_cast<int>(m_plans.size()) + f.count;
            }
            if (f.kind == Fault::FolderAway && ::rename(m_real.c_str(), (m_real + ".away").c_str()) == 0) m_folderAway = true;
            // As a run that moved the store aside leaves it when killed before its new store is
            // written (or as someone puts one there): the copy aside, the store's name free.
            if (f.kind != Fault::MovedAside) continue;
            const std::string copy = m_folder + kStore + ".corrupt-20260101-0000" + std::to_string(10 + m_asides++);
            if (::rename((m_folder + kStore).c_str(), copy.c_str()) == 0) {
                ::rename((m_folder + kStore + "-wal").c_str(), (copy + "-wal").c_str());
            }
        }
        const std::string aside = firstAside(look());
        for (const Fault& f : plan.faults) {
            const std::string file = f.file == kAside ? aside : f.file;
            if ((f.kind == Fault::Page || f.kind == Fault::Open || f.kind == Fault::Damage) && file.empty()) continue;
            const std::string path = m_folder + file;
            if (f.kind == Fault::Foreign) {
                writeFile(m_folder + kStore + ".ready", m_foreign);
            } else if (f.kind == Fault::Damage) {
                damage(path, f.from, f.to);
            } else if (f.kind == Fault::Page || f.kind == Fault::Open) {
                const long id = f.kind == Fault::Page ? m_vfs.breakFile(path, f.from, f.to, f.times, f.err, f.skip)
                                                      : m_vfs.breakFile(path, -1, 0, f.times, f.err);
                if (id == 0) continue;
                if (f.lasting) {
                    m_lastingIds.push_back(id);
                    if (file == kStore || file == std::string(kStore) + "-wal") m_lastingStore = id;
                } else {
                    ids.push_back(id);
                }
            }
        }
        return ids;
    }

    // Bytes of a file overwritten as a failing disk's write may leave them: what they held is
    // gone, and a newest value only they held may be older from now on.
    void damage(const std::string& path, int64_t from, int64_t to) {
        std::string bytes = readFile(path);
        if (static_cast<int64_t>(bytes.size()) < to) return;
        for (int64_t i = from; i < to; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(m_more());
        writeFile(path, bytes);
        const Folder now = look();
        std::map<std::string, Gens> full;
        for (const auto& f : now) {
            // A copy aside the store recorded as given holds nothing the store did not take: its
            // mark may be the next launch's to finish.
            if (ownValueFile(f.first, f.second) && !recordedAside(f.first, f.second)) {
                full[f.first] = fullGens(now, f.first, f.first != std::string(kStore) + ".ready");
            }
        }
        for (auto& t : m_truth) {
            if (newest(full, t.first) < t.second.kill) t.second.excused = true;
        }
    }

    void launch(const LaunchPlan& plan, Phase phase) {
        m_plans.push_back(plan.describe());
        const std::vector<long> ids = lay(plan);
        const Folder before = look();
        // The store a link that leads nowhere (its disk away): the run writes nothing at all.
        struct stat linkSt;
        m_linkAway = ::lstat((m_folder + kStore).c_str(), &linkSt) == 0 && S_ISLNK(linkSt.st_mode) &&
                     ::stat((m_folder + kStore).c_str(), &linkSt) != 0;
        // ... nor does a store that holds no value beside a copy aside whose link leads nowhere: that copy
        // may be the player's save. (It may leave the empty file it made, when its removal fails.)
        m_copyAway = false;
        if (!before.count(std::string(kStore) + ".ready") && fullGens(before, kStore, true).empty()) {
            for (const auto& f : before) {
                m_copyAway = m_copyAway || (isCopyAside(f.first) && f.second.link && f.second.unreachable && !m_folderAway &&
                                            ownValueFile(f.first, f.second) && !recordedAside(f.first, f.second));
            }
        }
        const std::vector<std::string> namesBefore = namesIn(m_folder, kStore);
        const PlanHoles holes = planHoles();
        FaultVfs::Plan stop;
        long changes = 0, stopAt = 0, failAt = 0, failSeen = 0;
        bool killAtChange = false;
        std::string stopPath, refused, failCall;
        bool stopWithin = false;
        for (const Fault& f : plan.faults) {
            if (f.kind == Fault::RefuseRename) refused = "/" + f.file;
            if (f.kind == Fault::FailChange) {
                failAt = f.at;
                failCall = f.file;
            }
            if (f.kind != Fault::Stop) continue;
            if (f.change) {
                stopAt = f.at;
                killAtChange = f.kill;
                stopPath = f.file;
                stopWithin = f.within;
            } else {
                stop.op = f.atSync ? FaultVfs::Sync : FaultVfs::Any;
                stop.at = f.at;
                stop.powerCut = !f.kill;
                stop.kill = f.kill;
            }
        }
        m_vfs.arm(stop);
        auto endsWith = [](const char* path, const std::string& end) {
            const size_t n = std::strlen(path);
            return n >= end.size() && end.compare(0, std::string::npos, path + n - end.size()) == 0;
        };
        m_vfs.onFolderChange([&](const char* call, const char* path) {
            if (!refused.empty() && std::strcmp(call, "rename") == 0 && endsWith(path, refused)) return false;
            const bool stopHere = stopWithin ? std::strstr(path, stopPath.c_str()) != nullptr : endsWith(path, stopPath);
            if (stopHere && stopAt != 0 && ++changes == stopAt) {
                if (killAtChange) {
                    m_vfs.killNow();
                } else {
                    m_vfs.cutPowerNow();
                }
                return false;
            }
            // A change failing for a reason that may pass (the observer's false is an I/O error).
            return !(failAt != 0 && (failCall.empty() || failCall == call) && ++failSeen == failAt);
        });
        bool full = false;
        for (const Fault& f : plan.faults) {
            if (f.kind == Fault::Full) m_vfs.setFull(full = true);
            if (f.kind == Fault::Flushes) m_vfs.failSyncs(f.count);
            if (f.kind == Fault::FolderFlushes) m_vfs.failFolderSyncs(f.count);
        }

        std::unique_ptr<VXPreferencesStore> store;
        m_lines = logLinesOf([&] { store.reset(new VXPreferencesStore(m_folder + kStore)); });
        const bool stoppedAtLaunch = m_vfs.stopped();
        const Values exposed = held(store.get(), m_keys);
        // What each file can give at this launch, by the plan.
        const Readable readable = readableAt(before, holes, phase == Phase::Lasting);
        if (!stoppedAtLaunch) checkExposed(exposed, readable);
        if (phase == Phase::Lasting) m_tailReadable = m_tailReadable || readable.storeOwn > 0;

        // The game plays: new values, bursts, a flush now and then.
        m_pending.clear();
        m_setAtLaunch.clear();
        std::vector<std::string> more = logLinesOf([&] {
            const int sets = phase == Phase::FirstClean ? std::max(plan.sets, 1) : plan.sets;
            for (int i = 0; i < sets; ++i) {
                const std::string& key = i == 0 && !plan.first.empty() ? plan.first : m_keys[below(static_cast<long>(m_keys.size()))];
                const int gen = m_nextGen++;
                const bool written = put(store.get(), key, valueFor(key, m_index[key], gen));
                m_history[key].insert(gen);
                if (m_linkAway || m_copyAway) {
                    m_neverHad[key].insert(gen);
                    if (written) fail("a set of " + key + " returned true while the store's link, or a copy aside's beside a store that held nothing, led nowhere");
                }
                m_pending[key] = m_setAtLaunch[key] = gen;
                // In the file at once, with every value waiting before it: a kill keeps them.
                if (written && !m_vfs.stopped()) {
                    for (const auto& p : m_pending) m_truth[p.first] = Truth{p.second, m_truth[p.first].power, false};
                    m_pending.clear();
                }
                if (chance(30)) vexa::VXRunLoop::main().runRefreshes(1);
                if (chance(25)) acknowledge(store.get());
            }
            vexa::VXRunLoop::main().runRefreshes(1);
            const bool flushed = acknowledge(store.get());
            if (phase == Phase::FirstClean && !flushed) fail("the first launch after the faults ended does not save");
            if (plan.saves && !flushed) fail("the launch does not save");
            store.reset();
        });
        m_lines.insert(m_lines.end(), more.begin(), more.end());
        const bool reached = !m_folderAway;
        folderBack();
        const bool stopped = m_vfs.stopped();
        // What the next process must find: a power cut kept what was flushed; a kill or an exit left
        // the rest in the files, which the next process starts on.
        const bool powerCut = stopped && !m_vfs.killed();
        for (auto& t : m_truth) (powerCut ? t.second.kill : t.second.power) = powerCut ? t.second.power : t.second.kill;
        if (std::getenv("VEXA_PREFS_SIM_TRACE")) {
            std::fprintf(stderr, "== launch %zu: %s\n%s", m_plans.size(), m_plans.back().c_str(), joined(m_lines).c_str());
        }
        m_vfs.onFolderChange(nullptr);
        m_vfs.heal();
        for (long id : ids) m_vfs.mendFile(id);
        if (m_linkAway) {
            for (const std::string& name : namesIn(m_folder, kStore)) {
                if (std::find(namesBefore.begin(), namesBefore.end(), name) == namesBefore.end()) {
                    fail(name + " appeared in the data folder while the store's link led nowhere");
                }
            }
        }
        if (m_failure.empty() && !stopped) checkLines(before, full);
        const Folder after = look();
        const Reads reads = readsAt(before, after, readable, holes, stopped);
        noteRecords(reads, after);
        noteLaid(reads, after);
        checkGivenUp(reads, after);

        // A kill may leave a switch's links for the next launch to finish or undo; a copy named
        // ready still finishes its switch, whose links are the old store's names to be.
        // (Not by a launch that could not reach its folder, nor the store's file, which the names are
        // told by.)
        if (!stopped && reached && !m_linkAway && !after.count(std::string(kStore) + ".ready")) checkNames(after);
    }

    // A flush that answers true puts every value set so far on the disk: a power cut keeps it.
    bool acknowledge(VXPreferencesStore* store) {
        if (!store->flush() || m_vfs.stopped()) return false;
        if (m_linkAway || m_copyAway) fail("a flush returned true while the store's link, or a copy aside's beside an empty store, led nowhere");
        for (const auto& s : m_setAtLaunch) {
            m_truth[s.first] = Truth{s.second, s.second, false};
        }
        m_pending.clear();
        m_savedThisLaunch = true;
        return true;
    }

    struct Readable {
        std::map<std::string, Gens> full;      // by file name: every value it holds
        std::map<std::string, Gens> readable;  // ... that some read the plan let this launch make returns
        std::map<std::string, Gens> keepable;  // ... where the plan did not fail every read of the launch
        size_t storeOwn = 0;                   // values the store's own pages can give
        bool readyWhole = false;               // the store's new copy met no failure: it is laid over the store
    };

    // The store's files that give values at a launch: the store with its log, its new copy unless
    // it is another store's, copies aside not yet rescued nor given up.
    bool ownValueFile(const std::string& name, const FileState& file) const {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, "-wal") == 0) return false;
        if (name == kStore) return true;
        // Another store's file is told by its bytes: a power cut may give it another inode.
        if (name == std::string(kStore) + ".ready") return file.bytes != m_foreign;
        return name.compare(0, std::strlen(kStore) + 9, std::string(kStore) + ".corrupt-") == 0 &&
               name.find(".rescued") == std::string::npos && name.find(".unreadable") == std::string::npos;
    }

    // What the plan fails at this launch, by inode, as it stands when the launch starts: the faults
    // over each file (an open that fails makes the whole file one), and the parts some read of which
    // may fail (`some`).
    struct PlanHoles {
        std::map<ino_t, std::vector<FaultVfs::Part>> faults;
        std::map<ino_t, oracle::Holes> some;
    };
    PlanHoles planHoles() const {
        PlanHoles h;
        for (const FaultVfs::Part& p : m_vfs.brokenParts()) {
            if (p.times == 0) continue;
            h.faults[p.ino].push_back(p);
            h.some[p.ino].push_back(p.from < 0 ? std::make_pair(int64_t(0), kWholeFile) : std::make_pair(int64_t(p.from), int64_t(p.to)));
        }
        return h;
    }
    // The parts of `planned` no read of the launch returned.
    oracle::Holes unreturned(const oracle::Holes& planned, ino_t ino) const {
        oracle::Holes left;
        const FaultVfs::Ranges reads = m_vfs.readsOf(ino);
        for (const auto& part : planned) {
            int64_t at = part.first;
            for (const auto& r : reads) {
                if (r.second <= at || r.first >= part.second) continue;
                if (r.first > at) left.emplace_back(at, r.first);
                at = std::max<int64_t>(at, r.second);
            }
            if (at < part.second) left.emplace_back(at, part.second);
        }
        return left;
    }
    static const oracle::Holes& holesIn(const std::map<ino_t, oracle::Holes>& all, ino_t ino) {
        static const oracle::Holes none;
        auto it = all.find(ino);
        return it == all.end() ? none : it->second;
    }

    // The parts of a file no read of a give-up returns, by the plan: a part (a page of a database, the
    // header or a frame of a log) that no read of the launch returned, under faults that fail at
    // least as many reads as a give-up makes of it, summed (a read that meets several faults fails
    // once, and is charged to one of them), or for good. A file whose opens fail so is lost whole.
    oracle::Holes lostTo(const PlanHoles& plan, ino_t ino, bool log) const {
        auto it = plan.faults.find(ino);
        if (it == plan.faults.end()) return oracle::Holes();
        std::map<std::pair<int64_t, int64_t>, long> fails;  // by part: reads failed (-1: all)
        auto add = [&](std::pair<int64_t, int64_t> part, long times) {
            long& n = fails[part];
            n = n < 0 || times < 0 ? -1 : n + times;
        };
        const int64_t frame = 24 + 4096;
        for (const FaultVfs::Part& p : it->second) {
            if (p.from < 0) {
                add(std::make_pair(int64_t(0), kWholeFile), p.times);
                continue;
            }
            if (log && p.from < 32) add(std::make_pair(int64_t(0), int64_t(32)), p.times);
            const int64_t first = log ? (std::max<int64_t>(p.from, 32) - 32) / frame : p.from / 4096;
            for (int64_t k = first;; ++k) {
                const int64_t from = log ? 32 + k * frame : k * 4096, to = from + (log ? frame : 4096);
                if (from >= p.to) break;
                add(std::make_pair(from, to), p.times);
            }
        }
        oracle::Holes lost;
        for (const auto& f : fails) {
            if (f.second >= 0 && f.second < kReads) continue;
            const oracle::Holes left = unreturned(oracle::Holes{f.first}, ino);
            lost.insert(lost.end(), left.begin(), left.end());
        }
        return lost;
    }

    // `lasting`: with the values the store's own pages can give.
    Readable readableAt(const Folder& before, const PlanHoles& plan, bool lasting) const {
        Readable r;
        auto store = before.find(kStore);
        for (const auto& entry : before) {
            if (!ownValueFile(entry.first, entry.second)) continue;
            // A second name of the store (a switch's kept link a kill left) is the store, not a copy.
            if (isCopyAside(entry.first) && store != before.end() && store->second.ino == entry.second.ino) continue;
            const bool alone = entry.first == std::string(kStore) + ".ready";
            auto log = before.find(entry.first + "-wal");
            const bool withLog = !alone && log != before.end();
            const std::string wal = withLog ? log->second.bytes : std::string();
            // A link in the store's place that leads to a file is moved aside unopened: a copy aside from
            // this launch on. (One that leads nowhere is left, and gives nothing.)
            const std::string name = entry.first == kStore && entry.second.link ? entry.first + " (a link, moved aside)" : entry.first;
            // A copy aside a store records (given whole, or given up) is never read again, and holds
            // nothing the store did not take: what the store lost of it since is lost.
            if (recordedAside(entry.first, entry.second)) continue;
            r.full[name] = gensOf(oracle::knownRows(entry.second.bytes, wal));
            // Out of reach: a holder no read can give.
            if (entry.second.unreachable) {
                r.readable[name] = r.keepable[name] = Gens();
                continue;
            }
            // A value must be there when no read of it could fail, or some read returned it: the
            // run plays on every value its reads gave. It may be lost only where every read failed.
            for (int strict = 0; strict < 2; ++strict) {
                auto holes = [&](ino_t ino, bool isLog) {
                    return strict ? lostTo(plan, ino, isLog) : unreturned(holesIn(plan.some, ino), ino);
                };
                const oracle::Holes own = holes(entry.second.ino, false);
                const oracle::Holes ofLog = withLog ? holes(log->second.ino, true) : oracle::Holes();
                // A file that cannot be opened gives nothing, its log included.
                bool opens = true;
                for (const auto& h : own) opens = opens && h.second != kWholeFile;
                Gens& gens = (strict ? r.keepable : r.readable)[name];
                if (own.empty() && ofLog.empty()) {
                    gens = r.full[name];
                } else if (opens) {
                    gens = gensOf(oracle::knownRows(entry.second.bytes, wal, own, ofLog));
                }
            }
            if (alone) r.readyWhole = m_vfs.failuresOf(entry.second.ino).empty();
            if (entry.first == kStore && lasting) {
                r.storeOwn = oracle::knownRows(entry.second.bytes, "", unreturned(holesIn(plan.some, entry.second.ino), entry.second.ino)).size();
            }
        }
        return r;
    }

    // The newest generation of `key` among `files` (0: none), and the file it is in.
    static int newest(const std::map<std::string, Gens>& files, const std::string& key, std::string* in = nullptr) {
        int gen = 0;
        for (const auto& f : files) {
            auto it = f.second.find(key);
            if (it == f.second.end() || it->second <= gen) continue;
            gen = it->second;
            if (in) *in = f.first;
        }
        return gen;
    }

    // The oldest value of `key` the store may play, by what the reads of the launch gave (0: none),
    // and the file: the new copy's, else the store's (with its log) for a key the copy's reads lack
    // (a copy read whole is laid over the store: what the store gives is older, or what a give-up
    // left out); a copy aside only adds a key neither holds, and of copies that give one, any may
    // come first.
    static int demanded(const Readable& r, const std::string& key, std::string* in) {
        const std::string ready = std::string(kStore) + ".ready";
        for (const std::string& layer : {ready, std::string(kStore)}) {
            if (layer == kStore && r.readyWhole) break;
            auto file = r.readable.find(layer);
            if (file == r.readable.end()) continue;
            auto it = file->second.find(key);
            if (it == file->second.end()) continue;
            *in = layer;
            return it->second;
        }
        for (const std::string& layer : {ready, std::string(kStore)}) {
            auto file = r.full.find(layer);
            if (file != r.full.end() && file->second.count(key)) return 0;
        }
        int least = 0;
        for (const auto& f : r.readable) {
            if (f.first == ready || f.first == kStore) continue;
            auto it = f.second.find(key);
            if (it == f.second.end() || (least != 0 && it->second >= least)) continue;
            least = it->second;
            *in = f.first;
        }
        return least;
    }

    void checkExposed(const Values& exposed, const Readable& r) {
        for (const std::string& key : m_keys) {
            auto e = exposed.find(key);
            const int gen = e == exposed.end() ? 0 : genOf(e->second);
            Truth& truth = m_truth[key];
            if (gen != 0 && !m_history[key].count(gen)) {
                fail(key + " holds " + (gen >= kForeignGen ? "another store's value" : "a value never set") + " (generation " +
                     std::to_string(gen) + "; the newest is " + std::to_string(truth.kill) + ")");
                return;
            }
            // A value set while the store's link led nowhere was never saved: it never wins over the save's.
            if (m_neverHad[key].count(gen)) {
                fail(key + " holds generation " + std::to_string(gen) + ", set while the store's link led nowhere, "
                     "which no run could save");
                return;
            }
            // A value is the whole of what its generation set: a tag that reads is not enough.
            const std::string set = gen == 0 ? std::string() : valueFor(key, m_index[key], gen);
            if (gen != 0 && e->second != set) {
                const size_t n = std::min(set.size(), e->second.size());
                const size_t same =
                    static_cast<size_t>(std::mismatch(set.begin(), set.begin() + n, e->second.begin()).first - set.begin());
                fail(key + " holds a value tagged generation " + std::to_string(gen) + " that is not the one it set: " +
                     std::to_string(e->second.size() - 2) + " bytes where " + std::to_string(set.size() - 2) +
                     " were set, differing from byte " + std::to_string(std::max<size_t>(same, 2) - 2));  // past "t:"
                return;
            }
            // A value a give-up or damage took: what the files hold of it now is what must be kept.
            if (truth.excused) {
                const int left = newest(r.full, key);
                truth = Truth{left, left, false};
            }
            std::string in;
            const int read = demanded(r, key, &in);
            if (gen < read) {
                fail(key + " holds generation " + std::to_string(gen) + " though " + std::to_string(read) + " was read of " + in +
                     " at this launch");
                return;
            }
            if (gen >= truth.kill) continue;
            // What a read gave of any file the store plays on: not the store beneath a copy laid over it.
            std::string where;
            int gave = 0;
            for (const auto& f : r.readable) {
                auto it = f.second.find(key);
                if ((r.readyWhole && f.first == kStore) || it == f.second.end() || it->second <= gave) continue;
                gave = it->second;
                where = f.first;
            }
            if (gave >= truth.kill) {
                fail(key + " lost its newest value (generation " + std::to_string(truth.kill) + ", held " + std::to_string(gen) +
                     ") though a read of " + where + " gave it at this launch");
                return;
            }
            if (newest(r.full, key) < truth.kill) {
                fail(key + " lost its newest value (generation " + std::to_string(truth.kill) + ", held " +
                     std::to_string(gen) + "): no file holds it, nor a newer one");
                return;
            }
        }
    }

    // What a launch found, what the plan failed, what failed, and the launches counted in a row of
    // each file a give-up counts.
    struct Reads {
        Folder before;
        Readable readable;
        std::map<ino_t, oracle::Holes> lost;  // what no read could return, by the plan
        std::map<ino_t, std::set<int>> failures;
        std::map<std::string, int> counted;
    };
    static bool countedFile(const std::string& unit) {
        return unit == kStore || unit == std::string(kStore) + ".ready" ||
               (unit.compare(0, std::strlen(kStore) + 9, std::string(kStore) + ".corrupt-") == 0 &&
                unit.find(".rescued") == std::string::npos && unit.find(".unreadable") == std::string::npos);
    }
    // The promise counts a launch toward a file's give-up only when a read or open of it (or its
    // log) failed for a reason that may pass and none was refused; a launch that reads it with no
    // failure starts the count again (not one a kill or a power cut stopped: its reads failed
    // too, unseen by the plan). Files are followed by inode, before the launch and after
    // it, so that a store moved aside at the launch counts as its copy too.
    Reads readsAt(const Folder& before, const Folder& after, const Readable& readable, const PlanHoles& plan, bool stopped) {
        Reads reads;
        reads.before = before;
        reads.readable = readable;
        for (const auto& f : before) reads.lost[f.second.ino] = lostTo(plan, f.second.ino, isLog(f.first));
        std::map<std::string, std::set<ino_t>> units;
        for (const Folder* folder : {&before, &after}) {
            for (const auto& f : *folder) {
                reads.failures[f.second.ino] = m_vfs.failuresOf(f.second.ino);
                if (countedFile(unitOf(f.first))) units[unitOf(f.first)].insert(f.second.ino);
            }
        }
        for (const auto& unit : units) {
            bool failed = false, refused = false, read = false;
            for (ino_t ino : unit.second) {
                for (int err : reads.failures[ino]) (refusal(err) ? refused : failed) = true;
                read = read || !m_vfs.readsOf(ino).empty();
            }
            int& n = m_counted[unit.first];
            if (refused) continue;
            if (failed) {
                ++n;
            } else if (read && !stopped) {
                n = 0;
            }
        }
        reads.counted = m_counted;
        if (std::getenv("VEXA_PREFS_SIM_TRACE")) {
            for (const auto& c : m_counted) std::fprintf(stderr, "launches counted of %s: %d\n", c.first.c_str(), c.second);
        }
        return reads;
    }

    // The launch that laid each kept name (".unreadable") of the store or its new copy, by name,
    // with the file's inode, once its switch is past the naming of its new copy (a ready copy of
    // the store's is there after it, or the store was replaced): a later launch only finishes the
    // switch, whatever it reads then. (A switch cut short before has its names removed by the next
    // launch, which decides again.)
    void noteLaid(const Reads& now, const Folder& after) {
        for (auto it = m_laid.begin(); it != m_laid.end();) {
            auto file = after.find(it->first);
            it = file == after.end() || file->second.named() != it->second.first ? m_laid.erase(it) : std::next(it);
        }
        auto ready = after.find(std::string(kStore) + ".ready");
        auto store = after.find(kStore), was = now.before.find(kStore);
        const bool past = (ready != after.end() && ownValueFile(ready->first, ready->second)) ||
                          (store != after.end() && (was == now.before.end() || was->second.ino != store->second.ino));
        if (!past) return;
        for (const auto& entry : after) {
            const bool log = entry.first.size() > 4 && entry.first.compare(entry.first.size() - 4, 4, "-wal") == 0;
            if (log || entry.first.find(".unreadable") == std::string::npos || m_laid.count(entry.first)) continue;
            m_laid.emplace(entry.first, std::make_pair(entry.second.named(), now));
        }
    }

    // A file given up (its inode under a ".unreadable" name, its own name on another file or on
    // none) had values read of it by the launch that decided it (the one that first laid that name
    // with its switch past the naming of its new copy, else the one that wrote the new copy now in
    // its place, which a later launch may have put there), and a failure that may pass; the newest
    // values that no read of it reached may be older from now on.
    void checkGivenUp(const Reads& now, const Folder& after) {
        // A new copy that failed a read, and that no reads of the launch returned whole, is never
        // dropped: it leaves the launch as the store, as itself, or kept aside under a name of its
        // own. (Returned whole, every value of it is in memory, and a newer copy may replace it.)
        auto ready = now.before.find(std::string(kStore) + ".ready");
        auto returnedWhole = [&](const FileState& f) {
            const FaultVfs::Ranges reads = m_vfs.readsOf(f.ino);
            auto first = reads.find(0);
            return first != reads.end() && first->second >= static_cast<sqlite3_int64>(f.bytes.size());
        };
        if (ready != now.before.end() && ownValueFile(ready->first, ready->second) &&
            !now.failures.at(ready->second.ino).empty() && !returnedWhole(ready->second) &&
            std::none_of(after.begin(), after.end(), [&](const Folder::value_type& f) { return f.second.ino == ready->second.ino; })) {
            fail(ready->first + ", whose read failed at this launch, is gone from the folder, kept under no name");
            return;
        }
        // The new copies this launch wrote: whichever launch puts one in place, this one decided it,
        // or the one that wrote the copy it played on.
        // (Told by name and inode: an inode freed at a launch is given again at once.)
        auto was = [&](const std::string& name, ino_t ino) {
            auto it = now.before.find(name);
            return it != now.before.end() && it->second.ino == ino;
        };
        // A copy read whole this launch, written anew with its values: decided where it was.
        auto waiting = now.before.find(std::string(kStore) + ".ready");
        auto earlier = waiting == now.before.end() || !now.failures.at(waiting->second.ino).empty()
                           ? m_decided.end()
                           : m_decided.find(waiting->second.ino);
        const Reads decider = earlier != m_decided.end() ? earlier->second : now;
        for (const char* name : {"", ".ready"}) {
            auto it = after.find(std::string(kStore) + name);
            if (it == after.end() || was(kStore, it->second.ino) || was(std::string(kStore) + ".ready", it->second.ino)) continue;
            m_decided[it->second.ino] = decider;
        }
        for (const auto& b : now.before) {
            if (!ownValueFile(b.first, b.second)) continue;
            std::string kept;
            for (const auto& entry : after) {
                const bool log = entry.first.size() > 4 && entry.first.compare(entry.first.size() - 4, 4, "-wal") == 0;
                if (!log && entry.first.find(".unreadable") != std::string::npos && entry.second.named() == b.second.named()) {
                    kept = entry.first;
                }
            }
            auto still = after.find(b.first);
            if (kept.empty() || (still != after.end() && still->second.ino == b.second.ino)) continue;
            auto store = after.find(kStore);
            // A store this launch did not replace was not written by the give-up: this launch decided it.
            auto decided = store == after.end() || was(kStore, store->second.ino) ? m_decided.end() : m_decided.find(store->second.ino);
            // A copy aside: the launch that recorded it decided.
            const Record* recorded = isCopyAside(b.first) ? recordOf(b.second, 2) : nullptr;
            // The store or its new copy: the launch that laid its kept name, its switch past the naming.
            auto laid = isCopyAside(b.first) ? m_laid.end() : m_laid.find(kept);
            if (laid != m_laid.end() && laid->second.first != b.second.named()) laid = m_laid.end();
            const Reads decider = recorded ? recorded->by
                                  : laid != m_laid.end() ? laid->second.second
                                  : decided != m_decided.end() ? decided->second : now;
            const Reads* by = &decider;
            // Its name then, which a copy aside's count of launches may have changed since.
            std::string file = b.first;
            for (const auto& then : by->before) {
                if (then.second.ino == b.second.ino && ownValueFile(then.first, then.second)) file = then.first;
            }
            if (!by->before.count(file)) continue;
            const FileState& own = by->before.at(file);
            std::vector<ino_t> inodes{own.ino};
            if (by->before.count(file + "-wal")) inodes.push_back(by->before.at(file + "-wal").ino);
            std::set<int> failures;
            for (ino_t ino : inodes) failures.insert(by->failures.at(ino).begin(), by->failures.at(ino).end());
            int refused = 0;
            bool passing = false;
            for (int err : failures) {
                if (refusal(err)) refused = err;
                passing = passing || !refusal(err);
            }
            if (refused || !passing) {
                fail(file + " was given up (" + kept + ") though " +
                     (failures.empty() ? std::string("no read of it failed at the launch that gave it up")
                                       : "a read or open of it or its log was refused (" + std::string(std::strerror(refused)) +
                                             ") at the launch that gave it up"));
                return;
            }
            auto counted = by->counted.find(unitOf(file));
            const int launches = counted == by->counted.end() ? 0 : counted->second;
            if (launches < kBound) {
                fail(file + " was given up (" + kept + ") at the launch " + std::to_string(launches) +
                     " of those in a row that met a failure that may pass and no refusal of it");
                return;
            }
            // The file's own pages, when they failed, and the log's frames, when they did, gave
            // values, where the plan let any read of the launch return them (cells of pages read
            // in part count).
            const ino_t logIno = inodes.size() > 1 ? inodes[1] : 0;
            const std::vector<oracle::Row> rows =
                oracle::knownRows(own.bytes, logIno ? by->before.at(file + "-wal").bytes : std::string(),
                                  by->lost.at(own.ino), logIno ? by->lost.at(logIno) : oracle::Holes(), true);
            size_t fromFile = 0, fromLog = 0;
            for (const auto& row : rows) ++(row.inLog ? fromLog : fromFile);
            // Pages of the file that read but whose rows the log holds newer copies of gave them too.
            const size_t alone =
                fromFile > 0 ? fromFile : oracle::knownRows(own.bytes, std::string(), by->lost.at(own.ino), oracle::Holes(), true).size();
            if (!by->failures.at(own.ino).empty() && alone == 0) {
                fail(file + " was given up (" + kept + ") though no value of it could be read at the launch that gave it up");
                return;
            }
            if (logIno && !by->failures.at(logIno).empty() && fromLog == 0) {
                fail(file + "'s log was given up (" + kept + ") though no value of it could be read at the launch that gave "
                     "it up");
                return;
            }
            excuse(*by, file);
        }
    }

    // The newest values of `file` that no read of the launch that gave it up could return may be
    // older from now on.
    void excuse(const Reads& by, const std::string& file) {
        auto full = by.readable.full.find(file);
        if (full == by.readable.full.end()) return;
        for (auto& t : m_truth) {
            auto it = full->second.find(t.first);
            if (!t.second.excused && it != full->second.end() && it->second >= t.second.kill &&
                newest(by.readable.keepable, t.first) < t.second.kill) {
                t.second.excused = true;
            }
        }
    }

    // The store records every file it took values from, in the transaction that writes them: the
    // records first found at the end of a launch (in the store or its new copy, which carries them)
    // were written by it. A copy aside marked given or given up was recorded so, with its inode, by
    // a launch that read it whole, or gave it up.
    struct Record {
        oracle::Given given;
        Reads by;
    };
    // Inode, size and time (the file as recorded), and outcome: a file may be recorded again with
    // another (a store kept aside, read whole later as a copy).
    typedef std::tuple<ino_t, int64_t, int64_t, int64_t> Recorded;
    const Record* recordOf(const FileState& f, int64_t outcome) const {
        auto it = m_records.find(Recorded(f.named(), f.size, f.mtime, outcome));
        return it == m_records.end() ? nullptr : &it->second;
    }
    // A copy aside a store recorded as given whole or given up.
    bool recordedAside(const std::string& name, const FileState& f) const {
        return isCopyAside(name) && (recordOf(f, 1) || recordOf(f, 2));
    }
    void noteRecords(const Reads& now, const Folder& after) {
        for (const char* name : {"", ".ready"}) {
            auto file = after.find(std::string(kStore) + name);
            if (file == after.end() || !ownValueFile(file->first, file->second)) continue;
            auto log = after.find(file->first + "-wal");
            const std::string wal = *name == 0 && log != after.end() ? log->second.bytes : std::string();
            for (const oracle::Given& g : oracle::givenRecords(file->second.bytes, wal)) {
                const Recorded key(static_cast<ino_t>(g.ino), g.size, g.mtime, g.outcome);
                if (m_records.count(key)) continue;
                m_records.emplace(key, Record{g, now});
                // A copy aside given up: whenever its rename comes, this launch decided.
                for (const auto& b : now.before) {
                    if (g.outcome == 2 && isCopyAside(b.first) && recordOf(b.second, 2) == &m_records.at(key)) excuse(now, b.first);
                }
            }
        }
        for (const auto& b : now.before) {
            if (!isCopyAside(b.first) || !ownValueFile(b.first, b.second)) continue;
            for (const char* mark : {".rescued", ".unreadable"}) {
                auto marked = after.find(b.first + mark);
                if (marked == after.end() || marked->second.named() != b.second.named()) continue;
                const int64_t outcome = *mark == '.' && mark[1] == 'r' ? 1 : 2;
                const Record* record = recordOf(b.second, outcome);
                if (!record) {
                    fail(marked->first + " was marked, but no store records " + b.first + " (inode " +
                         std::to_string(b.second.named()) + ") as " + (outcome == 1 ? "given whole" : "given up"));
                    return;
                }
            }
        }
    }

    // The store's own file (and its log) has one name once no switch waits: a name a switch gave it
    // and never took back would take every later write.
    void checkNames(const Folder& after) {
        for (const char* part : {"", "-wal"}) {
            auto own = after.find(std::string(kStore) + part);
            if (own == after.end()) continue;
            for (const auto& entry : after) {
                if (entry.first != own->first && entry.second.ino == own->second.ino) {
                    fail(entry.first + " is another name of " + own->first);
                    return;
                }
            }
        }
    }

    // What the lines say of the files is true.
    void checkLines(const Folder& before, bool full) {
        const std::string all = joined(m_lines);
        size_t largest = 0;
        for (const auto& f : before) largest = std::max(largest, f.second.bytes.size());
        static const std::regex pages("the values on ([0-9]+) pages?");
        for (std::sregex_iterator it(all.begin(), all.end(), pages), end; it != end; ++it) {
            if (std::stoul((*it)[1]) * 4096 > largest) fail("a line counts more pages than the file has: " + it->str());
        }
        static const std::regex kept("(kept as|moved aside to|set aside to) (/[^ ,;()]+)");
        for (std::sregex_iterator it(all.begin(), all.end(), kept), end; it != end; ++it) {
            // A later step of the launch may mark it, as given or given up.
            struct stat st;
            const std::string named = (*it)[2].str();
            if (::lstat(named.c_str(), &st) != 0 && ::lstat((named + ".rescued").c_str(), &st) != 0 &&
                ::lstat((named + ".unreadable").c_str(), &st) != 0) {
                fail("a line names a file that is not there: " + it->str());
            }
        }
        std::set<int> failed;
        for (const auto& f : before) {
            const std::set<int> e = m_vfs.failuresOf(f.second.ino);
            failed.insert(e.begin(), e.end());
        }
        bool named = failed.empty();
        bool refusedOnly = !failed.empty();
        for (int err : failed) {
            named = named || all.find(std::strerror(err)) != std::string::npos;
            refusedOnly = refusedOnly && (err == EACCES || err == EPERM);
        }
        // (A line of a link that leads nowhere gives its own reason, which is no failure the plan made.)
        bool tells = false;
        for (const std::string& line : m_lines) {
            if (line.find(" leads to ") != std::string::npos) continue;
            tells = tells || line.find("cannot read") != std::string::npos || line.find("cannot be read") != std::string::npos ||
                    line.find("cannot be told") != std::string::npos;
        }
        if (tells && !named) fail("no line gives the system's words for the failure that was made");
        // (Not the line of a give-up an earlier launch decided, whose rename this one finished.)
        std::string now;
        for (const std::string& line : m_lines) {
            if (line.find("at an earlier launch") == std::string::npos) now += line + "\n";
        }
        if (refusedOnly && (now.find("have the disk checked") != std::string::npos ||
                            all.find("I/O error (" + std::string(std::strerror(EACCES)) + ")") != std::string::npos ||
                            all.find("I/O error (" + std::string(std::strerror(EPERM)) + ")") != std::string::npos)) {
            fail("a refusal is said as a failing disk");
        }
        if (full && all.find("full") != std::string::npos && all.find(std::strerror(ENOSPC)) == std::string::npos) {
            fail("a full disk is said without the system's words");
        }
    }

    std::mt19937 m_rng;
    std::mt19937 m_more;  // the draws added since the seeds were first played
    std::mt19937 m_third;  // the draws added after those
    std::string m_real;    // the data folder where it lies, links resolved
    std::string m_disk;    // the other disk a link in the store's place leads to, while it is away ("" none)
    bool m_diskUsed = false;  // ... drawn already in this seed
    int m_diskBack = 0;    // the launch it is back at
    bool m_linkAway = false;  // the store is a link that leads nowhere at the launch
    bool m_copyAway = false;  // ... or a copy aside is, beside a store that holds nothing
    std::map<std::string, std::set<int>> m_neverHad;  // values set while it did, by key
    bool m_folderAway = false;  // the data folder's link leads nowhere at this launch
    std::string m_label;
    FaultVfs m_vfs;
    std::string m_folder, m_foreign;
    std::vector<std::string> m_keys;
    std::map<std::string, size_t> m_index;
    std::map<std::string, Truth> m_truth;
    std::map<std::tuple<ino_t, int64_t, int64_t, int64_t>, Record> m_records;  // the store's records of the files it took values from
    std::map<std::string, int> m_pending;  // sets of the launch since the last that returned true
    std::map<std::string, int> m_setAtLaunch;  // every set of the launch
    std::map<std::string, std::set<int>> m_history;
    int m_nextGen = 2;
    std::map<ino_t, Reads> m_decided;  // what the launch that wrote a new copy read, by the copy's inode
    std::map<std::string, std::pair<ino_t, Reads>> m_laid;  // what the launch that laid a kept name read (see noteLaid)
    std::map<std::string, int> m_counted;  // launches counted in a row, by file (see readsAt)
    LaunchPlan m_lastPlan;
    int m_asides = 0;  // copies aside the plans made
    std::vector<long> m_lastingIds;
    long m_lastingStore = 0;
    bool m_savedThisLaunch = false;
    bool m_tailReadable = false;
    std::vector<std::string> m_plans;
    std::vector<std::string> m_lines;
    std::string m_failure;
};

class SimulatorTest : public vexa::testkit::TempDirTest {
public:
    void SetUp() override {
        const Values player = playerValues(860);
        size_t index = 0;
        for (const auto& v : player) initial[v.first] = valueFor(v.first, index++, 1);
        const std::string base = dirs.mkdirs("base");
        writeStore(base + "own.sqlite", initial);
        Values other;
        index = 0;
        for (const auto& v : initial) other[v.first] = valueFor(v.first, index++, kForeignGen);
        writeStore(base + "other.sqlite", other);
        own = readFile(base + "own.sqlite");
        foreign = readFile(base + "other.sqlite");
        ASSERT_GT(own.size(), 8u * 4096);
    }

    // How the path given to the store reaches its data folder.
    enum class Path { Direct, Link, DoubleSlash, DotSlash };
    static const char* describe(Path path) {
        static const char* const kNames[] = {"", " (the data folder through a link)", " (\"//\" in the data folder's path)",
                                             " (\"/./\" in the data folder's path)"};
        return kNames[static_cast<int>(path)];
    }

    // A data folder of its own, holding the player's store; the path the store is given.
    std::string folderFor(const std::string& name, Path path = Path::Direct) {
        const std::string folder = dirs.mkdirs(name);
        writeFile(folder + kStore, own);
        const std::string bare = folder.substr(0, folder.size() - 1);
        switch (path) {
            case Path::Direct:
                return folder;
            case Path::Link: {
                const std::string link = bare + ".link";
                EXPECT_EQ(::symlink(bare.c_str(), link.c_str()), 0);
                return link + "/";
            }
            case Path::DoubleSlash: {
                const size_t slash = bare.rfind('/');
                return bare.substr(0, slash) + "/" + bare.substr(slash) + "//";
            }
            case Path::DotSlash:
                return bare + "/./";
        }
        return folder;
    }

    // Plays each of `all` and reports every seed that fails.
    void playSeeds(const std::vector<unsigned>& all);

    Values initial;
    std::string own, foreign;
};

std::vector<unsigned> seeds() {
    if (const char* one = std::getenv("VEXA_PREFS_SIM_SEED")) return {static_cast<unsigned>(std::strtoul(one, nullptr, 10))};
    // Beside 1..25, seeds that found faults of earlier versions: a file given up with no value read
    // (467), and its log (1745); a give-up that kept one pass of two (1453, 1950); another store's
    // values under the new copy's name (520); a refusal given up (891); a second name of the store
    // left by a cut-short switch (1382); the store's own copy set aside as another's (1444); a copy
    // aside's give-up that renames it before its values are saved, a full disk then losing them all
    // (314); a copy aside's give-up that reads nothing again, losing a page that failed once (60);
    // a refused read beside a failing page counted and given up when "//" or "/./" is in the data
    // folder's path (218, 833); what SQLite read and what the page scan read kept apart on such a
    // path, values of pages read whole missing (203, 238); values of pages no fault touched missing
    // from what a launch plays on (62); a count of launches kept by a launch that read the store
    // whole but could not remove it, a later give-up coming a launch early (1897); a data folder
    // through a link whose flush failed (ELOOP), no switch ever completing (1, 6, 11, 16 and 21
    // among the first 25); a copy aside whose later read was refused counted and given up (32); a
    // copy aside's give-up that moves it before the new copy is written (26) or named (573), a kill
    // then losing its values. Seeds this oracle found faults with, each failing again when its mend
    // is put back: a copy aside that cannot be read whole whose values the run does not play on (8,
    // 15 and 22 among the first 25, and 26, 32, 60, 314, 573, 1444); a page no fault touched missing
    // from what a launch whose header failed plays on, the page scan taking another page size (122);
    // a give-up that reads a part failing twice no more than twice, losing it (1556); another
    // store's file laid over a store whose mark reads, beside a switch's kept name a power cut left
    // (2755, and 1, 4, 9, 10 among the first 25); a copy aside marked given that no store records
    // (5181, and 3, 8, 10, 11, 12 among the first 25); a switch's kept name left beside the store
    // when its removal fails (11228); a store whose pages that read hold only what its log holds
    // newer copies of, taken for one of which no value was read and never given up (703); a log read
    // up to a frame that failed, its older commit laid over newer values the file itself holds
    // (12642); a refused read worded as a failing disk (13246); a pass over a store failing in many
    // places that stopped after 64 failed reads, pages that read left unread (24396); a launch
    // count whose write failed, left older than the run's count, a give-up coming early (35253); a
    // copy aside that is a link to a disk away beside a store that holds nothing, the store saving
    // the run's values in its stead (4397). A store that is a link leading nowhere, a new store
    // written in its place whose values then win over the save's (3, 10, 12, 20 among the first 25,
    // and 218, 703, 833, 1897, 5181, 35253).
    static const unsigned kFound[] = {26,   32,   60,   62,   122,   203,   218,   238,   314,   467,   520,
                                      573,  703,  833,  891,  1382,  1444,  1453,  1556,  1745,  1897,  1950,
                                      2755, 4397, 5181, 11228, 12642, 13246, 24396, 35253};
    // "N" for 1..N, or "A-B".
    unsigned first = 1, last = 25;
    if (const char* many = std::getenv("VEXA_PREFS_SIM_SEEDS")) {
        char* end = nullptr;
        last = static_cast<unsigned>(std::strtoul(many, &end, 10));
        if (*end == '-') {
            first = last;
            last = static_cast<unsigned>(std::strtoul(end + 1, nullptr, 10));
        }
    }
    std::vector<unsigned> all;
    for (unsigned s = first; s <= last; ++s) all.push_back(s);
    if (!std::getenv("VEXA_PREFS_SIM_SEEDS")) all.insert(all.end(), std::begin(kFound), std::end(kFound));
    return all;
}

// Runs `each` on the items 0..n-1 over VEXA_PREFS_SIM_JOBS processes (the machine's cores by
// default), each forked once the fixtures are made and given every jobs-th item (the FaultVfs and
// the run loop are globals of a process); what each item reported ("" when it held), by item. A
// process that ends before it reported every item of its share is reported at the item it was on.
std::vector<std::string> acrossJobs(size_t n, const std::function<std::string(size_t)>& each) {
    long jobs = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (const char* asked = std::getenv("VEXA_PREFS_SIM_JOBS")) jobs = std::strtol(asked, nullptr, 10);
    jobs = std::max(1L, std::min<long>(jobs, static_cast<long>(n)));
    std::vector<std::string> reports(n);
    if (jobs == 1) {
        for (size_t i = 0; i < n; ++i) reports[i] = each(i);
        return reports;
    }
    struct Job {
        pid_t pid;
        int fd;
        size_t next;  // the item it is on
        std::string buffer;
    };
    std::vector<Job> all;
    std::fflush(nullptr);
    for (long j = 0; j < jobs; ++j) {
        int ends[2];
        if (::pipe(ends) != 0) break;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ends[0]);
            for (size_t i = static_cast<size_t>(j); i < n; i += static_cast<size_t>(jobs)) {
                const std::string report = each(i);
                // The item, the report's length, the report.
                std::string frame(8, '\0');
                const uint32_t head[2] = {static_cast<uint32_t>(i), static_cast<uint32_t>(report.size())};
                std::memcpy(&frame[0], head, sizeof head);
                frame += report;
                for (size_t done = 0; done < frame.size();) {
                    const ssize_t w = ::write(ends[1], frame.data() + done, frame.size() - done);
                    if (w <= 0) ::_exit(3);
                    done += static_cast<size_t>(w);
                }
            }
            std::fflush(nullptr);
            ::_exit(0);
        }
        ::close(ends[1]);
        if (pid < 0) {
            ::close(ends[0]);
            break;
        }
        all.push_back(Job{pid, ends[0], static_cast<size_t>(j), std::string()});
    }
    for (size_t open = all.size(); open > 0;) {
        std::vector<pollfd> fds;
        for (const Job& job : all) fds.push_back(pollfd{job.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
        for (size_t k = 0; k < all.size(); ++k) {
            Job& job = all[k];
            if (job.fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char chunk[65536];
            const ssize_t got = ::read(job.fd, chunk, sizeof chunk);
            if (got > 0) {
                job.buffer.append(chunk, static_cast<size_t>(got));
                uint32_t head[2];
                while (job.buffer.size() >= sizeof head) {
                    std::memcpy(head, job.buffer.data(), sizeof head);
                    if (job.buffer.size() < sizeof head + head[1]) break;
                    reports[head[0]] = job.buffer.substr(sizeof head, head[1]);
                    job.buffer.erase(0, sizeof head + head[1]);
                    job.next = head[0] + static_cast<size_t>(all.size());
                }
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            ::close(job.fd);
            job.fd = -1;
            --open;
        }
    }
    for (Job& job : all) {
        int status = 0;
        ::waitpid(job.pid, &status, 0);
        if ((!WIFEXITED(status) || WEXITSTATUS(status) != 0) && job.next < n) {
            reports[job.next] = "its process ended before it was done (" +
                                (WIFSIGNALED(status) ? std::string("signal ") + std::to_string(WTERMSIG(status))
                                                     : "status " + std::to_string(WEXITSTATUS(status))) +
                                ")";
        }
    }
    return reports;
}

// How the data folder of `seed` is reached: part of every range through a link, or with "//" or
// "/./", unless VEXA_PREFS_SIM_PATH says.
SimulatorTest::Path pathOf(unsigned seed) {
    typedef SimulatorTest::Path Path;
    if (const char* as = std::getenv("VEXA_PREFS_SIM_PATH")) {
        const std::string named = as;
        return named == "link" ? Path::Link : named == "//" ? Path::DoubleSlash : named == "/./" ? Path::DotSlash : Path::Direct;
    }
    return seed % 5 == 1 ? Path::Link : seed % 5 == 3 ? (seed % 2 ? Path::DoubleSlash : Path::DotSlash) : Path::Direct;
}

void SimulatorTest::playSeeds(const std::vector<unsigned>& all) {
    const std::vector<std::string> reports = acrossJobs(all.size(), [&](size_t i) {
        const unsigned seed = all[i];
        const Path path = pathOf(seed);
        const std::string label = "seed " + std::to_string(seed) + describe(path);
        Simulation sim(seed, label, folderFor("seed" + std::to_string(seed), path), initial, foreign);
        return sim.run();
    });
    int failed = 0;
    for (size_t i = 0; i < reports.size(); ++i) {
        if (reports[i].empty()) continue;
        ++failed;
        ADD_FAILURE() << (reports[i].compare(0, 5, "seed ") == 0 ? reports[i] : "seed " + std::to_string(all[i]) + ": " + reports[i]);
    }
    EXPECT_EQ(failed, 0);
}

TEST_F(SimulatorTest, EveryPromiseHoldsUnderSeededFaults) { playSeeds(seeds()); }

// A window of seeds no one chose, the same at every run, so that a failure's seed plays again
// anywhere (VEXA_PREFS_SIM_SEED=N). Left to the test above when seeds are named.
TEST_F(SimulatorTest, EveryPromiseHoldsOverAWindowOfSeeds) {
    if (std::getenv("VEXA_PREFS_SIM_SEEDS") || std::getenv("VEXA_PREFS_SIM_SEED")) GTEST_SKIP() << "seeds are named";
    std::vector<unsigned> window;
    for (unsigned seed = 100001; seed <= 102000; ++seed) window.push_back(seed);
    playSeeds(window);
}

// The disk model brings a file back with its own inode after a power cut, as a real disk does,
// though a rename took its name and an unlink its last one since the folder's last flush: the
// store's records name files by inode.
TEST_F(SimulatorTest, APowerCutBringsBackEachFileWithItsInode) {
    const std::string folder = dirs.mkdirs("inodes");
    writeFile(folder + "a", "first");
    writeFile(folder + "b", "second");
    writeFile(folder + "c", "third");
    auto inodeOf = [](const std::string& path) {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t a = inodeOf(folder + "a"), b = inodeOf(folder + "b"), c = inodeOf(folder + "c");
    // Held open, so that no new file is given one of their numbers by chance.
    std::vector<int> held;
    for (const char* name : {"a", "b", "c"}) held.push_back(::open((folder + name).c_str(), O_RDONLY | O_CLOEXEC));
    FaultVfs vfs;
    vfs.watchFolder(folder);
    vfs.arm(FaultVfs::Plan());
    ASSERT_EQ(::rename((folder + "a").c_str(), (folder + "b").c_str()), 0);
    ASSERT_EQ(::unlink((folder + "c").c_str()), 0);
    writeFile(folder + "d", "made since");
    vfs.cutPowerNow();
    vfs.heal();
    const struct {
        const char* name;
        ino_t ino;
        const char* holds;
    } files[] = {{"a", a, "first"}, {"b", b, "second"}, {"c", c, "third"}};
    for (const auto& f : files) {
        EXPECT_EQ(inodeOf(folder + f.name), f.ino) << f.name;
        EXPECT_EQ(readFile(folder + f.name), f.holds) << f.name;
    }
    EXPECT_EQ(inodeOf(folder + "d"), ino_t(0));
    for (int fd : held) ::close(fd);
}

// Faults a seed or someone found, each a row of plans the oracle checks as it checks a seed.
TEST_F(SimulatorTest, EachFaultFoundIsARow) {
    const std::string store = kStore, log = store + "-wal", ready = store + ".ready", unread = store + ".unread";
    const int64_t size = static_cast<int64_t>(own.size());
    auto page = [](int n) { return std::make_pair(int64_t(n - 1) * 4096, int64_t(n) * 4096); };
    auto plan = [](std::vector<Fault> faults, int sets = 3, bool saves = false) {
        LaunchPlan p;
        p.faults = std::move(faults);
        p.sets = sets;
        p.saves = saves;
        return p;
    };
    // The long text first: its commit spans several frames of the log.
    auto withText = [](LaunchPlan p) {
        p.first = kText;
        return p;
    };
    Fault kill = Fault::of(Fault::Stop);
    kill.kill = true;
    kill.at = 1;
    Fault killAtFlush = kill;
    killAtFlush.atSync = true;
    Fault killAtNaming = kill;
    killAtNaming.change = true;
    killAtNaming.file = "/" + store + ".fresh";
    Fault killAtPlacing = killAtNaming;
    killAtPlacing.file = "/" + ready;
    Fault cutAtPlacing = killAtPlacing;
    cutAtPlacing.kill = false;
    Fault flushFails = Fault::of(Fault::Flushes);
    flushFails.count = 1;
    Fault linkFails = Fault::of(Fault::FailChange, "link");
    linkFails.at = 1;
    // A copy aside with no store beside it, whose page 5 fails for good.
    const Fault movedAside = Fault::of(Fault::MovedAside);
    const Fault copyFails = Fault::page(kAside, page(5).first, page(5).second, true);
    // Page 5 of the first copy aside failing, or refused, for the launch.
    auto copyPage = [&](int err) { return Fault::page(kAside, page(5).first, page(5).second, false, err); };
    auto killAtChange = [&](long at) {
        Fault f = kill;
        f.change = true;
        f.at = at;
        return f;
    };
    // A kill or a power cut at the n-th change of a copy aside's names.
    auto stopAtCopy = [&](long at, bool killed) {
        Fault f = Fault::of(Fault::Stop, ".corrupt-");
        f.change = f.within = true;
        f.kill = killed;
        f.at = at;
        return f;
    };
    Fault offline = Fault::of(Fault::Offline);
    offline.count = 2;
    // The store a link to another disk, away for a launch: moved aside, a copy beside a new store.
    Fault offlineOnce = offline;
    offlineOnce.count = 1;
    const LaunchPlan refusedPage = plan({Fault::page(store, page(6).first, page(6).second, false, EACCES)});
    const LaunchPlan failingPage = plan({Fault::page(store, page(6).first, page(6).second, false)});
    // A refused first read of one page beside another page failing at every read.
    const LaunchPlan refusedBesideFailing = plan({Fault::page(store, page(5).first, page(5).second, false, EACCES, 1),
                                                  Fault::page(store, page(7).first, page(7).second, false)});
    // A page SQLite reads whole and the page scan cannot, and another the other way round.
    const LaunchPlan readsCoverIt = plan({Fault::page(store, page(6).first, page(6).second, false, EIO, -1, 1),
                                          Fault::page(store, page(8).first, page(8).second, false, EIO, 1)});
    typedef SimulatorTest::Path Path;
    const struct Row {
        const char* name;
        std::vector<LaunchPlan> plans;
        Path path = Path::Direct;
    } rows[] = {
        {"a copy aside whose page fails, given up by a launch killed at its first folder change",
         {plan({movedAside, copyFails}), plan({}), plan({killAtChange(1)})}, Path::Direct},
        {"a copy aside whose page fails, given up by a launch killed at its second folder change",
         {plan({movedAside, copyFails}), plan({}), plan({killAtChange(2)})}, Path::Direct},
        {"a copy aside whose page fails, given up by a launch killed at its third folder change",
         {plan({movedAside, copyFails}), plan({}), plan({killAtChange(3)})}, Path::Direct},
        {"a refused first read beside a failing page, four launches",
         {refusedBesideFailing, refusedBesideFailing, refusedBesideFailing, refusedBesideFailing}, Path::Direct},
        {"a refused first read beside a failing page, four launches, through a link",
         {refusedBesideFailing, refusedBesideFailing, refusedBesideFailing, refusedBesideFailing}, Path::Link},
        {"a refused first read beside a failing page, four launches, with \"//\" in the path",
         {refusedBesideFailing, refusedBesideFailing, refusedBesideFailing, refusedBesideFailing}, Path::DoubleSlash},
        {"parts read by SQLite and by the page scan that together cover the store", {readsCoverIt}, Path::Direct},
        {"parts read by SQLite and by the page scan that together cover the store, through a link", {readsCoverIt},
         Path::Link},
        {"parts read by SQLite and by the page scan that together cover the store, with \"/./\" in the path",
         {readsCoverIt}, Path::DotSlash},
        {"a store whose first page reads and whose other pages fail for four launches",
         {plan({Fault::page(store, 4096, size, true)}), plan({}), plan({}), plan({})}},
        {"the store's new copy whose first page reads and whose other pages fail for four launches",
         {plan({flushFails, Fault::of(Fault::RefuseRename, ready)}, 6), plan({Fault::page(ready, 4096, size, true)}),
          plan({}), plan({}), plan({})}},
        {"the store's new copy whose other pages fail for good, given up by a launch whose first link fails",
         {plan({flushFails, Fault::of(Fault::RefuseRename, ready)}, 6), plan({Fault::page(ready, 4096, size, true)}),
          plan({}), plan({linkFails}), plan({})}},
        {"a log whose first commit has a frame that cannot be read, for four launches",
         {withText(plan({killAtFlush}, 6)), plan({Fault::page(log, 32 + 4096 + 24, 32 + 2 * (4096 + 24), true)}),
          plan({}), plan({}), plan({})}},
        {"a page failing at the first reads of the third launch and another at its re-read",
         {plan({Fault::page(store, page(6).first, page(6).second, false)}),
          plan({Fault::page(store, page(6).first, page(6).second, false)}),
          plan({Fault::page(store, page(6).first, page(6).second, false, EIO, 2),
                Fault::page(store, page(7).first, page(7).second, false, EIO, -1, 1)})}},
        {"a page failing for three launches and another refused only at the third launch's re-read",
         {plan({Fault::page(store, page(6).first, page(6).second, false)}),
          plan({Fault::page(store, page(6).first, page(6).second, false)}),
          plan({Fault::page(store, page(6).first, page(6).second, false),
                Fault::page(store, page(7).first, page(7).second, false, EACCES, -1, 2)})}},
        {"a page failing at the first reads of the third launch, read whole again before its give-up",
         {plan({Fault::page(store, page(6).first, page(6).second, false)}),
          plan({Fault::page(store, page(6).first, page(6).second, false)}),
          plan({Fault::page(store, page(6).first, page(6).second, false, EIO, 6)}, 3, true)}},
        {"a store page failing beside a launch count that cannot be read, both for good",
         {plan({Fault::page(store, page(6).first, page(6).second, true)}),
          plan({Fault::page(unread, 0, 4096, true)}), plan({}), plan({}), plan({}, 3, true)}},
        {"a read of one store page refused for three launches",
         {plan({Fault::page(store, page(6).first, page(6).second, false, EACCES)}),
          plan({Fault::page(store, page(6).first, page(6).second, false, EACCES)}),
          plan({Fault::page(store, page(6).first, page(6).second, false, EPERM)})}},
        {"another store's file under the new copy's name with a page failing for good",
         {plan({Fault::of(Fault::Foreign), Fault::page(ready, page(3).first, page(3).second, true)}), plan({}),
          plan({}), plan({})}},
        {"the store a link to a save on another disk, that disk away for two launches, then back",
         {plan({offline}), plan({}), plan({})}},
        {"the data folder's link leading nowhere for a launch, then back", {plan({Fault::of(Fault::FolderAway)}), plan({})},
         Path::Link},
        {"a read of one store page refused for a launch more than the bound, then clean launches",
         {refusedPage, refusedPage, refusedPage, refusedPage}},
        {"another store's file under the new copy's name after a give-up killed once it linked the store's kept name",
         {failingPage, failingPage, plan({Fault::page(store, page(6).first, page(6).second, false), killAtChange(2)}),
          plan({Fault::of(Fault::Foreign)}), plan({})}},
        {"a copy aside given up, killed at the first change of its names",
         {plan({movedAside, copyFails}), plan({}), plan({stopAtCopy(1, true)})}},
        {"a copy aside given up, the power cut at the second change of its names",
         {plan({movedAside, copyFails}), plan({}), plan({stopAtCopy(2, false)})}},
        {"a copy aside given up, killed at the third change of its names",
         {plan({movedAside, copyFails}), plan({}), plan({stopAtCopy(3, true)})}},
        {"a copy aside given up, the power cut at the fourth change of its names",
         {plan({movedAside, copyFails}), plan({}), plan({stopAtCopy(4, false)})}},
        {"a copy aside that gives its values, killed as it is marked", {plan({movedAside, stopAtCopy(1, true)}), plan({})}},
        {"a copy aside that gives its values, the power cut as it is marked", {plan({movedAside, stopAtCopy(1, false)}), plan({})}},
        {"a kill between the switch's links and the naming of its new copy, at a give-up, then the disk mended",
         {plan({Fault::page(store, page(6).first, page(6).second, false)}),
          plan({Fault::page(store, page(6).first, page(6).second, false)}),
          plan({Fault::page(store, page(6).first, page(6).second, false), killAtNaming}), plan({})}},
        {"a give-up that cannot read the store's mark, killed before its copy takes the store's place",
         {plan({Fault::page(store, page(6).first, page(6).second, true)}), plan({}),
          plan({Fault::page(store, 0, 4096, false), killAtPlacing}),
          plan({Fault::page(store, page(7).first, page(7).second, false)})}},
        {"a give-up cut by a power cut once its new copy is named, that copy failing for good then",
         {failingPage, failingPage, plan({failingPage.faults[0], cutAtPlacing}),
          plan({Fault::page(ready, page(6).first, page(6).second, true)}), plan({}), plan({})}},
        {"a store read whole on a full disk while a copy aside fails beside it, then failing again",
         {plan({offlineOnce}), plan({copyPage(EIO)}), plan({failingPage.faults[0], copyPage(EACCES)}),
          plan({failingPage.faults[0], copyPage(EACCES)}), plan({Fault::of(Fault::Full), copyPage(EIO)}),
          plan({failingPage.faults[0], copyPage(EACCES)})}},
    };
    int index = 0;
    for (const Row& row : rows) {
        Simulation sim(0, row.name, folderFor("row" + std::to_string(++index), row.path), initial, foreign);
        const std::string failure = sim.play(row.plans);
        EXPECT_TRUE(failure.empty()) << failure;
    }
}

}  // namespace
