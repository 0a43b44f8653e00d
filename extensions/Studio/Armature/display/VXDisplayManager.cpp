/*
 * Keeps, for one bone, a list of display slots built from its bone data, with each slot's node
 * made up front by the display factory, and switches which slot is current. changeDisplayWithIndex
 * checks the index and passes the chosen slot to setCurrentDecorativeDisplay. That method moves
 * collider activity from the old slot to the new one, detaches and releases the old node, and
 * retains the new one. It also links a nested armature to the bone or restarts a particle system,
 * and copies the bone's colour, opacity and the stored visibility onto the new node.
 * initDisplayList resets the current node, type and index before it replaces the list, and the
 * destructor releases them.
 */
#include "Studio/Armature/display/VXDisplayManager.h"

#include "Studio/Armature/VXArmature.h"
#include "Studio/Armature/VXBone.h"
#include "Studio/Armature/datas/VXBoneData.h"
#include "Studio/Armature/datas/VXDisplayData.h"
#include "Studio/Armature/display/VXDecorativeDisplay.h"
#include "Studio/Armature/display/VXDisplayFactory.h"
#include "Studio/Armature/physics/VXColliderDetector.h"
#include "particle_nodes/VXParticleSystemQuad.h"
#include "platform/VXCommon.h"

namespace vexa {
namespace extension {

// Display type VX_DISPLAY_MAX and index -1 both mean nothing is shown yet; visibility starts true,
// so the first node shown is visible.
VXDisplayManager::VXDisplayManager()
    : m_pDecoDisplayList(nullptr),
      m_pDisplayRenderNode(nullptr),
      m_eDisplayType(VX_DISPLAY_MAX),
      m_pCurrentDecoDisplay(nullptr),
      m_iDisplayIndex(-1),
      m_bForceChangeDisplay(false),
      m_bVisible(true),
      m_pBone(nullptr) {}

// The current slot pointer is only borrowed from the list, so it is just cleared; the retained
// render node is detached from its parent before this manager's reference is dropped.
VXDisplayManager::~VXDisplayManager() {
    VX_SAFE_RELEASE_NULL(m_pDecoDisplayList);
    m_pCurrentDecoDisplay = nullptr;
    if (m_pDisplayRenderNode) {
        m_pDisplayRenderNode->removeFromParentAndCleanup(true);
        VX_SAFE_RELEASE_NULL(m_pDisplayRenderNode);
    }
}

// The bone is stored first because initDisplayList passes m_pBone to the display factory for every
// slot.
bool VXDisplayManager::init(VXBone* bone) {
    m_pBone = bone;
    initDisplayList(bone->getBoneData());
    return true;
}

void VXDisplayManager::initDisplayList(VXBoneData* boneData) {
    // The current slot belongs to the old list: take it off before the list goes.
    if (m_pCurrentDecoDisplay || m_pDisplayRenderNode) {
        if (m_pDisplayRenderNode) m_pDisplayRenderNode->removeFromParentAndCleanup(true);
        setCurrentDecorativeDisplay(nullptr);
        // Reset to -1 so that a later changeDisplayWithIndex with the old index is not skipped as
        // unchanged.
        m_iDisplayIndex = -1;
    }

    VX_SAFE_RELEASE_NULL(m_pDecoDisplayList);
    // A fresh empty list is made even when boneData is null, so count and objectAtIndex elsewhere
    // always have a list to read.
    m_pDecoDisplayList = new VXArray();
    m_pDecoDisplayList->init();

    if (!boneData) return;

    VXObject* object = nullptr;
    // Slots follow the bone data's order, so display index i is displayDataList entry i; three
    // display data give indices 0 to 2.
    VXARRAY_FOREACH(&boneData->displayDataList, object) {
        VXDecorativeDisplay* decoDisplay = VXDecorativeDisplay::create();
        decoDisplay->setDisplayData(static_cast<VXDisplayData*>(object));
        VXDisplayFactory::createDisplay(m_pBone, decoDisplay);
        m_pDecoDisplayList->addObject(decoDisplay);
    }
}

void VXDisplayManager::changeDisplayWithIndex(int index, bool force) {
    // Stored before the equality test, so asking again for the current index still updates the
    // force flag.
    m_bForceChangeDisplay = force;
    if (index == m_iDisplayIndex) return;

    // With 2 slots, any index of 2 or more is logged and refused, and m_iDisplayIndex keeps its
    // old value.
    if (index >= static_cast<int>(m_pDecoDisplayList->count())) {
        VXLog("VXDisplayManager: bone %s has no display %d (%u displays)", m_pBone ? m_pBone->getName().c_str() : "",
              index, m_pDecoDisplayList->count());
        return;
    }

    m_iDisplayIndex = index;

    // A negative index such as -1 is recorded and the current node is taken off its parent; the
    // slot is cleared only when a node exists.
    if (index < 0) {
        if (m_pDisplayRenderNode) {
            m_pDisplayRenderNode->removeFromParentAndCleanup(true);
            setCurrentDecorativeDisplay(nullptr);
        }
        return;
    }

    setCurrentDecorativeDisplay(static_cast<VXDecorativeDisplay*>(m_pDecoDisplayList->objectAtIndex(index)));
}

void VXDisplayManager::setCurrentDecorativeDisplay(VXDecorativeDisplay* decoDisplay) {
    // Only the current slot's detector stays active, so collider vertices are recomputed only for
    // the display being shown.
    if (m_pCurrentDecoDisplay && m_pCurrentDecoDisplay->getColliderDetector()) {
        m_pCurrentDecoDisplay->getColliderDetector()->setActive(false);
    }
    m_pCurrentDecoDisplay = decoDisplay;
    if (m_pCurrentDecoDisplay && m_pCurrentDecoDisplay->getColliderDetector()) {
        m_pCurrentDecoDisplay->getColliderDetector()->setActive(true);
    }

    // A null slot yields no node, which takes the branch below that resets the type.
    VXNode* displayRenderNode = m_pCurrentDecoDisplay ? m_pCurrentDecoDisplay->getDisplay() : nullptr;
    if (m_pDisplayRenderNode) {
        // An outgoing nested armature is unlinked from the bone before its node is detached.
        if (dynamic_cast<VXArmature*>(m_pDisplayRenderNode)) m_pBone->setChildArmature(nullptr);
        m_pDisplayRenderNode->removeFromParentAndCleanup(true);
        // Balances the retain taken below when this node became current.
        m_pDisplayRenderNode->release();
    }

    m_pDisplayRenderNode = displayRenderNode;
    // With no node, the type goes back to VX_DISPLAY_MAX, so getDisplayRenderNodeType reports
    // none.
    if (!m_pDisplayRenderNode) {
        m_eDisplayType = VX_DISPLAY_MAX;
        return;
    }

    if (VXArmature* armature = dynamic_cast<VXArmature*>(m_pDisplayRenderNode)) {
        m_pBone->setChildArmature(armature);
        armature->setParentBone(m_pBone);
    } else if (VXParticleSystemQuad* particles = dynamic_cast<VXParticleSystemQuad*>(m_pDisplayRenderNode)) {
        particles->resetSystem();
    }

    // Any node with the colour protocol takes the bone's displayed colour and opacity now, so a
    // display that is switched in starts with the bone's current tint.
    if (VXRGBAProtocol* rgba = dynamic_cast<VXRGBAProtocol*>(m_pDisplayRenderNode)) {
        rgba->setColor(m_pBone->getDisplayedColor());
        rgba->setOpacity(m_pBone->getDisplayedOpacity());
    }

    m_pDisplayRenderNode->retain();
    // The stored visibility is applied to every node that is switched in, so a hidden bone display
    // stays hidden across switches.
    m_pDisplayRenderNode->setVisible(m_bVisible);

    // The type comes from the slot's display data, not from the node's class.
    m_eDisplayType = m_pCurrentDecoDisplay->getDisplayData()->displayType;
}

VXDecorativeDisplay* VXDisplayManager::getDecorativeDisplayByIndex(int index) {
    // Both ends are checked, unlike in changeDisplayWithIndex, so -1 or count gives null.
    if (index < 0 || index >= static_cast<int>(m_pDecoDisplayList->count())) return nullptr;
    return static_cast<VXDecorativeDisplay*>(m_pDecoDisplayList->objectAtIndex(index));
}

void VXDisplayManager::setVisible(bool visible) {
    if (!m_pDisplayRenderNode) return;
    m_bVisible = visible;
    m_pDisplayRenderNode->setVisible(visible);
}

VXRect VXDisplayManager::getBoundingBox() {
    if (!m_pDisplayRenderNode) return VXRect(0, 0, 0, 0);
    return m_pDisplayRenderNode->boundingBox();
}

bool VXDisplayManager::containPoint(VXPoint& point) {
    // A hidden manager, no chosen index or no slot never hits; only sprite displays are tested
    // further.
    if (!m_bVisible || m_iDisplayIndex < 0 || !m_pCurrentDecoDisplay) return false;
    if (m_pCurrentDecoDisplay->getDisplayData()->displayType != VX_DISPLAY_SPRITE) return false;

    // The tested node is the display's child of tag 0; a display without one is never hit.
    VXNode* tested = m_pDisplayRenderNode ? m_pDisplayRenderNode->getChildByTag(0) : nullptr;
    if (!tested) return false;
    // The world point is converted into the child's space; for a child of content size 40 by 20,
    // local (10, 5) hits and (50, 5) misses.
    const VXPoint local = tested->convertToNodeSpace(point);
    const VXSize& size = tested->getContentSize();
    return VXRect(0, 0, size.width, size.height).containsPoint(local);
}

bool VXDisplayManager::containPoint(float x, float y) {
    // Wraps the coordinates so that both overloads share one test.
    VXPoint point(x, y);
    return containPoint(point);
}

}  // namespace extension
}  // namespace vexa
