/*
 * Constructors and autoreleased factories for script handler entries. Each constructed entry takes
 * the next id from a file-wide counter starting at 1. On destruction, a nonzero handler is handed
 * back to the manager's engine, if one is set, so the engine can free it.
 */
#include "script_support/VXScriptSupport.h"

NS_VX_BEGIN

namespace {
int s_nScriptHandlerEntryCount = 0;
}  // namespace

VXScriptHandlerEntry::VXScriptHandlerEntry(int nHandler)
    : m_nHandler(nHandler), m_nEntryId(++s_nScriptHandlerEntryCount) {}

VXScriptHandlerEntry* VXScriptHandlerEntry::create(int nHandler) {
    VXScriptHandlerEntry* entry = new VXScriptHandlerEntry(nHandler);
    // The caller gets an autoreleased object and must retain it to keep it past the current pool.
    entry->autorelease();
    return entry;
}

VXScriptHandlerEntry::~VXScriptHandlerEntry() {
    if (m_nHandler != 0) {
        VXScriptEngine* engine = VXScriptEngineManager::sharedManager()->getScriptEngine();
        if (engine) engine->releaseHandler(m_nHandler);
        m_nHandler = 0;
    }
}

VXTouchScriptHandlerEntry::VXTouchScriptHandlerEntry(int nHandler, bool bIsMultiTouches, int nPriority,
                                                     bool bSwallowsTouches)
    : VXScriptHandlerEntry(nHandler),
      m_bIsMultiTouches(bIsMultiTouches),
      m_nPriority(nPriority),
      m_bSwallowsTouches(bSwallowsTouches) {}

VXTouchScriptHandlerEntry* VXTouchScriptHandlerEntry::create(int nHandler, bool bIsMultiTouches, int nPriority,
                                                             bool bSwallowsTouches) {
    VXTouchScriptHandlerEntry* entry =
        new VXTouchScriptHandlerEntry(nHandler, bIsMultiTouches, nPriority, bSwallowsTouches);
    entry->autorelease();
    return entry;
}

NS_VX_END
