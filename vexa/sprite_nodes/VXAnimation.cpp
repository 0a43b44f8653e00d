/*
 * Holds an animation's frame list, each frame's delay units and the running total of those units,
 * which getDuration multiplies by the seconds per unit. Frames, sprite frames and user info are
 * reference-counted: the setters retain the new object before releasing the old one. copyWithZone
 * fills either the zone's object or a new one.
 */
#include "sprite_nodes/VXAnimation.h"

#include "foundation/VXArray.h"
#include "foundation/VXDictionary.h"
#include "sprite_nodes/VXSpriteFrame.h"

NS_VX_BEGIN

VXAnimationFrame::VXAnimationFrame() : m_pSpriteFrame(nullptr), m_fDelayUnits(0.0f), m_pUserInfo(nullptr) {}

VXAnimationFrame::~VXAnimationFrame() {
    VX_SAFE_RELEASE(m_pSpriteFrame);
    VX_SAFE_RELEASE(m_pUserInfo);
}

// Retaining first keeps the new sprite frame alive when releasing the old one would drop its last
// other reference.
void VXAnimationFrame::setSpriteFrame(VXSpriteFrame* pSpriteFrame) {
    if (pSpriteFrame == m_pSpriteFrame) return;
    VX_SAFE_RETAIN(pSpriteFrame);
    VX_SAFE_RELEASE(m_pSpriteFrame);
    m_pSpriteFrame = pSpriteFrame;
}

void VXAnimationFrame::setUserInfo(VXDictionary* pUserInfo) {
    if (pUserInfo == m_pUserInfo) return;
    VX_SAFE_RETAIN(pUserInfo);
    VX_SAFE_RELEASE(m_pUserInfo);
    m_pUserInfo = pUserInfo;
}

VXObject* VXAnimationFrame::copyWithZone(VXZone* pZone) {
    VXAnimationFrame* pCopy =
        (pZone && pZone->m_pCopyObject) ? static_cast<VXAnimationFrame*>(pZone->m_pCopyObject) : new VXAnimationFrame();
    // The copy is autoreleased so that the setter's retain is the only lasting reference the new
    // frame holds.
    pCopy->setSpriteFrame(m_pSpriteFrame ? static_cast<VXSpriteFrame*>(m_pSpriteFrame->copy()->autorelease()) : nullptr);
    pCopy->setDelayUnits(m_fDelayUnits);
    if (m_pUserInfo) pCopy->setUserInfo(static_cast<VXDictionary*>(m_pUserInfo->copy()->autorelease()));
    return pCopy;
}

VXAnimation::VXAnimation()
    : m_fTotalDelayUnits(0.0f), m_fDelayPerUnit(0.0f), m_pFrames(nullptr), m_bRestoreOriginalFrame(false), m_uLoops(0) {}

VXAnimation::~VXAnimation() { VX_SAFE_RELEASE(m_pFrames); }

VXAnimation* VXAnimation::create() {
    VXAnimation* pAnimation = new VXAnimation();
    pAnimation->initWithAnimationFrames(nullptr, 0.0f, 1);
    pAnimation->autorelease();
    return pAnimation;
}

VXAnimation* VXAnimation::create(VXArray* animationFrames, float delayPerUnit, unsigned int loops) {
    VXAnimation* pAnimation = new VXAnimation();
    pAnimation->initWithAnimationFrames(animationFrames, delayPerUnit, loops);
    pAnimation->autorelease();
    return pAnimation;
}

bool VXAnimation::initWithAnimationFrames(VXArray* animationFrames, float delayPerUnit, unsigned int loops) {
    m_fDelayPerUnit = delayPerUnit;
    m_uLoops = loops;
    // A null array gives an empty one, so m_pFrames is never null after this line.
    setFrames(animationFrames ? VXArray::createWithArray(animationFrames) : VXArray::create());

    VXObject* pObject = nullptr;
    VXARRAY_FOREACH(m_pFrames, pObject) {
        // Entries that are not animation frames stay in the array but add nothing to the total;
        // frames of 1, 2 and 1 delay units give a total of 4.
        if (VXAnimationFrame* pFrame = dynamic_cast<VXAnimationFrame*>(pObject)) {
            m_fTotalDelayUnits += pFrame->getDelayUnits();
        }
    }
    return true;
}

void VXAnimation::addSpriteFrame(VXSpriteFrame* pFrame) {
    VXAnimationFrame* pAnimationFrame = new VXAnimationFrame();
    pAnimationFrame->setSpriteFrame(pFrame);
    pAnimationFrame->setDelayUnits(1.0f);
    // Creates the array when the animation was never initialised.
    if (!m_pFrames) setFrames(VXArray::create());
    m_pFrames->addObject(pAnimationFrame);
    pAnimationFrame->release();
    m_fTotalDelayUnits += 1.0f;
}

// A total of 4 units at 0.1 s per unit gives 0.4 s.
float VXAnimation::getDuration() { return m_fTotalDelayUnits * m_fDelayPerUnit; }

void VXAnimation::setFrames(VXArray* pFrames) {
    if (pFrames == m_pFrames) return;
    VX_SAFE_RETAIN(pFrames);
    VX_SAFE_RELEASE(m_pFrames);
    m_pFrames = pFrames;
}

VXObject* VXAnimation::copyWithZone(VXZone* pZone) {
    VXAnimation* pCopy =
        (pZone && pZone->m_pCopyObject) ? static_cast<VXAnimation*>(pZone->m_pCopyObject) : new VXAnimation();
    // init adds to the copy's current total, which is 0 for a new object.
    pCopy->initWithAnimationFrames(m_pFrames, m_fDelayPerUnit, m_uLoops);
    pCopy->setRestoreOriginalFrame(m_bRestoreOriginalFrame);
    return pCopy;
}

NS_VX_END
