// The sprite display of a bone. Its transform is not the scene graph's: it is its own skin
// transform followed by the bone's transform within the armature, written straight into the
// node's transform. Skins belong to no parent; the armature asks each one to append its quad
// to the armature's atlas for the skin's texture.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_DISPLAY_VXSKIN_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_DISPLAY_VXSKIN_H

#include <string>

#include "Studio/Armature/datas/VXBaseData.h"
#include "sprite_nodes/VXSprite.h"

namespace vexa {
namespace extension {

class VXArmature;
class VXBone;

class VXSkin : public VXSprite {
public:
    /** An empty skin: no frame, the sprites' white texture, an empty rectangle. */
    static VXSkin* create();
    /** The sprite-frame cache's frame of that name; null when the cache has none. */
    static VXSkin* createWithSpriteFrameName(const char* spriteFrameName);

    VXSkin();
    virtual ~VXSkin();

    /** False, with the display name left empty, when the cache has no such frame. */
    virtual bool initWithSpriteFrameName(const char* spriteFrameName);
    /** Keeps the name whatever the result. */
    virtual bool initWithFile(const char* filename);

    /** The display's transform relative to its bone: sets scale, rotation and position and
     *  recomputes the skin transform. */
    void setSkinData(const VXBaseData& data);
    const VXBaseData& getSkinData() const { return m_sSkinData; }

    /** Skin transform followed by the bone's armature-space transform (and, were the armature
     *  batched, the armature's own). */
    void updateArmatureTransform();
    /** Appends the quad, in armature space, to the skin's atlas; an invisible skin appends a
     *  degenerate one. */
    virtual void updateTransform();
    /** The node transform followed by the armature's node-to-world transform. */
    virtual VXAffineTransform nodeToWorldTransform();

    /** Takes the bone's armature and that armature's atlas for the skin's texture. */
    virtual void setBone(VXBone* bone);
    virtual VXBone* getBone() const { return m_pBone; }
    /** The sprite-frame name or file the skin was made from. */
    std::string getDisplayName() const { return m_strDisplayName; }

private:
    VXBaseData m_sSkinData;
    VXBone* m_pBone;
    VXArmature* m_pArmature;
    VXAffineTransform m_tSkinTransform;
    std::string m_strDisplayName;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_DISPLAY_VXSKIN_H
