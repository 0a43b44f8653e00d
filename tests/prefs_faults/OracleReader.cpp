#include "OracleReader.h"

#include <algorithm>
#include <cstring>
#include <map>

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

class Reader {
public:
    Reader(const std::string& db, const std::string& wal, const Holes& dbHoles, const Holes& walHoles, bool partial)
        : m_db(db), m_dbHoles(dbHoles), m_partial(partial) {
        const Byte* head = bytes(db);
        const bool header = db.size() >= 100 && !overlaps(dbHoles, 0, 100) && std::memcmp(head, "SQLite format 3", 16) == 0;
        if (header) {
            m_pageSize = be16(head + 16) == 1 ? 65536 : be16(head + 16);
            m_reserved = head[20];
        }
        readLog(wal, walHoles, !header);
        if (m_pageSize < 512 || (m_pageSize & (m_pageSize - 1)) || m_pageSize > 65536) m_pageSize = 4096;
        if (m_reserved >= m_pageSize - 480) m_reserved = 0;
        m_pages = m_committedPages ? m_committedPages : db.size() / m_pageSize;
    }

    std::vector<Row> rows() {
        std::vector<Row> all;
        for (uint32_t n = 1; n <= m_pages; ++n) {
            bool inLog = false;
            const Byte* page = pageAt(n, &inLog, m_partial);
            if (page) readPage(page, n, inLog, &all);
        }
        return all;
    }

private:
    static const Byte* bytes(const std::string& s) { return reinterpret_cast<const Byte*>(s.data()); }

    // Committed frames of the log, up to the first that cannot count.
    void readLog(const std::string& wal, const Holes& holes, bool takePageSize) {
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
                for (const auto& p : pending) m_logPages[p.first] = p.second;
                pending.clear();
                m_committedPages = size;
            }
        }
        m_wal = wal;
    }

    // Page `n` (from 1) as it can be known, null when it cannot; `partly`: one with holes too.
    const Byte* pageAt(uint32_t n, bool* inLog, bool partly = false) const {
        auto logged = m_logPages.find(n);
        if (logged != m_logPages.end()) {
            *inLog = true;
            return bytes(m_wal) + logged->second;
        }
        const int64_t from = int64_t(n - 1) * int64_t(m_pageSize), to = from + int64_t(m_pageSize);
        if (to > static_cast<int64_t>(m_db.size()) || (!partly && overlaps(m_dbHoles, from, to))) return nullptr;
        return bytes(m_db) + from;
    }
    // Whether bytes [from, to) of page `n` read.
    bool known(uint32_t n, bool inLog, size_t from, size_t to) const {
        const int64_t at = int64_t(n - 1) * int64_t(m_pageSize);
        return inLog || !overlaps(m_dbHoles, at + int64_t(from), at + int64_t(to));
    }

    // The rows in the cells of an index b-tree page.
    void readPage(const Byte* page, uint32_t n, bool inLog, std::vector<Row>* out) const {
        const size_t usable = m_pageSize - m_reserved;
        const size_t top = n == 1 ? 100 : 0;
        const Byte type = page[top];
        if (type != 0x0a && type != 0x02) return;
        const size_t header = type == 0x02 ? 12 : 8;
        const unsigned cells = be16(page + top + 3);
        if (top + header + 2 * size_t(cells) > usable || !known(n, inLog, 0, top + header + 2 * size_t(cells))) return;
        const Byte* end = page + usable;
        for (unsigned c = 0; c < cells; ++c) {
            const size_t cell = be16(page + top + header + 2 * c);
            size_t at = cell;
            if (type == 0x02) at += 4;  // the child's page number
            if (at >= usable) continue;
            size_t len = 0;
            const uint64_t total = varint(page + at, end, &len);
            if (len == 0 || total > (64u << 20)) continue;
            at += len;
            // How much of the payload the cell holds; the rest is on overflow pages.
            const size_t most = (usable - 12) * 64 / 255 - 23, least = (usable - 12) * 32 / 255 - 23;
            size_t local = total;
            if (total > most) {
                const size_t k = least + (total - least) % (usable - 4);
                local = k <= most ? k : least;
            }
            if (at + local + (local < total ? 4 : 0) > usable || !known(n, inLog, cell, at + local + (local < total ? 4 : 0))) continue;
            std::string payload(reinterpret_cast<const char*>(page + at), local);
            if (local < total && !follow(be32(page + at + local), total, &payload)) continue;
            Row row;
            if (record(payload, &row)) {
                row.inLog = inLog;
                out->push_back(row);
            }
        }
    }

    // The payload's rest from its chain of overflow pages; false where a page is unknown.
    bool follow(uint32_t next, uint64_t total, std::string* payload) const {
        const size_t usable = m_pageSize - m_reserved;
        for (size_t hops = 0; payload->size() < total; ++hops) {
            bool inLog = false;
            const Byte* page = next && next <= m_pages && hops < m_pages ? pageAt(next, &inLog) : nullptr;
            if (!page) return false;
            const size_t take = std::min<uint64_t>(usable - 4, total - payload->size());
            payload->append(reinterpret_cast<const char*>(page + 4), take);
            next = be32(page);
        }
        return true;
    }

    // A row of two columns: a text key, an integer or text value.
    static bool record(const std::string& payload, Row* row) {
        const Byte* p = bytes(payload);
        const Byte* end = p + payload.size();
        size_t len = 0;
        const uint64_t headerSize = varint(p, end, &len);
        if (len == 0 || headerSize > payload.size()) return false;
        std::vector<uint64_t> types;
        for (size_t at = len; at < headerSize;) {
            const uint64_t type = varint(p + at, p + headerSize, &len);
            if (len == 0) return false;
            types.push_back(type);
            at += len;
        }
        if (types.size() != 2 || types[0] < 13 || !(types[0] & 1)) return false;
        size_t at = headerSize;
        const size_t keyLen = (types[0] - 13) / 2;
        if (at + keyLen > payload.size()) return false;
        row->key.assign(payload, at, keyLen);
        at += keyLen;
        const uint64_t t = types[1];
        static const size_t kWidth[] = {0, 1, 2, 3, 4, 6, 8};
        if (t >= 1 && t <= 6) {
            if (at + kWidth[t] > payload.size()) return false;
            uint64_t v = p[at] & 0x80 ? ~uint64_t(0) : 0;  // the sign, carried up
            for (size_t i = 0; i < kWidth[t]; ++i) v = v << 8 | p[at + i];
            row->integer = static_cast<int64_t>(v);
        } else if (t == 8 || t == 9) {
            row->integer = t == 9;
        } else if (t >= 13 && (t & 1)) {
            const size_t n = (t - 13) / 2;
            if (at + n > payload.size()) return false;
            row->isText = true;
            row->text.assign(payload, at, n);
        } else {
            return false;
        }
        return true;
    }

    const std::string& m_db;
    const Holes& m_dbHoles;
    bool m_partial;
    std::string m_wal;
    size_t m_pageSize = 0;
    size_t m_reserved = 0;
    std::map<uint32_t, size_t> m_logPages;  // page number: where its newest committed copy starts in the log
    uint32_t m_committedPages = 0;
    uint64_t m_pages = 0;
};

}  // namespace

std::vector<Row> knownRows(const std::string& db, const std::string& wal, const Holes& dbHoles, const Holes& walHoles,
                           bool partly) {
    return Reader(db, wal, dbHoles, walHoles, partly).rows();
}

}  // namespace oracle
