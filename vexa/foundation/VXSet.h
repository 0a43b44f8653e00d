// A set of retained objects ordered by address: the touches of one touch event.
#ifndef VEXA_FOUNDATION_VXSET_H
#define VEXA_FOUNDATION_VXSET_H

#include <set>

#include "foundation/VXObject.h"

NS_VX_BEGIN

typedef std::set<VXObject*>::iterator VXSetIterator;

class VXSet : public VXObject {
public:
    VXSet();
    /** The same objects, each retained once more. */
    VXSet(const VXSet& rSetObject);
    virtual ~VXSet();

    /** An empty set, autoreleased. */
    static VXSet* create();

    /** A new set holding the same objects, one reference for the caller. */
    VXSet* copy();
    VXSet* mutableCopy();

    unsigned int count() const { return static_cast<unsigned int>(m_pSet->size()); }
    bool containsObject(VXObject* pObject) const { return m_pSet->count(pObject) != 0; }
    /** Retains and inserts; an object already in the set is left as it is. */
    void addObject(VXObject* pObject);
    /** Removes and releases; an object not in the set is left alone. */
    void removeObject(VXObject* pObject);
    /** Releases every object and empties the set. */
    void removeAllObjects();
    /** The object at the lowest address, or null when empty. */
    VXObject* anyObject() const { return m_pSet->empty() ? nullptr : *m_pSet->begin(); }

    /** Ascending address order. */
    VXSetIterator begin() { return m_pSet->begin(); }
    VXSetIterator end() { return m_pSet->end(); }

    virtual void acceptVisitor(VXDataVisitor& visitor);

private:
    VXSet& operator=(const VXSet&) = delete;

    std::set<VXObject*>* m_pSet;
};

NS_VX_END

#endif  // VEXA_FOUNDATION_VXSET_H
