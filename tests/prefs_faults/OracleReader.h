// The simulator's own reader of the store's files, written apart from the store's page scanner so
// that a fault there is not shared: what an SQLite 3 database and its write-ahead log give of the
// preferences table (key TEXT PRIMARY KEY, value; WITHOUT ROWID, so every row sits in a cell of an
// index b-tree page, interior or leaf), where some byte ranges are known to be unreadable. The log
// counts up to its first frame that is unreadable, torn or of another generation (salts, chained
// checksums); of its committed frames the newest copy of each page replaces the file's. Every page
// that is there (the file's or the log's) is looked at, so rows under a lost interior page still
// count, and a free page may give an older row as well: callers take the newest per key.
// Limitations: integer and text values only (what the game stores); the page size is the header's,
// else the log's, else 4096.
#ifndef VEXA_TESTS_PREFS_FAULTS_ORACLEREADER_H
#define VEXA_TESTS_PREFS_FAULTS_ORACLEREADER_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace oracle {

struct Row {
    std::string key;
    bool isText = false;
    int64_t integer = 0;
    std::string text;
    bool inLog = false;  // on a page the log gave
};

/** Byte ranges [first, second) no read can return, in any order. */
typedef std::vector<std::pair<int64_t, int64_t>> Holes;

/** The rows that can be known of `db` with `wal` ("" for none) over it; a page that overlaps
 *  `dbHoles` is unknown unless the log gives it (`partly`: but for the cells that lie wholly in
 *  what read, with the page's header), and the log ends at its first frame that overlaps
 *  `walHoles`. Any bytes may be given. */
std::vector<Row> knownRows(const std::string& db, const std::string& wal, const Holes& dbHoles = Holes(),
                           const Holes& walHoles = Holes(), bool partly = false);

}  // namespace oracle

#endif  // VEXA_TESTS_PREFS_FAULTS_ORACLEREADER_H
