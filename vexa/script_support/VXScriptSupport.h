// Hooks through which nodes, layers, menu items, call-function actions and objects would hand
// their events to an embedded script engine. No engine is ever installed, so every hook is
// skipped; the classes keep their fields and checks so that one could be added later.
#ifndef VEXA_SCRIPT_SUPPORT_VXSCRIPTSUPPORT_H
#define VEXA_SCRIPT_SUPPORT_VXSCRIPTSUPPORT_H

#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXNode;
class VXMenuItem;
class VXCallFunc;
class VXLayer;
class VXSet;
class VXTouch;
class VXAcceleration;

enum vxScriptType {
    kVXScriptTypeNone = 0,
    kVXScriptTypeBinding = 1,
    // A binding that is also told about every object's destruction.
    kVXScriptTypeWithObjectHooks = 2,
};

/** Node life-cycle events passed to `nodeEvent`. */
enum {
    kVXScriptNodeOnEnter = 0,
    kVXScriptNodeOnExit = 1,
    kVXScriptNodeOnEnterTransitionDidFinish = 2,
    kVXScriptNodeOnExitTransitionDidStart = 3,
    kVXScriptNodeOnCleanup = 4,
};

/** Touch phases passed to the layer touch events. */
enum {
    kVXScriptTouchBegan = 0,
    kVXScriptTouchMoved = 1,
    kVXScriptTouchEnded = 2,
    kVXScriptTouchCancelled = 3,
};

/** Key codes passed to `layerKeyEvent`. */
enum {
    kVXScriptKeyBack = 1,
    kVXScriptKeyMenu = 2,
};

/** What a script engine would implement. */
class VXScriptEngine {
public:
    virtual ~VXScriptEngine() {}

    virtual int scriptType() = 0;
    virtual void objectDestroyed(VXObject* pObject) = 0;
    virtual void releaseHandler(int nHandler) = 0;
    virtual void nodeEvent(VXNode* pNode, int nAction) = 0;
    virtual void menuItemEvent(VXMenuItem* pMenuItem) = 0;
    virtual void callFuncEvent(VXCallFunc* pAction, VXNode* pTarget) = 0;
    virtual void scheduleTick(int nHandler, float fElapse, VXNode* pNode) = 0;
    virtual void layerTouchesEvent(VXLayer* pLayer, int eventType, VXSet* pTouches) = 0;
    virtual int layerTouchEvent(VXLayer* pLayer, int eventType, VXTouch* pTouch) = 0;
    virtual void layerKeyEvent(VXLayer* pLayer, int keyCode) = 0;
    virtual void accelerometerEvent(VXLayer* pLayer, VXAcceleration* pAccelerationValue) = 0;
};

/** Holds the process's script engine, which is always null: nothing installs one. */
class VXScriptEngineManager {
public:
    /** Created on first use; every object's destruction asks it, on any thread. */
    static VXScriptEngineManager* sharedManager() {
        static VXScriptEngineManager s_sharedScriptEngineManager;
        return &s_sharedScriptEngineManager;
    }
    VXScriptEngine* getScriptEngine() const { return m_pScriptEngine; }

private:
    VXScriptEngineManager() : m_pScriptEngine(nullptr) {}

    VXScriptEngine* m_pScriptEngine;
};

/** A script handler held on behalf of an object; tells the engine when it is no longer used. */
class VXScriptHandlerEntry : public VXObject {
public:
    static VXScriptHandlerEntry* create(int nHandler);
    virtual ~VXScriptHandlerEntry();

    int getHandler() const { return m_nHandler; }
    int getEntryId() const { return m_nEntryId; }

protected:
    explicit VXScriptHandlerEntry(int nHandler);

    int m_nHandler;
    int m_nEntryId;
};

/** A layer's script touch registration. */
class VXTouchScriptHandlerEntry : public VXScriptHandlerEntry {
public:
    static VXTouchScriptHandlerEntry* create(int nHandler, bool bIsMultiTouches, int nPriority,
                                             bool bSwallowsTouches);

    bool isMultiTouches() const { return m_bIsMultiTouches; }
    int getPriority() const { return m_nPriority; }
    bool getSwallowsTouches() const { return m_bSwallowsTouches; }

private:
    VXTouchScriptHandlerEntry(int nHandler, bool bIsMultiTouches, int nPriority, bool bSwallowsTouches);

    bool m_bIsMultiTouches;
    int m_nPriority;
    bool m_bSwallowsTouches;
};

NS_VX_END

#endif  // VEXA_SCRIPT_SUPPORT_VXSCRIPTSUPPORT_H
