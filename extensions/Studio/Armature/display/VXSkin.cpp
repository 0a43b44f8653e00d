/*
 * A sprite that places itself by its own skin transform combined with its bone's armature-space
 * transform, instead of through scene-graph parents. setSkinData copies the data, sets scale, skew
 * as rotation, and position on the node, and caches the resulting node-to-parent transform as the
 * skin transform. It then calls updateArmatureTransform, which writes skin then bone (then
 * armature, when batched) into the node transform and marks it clean. updateTransform turns that
 * transform into quad corners and appends the quad to the atlas that setBone took from the
 * armature for the skin's texture.
 */
#include "Studio/Armature/display/VXSkin.h"

#include "Studio/Armature/VXArmature.h"
#include "Studio/Armature/VXBone.h"
#include "platform/VXCommon.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "textures/VXTextureAtlas.h"

namespace vexa {
namespace extension {

namespace {
// Degrees per radian, that is 180 / pi.
constexpr float kRadiansToDegrees = 57.29578f;
}

// A failed init deletes the skin, so callers get null instead of a half-built object.
VXSkin* VXSkin::create() {
    VXSkin* skin = new VXSkin();
    if (skin->init()) {
        skin->autorelease();
        return skin;
    }
    delete skin;
    return nullptr;
}

VXSkin* VXSkin::createWithSpriteFrameName(const char* spriteFrameName) {
    VXSkin* skin = new VXSkin();
    if (skin->initWithSpriteFrameName(spriteFrameName)) {
        skin->autorelease();
        return skin;
    }
    delete skin;
    return nullptr;
}

// With an identity skin transform, the skin sits exactly at its bone until setSkinData runs.
VXSkin::VXSkin() : m_pBone(nullptr), m_pArmature(nullptr), m_tSkinTransform(VXAffineTransformMakeIdentity()) {}

VXSkin::~VXSkin() {}

bool VXSkin::initWithSpriteFrameName(const char* spriteFrameName) {
    VXSpriteFrame* frame =
        spriteFrameName ? VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName) : nullptr;
    // A null name and an unknown name both fail here and leave the display name empty.
    if (!frame) {
        VXLog("VXSkin: no sprite frame named %s", spriteFrameName ? spriteFrameName : "(null)");
        return false;
    }
    const bool result = initWithSpriteFrame(frame);
    // The name is recorded even when initWithSpriteFrame fails.
    m_strDisplayName = spriteFrameName;
    return result;
}

bool VXSkin::initWithFile(const char* filename) {
    const bool result = VXSprite::initWithFile(filename);
    // A null file name is stored as an empty string, since std::string cannot be built from null.
    m_strDisplayName = filename ? filename : "";
    return result;
}

void VXSkin::setSkinData(const VXBaseData& data) {
    m_sSkinData.copy(&data);

    setScaleX(m_sSkinData.scaleX);
    setScaleY(m_sSkinData.scaleY);
    // Skews are radians, node rotations degrees.
    setRotationX(m_sSkinData.skewX * kRadiansToDegrees);
    // A skewX of 0.5 radians gives rotationX +28.65 degrees; a skewY of 0.5 gives rotationY
    // -28.65.
    setRotationY(-m_sSkinData.skewY * kRadiansToDegrees);
    setPosition(VXPoint(m_sSkinData.x, m_sSkinData.y));

    // Taken after all the setters, so the cached skin transform holds the full offset of the skin
    // from its bone.
    m_tSkinTransform = nodeToParentTransform();
    updateArmatureTransform();
}

void VXSkin::updateArmatureTransform() {
    // Concat applies the skin transform first, then the bone's: a skin offset of (10, 0) under a
    // bone translated by (100, 50) lands at (110, 50).
    m_sTransform = m_pBone ? VXAffineTransformConcat(m_tSkinTransform, m_pBone->nodeToArmatureTransform())
                           : m_tSkinTransform;
    // When the armature is batched, the quad must also carry the armature's own placement.
    if (m_pArmature && m_pArmature->getBatchNode()) {
        m_sTransform = VXAffineTransformConcat(m_sTransform, m_pArmature->nodeToParentTransform());
    }
    // The written transform is the node's until it is written again.
    m_bTransformDirty = false;
    // The inverse is now stale because the forward transform changed.
    m_bInverseDirty = true;
}

void VXSkin::updateTransform() {
    if (!isVisible()) {
        // A hidden skin still writes a quad, with all four corners at the origin, so it draws
        // nothing but still takes its slot in the atlas.
        m_sQuad.bl.vertices = m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = {0, 0, 0};
    } else {
        const VXAffineTransform& t = m_sTransform;
        // The corners span the sprite rect from its offset: with offset (2, 3) and size 10 by 20,
        // x runs from 2 to 12 and y from 3 to 23, and each corner is mapped by the affine
        // transform.
        const float x1 = m_obOffsetPosition.x;
        const float y1 = m_obOffsetPosition.y;
        const float x2 = x1 + m_obRect.size.width;
        const float y2 = y1 + m_obRect.size.height;
        const float z = m_fVertexZ;
        m_sQuad.bl.vertices = {x1 * t.a + y1 * t.c + t.tx, x1 * t.b + y1 * t.d + t.ty, z};
        m_sQuad.br.vertices = {x2 * t.a + y1 * t.c + t.tx, x2 * t.b + y1 * t.d + t.ty, z};
        m_sQuad.tr.vertices = {x2 * t.a + y2 * t.c + t.tx, x2 * t.b + y2 * t.d + t.ty, z};
        m_sQuad.tl.vertices = {x1 * t.a + y2 * t.c + t.tx, x1 * t.b + y2 * t.d + t.ty, z};
    }

    // Appended after the quads already written in this frame.
    if (m_pobTextureAtlas) m_pobTextureAtlas->updateQuad(&m_sQuad, m_pobTextureAtlas->getTotalQuads());
}

VXAffineTransform VXSkin::nodeToWorldTransform() {
    const VXAffineTransform t = nodeToParentTransform();
    // Skins have no scene parent, so world space is reached through the armature; without an
    // armature, the node transform stands as the world transform.
    return m_pArmature ? VXAffineTransformConcat(t, m_pArmature->nodeToWorldTransform()) : t;
}

void VXSkin::setBone(VXBone* bone) {
    m_pBone = bone;
    // A null bone, or a bone with no armature, only sets the bone and leaves the armature and
    // atlas as they were.
    if (VXArmature* armature = bone ? bone->getArmature() : nullptr) {
        m_pArmature = armature;
        // Uses the current texture to pick the armature's atlas, so the skin must already hold its
        // texture when setBone is called.
        setTextureAtlas(armature->getTexureAtlasWithTexture(m_pobTexture));
    }
}

}  // namespace extension
}  // namespace vexa
