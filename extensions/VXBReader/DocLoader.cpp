/*
 * Validates and maps a binary document. ReadDocBinBuff takes the header from the caller's buffer.
 * It then either uses a stored body in place or inflates a compressed one into a buffer it owns.
 * Next it places the four tables by the header's offsets, finds the string pool's last zero byte,
 * and walks the whole node tree through checkTree before reporting success. The bounded accessors
 * stringAt, objectDescAt, attribDescAt and nodesAt serve both that check and, afterwards, the node
 * and attribute records. Any failure goes through clear, which frees only an owned body and resets
 * every view so that a later read can start again.
 */
#include "VXBReader/DocLoader.h"

#include <zlib.h>

#include <cstring>
#include <new>
#include <vector>

#include "VXBReader/DocBytes.h"
#include "platform/VXCommon.h"

namespace vexa {
namespace extension {

namespace {

// The body begins right after these bytes, and a buffer shorter than this is rejected before any
// header field is read.
const unsigned kHeaderSize = 88;
// Deflate cannot shrink data by more than this factor; a stated body size beyond it is a lie,
// and believing it would allocate up to 4 GB for a file of a few bytes.
const uint64_t kMaxInflateRatio = 1032;

}  // namespace

uint32_t DocLoader::FileHeader::bodySize() const { return docbytes::u32(m_bytes + 64); }
uint32_t DocLoader::FileHeader::compressedSize() const { return docbytes::u32(m_bytes + 68); }
// The three table offsets count from the start of the body, not of the file.
uint32_t DocLoader::FileHeader::attribDescOffset() const { return docbytes::u32(m_bytes + 76); }
uint32_t DocLoader::FileHeader::docNodeOffset() const { return docbytes::u32(m_bytes + 80); }
uint32_t DocLoader::FileHeader::stringOffset() const { return docbytes::u32(m_bytes + 84); }

DocLoader::DocLoader()
    : m_pFileHeader(nullptr),
      m_pRootNode(nullptr),
      m_pObjectDescs(nullptr),
      m_pBody(nullptr),
      m_bOwnsBody(false),
      m_nBodySize(0),
      m_pAttribDescs(nullptr),
      m_pDocNodes(nullptr),
      m_pStrings(nullptr),
      m_nLastZero(-1) {}

DocLoader::~DocLoader() {
    clear();
}

// Only an inflated body is freed, because a stored body lives in the caller's buffer. Resetting
// m_pBody matters because ReadDocBinBuff treats a non-null body as a document already held.
void DocLoader::clear() {
    if (m_bOwnsBody) delete[] m_pBody;
    m_pFileHeader = nullptr;
    m_pRootNode = nullptr;
    m_pObjectDescs = nullptr;
    m_pBody = nullptr;
    m_bOwnsBody = false;
    m_nBodySize = 0;
    m_pAttribDescs = nullptr;
    m_pDocNodes = nullptr;
    m_pStrings = nullptr;
    m_nLastZero = -1;
}

bool DocLoader::ReadDocBinBuff(char* buffer, unsigned long size) {
    // The new buffer is not examined at all here. A call after a failed read goes on, because
    // clear left the body null.
    if (m_pBody) return true;
    if (!buffer || size < kHeaderSize) {
        VXLog("DocLoader: %lu bytes are too short for a binary document", buffer ? size : 0UL);
        return false;
    }
    FileHeader* header = reinterpret_cast<FileHeader*>(buffer);
    const uint64_t stored = size - kHeaderSize;
    const uint32_t compressed = header->compressedSize();
    // A compressed size of 0 selects the stored form: the body is the rest of the buffer, used in
    // place.
    if (compressed == 0) {
        m_pBody = buffer + kHeaderSize;
        m_nBodySize = stored;
    } else {
        const uint32_t inflated = header->bodySize();
        // The zlib stream must fit in the bytes after the header; trailing bytes beyond it are
        // allowed.
        if (compressed > stored) {
            VXLog("DocLoader: compressed body of %u bytes in a file of %lu", compressed, size);
            return false;
        }
        // Example: a 10-byte stream may claim at most 10,320 inflated bytes. The product is
        // computed in 64 bits, because kMaxInflateRatio is uint64_t, so a large compressed size
        // cannot wrap.
        if (inflated == 0 || inflated > compressed * kMaxInflateRatio) {
            VXLog("DocLoader: a body of %u bytes cannot inflate from %u", inflated, compressed);
            return false;
        }
        char* body = new (std::nothrow) char[inflated];
        if (!body) {
            VXLog("DocLoader: cannot allocate %u bytes for the body", inflated);
            return false;
        }
        // uncompress fails when the output would exceed the stated size. On success it leaves the
        // real length in length, and that becomes the body size even when it is smaller than
        // stated.
        uLongf length = inflated;
        const int result = uncompress(reinterpret_cast<Bytef*>(body), &length,
                                      reinterpret_cast<const Bytef*>(buffer + kHeaderSize), compressed);
        if (result != Z_OK) {
            delete[] body;
            VXLog("DocLoader: the body does not inflate (zlib error %d)", result);
            return false;
        }
        m_pBody = body;
        m_bOwnsBody = true;
        m_nBodySize = length;
    }
    // The header is recorded only once a body exists, so every failure above leaves the loader
    // wholly empty.
    m_pFileHeader = header;

    const char* problem = nullptr;
    const uint64_t attribOffset = header->attribDescOffset(), nodeOffset = header->docNodeOffset(),
                   stringOffset = header->stringOffset();
    // The attribute table may start exactly at the body's end (an empty table), the root node must
    // fit whole, and the pool must hold at least one byte.
    if (attribOffset > m_nBodySize) {
        problem = "attribute descriptions start outside the body";
    } else if (nodeOffset + sizeof(stExpDocNode) > m_nBodySize) {
        problem = "the root node lies outside the body";
    } else if (stringOffset >= m_nBodySize) {
        problem = "the string pool starts outside the body";
    } else {
        // Object descriptions start at body offset 0.
        m_pObjectDescs = reinterpret_cast<stExpDocObjectDesc*>(m_pBody);
        m_pAttribDescs = m_pBody + attribOffset;
        m_pDocNodes = m_pBody + nodeOffset;
        m_pStrings = m_pBody + stringOffset;
        m_pRootNode = reinterpret_cast<stExpDocNode*>(m_pDocNodes);
        // The backward scan stops at the pool start, so m_nLastZero stays -1 when the pool has no
        // zero byte. In that case every stringAt returns null and the root's value check rejects
        // the file.
        for (uint64_t i = m_nBodySize; i > stringOffset; --i) {
            if (m_pBody[i - 1] == '\0') {
                m_nLastZero = static_cast<int64_t>(i - 1);
                break;
            }
        }
        problem = checkTree();
    }
    if (problem) {
        VXLog("DocLoader: damaged document: %s", problem);
        clear();
        return false;
    }
    return true;
}

// A string is accepted when some zero byte lies at or after its start. Example: with the pool at
// body index 100 and the last zero at 150, offset 50 gives the empty string at 150 and offset 51
// gives null. The index is computed in 64 bits, so a 32-bit offset cannot wrap.
char* DocLoader::stringAt(uint32_t offset) const {
    if (!m_pStrings) return nullptr;
    const int64_t index = (m_pStrings - m_pBody) + static_cast<int64_t>(offset);
    return index <= m_nLastZero ? m_pBody + index : nullptr;
}

stExpDocObjectDesc* DocLoader::objectDescAt(int index) const {
    if (!m_pObjectDescs || index < 0) return nullptr;
    // The whole record, from index times the record size up to the next multiple, must lie inside
    // the body.
    const uint64_t end = (static_cast<uint64_t>(index) + 1) * sizeof(stExpDocObjectDesc);
    return end <= m_nBodySize ? m_pObjectDescs + index : nullptr;
}

stExpDocAttribDesc* DocLoader::attribDescArray(const stExpDocObjectDesc* desc) const {
    if (!m_pAttribDescs || !desc) return nullptr;
    // Only the array's start is checked here, and it may equal the body's end; attribDescAt checks
    // each record whole.
    const uint64_t start = static_cast<uint64_t>(m_pAttribDescs - m_pBody) + desc->attribArrayOffset();
    return start <= m_nBodySize ? reinterpret_cast<stExpDocAttribDesc*>(m_pBody + start) : nullptr;
}

stExpDocAttribDesc* DocLoader::attribDescAt(const stExpDocObjectDesc* desc, int index) const {
    stExpDocAttribDesc* first = attribDescArray(desc);
    if (!first || index < 0) return nullptr;
    const uint64_t end = static_cast<uint64_t>(reinterpret_cast<char*>(first) - m_pBody) +
                         (static_cast<uint64_t>(index) + 1) * sizeof(stExpDocAttribDesc);
    return end <= m_nBodySize ? first + index : nullptr;
}

stExpDocNode* DocLoader::nodesAt(uint32_t offset, unsigned count) const {
    // A zero count gives null. A count that came from a negative int becomes huge as unsigned and
    // fails the range test; the 64-bit sums cannot wrap.
    if (!m_pDocNodes || count == 0) return nullptr;
    const uint64_t start = static_cast<uint64_t>(m_pDocNodes - m_pBody) + offset;
    const uint64_t end = start + static_cast<uint64_t>(count) * sizeof(stExpDocNode);
    return end <= m_nBodySize ? reinterpret_cast<stExpDocNode*>(m_pBody + start) : nullptr;
}

// Checks, by node kind, what the node accessors later resolve. Every node needs its value text. An
// object node also needs its class name. An attribute of an object needs its description, a type
// letter within rapidjson's Null to Number range, and its name. A member node needs its stored
// type and name.
const char* DocLoader::checkNode(const stExpDocNode* node) const {
    if (!stringAt(node->valueOffset())) return "a value text lies outside the string pool";
    const int objectIndex = node->objectIndex(), attribIndex = node->attribIndex();
    if (objectIndex >= 0) {
        const stExpDocObjectDesc* desc = objectDescAt(objectIndex);
        if (!desc) return "an object index lies outside the body";
        if (attribIndex < 0) {
            if (!stringAt(desc->nameOffset())) return "a class name lies outside the string pool";
            return nullptr;
        }
        const stExpDocAttribDesc* attrib = attribDescAt(desc, attribIndex);
        if (!attrib) return "an attribute index lies outside the body";
        const int type = attrib->typeLetter() - 'N';
        if (type < rapidjson::kNullType || type > rapidjson::kNumberType) return "an attribute has no JSON type";
        if (!stringAt(attrib->nameOffset())) return "an attribute name lies outside the string pool";
    } else if (attribIndex >= 0) {
        if (node->countOrType() > rapidjson::kNumberType) return "a member has no JSON type";
        if (!stringAt(node->childOrNameOffset())) return "a member name lies outside the string pool";
    }
    return nullptr;
}

// Walks the tree depth first with an explicit stack instead of recursion, so checking cannot
// exhaust the call stack. Each level keeps its child range and the next child to visit.
const char* DocLoader::checkTree() const {
    struct Level {
        const stExpDocNode* first;
        unsigned count;
        unsigned next;
    };
    // A tree cannot hold more nodes than the node table has room for; more visits than that
    // mean some child range leads back to a node already seen.
    uint64_t budget = (m_nBodySize - static_cast<uint64_t>(m_pDocNodes - m_pBody)) / sizeof(stExpDocNode);
    std::vector<Level> levels;
    // Reserving kMaxDepth entries, together with refusing to push beyond that, keeps the vector
    // from reallocating.
    levels.reserve(kMaxDepth);
    levels.push_back(Level{m_pRootNode, 1, 0});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.count) {
            levels.pop_back();
            continue;
        }
        const stExpDocNode* node = level.first + level.next++;
        // Each visit spends one unit. A valid tree fits in the node slots, so running out means
        // some child range leads back to a node already seen.
        if (budget-- == 0) return "its nodes form a loop";
        if (const char* problem = checkNode(node)) return problem;
        const unsigned count = static_cast<unsigned>(node->GetChildNum());
        // Nodes are checked before their children. A member node, whose count slot holds a type,
        // reports zero children, so its name offset is never taken for a child range.
        if (count == 0) continue;
        const stExpDocNode* children = nodesAt(node->childOrNameOffset(), count);
        if (!children) return "children lie outside the body";
        // The root occupies level 1, so at most kMaxDepth levels are ever on the stack.
        if (levels.size() >= kMaxDepth) return "nodes nest too deeply";
        levels.push_back(Level{children, count, 0});
    }
    return nullptr;
}

}  // namespace extension
}  // namespace vexa
