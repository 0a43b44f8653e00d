/*
 * Turns each kind of preferences message into its text. kLines pairs a Line with a template whose
 * {name} placeholders text fills from the caller's Words, name by name. say sends the filled text
 * to the log. values, plays and passes build the short phrases that callers pass in as words, such
 * as a count of values or a clause saying a failure may pass. Nothing here keeps state between
 * calls.
 */
#include "platform/linux/preferences/VXPreferencesLines.h"

#include "platform/VXCommon.h"

NS_VX_BEGIN

namespace {

typedef VXPreferencesLines::Line Line;

// Templates looked up by text. A placeholder whose name the caller gives no word for is dropped
// with its braces, so optional parts such as {leads}, {stays} or {missing} stay empty unless
// passed. A name used twice, as {store} in ExitCheckpoint, takes the same word at each place. The
// table is scanned in full at each call, so a Line listed twice takes its later template.
const std::pair<Line, const char*> kLines[] = {
    {Line::MemoryOnly, "preferences are kept in memory for this run only ({why})"},
    {Line::FolderUnreached, "preferences: {what}: this run starts without its saved values and keeps its changes in "
                            "memory only, writing nothing; the next launch reads the folder"},
    {Line::StoreUnreached, "preferences: {what}: this run {plays} and keeps its changes in memory only, writing "
                           "nothing; the link is left as it is, and the next launch reads what it leads to"},
    {Line::InUse, "cannot save preferences to {store}: {why}; this run's changes are kept in memory only"},
    {Line::OddFileAside, "{path} is {kind}, not a file the preferences can use: moved aside to {aside}, where it "
                         "stays{leads}"},
    {Line::LinkAside, "{path} is {kind}, not a file the preferences can use: moved aside to {aside}, and read as a "
                      "copy aside at each launch that can read what it leads to{leads}"},
    {Line::LogAside, "preferences log {log} is not an SQLite log: moved aside to {aside}"},
    {Line::JournalAside, "preferences journal {journal} is not this store's, which keeps a write-ahead log: moved "
                         "aside unread to {aside}, where it stays"},
    {Line::OddIndex, "{index} is {kind}: left as it is, as this store keeps no shared-memory index"},
    {Line::MoveFinished, "preferences file {from}, whose move to {to} was cut short, is there now with its log"},
    {Line::LinksDropped, "preferences database {store} also stood as {names}, named so by a switch cut short before "
                         "its new copy was named: removed, so that nothing written to the store lands in a file kept "
                         "aside; the store keeps its own name"},
    {Line::LinksLeft, "preferences database {store} also stands as {names}, named so by a switch cut short before "
                      "its new copy was named, and that name cannot be removed now ({why}): it is tried again within "
                      "the run and at its exit, else at the next launch; it is never read as a copy of the store"},
    {Line::ReadyStray, "preferences: {ready} is not a copy of {store} the store wrote ({why}): set aside to {aside}, "
                       "where it stays; the store is kept as it is with its log"},
    {Line::ReadyStrayStays, "preferences: {ready} is not a copy of {store} the store wrote ({why}) and cannot be set "
                            "aside ({error}): it is left where it is and never laid over the store, which is kept as "
                            "it is with its log"},
    {Line::ReadyByForm, "preferences: the store's mark cannot be read ({why}): {ready} is judged as beside a damaged "
                        "store, by its form alone"},
    {Line::ReadyInPlace, "preferences: the store's new copy, {ready}, is now the store"},
    {Line::ReadyCannotBeRead, "preferences: the store's new copy, {ready}, cannot be put in place ({why}) nor read "
                              "({error}): this run starts without its values and keeps its changes in memory only; "
                              "the files are left as they are for the next launch"},
    {Line::ReadyWaits, "preferences: the store's new copy, {ready}, holds the newest values but cannot be put in "
                       "place of {store} ({why}): its {values} are read from it, nothing is written to the old file, "
                       "and changes wait in memory until it is in place"},
    {Line::ReadyUntold, "preferences: {untold} ({why}{missing}{passes}): this run {plays}, keeps its changes in "
                        "memory only and writes nothing; the files are left as they are {then}"},
    {Line::EmptyFile, "preferences database {store} was an empty file: started anew"},
    {Line::HeldNoValues, "preferences database {store} held no values: {values} read back from {sources}"},
    {Line::TakesLacked, "preferences database {store} takes {values} it lacked from {sources}, which it had not "
                        "taken yet (for a key both hold, its own value is kept)"},
    {Line::HoldsEvery, "preferences database {store} {holds} {sources}: kept as it is, with \".rescued\" added once "
                       "this run saves, and never read again"},
    {Line::CannotOpen, "cannot open preferences database {store} ({why}): keeping its {values} in memory; changes "
                       "are saved once it opens"},
    {Line::CannotWriteNew, "preferences database {store} cannot be written ({why}): changes are kept in memory and "
                           "saved once it may be written"},
    {Line::CannotWrite, "preferences database {store} cannot be written ({why}): keeping its {values} in memory, the "
                        "file as it is; changes are saved once it may be written"},
    {Line::StoreUnread, "cannot read preferences database {store} ({why}{missing}): this run {plays} and keeps its "
                        "changes in memory only, writing nothing; the file is left as it is {then}"},
    {Line::CopyHostage, "{head} holds no values, and {unread} cannot be read ({why}{missing}{passes}): this run "
                        "{plays} and keeps its changes in memory only, writing nothing; it is left as it is {then}"},
    {Line::CopiesUnlisted, "preferences: the copies aside in {folder} cannot be listed ({why}, at {bound} launches "
                           "in a row): the store saves without them"},
    {Line::CopyUnreadWhole, "preferences copy {copy} cannot be read whole ({why}{missing}{passes}): the store takes "
                            "the {values} it lacked of the {read} it could read, and the copy is left as it is {then}"},
    {Line::CopyNotMarked, "preferences copy {copy} {gave} {store} but cannot be renamed {target} ({why}): the "
                          "store's record of it renames it at a later launch"},
    {Line::CopyGivenUpEarlier, "preferences copy {copy} was given up at an earlier launch, with what its reads gave, "
                               "which {store} holds: kept as {target} and never read again: copy it elsewhere and "
                               "have the disk checked, as it may still give the rest"},
    {Line::CopyGaveEarlier, "preferences copy {copy} gave its values to {store} at an earlier launch, which recorded "
                            "them: renamed {target}, and never read again"},
    {Line::KeptJudged, "{cause}, and the store is kept aside as {as}{stays}"},
    {Line::KeptDamaged, "{cause}: moved aside to {as}{stays}{log}; {saved}"},
    {Line::KeptGivenUp, "{cause}: given up with what it still holds ({held}), {kept}{advice}{saved}"},
    {Line::KeptNotNow, "{cause}: given up with what it still holds once the store can be read, not now: this run "
                       "keeps its changes in memory only and writes nothing; the files are left as they are for the "
                       "next launch"},
    {Line::NotWritten, "{cause}; a new store cannot be written ({why}): this run plays on its {values} in memory and "
                       "changes none of the files until one can"},
    {Line::CannotSave, "cannot save preferences to {store}: {why}; {held} once that is mended"},
    {Line::SavedAgain, "preferences are saved to {store} again: no value waits any more"},
    {Line::SavedSince, "cannot save preferences to {store}: {why}; saved again since ({waited})"},
    {Line::TooLong, "cannot save preference \"{key}\": the text is too long"},
    {Line::ExitUnflushed, "preferences not flushed at exit: {values} {are} in {store}, but the disk did not confirm "
                          "them ({why}): the next launch reads them back unless the power fails first"},
    {Line::ExitNotSaved, "preferences not saved at exit: this run's changes to {values} were kept in memory only "
                         "({why}); the values saved in {store} are as they were"},
    {Line::ExitLost, "preferences lost at exit: {values} could not be saved to {store} ({why})"},
    {Line::ExitCheckpoint, "preferences: the exit's checkpoint of {store} could not be flushed ({why}): its log "
                           "{store}-wal stays, and the next launch reads the values from it"},
};

}  // namespace

// Builds the line by copying the template's text between placeholders and putting in each
// placeholder the words named by it. For LogAside, with log set to a.wal and aside set to a.wal.1,
// the result is "preferences log a.wal is not an SQLite log: moved aside to a.wal.1".
std::string VXPreferencesLines::text(Line line, Words words) {
    std::string format;
    // There is no break, so the last entry for the line wins. A Line absent from the table leaves
    // format empty, and the result is "".
    for (const auto& entry : kLines) {
        if (entry.first == line) format = entry.second;
    }
    std::string out;
    // at moves past each closing brace; the loop ends at the template's end or at the first '{'
    // that has no '}' after it.
    for (size_t at = 0; at < format.size();) {
        const size_t open = format.find('{', at);
        // With no '{' left, close is npos too, so the next step copies the tail. A '{' with no '}'
        // after it is copied as it stands, with the rest of the template.
        const size_t close = open == std::string::npos ? open : format.find('}', open);
        if (close == std::string::npos) {
            out.append(format, at, std::string::npos);
            break;
        }
        out.append(format, at, open - at);
        // The name is everything between the braces, so a '{' inside, as in "{a{b}", becomes part
        // of a name that no word matches.
        const std::string name = format.substr(open + 1, close - open - 1);
        // Each word with this name is added in the order given, so a name given twice appears
        // twice, joined with nothing between. A name given no word adds nothing.
        for (const auto& word : words) {
            if (name == word.first) out += word.second;
        }
        at = close + 1;
    }
    return out;
}

// The text goes in as the argument of a "%s" format, so a '%' in a path or a reason is printed as
// it is rather than read as a conversion.
void VXPreferencesLines::say(Line line, Words words) { VXLog("%s", text(line, words).c_str()); }

// Count with its noun: 1 gives "1 value"; 0 and 2 give "0 values" and "2 values".
std::string VXPreferencesLines::values(size_t n) { return std::to_string(n) + (n == 1 ? " value" : " values"); }

// Fills {plays}. With 0, the result is "starts without its values" and could is not used. With 3
// and could "it could read", the result is "plays on the 3 values it could read". An empty could
// leaves a trailing space.
std::string VXPreferencesLines::plays(size_t n, const std::string& could) {
    return n == 0 ? std::string("starts without its values") : "plays on the " + values(n) + " " + could;
}

// Fills {passes}, which the templates put right after {why}{missing} inside the parentheses. A
// lasting failure adds nothing; any other adds ", which may pass".
std::string VXPreferencesLines::passes(bool lasting) { return lasting ? std::string() : ", which may pass"; }

NS_VX_END
