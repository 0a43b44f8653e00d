#include "foundation/VXObject.h"

#include <atomic>

#include "foundation/VXAutoreleasePool.h"
#include "foundation/VXDataVisitor.h"
#include "script_support/VXScriptSupport.h"

NS_VX_BEGIN

namespace {
// Worker threads build objects too (dictionaries read from files), so ids are handed out
// atomically; the counts themselves stay plain.
std::atomic<unsigned int> s_uObjectCount(0);
}  // namespace

VXObject* VXCopying::copyWithZone(VXZone* pZone) {
    VX_UNUSED_PARAM(pZone);
    return nullptr;
}

VXObject::VXObject()
    : m_uID(s_uObjectCount.fetch_add(1, std::memory_order_relaxed) + 1),
      m_nScriptID(0),
      m_uReference(1),
      m_uAutoReleaseCount(0) {}

VXObject::VXObject(const VXObject& other) : VXObject() { VX_UNUSED_PARAM(other); }

VXObject& VXObject::operator=(const VXObject& other) {
    m_uID = other.m_uID;
    m_nScriptID = other.m_nScriptID;
    m_uReference = other.m_uReference;
    m_uAutoReleaseCount = other.m_uAutoReleaseCount;
    return *this;
}

VXObject::~VXObject() {
    // Dying while still counted in a pool (released once too often): drop the pool's entries
    // so the drain does not touch freed memory.
    if (m_uAutoReleaseCount > 0) VXPoolManager::sharedPoolManager()->removeObject(this);

    VXScriptEngine* engine = VXScriptEngineManager::sharedManager()->getScriptEngine();
    if (engine && (m_nScriptID != 0 || engine->scriptType() == kVXScriptTypeWithObjectHooks)) {
        engine->objectDestroyed(this);
    }
}

VXObject* VXObject::autorelease() {
    VXPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

bool VXObject::isEqual(const VXObject* pObject) { return this == pObject; }

void VXObject::acceptVisitor(VXDataVisitor& visitor) { visitor.visitObject(this); }

NS_VX_END
