#include "platform/linux/preferences/VXPreferencesLaunch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/VXCommon.h"
#include "platform/linux/preferences/VXPreferencesCount.h"
#include "platform/linux/preferences/VXPreferencesLines.h"
#include "platform/linux/preferences/VXPreferencesRescue.h"
#include "platform/linux/preferences/VXPreferencesVfs.h"

NS_VX_BEGIN

namespace {

typedef VXPreferencesLines Lines;
typedef VXPreferencesLines::Line Line;
typedef VXPreferencesFailure::Kind Kind;
typedef VXPreferencesSchema::Given Given;

// A look at a file that failed, as what its reads gave.
VXPreferencesDecision::Read lookFailed(const std::string& path, int err) {
    VXPreferencesDecision::Read read;
    read.failure = VXPreferencesFailure::ofErrno(err);
    read.why = "cannot look at it: " + std::string(std::strerror(err));
    read.err = err;
    if (VXPreferencesFailure::isRefusal(err)) {
        read.refused = err;
        read.refusedFile = path;
    }
    return read;
}

}  // namespace

void VXPreferencesLaunch::run() {
    // Another run on the same folder: nothing there is touched, not even a move it cut short.
    std::string held;
    if (!s.holdFolder(&held)) {
        s.becomeInUse(held);
        return;
    }
    if (storeUnreached()) return;
    if (settleReady()) readStore();
    // The files the launch gives up or sets aside are kept by the switch that saves their values.
    if (s.m_state == State::Read && !s.m_keep.empty()) s.replace();
    if (s.m_state == State::NotYetRead && !s.m_keep.empty()) {
        // A new copy given up while the store cannot be read: it stays, its values with it.
        Lines::say(Line::KeptNotNow, {{"cause", s.m_keep.front().cause}});
        s.m_keep.clear();
        s.m_switch = Switch::None;
        s.m_waiting.clear();
    }
    // The launch count keeps what this launch counted or carried: a file it read whole starts again.
    if (s.m_state == State::Read || (s.m_state == State::NotYetRead && s.m_folderLock >= 0)) {
        s.m_countLeft = !s.m_count->end();
    }
}

// ---- The new copy -------------------------------------------------------------------------------

bool VXPreferencesLaunch::headerRead(const std::string& path, std::string* header) {
    header->assign(100, '\0');
    VXPreferencesVfs::Reader file(s.m_vfs.get(), path);
    return (file.isOpen() && file.size() >= 100 && file.read(0, header->size(), &(*header)[0])) ||
           s.m_vfs->returned(path, 0, header->size(), &(*header)[0]);
}

VXPreferencesDecision::ReadyVerdict VXPreferencesLaunch::judgeReady() {
    // Nothing is opened for writing: the copy read-only as it lies, the store's mark as bytes.
    const std::string ready = s.m_moves->ready();
    Decision::ReadyLook look;
    struct stat st;
    if (VXPreferencesVfs::lstat(ready, &st) != 0) {
        look.lookErr = errno;
        return Decision::judgeReady(look);
    }
    look.regular = S_ISREG(st.st_mode);
    look.size = static_cast<uint64_t>(st.st_size);
    if (look.regular && look.size > 0 && look.size <= VXPreferencesRescue::kMaxFileSize) {
        const VXPreferencesDatabase::Form form = s.m_db->formOf(ready);
        look.form = form.kind;
        look.formWhy = form.why;
        look.id = form.id;
        look.given = form.given;
        if (look.form != Decision::Ready::Own && look.form != Decision::Ready::Stray) {
            look.headerRead = headerRead(ready, &look.header);
        }
    }
    if (!Decision::needsStoreMark(look)) return Decision::judgeReady(look);
    // Anything but a regular file at the store's path holds no mark.
    if (VXPreferencesVfs::lstat(s.m_path, &st) == 0) {
        if (S_ISREG(st.st_mode)) {
            look.storeId = VXPreferencesSchema::markOnDisk(s.m_vfs.get(), s.m_path, &look.storeUnread, &look.storeDenied);
        }
    } else if (VXPreferencesFailure::ofErrno(errno) != Kind::Absent) {
        look.storeUnread = s.m_path + ": cannot look at it: " + std::strerror(errno);
    }
    // The store's file, for a copy that records it as the one it replaced.
    if (look.storeId != 0 && look.id != look.storeId && look.form == Decision::Ready::Own &&
        VXPreferencesVfs::lstat(s.m_path, &st) == 0) {
        look.storeIno = static_cast<uint64_t>(st.st_ino);
    }
    return Decision::judgeReady(look);
}

bool VXPreferencesLaunch::settleReady() {
    Decision::ReadyVerdict verdict = judgeReady();
    for (bool last = false; verdict.ready == Decision::Ready::Unknown || verdict.ready == Decision::Ready::Unreadable;
         last = true) {
        const Untold told = untold(verdict, last);
        if (told == Untold::Plays) return false;
        if (told == Untold::GivenUp) break;
        // Read whole at the bound: judged as any copy is.
        verdict = judgeReady();
    }
    if (verdict.ready == Decision::Ready::Stray) s.setReadyAside(verdict.why);
    s.m_linksLeft = !s.m_moves->finishAtLaunch() || s.m_linksLeft;
    return verdict.ready != Decision::Ready::Own || putReadyInPlace(verdict);
}

bool VXPreferencesLaunch::putReadyInPlace(const Decision::ReadyVerdict& verdict) {
    // Judged by its form alone, it may be another's: a store it replaces that holds anything is kept aside.
    if (verdict.id != 0) s.m_id = verdict.id;
    const std::string ready = s.m_moves->ready();
    struct stat st;
    const bool holds =
        verdict.byForm && (VXPreferencesVfs::lstat(s.m_path, &st) == 0 ? st.st_size > 0 : VXPreferencesVfs::exists(s.m_path));
    Keeping judged(Keeping::Judged, s.m_moves->keepStore(false),
                   Lines::text(Line::ReadyByForm, {{"why", verdict.why}, {"ready", ready}}), true);
    std::vector<VXPreferencesMoves::Keep> keep;
    if (holds) keep.push_back(judged.keep);
    std::string failed;
    const VXPreferencesMoves::Switch done = s.m_moves->replaceStore(VXPreferencesMoves::Writer(), &keep, &failed);
    failed = s.inFolder(failed);
    if (verdict.byForm && !holds) VXLog("%s", judged.cause.c_str());
    if (holds) {
        judged.keep = keep[0];
        if (judged.keep.kept) VXLog("%s", s.keptLine(judged, done, failed).c_str());
    }
    if (done == VXPreferencesMoves::Switch::Done || done == VXPreferencesMoves::Switch::Unflushed) {
        Lines::say(Line::ReadyInPlace, {{"ready", ready}});
        // A power cut may bring the old one back: nothing is appended before a new file is on the disk.
        const bool unflushed = done == VXPreferencesMoves::Switch::Unflushed;
        s.m_switch = unflushed ? Switch::Due : Switch::None;
        if (unflushed) s.m_trouble.what = "the store's new copy is in its place, but " + failed;
        return true;
    }
    // A store that could not be kept aside is kept by the retries of the switch; said above.
    judged.said = true;
    if (holds && !judged.keep.kept) s.m_keep.push_back(judged);
    playOnReady(failed);
    return false;
}

void VXPreferencesLaunch::playOnReady(const std::string& failed) {
    // The ready copy holds the newest values, and the next launch that can puts it in place: anything
    // written to the old file would be undone. The run plays on it until its switch is done.
    const std::string ready = s.m_moves->ready();
    Values rows;
    const Read read = scanInto(ready, &rows, true);
    if (read.failure != Failure::None) {
        s.m_keep.clear();
        s.m_trouble.what = "the store's new copy, " + ready + ", cannot be read: " + read.why;
        Lines::say(Line::ReadyCannotBeRead, {{"ready", ready}, {"why", failed}, {"error", read.why}});
        return;
    }
    Taken taken;
    if (!adopt(std::move(rows), &taken)) {
        s.m_keep.clear();
        readNothing(std::string(), taken);
        return;
    }
    s.m_state = State::Read;
    s.m_switch = Switch::ReadyWhole;
    s.m_trouble.what = "the store's new copy, " + ready + ", cannot be put in place: " + failed;
    s.m_trouble.said = true;
    Lines::say(Line::ReadyWaits,
               {{"ready", ready}, {"store", s.m_path}, {"why", failed}, {"values", Lines::values(s.m_values.size())}});
}

VXPreferencesLaunch::Untold VXPreferencesLaunch::untold(const Decision::ReadyVerdict& verdict, bool last) {
    // Nothing is written on a guess: the run plays on the copy's values, then the store's it lacks.
    const std::string ready = s.m_moves->ready();
    Values rows;
    Read read = scanInto(ready, &rows, true);
    int launches = 0;
    std::string note;
    const bool refused = verdict.ready == Decision::Ready::Unreadable;
    if (refused) s.m_count->carry(ready);
    const Verdict decided = refused ? Verdict::Waits : unreadFile(ready, true, &rows, &read, &launches, &note, [&] {
        return !last && s.m_db->formOf(ready, false).kind == Decision::Ready::Own;
    });
    if (decided == Verdict::Whole) return Untold::Again;
    const std::string what = verdict.marked ? ready + " carries the store's mark but cannot be read whole"
                                            : "whether " + ready + " is the store's own new copy cannot be told";
    if (decided == Verdict::GivenUp) {
        giveUpReady(verdict, what, std::move(rows), read, launches);
        return Untold::GivenUp;
    }
    const size_t own = rows.size();
    scanInto(s.m_path, &rows);  // keys already there are kept
    const size_t withStore = rows.size();
    playOnCopies(&rows);
    const bool aside = rows.size() > withStore;
    s.m_values.swap(rows);
    s.m_trouble.what = what + " (" + verdict.why + ")";
    // The store's mark may be the file refused.
    const bool lasting = refused || read.failure == Failure::Lasting;
    const std::string could = "it could read (the copy's " + std::to_string(own) + ", then the store's" +
                              (aside ? " and its copies aside's)" : ")");
    Lines::say(Line::ReadyUntold, {{"untold", what}, {"why", verdict.why}, {"missing", read.missing()},
                                   {"passes", Lines::passes(lasting)}, {"plays", Lines::plays(s.m_values.size(), could)},
                                   {"then", lasting ? "until the file named may be read" : Decision::then(read, launches, note)}});
    return Untold::Plays;
}

void VXPreferencesLaunch::giveUpReady(const Decision::ReadyVerdict& verdict, const std::string& what, Values rows,
                                      const Read& read, int launches) {
    // Its values go over the store's, by the switch that keeps it aside. One whose mark could not be read
    // may be another store's: the store is kept aside first, when it holds anything.
    const std::string ready = s.m_moves->ready();
    struct stat st;
    if (!verdict.marked && VXPreferencesVfs::lstat(s.m_path, &st) == 0 && st.st_size > 0) {
        s.m_keep.emplace_back(Keeping::Judged, s.m_moves->keepStore(false),
                              "preferences: " + ready + ", whose mark cannot be read, is given up over the store's values", true);
    }
    s.m_keep.push_back(givenUp(s.m_moves->keepReady(), "preferences: " + what + " (" + verdict.why, launches, rows.size(), read));
    for (auto& row : rows) s.m_waiting.insert(row.first);
    s.m_values.swap(rows);
    s.m_switch = Switch::Due;
}

// ---- The store ----------------------------------------------------------------------------------

bool VXPreferencesLaunch::storeUnreached() {
    // The only file that may hold the player's values cannot be read: a store written in its place would
    // hold values the player never had. As for a data folder away, nothing is written, not even a count.
    struct stat st;
    if (VXPreferencesVfs::lstat(s.m_path, &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    const std::string where = VXPreferencesFailure::unreached(s.m_path);
    if (where.empty()) return false;
    // What the copies aside give, their counts untouched.
    std::vector<VXPreferencesMoves::Copy> copies;
    s.m_moves->unrescuedCopies(&copies);
    for (const VXPreferencesMoves::Copy& copy : copies) {
        if (copy.err == 0) scanInto(copy.path, &s.m_values);
    }
    s.m_trouble.what = "the store " + s.m_path + " cannot be reached (" + where + ")";
    Lines::say(Line::StoreUnreached,
               {{"what", s.m_trouble.what},
                {"plays", s.m_values.empty() ? std::string("starts without its saved values")
                                             : Lines::plays(s.m_values.size(), "its copies aside give")}});
    s.m_state = State::NotYetRead;
    return true;
}

void VXPreferencesLaunch::readStore() {
    const bool emptyFile = s.emptyFile();
    VXPreferencesDatabase::Opened opened = s.open(false);
    // What SQLite could not read of it, the page scan reads.
    Values rows;
    Read read;
    if (Decision::needsScan(opened.failure, opened.read)) {
        read = scanInto(s.m_path, &rows);
    } else {
        rows = std::move(opened.rows);
    }
    s.m_denied = opened.failure == Failure::Lasting;
    switch (Decision::ofStore(opened.failure, opened.read, read)) {
        case Decision::Store::InUse:
            // SQLite's lock held by a process that does not hold the folder (an older version, a tool).
            s.becomeInUse("preferences database " + s.m_path + " is in use by another process (" + opened.detail + ")");
            return;
        case Decision::Store::KeepDamaged: {
            Keeping damaged = s.damaged(opened.detail);
            const std::string missing = read.missing();
            if (!missing.empty()) damaged.held = " (" + missing.substr(2) + ")";
            keepAside(std::move(rows), std::move(damaged));
            return;
        }
        case Decision::Store::Unread:
            unreadStore(std::move(rows), &read);
            return;
        case Decision::Store::Adopt:
            opened.rows = std::move(rows);
            adoptStore(std::move(opened), emptyFile);
            return;
    }
}

void VXPreferencesLaunch::adoptStore(VXPreferencesDatabase::Opened opened, bool emptyFile) {
    // Read whole: the copies aside it records are not read again.
    if (opened.failure == Failure::None) {
        for (const Given& given : opened.given) s.addRecord(given, Record::Unsynced);
    }
    const bool held = !opened.rows.empty();
    Taken taken;
    if (!adopt(std::move(opened.rows), &taken)) {
        readNothing(std::string(), taken);
        return;
    }
    s.m_state = State::Read;
    if (opened.failure != Failure::None) {
        // A passing failure, or a file this user may not write yet: it is tried again until it opens.
        s.m_trouble.what = opened.detail;
        s.m_trouble.said = true;
        const Line line = opened.failure == Failure::Passing       ? Line::CannotOpen
                          : !VXPreferencesVfs::exists(s.m_path) ? Line::CannotWriteNew
                                                                 : Line::CannotWrite;
        Lines::say(line, {{"store", s.m_path}, {"why", opened.detail}, {"values", Lines::values(s.m_values.size())}});
        return;
    }
    s.m_fileMade = false;  // open and read: the run saves to it from now on
    if (emptyFile) Lines::say(Line::EmptyFile, {{"store", s.m_path}});
    // A copy that gave nothing (random bytes, someone else's file) is said too: it is marked.
    const Lines::Words words = {{"store", s.m_path}, {"values", Lines::values(taken.count)}, {"sources", taken.sources},
                                {"holds", held ? "holds every value of" : "held no values, nor does"}};
    if (taken.count > 0) {
        Lines::say(held ? Line::TakesLacked : Line::HeldNoValues, words);
    } else if (!taken.sources.empty()) {
        Lines::say(Line::HoldsEvery, words);
    }
    if (s.waiting()) s.save();
    s.settleGiven();
}

void VXPreferencesLaunch::unreadStore(Values rows, Read* read) {
    // Nothing is written on the strength of part of it: the run plays on what its reads gave.
    int launches = 0;
    std::string note;
    if (unreadFile(s.m_path, false, &rows, read, &launches, &note) == Verdict::GivenUp) {
        Keeping keeping = givenUp(s.m_moves->keepStore(true), "preferences database " + s.m_path + " cannot be read whole (" +
                                  read->why, launches, rows.size(), *read);
        keepAside(std::move(rows), std::move(keeping));
        return;
    }
    playOnCopies(&rows);
    for (auto& row : rows) s.m_values.insert(std::move(row));
    std::string why = read->why;
    if (read->refused) why = (read->refusedFile == s.m_path ? "" : "its log ") + refusal(*read);
    s.m_trouble.what = s.m_path + " cannot be read" + (read->failure == Failure::Lasting ? ": " : " whole: ") + why;
    Lines::say(Line::StoreUnread, {{"store", s.m_path}, {"why", why}, {"missing", read->missing()},
                                   {"plays", Lines::plays(s.m_values.size())}, {"then", Decision::then(*read, launches, note)}});
}

void VXPreferencesLaunch::keepAside(Values rows, Keeping keeping) {
    keeping.launch = true;
    Taken taken;
    if (!adopt(std::move(rows), &taken)) {
        readNothing(keeping.cause, taken);
        return;
    }
    if (!taken.sources.empty()) keeping.sources = ", " + taken.sources;
    s.m_state = State::Read;
    s.keepAside(std::move(keeping));
}

// ---- The copies aside ---------------------------------------------------------------------------

bool VXPreferencesLaunch::adopt(Values rows, Taken* taken) {
    const bool empty = rows.empty();
    s.adopt(std::move(rows));
    return takeCopies(taken, empty);
}

void VXPreferencesLaunch::readNothing(const std::string& cause, const Taken& taken) {
    // What the store held before the copy gave its values is not known: nothing may be written over it.
    s.m_db->close(false);
    s.dropMadeFile();
    s.m_waiting.clear();
    s.dropMarks();
    s.m_keep.clear();
    auto& records = s.m_records;
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](const Record& r) { return r.state == Record::Waiting; }),
                  records.end());
    s.m_switch = Switch::None;
    s.m_trouble.what = taken.unread + " cannot be read: " + taken.why;
    Lines::say(Line::CopyHostage, {{"head", cause.empty() ? "preferences database " + s.m_path : cause + "; the file"},
                                   {"unread", taken.unread}, {"why", taken.why}, {"missing", taken.read.missing()},
                                   {"passes", Lines::passes(taken.read.failure == Failure::Lasting)},
                                   {"plays", Lines::plays(s.m_values.size())},
                                   {"then", Decision::then(taken.read, taken.launches, taken.note)}});
}

void VXPreferencesLaunch::playOnCopies(Values* rows) {
    std::vector<VXPreferencesMoves::Copy> copies;
    s.m_moves->unrescuedCopies(&copies);
    for (const VXPreferencesMoves::Copy& copy : copies) {
        // A copy that cannot be read whole keeps its count: this launch does not count it.
        if (copy.err != 0 || scanInto(copy.path, rows).failure != Failure::None) s.m_count->carry(copy.path);
    }
}

bool VXPreferencesLaunch::takeCopies(Taken* taken, bool storeEmpty) {
    std::vector<VXPreferencesMoves::Copy> copies;
    if (!s.m_moves->unrescuedCopies(&copies) && !unlisted(taken, storeEmpty)) return false;
    bool blocked = false;
    for (const VXPreferencesMoves::Copy& copy : copies) {
        struct stat st;
        const bool known = copy.err == 0 && VXPreferencesVfs::lstat(copy.path, &st) == 0;
        // A copy the store records as given is not read again: its values are the store's.
        Record* record = known ? s.recorded(st) : nullptr;
        if (record && !Decision::readsCopy(record->given.outcome)) {
            record->mark = copy.path;
            record->earlier = true;
            continue;
        }
        Values rows;
        Read read = copy.err != 0 ? lookFailed(copy.path, copy.err) : scanInto(copy.path, &rows);
        const Decision::Copy step = Decision::ofCopy(read);
        if (step == Decision::Copy::Skip) continue;
        if (step != Decision::Copy::Take) copyUnread(copy.path, step, &rows, &read, taken, storeEmpty, &blocked);
        if (read.failure == Failure::None) {
            // Read whole: recorded with its values, in their transaction.
            if (known) s.addRecord(Given::of(copy.path, st, Given::Gave), Record::Waiting)->mark = copy.path;
            taken->sources += (taken->sources.empty() ? "" : ", ") + copy.path;
        }
        for (auto& row : rows) {
            if (s.m_values.count(row.first) || s.m_waiting.count(row.first)) continue;
            s.m_waiting.insert(row.first);
            s.m_values.insert(std::move(row));
            if (read.failure == Failure::None) ++taken->count;
        }
    }
    return !blocked;
}

bool VXPreferencesLaunch::unlisted(Taken* taken, bool storeEmpty) {
    const int err = errno;
    const std::string folder = VXPreferencesVfs::folderOf(s.m_path);
    // No folder holds no copy; a store that holds values saves, and the copies are seen to later.
    if (VXPreferencesFailure::ofErrno(err) == Kind::Absent || !storeEmpty) return true;
    // Copies that cannot be listed may hold the values: nothing is saved over them.
    taken->unread = "the copies aside in " + folder;
    taken->why = std::string("cannot list them: ") + std::strerror(err);
    if (VXPreferencesFailure::isRefusal(err)) {
        // The system's say, not the disk's: it waits, uncounted, until it may be listed.
        const std::string denied = VXPreferencesFailure::refused(folder, err);
        if (!denied.empty()) taken->why = "cannot list them: " + denied;
        taken->read.failure = Failure::Lasting;
        s.m_count->carry(folder);
        return false;
    }
    // Only for so many launches.
    taken->launches = s.m_count->count(folder, &taken->note);
    if (taken->launches < VXPreferencesCount::kBound) return false;
    s.m_count->uncount(folder);
    Lines::say(Line::CopiesUnlisted, {{"folder", folder}, {"why", taken->why}, {"bound", std::to_string(VXPreferencesCount::kBound)}});
    return true;
}

void VXPreferencesLaunch::copyUnread(const std::string& copy, Decision::Copy step, Values* rows, Read* read, Taken* taken,
                                     bool storeEmpty, bool* blocked) {
    // A copy never holds a store with values hostage: one that can never be read is given up at once,
    // one that fails for a reason that may pass as the store would be.
    int launches = 0;
    std::string note;
    const bool givenUpNow = step == Decision::Copy::GiveUp || unreadFile(copy, false, rows, read, &launches, &note) == Verdict::GivenUp;
    if (givenUpNow && read->failure == Failure::None) {
        // The give-up's re-read read it whole: it gave every value, as any copy read whole does.
        s.m_count->uncount(copy);
        return;
    }
    if (givenUpNow) {
        s.m_keep.push_back(givenUp(s.m_moves->keepCopy(copy), "preferences copy " + copy + " cannot be read (" + read->why,
                                   launches, rows->size(), *read));
        s.m_switch = Switch::Due;
        return;
    }
    // Who may give it back, else what the system said.
    const std::string denied = VXPreferencesFailure::refused(read->refusedFile, read->refused);
    const std::string why = read->refused && !denied.empty() ? denied : read->why;
    if (storeEmpty && !*blocked) {
        // It may be the player's saved game: nothing is written until it gives its values.
        *blocked = true;
        taken->unread = "the copy aside " + copy;
        taken->why = why;
        taken->read = *read;
        taken->launches = launches;
        taken->note = note;
    } else if (!storeEmpty) {
        size_t lacked = 0;
        for (const auto& row : *rows) lacked += s.m_values.count(row.first) || s.m_waiting.count(row.first) ? 0 : 1;
        Lines::say(Line::CopyUnreadWhole, {{"copy", copy}, {"why", why}, {"missing", read->missing()},
                                           {"passes", Lines::passes(read->failure == Failure::Lasting)},
                                           {"values", Lines::values(lacked)}, {"read", std::to_string(rows->size())},
                                           {"then", Decision::then(*read, launches, note)}});
    }
}

// ---- Reading ------------------------------------------------------------------------------------

VXPreferencesLaunch::Failure VXPreferencesLaunch::readFailure(const std::string& path, int err) const {
    const VXPreferencesRecord::File* seen = s.m_vfs->record().find(path);
    if (seen && (seen->refused() || seen->lasting)) return Failure::Lasting;
    if (seen && seen->passing) return Failure::Passing;
    const Failure kind = VXPreferencesFailure::ofErrno(err);
    return kind == Failure::None || kind == Failure::Absent ? Failure::Passing : kind;
}

VXPreferencesLaunch::Read VXPreferencesLaunch::scanInto(const std::string& path, Values* into, bool alone) {
    Read scan;
    std::string file = path;
    if (!linkTarget(path, &file, &scan)) return scan;
    // What every read of the launch returned of each: this pass's laid with the others'.
    VXPreferencesVfs::Image db, wal;
    if (!s.m_vfs->readImage(file, VXPreferencesRescue::kMaxFileSize, false, &db)) {
        scan.err = db.err;
        scan.failure = VXPreferencesFailure::ofErrno(db.err);
        if (scan.failure != Failure::Absent) scan.failure = readFailure(file, db.err);
        scan.why = db.error;
        scan.fileFailed = true;
        return refusals(path, file, scan);
    }
    if (!alone) readLog(file + "-wal", &wal, &scan);
    if (!db.whole()) {
        // The file's own failure decides, but a refusal of its log still lasts.
        const Failure kind = readFailure(file, db.err);
        if (scan.failure != Failure::Lasting || kind == Failure::Lasting) {
            scan.failure = kind;
            scan.why = db.error;
            scan.err = db.err;
        }
        scan.fileFailed = true;
    }
    rowsInto(db, wal, into, &scan);
    return refusals(path, file, scan);
}

bool VXPreferencesLaunch::linkTarget(const std::string& path, std::string* file, Read* read) {
    // A link moved aside: the file it leads to, with that file's log beside it.
    struct stat st;
    if (VXPreferencesVfs::lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char* real = ::realpath(path.c_str(), nullptr);
    if (real) {
        *file = real;
        std::free(real);
        return true;
    }
    *read = lookFailed(path, errno);
    read->why = std::strerror(read->err);
    // A link that leads nowhere (a disk not mounted) is a copy out of reach, not none.
    if (read->failure == Failure::Absent) {
        read->failure = Failure::Passing;
        read->why = VXPreferencesFailure::unreached(path);
    }
    read->fileFailed = true;
    return false;
}

void VXPreferencesLaunch::readLog(const std::string& log, VXPreferencesVfs::Image* wal, Read* scan) {
    // Pages without the commits of a log that is there are older values.
    const bool read = s.m_vfs->readImage(log, VXPreferencesRescue::kMaxFileSize, true, wal);
    if (read ? !wal->whole() : VXPreferencesFailure::ofErrno(wal->err) != Failure::Absent) {
        scan->failure = readFailure(log, wal->err);
        scan->why = "its log: " + wal->error;
        scan->err = wal->err;
        scan->logCut = true;
    }
    if (!read) *wal = VXPreferencesVfs::Image();
}

void VXPreferencesLaunch::rowsInto(const VXPreferencesVfs::Image& db, const VXPreferencesVfs::Image& wal, Values* into,
                                   Read* scan) {
    auto take = [&](std::vector<VXPreferencesRescue::Row> rows) {
        for (auto& row : rows) {
            if (into->count(row.key)) continue;
            ++(row.inLog ? scan->logValues : scan->fileValues);
            VXPreferencesSchema::Value v;
            v.isText = row.isText;
            v.integer = row.integer;
            v.text = std::move(row.text);
            into->emplace(std::move(row.key), std::move(v));
        }
    };
    take(VXPreferencesRescue::scan(db.bytes, wal.bytes, db.holes, &scan->lostPages));
    if (wal.bytes.empty() || !(scan->logCut || (scan->fileFailed && scan->fileValues == 0))) return;
    std::vector<VXPreferencesRescue::Row> own = VXPreferencesRescue::scan(db.bytes, std::string(), db.holes);
    const size_t ownRows = own.size();
    // A log read only up to a part that failed may stop at a commit older than the file's own pages.
    if (scan->logCut) take(std::move(own));
    // Pages that read but whose values the log holds newer copies of gave them all the same.
    if (scan->fileFailed && scan->fileValues == 0) scan->fileAlone = ownRows;
}

VXPreferencesLaunch::Read VXPreferencesLaunch::refusals(const std::string& path, const std::string& file, Read scan) const {
    // A refusal at any read or open of the launch, whenever it came, is the system's say: it waits.
    for (const std::string& part : {file, file + "-wal"}) {
        const VXPreferencesRecord::File* seen = s.m_vfs->record().find(part);
        if (!seen || !seen->refused() || scan.refused) continue;
        scan.refused = seen->refusal;
        scan.refusedFile = part == file ? path : path + "-wal";
        scan.failure = Failure::Lasting;
    }
    return scan;
}

VXPreferencesLaunch::Verdict VXPreferencesLaunch::unreadFile(const std::string& path, bool alone, Values* rows, Read* read,
                                                             int* launches, std::string* note,
                                                             const std::function<bool()>& wholeNow) {
    *launches = 0;
    note->clear();
    if (!Decision::counts(*read)) {
        s.m_count->carry(path);
        return Verdict::Waits;
    }
    *launches = s.m_count->count(path, note);
    if (Decision::ofUnread(*read, *launches) == Decision::Unread::Counted) return Verdict::Counted;
    if (wholeNow && wholeNow()) return Verdict::Whole;
    // Each part no read returned is read until it has failed as many reads as a give-up asks. Read
    // whole by now, it is given up all the same (a flaky disk would hold the store back at every launch).
    const std::string first = read->why;
    Values all;
    s.m_vfs->readLacking(path, alone);
    *read = scanInto(path, &all, alone);
    rows->swap(all);
    if (read->refused) {
        // The re-read met a refusal: it waits, as any refusal does, and this launch is not counted.
        s.m_count->uncount(path, false);
        *launches = 0;
        note->clear();
        return Verdict::Waits;
    }
    if (read->why.empty()) read->why = first;
    return Verdict::GivenUp;
}

VXPreferencesStore::Keeping VXPreferencesLaunch::givenUp(VXPreferencesMoves::Keep keep, const std::string& what, int launches,
                                                         size_t values, const Read& read) {
    Keeping k(Keeping::GivenUp, keep, what + (launches > 0 ? ", at " + std::to_string(launches) + " launches in a row)" : ")"),
              true);
    k.held = Lines::values(values) + read.missing();
    if (launches > 0) k.counted = keep.path;
    return k;
}

std::string VXPreferencesLaunch::refusal(const Read& read) {
    // Who may give it back, beside what the system said.
    const std::string denied = VXPreferencesFailure::refused(read.refusedFile, read.refused);
    if (denied.empty()) return read.why;
    const bool said = read.err == 0 || denied.find(std::strerror(read.err)) != std::string::npos;
    return denied + (said ? "" : "; " + read.why);
}

NS_VX_END
