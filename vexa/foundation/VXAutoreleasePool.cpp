#include "foundation/VXAutoreleasePool.h"

NS_VX_BEGIN

VXPoolManager* VXPoolManager::s_pPoolManager = nullptr;

VXAutoreleasePool::VXAutoreleasePool() : m_pManagedObjectArray(new VXArray(1)) {}

VXAutoreleasePool::~VXAutoreleasePool() { m_pManagedObjectArray->release(); }

void VXAutoreleasePool::addObject(VXObject* pObject) {
    // The entry takes over the caller's reference, so the count is left alone.
    _vxArray* data = m_pManagedObjectArray->data;
    if (data->num == data->max && !vxArrayDoubleCapacity(data)) return;
    data->arr[data->num++] = pObject;
    ++pObject->m_uAutoReleaseCount;
}

void VXAutoreleasePool::removeObject(VXObject* pObject) {
    for (unsigned int i = 0; i < pObject->m_uAutoReleaseCount; ++i) {
        m_pManagedObjectArray->removeObject(pObject, false);
    }
}

void VXAutoreleasePool::clear() {
    // Entry by entry from the last: an object autoreleased by a destructor during the drain
    // lands in a slot the loop has yet to reach, and is counted down and released like the rest.
    _vxArray* data = m_pManagedObjectArray->data;
    while (data->num > 0) {
        VXObject* object = data->arr[--data->num];
        --object->m_uAutoReleaseCount;
        object->release();
    }
}

VXPoolManager::VXPoolManager() : m_pReleasePoolStack(new VXArray(1)), m_pCurReleasePool(nullptr) {}

VXPoolManager::~VXPoolManager() {
    finalize();
    m_pCurReleasePool = nullptr;
    if (m_pReleasePoolStack->count() > 0) m_pReleasePoolStack->removeObjectAtIndex(0);
    m_pReleasePoolStack->release();
}

void VXPoolManager::purgePoolManager() {
    delete s_pPoolManager;
    s_pPoolManager = nullptr;
}

void VXPoolManager::finalize() {
    // Walk by index: a destructor run by a clear may autorelease into a pool above.
    for (unsigned int i = 0; i < m_pReleasePoolStack->count(); ++i) {
        static_cast<VXAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(i))->clear();
    }
}

void VXPoolManager::push() {
    VXAutoreleasePool* pool = new VXAutoreleasePool();
    m_pCurReleasePool = pool;
    m_pReleasePoolStack->addObject(pool);
    pool->release();
}

void VXPoolManager::pop() {
    if (!m_pCurReleasePool) return;
    const unsigned int count = m_pReleasePoolStack->count();
    m_pCurReleasePool->clear();
    if (count > 1) {
        m_pReleasePoolStack->removeObjectAtIndex(count - 1);
        m_pCurReleasePool = static_cast<VXAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(count - 2));
    }
}

void VXPoolManager::addObject(VXObject* pObject) {
    if (!m_pCurReleasePool) push();
    m_pCurReleasePool->addObject(pObject);
}

void VXPoolManager::removeObject(VXObject* pObject) {
    // The current pool first; entries left in a pool below it are dropped too, so no pool
    // keeps a pointer to a dead object.
    if (m_pCurReleasePool) m_pCurReleasePool->removeObject(pObject);
    for (unsigned int i = m_pReleasePoolStack->count(); i-- > 0;) {
        VXAutoreleasePool* pool = static_cast<VXAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(i));
        if (pool != m_pCurReleasePool) pool->removeObject(pObject);
    }
}

NS_VX_END
