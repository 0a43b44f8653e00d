/*
 * Stores retained objects in a uthash table of heap-allocated elements, keyed either by string or
 * by integer. fixKind fixes the kind on the first setObject; later calls of the other kind are
 * refused with a log line. setObject looks up the key and either adds a new element or, for a
 * different object, removes the old element and appends a new one. That moves the key to the end
 * of the iteration order. Every removal goes through removeObjectForElememt, which unlinks and
 * frees the element before releasing its object. Lookups and removals of the wrong kind, or on an
 * empty table, return null or do nothing.
 */
#include "foundation/VXDictionary.h"

#include <cstring>

#include "foundation/VXArray.h"
#include "foundation/VXDataVisitor.h"
#include "foundation/VXString.h"
#include "platform/VXCommon.h"
#include "platform/VXFileUtils.h"

NS_VX_BEGIN

namespace {
// A key longer than the limit is stored under its last kVXDictMaxKeyLen characters.
const char* storedKey(const char* key, size_t* length) {
    // Example: a 300-character key moves the pointer ahead by 44 and keeps characters 44 to 299,
    // with length set to 256.
    if (*length > kVXDictMaxKeyLen) {
        key += *length - kVXDictMaxKeyLen;
        *length = kVXDictMaxKeyLen;
    }
    return key;
}
}  // namespace

// The buffer has room for kVXDictMaxKeyLen characters plus the terminator, and storedKey never
// leaves a longer length to copy.
VXDictElement::VXDictElement(const char* pszKey, VXObject* pObject) : m_iKey(0), m_pObject(pObject) {
    size_t length = std::strlen(pszKey);
    const char* key = storedKey(pszKey, &length);
    std::memcpy(m_szKey, key, length);
    m_szKey[length] = '\0';
    std::memset(&hh, 0, sizeof(hh));
}

// An integer element keeps an empty string key; addElement hashes only m_iKey for it.
VXDictElement::VXDictElement(intptr_t iKey, VXObject* pObject) : m_iKey(iKey), m_pObject(pObject) {
    m_szKey[0] = '\0';
    std::memset(&hh, 0, sizeof(hh));
}

VXDictionary::VXDictionary() : m_pElements(nullptr), m_eDictType(kVXDictUnknown) {}

VXDictionary::~VXDictionary() { removeAllObjects(); }

VXDictionary* VXDictionary::create() {
    VXDictionary* ret = new VXDictionary();
    ret->autorelease();
    return ret;
}

VXDictionary* VXDictionary::createWithDictionary(VXDictionary* srcDict) {
    if (!srcDict) return nullptr;
    // The copy's reference is handed to the current autorelease pool.
    VXObject* ret = srcDict->copy();
    ret->autorelease();
    return static_cast<VXDictionary*>(ret);
}

VXDictionary* VXDictionary::createWithContentsOfFileThreadSafe(const char* pFileName) {
    // A null name is passed on as an empty string; the result is not autoreleased, so this path
    // never touches the pool.
    return VXFileUtils::sharedFileUtils()->createVXDictionaryWithContentsOfFile(pFileName ? pFileName : "");
}

VXDictionary* VXDictionary::createWithContentsOfFile(const char* pFileName) {
    VXDictionary* ret = createWithContentsOfFileThreadSafe(pFileName);
    if (ret) ret->autorelease();
    return ret;
}

// HASH_COUNT gives 0 for an empty table (null head).
unsigned int VXDictionary::count() { return HASH_COUNT(m_pElements); }

VXDictElement* VXDictionary::findStr(const char* key, size_t length) {
    VXDictElement* element = nullptr;
    HASH_FIND(hh, m_pElements, key, length, element);
    return element;
}

VXDictElement* VXDictionary::findInt(intptr_t key) {
    VXDictElement* element = nullptr;
    // The integer's own bytes are the key, the same sizeof(m_iKey) bytes that addElement hashes.
    HASH_FIND(hh, m_pElements, &key, sizeof(key), element);
    return element;
}

void VXDictionary::addElement(VXDictElement* pElement) {
    // This reference belongs to the element and is given back in removeObjectForElememt.
    pElement->m_pObject->retain();
    if (m_eDictType == kVXDictStr) {
        // The table points at the element's own m_szKey, which lives exactly as long as the
        // element.
        HASH_ADD_KEYPTR(hh, m_pElements, pElement->m_szKey, std::strlen(pElement->m_szKey), pElement);
    } else {
        HASH_ADD(hh, m_pElements, m_iKey, sizeof(pElement->m_iKey), pElement);
    }
}

// The kind is never reset, not even by removeAllObjects, so an emptied dictionary still refuses
// keys of the other kind.
bool VXDictionary::fixKind(VXDictType kind) {
    if (m_eDictType == kVXDictUnknown) m_eDictType = kind;
    if (m_eDictType == kind) return true;
    VXLog("VXDictionary: %s key given to a dictionary of %s keys (refused)", kind == kVXDictStr ? "string" : "integer",
          kind == kVXDictStr ? "integer" : "string");
    return false;
}

VXObject* VXDictionary::objectForKey(const std::string& key) {
    // An integer dictionary, or one that has never been set, holds no string entries.
    if (m_eDictType != kVXDictStr || !m_pElements) return nullptr;
    // The whole given key is compared: a key stored shortened is found only by its tail.
    const char* text = key.c_str();
    VXDictElement* element = findStr(text, std::strlen(text));
    return element ? element->m_pObject : nullptr;
}

VXObject* VXDictionary::objectForKey(intptr_t key) {
    if (m_eDictType != kVXDictInt || !m_pElements) return nullptr;
    VXDictElement* element = findInt(key);
    return element ? element->m_pObject : nullptr;
}

const VXString* VXDictionary::valueForKey(const std::string& key) {
    VXString* str = dynamic_cast<VXString*>(objectForKey(key));
    return str ? str : VXString::create("");
}

const VXString* VXDictionary::valueForKey(intptr_t key) {
    VXString* str = dynamic_cast<VXString*>(objectForKey(key));
    return str ? str : VXString::create("");
}

void VXDictionary::setObject(VXObject* pObject, const std::string& key) {
    if (!pObject) {
        VXLog("VXDictionary: null object for key \"%s\" (refused)", key.c_str());
        return;
    }
    // A string key on an integer dictionary stops here, after the log line in fixKind.
    if (!fixKind(kVXDictStr)) return;
    // Look up the stored form of the key, so that a long key set twice replaces its element
    // instead of adding a second one under the same stored key.
    const char* text = key.c_str();
    size_t length = std::strlen(text);
    const char* stored = storedKey(text, &length);
    VXDictElement* element = findStr(stored, length);
    if (!element) {
        // The element is built from the full text; its constructor shortens it exactly as
        // storedKey did above.
        addElement(new VXDictElement(text, pObject));
    } else if (element->m_pObject != pObject) {
        VXObject* old = element->m_pObject;
        // Retained across the removal so the old object cannot be destroyed while the table is
        // being changed; released only after the new element is in.
        old->retain();
        removeObjectForElememt(element);
        addElement(new VXDictElement(text, pObject));
        old->release();
    }
}

void VXDictionary::setObject(VXObject* pObject, intptr_t key) {
    if (!pObject) {
        VXLog("VXDictionary: null object for key %ld (refused)", static_cast<long>(key));
        return;
    }
    if (!fixKind(kVXDictInt)) return;
    VXDictElement* element = findInt(key);
    if (!element) {
        addElement(new VXDictElement(key, pObject));
    } else if (element->m_pObject != pObject) {
        VXObject* old = element->m_pObject;
        old->retain();
        removeObjectForElememt(element);
        addElement(new VXDictElement(key, pObject));
        old->release();
    }
}

void VXDictionary::removeObjectForKey(const std::string& key) {
    if (m_eDictType != kVXDictStr || !m_pElements) return;
    const char* text = key.c_str();
    removeObjectForElememt(findStr(text, std::strlen(text)));
}

void VXDictionary::removeObjectForKey(intptr_t key) {
    if (m_eDictType != kVXDictInt || !m_pElements) return;
    removeObjectForElememt(findInt(key));
}

void VXDictionary::removeObjectsForKeys(VXArray* pKeyArray) {
    // The loop skips entries that are not VXString and stops at the first null entry.
    if (!pKeyArray) return;
    VXObject* object = nullptr;
    VXARRAY_FOREACH(pKeyArray, object) {
        VXString* key = dynamic_cast<VXString*>(object);
        // Goes through the string overload, so an integer dictionary ignores every key here.
        if (key) removeObjectForKey(key->m_sString);
    }
}

void VXDictionary::removeObjectForElememt(VXDictElement* pElement) {
    // Null is accepted so the result of a failed find can be passed straight in.
    if (!pElement) return;
    // Out of the table before the release, so a destructor it runs sees a consistent table.
    HASH_DEL(m_pElements, pElement);
    VXObject* object = pElement->m_pObject;
    // The element is freed before the release, so the value's destructor cannot reach it.
    delete pElement;
    object->release();
}

void VXDictionary::removeAllObjects() {
    // Always take the current first element: releases may run destructors that change the table.
    while (m_pElements) removeObjectForElememt(m_pElements);
}

VXObject* VXDictionary::copyWithZone(VXZone* pZone) {
    VX_UNUSED_PARAM(pZone);
    VXDictionary* copy = new VXDictionary();
    // The kind is set before the loop, so an empty source still passes its kind on, and an untyped
    // source yields an untyped copy.
    copy->m_eDictType = m_eDictType;
    // hh.next follows insertion order, so the copy keeps the source's key order, minus any values
    // that are left out.
    for (VXDictElement* element = m_pElements; element; element = static_cast<VXDictElement*>(element->hh.next)) {
        VXObject* value = element->m_pObject->copy();
        if (!value) {
            VXLog("VXDictionary copy: the value of a key cannot be copied and was left out");
            continue;
        }
        if (m_eDictType == kVXDictStr) {
            // Stored keys are already at most kVXDictMaxKeyLen long, so setObject keeps them
            // unchanged.
            copy->setObject(value, std::string(element->m_szKey));
        } else {
            copy->setObject(value, element->m_iKey);
        }
        // setObject took its own reference; this drops the one copy gave back.
        value->release();
    }
    return copy;
}

void VXDictionary::acceptVisitor(VXDataVisitor& visitor) { visitor.visit(this); }

NS_VX_END
