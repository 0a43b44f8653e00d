// The reference-counted base object, its copying interface, and the member-function callback
// types that every target/selector pair of the engine uses.
#ifndef VEXA_FOUNDATION_VXOBJECT_H
#define VEXA_FOUNDATION_VXOBJECT_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXObject;
class VXNode;
class VXDataVisitor;

/** The object a copy is being made into; null when the copy is to be created. */
class VXZone {
public:
    explicit VXZone(VXObject* pObject = nullptr) : m_pCopyObject(pObject) {}

    VXObject* m_pCopyObject;
};

class VXCopying {
public:
    virtual ~VXCopying() {}
    /** A copy with one reference owned by the caller; null for classes that cannot be copied. */
    virtual VXObject* copyWithZone(VXZone* pZone);
};

/**
 * Reference-counted object. A new object holds one reference owned by its creator; `release`
 * destroys it when the count reaches zero; `autorelease` hands one reference to the current
 * autorelease pool, which gives it back when the pool is drained (after every frame).
 * Counts are not synchronised: retain, release and autorelease on the main thread only.
 */
class VXObject : public VXCopying {
public:
    /** Identity number, from a process-wide counter (the first object gets 1). */
    unsigned int m_uID;
    /** Non-zero while a script engine refers to the object. */
    int m_nScriptID;

protected:
    unsigned int m_uReference;
    /** Entries this object has in autorelease pools. */
    unsigned int m_uAutoReleaseCount;

public:
    VXObject();
    /** A fresh object (new id, one reference); counts are never copied by construction. */
    VXObject(const VXObject& other);
    virtual ~VXObject();

    /** Copies all four fields as they are; for objects held by value, whose counts are unused. */
    VXObject& operator=(const VXObject& other);

    void retain() { ++m_uReference; }
    void release() {
        if (--m_uReference == 0) delete this;
    }
    /** Hands one reference to the current pool; returns this object. */
    VXObject* autorelease();
    /** `copyWithZone(null)`: one reference for the caller, or null when not copyable. */
    VXObject* copy() { return copyWithZone(nullptr); }

    unsigned int retainCount() const { return m_uReference; }
    bool isSingleReference() const { return m_uReference == 1; }
    unsigned int autoreleaseCount() const { return m_uAutoReleaseCount; }

    /** Identity; value classes compare contents. */
    virtual bool isEqual(const VXObject* pObject);
    virtual void acceptVisitor(VXDataVisitor& visitor);
    virtual void update(float dt) { VX_UNUSED_PARAM(dt); }

    friend class VXAutoreleasePool;
    friend class VXPoolManager;
};

// Member-function callbacks: the engine calls them on their target object.
typedef void (VXObject::*SEL_SCHEDULE)(float);
typedef void (VXObject::*SEL_CallFunc)();
typedef void (VXObject::*SEL_CallFuncN)(VXNode*);
typedef void (VXObject::*SEL_MenuHandler)(VXObject*);

#define schedule_selector(_SELECTOR) static_cast<::vexa::SEL_SCHEDULE>(&_SELECTOR)
#define callfunc_selector(_SELECTOR) static_cast<::vexa::SEL_CallFunc>(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) static_cast<::vexa::SEL_CallFuncN>(&_SELECTOR)
#define menu_selector(_SELECTOR) static_cast<::vexa::SEL_MenuHandler>(&_SELECTOR)

NS_VX_END

#endif  // VEXA_FOUNDATION_VXOBJECT_H
