// Map from keys to retained objects, in insertion order. A dictionary takes either string keys
// or integer keys: the first insertion fixes the kind for its whole life.
#ifndef VEXA_FOUNDATION_VXDICTIONARY_H
#define VEXA_FOUNDATION_VXDICTIONARY_H

#include <uthash.h>

#include <cstdint>
#include <string>

#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXArray;
class VXString;

/** Longest stored string key; a longer key keeps its last kVXDictMaxKeyLen characters. */
static const unsigned int kVXDictMaxKeyLen = 256;

class VXDictElement {
public:
    const char* getStrKey() const { return m_szKey; }
    intptr_t getIntKey() const { return m_iKey; }
    VXObject* getObject() const { return m_pObject; }

private:
    VXDictElement(const char* pszKey, VXObject* pObject);
    VXDictElement(intptr_t iKey, VXObject* pObject);

    char m_szKey[kVXDictMaxKeyLen + 1];  // empty for integer keys
    intptr_t m_iKey;                     // 0 for string keys
    VXObject* m_pObject;

public:
    UT_hash_handle hh;

    friend class VXDictionary;
};

#define VX_DICT_CONCAT_(a, b) a##b
#define VX_DICT_CONCAT(a, b) VX_DICT_CONCAT_(a, b)

// Walks the elements in insertion order. The current element may be removed during the walk.
#define VXDICT_FOREACH(__dict__, __el__)                                        \
    ::vexa::VXDictElement* VX_DICT_CONCAT(__vxDictNext, __LINE__) = nullptr;    \
    if (__dict__)                                                               \
    HASH_ITER(hh, (__dict__)->m_pElements, __el__, VX_DICT_CONCAT(__vxDictNext, __LINE__))

class VXDictionary : public VXObject {
public:
    enum VXDictType { kVXDictUnknown = 0, kVXDictStr, kVXDictInt };

    VXDictionary();
    virtual ~VXDictionary();

    /** An empty dictionary, autoreleased. */
    static VXDictionary* create();
    /** A deep copy of `srcDict`, autoreleased. */
    static VXDictionary* createWithDictionary(VXDictionary* srcDict);
    /** The property-list file read into a new dictionary, autoreleased; null when unreadable. */
    static VXDictionary* createWithContentsOfFile(const char* pFileName);
    /** The same with one reference for the caller and no autorelease pool, for worker threads. */
    static VXDictionary* createWithContentsOfFileThreadSafe(const char* pFileName);

    unsigned int count();

    /** The object stored under exactly this key, or null. */
    VXObject* objectForKey(const std::string& key);
    VXObject* objectForKey(intptr_t key);
    /** The object under the key when it is a VXString, else a new autoreleased empty string. */
    const VXString* valueForKey(const std::string& key);
    const VXString* valueForKey(intptr_t key);

    /** Stores (retains) `pObject` under `key`; replacing moves the key to the end of the order. */
    void setObject(VXObject* pObject, const std::string& key);
    void setObject(VXObject* pObject, intptr_t key);

    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(intptr_t key);
    /** removeObjectForKey of the text of each VXString in the array, in order; ignores null. */
    void removeObjectsForKeys(VXArray* pKeyArray);
    void removeObjectForElememt(VXDictElement* pElement);
    /** Removes every element in insertion order; the key kind stays fixed. */
    void removeAllObjects();

    /** A new dictionary of copies of the values under the same keys, one reference for the
     *  caller. Values that cannot be copied are left out with a log line. */
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void acceptVisitor(VXDataVisitor& visitor);

    VXDictElement* m_pElements;
    VXDictType m_eDictType;

private:
    VXDictElement* findStr(const char* key, size_t length);
    VXDictElement* findInt(intptr_t key);
    void addElement(VXDictElement* pElement);
    bool fixKind(VXDictType kind);

    VXDictionary(const VXDictionary&) = delete;
    VXDictionary& operator=(const VXDictionary&) = delete;
};

NS_VX_END

#endif  // VEXA_FOUNDATION_VXDICTIONARY_H
