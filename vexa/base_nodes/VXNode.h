// The element of the scene graph: every scene, layer, sprite, label, menu and widget is a node.
#ifndef VEXA_BASE_NODES_VXNODE_H
#define VEXA_BASE_NODES_VXNODE_H

#include "foundation/VXAffineTransform.h"
#include "foundation/VXArray.h"
#include "foundation/VXGeometry.h"
#include "foundation/VXObject.h"
#include "VXProtocols.h"

NS_VX_BEGIN

class VXCamera;
class VXGridBase;
class VXGLProgram;
class VXAction;
class VXActionManager;
class VXScheduler;
class VXComponent;
class VXComponentContainer;

/** Tag of a node that was given none. */
enum { kVXNodeTagInvalid = -1 };

/**
 * A node places its content in its parent's space through position, anchor point, scale,
 * rotation and skew; draws its children ordered by z-order and then by order of arrival;
 * and takes part in the life cycle of the running scene: `onEnter` when it becomes part of
 * it, `onExit` when it leaves, `cleanup` when it is done for good. Actions and schedules made
 * on a node that is not running start paused and run once it enters.
 *
 * Walks over the children go in array order and stop at the first null entry. Every virtual
 * operation is called through the table, so overrides act inside these algorithms.
 */
class VXNode : public VXObject {
public:
    VXNode();
    virtual ~VXNode();

    /** A new autoreleased node, or null when `init` fails. */
    static VXNode* create();

    /** Runs the update script handler (when set) and updates the components. Overrides that do
     *  their own work call it to keep components updated. */
    virtual void update(float dt);
    virtual bool init();

    /** Stores the z-order and has the parent re-sort this node among its siblings. */
    virtual void setZOrder(int zOrder);
    /** Stores the z-order only. */
    virtual void _setZOrder(int z);
    virtual int getZOrder();
    /** The GL z of the node's model-view matrix; applied when drawing, not a transform input. */
    virtual void setVertexZ(float vertexZ);
    virtual float getVertexZ();

    virtual void setScaleX(float scaleX);
    virtual float getScaleX();
    virtual void setScaleY(float scaleY);
    virtual float getScaleY();
    virtual void setScale(float scale);
    /** The X scale. */
    virtual float getScale();
    virtual void setScale(float scaleX, float scaleY);

    /** In the parent's space. Every other position setter goes through this one. */
    virtual void setPosition(const VXPoint& position);
    virtual const VXPoint& getPosition();
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y);
    virtual void setPositionX(float x);
    virtual float getPositionX();
    virtual void setPositionY(float y);
    virtual float getPositionY();

    /** Degrees. */
    virtual void setSkewX(float fSkewX);
    virtual float getSkewX();
    virtual void setSkewY(float fSkewY);
    virtual float getSkewY();

    /** Normalised (0..1 of the content size); the point that position and rotation refer to. */
    virtual void setAnchorPoint(const VXPoint& anchorPoint);
    virtual const VXPoint& getAnchorPoint();
    /** Anchor point × content size. */
    virtual const VXPoint& getAnchorPointInPoints();
    /** The untransformed size of the node. */
    virtual void setContentSize(const VXSize& contentSize);
    virtual const VXSize& getContentSize();

    /** An invisible node and its subtree are not drawn. */
    virtual void setVisible(bool visible);
    virtual bool isVisible();

    /** Degrees, clockwise on the screen; sets both the X and the Y rotation. */
    virtual void setRotation(float fRotation);
    /** The X rotation. */
    virtual float getRotation();
    virtual void setRotationX(float fRotationX);
    virtual float getRotationX();
    virtual void setRotationY(float fRotationY);
    virtual float getRotationY();

    virtual void setOrderOfArrival(unsigned int uOrderOfArrival);
    virtual unsigned int getOrderOfArrival();

    virtual void setGLServerState(unsigned int glServerState);
    virtual unsigned int getGLServerState();

    /** When set, the node's anchor point sits at its position (scenes and layers). */
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition();

    // Children.

    /** With the child's current z-order and tag. */
    virtual void addChild(VXNode* child);
    /** With the child's current tag. */
    virtual void addChild(VXNode* child, int zOrder);
    /** Adds (retains) `child`; when this node is running, enters the child. A null child or
     *  one that already has a parent is refused with a log line. */
    virtual void addChild(VXNode* child, int zOrder, int tag);
    /** The first child with this tag, or null. */
    virtual VXNode* getChildByTag(int tag);
    /** The children in drawing order after the last sort, or null before the first child. */
    virtual VXArray* getChildren();
    virtual unsigned int getChildrenCount() const;
    /** Stores the parent without retaining it. */
    virtual void setParent(VXNode* parent);
    virtual VXNode* getParent();
    /** removeFromParentAndCleanup(true). */
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    /** removeChild(child, true). */
    virtual void removeChild(VXNode* child);
    /** Exits the child (when running), cleans it up when asked, and releases it. Nothing when
     *  it is not a child of this node. */
    virtual void removeChild(VXNode* child, bool cleanup);
    virtual void removeChildByTag(int tag);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    /** Gives the child a new z-order and a fresh order of arrival; it moves at the next sort. */
    virtual void reorderChild(VXNode* child, int zOrder);
    /** Sorts the children by z-order, then order of arrival, when a change asks for it. */
    virtual void sortAllChildren();

    /** Draws the node through a grid while the grid is active. Retained. */
    virtual VXGridBase* getGrid();
    virtual void setGrid(VXGridBase* pGrid);

    virtual int getTag() const;
    virtual void setTag(int nTag);
    /** Never freed by the node. */
    virtual void* getUserData();
    virtual void setUserData(void* pUserData);
    /** Retained. */
    virtual VXObject* getUserObject();
    virtual void setUserObject(VXObject* pUserObject);
    /** The program the node draws with. Retained. */
    virtual VXGLProgram* getShaderProgram();
    virtual void setShaderProgram(VXGLProgram* pShaderProgram);

    /** The node's camera, created on first call. */
    virtual VXCamera* getCamera();
    /** True between onEnter and onExit: the node is part of the running scene. */
    virtual bool isRunning();

    virtual void registerScriptHandler(int handler);
    virtual void unregisterScriptHandler();
    int getScriptHandler() const { return m_nScriptHandler; }

    // Life cycle. Removal calls onExitTransitionDidStart, onExit, then (when asked) cleanup;
    // addition to a running parent calls onEnter, then onEnterTransitionDidFinish.

    /** Marks the node running, enters the children that are not running yet, and resumes the
     *  node's actions and schedules. */
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    /** Pauses the node's actions and schedules, clears running, and exits the children. */
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    /** Removes the node's actions and schedules for good, then cleans up the children. */
    virtual void cleanup();

    /** The node's own drawing; empty here. */
    virtual void draw();
    /** Draws the subtree: children with negative z, this node, then the others. */
    virtual void visit();
    /** (0, 0, content size) mapped into the parent's space. */
    virtual VXRect boundingBox();

    /** Moves the node to `actionManager`, removing its actions from the old one. */
    virtual void setActionManager(VXActionManager* actionManager);
    virtual VXActionManager* getActionManager();
    /** Moves the node to `scheduler`, unscheduling everything of it in the old one. */
    virtual void setScheduler(VXScheduler* scheduler);
    virtual VXScheduler* getScheduler();

    /** Calls updateTransform on every child (batched sprites override it). */
    virtual void updateTransform();
    /** Node to parent, cached until a transform input changes. */
    virtual VXAffineTransform nodeToParentTransform();
    /** Parent to node, cached likewise. */
    virtual VXAffineTransform parentToNodeTransform();
    /** Node to world (the running scene's space); not cached. */
    virtual VXAffineTransform nodeToWorldTransform();
    virtual VXAffineTransform worldToNodeTransform();

    /** False when a component of that name is already attached. */
    virtual bool addComponent(VXComponent* pComponent);
    virtual bool removeComponent(const char* pName);
    virtual bool removeComponent(VXComponent* pComponent);
    /** Also stops the node's per-frame update. */
    virtual void removeAllComponents();

    // Actions, on this node's action manager.

    /** Runs `action` on this node (paused until the node is running); returns it. */
    VXAction* runAction(VXAction* action);
    /** Removes the action without stopping it. */
    void stopAction(VXAction* action);
    void stopAllActions();

    // Schedules, on this node's scheduler. Lower priorities run earlier.

    /** Calls update(dt) every frame with priority 0. */
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    /** Every frame until unscheduled. */
    void schedule(SEL_SCHEDULE selector);
    /** Every `interval` seconds until unscheduled. */
    void schedule(SEL_SCHEDULE selector, float interval);
    /** Once, after `delay` seconds. */
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    /** Every timer and the per-frame update. */
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Coordinates.

    /** A world point in this node's space. */
    VXPoint convertToNodeSpace(const VXPoint& worldPoint);
    /** A point of this node's space in world space. */
    VXPoint convertToWorldSpace(const VXPoint& nodePoint);
    /** Enters the next recomputation of the node-to-parent transform, and no later one. */
    void setAdditionalTransform(const VXAffineTransform& additionalTransform);
    /** Multiplies the node's transform onto the current model-view matrix. */
    void transform();
    /** transform() of every ancestor, the root first. */
    void transformAncestors();

protected:
    /** Exits, cleans up (when asked) and releases one child. */
    void detachChild(VXNode* child, bool doCleanup);
    void childrenAlloc();
    void insertChild(VXNode* child, int z);
    /** Hands a life-cycle event to the script engine when the node has a script binding. */
    void scriptNodeEvent(int event);

    float m_fRotationX;
    float m_fRotationY;
    float m_fScaleX;
    float m_fScaleY;
    float m_fVertexZ;
    VXPoint m_obPosition;
    float m_fSkewX;
    float m_fSkewY;
    VXPoint m_obAnchorPointInPoints;
    VXPoint m_obAnchorPoint;
    VXSize m_obContentSize;
    VXAffineTransform m_sAdditionalTransform;
    VXAffineTransform m_sTransform;
    VXAffineTransform m_sInverse;
    VXCamera* m_pCamera;
    VXGridBase* m_pGrid;
    int m_nZOrder;
    VXArray* m_pChildren;
    VXNode* m_pParent;
    int m_nTag;
    void* m_pUserData;
    VXObject* m_pUserObject;
    VXGLProgram* m_pShaderProgram;
    unsigned int m_eGLServerState;
    unsigned int m_uOrderOfArrival;
    VXScheduler* m_pScheduler;
    VXActionManager* m_pActionManager;
    bool m_bRunning;
    bool m_bTransformDirty;
    bool m_bInverseDirty;
    bool m_bAdditionalTransformDirty;
    bool m_bVisible;
    bool m_bIgnoreAnchorPointForPosition;
    bool m_bReorderChildDirty;
    int m_nScriptHandler;
    int m_nUpdateScriptHandler;
    int m_eScriptType;
    VXComponentContainer* m_pComponentContainer;

private:
    VXNode(const VXNode&) = delete;
    VXNode& operator=(const VXNode&) = delete;
};

/**
 * A plain node with colour and opacity. Cascading needs the flag on both sides: a parent
 * pushes its displayed values to its children only when its own flag is set, and a node pulls
 * its parent's values (in setColor and setOpacity) only when the parent's flag is set.
 */
class VXNodeRGBA : public VXNode, public VXRGBAProtocol {
public:
    VXNodeRGBA();
    virtual ~VXNodeRGBA();

    static VXNodeRGBA* create();
    /** Resets colour and opacity to opaque white and both cascade flags to off. */
    virtual bool init();

    virtual unsigned char getOpacity();
    virtual unsigned char getDisplayedOpacity();
    virtual void setOpacity(unsigned char opacity);
    virtual void updateDisplayedOpacity(unsigned char parentOpacity);
    virtual bool isCascadeOpacityEnabled();
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);

    virtual const vxColor3B& getColor();
    virtual const vxColor3B& getDisplayedColor();
    virtual void setColor(const vxColor3B& color);
    virtual void updateDisplayedColor(const vxColor3B& parentColor);
    virtual bool isCascadeColorEnabled();
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);

    /** Nothing here; sprites and labels override both. */
    virtual void setOpacityModifyRGB(bool bValue);
    virtual bool isOpacityModifyRGB();

protected:
    unsigned char m_displayedOpacity;
    unsigned char m_realOpacity;
    vxColor3B m_displayedColor;
    vxColor3B m_realColor;
    bool m_bCascadeColorEnabled;
    bool m_bCascadeOpacityEnabled;
};

NS_VX_END

#endif  // VEXA_BASE_NODES_VXNODE_H
