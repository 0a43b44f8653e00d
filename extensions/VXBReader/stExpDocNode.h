// One node of a binary document: the counterpart of a JSON value.
#ifndef VEXA_EXTENSIONS_VXBREADER_STEXPDOCNODE_H
#define VEXA_EXTENSIONS_VXBREADER_STEXPDOCNODE_H

#include <cstdint>

#include <rapidjson/rapidjson.h>

namespace vexa {
namespace extension {

class DocLoader;

/**
 * A 16-byte record of the node table, read in place through the loader of its document. Every
 * node reached from a loaded document's root has a name, a value text and a type in
 * `rapidjson::Type` numbering, and its children lie inside the document.
 *
 * Which fields mean what depends on the two indices: an object index and an attribute index
 * make a member of a described object; an object index alone an object; an attribute index
 * alone a member or element carrying its own type and name (such a node never has children);
 * neither an array.
 */
struct stExpDocNode {
    /** The JSON type; a boolean is false when its value text begins with '0'. */
    rapidjson::Type GetType(DocLoader* pLoader);
    /** The node's key; an object without a value text is named by its class name. */
    char* GetName(DocLoader* pLoader);
    /** The value text. A string node reading "null" is emptied in place, for good. */
    char* GetValue(DocLoader* pLoader);
    int GetChildNum() const;
    /** The first child (the rest follow it); null for a node without children. */
    stExpDocNode* GetChildArray(DocLoader* pLoader);

    int objectIndex() const;
    int attribIndex() const;
    /** The child count, or for a node with an attribute index alone its JSON type. */
    unsigned char countOrType() const { return m_bytes[4]; }
    uint32_t valueOffset() const;
    /** Offset of the first child in the node table, or for a node with an attribute index alone
     *  the string-pool offset of its name. */
    uint32_t childOrNameOffset() const;

    unsigned char m_bytes[16];
};

static_assert(sizeof(stExpDocNode) == 16, "nodes are 16-byte file records");

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_VXBREADER_STEXPDOCNODE_H
