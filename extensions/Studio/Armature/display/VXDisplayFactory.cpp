/*
 * Builds the node for one display slot of a bone and keeps the bone's current node moving.
 * createDisplay dispatches on the slot's display type to the sprite, armature or particle builder,
 * and each stores the node it makes in the slot. updateDisplay runs every frame on the bone's
 * current render node. A skin and the slot's collider detector are refreshed only when dirty,
 * while a nested armature or particle system is stepped every frame. Sprite pivots and contours
 * come from the shared armature data manager.
 */
#include "Studio/Armature/display/VXDisplayFactory.h"

#include <string>

#include "Studio/Armature/VXArmature.h"
#include "Studio/Armature/VXBone.h"
#include "Studio/Armature/datas/VXArmatureData.h"
#include "Studio/Armature/datas/VXBoneData.h"
#include "Studio/Armature/datas/VXSpriteDisplayData.h"
#include "Studio/Armature/datas/VXTextureData.h"
#include "Studio/Armature/display/VXDecorativeDisplay.h"
#include "Studio/Armature/display/VXDisplayManager.h"
#include "Studio/Armature/display/VXSkin.h"
#include "Studio/Armature/physics/VXColliderDetector.h"
#include "Studio/Armature/utils/VXArmatureDataManager.h"
#include "Studio/Armature/utils/VXArmatureDefine.h"
#include "Studio/Armature/utils/VXTransformHelp.h"
#include "particle_nodes/VXParticleSystemQuad.h"
#include "platform/VXCommon.h"

namespace vexa {
namespace extension {

namespace {
// head.png, head and head.jpg all name the image head; a.b/c names a.
std::string withoutExtension(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
}  // namespace

void VXDisplayFactory::createDisplay(VXBone* bone, VXDecorativeDisplay* decoDisplay) {
    // The slot must carry display data, since it is read unchecked; a type outside the three
    // leaves the slot without a node.
    switch (decoDisplay->getDisplayData()->displayType) {
        case VX_DISPLAY_SPRITE: createSpriteDisplay(bone, decoDisplay); break;
        case VX_DISPLAY_ARMATURE: createArmatureDisplay(bone, decoDisplay); break;
        case VX_DISPLAY_PARTICLE: createParticleDisplay(bone, decoDisplay); break;
        default: break;
    }
}

void VXDisplayFactory::updateDisplay(VXBone* bone, float dt, bool dirty) {
    VXNode* display = bone->getDisplayRenderNode();
    // A slot whose node was never made gets no update.
    if (!display) return;

    switch (bone->getDisplayRenderNodeType()) {
        case VX_DISPLAY_SPRITE:
            if (dirty) static_cast<VXSkin*>(display)->updateArmatureTransform();
            break;
        case VX_DISPLAY_ARMATURE: updateArmatureDisplay(bone, display, dt); break;
        case VX_DISPLAY_PARTICLE: updateParticleDisplay(bone, display, dt); break;
        default: break;
    }

    if (!dirty) return;
    VXDecorativeDisplay* decoDisplay = bone->getDisplayManager()->getCurrentDecorativeDisplay();
    VXColliderDetector* detector = decoDisplay ? decoDisplay->getColliderDetector() : nullptr;
    if (!detector) return;

    // Contours are relative to the display's pivot.
    VXAffineTransform t = display->nodeToParentTransform();
    // Keeps the display's rotation and scale but moves the translation to where its anchor lands
    // in the parent's space; the armature's own transform is then appended.
    const VXPoint anchor = VXPointApplyAffineTransform(display->getAnchorPointInPoints(), t);
    t.tx = anchor.x;
    t.ty = anchor.y;
    if (VXArmature* armature = bone->getArmature()) t = VXAffineTransformConcat(t, armature->nodeToParentTransform());
    detector->updateTransform(t);
}

void VXDisplayFactory::createSpriteDisplay(VXBone* bone, VXDecorativeDisplay* decoDisplay) {
    VXDisplayData* displayData = decoDisplay->getDisplayData();
    const std::string textureName = withoutExtension(displayData->displayName);

    VXSkin* skin = textureName.empty() ? VXSkin::create() : VXSkin::createWithSpriteFrameName((textureName + ".png").c_str());
    // Stored before the null check, so a skin that fails to load clears the slot rather than
    // leaving an older node.
    decoDisplay->setDisplay(skin);
    if (!skin) return;

    skin->setBone(bone);
    // The raw display name is passed, extension and all, and is stripped again there.
    initSpriteDisplay(bone, decoDisplay, displayData->displayName.c_str(), skin);

    VXArmature* armature = bone->getArmature();
    if (!armature) return;
    VXArmatureData* armatureData = armature->getArmatureData();
    // Newer data gives each sprite display its own offset from the bone; older data has none, so
    // the bone's rest transform and colour serve as skin data. Without an armature, no skin data
    // is set.
    if (armatureData && armatureData->dataVersion >= VERSION_COMBINED) {
        // Display data read as a sprite display always carries its skin data; any other
        // record of this type is placed at its bone.
        VXSpriteDisplayData* spriteData = dynamic_cast<VXSpriteDisplayData*>(displayData);
        if (spriteData) {
            skin->setSkinData(spriteData->skinData);
        } else {
            VXBaseData atBone;
            skin->setSkinData(atBone);
        }
    } else {
        skin->setSkinData(*bone->getBoneData());
    }
}

void VXDisplayFactory::initSpriteDisplay(VXBone* bone, VXDecorativeDisplay* decoDisplay, const char* displayName,
                                         VXSkin* skin) {
    // A null name is read as empty; the lookup uses the stripped name, so head.png finds the
    // texture data named head.
    const std::string textureName = withoutExtension(displayName ? displayName : "");
    VXTextureData* textureData = VXArmatureDataManager::sharedArmatureDataManager()->getTextureData(textureName.c_str());
    if (!textureData) return;

    skin->setAnchorPoint(VXPoint(textureData->pivotX, textureData->pivotY));

    // A slot without contours keeps a null detector, which updateDisplay then skips.
    if (textureData->contourDataList.count() > 0) {
        VXColliderDetector* detector = VXColliderDetector::create(bone);
        detector->addContourDataList(&textureData->contourDataList);
        decoDisplay->setColliderDetector(detector);
    }
}

void VXDisplayFactory::createArmatureDisplay(VXBone* bone, VXDecorativeDisplay* decoDisplay) {
    const std::string& name = decoDisplay->getDisplayData()->displayName;

    // An armature shown inside itself would nest without end.
    for (VXBone* outer = bone; outer != nullptr;) {
        VXArmature* armature = outer->getArmature();
        if (!armature) break;
        if (armature->getName() == name) {
            VXLog("VXDisplayFactory: armature %s cannot show itself in bone %s (display left empty)", name.c_str(),
                  bone->getName().c_str());
            return;
        }
        outer = armature->getParentBone();
    }

    VXArmature* armature = VXArmature::create(name.c_str(), bone);
    // Stored even if creation returned null, which clears the slot.
    decoDisplay->setDisplay(armature);
}

void VXDisplayFactory::updateArmatureDisplay(VXBone* bone, VXNode* display, float dt) {
    (void)bone;
    VXArmature* armature = static_cast<VXArmature*>(display);
    armature->sortAllChildren();
    armature->update(dt);
}

void VXDisplayFactory::createParticleDisplay(VXBone* bone, VXDecorativeDisplay* decoDisplay) {
    VXParticleSystemQuad* system = VXParticleSystemQuad::create(decoDisplay->getDisplayData()->displayName.c_str());
    // A file that does not load returns before setDisplay, so the slot keeps whatever node it
    // held.
    if (!system) return;

    // Detaches the system from any earlier parent before the new link is set.
    system->removeFromParent();
    // A parent link only: the armature draws the system itself.
    if (VXArmature* armature = bone->getArmature()) system->setParent(armature);
    decoDisplay->setDisplay(system);
}

void VXDisplayFactory::updateParticleDisplay(VXBone* bone, VXNode* display, float dt) {
    VXBaseData node;
    // Decomposes the bone's armature-space transform into a fresh record each call, matching the
    // system's parent link to the armature; rotation and skew are left unused.
    VXTransformHelp::matrixToNode(bone->nodeToArmatureTransform(), node);
    display->setPosition(VXPoint(node.x, node.y));
    display->setScaleX(node.scaleX);
    display->setScaleY(node.scaleY);
    display->update(dt);
}

}  // namespace extension
}  // namespace vexa
