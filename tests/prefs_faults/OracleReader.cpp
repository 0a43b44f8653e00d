#include "OracleReader.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace oracle {

namespace {

typedef unsigned char Byte;

uint32_t be32(const Byte* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t le32(const Byte* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }
unsigned be16(const Byte* p) { return unsigned(p[0]) << 8 | p[1]; }

bool overlaps(const Holes& holes, int64_t from, int64_t to) {
    for (const auto& h : holes) {
        if (h.first < to && from < h.second) return true;
    }
    return false;
}

// The log's checksum: pairs of 32-bit words, in the byte order its magic names, summed into two.
void checksum(bool bigEndian, const Byte* data, size_t n, uint32_t* s0, uint32_t* s1) {
    for (size_t i = 0; i + 8 <= n; i += 8) {
        *s0 += (bigEndian ? be32(data + i) : le32(data + i)) + *s1;
        *s1 += (bigEndian ? be32(data + i + 4) : le32(data + i + 4)) + *s0;
    }
}

// A varint of the file format at `p` (before `end`): its value, and its length in `n` (0: cut).
uint64_t varint(const Byte* p, const Byte* end, size_t* n) {
    uint64_t v = 0;
    for (size_t i = 0; i < 9; ++i) {
        if (p + i >= end) {
            *n = 0;
            return 0;
        }
        if (i == 8) {
            *n = 9;
            return v << 8 | p[i];
        }
        v = v << 7 | (p[i] & 0x7f);
        if (!(p[i] & 0x80)) {
            *n = i + 1;
            return v;
        }
    }
    *n = 0;
    return 0;
}

const Byte* bytes(const std::string& s) { return reinterpret_cast<const Byte*>(s.data()); }

// One column of a record: null, an integer or a text (a blob is kept as a text).
struct Column {
    enum Type { Null, Integer, Text, Other } type = Null;
    int64_t integer = 0;
    std::string text;
};

bool columns(const std::string& payload, std::vector<Column>* out) {
    const Byte* p = bytes(payload);
    const Byte* end = p + payload.size();
    size_t len = 0;
    const uint64_t headerSize = varint(p, end, &len);
    if (len == 0 || headerSize > payload.size()) return false;
    size_t at = headerSize;
    for (size_t h = len; h < headerSize;) {
        const uint64_t t = varint(p + h, p + headerSize, &len);
        if (len == 0) return false;
        h += len;
        Column c;
        static const size_t kWidth[] = {0, 1, 2, 3, 4, 6, 8};
        if (t == 0) {
            c.type = Column::Null;
        } else if (t <= 6) {
            if (at + kWidth[t] > payload.size()) return false;
            uint64_t v = p[at] & 0x80 ? ~uint64_t(0) : 0;  // the sign, carried up
            for (size_t i = 0; i < kWidth[t]; ++i) v = v << 8 | p[at + i];
            c.type = Column::Integer;
            c.integer = static_cast<int64_t>(v);
            at += kWidth[t];
        } else if (t == 7) {
            if (at + 8 > payload.size()) return false;
            c.type = Column::Other;
            at += 8;
        } else if (t == 8 || t == 9) {
            c.type = Column::Integer;
            c.integer = t == 9;
        } else if (t >= 12) {
            const size_t n = (t - 12) / 2;
            if (at + n > payload.size()) return false;
            c.type = t & 1 ? Column::Text : Column::Other;
            c.text.assign(payload, at, n);
            at += n;
        } else {
            return false;
        }
        out->push_back(std::move(c));
    }
    return true;
}

class Reader {
public:
    Reader(const std::string& db, const std::string& wal, const Holes& dbHoles, const Holes& walHoles, bool partly)
        : m_db(db), m_wal(wal), m_dbHoles(dbHoles), m_partly(partly) {
        const Byte* head = bytes(db);
        const bool header = db.size() >= 100 && std::memcmp(head, "SQLite format 3", 16) == 0;
        if (header) {
            m_pageSize = be16(head + 16) == 1 ? 65536 : be16(head + 16);
            m_reserved = head[20];
        }
        uint32_t committed = 0;
        readLog(Holes(), !header, &m_trueLog, &committed);
        uint32_t ignored = 0;
        readLog(walHoles, false, &m_readLog, &ignored);
        if (m_pageSize < 512 || (m_pageSize & (m_pageSize - 1)) || m_pageSize > 65536) m_pageSize = 4096;
        if (m_reserved >= m_pageSize - 480) m_reserved = 0;
        m_usable = m_pageSize - m_reserved;
        m_pages = committed ? committed : db.size() / m_pageSize;
    }

    // The root pages of the tables the schema names (0: none).
    uint32_t rootOf(const std::string& table) {
        uint32_t root = 0;
        walkTable(1, [&](const std::vector<Column>& c) {
            if (c.size() >= 4 && c[0].type == Column::Text && c[0].text == "table" && c[1].type == Column::Text &&
                c[1].text == table && c[3].type == Column::Integer && c[3].integer > 0) {
                root = static_cast<uint32_t>(c[3].integer);
            }
        });
        return root;
    }

    std::vector<Row> rows() {
        std::vector<Row> all;
        const uint32_t root = rootOf("prefs");
        if (root == 0) return all;
        std::set<uint32_t> live;
        if (!liveIndexPages(root, &live)) orphans(&live);
        for (uint32_t n : live) {
            bool inLog = false;
            const Byte* page = readable(n, &inLog, m_partly);
            if (page) readIndexPage(page, n, inLog, &all);
        }
        return all;
    }

    std::vector<Given> given() {
        std::vector<Given> all;
        const uint32_t root = rootOf("given");
        if (root == 0) return all;
        walkTable(root, [&](const std::vector<Column>& c) {
            if (c.size() != 6 || c[0].type != Column::Text) return;
            for (size_t i = 1; i < 6; ++i) {
                if (c[i].type != Column::Integer) return;
            }
            all.push_back(Given{c[0].text, c[1].integer, c[2].integer, c[3].integer, c[4].integer, c[5].integer});
        });
        return all;
    }

private:
    // Committed frames of the log, up to the first that cannot count: where each page's newest copy
    // starts, and the database's size in pages at the last commit.
    void readLog(const Holes& holes, bool takePageSize, std::map<uint32_t, size_t>* pages, uint32_t* committed) {
        const std::string& wal = m_wal;
        if (wal.size() < 32 || overlaps(holes, 0, 32)) return;
        const Byte* w = bytes(wal);
        const uint32_t magic = be32(w);
        if (magic != 0x377f0682 && magic != 0x377f0683) return;
        const bool big = magic & 1;
        const size_t pageSize = be32(w + 8) == 1 ? 65536 : be32(w + 8);
        if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1))) return;
        if (takePageSize) m_pageSize = pageSize;
        if (pageSize != m_pageSize) return;
        uint32_t s0 = 0, s1 = 0;
        checksum(big, w, 24, &s0, &s1);
        if (s0 != be32(w + 24) || s1 != be32(w + 28)) return;
        std::map<uint32_t, size_t> pending;
        const size_t frame = 24 + pageSize;
        for (size_t at = 32; at + frame <= wal.size(); at += frame) {
            if (overlaps(holes, static_cast<int64_t>(at), static_cast<int64_t>(at + frame))) break;
            const Byte* f = w + at;
            if (be32(f + 8) != be32(w + 16) || be32(f + 12) != be32(w + 20) || be32(f) == 0) break;
            checksum(big, f, 8, &s0, &s1);
            checksum(big, f + 24, pageSize, &s0, &s1);
            if (s0 != be32(f + 16) || s1 != be32(f + 20)) break;
            pending[be32(f)] = at + 24;
            if (const uint32_t size = be32(f + 4)) {
                for (const auto& p : pending) (*pages)[p.first] = p.second;
                pending.clear();
                *committed = size;
            }
        }
    }

    // Page `n` (from 1) as the disk holds it, null past the end.
    const Byte* truePage(uint32_t n) const {
        if (n == 0 || n > m_pages) return nullptr;
        auto logged = m_trueLog.find(n);
        if (logged != m_trueLog.end()) return bytes(m_wal) + logged->second;
        const int64_t from = int64_t(n - 1) * int64_t(m_pageSize);
        if (from + int64_t(m_pageSize) > static_cast<int64_t>(m_db.size())) return nullptr;
        return bytes(m_db) + from;
    }
    // Page `n` as a read can give it, null when it cannot; `partly`: one with holes too. Where the
    // log that reads ends before its newest copy, the file's own copy.
    const Byte* readable(uint32_t n, bool* inLog, bool partly = false) const {
        auto logged = m_readLog.find(n);
        if (logged != m_readLog.end()) {
            *inLog = true;
            return bytes(m_wal) + logged->second;
        }
        *inLog = false;
        const int64_t from = int64_t(n - 1) * int64_t(m_pageSize), to = from + int64_t(m_pageSize);
        if (to > static_cast<int64_t>(m_db.size()) || (!partly && overlaps(m_dbHoles, from, to))) return nullptr;
        return bytes(m_db) + from;
    }
    // Whether bytes [from, to) of page `n` read.
    bool known(uint32_t n, bool inLog, size_t from, size_t to) const {
        const int64_t at = int64_t(n - 1) * int64_t(m_pageSize);
        return inLog || !overlaps(m_dbHoles, at + int64_t(from), at + int64_t(to));
    }

    // A cell's payload at `at` of a page (`total` bytes, of which `most` at most in the cell):
    // its local part's length, 0 when it does not fit.
    size_t localOf(uint64_t total, size_t most) const {
        const size_t least = (m_usable - 12) * 32 / 255 - 23;
        if (total <= most) return static_cast<size_t>(total);
        const size_t k = least + (total - least) % (m_usable - 4);
        return k <= most ? k : least;
    }

    // The pages of an index b-tree under `root` in the true bytes, with the overflow pages of its
    // cells; false when a page it leads to is not one (damaged).
    bool liveIndexPages(uint32_t root, std::set<uint32_t>* live) const {
        bool whole = true;
        std::vector<uint32_t> todo{root};
        while (!todo.empty()) {
            const uint32_t n = todo.back();
            todo.pop_back();
            if (live->count(n)) continue;
            const Byte* page = truePage(n);
            const size_t top = n == 1 ? 100 : 0;
            const Byte type = page ? page[top] : 0;
            const size_t header = type == 0x02 ? 12 : 8;
            const unsigned cells = page ? be16(page + top + 3) : 0;
            if ((type != 0x0a && type != 0x02) || top + header + 2 * size_t(cells) > m_usable) {
                whole = false;
                continue;
            }
            live->insert(n);
            const size_t most = (m_usable - 12) * 64 / 255 - 23;
            for (unsigned c = 0; c < cells; ++c) {
                size_t at = be16(page + top + header + 2 * c);
                if (type == 0x02) {
                    if (at + 4 > m_usable) continue;
                    todo.push_back(be32(page + at));
                    at += 4;
                }
                size_t len = 0;
                const uint64_t total = at < m_usable ? varint(page + at, page + m_usable, &len) : 0;
                if (len == 0) continue;
                const size_t local = localOf(total, most);
                if (local < total && at + len + local + 4 <= m_usable) overflowPages(be32(page + at + len + local), live);
            }
            if (type == 0x02) todo.push_back(be32(page + top + 8));
        }
        return whole;
    }
    // Where damage cut the walk short, the pages below it are the table's still: every page of an
    // index b-tree that is not on the free list (the table is the file's only index b-tree).
    void orphans(std::set<uint32_t>* live) const {
        std::set<uint32_t> free;
        const Byte* first = truePage(1);
        uint32_t trunk = first ? be32(first + 32) : 0;
        for (size_t hops = 0; trunk && hops < m_pages && free.insert(trunk).second; ++hops) {
            const Byte* page = truePage(trunk);
            if (!page) break;
            const uint32_t leaves = std::min<uint32_t>(be32(page + 4), static_cast<uint32_t>(m_usable / 4 - 2));
            for (uint32_t i = 0; i < leaves; ++i) free.insert(be32(page + 8 + 4 * i));
            trunk = be32(page);
        }
        std::set<uint32_t> found;
        for (uint32_t n = 2; n <= m_pages; ++n) {
            const Byte* page = truePage(n);
            if (!page || free.count(n) || live->count(n) || (page[0] != 0x0a && page[0] != 0x02)) continue;
            liveIndexPages(n, &found);
        }
        live->insert(found.begin(), found.end());
    }
    void overflowPages(uint32_t next, std::set<uint32_t>* live) const {
        for (size_t hops = 0; next && hops < m_pages && !live->count(next); ++hops) {
            const Byte* page = truePage(next);
            if (!page) return;
            live->insert(next);
            next = be32(page);
        }
    }

    // Calls `each` with the columns of every row of the table b-tree under `root`, in the true bytes.
    template <class Each>
    void walkTable(uint32_t root, Each each) const {
        std::set<uint32_t> seen;
        std::vector<uint32_t> todo{root};
        while (!todo.empty()) {
            const uint32_t n = todo.back();
            todo.pop_back();
            if (!seen.insert(n).second) continue;
            const Byte* page = truePage(n);
            if (!page) continue;
            const size_t top = n == 1 ? 100 : 0;
            const Byte type = page[top];
            if (type != 0x0d && type != 0x05) continue;
            const size_t header = type == 0x05 ? 12 : 8;
            const unsigned cells = be16(page + top + 3);
            if (top + header + 2 * size_t(cells) > m_usable) continue;
            for (unsigned c = 0; c < cells; ++c) {
                size_t at = be16(page + top + header + 2 * c);
                if (at + 4 > m_usable) continue;
                if (type == 0x05) {
                    todo.push_back(be32(page + at));
                    continue;
                }
                size_t len = 0;
                const uint64_t total = varint(page + at, page + m_usable, &len);
                if (len == 0 || total > (64u << 20)) continue;
                at += len;
                varint(page + at, page + m_usable, &len);  // the rowid
                if (len == 0) continue;
                at += len;
                const size_t local = localOf(total, m_usable - 35);
                if (at + local + (local < total ? 4 : 0) > m_usable) continue;
                std::string payload(reinterpret_cast<const char*>(page + at), local);
                if (local < total && !follow(be32(page + at + local), total, &payload, true)) continue;
                std::vector<Column> row;
                if (columns(payload, &row)) each(row);
            }
            if (type == 0x05) todo.push_back(be32(page + top + 8));
        }
    }

    // The rows in the cells of an index b-tree page as a read gives it.
    void readIndexPage(const Byte* page, uint32_t n, bool inLog, std::vector<Row>* out) const {
        const size_t top = n == 1 ? 100 : 0;
        const Byte type = page[top];
        if (type != 0x0a && type != 0x02) return;
        const size_t header = type == 0x02 ? 12 : 8;
        const unsigned cells = be16(page + top + 3);
        if (top + header + 2 * size_t(cells) > m_usable || !known(n, inLog, 0, top + header + 2 * size_t(cells))) return;
        const Byte* end = page + m_usable;
        const size_t most = (m_usable - 12) * 64 / 255 - 23;
        for (unsigned c = 0; c < cells; ++c) {
            const size_t cell = be16(page + top + header + 2 * c);
            size_t at = cell;
            if (type == 0x02) at += 4;  // the child's page number
            if (at >= m_usable) continue;
            size_t len = 0;
            const uint64_t total = varint(page + at, end, &len);
            if (len == 0 || total > (64u << 20)) continue;
            at += len;
            const size_t local = localOf(total, most);
            const size_t cellEnd = at + local + (local < total ? 4 : 0);
            if (cellEnd > m_usable || !known(n, inLog, cell, cellEnd)) continue;
            std::string payload(reinterpret_cast<const char*>(page + at), local);
            if (local < total && !follow(be32(page + at + local), total, &payload, false)) continue;
            Row row;
            if (record(payload, &row)) {
                row.inLog = inLog;
                out->push_back(row);
            }
        }
    }

    // The payload's rest from its chain of overflow pages (the true bytes, or as a read gives
    // them); false where a page is unknown, or the chain does not end where the payload does (its
    // last page leads on: the bytes are not all the value's).
    bool follow(uint32_t next, uint64_t total, std::string* payload, bool truth) const {
        for (size_t hops = 0; payload->size() < total; ++hops) {
            bool inLog = false;
            const Byte* page = next > 1 && next <= m_pages && hops < m_pages
                                   ? (truth ? truePage(next) : readable(next, &inLog))
                                   : nullptr;
            if (!page) return false;
            const size_t take = std::min<uint64_t>(m_usable - 4, total - payload->size());
            payload->append(reinterpret_cast<const char*>(page + 4), take);
            next = be32(page);
        }
        return next == 0;
    }

    // A row of two columns: a text key, an integer or text value.
    static bool record(const std::string& payload, Row* row) {
        std::vector<Column> c;
        if (!columns(payload, &c) || c.size() != 2 || c[0].type != Column::Text) return false;
        row->key = c[0].text;
        if (c[1].type == Column::Integer) {
            row->integer = c[1].integer;
        } else if (c[1].type == Column::Text) {
            row->isText = true;
            row->text = c[1].text;
        } else {
            return false;
        }
        return true;
    }

    const std::string& m_db;
    const std::string& m_wal;
    const Holes& m_dbHoles;
    bool m_partly;
    size_t m_pageSize = 0;
    size_t m_reserved = 0;
    size_t m_usable = 0;
    std::map<uint32_t, size_t> m_trueLog;  // page number: where its newest committed copy starts in the log
    std::map<uint32_t, size_t> m_readLog;  // the same, of the log up to its first frame that cannot be read
    uint64_t m_pages = 0;
};

}  // namespace

std::vector<Row> knownRows(const std::string& db, const std::string& wal, const Holes& dbHoles, const Holes& walHoles,
                           bool partly) {
    return Reader(db, wal, dbHoles, walHoles, partly).rows();
}

std::vector<Given> givenRecords(const std::string& db, const std::string& wal) {
    return Reader(db, wal, Holes(), Holes(), false).given();
}

}  // namespace oracle
