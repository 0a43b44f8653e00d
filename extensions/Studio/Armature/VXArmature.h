// The node that shows one skeletal animation: a tree of bones built from the armature data
// registered under its name, a movement player for the movements of the same name, and the
// drawing of every bone's current display in one pass, in z-order, where the quads of
// consecutive sprite displays over one texture are collected in one atlas and drawn together.
// An armature can be the display of another armature's bone: it is then moved and updated
// by that bone and draws into the outer armature's atlases.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_VXARMATURE_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_VXARMATURE_H

#include <string>

#include "base_nodes/VXNode.h"
#include "foundation/VXDictionary.h"

namespace vexa {

class VXTexture2D;
class VXTextureAtlas;

namespace extension {

class VXArmatureAnimation;
class VXArmatureData;
class VXBatchNode;
class VXBone;

class VXArmature : public VXNodeRGBA, public VXBlendProtocol {
public:
    /** The armature registered under `name`, showing the first key frame of its first
     *  movement; null, with a log line, when no armature data is registered under it. */
    static VXArmature* create(const char* name);
    /** The same, as the display of `parentBone` (a nested armature). */
    static VXArmature* create(const char* name, VXBone* parentBone);

    VXArmature();
    virtual ~VXArmature();

    virtual bool init();
    virtual bool init(const char* name);
    virtual bool init(const char* name, VXBone* parentBone);

    /** Under its parent bone when that is a bone of this armature, else a top bone. The
     *  name must not be taken yet. */
    virtual void addBone(VXBone* bone, const char* parentName);
    /** Null for a name that is not a bone. */
    virtual VXBone* getBone(const char* name) const;
    /** Moves the bone under another parent; a null name only detaches it. */
    virtual void changeBoneParent(VXBone* bone, const char* parentName);
    virtual void removeBone(VXBone* bone, bool recursion);
    /** Every bone, at any depth, by name. */
    VXDictionary* getBoneDic() { return m_pBoneDic; }

    /** The movement player, then the bone tree from the top bones down. */
    virtual void update(float dt);
    virtual void onEnter();
    virtual void onExit();
    /** Draws the bones' displays; the children are not visited. */
    virtual void visit();
    virtual void draw();
    /** The displays' boxes, merged, in the parent's space. */
    virtual VXRect boundingBox();
    /** The node's transform with the bones' origin (the offset point) at its position. */
    virtual VXAffineTransform nodeToParentTransform();

    /** Content size and anchor from the bounding box of the current pose. */
    virtual void updateOffsetPoint();

    virtual void setBlendFunc(vxBlendFunc blendFunc) { m_sBlendFunc = blendFunc; }
    virtual vxBlendFunc getBlendFunc() { return m_sBlendFunc; }

    virtual void setAnimation(VXArmatureAnimation* animation) { m_pAnimation = animation; }
    virtual VXArmatureAnimation* getAnimation() { return m_pAnimation; }

    /** The atlas collecting the quads of `texture`; nested armatures use the outermost one's. */
    virtual VXTextureAtlas* getTexureAtlasWithTexture(VXTexture2D* texture);

    /** Draws the collider bodies of the current displays (a debugging aid). */
    virtual void drawContour();

    virtual VXArmatureData* getArmatureData() const { return m_pArmatureData; }
    /** Retained, so the bones' description outlives its removal from the registry. */
    virtual void setArmatureData(VXArmatureData* data);
    virtual VXBatchNode* getBatchNode() const { return m_pBatchNode; }
    virtual void setBatchNode(VXBatchNode* batchNode) { m_pBatchNode = batchNode; }
    virtual std::string getName() const { return m_strName; }
    virtual void setName(std::string name) { m_strName = std::move(name); }
    virtual VXTextureAtlas* getTextureAtlas() const { return m_pAtlas; }
    virtual void setTextureAtlas(VXTextureAtlas* atlas) { m_pAtlas = atlas; }
    virtual VXBone* getParentBone() { return m_pParentBone; }
    /** Every bone takes the new parent bone as its armature parent bone. */
    virtual void setParentBone(VXBone* parentBone);
    virtual float getVersion() const { return m_fVersion; }
    virtual void setVersion(float version) { m_fVersion = version; }
    /** Set whenever the node's transform is recomputed, cleared after each update. */
    virtual bool getArmatureTransformDirty() const { return m_bArmatureTransformDirty; }

protected:
    /** The bone of that name with its ancestors first; each bone is made once. */
    VXBone* createBone(const char* boneName);
    /** Enables the node's GL state and program and sets the armature's blend function. */
    void setupDrawState();

    VXArmatureData* m_pArmatureData;
    VXBatchNode* m_pBatchNode;
    std::string m_strName;
    /** The atlas collecting quads while drawing; keeps its last value between frames. */
    VXTextureAtlas* m_pAtlas;
    VXBone* m_pParentBone;
    float m_fVersion;
    bool m_bArmatureTransformDirty;
    VXDictionary* m_pBoneDic;
    VXArray* m_pTopBoneList;
    vxBlendFunc m_sBlendFunc;
    VXPoint m_obOffsetPoint;
    VXArmatureAnimation* m_pAnimation;
    /** Texture GL name to VXTextureAtlas. */
    VXDictionary* m_pTextureAtlasDic;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_VXARMATURE_H
