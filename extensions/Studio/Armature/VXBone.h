// One bone of an armature: its description, the values its tween writes each frame, its
// displays, its place in the bone tree and the transform that places its display in the
// armature's space. Bones are children of their armature (for z-order and colour cascading)
// but are never visited: the armature draws their displays itself. The bone tree lives in
// each bone's children array, without parent-node links.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_VXBONE_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_VXBONE_H

#include <string>

#include "base_nodes/VXNode.h"

namespace vexa {
namespace extension {

class VXArmature;
class VXBaseData;
class VXBoneData;
class VXDisplayManager;
class VXFrameData;
class VXTween;

class VXBone : public VXNodeRGBA {
public:
    /** An unnamed bone, autoreleased. */
    static VXBone* create();
    /** Autoreleased, or null when `init` fails. */
    static VXBone* create(const char* name);

    VXBone();
    virtual ~VXBone();

    virtual bool init();
    /** Takes the name (when not null) and makes fresh tween data, tween, display manager,
     *  world info and a placeholder bone data. */
    virtual bool init(const char* name);

    /** Appends the bone to this bone's child bones (once) and makes this bone its parent. */
    virtual void addChildBone(VXBone* child);
    virtual void setParentBone(VXBone* parent) { m_pParentBone = parent; }
    virtual VXBone* getParentBone() { return m_pParentBone; }
    using VXNodeRGBA::removeFromParent;
    /** Detaches the bone from its parent bone, with its own subtree when `recursion`. */
    virtual void removeFromParent(bool recursion);
    /** Only for a child bone: detaches it (and, with `recursion`, its subtree), clears its
     *  parent bone and its current display. */
    virtual void removeChildBone(VXBone* bone, bool recursion);

    /** Recomputes the world transform when this bone or an ancestor changed, moves the
     *  display and updates the child bones. */
    virtual void update(float dt);

    /** Makes the node's real colour white and takes the parent's as the displayed colour. */
    virtual void updateDisplayedColor(const vxColor3B& parentColor);
    virtual void updateDisplayedOpacity(unsigned char parentOpacity);
    virtual void setColor(const vxColor3B& color);
    virtual void setOpacity(unsigned char opacity);
    /** Gives the display the displayed colour and opacity times the animated colour. */
    virtual void updateColor();

    /** The tween data's z-order, plus the rest z-order from data version 0.3 on. */
    virtual void updateZOrder();
    /** Reorders the bone among the armature's children only when the value changes. */
    virtual void setZOrder(int zOrder);

    VXTween* getTween() { return m_pTween; }

    virtual void setTransformDirty(bool dirty) { m_bBoneTransformDirty = dirty; }
    virtual bool isTransformDirty() { return m_bBoneTransformDirty; }

    /** The transform within the armature's space. */
    virtual VXAffineTransform nodeToArmatureTransform() { return m_tWorldTransform; }
    /** The armature-space transform followed by the armature's node-to-world transform. */
    virtual VXAffineTransform nodeToWorldTransform();

    /** The current display's node and type (3: none). */
    VXNode* getDisplayRenderNode();
    int getDisplayRenderNodeType();
    void changeDisplayWithIndex(int index, bool force);

    /** The current display's collider bodies, or null without a detector. */
    virtual VXArray* getColliderBodyList();

    virtual void setBlendFunc(const vxBlendFunc& blendFunc);
    virtual vxBlendFunc getBlendFunc() { return m_sBlendFunc; }
    virtual void setBlendDirty(bool dirty) { m_bBlendDirty = dirty; }
    virtual bool isBlendDirty() { return m_bBlendDirty; }

    virtual VXBoneData* getBoneData() { return m_pBoneData; }
    /** Retained; takes its name and rest z-order and rebuilds the display list from it. */
    virtual void setBoneData(VXBoneData* boneData);
    virtual VXArmature* getArmature() { return m_pArmature; }
    /** Takes the armature's movement player, data version and parent bone. */
    virtual void setArmature(VXArmature* armature);
    virtual VXArmature* getChildArmature() { return m_pChildArmature; }
    /** The nested armature shown by this bone; retained. */
    virtual void setChildArmature(VXArmature* childArmature);
    virtual VXDisplayManager* getDisplayManager() const { return m_pDisplayManager; }
    /** Owned from then on. */
    virtual void setDisplayManager(VXDisplayManager* displayManager);
    virtual bool getIgnoreMovementBoneData() const { return m_bIgnoreMovementBoneData; }
    /** When set, a movement without a track for this bone leaves it shown and posed. */
    virtual void setIgnoreMovementBoneData(bool ignore) { m_bIgnoreMovementBoneData = ignore; }
    /** Places the world info in the parent's space. */
    virtual void applyParentTransform(VXBone* parent);
    virtual VXFrameData* getTweenData() const { return m_pTweenData; }
    virtual const std::string& getName() const { return m_strName; }
    virtual void setName(std::string name) { m_strName = std::move(name); }
    /** The world transform decomposed. */
    virtual VXBaseData* getWorldInfo() const { return m_pWorldInfo; }

protected:
    VXBoneData* m_pBoneData;
    VXArmature* m_pArmature;
    VXArmature* m_pChildArmature;
    VXDisplayManager* m_pDisplayManager;
    bool m_bIgnoreMovementBoneData;
    VXTween* m_pTween;
    VXFrameData* m_pTweenData;
    std::string m_strName;
    VXBone* m_pParentBone;
    bool m_bBoneTransformDirty;
    VXAffineTransform m_tWorldTransform;
    VXBaseData* m_pWorldInfo;
    /** For a bone of a nested armature: the outer bone that shows that armature. */
    VXBone* m_pArmatureParentBone;
    float m_fDataVersion;
    vxBlendFunc m_sBlendFunc;
    bool m_bBlendDirty;

private:
    friend class VXTween;
    /** From data version 0.3 on the tween data holds the rest transform combined in once
     *  the bone has been recomputed; recomputing again before the tween writes new values
     *  must not add it a second time. */
    bool m_bTweenDataCombined;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_VXBONE_H
