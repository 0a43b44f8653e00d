// The simulator's own reader of the store's files, written apart from the store's page scanner so
// that a fault there is not shared: what an SQLite 3 database and its write-ahead log give of the
// preferences table (key TEXT PRIMARY KEY, value; WITHOUT ROWID, so every row sits in a cell of an
// index b-tree page, interior or leaf) and of the store's record of the files it took values from
// (`given`, a rowid table), where some byte ranges are known to be unreadable. The log counts up to
// its first frame that is torn or of another generation (salts, chained checksums); of its committed
// frames the newest copy of each page replaces the file's. Which pages are live is told by walking
// the table's b-tree from the root page 1's schema names, over the files' true bytes: a free page's
// rows are no holdings (where damage cuts the walk short, the table's pages below it are those of
// its kind not on the free list). The holes then say which live rows a read could return: a live page whose
// own bytes read gives its rows, whatever its parents do (the store's page scan reads every page);
// where the log that cannot be read ends before a page's newest copy, the file's older copy of that
// page is what a read gives.
// Limitations: integer and text values only (what the game stores); the page size is the header's,
// else the log's, else 4096; a schema that spans more than page 1's b-tree is followed as any b-tree.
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

/** The live rows of `db` with `wal` ("" for none) over it that a read can return; a page that
 *  overlaps `dbHoles` is unknown unless the log gives it (`partly`: but for the cells that lie
 *  wholly in what read, with the page's header), and the log ends at its first frame that overlaps
 *  `walHoles`. Any bytes may be given. */
std::vector<Row> knownRows(const std::string& db, const std::string& wal, const Holes& dbHoles = Holes(),
                           const Holes& walHoles = Holes(), bool partly = false);

/** One row of the store's record of the files it took values from. */
struct Given {
    std::string file;
    int64_t dev = 0, ino = 0, size = 0, mtime = 0;
    int64_t outcome = 0;  // 1: read whole; 2: given up with what its reads gave; 3: the store replaced
};
/** The live rows of the table `given` of `db` with `wal` over it (none without the table). */
std::vector<Given> givenRecords(const std::string& db, const std::string& wal);

}  // namespace oracle

#endif  // VEXA_TESTS_PREFS_FAULTS_ORACLEREADER_H
