/*
 * Implements the scene-graph node: its transform properties, its children, its life-cycle
 * callbacks, and its ties to the shared scheduler, action manager, script engine and components.
 * Setters of position, scale, rotation, skew, anchor and content size mark the cached
 * node-to-parent transform and its inverse dirty. nodeToParentTransform and parentToNodeTransform
 * rebuild those caches lazily. Children sit in an array that visit sorts by z-order, then order of
 * arrival, only when the reorder flag is set; it draws negative-z children first, then the node,
 * then the rest. addChild, removeChild and the onEnter/onExit pairs keep the running flag, parent
 * pointer and paused state of schedules and actions in step, and VXNodeRGBA adds colour and
 * opacity that cascade to children when enabled.
 */
#include "base_nodes/VXNode.h"

#include <cmath>

#include "VXCamera.h"
#include "VXDirector.h"
#include "VXScheduler.h"
#include "actions/VXActionManager.h"
#include "base_nodes/vxForEachChild.h"
#include "base_nodes/vxRGBACascade.h"
#include "effects/VXGridBase.h"
#include "platform/VXCommon.h"
#include "script_support/VXScriptSupport.h"
#include "shaders/VXGLProgram.h"
#include "support/component/VXComponentContainer.h"
#include "vmath/vmGLMatrix.h"

NS_VX_BEGIN

// Handed out by addChild and reorderChild; a larger value sorts after equal-z siblings.
static unsigned int s_globalOrderOfArrival = 1;

// π/180 as a 32-bit float.
static const float kDegreesToRadians = 0.017453292f;

namespace {

// Looked up afresh on each use; it can be null when no engine is set.
VXScriptEngine* scriptEngine() { return VXScriptEngineManager::sharedManager()->getScriptEngine(); }

}  // namespace

// The identity matrices are placeholders: both dirty flags start set, so the first
// nodeToParentTransform builds the real matrix from the properties.
VXNode::VXNode()
    : m_fRotationX(0.0f),
      m_fRotationY(0.0f),
      m_fScaleX(1.0f),
      m_fScaleY(1.0f),
      m_fVertexZ(0.0f),
      m_obPosition(VXPointZero),
      m_fSkewX(0.0f),
      m_fSkewY(0.0f),
      m_obAnchorPointInPoints(VXPointZero),
      m_obAnchorPoint(VXPointZero),
      m_obContentSize(VXSizeZero),
      m_sAdditionalTransform(VXAffineTransformMakeIdentity()),
      m_sTransform(VXAffineTransformMakeIdentity()),
      m_sInverse(VXAffineTransformMakeIdentity()),
      m_pCamera(nullptr),
      m_pGrid(nullptr),
      m_nZOrder(0),
      m_pChildren(nullptr),
      m_pParent(nullptr),
      m_nTag(kVXNodeTagInvalid),
      m_pUserData(nullptr),
      m_pUserObject(nullptr),
      m_pShaderProgram(nullptr),
      m_eGLServerState(0),
      m_uOrderOfArrival(0),
      m_pScheduler(nullptr),
      m_pActionManager(nullptr),
      m_bRunning(false),
      m_bTransformDirty(true),
      m_bInverseDirty(true),
      m_bAdditionalTransformDirty(false),
      m_bVisible(true),
      m_bIgnoreAnchorPointForPosition(false),
      m_bReorderChildDirty(false),
      m_nScriptHandler(0),
      m_nUpdateScriptHandler(0),
      m_eScriptType(kVXScriptTypeNone),
      m_pComponentContainer(nullptr) {
    VXDirector* pDirector = VXDirector::sharedDirector();
    m_pActionManager = pDirector->getActionManager();
    // The node holds its own references to the director's managers and releases them in the
    // destructor, after its components are removed.
    VX_SAFE_RETAIN(m_pActionManager);
    m_pScheduler = pDirector->getScheduler();
    VX_SAFE_RETAIN(m_pScheduler);

    if (VXScriptEngine* pEngine = scriptEngine()) {
        // The script type decides whether scriptNodeEvent forwards life-cycle events to the
        // engine.
        m_eScriptType = pEngine->scriptType();
    }
    // The node owns the container outright and deletes it in the destructor.
    m_pComponentContainer = new VXComponentContainer(this);
}

VXNode::~VXNode() {
    unregisterScriptHandler();
    if (m_nUpdateScriptHandler) {
        // The update handler is released here because unregisterScriptHandler releases only the
        // node-event handler.
        if (VXScriptEngine* pEngine = scriptEngine()) pEngine->releaseHandler(m_nUpdateScriptHandler);
    }

    // Before the scheduler is released: removing the components unschedules this node's update,
    // and after the director's purge this node may hold the scheduler's last reference.
    m_pComponentContainer->removeAll();
    VX_SAFE_DELETE(m_pComponentContainer);

    VX_SAFE_RELEASE(m_pActionManager);
    VX_SAFE_RELEASE(m_pScheduler);
    VX_SAFE_RELEASE(m_pCamera);
    VX_SAFE_RELEASE(m_pGrid);
    VX_SAFE_RELEASE(m_pShaderProgram);
    VX_SAFE_RELEASE(m_pUserObject);

    // Children outlive this node only through other references; they must not point back.
    if (m_pChildren) {
        for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
            VXNode* pChild = static_cast<VXNode*>(m_pChildren->data->arr[i]);
            if (pChild) pChild->m_pParent = nullptr;
        }
    }
    VX_SAFE_RELEASE(m_pChildren);
}

// If init fails the node is deleted and null is returned; otherwise the caller gets an
// autoreleased node.
VXNode* VXNode::create() {
    VXNode* pRet = new VXNode();
    if (pRet->init()) {
        pRet->autorelease();
    } else {
        VX_SAFE_DELETE(pRet);
    }
    return pRet;
}

bool VXNode::init() { return true; }

void VXNode::update(float dt) {
    if (m_nUpdateScriptHandler) {
        // Scripted update ticks run before the components' updates.
        scriptEngine()->scheduleTick(m_nUpdateScriptHandler, dt, this);
    }
    if (!m_pComponentContainer->isEmpty()) {
        m_pComponentContainer->visit(dt);
    }
}

// Plain properties.

void VXNode::setZOrder(int z) {
    // The z is stored before the parent reorders; reorderChild stores it again and hands out a new
    // order of arrival.
    _setZOrder(z);
    if (m_pParent) {
        m_pParent->reorderChild(this, z);
    }
}

void VXNode::_setZOrder(int z) { m_nZOrder = z; }
int VXNode::getZOrder() { return m_nZOrder; }

void VXNode::setVertexZ(float vertexZ) { m_fVertexZ = vertexZ; }
float VXNode::getVertexZ() { return m_fVertexZ; }

void VXNode::setScaleX(float scaleX) {
    m_fScaleX = scaleX;
    m_bTransformDirty = m_bInverseDirty = true;
}
float VXNode::getScaleX() { return m_fScaleX; }

void VXNode::setScaleY(float scaleY) {
    m_fScaleY = scaleY;
    m_bTransformDirty = m_bInverseDirty = true;
}
float VXNode::getScaleY() { return m_fScaleY; }

void VXNode::setScale(float scale) {
    m_fScaleX = m_fScaleY = scale;
    m_bTransformDirty = m_bInverseDirty = true;
}
// Only the x scale is reported, so with unequal scales this hides the y scale.
float VXNode::getScale() { return m_fScaleX; }

void VXNode::setScale(float scaleX, float scaleY) {
    m_fScaleX = scaleX;
    m_fScaleY = scaleY;
    m_bTransformDirty = m_bInverseDirty = true;
}

void VXNode::setPosition(const VXPoint& position) {
    m_obPosition = position;
    m_bTransformDirty = m_bInverseDirty = true;
}
const VXPoint& VXNode::getPosition() { return m_obPosition; }

void VXNode::setPosition(float x, float y) { setPosition(VXPoint(x, y)); }

void VXNode::getPosition(float* x, float* y) {
    *x = m_obPosition.x;
    *y = m_obPosition.y;
}

void VXNode::setPositionX(float x) { setPosition(VXPoint(x, m_obPosition.y)); }
float VXNode::getPositionX() { return m_obPosition.x; }
void VXNode::setPositionY(float y) { setPosition(VXPoint(m_obPosition.x, y)); }
float VXNode::getPositionY() { return m_obPosition.y; }

void VXNode::setSkewX(float fSkewX) {
    m_fSkewX = fSkewX;
    m_bTransformDirty = m_bInverseDirty = true;
}
float VXNode::getSkewX() { return m_fSkewX; }

void VXNode::setSkewY(float fSkewY) {
    m_fSkewY = fSkewY;
    m_bTransformDirty = m_bInverseDirty = true;
}
float VXNode::getSkewY() { return m_fSkewY; }

void VXNode::setAnchorPoint(const VXPoint& point) {
    // Only a real change recomputes the anchor in points and dirties the transform. Example:
    // anchor (0.5, 0.5) on a 100 × 40 content size gives (50, 20).
    if (!point.equals(m_obAnchorPoint)) {
        m_obAnchorPoint = point;
        m_obAnchorPointInPoints =
            VXPoint(m_obContentSize.width * m_obAnchorPoint.x, m_obContentSize.height * m_obAnchorPoint.y);
        m_bTransformDirty = m_bInverseDirty = true;
    }
}
const VXPoint& VXNode::getAnchorPoint() { return m_obAnchorPoint; }
const VXPoint& VXNode::getAnchorPointInPoints() { return m_obAnchorPointInPoints; }

void VXNode::setContentSize(const VXSize& size) {
    // The anchor in points depends on the content size, so a change here rescales it.
    if (!size.equals(m_obContentSize)) {
        m_obContentSize = size;
        m_obAnchorPointInPoints =
            VXPoint(m_obContentSize.width * m_obAnchorPoint.x, m_obContentSize.height * m_obAnchorPoint.y);
        m_bTransformDirty = m_bInverseDirty = true;
    }
}
const VXSize& VXNode::getContentSize() { return m_obContentSize; }

void VXNode::setVisible(bool visible) { m_bVisible = visible; }
bool VXNode::isVisible() { return m_bVisible; }

void VXNode::setRotation(float fRotation) {
    m_fRotationX = m_fRotationY = fRotation;
    m_bTransformDirty = m_bInverseDirty = true;
}
// Returns the X rotation; after setRotationX or setRotationY alone the two can differ.
float VXNode::getRotation() { return m_fRotationX; }

void VXNode::setRotationX(float fRotationX) {
    m_fRotationX = fRotationX;
    m_bTransformDirty = m_bInverseDirty = true;
}
float VXNode::getRotationX() { return m_fRotationX; }

void VXNode::setRotationY(float fRotationY) {
    m_fRotationY = fRotationY;
    m_bTransformDirty = m_bInverseDirty = true;
}
float VXNode::getRotationY() { return m_fRotationY; }

void VXNode::setOrderOfArrival(unsigned int uOrderOfArrival) { m_uOrderOfArrival = uOrderOfArrival; }
unsigned int VXNode::getOrderOfArrival() { return m_uOrderOfArrival; }

void VXNode::setGLServerState(unsigned int glServerState) { m_eGLServerState = glServerState; }
unsigned int VXNode::getGLServerState() { return m_eGLServerState; }

void VXNode::ignoreAnchorPointForPosition(bool newValue) {
    if (newValue != m_bIgnoreAnchorPointForPosition) {
        m_bIgnoreAnchorPointForPosition = newValue;
        m_bTransformDirty = m_bInverseDirty = true;
    }
}
bool VXNode::isIgnoreAnchorPointForPosition() { return m_bIgnoreAnchorPointForPosition; }

int VXNode::getTag() const { return m_nTag; }
void VXNode::setTag(int nTag) { m_nTag = nTag; }

void* VXNode::getUserData() { return m_pUserData; }
void VXNode::setUserData(void* pUserData) { m_pUserData = pUserData; }

VXObject* VXNode::getUserObject() { return m_pUserObject; }
void VXNode::setUserObject(VXObject* pUserObject) {
    VX_SAFE_RETAIN(pUserObject);
    VX_SAFE_RELEASE(m_pUserObject);
    m_pUserObject = pUserObject;
}

VXGLProgram* VXNode::getShaderProgram() { return m_pShaderProgram; }
void VXNode::setShaderProgram(VXGLProgram* pShaderProgram) {
    VX_SAFE_RETAIN(pShaderProgram);
    VX_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = pShaderProgram;
}

VXGridBase* VXNode::getGrid() { return m_pGrid; }
void VXNode::setGrid(VXGridBase* pGrid) {
    VX_SAFE_RETAIN(pGrid);
    VX_SAFE_RELEASE(m_pGrid);
    m_pGrid = pGrid;
}

VXCamera* VXNode::getCamera() {
    // Created on first request and kept until the destructor; a node that never asks has no
    // camera, and transform then skips it.
    if (!m_pCamera) {
        m_pCamera = new VXCamera();
    }
    return m_pCamera;
}

bool VXNode::isRunning() { return m_bRunning; }

void VXNode::setParent(VXNode* parent) { m_pParent = parent; }
VXNode* VXNode::getParent() { return m_pParent; }

// Children.

void VXNode::childrenAlloc() {
    // The array starts with room for four children and is retained by the node.
    m_pChildren = VXArray::createWithCapacity(4);
    m_pChildren->retain();
}

VXNode* VXNode::getChildByTag(int aTag) {
    if (m_pChildren == nullptr) return nullptr;
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        VXNode* pChild = static_cast<VXNode*>(m_pChildren->data->arr[i]);
        // A null slot ends the search.
        if (pChild == nullptr) break;
        if (pChild->m_nTag == aTag) return pChild;
    }
    return nullptr;
}

VXArray* VXNode::getChildren() { return m_pChildren; }

unsigned int VXNode::getChildrenCount() const { return m_pChildren ? m_pChildren->count() : 0; }

void VXNode::addChild(VXNode* child) {
    if (child == nullptr) {
        VXLog("VXNode::addChild: refused a null child");
        return;
    }
    // Uses the child's own z-order and tag.
    addChild(child, child->m_nZOrder, child->m_nTag);
}

void VXNode::addChild(VXNode* child, int zOrder) {
    if (child == nullptr) {
        VXLog("VXNode::addChild: refused a null child");
        return;
    }
    addChild(child, zOrder, child->m_nTag);
}

void VXNode::addChild(VXNode* child, int zOrder, int tag) {
    if (child == nullptr) {
        VXLog("VXNode::addChild: refused a null child");
        return;
    }
    // A node in two children arrays would be exited, cleaned up and released twice.
    if (child->m_pParent != nullptr) {
        VXLog("VXNode::addChild: refused a child that already has a parent");
        return;
    }

    if (!m_pChildren) {
        childrenAlloc();
    }
    insertChild(child, zOrder);
    child->m_nTag = tag;
    child->setParent(this);
    // Each add takes the next value of a global counter, so a later child sorts after earlier
    // siblings of equal z.
    child->setOrderOfArrival(s_globalOrderOfArrival++);

    // A running parent brings the child into the running state at once; otherwise the child enters
    // when the parent does.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void VXNode::insertChild(VXNode* child, int z) {
    m_bReorderChildDirty = true;
    m_pChildren->addObject(child);
    child->_setZOrder(z);
}

void VXNode::removeFromParent() { removeFromParentAndCleanup(true); }

void VXNode::removeFromParentAndCleanup(bool cleanup) {
    if (m_pParent != nullptr) {
        m_pParent->removeChild(this, cleanup);
    }
}

void VXNode::removeChild(VXNode* child) { removeChild(child, true); }

void VXNode::removeChild(VXNode* child, bool cleanup) {
    if (m_pChildren == nullptr || child == nullptr) {
        return;
    }
    // A node that is not a child here is ignored.
    if (m_pChildren->containsObject(child)) {
        detachChild(child, cleanup);
    }
}

void VXNode::removeChildByTag(int tag) { removeChildByTag(tag, true); }

void VXNode::removeChildByTag(int tag, bool cleanup) {
    VXNode* child = getChildByTag(tag);
    if (child) {
        removeChild(child, cleanup);
    }
}

void VXNode::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void VXNode::removeAllChildrenWithCleanup(bool cleanup) {
    if (m_pChildren && m_pChildren->count() > 0) {
        // Each child is exited, optionally cleaned up and unparented before the array is emptied
        // in one step.
        vxForEachChild(m_pChildren, [&](VXNode* pChild) {
            if (m_bRunning) {
                pChild->onExitTransitionDidStart();
                pChild->onExit();
            }
            if (cleanup) {
                pChild->cleanup();
            }
            pChild->setParent(nullptr);
        });
        m_pChildren->removeAllObjects();
    }
}

void VXNode::detachChild(VXNode* child, bool doCleanup) {
    // The child is exited before cleanup and before it is unparented and taken out of the array,
    // the reverse of addChild's order.
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) {
        child->cleanup();
    }
    child->setParent(nullptr);
    m_pChildren->removeObject(child);
}

void VXNode::reorderChild(VXNode* child, int zOrder) {
    // The child is not moved now; the next visit sorts it, and its fresh order of arrival places
    // it after siblings of equal z.
    m_bReorderChildDirty = true;
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->_setZOrder(zOrder);
}

void VXNode::sortAllChildren() {
    if (!m_bReorderChildDirty) {
        return;
    }
    if (m_pChildren && m_pChildren->count() > 1) {
        // Insertion sort: linear on an already sorted array, and stable for equal keys.
        const int length = static_cast<int>(m_pChildren->data->num);
        VXNode** x = reinterpret_cast<VXNode**>(m_pChildren->data->arr);
        for (int i = 1; i < length; i++) {
            VXNode* tempItem = x[i];
            int j = i - 1;
            // Example: children with (z, arrival) (0, 5), (−1, 7), (0, 3) sort to (−1, 7), (0, 3),
            // (0, 5).
            while (j >= 0 && (tempItem->m_nZOrder < x[j]->m_nZOrder ||
                              (tempItem->m_nZOrder == x[j]->m_nZOrder &&
                               tempItem->m_uOrderOfArrival < x[j]->m_uOrderOfArrival))) {
                x[j + 1] = x[j];
                j = j - 1;
            }
            x[j + 1] = tempItem;
        }
    }
    // The flag is cleared even when there was nothing to sort.
    m_bReorderChildDirty = false;
}

// Drawing.

void VXNode::draw() {}

void VXNode::visit() {
    // An invisible node skips its own drawing and its whole subtree, and pushes no matrix.
    if (!m_bVisible) {
        return;
    }
    // The push and pop bracket this node's transform, so each sibling starts from the parent's
    // matrix.
    vmGLPushMatrix();

    if (m_pGrid && m_pGrid->isActive()) {
        m_pGrid->beforeDraw();
    }

    transform();

    if (m_pChildren && m_pChildren->count() > 0) {
        sortAllChildren();
        // The count is re-read after every visit: a child may change its siblings while drawn.
        unsigned int i = 0;
        for (; i < m_pChildren->count(); i++) {
            VXNode* pNode = static_cast<VXNode*>(m_pChildren->data->arr[i]);
            // The children are sorted, so the first child with z of 0 or more, or a null slot,
            // ends the negative run.
            if (pNode && pNode->m_nZOrder < 0) {
                pNode->visit();
            } else {
                break;
            }
        }
        // Children with z of 0 draw after the node itself.
        draw();
        for (; i < m_pChildren->count(); i++) {
            VXNode* pNode = static_cast<VXNode*>(m_pChildren->data->arr[i]);
            if (pNode) {
                pNode->visit();
            }
        }
    } else {
        draw();
    }

    // Drawn nodes keep their relative order among equal-z siblings from now on.
    m_uOrderOfArrival = 0;

    if (m_pGrid && m_pGrid->isActive()) {
        m_pGrid->afterDraw(this);
    }

    vmGLPopMatrix();
}

VXRect VXNode::boundingBox() {
    VXRect rect(0, 0, m_obContentSize.width, m_obContentSize.height);
    // The content rectangle mapped into the parent's coordinates by this node's transform.
    return VXRectApplyAffineTransform(rect, nodeToParentTransform());
}

// Life cycle.

void VXNode::scriptNodeEvent(int event) {
    // Only nodes created while a script engine reported a script type forward events.
    if (m_eScriptType != kVXScriptTypeNone) {
        if (VXScriptEngine* pEngine = scriptEngine()) pEngine->nodeEvent(this, event);
    }
}

void VXNode::onEnter() {
    // Set first, so that a child added by an override's own onEnter is entered only once.
    m_bRunning = true;
    scriptNodeEvent(kVXScriptNodeOnEnter);
    vxForEachChild(m_pChildren, [](VXNode* pChild) {
        // Children that are already running are skipped.
        if (!pChild->isRunning()) pChild->onEnter();
    });
    // Schedules and actions added while the node was not running were added paused; entering
    // resumes them.
    resumeSchedulerAndActions();
}

void VXNode::onEnterTransitionDidFinish() {
    scriptNodeEvent(kVXScriptNodeOnEnterTransitionDidFinish);
    vxForEachChild(m_pChildren, [](VXNode* pChild) { pChild->onEnterTransitionDidFinish(); });
}

void VXNode::onExitTransitionDidStart() {
    // Exit reaches the children first and then the script, the reverse of the enter order.
    vxForEachChild(m_pChildren, [](VXNode* pChild) { pChild->onExitTransitionDidStart(); });
    scriptNodeEvent(kVXScriptNodeOnExitTransitionDidStart);
}

void VXNode::onExit() {
    // Pausing before the flag clears keeps this node's schedules and actions frozen, not removed,
    // until onEnter resumes them.
    pauseSchedulerAndActions();
    m_bRunning = false;
    vxForEachChild(m_pChildren, [](VXNode* pChild) { pChild->onExit(); });
    scriptNodeEvent(kVXScriptNodeOnExit);
}

void VXNode::cleanup() {
    // Unlike onExit, this removes actions and schedules instead of pausing them, and it reaches
    // the whole subtree.
    stopAllActions();
    unscheduleAllSelectors();
    scriptNodeEvent(kVXScriptNodeOnCleanup);
    vxForEachChild(m_pChildren, [](VXNode* pChild) { pChild->cleanup(); });
}

void VXNode::registerScriptHandler(int nHandler) {
    // Any earlier handler is released first, so the node holds one at a time.
    unregisterScriptHandler();
    m_nScriptHandler = nHandler;
}

void VXNode::unregisterScriptHandler() {
    if (m_nScriptHandler) {
        if (VXScriptEngine* pEngine = scriptEngine()) pEngine->releaseHandler(m_nScriptHandler);
        m_nScriptHandler = 0;
    }
}

// Actions.

void VXNode::setActionManager(VXActionManager* actionManager) {
    // Actions are removed from the old manager first, since later stopAction calls would go to the
    // new one.
    if (actionManager != m_pActionManager) {
        stopAllActions();
        VX_SAFE_RETAIN(actionManager);
        VX_SAFE_RELEASE(m_pActionManager);
        m_pActionManager = actionManager;
    }
}

VXActionManager* VXNode::getActionManager() { return m_pActionManager; }

VXAction* VXNode::runAction(VXAction* action) {
    // A node that is not running adds its actions paused, and onEnter resumes them.
    m_pActionManager->addAction(action, this, !m_bRunning);
    return action;
}

void VXNode::stopAction(VXAction* action) { m_pActionManager->removeAction(action); }

void VXNode::stopAllActions() { m_pActionManager->removeAllActionsFromTarget(this); }

// Schedules.

void VXNode::setScheduler(VXScheduler* scheduler) {
    if (scheduler != m_pScheduler) {
        unscheduleAllSelectors();
        VX_SAFE_RETAIN(scheduler);
        VX_SAFE_RELEASE(m_pScheduler);
        m_pScheduler = scheduler;
    }
}

VXScheduler* VXNode::getScheduler() { return m_pScheduler; }

void VXNode::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void VXNode::scheduleUpdateWithPriority(int priority) {
    // Like actions, an update scheduled on a node that is not running starts paused.
    m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

void VXNode::unscheduleUpdate() {
    m_pScheduler->unscheduleUpdateForTarget(this);
    if (m_nUpdateScriptHandler) {
        if (VXScriptEngine* pEngine = scriptEngine()) pEngine->releaseHandler(m_nUpdateScriptHandler);
        m_nUpdateScriptHandler = 0;
    }
}

void VXNode::schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f); }

void VXNode::schedule(SEL_SCHEDULE selector, float interval) {
    m_pScheduler->scheduleSelector(selector, this, interval, kVXRepeatForever, 0.0f, !m_bRunning);
}

void VXNode::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    m_pScheduler->scheduleSelector(selector, this, 0.0f, 0, delay, !m_bRunning);
}

void VXNode::unschedule(SEL_SCHEDULE selector) {
    // A null selector is ignored.
    if (selector == nullptr) {
        return;
    }
    m_pScheduler->unscheduleSelector(selector, this);
}

void VXNode::unscheduleAllSelectors() { m_pScheduler->unscheduleAllForTarget(this); }

void VXNode::pauseSchedulerAndActions() {
    // Only this node is paused; its children are paused by their own onExit.
    m_pScheduler->pauseTarget(this);
    m_pActionManager->pauseTarget(this);
}

void VXNode::resumeSchedulerAndActions() {
    m_pScheduler->resumeTarget(this);
    m_pActionManager->resumeTarget(this);
}

// Components.

bool VXNode::addComponent(VXComponent* pComponent) { return m_pComponentContainer->add(pComponent); }

bool VXNode::removeComponent(const char* pName) { return m_pComponentContainer->remove(pName); }

bool VXNode::removeComponent(VXComponent* pComponent) { return m_pComponentContainer->remove(pComponent); }

void VXNode::removeAllComponents() { m_pComponentContainer->removeAll(); }

// Transforms.

void VXNode::updateTransform() {
    // Only passes the call down the subtree; this node updates nothing of its own.
    vxForEachChild(m_pChildren, [](VXNode* pChild) { pChild->updateTransform(); });
}

VXAffineTransform VXNode::nodeToParentTransform() {
    if (m_bTransformDirty) {
        float x = m_obPosition.x;
        float y = m_obPosition.y;
        // With the anchor ignored, the anchor is added here and the anchor-times-scale adjustment
        // below cancels it, so the node's origin lands on the position.
        if (m_bIgnoreAnchorPointForPosition) {
            x += m_obAnchorPointInPoints.x;
            y += m_obAnchorPointInPoints.y;
        }

        // The X rotation turns the node's y axis and the Y rotation its x axis.
        float cx = 1, sx = 0, cy = 1, sy = 0;
        // Sines and cosines are computed only when a rotation is set.
        if (m_fRotationX || m_fRotationY) {
            const float radiansX = -m_fRotationX * kDegreesToRadians;
            const float radiansY = -m_fRotationY * kDegreesToRadians;
            cx = cosf(radiansX);
            sx = sinf(radiansX);
            cy = cosf(radiansY);
            sy = sinf(radiansY);
        }

        const bool needsSkewMatrix = (m_fSkewX || m_fSkewY);

        // Scaling and rotation act about the anchor point.
        if (!needsSkewMatrix && !m_obAnchorPointInPoints.equals(VXPointZero)) {
            // Example with no rotation and scale 2: anchor (10, 5) moves the origin by (−20, −10),
            // so the anchor point lands on the position.
            x += sx * m_obAnchorPointInPoints.y * m_fScaleY - cy * m_obAnchorPointInPoints.x * m_fScaleX;
            y += -sy * m_obAnchorPointInPoints.x * m_fScaleX - cx * m_obAnchorPointInPoints.y * m_fScaleY;
        }

        // The first two pairs are the node's x and y axes, scaled by scaleX and scaleY and
        // rotated.
        m_sTransform = VXAffineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y);

        if (needsSkewMatrix) {
            const VXAffineTransform skewMatrix = VXAffineTransformMake(
                1.0f, tanf(m_fSkewY * kDegreesToRadians), tanf(m_fSkewX * kDegreesToRadians), 1.0f, 0.0f, 0.0f);
            // With skew, the anchor offset is applied as a node-space translate after the skew
            // instead of the adjustment above.
            m_sTransform = VXAffineTransformConcat(skewMatrix, m_sTransform);
            if (!m_obAnchorPointInPoints.equals(VXPointZero)) {
                m_sTransform =
                    VXAffineTransformTranslate(m_sTransform, -m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y);
            }
        }

        // One-shot: it enters this recomputation only, until set again.
        if (m_bAdditionalTransformDirty) {
            m_sTransform = VXAffineTransformConcat(m_sTransform, m_sAdditionalTransform);
            m_bAdditionalTransformDirty = false;
        }

        m_bTransformDirty = false;
    }
    return m_sTransform;
}

void VXNode::setAdditionalTransform(const VXAffineTransform& additionalTransform) {
    m_sAdditionalTransform = additionalTransform;
    m_bTransformDirty = m_bInverseDirty = true;
    m_bAdditionalTransformDirty = true;
}

VXAffineTransform VXNode::parentToNodeTransform() {
    if (m_bInverseDirty) {
        // The inverse is rebuilt from the forward transform, which recomputes itself first if
        // dirty.
        m_sInverse = VXAffineTransformInvert(nodeToParentTransform());
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

VXAffineTransform VXNode::nodeToWorldTransform() {
    VXAffineTransform t = nodeToParentTransform();
    // Walks up to the root, applying each parent's transform after the child's.
    for (VXNode* p = m_pParent; p != nullptr; p = p->getParent()) {
        t = VXAffineTransformConcat(t, p->nodeToParentTransform());
    }
    return t;
}

// Not cached: each call walks the ancestors and inverts the result.
VXAffineTransform VXNode::worldToNodeTransform() { return VXAffineTransformInvert(nodeToWorldTransform()); }

VXPoint VXNode::convertToNodeSpace(const VXPoint& worldPoint) {
    return __VXPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

VXPoint VXNode::convertToWorldSpace(const VXPoint& nodePoint) {
    return __VXPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

void VXNode::transform() {
    vmMat4 transform4x4;
    const VXAffineTransform tmpAffine = nodeToParentTransform();
    CGAffineToGL(&tmpAffine, transform4x4.mat);
    // The vertex z becomes the z translation of the column-major 4×4 matrix.
    transform4x4.mat[14] = m_fVertexZ;
    vmGLMultMatrix(&transform4x4);

    // An active grid applies the camera itself, after it has drawn.
    if (m_pCamera != nullptr && !(m_pGrid && m_pGrid->isActive())) {
        // The camera is placed about the anchor point: translate to it, locate, translate back.
        const bool translate = (m_obAnchorPointInPoints.x != 0.0f || m_obAnchorPointInPoints.y != 0.0f);
        if (translate) vmGLTranslatef(m_obAnchorPointInPoints.x, m_obAnchorPointInPoints.y, 0);
        m_pCamera->locate();
        if (translate) vmGLTranslatef(-m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y, 0);
    }
}

void VXNode::transformAncestors() {
    if (m_pParent != nullptr) {
        // The root's transform is applied first, so the matrix stack ends holding the parent's
        // full transform.
        m_pParent->transformAncestors();
        m_pParent->transform();
    }
}

// Colour and opacity.

VXNodeRGBA::VXNodeRGBA()
    : m_displayedOpacity(255),
      m_realOpacity(255),
      m_displayedColor(vxWHITE),
      m_realColor(vxWHITE),
      m_bCascadeColorEnabled(false),
      m_bCascadeOpacityEnabled(false) {}

VXNodeRGBA::~VXNodeRGBA() {}

VXNodeRGBA* VXNodeRGBA::create() {
    VXNodeRGBA* pRet = new VXNodeRGBA();
    if (pRet->init()) {
        pRet->autorelease();
    } else {
        VX_SAFE_DELETE(pRet);
    }
    return pRet;
}

bool VXNodeRGBA::init() {
    if (VXNode::init()) {
        // Resets the colour state so a node initialised again starts opaque white with cascading
        // off.
        m_displayedOpacity = m_realOpacity = 255;
        m_displayedColor = m_realColor = vxWHITE;
        m_bCascadeOpacityEnabled = m_bCascadeColorEnabled = false;
        return true;
    }
    return false;
}

unsigned char VXNodeRGBA::getOpacity() { return m_realOpacity; }

unsigned char VXNodeRGBA::getDisplayedOpacity() { return m_displayedOpacity; }

void VXNodeRGBA::setOpacity(unsigned char opacity) {
    m_displayedOpacity = m_realOpacity = opacity;
    // With cascading on, the displayed opacity is recomputed from the parent's and pushed to the
    // children.
    if (m_bCascadeOpacityEnabled) updateDisplayedOpacity(vxInheritedOpacity(m_pParent));
}

void VXNodeRGBA::updateDisplayedOpacity(unsigned char parentOpacity) {
    m_displayedOpacity = vxModulateChannel(m_realOpacity, parentOpacity);
    // Children receive this node's displayed opacity only while cascading is on.
    if (m_bCascadeOpacityEnabled) vxCascadeOpacity(m_pChildren, m_displayedOpacity);
}

bool VXNodeRGBA::isCascadeOpacityEnabled() { return m_bCascadeOpacityEnabled; }

void VXNodeRGBA::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) { m_bCascadeOpacityEnabled = cascadeOpacityEnabled; }

const vxColor3B& VXNodeRGBA::getColor() { return m_realColor; }

const vxColor3B& VXNodeRGBA::getDisplayedColor() { return m_displayedColor; }

void VXNodeRGBA::setColor(const vxColor3B& color) {
    m_displayedColor = m_realColor = color;
    if (m_bCascadeColorEnabled) updateDisplayedColor(vxInheritedColor(m_pParent));
}

void VXNodeRGBA::updateDisplayedColor(const vxColor3B& parentColor) {
    m_displayedColor = vxModulateColor(m_realColor, parentColor);
    if (m_bCascadeColorEnabled) vxCascadeColor(m_pChildren, m_displayedColor);
}

bool VXNodeRGBA::isCascadeColorEnabled() { return m_bCascadeColorEnabled; }

void VXNodeRGBA::setCascadeColorEnabled(bool cascadeColorEnabled) { m_bCascadeColorEnabled = cascadeColorEnabled; }

// Has no effect, and isOpacityModifyRGB reports false for this class.
void VXNodeRGBA::setOpacityModifyRGB(bool bValue) { VX_UNUSED_PARAM(bValue); }

bool VXNodeRGBA::isOpacityModifyRGB() { return false; }

NS_VX_END
