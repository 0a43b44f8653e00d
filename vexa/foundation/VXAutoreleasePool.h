// Autorelease pools and their stack. The director pushes the first pool and drains it after
// every frame; `create` functions rely on it to give back their results' references.
#ifndef VEXA_FOUNDATION_VXAUTORELEASEPOOL_H
#define VEXA_FOUNDATION_VXAUTORELEASEPOOL_H

#include "foundation/VXArray.h"

NS_VX_BEGIN

class VXAutoreleasePool : public VXObject {
public:
    VXAutoreleasePool();
    virtual ~VXAutoreleasePool();

    /** Takes over one of the object's references. */
    void addObject(VXObject* pObject);
    /** Forgets the object's entries without releasing it (for an object that is dying). */
    void removeObject(VXObject* pObject);
    /** Releases each entry once, from the last to the first. */
    void clear();

    unsigned int count() const { return m_pManagedObjectArray->count(); }

private:
    VXArray* m_pManagedObjectArray;
};

class VXPoolManager {
public:
    static VXPoolManager* sharedPoolManager() {
        if (!s_pPoolManager) s_pPoolManager = new VXPoolManager();
        return s_pPoolManager;
    }
    /** Destroys the pool manager; the next sharedPoolManager() makes a new one. */
    static void purgePoolManager();

    VXPoolManager();
    ~VXPoolManager();

    /** Clears every pool, bottom to top. */
    void finalize();
    void push();
    /** Clears the current pool; above the bottom pool also destroys it. */
    void pop();

    void addObject(VXObject* pObject);
    void removeObject(VXObject* pObject);

    VXAutoreleasePool* getCurReleasePool() const { return m_pCurReleasePool; }
    unsigned int poolCount() const { return m_pReleasePoolStack->count(); }

private:
    static VXPoolManager* s_pPoolManager;

    VXArray* m_pReleasePoolStack;
    VXAutoreleasePool* m_pCurReleasePool;
};

NS_VX_END

#endif  // VEXA_FOUNDATION_VXAUTORELEASEPOOL_H
