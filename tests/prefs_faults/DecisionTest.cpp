// The launch's rules as tables of what a launch saw and what each rule makes of it, with no disk: the
// new copy judged by its form and the store's mark, the store by how SQLite opened it and what the
// page scan read, a copy aside by its reads, and a file that cannot be read whole by its count.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/linux/preferences/VXPreferencesDecision.h"
#include "platform/linux/preferences/VXPreferencesLines.h"

using vexa::VXPreferencesDecision;
using vexa::VXPreferencesLines;
// These short names keep the row tables below within a line; `Kind` is the failure kind a read or
// an open reports, and `Given` is a record the store keeps of a file it was handed.
typedef VXPreferencesDecision Decision;
typedef Decision::Ready Ready;
typedef Decision::Read Read;
typedef vexa::VXPreferencesFailure::Kind Kind;
typedef vexa::VXPreferencesSchema::Given Given;

namespace {

// A header of a database carrying the store's mark and `id`.
std::string headerWith(uint32_t id) {
    // The constructor takes a length of 16 so that it keeps the trailing NUL of SQLite's 16-byte
    // header magic, which a plain C-string constructor would drop.
    std::string h("SQLite format 3\0", 16);
    // The header of an SQLite database is 100 bytes, so the zero padding puts offsets 60 and 68
    // inside the string and leaves every other field zero.
    h.resize(100, '\0');
    // Writes `v` big-endian as SQLite stores its header fields: byte `at` takes bits 24 to 31, so
    // a `v` of 7 lays down 00 00 00 07.
    auto put = [&h](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) h[at + i] = static_cast<char>(v >> (24 - 8 * i));
    };
    // In SQLite's header, offset 60 is the user version and 68 the application id. The store's id
    // goes in the first and the schema's mark in the second, so `headerWith(7)` matches a store
    // whose `storeId` is 7 and `headerWith(8)` does not.
    put(60, id);
    put(68, vexa::VXPreferencesSchema::kMark);
    return h;
}

// Builds a read that failed with `kind` after `fileValues` values came out of the file.
// `fileFailed` defaults to true; the log rows below pass false so that only the log counts.
Read failing(Kind kind, size_t fileValues, bool fileFailed = true) {
    Read r;
    r.failure = kind;
    r.fileFailed = fileFailed;
    r.fileValues = fileValues;
    r.why = "Input/output error";
    return r;
}

TEST(DecisionTest, TheNewCopyIsJudgedByItsFormAndTheStoresMark) {
    // Builds a regular 8192-byte copy with the given form and ids, and each case below changes one
    // field of it. An id of 0 on either side stands for no mark.
    auto look = [](Ready form, uint32_t copyId, uint32_t storeId) {
        Decision::ReadyLook l;
        l.regular = true;
        l.size = 8192;
        l.form = form;
        l.id = copyId;
        l.storeId = storeId;
        return l;
    };
    // These default looks differ only in `lookErr`: ENOENT reads as none there, EIO as unknown and
    // EACCES as unreadable. `folder` leaves `regular` false and so counts as nothing there.
    Decision::ReadyLook absent;
    absent.lookErr = ENOENT;
    Decision::ReadyLook unlooked;
    unlooked.lookErr = EIO;
    Decision::ReadyLook refusedLook;
    refusedLook.lookErr = EACCES;
    Decision::ReadyLook folder;
    Decision::ReadyLook empty = look(Ready::Own, 7, 7);
    empty.size = 0;
    Decision::ReadyLook huge = look(Ready::Own, 7, 7);
    // 2^40 bytes, a size the rows expect to be judged larger than any store.
    huge.size = uint64_t(1) << 40;
    Decision::ReadyLook unmarkedStore = look(Ready::Own, 7, 0);
    // Both have a store id of 0, but a store whose mark could not be read turns the verdict on the
    // copy's form alone, so its row expects `byForm`. A store this user may not read makes the
    // copy unreadable.
    Decision::ReadyLook storeUnread = look(Ready::Own, 7, 0);
    storeUnread.storeUnread = "UserDefault.sqlite: Input/output error";
    Decision::ReadyLook storeDenied = look(Ready::Own, 7, 0);
    storeDenied.storeDenied = "UserDefault.sqlite belongs to root";
    // A switch that could not read the store's mark drew a new id and records the store's file.
    Decision::ReadyLook replaced = look(Ready::Own, 9, 7);
    // The copy's id 9 differs from the store's 7, yet it counts as the store's own because `given`
    // records the store's file (ino 42) as replaced. Recording it as given, or recording inode 43,
    // makes it stray.
    replaced.storeIno = 42;
    replaced.given.push_back(Given());
    replaced.given.back().ino = 42;
    replaced.given.back().outcome = Given::Replaced;
    Decision::ReadyLook recordsAsGiven = replaced;
    recordsAsGiven.given.back().outcome = Given::Gave;
    Decision::ReadyLook recordsAnother = replaced;
    recordsAnother.given.back().ino = 43;
    // A copy of unknown form is judged by its header only once `headerRead` is set. The store's
    // mark there sets `marked` but leaves it unknown, another mark or a non-database header makes
    // it stray, and an unmarked store leaves it unknown.
    Decision::ReadyLook untold = look(Ready::Unknown, 0, 7);
    Decision::ReadyLook headerOwn = untold;
    headerOwn.headerRead = true;
    headerOwn.header = headerWith(7);
    Decision::ReadyLook headerOther = headerOwn;
    headerOther.header = headerWith(8);
    Decision::ReadyLook headerNoDb = headerOwn;
    headerNoDb.header = std::string(100, 'x');
    Decision::ReadyLook headerUnmarkedStore = headerOwn;
    headerUnmarkedStore.storeId = 0;
    // `why` is a substring that the verdict's text must contain. An empty one checks nothing,
    // since `find("")` returns 0.
    const struct {
        const char* name;
        Decision::ReadyLook look;
        Ready ready;
        bool byForm, marked;
        const char* why;
    } rows[] = {
        {"none there", absent, Ready::None, false, false, ""},
        {"a look that fails", unlooked, Ready::Unknown, false, false, "cannot look at it: "},
        {"a look refused", refusedLook, Ready::Unreadable, false, false, "cannot look at it: "},
        {"no regular file", folder, Ready::None, false, false, ""},
        {"empty", empty, Ready::Stray, false, false, "it is empty"},
        {"larger than any store", huge, Ready::Stray, false, false, "it is larger than any store"},
        {"the store's mark", look(Ready::Own, 7, 7), Ready::Own, false, false, ""},
        {"another store's mark", look(Ready::Own, 8, 7), Ready::Stray, false, false, "it is another store's"},
        {"no mark beside a marked store", look(Ready::Own, 0, 7), Ready::Stray, false, false, "it carries no mark"},
        {"beside a store without a mark", unmarkedStore, Ready::Own, false, false, ""},
        {"beside a store whose mark cannot be read", storeUnread, Ready::Own, true, false, "UserDefault.sqlite: Input"},
        {"beside a store this user may not read", storeDenied, Ready::Unreadable, false, false, "belongs to root"},
        {"a switch's own, recording the store as replaced", replaced, Ready::Own, false, false, ""},
        {"another mark recording the store as given", recordsAsGiven, Ready::Stray, false, false, "another store's"},
        {"another mark recording another file", recordsAnother, Ready::Stray, false, false, "another store's"},
        {"another program's", look(Ready::Stray, 0, 7), Ready::Stray, false, false, ""},
        {"untold, no header read", untold, Ready::Unknown, false, false, ""},
        {"untold, the store's mark in its header", headerOwn, Ready::Unknown, false, true, ""},
        {"untold, another store's mark in its header", headerOther, Ready::Stray, false, false, "another store's"},
        {"untold, no database's header", headerNoDb, Ready::Stray, false, false, "no database's"},
        {"untold, beside a store without a mark", headerUnmarkedStore, Ready::Unknown, false, false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // `judgeReady` is a function of the look alone, so each row needs no file.
        const Decision::ReadyVerdict v = Decision::judgeReady(row.look);
        EXPECT_EQ(v.ready, row.ready);
        EXPECT_EQ(v.byForm, row.byForm);
        EXPECT_EQ(v.marked, row.marked);
        EXPECT_NE(v.why.find(row.why), std::string::npos) << v.why;
    }
}

TEST(DecisionTest, TheStoreIsTakenKeptAsideOrPlayedOnByHowItRead) {
    // A default `Read` carries no failure, which stands for a read of the whole file.
    const Read whole;
    const struct {
        const char* name;
        Kind opened;
        bool sqliteRead;
        Read read;
        Decision::Store step;
        bool scans;
    } rows[] = {
        {"read whole", Kind::None, true, whole, Decision::Store::Adopt, false},
        {"held by another process", Kind::Busy, false, whole, Decision::Store::InUse, false},
        {"damaged, its rows read", Kind::Damage, true, whole, Decision::Store::KeepDamaged, false},
        {"another layout, its rows read", Kind::Layout, true, whole, Decision::Store::KeepDamaged, false},
        {"damaged, the page scan whole", Kind::Damage, false, whole, Decision::Store::KeepDamaged, true},
        {"damaged, a page failing", Kind::Damage, false, failing(Kind::Passing, 3), Decision::Store::Unread, true},
        {"an I/O error, the page scan whole", Kind::Passing, false, whole, Decision::Store::Adopt, true},
        {"an I/O error, a page failing", Kind::Passing, false, failing(Kind::Passing, 3), Decision::Store::Unread, true},
        {"may not be written, read", Kind::Lasting, true, whole, Decision::Store::Adopt, false},
        {"refused", Kind::Lasting, false, failing(Kind::Lasting, 0), Decision::Store::Unread, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Per these rows, a page scan follows whenever SQLite did not read the rows, except for a
        // store held by another process. A store that SQLite read, whatever kind it opened with,
        // is never scanned.
        EXPECT_EQ(Decision::needsScan(row.opened, row.sqliteRead), row.scans);
        EXPECT_EQ(Decision::ofStore(row.opened, row.sqliteRead, row.read), row.step);
    }
}

TEST(DecisionTest, AFileThatCannotBeReadWholeIsCountedOnlyWhenItGaveValuesForAPassingReason) {
    // The file's own read did not fail and gave 5 values, but its log was cut and gave none, so
    // the row waits; once the log gives 2 values, the third launch reaches the bound.
    Read logCut = failing(Kind::Passing, 5, false);
    logCut.logCut = true;
    Read logGave = logCut;
    logGave.logValues = 2;
    // No value came from the file's pages, yet 4 came from the file alone where its log shadowed
    // them, so the third launch reaches the bound rather than waiting.
    Read shadowed = failing(Kind::Passing, 0);
    shadowed.fileAlone = 4;
    // A refusal (EACCES) waits even with 5 values read, as does any other lasting failure such as
    // the too-large row at its first launch. Only a passing failure is counted.
    Read refused = failing(Kind::Lasting, 5);
    refused.refused = EACCES;
    const struct {
        const char* name;
        Read read;
        int launches;
        Decision::Unread unread;
        const char* then;
    } rows[] = {
        {"a page failing, values read", failing(Kind::Passing, 5), 1, Decision::Unread::Counted, "for the next 2 launches"},
        {"the second launch", failing(Kind::Passing, 5), 2, Decision::Unread::Counted, "for the next launch, then"},
        {"the third launch", failing(Kind::Passing, 5), 3, Decision::Unread::AtBound, ""},
        {"no value of it read", failing(Kind::Passing, 0), 3, Decision::Unread::Waits, "no value of it could be read"},
        {"its pages shadowed by its log's", shadowed, 3, Decision::Unread::AtBound, ""},
        {"its log cut, no value of the log", logCut, 3, Decision::Unread::Waits, "no value of its log"},
        {"its log cut, values of the log", logGave, 3, Decision::Unread::AtBound, ""},
        {"refused", refused, 3, Decision::Unread::Waits, "until it may be read"},
        {"too large", failing(Kind::Lasting, 5), 1, Decision::Unread::Waits, "until it may be read"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Decision::ofUnread(row.read, row.launches), row.unread);
        // A read that waits passes 0 launches, so its text names no count and says it waits until
        // the file may be read.
        const std::string then = Decision::then(row.read, row.unread == Decision::Unread::Waits ? 0 : row.launches, "");
        EXPECT_NE(then.find(row.then), std::string::npos) << then;
    }
    // The third argument is appended in parentheses after the sentence, as this expected text
    // shows.
    EXPECT_EQ(Decision::then(failing(Kind::Passing, 5), 1, "counted from one again"),
              "for the next 2 launches, then given up with what it still holds (counted from one again)");
}

TEST(DecisionTest, ACopyAsideIsTakenCountedOrGivenUpByItsReads) {
    // The refused copy gave 3 values and still stays unread, while a lasting failure with no value
    // read, such as one too large, is given up.
    Read refused = failing(Kind::Lasting, 3);
    refused.refused = EACCES;
    Read gone;
    // A failure of kind `Absent` marks a copy that was listed but had gone by the time it was
    // read, and such a copy is skipped.
    gone.failure = Kind::Absent;
    const struct {
        const char* name;
        Read read;
        Decision::Copy step;
    } rows[] = {
        {"read whole", Read(), Decision::Copy::Take},
        {"gone since it was listed", gone, Decision::Copy::Skip},
        {"a page failing", failing(Kind::Passing, 3), Decision::Copy::Unread},
        {"refused", refused, Decision::Copy::Unread},
        {"larger than any store", failing(Kind::Lasting, 0), Decision::Copy::GiveUp},
    };
    for (const auto& row : rows) EXPECT_EQ(Decision::ofCopy(row.read), row.step) << row.name;
    // One the store records as given or given up is marked so, never read again.
    EXPECT_TRUE(Decision::readsCopy(0));
    EXPECT_FALSE(Decision::readsCopy(Given::Gave));
    EXPECT_FALSE(Decision::readsCopy(Given::GivenUp));
    EXPECT_TRUE(Decision::readsCopy(Given::Replaced));
}

TEST(DecisionTest, ALineTakesItsWordsByName) {
    typedef VXPreferencesLines::Line Line;
    // `text` fills the line's words by name from the pairs, and `values(1)` gives the singular "1
    // value".
    EXPECT_EQ(VXPreferencesLines::text(Line::ExitLost, {{"values", VXPreferencesLines::values(1)}, {"store", "/d/UserDefault.sqlite"},
                                                        {"why", "disk full"}}),
              "preferences lost at exit: 1 value could not be saved to /d/UserDefault.sqlite (disk full)");
    // `plays` chooses its wording by count: 0 gives a start without values, and 2 names the count.
    EXPECT_EQ(VXPreferencesLines::plays(0), "starts without its values");
    EXPECT_EQ(VXPreferencesLines::plays(2), "plays on the 2 values it could read");
}

}  // namespace
