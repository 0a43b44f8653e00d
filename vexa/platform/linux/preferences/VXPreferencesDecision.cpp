#include "platform/linux/preferences/VXPreferencesDecision.h"

#include <cstring>

#include "platform/linux/preferences/VXPreferencesCount.h"
#include "platform/linux/preferences/VXPreferencesRescue.h"

NS_VX_BEGIN

typedef VXPreferencesDecision Decision;

std::string Decision::Read::missing() const {
    // A page that read may hold a value that did not, whatever failed.
    if (failure != Failure::Passing && failure != Failure::Lasting && lostPages == 0) return std::string();
    std::string text;
    if (lostPages > 0) text = "the values on " + std::to_string(lostPages) + (lostPages == 1 ? " page" : " pages") + " of it";
    if (logCut) text += (text.empty() ? "" : ", and ") + std::string("any in its log past the part that failed");
    return text.empty() ? text : "; " + text + " could not be read";
}

bool Decision::Read::gave() const {
    return (!fileFailed || fileValues > 0 || fileAlone > 0) && (!logCut || logValues > 0);
}

bool Decision::counts(const Read& read) {
    // (A file the page scan read whole that SQLite could not is counted as one that failed to pass.)
    return (read.failure == Failure::Passing || read.failure == Failure::None) && read.gave();
}

Decision::Unread Decision::ofUnread(const Read& read, int launches) {
    if (!counts(read)) return Unread::Waits;
    return launches < VXPreferencesCount::kBound ? Unread::Counted : Unread::AtBound;
}

std::string Decision::then(const Read& read, int launches, const std::string& note) {
    const bool ofFile = read.fileFailed && read.fileValues == 0 && read.fileAlone == 0;
    std::string then;
    if (read.failure == Failure::Lasting) {
        then = "until it may be read";
    } else if (!read.gave()) {
        then = std::string("and read again at the next launch: no value ") + (ofFile ? "of it" : "of its log") +
               " could be read, and a " + (ofFile ? "file" : "log") + " of which nothing is read is never given up";
    } else if (launches == 0) {
        then = "and read again at the next launch";
    } else {
        const int left = VXPreferencesCount::kBound - launches;
        then = "for the next " + (left <= 1 ? std::string("launch") : std::to_string(left) + " launches") +
               ", then given up with what it still holds";
    }
    return then + (note.empty() ? "" : " (" + note + ")");
}

bool Decision::needsStoreMark(const ReadyLook& look) {
    if (!look.regular || look.size == 0 || look.size > VXPreferencesRescue::kMaxFileSize) return false;
    if (look.form == Ready::Own) return true;
    return look.form != Ready::Stray && look.headerRead && look.header.compare(0, 16, std::string("SQLite format 3\0", 16)) == 0;
}

Decision::ReadyVerdict Decision::judgeReady(const ReadyLook& look) {
    ReadyVerdict v;
    if (look.lookErr) {
        const Failure kind = VXPreferencesFailure::ofErrno(look.lookErr);
        if (kind == Failure::Absent) return v;
        v.why = "cannot look at it: " + std::string(std::strerror(look.lookErr));
        v.ready = kind == Failure::Lasting ? Ready::Unreadable : Ready::Unknown;
        return v;
    }
    if (!look.regular) return v;
    v.ready = Ready::Stray;
    v.why = look.size == 0 ? std::string("it is empty")
            : look.size > VXPreferencesRescue::kMaxFileSize
                ? "it is larger than any store, " + std::to_string(VXPreferencesRescue::kMaxFileSize) + " bytes"
                : look.formWhy;
    if (look.size == 0 || look.size > VXPreferencesRescue::kMaxFileSize || look.form == Ready::Stray) return v;
    // Not read whole: its first page, where a read returned it, still tells whose it is. Its other
    // pages, whatever they do, do not make it the store's.
    if (look.form != Ready::Own && !look.headerRead) {
        v.ready = look.form;
        return v;
    }
    if (!needsStoreMark(look)) {
        v.why = "its first page is no database's";
        return v;
    }
    return byMark(look);
}

Decision::ReadyVerdict Decision::byMark(const ReadyLook& look) {
    ReadyVerdict v;
    v.ready = Ready::Stray;
    const bool told = look.form == Ready::Own;
    const uint32_t copyId = told ? look.id : VXPreferencesSchema::idIn(look.header);
    if (!look.storeDenied.empty()) {
        v.why = look.storeDenied;
        v.ready = Ready::Unreadable;
        return v;
    }
    // A store that is there but whose mark could not be read: the copy goes by its form alone, and
    // the store is kept aside, never replaced unread. One without a mark on the disk (an older
    // version's, or a new one whose first commit went with the log a switch removes first) is
    // judged by the copy's form, as the copy may hold saved values its file no longer does.
    v.byForm = look.storeId == 0 && !look.storeUnread.empty();
    // A switch that could not read the store's mark gave its copy a new id, and recorded the store's
    // file as the one it replaced: only a copy read whole that records this very file so is that
    // copy (another store's may record it as a copy it took values from).
    bool replaces = false;
    if (look.storeId != 0 && copyId != look.storeId && told && look.storeIno != 0) {
        for (const Given& g : look.given) replaces = replaces || (g.outcome == Given::Replaced && g.ino == look.storeIno);
    }
    if (look.storeId != 0 && copyId != look.storeId && !replaces) {
        v.why = copyId == 0 ? "it carries no mark, and the store does" : "it is another store's: its mark is not this store's";
        return v;
    }
    v.ready = look.form;
    v.why = told && v.byForm ? look.storeUnread : look.formWhy;
    v.marked = !told && look.storeId != 0;
    v.id = told ? copyId : 0;
    return v;
}

Decision::Store Decision::ofStore(Failure opened, bool sqliteRead, const Read& read) {
    if (opened == Failure::Busy) return Store::InUse;
    const bool damaged = VXPreferencesFailure::movesAside(opened);
    if (damaged && sqliteRead) return Store::KeepDamaged;
    if (opened == Failure::None) return Store::Adopt;
    if (read.failure == Failure::Lasting || read.failure == Failure::Passing) return Store::Unread;
    return damaged ? Store::KeepDamaged : Store::Adopt;
}

bool Decision::needsScan(Failure opened, bool sqliteRead) {
    return opened != Failure::Busy && opened != Failure::None && !sqliteRead;
}

bool Decision::readsCopy(int recorded) { return recorded != Given::Gave && recorded != Given::GivenUp; }

Decision::Copy Decision::ofCopy(const Read& read) {
    if (read.failure == Failure::Absent) return Copy::Skip;
    if (read.failure == Failure::None) return Copy::Take;
    return read.failure == Failure::Lasting && !read.refused ? Copy::GiveUp : Copy::Unread;
}

NS_VX_END
