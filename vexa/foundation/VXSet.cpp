/*
 * A set of object pointers that holds one reference on each member: insertion retains, erasure and
 * destruction release, and the copy constructor retains every member again. The std::set is on the
 * heap, ordered by pointer value, and is deleted only after removeAllObjects has released the
 * members.
 */
#include "foundation/VXSet.h"

#include "foundation/VXDataVisitor.h"

NS_VX_BEGIN

VXSet::VXSet() : m_pSet(new std::set<VXObject*>()) {}

VXSet::VXSet(const VXSet& rSetObject) : VXObject(), m_pSet(new std::set<VXObject*>(*rSetObject.m_pSet)) {
    for (VXObject* object : *m_pSet) object->retain();
}

VXSet::~VXSet() {
    removeAllObjects();
    delete m_pSet;
}

VXSet* VXSet::create() {
    VXSet* set = new VXSet();
    set->autorelease();
    return set;
}

VXSet* VXSet::copy() { return new VXSet(*this); }

VXSet* VXSet::mutableCopy() { return copy(); }

void VXSet::addObject(VXObject* pObject) {
    // insert's second is false for a member already present, so a duplicate is not retained twice.
    if (pObject && m_pSet->insert(pObject).second) pObject->retain();
}

void VXSet::removeObject(VXObject* pObject) {
    if (pObject && m_pSet->erase(pObject) > 0) pObject->release();
}

void VXSet::removeAllObjects() {
    // Empty the set before releasing, so a destructor that looks at it sees it consistent.
    std::set<VXObject*> objects;
    objects.swap(*m_pSet);
    for (VXObject* object : objects) object->release();
}

void VXSet::acceptVisitor(VXDataVisitor& visitor) { visitor.visit(this); }

NS_VX_END
