/*
 * Builds an armature's bone tree from registered data, steps it each frame and draws it. init
 * creates the movement player before any bone, poses each bone found in the first movement at its
 * track's first key frame, then sizes the node from the resulting box. update runs the player,
 * then the top bones, each of which updates its own child bones. draw walks the node children in
 * order, collecting consecutive sprite quads that share an atlas and the default blend, and
 * flushing before anything drawn another way. Nested armatures borrow the outer armature's
 * atlases, so their quads join its batches.
 */
#include "Studio/Armature/VXArmature.h"

#include <cmath>
#include <vector>

#include "Studio/Armature/VXBone.h"
#include "Studio/Armature/animation/VXArmatureAnimation.h"
#include "Studio/Armature/animation/VXTween.h"
#include "Studio/Armature/datas/VXAnimationData.h"
#include "Studio/Armature/datas/VXArmatureData.h"
#include "Studio/Armature/datas/VXBoneData.h"
#include "Studio/Armature/datas/VXContourVertex2.h"
#include "Studio/Armature/datas/VXDisplayData.h"
#include "Studio/Armature/datas/VXFrameData.h"
#include "Studio/Armature/datas/VXMovementBoneData.h"
#include "Studio/Armature/datas/VXMovementData.h"
#include "Studio/Armature/display/VXDecorativeDisplay.h"
#include "Studio/Armature/display/VXDisplayManager.h"
#include "Studio/Armature/display/VXSkin.h"
#include "Studio/Armature/physics/ColliderBody.h"
#include "Studio/Armature/utils/VXArmatureDataManager.h"
#include "draw_nodes/VXDrawingPrimitives.h"
#include "effects/VXGridBase.h"
#include "platform/VXCommon.h"
#include "platform/VXGL.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "shaders/vxGLStateCache.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureAtlas.h"
#include "vmath/vmGLMatrix.h"

namespace vexa {
namespace extension {

namespace {
// Name given to, and registered for, an armature made without a name.
const char* const kNewArmatureName = "new_armature";
// Turns degrees into radians for nodeToParentTransform.
constexpr float kDegreesToRadians = 0.017453292f;

// The armature's own premultiplied-alpha blend; a bone with any other blend needs its quad drawn
// apart from the batch.
bool isDefaultBlend(const vxBlendFunc& blend) { return blend.src == GL_ONE && blend.dst == GL_ONE_MINUS_SRC_ALPHA; }

// Particle displays point at the armature as their parent without being its children; a bone
// that leaves, or an armature that dies, must not leave them pointing at it.
void detachParticleDisplays(VXBone* bone, VXArmature* armature) {
    VXDisplayManager* displays = bone->getDisplayManager();
    // Walks the slots by index and stops at the first index for which the manager returns null.
    for (int i = 0; VXDecorativeDisplay* slot = displays->getDecorativeDisplayByIndex(i); ++i) {
        VXNode* node = slot->getDisplay();
        // Only non-bone nodes whose parent is this armature are unlinked; a bone used as a display
        // keeps its parent.
        if (node && node->getParent() == armature && !dynamic_cast<VXBone*>(node)) node->setParent(nullptr);
    }
}

// Draws what the atlas collected and empties it for the next batch.
void flush(VXTextureAtlas* atlas) {
    // Nothing has been batched yet when the atlas is null, so there is nothing to draw.
    if (!atlas) return;
    atlas->drawQuads();
    atlas->removeAllQuads();
}
}  // namespace

// On failure, such as an unregistered name, the object is deleted directly and null returned
// instead of an autoreleased armature.
VXArmature* VXArmature::create(const char* name) {
    VXArmature* armature = new VXArmature();
    if (armature->init(name)) {
        armature->autorelease();
        return armature;
    }
    delete armature;
    return nullptr;
}

VXArmature* VXArmature::create(const char* name, VXBone* parentBone) {
    VXArmature* armature = new VXArmature();
    if (armature->init(name, parentBone)) {
        armature->autorelease();
        return armature;
    }
    delete armature;
    return nullptr;
}

// The armature transform starts dirty, so bones refresh their displays on the first update.
VXArmature::VXArmature()
    : m_pArmatureData(nullptr),
      m_pBatchNode(nullptr),
      m_pAtlas(nullptr),
      m_pParentBone(nullptr),
      m_fVersion(0),
      m_bArmatureTransformDirty(true),
      m_pBoneDic(nullptr),
      m_pTopBoneList(nullptr),
      m_sBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA}),
      m_obOffsetPoint(VXPointZero),
      m_pAnimation(nullptr),
      m_pTextureAtlasDic(nullptr) {}

// Every bone's particle displays are unlinked before the dictionary is emptied, so none keeps
// pointing at this armature once it is gone.
VXArmature::~VXArmature() {
    if (m_pBoneDic) {
        VXDictElement* element = nullptr;
        VXDICT_FOREACH(m_pBoneDic, element) { detachParticleDisplays(static_cast<VXBone*>(element->getObject()), this); }
        m_pBoneDic->removeAllObjects();
        VX_SAFE_RELEASE_NULL(m_pBoneDic);
    }
    if (m_pTopBoneList) {
        m_pTopBoneList->removeAllObjects();
        VX_SAFE_RELEASE_NULL(m_pTopBoneList);
    }
    VX_SAFE_RELEASE_NULL(m_pAnimation);
    VX_SAFE_RELEASE_NULL(m_pTextureAtlasDic);
    VX_SAFE_RELEASE_NULL(m_pArmatureData);
}

// Same as a null name: an empty armature registered under the default name.
bool VXArmature::init() { return init(nullptr); }

bool VXArmature::init(const char* name, VXBone* parentBone) {
    // Set before init(name), because each bone created there reads it through setArmature as its
    // armature parent bone.
    m_pParentBone = parentBone;
    return init(name);
}

bool VXArmature::init(const char* name) {
    if (!VXNodeRGBA::init()) return false;

    // Running init again on a live armature drops the old node children; the dictionaries are
    // rebuilt below.
    removeAllChildren();

    VX_SAFE_RELEASE_NULL(m_pAnimation);
    // The player must exist before any bone, since setArmature hands its animation to each new
    // bone's tween.
    m_pAnimation = new VXArmatureAnimation();
    m_pAnimation->init(this);

    VX_SAFE_RELEASE_NULL(m_pBoneDic);
    m_pBoneDic = new VXDictionary();
    VX_SAFE_RELEASE_NULL(m_pTopBoneList);
    m_pTopBoneList = new VXArray();
    m_pTopBoneList->init();
    VX_SAFE_RELEASE_NULL(m_pTextureAtlasDic);
    m_pTextureAtlasDic = new VXDictionary();

    m_sBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    // A null name becomes empty and takes the new-armature branch below.
    m_strName = name ? name : "";

    VXArmatureDataManager* manager = VXArmatureDataManager::sharedArmatureDataManager();

    if (!m_strName.empty()) {
        VXArmatureData* armatureData = manager->getArmatureData(m_strName.c_str());
        if (!armatureData) {
            VXLog("VXArmature: no armature named %s is registered", m_strName.c_str());
            return false;
        }
        // Set before createBone, which reads every bone description from it.
        setArmatureData(armatureData);

        VXAnimationData* animationData = manager->getAnimationData(m_strName.c_str());
        // Missing movements are only logged; the bones are still built, just left unposed.
        if (!animationData) VXLog("VXArmature: armature %s has no movements", m_strName.c_str());
        m_pAnimation->setAnimationData(animationData);

        // The first pose: the first key frame of the first movement.
        VXMovementData* firstMovement = nullptr;
        if (animationData && !animationData->movementNames.empty()) {
            firstMovement = animationData->getMovement(animationData->movementNames.front().c_str());
        }

        VXDictElement* element = nullptr;
        // Every described bone is created; createBone returns the existing bone when an earlier
        // call already built it as an ancestor.
        VXDICT_FOREACH(&armatureData->boneDataDic, element) {
            VXBone* bone = createBone(element->getStrKey());
            if (!bone || !firstMovement) continue;
            VXMovementBoneData* track = firstMovement->getMovementBoneData(bone->getName().c_str());
            if (!track || track->frameList.count() == 0) continue;
            VXFrameData* frameData = track->getFrameData(0);
            if (!frameData) continue;
            bone->getTweenData()->copy(frameData);
            bone->changeDisplayWithIndex(frameData->displayIndex, false);
        }

        // update(0) computes the pose's transforms and displays, which boundingBox then measures
        // for the offset point.
        update(0);
        updateOffsetPoint();
    } else {
        // The new empty descriptions are registered under the default name, so the manager can
        // find them like any other armature.
        m_strName = kNewArmatureName;

        VXArmatureData* armatureData = VXArmatureData::create();
        armatureData->name = m_strName;
        VXAnimationData* animationData = VXAnimationData::create();
        animationData->name = m_strName;

        manager->addArmatureData(m_strName.c_str(), armatureData);
        manager->addAnimationData(m_strName.c_str(), animationData);

        setArmatureData(armatureData);
        m_pAnimation->setAnimationData(animationData);
    }

    setShaderProgram(VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColor));

    // The armature's colour and opacity reach every bone.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void VXArmature::setArmatureData(VXArmatureData* data) {
    if (data == m_pArmatureData) return;
    VX_SAFE_RETAIN(data);
    VX_SAFE_RELEASE(m_pArmatureData);
    m_pArmatureData = data;
}

// Recursing through the parent chain means a bone is always added after its parent, so addBone can
// find that parent by name.
VXBone* VXArmature::createBone(const char* boneName) {
    if (VXBone* existing = static_cast<VXBone*>(m_pBoneDic->objectForKey(boneName))) return existing;

    VXBoneData* boneData = m_pArmatureData->getBoneData(boneName);
    if (!boneData) {
        VXLog("VXArmature: armature %s has no bone named %s", m_strName.c_str(), boneName);
        return nullptr;
    }

    // Parents first, whatever the order of the description; a chain of parents that leads
    // back to this bone (bad data) makes it a top bone instead of recursing without end.
    const std::string parentName = boneData->parentName;
    bool cyclic = false;
    std::string ancestor = parentName;
    // The walk is capped at one more step than the number of described bones, so a loop that does
    // not pass through this bone also ends. Example: A's parent is B and B's parent is A; making A
    // reads B, then A, and marks A cyclic.
    for (unsigned steps = 0; !ancestor.empty() && steps <= m_pArmatureData->boneDataDic.count(); ++steps) {
        if (ancestor == boneName) {
            cyclic = true;
            break;
        }
        VXBoneData* ancestorData = m_pArmatureData->getBoneData(ancestor.c_str());
        // A parent with no description ends the walk; createBone below then fails for it, and
        // addBone, finding no parent, makes this a top bone.
        if (!ancestorData) break;
        ancestor = ancestorData->parentName;
    }
    if (cyclic) VXLog("VXArmature: bone %s of %s is its own ancestor; made a top bone", boneName, m_strName.c_str());

    VXBone* bone = nullptr;
    if (!parentName.empty() && !cyclic) {
        // Only the side effect matters here: addBone looks the parent up by name.
        createBone(parentName.c_str());
        bone = VXBone::create(boneName);
        addBone(bone, parentName.c_str());
    } else {
        bone = VXBone::create(boneName);
        addBone(bone, "");
    }

    // setBoneData also copies the description's name and z-order onto the node and builds the
    // display list.
    bone->setBoneData(boneData);
    bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
    return bone;
}

void VXArmature::addBone(VXBone* bone, const char* parentName) {
    if (!bone) return;

    // A null, empty or unknown parent name makes a top bone.
    VXBone* parent = parentName ? static_cast<VXBone*>(m_pBoneDic->objectForKey(parentName)) : nullptr;
    if (parent) {
        parent->addChildBone(bone);
    } else {
        m_pTopBoneList->addObject(bone);
    }

    // setArmature gives the bone this armature's player, data version and parent bone.
    bone->setArmature(this);
    m_pBoneDic->setObject(bone, bone->getName());
    // Every bone, at any depth, is a direct node child of the armature; the bone tree itself lives
    // in the bones' own child lists.
    addChild(bone);
}

VXBone* VXArmature::getBone(const char* name) const {
    if (!name || !m_pBoneDic) return nullptr;
    return static_cast<VXBone*>(m_pBoneDic->objectForKey(name));
}

void VXArmature::changeBoneParent(VXBone* bone, const char* parentName) {
    if (!bone) return;

    VXBone* newParent = parentName ? static_cast<VXBone*>(m_pBoneDic->objectForKey(parentName)) : nullptr;
    // A bone placed under itself or its own subtree would update itself without end.
    for (VXBone* b = newParent; b != nullptr; b = b->getParentBone()) {
        if (b == bone) {
            VXLog("VXArmature: bone %s cannot move under its own subtree (%s)", bone->getName().c_str(), parentName);
            return;
        }
    }

    if (VXBone* oldParent = bone->getParentBone()) {
        if (VXArray* siblings = oldParent->getChildren()) siblings->removeObject(bone);
        bone->setParentBone(nullptr);
    }

    // A null name only detaches the bone from its parent bone; whether it is in the top list stays
    // as it was.
    if (!parentName) return;
    if (newParent) {
        // The bone now has a parent bone, so it stops being a top bone.
        newParent->addChildBone(bone);
        if (m_pTopBoneList->containsObject(bone)) m_pTopBoneList->removeObject(bone);
    } else {
        // A name that is not a bone makes it a top bone.
        m_pTopBoneList->addObject(bone);
    }
}

void VXArmature::removeBone(VXBone* bone, bool recursion) {
    if (!bone) return;

    // The player must not step the tween of a bone that is going away.
    if (m_pAnimation) m_pAnimation->m_pTweenList->removeObject(bone->getTween());

    // Particle displays stop pointing at this armature before the bone loses it.
    detachParticleDisplays(bone, this);
    bone->setArmature(nullptr);
    // Unlinks the bone from its parent bone; with recursion, the subtree below it is unlinked as
    // well.
    bone->removeFromParent(recursion);

    if (m_pTopBoneList->containsObject(bone)) m_pTopBoneList->removeObject(bone);
    m_pBoneDic->removeObjectForKey(bone->getName());
    // Last, the bone leaves the armature's node children with cleanup.
    removeChild(bone, true);
}

void VXArmature::update(float dt) {
    // The player is stepped before the bones, so the bone pass sees whatever the player changed in
    // this step.
    m_pAnimation->update(dt);

    // By index: a listener may change the tree during the player's update.
    for (unsigned i = 0; i < m_pTopBoneList->count(); ++i) {
        static_cast<VXBone*>(m_pTopBoneList->objectAtIndex(i))->update(dt);
    }

    // Cleared only after every bone has read it, so bones notice any change to the node transform
    // made since the last update.
    m_bArmatureTransformDirty = false;
}

void VXArmature::onEnter() {
    VXNodeRGBA::onEnter();
    // The armature is stepped only while it is on stage.
    scheduleUpdate();
}

void VXArmature::onExit() {
    VXNodeRGBA::onExit();
    unscheduleUpdate();
}

VXAffineTransform VXArmature::nodeToParentTransform() {
    // Served from the cache while the node transform is clean.
    if (!m_bTransformDirty) return m_sTransform;
    // Marking the armature dirty makes the next bone pass refresh displays for the new transform.
    m_bArmatureTransformDirty = true;

    // The node's own transform with the bones' origin moved by the offset point, turned and
    // scaled as the node is: the offset joins the position before the anchor is taken off.
    float cx = 1, sx = 0, cy = 1, sy = 0;
    if (m_fRotationX || m_fRotationY) {
        const float radiansX = -m_fRotationX * kDegreesToRadians;
        const float radiansY = -m_fRotationY * kDegreesToRadians;
        cx = cosf(radiansX);
        sx = sinf(radiansX);
        cy = cosf(radiansY);
        sy = sinf(radiansY);
    }
    const VXPoint position = m_obPosition;
    // Example: no rotation, scale 2 and offset (10, 5) move position (100, 100) to (120, 110) for
    // the computation only.
    m_obPosition.x += cy * m_obOffsetPoint.x * m_fScaleX - sx * m_obOffsetPoint.y * m_fScaleY;
    m_obPosition.y += sy * m_obOffsetPoint.x * m_fScaleX + cx * m_obOffsetPoint.y * m_fScaleY;
    VXNodeRGBA::nodeToParentTransform();
    // Restored so getters and later calls see the position the game set.
    m_obPosition = position;
    return m_sTransform;
}

void VXArmature::updateOffsetPoint() {
    // Example: a box with origin (-30, -10) and size 60x40 gives offset (30, 10) and anchor (0.5,
    // 0.25).
    const VXRect rect = boundingBox();
    setContentSize(rect.size);
    m_obOffsetPoint = VXPoint(-rect.origin.x, -rect.origin.y);
    // A zero width or height leaves the anchor unchanged, which also avoids dividing by zero.
    if (rect.size.width != 0 && rect.size.height != 0) {
        setAnchorPoint(VXPoint(m_obOffsetPoint.x / rect.size.width, m_obOffsetPoint.y / rect.size.height));
    }
}

VXRect VXArmature::boundingBox() {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    VXRect box(0, 0, 0, 0);

    VXObject* object = nullptr;
    // Node children that are not bones, such as nodes the game added, are not counted.
    VXARRAY_FOREACH(m_pChildren, object) {
        VXBone* bone = dynamic_cast<VXBone*>(object);
        if (!bone) continue;
        const VXRect r = bone->getDisplayManager()->getBoundingBox();
        // Displays with no area are skipped; if none is left, the box stays zero-sized at the
        // origin.
        if (r.size.width == 0 || r.size.height == 0) continue;
        if (first) {
            minX = r.getMinX();
            minY = r.getMinY();
            maxX = r.getMaxX();
            maxY = r.getMaxY();
            first = false;
        } else {
            minX = std::fmin(r.getMinX(), minX);
            minY = std::fmin(r.getMinY(), minY);
            maxX = std::fmax(r.getMaxX(), maxX);
            maxY = std::fmax(r.getMaxY(), maxY);
        }
        box.setRect(minX, minY, maxX - minX, maxY - minY);
    }

    // The union is in the armature's space and is taken into the parent's with the node transform.
    return VXRectApplyAffineTransform(box, nodeToParentTransform());
}

void VXArmature::visit() {
    if (!m_bVisible) return;
    vmGLPushMatrix();
    if (m_pGrid && m_pGrid->isActive()) m_pGrid->beforeDraw();

    transform();
    // Children are sorted but not visited here; draw reaches the bones' displays and the other
    // children itself.
    sortAllChildren();
    draw();

    m_uOrderOfArrival = 0;
    if (m_pGrid && m_pGrid->isActive()) m_pGrid->afterDraw(this);
    vmGLPopMatrix();
}

// Called again after anything drawn outside the atlas, since that drawing may have changed the
// program and the blend state.
void VXArmature::setupDrawState() {
    vxGLEnable(static_cast<vxGLServerState>(m_eGLServerState));
    if (m_pShaderProgram) {
        m_pShaderProgram->use();
        m_pShaderProgram->setUniformsForBuiltins();
    }
    vxGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
}

void VXArmature::draw() {
    // Only the outermost armature sets GL state and does the final flush; a nested one adds its
    // quads to the batch its parent is collecting.
    const bool outermost = !m_pParentBone && !m_pBatchNode;
    if (outermost) setupDrawState();

    for (unsigned i = 0; m_pChildren && i < m_pChildren->count(); ++i) {
        VXNode* child = static_cast<VXNode*>(m_pChildren->objectAtIndex(i));
        VXBone* bone = dynamic_cast<VXBone*>(child);
        if (!bone) {
            // A node the game added: drawn in child order among the bones.
            flush(m_pAtlas);
            child->visit();
            setupDrawState();
            continue;
        }

        VXNode* node = bone->getDisplayRenderNode();
        if (!node) continue;

        switch (bone->getDisplayRenderNodeType()) {
            case VX_DISPLAY_SPRITE: {
                VXSkin* skin = static_cast<VXSkin*>(node);
                VXTextureAtlas* atlas = skin->getTextureAtlas();
                if (!atlas) break;  // no atlas could be made for its texture

                const vxBlendFunc blend = bone->getBlendFunc();
                const bool special = !isDefaultBlend(blend);
                // A change of atlas ends the current batch, and a non-default blend ends it too,
                // so that bone's quad can be drawn alone.
                if (m_pAtlas != atlas || special) flush(m_pAtlas);
                m_pAtlas = atlas;

                // Example: an atlas with capacity 4 holding 4 quads grows to 8; if it cannot grow,
                // drawing stops for this frame.
                if (m_pAtlas->getCapacity() == m_pAtlas->getTotalQuads() &&
                    !m_pAtlas->resizeCapacity(m_pAtlas->getCapacity() * 2)) {
                    return;
                }
                skin->updateTransform();

                // The atlas now holds only this bone's quad, because the flush above emptied it.
                // The quad is drawn under the bone's blend, then the armature's blend is restored.
                if (special) {
                    vxGLBlendFunc(blend.src, blend.dst);
                    flush(m_pAtlas);
                    vxGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
                }
                break;
            }
            case VX_DISPLAY_ARMATURE: {
                // Drawn into the shared atlases, in this armature's space already.
                VXArmature* armature = static_cast<VXArmature*>(node);
                // Flushes only when the nested armature's last atlas differs, so one shared atlas
                // keeps batching across the boundary.
                if (m_pAtlas != armature->getTextureAtlas()) flush(m_pAtlas);
                armature->draw();
                // Carries on with the atlas the nested armature ended on, whose quads may still be
                // waiting to be drawn.
                m_pAtlas = armature->getTextureAtlas();
                break;
            }
            default:
                // Any other display type is visited as its own node between flushes, after which
                // the armature's state is set again.
                flush(m_pAtlas);
                node->visit();
                setupDrawState();
                break;
        }
    }

    // Draws whatever the last batch still holds.
    if (m_pAtlas && outermost) flush(m_pAtlas);
}

VXTextureAtlas* VXArmature::getTexureAtlasWithTexture(VXTexture2D* texture) {
    // Nested armatures defer to the outer armature, so all quads of one texture gather in one
    // atlas.
    if (m_pParentBone && m_pParentBone->getArmature()) {
        return m_pParentBone->getArmature()->getTexureAtlasWithTexture(texture);
    }

    // Keyed by the texture's GL name. A new atlas starts with room for 4 quads and is grown by
    // draw when full.
    const intptr_t key = texture ? static_cast<intptr_t>(texture->getName()) : 0;
    VXTextureAtlas* atlas = static_cast<VXTextureAtlas*>(m_pTextureAtlasDic->objectForKey(key));
    if (!atlas) {
        atlas = VXTextureAtlas::createWithTexture(texture, 4);
        // An atlas that cannot be made is not cached, so the next call tries again.
        if (atlas) m_pTextureAtlasDic->setObject(atlas, key);
    }
    return atlas;
}

void VXArmature::setParentBone(VXBone* parentBone) {
    // Set first, because setArmature reads it back through getParentBone for each bone.
    m_pParentBone = parentBone;
    VXDictElement* element = nullptr;
    VXDICT_FOREACH(m_pBoneDic, element) { static_cast<VXBone*>(element->getObject())->setArmature(this); }
}

void VXArmature::drawContour() {
    std::vector<VXPoint> points;
    VXDictElement* element = nullptr;
    VXDICT_FOREACH(m_pBoneDic, element) {
        VXBone* bone = static_cast<VXBone*>(element->getObject());
        VXArray* bodies = bone->getColliderBodyList();
        VXObject* object = nullptr;
        VXARRAY_FOREACH(bodies, object) {
            VXArray* vertices = static_cast<ColliderBody*>(object)->getCalculatedVertexList();
            // The point buffer is reused: one closed polygon per collider body, built from its
            // calculated vertices.
            points.clear();
            VXObject* vertexObject = nullptr;
            VXARRAY_FOREACH(vertices, vertexObject) {
                const VXContourVertex2* vertex = static_cast<VXContourVertex2*>(vertexObject);
                points.emplace_back(vertex->x, vertex->y);
            }
            if (!points.empty()) vxDrawPoly(points.data(), static_cast<unsigned>(points.size()), true);
        }
    }
}

}  // namespace extension
}  // namespace vexa
