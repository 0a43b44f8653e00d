#include "platform/linux/preferences/VXPreferencesRescue.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_set>

NS_VX_BEGIN

namespace {

typedef unsigned char Byte;

uint32_t get16(const Byte* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t get32(const Byte* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t get32le(const Byte* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

const Byte* bytesOf(const std::string& s) { return reinterpret_cast<const Byte*>(s.data()); }

// SQLite's variable-length integer at `p`; the bytes it took, or 0 when it would run past `end`.
size_t getVarint(const Byte* p, const Byte* end, uint64_t* value) {
    uint64_t v = 0;
    for (size_t i = 0; i < 9 && p + i < end; ++i) {
        v = i == 8 ? v << 8 | p[i] : v << 7 | (p[i] & 0x7f);
        if (i == 8 || !(p[i] & 0x80)) {
            *value = v;
            return i + 1;
        }
    }
    return 0;
}

bool validPageSize(uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

const char kMagic[] = "SQLite format 3";  // with its NUL: the 16 bytes a database begins with

bool hasMagic(const Byte* page) { return std::memcmp(page, kMagic, sizeof kMagic) == 0; }

// The page size a database header's field names (1 for 65536); 0 when `db` is too short to hold it.
uint32_t namedPageSize(const std::string& db) {
    if (db.size() < 18) return 0;
    const uint32_t size = get16(bytesOf(db) + 16);
    return size == 1 ? 65536 : size;
}

// The committed part of a write-ahead log: the latest content of each page it holds.
struct Log {
    uint32_t pageSize = 0;
    uint32_t dbPages = 0;  // the database's size in pages after the last commit
    std::map<uint32_t, const Byte*> frames;
};

void logChecksum(bool bigEndian, const Byte* p, size_t n, uint32_t* s0, uint32_t* s1) {
    for (size_t i = 0; i + 8 <= n; i += 8) {
        const uint32_t x0 = bigEndian ? get32(p + i) : get32le(p + i);
        const uint32_t x1 = bigEndian ? get32(p + i + 4) : get32le(p + i + 4);
        *s0 += x0 + *s1;
        *s1 += x1 + *s0;
    }
}

// Each frame read through `at` to `frame` (page, bytes, the database's pages at a commit, else 0), up to
// the first that cannot be read or breaks the checksums or salts; the log's page size.
template <class At, class Frame>
uint32_t walkLog(const At& at, const Frame& frame) {
    const Byte* w = at(0, 32);
    if (!w) return 0;
    const uint32_t magic = get32(w);
    if (magic != 0x377f0682 && magic != 0x377f0683) return 0;
    const bool bigEndian = magic & 1;
    const uint32_t pageSize = get32(w + 8);
    if (!validPageSize(pageSize)) return 0;
    uint32_t s0 = 0, s1 = 0;
    logChecksum(bigEndian, w, 24, &s0, &s1);
    if (s0 != get32(w + 24) || s1 != get32(w + 28)) return 0;
    const uint32_t salt1 = get32(w + 16), salt2 = get32(w + 20);
    for (uint64_t offset = 32;; offset += 24 + uint64_t(pageSize)) {
        const Byte* f = at(offset, 24 + size_t(pageSize));
        if (!f || get32(f + 8) != salt1 || get32(f + 12) != salt2) break;
        logChecksum(bigEndian, f, 8, &s0, &s1);
        logChecksum(bigEndian, f + 24, pageSize, &s0, &s1);
        if (s0 != get32(f + 16) || s1 != get32(f + 20)) break;
        const uint32_t page = get32(f);
        if (page == 0) break;
        frame(page, f + 24, get32(f + 4));
    }
    return pageSize;
}

// Frames after the last whole commit (a torn or foreign tail) do not count.
Log readLog(const std::string& wal) {
    Log log;
    std::map<uint32_t, const Byte*> pending;
    auto at = [&wal](uint64_t offset, size_t n) -> const Byte* {
        return offset <= wal.size() && wal.size() - offset >= n ? bytesOf(wal) + offset : nullptr;
    };
    log.pageSize = walkLog(at, [&](uint32_t page, const Byte* bytes, uint32_t dbPages) {
        pending[page] = bytes;
        if (dbPages == 0) return;
        for (const auto& p : pending) log.frames[p.first] = p.second;
        pending.clear();
        log.dbPages = dbPages;
    });
    return log;
}

// The database at one page size: its pages (1-based), each from the log when it holds one.
struct Pages {
    const std::string* db = nullptr;
    const VXPreferencesRescue::Holes* holes = nullptr;
    const Log* log = nullptr;  // null when its page size differs
    uint32_t size = 0;
    uint32_t usable = 0;
    uint64_t count = 0;
    bool header = false;                      // the first page's header fields can be read
    std::vector<uint64_t> present;           // numbers of the pages there are, ascending
    std::unordered_set<uint64_t> overflowed;  // overflow pages already read into a row
    const std::unordered_set<uint64_t>* free = nullptr;  // pages on the free list, when it reads

    const Byte* get(uint64_t n) const {
        if (n < 1 || n > count) return nullptr;
        if (log) {
            auto it = log->frames.find(static_cast<uint32_t>(n));
            if (it != log->frames.end()) return it->second;
        }
        return n <= db->size() / size && !unread(n) ? bytesOf(*db) + (n - 1) * size : nullptr;
    }
    bool fromLog(uint64_t n) const { return log && log->frames.count(static_cast<uint32_t>(n)) > 0; }
    bool unread(uint64_t n) const {
        if (!holes) return false;
        const uint64_t from = (n - 1) * size, to = n * size;
        for (const auto& hole : *holes) {
            if (hole.first < to && hole.second > from) return true;
        }
        return false;
    }
};

enum class Payload {
    Whole,
    NoCell,  // the cell holds none
    Unread,  // a page of its overflow chain is one no read returned (counted as such)
    Torn,    // its overflow chain does not end where it does: the value's bytes are not all its own
};

Payload readOverflow(Pages* pages, uint64_t next, uint64_t left, std::string* out) {
    std::vector<uint64_t> chain;
    // Its pages stay free for another row's chain when this one is no value.
    auto drop = [&](Payload why) {
        for (uint64_t n : chain) pages->overflowed.erase(n);
        return why;
    };
    while (left > 0) {
        // A chain that runs off the database, onto the free list, loops or crosses another is damage.
        if (next < 2 || next > pages->count || (pages->free && pages->free->count(next))) return drop(Payload::Torn);
        const Byte* page = pages->get(next);
        if (!page) {
            const bool there = std::binary_search(pages->present.begin(), pages->present.end(), next);
            return drop(there ? Payload::Unread : Payload::Torn);
        }
        if (!pages->overflowed.insert(next).second) return drop(Payload::Torn);
        chain.push_back(next);
        const size_t take = static_cast<size_t>(std::min<uint64_t>(left, pages->usable - 4));
        out->append(reinterpret_cast<const char*>(page + 4), take);
        left -= take;
        next = get32(page);
    }
    // A last page that leads on is another's, a b-tree page's, or damaged.
    return next == 0 ? Payload::Whole : drop(Payload::Torn);
}

// A record's payload of `total` bytes from the cell at `p` (ending by `end`) and its overflow chain.
Payload readPayload(Pages* pages, const Byte* p, const Byte* end, uint64_t total, bool tableLeaf, std::string* out) {
    const uint32_t u = pages->usable;
    const uint32_t maxLocal = tableLeaf ? u - 35 : (u - 12) * 64 / 255 - 23;
    const uint32_t minLocal = (u - 12) * 32 / 255 - 23;
    if (total > VXPreferencesRescue::kMaxFileSize) return Payload::NoCell;
    uint64_t local = total;
    if (total > maxLocal) {
        const uint64_t k = minLocal + (total - minLocal) % (u - 4);
        local = k <= maxLocal ? k : minLocal;
    }
    if (p > end || local > uint64_t(end - p)) return Payload::NoCell;
    out->assign(reinterpret_cast<const char*>(p), static_cast<size_t>(local));
    if (local == total) return Payload::Whole;
    if (uint64_t(end - p) - local < 4) return Payload::NoCell;
    return readOverflow(pages, get32(p + local), total - local, out);
}

// The record in the cell at `p` of a page of `type`: past an index interior's child, a table leaf's row id.
Payload recordAt(Pages* pages, const Byte* p, const Byte* end, Byte type, std::string* out) {
    if (type == 0x02) {
        if (end - p < 4) return Payload::NoCell;
        p += 4;
    }
    uint64_t total = 0, rowid = 0;
    size_t n = getVarint(p, end, &total);
    if (n == 0) return Payload::NoCell;
    p += n;
    if (type == 0x0D) {
        if ((n = getVarint(p, end, &rowid)) == 0) return Payload::NoCell;
        p += n;
    }
    return readPayload(pages, p, end, total, type == 0x0D, out);
}

// The cells of a b-tree page whose header is at `page + off` that lie past its pointer array, in `usable`.
std::vector<const Byte*> cellsOf(const Byte* page, uint32_t off, uint32_t header, uint32_t usable) {
    std::vector<const Byte*> cells;
    const uint32_t count = get16(page + off + 3);
    const uint32_t array = off + header + 2 * count;
    if (array > usable) return cells;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = get16(page + off + header + 2 * i);
        if (at >= array && at < usable) cells.push_back(page + at);
    }
    return cells;
}

// The key at the head of a record whose payload did not read whole; false when it was not read.
bool keyOf(const std::string& part, std::string* key) {
    const Byte* b = bytesOf(part);
    const Byte* end = b + part.size();
    uint64_t headerSize = 0, serial = 0;
    const size_t n = getVarint(b, end, &headerSize);
    if (n == 0 || headerSize <= n || headerSize > part.size()) return false;
    if (getVarint(b + n, b + headerSize, &serial) == 0) return false;
    if (serial < 13 || serial % 2 == 0 || (serial - 13) / 2 > part.size() - headerSize) return false;
    key->assign(part, static_cast<size_t>(headerSize), static_cast<size_t>((serial - 13) / 2));
    return true;
}

struct Field {
    enum Kind { Null, Integer, Real, Text, Blob } kind = Null;
    int64_t integer = 0;
    double real = 0;
    std::string bytes;
};

// The field of type `serial` at `body`; where the next begins, null when it is no type or runs past `end`.
const Byte* readField(uint64_t serial, const Byte* body, const Byte* end, Field* f) {
    static const size_t kIntegerSize[] = {0, 1, 2, 3, 4, 6, 8};
    size_t size = 0;
    if (serial == 0) {
        f->kind = Field::Null;
    } else if (serial <= 7) {
        f->kind = serial == 7 ? Field::Real : Field::Integer;
        size = serial == 7 ? 8 : kIntegerSize[serial];
    } else if (serial == 8 || serial == 9) {
        f->kind = Field::Integer;
        f->integer = serial == 9;
    } else if (serial >= 12) {
        f->kind = serial % 2 ? Field::Text : Field::Blob;
        if ((serial - 12) / 2 > uint64_t(end - body)) return nullptr;
        size = static_cast<size_t>((serial - 12) / 2);
    } else {
        return nullptr;
    }
    if (size > size_t(end - body)) return nullptr;
    if (f->kind == Field::Text || f->kind == Field::Blob) {
        f->bytes.assign(reinterpret_cast<const char*>(body), size);
    } else if (size > 0) {
        // Big-endian; an integer's sign extended.
        uint64_t v = f->kind == Field::Integer && (body[0] & 0x80) ? ~uint64_t(0) : 0;
        for (size_t i = 0; i < size; ++i) v = v << 8 | body[i];
        if (f->kind == Field::Real) {
            std::memcpy(&f->real, &v, sizeof v);
        } else {
            f->integer = static_cast<int64_t>(v);
        }
    }
    return body + size;
}

// A record: its header of serial types, then the values, which must fill the payload exactly.
bool decodeRecord(const std::string& payload, size_t maxFields, std::vector<Field>* fields) {
    const Byte* b = bytesOf(payload);
    const Byte* end = b + payload.size();
    uint64_t headerSize = 0;
    const size_t n = getVarint(b, end, &headerSize);
    if (n == 0 || headerSize < n || headerSize > payload.size()) return false;
    const Byte* type = b + n;
    const Byte* typesEnd = b + headerSize;
    const Byte* body = typesEnd;
    while (type < typesEnd) {
        if (fields->size() >= maxFields) return false;
        uint64_t serial = 0;
        const size_t m = getVarint(type, typesEnd, &serial);
        if (m == 0) return false;
        type += m;
        Field f;
        body = readField(serial, body, end, &f);
        if (!body) return false;
        fields->push_back(std::move(f));
    }
    return body == end;
}

// As SQLite reads a real as an integer: truncated, saturated, NaN as 0.
int64_t realToInteger(double r) {
    if (!(r == r)) return 0;
    if (r <= -9223372036854775808.0) return INT64_MIN;
    if (r >= 9223372036854775807.0) return INT64_MAX;
    return static_cast<int64_t>(r);
}

bool containsNoCase(const std::string& text, const char* word) {
    const size_t n = std::strlen(word);
    for (size_t i = 0; i + n <= text.size(); ++i) {
        if (strncasecmp(text.data() + i, word, n) == 0) return true;
    }
    return false;
}

enum class Schema { Unknown, Ours, Foreign };

// The first page's schema: ours holds the preferences table keyed, without row ids; an unread page proves nothing.
Schema readSchema(Pages* pages) {
    const Byte* page = pages->get(1);
    const uint32_t u = pages->usable;
    if (!page || u < 112) return Schema::Unknown;
    // A schema that needs more than one page is none of ours.
    if (page[100] == 0x05) return Schema::Foreign;
    if (page[100] != 0x0D) return Schema::Unknown;
    bool tables = false;
    for (const Byte* cell : cellsOf(page, 100, 8, u)) {
        std::string payload;
        std::vector<Field> f;
        if (recordAt(pages, cell, page + u, 0x0D, &payload) != Payload::Whole || !decodeRecord(payload, 5, &f) ||
            f.size() != 5 || f[0].kind != Field::Text || f[0].bytes != "table") {
            continue;
        }
        tables = true;
        if (f[1].kind == Field::Text && f[1].bytes == "prefs" && f[4].kind == Field::Text &&
            containsNoCase(f[4].bytes, "WITHOUT ROWID")) {
            return Schema::Ours;
        }
    }
    return tables ? Schema::Foreign : Schema::Unknown;
}

// Pages on the free list, when the header still names it: they hold stale rows.
std::unordered_set<uint64_t> freePages(const Pages& pages) {
    std::unordered_set<uint64_t> free;
    const Byte* first = pages.get(1);
    if (!first) return free;
    uint64_t trunk = get32(first + 32);
    const uint32_t perTrunk = (pages.usable - 8) / 4;
    while (trunk != 0 && free.size() <= pages.present.size()) {
        const Byte* t = pages.get(trunk);
        if (!t || !free.insert(trunk).second) break;
        const uint32_t leaves = get32(t + 4);
        if (leaves > perTrunk) break;
        for (uint32_t i = 0; i < leaves; ++i) free.insert(get32(t + 8 + 4 * i));
        trunk = get32(t);
    }
    return free;
}

// Whether page `n` bears out a b-tree page's header and cells; at a page size other than the file's it
// rarely does, as half a page's header points past its end.
bool parsesAsPage(const Byte* page, uint64_t n, uint32_t usable) {
    const uint32_t off = n == 1 ? 100 : 0;
    if (usable < off + 12) return false;
    const Byte* h = page + off;
    const Byte type = h[0];
    if (type != 0x02 && type != 0x05 && type != 0x0A && type != 0x0D) return false;
    const uint32_t header = type == 0x02 || type == 0x05 ? 12 : 8;
    const uint32_t cells = get16(h + 3);
    const uint32_t array = off + header + 2 * cells;
    if (array > usable) return false;
    const uint32_t start = get16(h + 5) == 0 ? 65536 : get16(h + 5);
    if (start < array || start > usable) return false;
    for (uint32_t i = 0; i < cells; ++i) {
        const uint32_t at = get16(h + header + 2 * i);
        if (at < start || at + 4 > usable) return false;  // a cell takes 4 bytes at least
    }
    return true;
}

struct Found {
    std::vector<VXPreferencesRescue::Row> rows;
    std::unordered_set<std::string> seen;     // the keys of `rows`
    std::unordered_set<std::string> dropped;  // the keys of values that did not read whole, unseen before
    std::unordered_set<uint64_t> torn;        // the pages holding such a value
};

// The rows on page `n` of the table's index b-tree; a key's first torn value tears its page, unless it was read.
void scanPage(Pages* pages, const Byte* page, uint64_t n, Found* found) {
    const Byte type = page[0];
    if (type != 0x0A && type != 0x02) return;
    for (const Byte* cell : cellsOf(page, 0, type == 0x02 ? 12 : 8, pages->usable)) {
        std::string payload;
        std::vector<Field> f;
        const Payload read = recordAt(pages, cell, page + pages->usable, type, &payload);
        if (read == Payload::Torn) {
            std::string key;
            if (!keyOf(payload, &key) || (!found->seen.count(key) && found->dropped.insert(key).second)) {
                found->torn.insert(n);
            }
            continue;
        }
        if (read != Payload::Whole || !decodeRecord(payload, 2, &f) || f.size() != 2 || f[0].kind != Field::Text ||
            f[1].kind == Field::Null) {
            continue;
        }
        VXPreferencesRescue::Row row;
        row.key = std::move(f[0].bytes);
        row.inLog = pages->fromLog(n);
        if (f[1].kind == Field::Integer) {
            row.integer = f[1].integer;
        } else if (f[1].kind == Field::Real) {
            row.integer = realToInteger(f[1].real);
        } else {
            row.isText = true;
            row.text = std::move(f[1].bytes);
        }
        if (found->seen.insert(row.key).second) found->rows.push_back(std::move(row));
    }
}

Pages pagesAt(const std::string& db, const VXPreferencesRescue::Holes& holes, const Log& log, uint32_t pageSize) {
    Pages pages;
    pages.db = &db;
    pages.holes = holes.empty() ? nullptr : &holes;
    pages.size = pageSize;
    pages.usable = pageSize;
    const uint64_t filePages = db.size() / pageSize;
    pages.count = filePages;
    if (log.pageSize == pageSize && !log.frames.empty()) {
        pages.log = &log;
        pages.count = log.dbPages;
    }
    for (uint64_t n = 1; n <= std::min(filePages, pages.count); ++n) pages.present.push_back(n);
    for (const auto& frame : log.frames) {
        if (pages.log && frame.first > filePages && frame.first <= pages.count) pages.present.push_back(frame.first);
    }
    const Byte* first = pages.get(1);
    // The header's fields count when the page still looks like a database's first page.
    pages.header = first && (hasMagic(first) || first[100] == 0x0D);
    if (pages.header && pageSize - first[20] >= 480) pages.usable = pageSize - first[20];
    return pages;
}

// The pages an interior page of the table that reads refers to: the live tree's.
std::unordered_set<uint64_t> referredPages(const Pages& pages, const std::unordered_set<uint64_t>& free) {
    std::unordered_set<uint64_t> referred;
    for (uint64_t n : pages.present) {
        const Byte* page = pages.get(n);
        if (n == 1 || free.count(n) || !page || page[0] != 0x02 || !parsesAsPage(page, n, pages.usable)) continue;
        for (const Byte* cell : cellsOf(page, 0, 12, pages.usable)) referred.insert(get32(cell));
        referred.insert(get32(page + 8));
    }
    return referred;
}

std::vector<VXPreferencesRescue::Row> scanAt(const std::string& db, const VXPreferencesRescue::Holes& holes,
                                             const Log& log, uint32_t pageSize, size_t* lost) {
    Pages pages = pagesAt(db, holes, log, pageSize);
    const std::unordered_set<uint64_t> free = pages.header ? freePages(pages) : std::unordered_set<uint64_t>();
    pages.free = &free;
    // The live tree's rows first: with the free list unread, a page none refers to may hold stale rows.
    const std::unordered_set<uint64_t> referred = referredPages(pages, free);
    Found found;
    for (const bool live : {true, false}) {
        for (uint64_t n : pages.present) {
            const Byte* page = pages.get(n);
            if (n == 1 || free.count(n) || !page || (referred.count(n) > 0) != live) continue;
            scanPage(&pages, page, n, &found);
        }
    }
    // The first page holds no values, but is a page of the file all the same.
    *lost = found.torn.size();
    for (uint64_t n : pages.present) {
        if ((n == 1 || !free.count(n)) && !pages.get(n)) ++*lost;
    }
    return std::move(found.rows);
}

// The page size at which the most pages that read are b-tree pages (the smaller on a tie), else 4096.
uint32_t structuralPageSize(const std::string& db, const VXPreferencesRescue::Holes& holes, const Log& log) {
    uint32_t best = 4096;
    size_t most = 0;
    for (uint32_t size = 512; size <= 65536; size *= 2) {
        const Pages pages = pagesAt(db, holes, log, size);
        size_t parsing = 0;
        for (uint64_t n : pages.present) {
            const Byte* page = pages.get(n);
            if (page && parsesAsPage(page, n, pages.usable)) ++parsing;
        }
        if (parsing > most) {
            most = parsing;
            best = size;
        }
    }
    return best;
}

// Whether some page size shows another's schema and none ours (a size below the file's shows none).
bool isForeign(const std::string& db, const VXPreferencesRescue::Holes& holes, const Log& log) {
    bool ours = false, foreign = false;
    for (uint32_t size = 512; size <= 65536; size *= 2) {
        Pages pages = pagesAt(db, holes, log, size);
        const Schema schema = readSchema(&pages);
        ours = ours || schema == Schema::Ours;
        foreign = foreign || schema == Schema::Foreign;
    }
    return foreign && !ours;
}

// The header's page size when its first 100 bytes read, else the log's unless the header names another.
uint32_t toldPageSize(const std::string& db, const VXPreferencesRescue::Holes& holes, const Log& log) {
    bool headerRead = true;
    for (const auto& hole : holes) headerRead = headerRead && hole.first >= 100;
    if (headerRead && VXPreferencesRescue::pageSizeOf(db) != 0) return VXPreferencesRescue::pageSizeOf(db);
    const uint32_t named = namedPageSize(db);
    const bool namesOther = validPageSize(named) && named != log.pageSize;
    return log.pageSize != 0 && !log.frames.empty() && !namesOther ? log.pageSize : 0;
}

}  // namespace

uint32_t VXPreferencesRescue::pageSizeOf(const std::string& db) {
    if (db.size() < 100 || !hasMagic(bytesOf(db))) return 0;
    const uint32_t page = namedPageSize(db);
    return validPageSize(page) ? page : 0;
}

std::vector<VXPreferencesRescue::Row> VXPreferencesRescue::scan(const std::string& db, const std::string& wal,
                                                                const Holes& holes, size_t* lost) {
    const Log log = readLog(wal);
    if (lost) *lost = 0;
    if (isForeign(db, holes, log)) return std::vector<Row>();
    // Untold, or told and finding nothing: the structure's size, never the most rows' (where holes cut
    // pages, that size may read halves of some and drop whole pages that read at the file's own).
    const uint32_t told = toldPageSize(db, holes, log);
    size_t unread = 0;
    std::vector<Row> rows;
    if (told != 0) rows = scanAt(db, holes, log, told, &unread);
    if (rows.empty()) rows = scanAt(db, holes, log, structuralPageSize(db, holes, log), &unread);
    if (lost) *lost = unread;
    return rows;
}

std::string VXPreferencesRescue::header(const std::string& file, const ReadLog& log) {
    std::string pending, committed;
    if (log) {
        walkLog(log, [&](uint32_t page, const Byte* bytes, uint32_t dbPages) {
            if (page == 1) pending.assign(reinterpret_cast<const char*>(bytes), 100);
            if (dbPages == 0) return;
            if (!pending.empty()) committed.swap(pending);
            pending.clear();
        });
    }
    const std::string& page = committed.empty() ? file : committed;
    if (page.size() < 100 || !hasMagic(bytesOf(page))) return std::string();
    return page.substr(0, 100);
}

NS_VX_END
