/*
 * Keeps one bone's pose and pushes it to its display on each update. The tween data holds the
 * current frame values; update adds the node's own position, scale, skew and rotation, composes
 * them with the parent bone's world info (or, for a top bone of a nested armature, with the outer
 * bone's), builds the world matrix, refreshes the display and then recurses into the child bones.
 * Child bones sit in the inherited children array but are node children of the armature, not of
 * this bone. The display's colour and opacity are the displayed values scaled by the tween data's
 * colour.
 */
#include "Studio/Armature/VXBone.h"

#include "Studio/Armature/VXArmature.h"
#include "Studio/Armature/animation/VXTween.h"
#include "Studio/Armature/datas/VXArmatureData.h"
#include "Studio/Armature/datas/VXBoneData.h"
#include "Studio/Armature/datas/VXFrameData.h"
#include "Studio/Armature/display/VXDecorativeDisplay.h"
#include "Studio/Armature/display/VXDisplayFactory.h"
#include "Studio/Armature/display/VXDisplayManager.h"
#include "Studio/Armature/physics/VXColliderDetector.h"
#include "Studio/Armature/utils/VXArmatureDefine.h"
#include "Studio/Armature/utils/VXTransformHelp.h"
#include "platform/VXGL.h"

namespace vexa {
namespace extension {

VXBone* VXBone::create() { return create(nullptr); }

VXBone* VXBone::create(const char* name) {
    VXBone* bone = new VXBone();
    if (bone->init(name)) {
        bone->autorelease();
        return bone;
    }
    delete bone;
    return nullptr;
}

VXBone::VXBone()
    : m_pBoneData(nullptr),
      m_pArmature(nullptr),
      m_pChildArmature(nullptr),
      m_pDisplayManager(nullptr),
      m_bIgnoreMovementBoneData(false),
      m_pTween(nullptr),
      m_pTweenData(nullptr),
      m_pParentBone(nullptr),
      m_bBoneTransformDirty(true),
      m_tWorldTransform(VXAffineTransformMakeIdentity()),
      m_pWorldInfo(nullptr),
      m_pArmatureParentBone(nullptr),
      m_fDataVersion(0),
      m_sBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA}),
      m_bBlendDirty(false),
      m_bTweenDataCombined(false) {}

VXBone::~VXBone() {
    VX_SAFE_RELEASE(m_pTweenData);

    // Child bones still belong to the armature and may outlive this bone: they must not
    // point back at it. Releasing the array here also keeps the node's own teardown from
    // clearing their links to the armature.
    if (m_pChildren) {
        VXObject* object = nullptr;
        VXARRAY_FOREACH(m_pChildren, object) {
            VXBone* child = static_cast<VXBone*>(object);
            if (child->m_pParentBone == this) child->m_pParentBone = nullptr;
        }
        VX_SAFE_RELEASE_NULL(m_pChildren);
    }

    VX_SAFE_RELEASE(m_pTween);
    VX_SAFE_RELEASE(m_pDisplayManager);
    VX_SAFE_RELEASE(m_pWorldInfo);
    VX_SAFE_RELEASE(m_pBoneData);
    VX_SAFE_RELEASE(m_pChildArmature);
}

bool VXBone::init() { return init(nullptr); }

// Previous members are released and fresh ones made, so init can run again; a null name keeps the
// current name, and the placeholder bone data waits for setBoneData.
bool VXBone::init(const char* name) {
    if (!VXNodeRGBA::init()) return false;
    if (name) m_strName = name;

    VX_SAFE_RELEASE_NULL(m_pTweenData);
    VX_SAFE_RELEASE_NULL(m_pTween);
    VX_SAFE_RELEASE_NULL(m_pDisplayManager);
    VX_SAFE_RELEASE_NULL(m_pWorldInfo);
    VX_SAFE_RELEASE_NULL(m_pBoneData);

    m_pTweenData = new VXFrameData();
    // The fresh tween data has not yet been combined with the rest transform.
    m_bTweenDataCombined = false;

    m_pTween = new VXTween();
    m_pTween->init(this);

    m_pDisplayManager = new VXDisplayManager();
    m_pDisplayManager->init(this);

    m_pWorldInfo = new VXBaseData();

    m_pBoneData = new VXBoneData();
    m_pBoneData->init();
    return true;
}

void VXBone::setBoneData(VXBoneData* boneData) {
    // A null description is ignored; passing the current one again still copies its name and
    // z-order again and rebuilds the display list.
    if (!boneData) return;
    if (boneData != m_pBoneData) {
        boneData->retain();
        VX_SAFE_RELEASE(m_pBoneData);
        m_pBoneData = boneData;
    }
    m_strName = m_pBoneData->name;
    m_nZOrder = m_pBoneData->zOrder;
    m_pDisplayManager->initDisplayList(boneData);
}

void VXBone::setArmature(VXArmature* armature) {
    // Setting an armature gives the tween its player, the bone the data version and the armature's
    // parent bone. A null armature only clears that parent bone; the tween keeps its animation.
    m_pArmature = armature;
    if (m_pArmature) {
        m_pTween->setAnimation(m_pArmature->getAnimation());
        VXArmatureData* data = m_pArmature->getArmatureData();
        if (data) m_fDataVersion = data->dataVersion;
        m_pArmatureParentBone = m_pArmature->getParentBone();
    } else {
        m_pArmatureParentBone = nullptr;
    }
}

void VXBone::update(float dt) {
    // Parents are updated before their children and clear their own flag only after walking them,
    // so a moved parent marks this bone dirty.
    if (m_pParentBone && m_pParentBone->isTransformDirty()) m_bBoneTransformDirty = true;
    if (m_pArmatureParentBone && !m_bBoneTransformDirty) m_bBoneTransformDirty = m_pArmatureParentBone->isTransformDirty();

    if (m_bBoneTransformDirty) {
        // Done once per tween data object; the flag stops a second concatenation on later dirty
        // updates.
        if (m_fDataVersion >= VERSION_COMBINED && !m_bTweenDataCombined) {
            // Key frames are relative to the rest transform (a rest scale of 1 adds nothing).
            VXTransformHelp::nodeConcat(*m_pTweenData, *m_pBoneData);
            m_pTweenData->scaleX -= 1;
            m_pTweenData->scaleY -= 1;
            m_bTweenDataCombined = true;
        }

        // The node's own position, scale, skew and rotation, set by the game, offset the bone.
        m_pWorldInfo->x = m_pTweenData->x + m_obPosition.x;
        m_pWorldInfo->y = m_pTweenData->y + m_obPosition.y;
        m_pWorldInfo->scaleX = m_pTweenData->scaleX * m_fScaleX;
        m_pWorldInfo->scaleY = m_pTweenData->scaleY * m_fScaleY;
        // Example: a node rotation of 30 on both axes adds 30 to skewX and subtracts 30 from
        // skewY.
        m_pWorldInfo->skewX = m_pTweenData->skewX + m_fSkewX + m_fRotationX;
        m_pWorldInfo->skewY = m_pTweenData->skewY + m_fSkewY - m_fRotationY;

        // The parent was updated earlier in the same walk, so its world info is current.
        if (m_pParentBone) {
            applyParentTransform(m_pParentBone);
        } else if (m_pArmatureParentBone) {
            // A top bone of a nested armature: placed relative to the outer bone.
            applyParentTransform(m_pArmatureParentBone);
        }

        VXTransformHelp::nodeToMatrix(*m_pWorldInfo, m_tWorldTransform);

        if (m_pArmatureParentBone && m_pArmature) {
            // A nested armature's bones are taken into the outer bone's space by appending this
            // armature's node transform.
            m_tWorldTransform = VXAffineTransformConcat(m_tWorldTransform, m_pArmature->nodeToParentTransform());
        }
    }

    const bool armatureMoved = m_pArmature && m_pArmature->getArmatureTransformDirty();
    // The display is refreshed when the bone moved or when the armature's node transform changed
    // since the last update.
    VXDisplayFactory::updateDisplay(this, dt, m_bBoneTransformDirty || armatureMoved);

    // By index: a nested armature's listener may change the tree while it is walked.
    for (unsigned i = 0; m_pChildren && i < m_pChildren->count(); ++i) {
        static_cast<VXBone*>(m_pChildren->objectAtIndex(i))->update(dt);
    }

    // Cleared after the children have been updated, since each child checks this bone's state
    // during its own update.
    m_bBoneTransformDirty = false;
}

// Example: a parent matrix with a=2, b=0, c=0, d=2 and a parent world position of (10, 0) take a
// child at (3, 4) to (16, 8). Scales multiply and skews add.
void VXBone::applyParentTransform(VXBone* parent) {
    const float x = m_pWorldInfo->x;
    const float y = m_pWorldInfo->y;
    const VXAffineTransform& t = parent->m_tWorldTransform;
    const VXBaseData* parentInfo = parent->m_pWorldInfo;
    m_pWorldInfo->x = x * t.a + y * t.c + parentInfo->x;
    m_pWorldInfo->y = x * t.b + y * t.d + parentInfo->y;
    m_pWorldInfo->scaleX = m_pWorldInfo->scaleX * parentInfo->scaleX;
    m_pWorldInfo->scaleY = m_pWorldInfo->scaleY * parentInfo->scaleY;
    m_pWorldInfo->skewX = m_pWorldInfo->skewX + parentInfo->skewX;
    m_pWorldInfo->skewY = m_pWorldInfo->skewY + parentInfo->skewY;
}

void VXBone::updateDisplayedColor(const vxColor3B& parentColor) {
    // The bone's own colour is reset to white before the base class takes in the parent's, then
    // the display is recoloured.
    m_realColor = {255, 255, 255};
    VXNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void VXBone::updateDisplayedOpacity(unsigned char parentOpacity) {
    // Same for opacity: the own value is reset to full before the parent's is taken in.
    m_realOpacity = 255;
    VXNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void VXBone::setColor(const vxColor3B& color) {
    // Every colour or opacity change is passed on to the current display.
    VXNodeRGBA::setColor(color);
    updateColor();
}

void VXBone::setOpacity(unsigned char opacity) {
    VXNodeRGBA::setOpacity(opacity);
    updateColor();
}

void VXBone::updateColor() {
    VXRGBAProtocol* rgba = dynamic_cast<VXRGBAProtocol*>(m_pDisplayManager->getDisplayRenderNode());
    // Only a display that takes colour is recoloured. Example: displayed red 200 and tween red 128
    // give 200*128/255 = 100.
    if (!rgba) return;
    const vxColor3B color = {static_cast<GLubyte>(m_displayedColor.r * m_pTweenData->r / 255),
                             static_cast<GLubyte>(m_displayedColor.g * m_pTweenData->g / 255),
                             static_cast<GLubyte>(m_displayedColor.b * m_pTweenData->b / 255)};
    rgba->setColor(color);
    rgba->setOpacity(static_cast<GLubyte>(m_displayedOpacity * m_pTweenData->a / 255));
}

void VXBone::updateZOrder() {
    // Example with combined data: frame z 2 and rest z 5 give 7; older data use the frame's z
    // alone.
    if (m_fDataVersion >= VERSION_COMBINED) {
        setZOrder(m_pTweenData->zOrder + m_pBoneData->zOrder);
    } else {
        setZOrder(m_pTweenData->zOrder);
    }
}

void VXBone::setZOrder(int zOrder) {
    // The base setter, and its reordering, runs only on an actual change.
    if (m_nZOrder != zOrder) VXNode::setZOrder(zOrder);
}

void VXBone::addChildBone(VXBone* child) {
    if (!child) return;
    // The list is created on first use with room for 4 and is retained; adding a child that is
    // already there does nothing.
    if (!m_pChildren) {
        m_pChildren = VXArray::createWithCapacity(4);
        m_pChildren->retain();
    }
    if (m_pChildren->indexOfObject(child) == VX_INVALID_INDEX) {
        m_pChildren->addObject(child);
        child->setParentBone(this);
    }
}

void VXBone::removeChildBone(VXBone* bone, bool recursion) {
    // Does nothing unless bone is a direct child bone of this one.
    if (!bone || !m_pChildren || m_pChildren->indexOfObject(bone) == VX_INVALID_INDEX) return;

    if (recursion) {
        VXArray* grandChildren = bone->m_pChildren;
        // From the end: each removal shortens the array.
        while (grandChildren && grandChildren->count() > 0) {
            VXBone* grandChild = static_cast<VXBone*>(grandChildren->lastObject());
            bone->removeChildBone(grandChild, recursion);
        }
    }

    // The removed bone loses its parent link and its current display.
    bone->setParentBone(nullptr);
    bone->getDisplayManager()->setCurrentDecorativeDisplay(nullptr);
    m_pChildren->removeObject(bone);
}

void VXBone::removeFromParent(bool recursion) {
    // A bone with no parent bone is left as it is; its node and armature links are never touched
    // here.
    if (m_pParentBone) m_pParentBone->removeChildBone(this, recursion);
}

void VXBone::setChildArmature(VXArmature* childArmature) {
    if (m_pChildArmature == childArmature) return;
    // Clearing the child armature first drops that armature's parent bone; setting a new one does
    // not set its parent bone here.
    if (!childArmature && m_pChildArmature) m_pChildArmature->setParentBone(nullptr);
    VX_SAFE_RETAIN(childArmature);
    VX_SAFE_RELEASE(m_pChildArmature);
    m_pChildArmature = childArmature;
}

void VXBone::setDisplayManager(VXDisplayManager* displayManager) {
    if (displayManager == m_pDisplayManager) return;
    // The new manager is retained before the old one is released.
    VX_SAFE_RETAIN(displayManager);
    VX_SAFE_RELEASE(m_pDisplayManager);
    m_pDisplayManager = displayManager;
}

VXAffineTransform VXBone::nodeToWorldTransform() {
    // Without an armature, the bone's own matrix is returned; otherwise the armature's world
    // transform is appended to it.
    if (!m_pArmature) return m_tWorldTransform;
    return VXAffineTransformConcat(m_tWorldTransform, m_pArmature->nodeToWorldTransform());
}

VXNode* VXBone::getDisplayRenderNode() { return m_pDisplayManager->getDisplayRenderNode(); }

int VXBone::getDisplayRenderNodeType() { return m_pDisplayManager->getDisplayRenderNodeType(); }

void VXBone::changeDisplayWithIndex(int index, bool force) { m_pDisplayManager->changeDisplayWithIndex(index, force); }

VXArray* VXBone::getColliderBodyList() {
    // Null when there is no current display or when that display has no collider detector.
    VXDecorativeDisplay* display = m_pDisplayManager->getCurrentDecorativeDisplay();
    if (!display) return nullptr;
    VXColliderDetector* detector = display->getColliderDetector();
    return detector ? detector->getColliderBodyList() : nullptr;
}

void VXBone::setBlendFunc(const vxBlendFunc& blendFunc) {
    // Marked dirty only when src or dst actually changes.
    if (m_sBlendFunc.src != blendFunc.src || m_sBlendFunc.dst != blendFunc.dst) {
        m_sBlendFunc = blendFunc;
        m_bBlendDirty = true;
    }
}

}  // namespace extension
}  // namespace vexa
