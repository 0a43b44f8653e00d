/*
 * Decodes a node record by which of its two signed indices are non-negative. Both mean an
 * attribute of an object, only the object index means an object, only the attribute index means a
 * member that stores its type and name inline, and neither means an array. Every lookup goes
 * through the loader's bounded accessors, so a bad offset yields null rather than a read outside
 * the body.
 */
#include "VXBReader/stExpDocNode.h"

#include <cstring>

#include "VXBReader/DocBytes.h"
#include "VXBReader/DocLoader.h"

namespace vexa {
namespace extension {

// These are signed 16-bit fields, and a negative value means that index is absent.
int stExpDocNode::objectIndex() const { return docbytes::s16(m_bytes); }
int stExpDocNode::attribIndex() const { return docbytes::s16(m_bytes + 2); }
uint32_t stExpDocNode::valueOffset() const { return docbytes::u32(m_bytes + 8); }
uint32_t stExpDocNode::childOrNameOffset() const { return docbytes::u32(m_bytes + 12); }

rapidjson::Type stExpDocNode::GetType(DocLoader* pLoader) {
    const int objIndex = objectIndex(), attrIndex = attribIndex();
    int type;
    if (objIndex >= 0 && attrIndex >= 0) {
        const stExpDocAttribDesc* attrib = pLoader->attribDescAt(pLoader->objectDescAt(objIndex), attrIndex);
        if (!attrib) return rapidjson::kNullType;
        type = attrib->typeLetter() - 'N';
    } else if (objIndex >= 0) {
        return rapidjson::kObjectType;
    } else if (attrIndex >= 0) {
        type = countOrType();
    } else {
        return rapidjson::kArrayType;
    }
    if (type == rapidjson::kFalseType || type == rapidjson::kTrueType) {
        // The stored type only says "boolean"; the value text tells which.
        const char* text = pLoader->stringAt(valueOffset());
        // A missing text, or any text not starting with '0', counts as true.
        return text && text[0] == '0' ? rapidjson::kFalseType : rapidjson::kTrueType;
    }
    // A stored type outside the JSON range reads as null.
    if (type < rapidjson::kNullType || type > rapidjson::kNumberType) return rapidjson::kNullType;
    return static_cast<rapidjson::Type>(type);
}

char* stExpDocNode::GetName(DocLoader* pLoader) {
    const int objIndex = objectIndex(), attrIndex = attribIndex();
    if (objIndex >= 0) {
        const stExpDocObjectDesc* desc = pLoader->objectDescAt(objIndex);
        if (!desc) return nullptr;
        if (attrIndex >= 0) {
            const stExpDocAttribDesc* attrib = pLoader->attribDescAt(desc, attrIndex);
            return attrib ? pLoader->stringAt(attrib->nameOffset()) : nullptr;
        }
        char* text = pLoader->stringAt(valueOffset());
        // An object node's non-empty value text overrides its class name as its name.
        return text && text[0] ? text : pLoader->stringAt(desc->nameOffset());
    }
    if (attrIndex >= 0) return pLoader->stringAt(childOrNameOffset());
    return pLoader->stringAt(valueOffset());
}

char* stExpDocNode::GetValue(DocLoader* pLoader) {
    char* text = pLoader->stringAt(valueOffset());
    // A "null" text of a string node is blanked by writing a zero into the pool, so this read and
    // all later ones give an empty string; the buffer must be writable for this.
    if (text && std::strcmp(text, "null") == 0 && GetType(pLoader) == rapidjson::kStringType) text[0] = '\0';
    return text;
}

int stExpDocNode::GetChildNum() const {
    // A node with an attribute index alone keeps its type where the count would be, and its
    // name where the children would be: it has none.
    if (objectIndex() < 0 && attribIndex() >= 0) return 0;
    return countOrType();
}

// Returns null for a childless node or for a child range outside the body.
stExpDocNode* stExpDocNode::GetChildArray(DocLoader* pLoader) {
    return pLoader->nodesAt(childOrNameOffset(), static_cast<unsigned>(GetChildNum()));
}

}  // namespace extension
}  // namespace vexa
