// Reads the binary form of layout and skeleton files (".csb") in place.
#ifndef VEXA_EXTENSIONS_VXBREADER_DOCLOADER_H
#define VEXA_EXTENSIONS_VXBREADER_DOCLOADER_H

#include <cstdint>

#include "VXBReader/stExpDocAttribDesc.h"
#include "VXBReader/stExpDocNode.h"
#include "VXBReader/stExpDocObjectDesc.h"

namespace vexa {
namespace extension {

/**
 * One binary document: an 88-byte header, then a body (zlib-compressed or stored) holding the
 * object descriptions, the attribute descriptions, the node table and the string pool. Nodes,
 * names and values are handed out as addresses inside the body; nothing is copied except that a
 * compressed body is inflated once into a buffer the loader owns.
 *
 * The file is outside input, so reading checks it whole before anything is handed out: every
 * offset, index, count and string of the nodes reachable from the root must lie inside the body,
 * no node may be reached twice through a loop, and nesting is limited to `kMaxDepth` levels so
 * that recursive readers cannot exhaust their stack. A damaged document gives a log line and
 * `false`, and the loader stays empty.
 *
 * The caller's buffer must outlive the loader's use and stay writable: the header and a stored
 * body remain in it, and reading a "null" string value writes into the string pool. A loader
 * and its buffer belong to one thread.
 */
class DocLoader {
public:
    /** Deepest nesting of nodes accepted, the root being level 1. */
    static const unsigned kMaxDepth = 512;

    /** The 88 bytes at the start of a file. Bytes 0-63 and 72-75 are not read. */
    struct FileHeader {
        /** Size of the body after inflating. */
        uint32_t bodySize() const;
        /** Size of the zlib stream at byte 88; 0 when the body is stored as it is. */
        uint32_t compressedSize() const;
        uint32_t attribDescOffset() const;
        uint32_t docNodeOffset() const;
        uint32_t stringOffset() const;

        unsigned char m_bytes[88];
    };

    DocLoader();
    ~DocLoader();

    /**
     * Reads the document in the `size` bytes at `buffer`. True when it is whole and sound, and
     * when this loader already holds a document (it keeps that one). False, with a log line, for
     * a short or damaged file; nothing is kept then.
     */
    bool ReadDocBinBuff(char* buffer, unsigned long size);

    /** The root node; null until a document was read. */
    stExpDocNode* GetRootDocNode() { return m_pRootNode; }
    FileHeader* GetFileHeader() { return m_pFileHeader; }
    stExpDocObjectDesc* GetDocObjectDescArray() { return m_pObjectDescs; }
    char* GetMemoryAddr_AttribDesc() { return m_pAttribDescs; }
    char* GetMemoryAddr_DocNode() { return m_pDocNodes; }
    char* GetMemoryAddr_String() { return m_pStrings; }

private:
    friend struct stExpDocNode;
    friend struct stExpDocObjectDesc;
    friend struct stExpDocAttribDesc;

    DocLoader(const DocLoader&) = delete;
    DocLoader& operator=(const DocLoader&) = delete;

    // Bounds-checked views into the body; null when the asked range is not wholly inside it.
    char* stringAt(uint32_t offset) const;
    stExpDocObjectDesc* objectDescAt(int index) const;
    stExpDocAttribDesc* attribDescArray(const stExpDocObjectDesc* desc) const;
    stExpDocAttribDesc* attribDescAt(const stExpDocObjectDesc* desc, int index) const;
    stExpDocNode* nodesAt(uint32_t offset, unsigned count) const;

    const char* checkNode(const stExpDocNode* node) const;
    const char* checkTree() const;
    void clear();

    FileHeader* m_pFileHeader;
    stExpDocNode* m_pRootNode;
    stExpDocObjectDesc* m_pObjectDescs;
    char* m_pBody;
    bool m_bOwnsBody;
    uint64_t m_nBodySize;
    char* m_pAttribDescs;
    char* m_pDocNodes;
    char* m_pStrings;
    // Body index of the last zero byte at or after the string pool's start: a string at body
    // index i is terminated inside the body exactly when i <= this. Negative when there is none.
    int64_t m_nLastZero;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_VXBREADER_DOCLOADER_H
