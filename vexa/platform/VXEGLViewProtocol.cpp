/*
 * Maps design units onto frame pixels and turns the platform's touch batches into VXTouch objects.
 * setFrameSize sets the frame, and setDesignResolutionSize derives the two scales and a centred
 * viewport from it. The viewport, scissor and touch conversions all use those scales and the
 * viewport origin. Touches live in process-wide slots: a begin takes the lowest free slot and
 * records the platform id, a move updates that touch, and end, cancel and cancelAllTouches release
 * the slot. The delegate receives each batch as a VXSet.
 */
#include "platform/VXEGLViewProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "VXDirector.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXInteger.h"
#include "foundation/VXSet.h"
#include "platform/VXGL.h"
#include "touch_dispatcher/EGLTouchDelegate.h"
#include "touch_dispatcher/VXTouch.h"

NS_VX_BEGIN

namespace {

// One set of slots for the whole process: a slot holds the one reference to its touch, bit i
// of the mask is set while slot i is taken, and the dictionary maps a platform id that is
// down to a VXInteger holding its slot.
VXTouch* s_pTouches[kVXMaxTouches] = {};
unsigned int s_indexBitsUsed = 0;

VXDictionary* touchesIntegerDict() {
    // Made on first use and kept for the whole process.
    static VXDictionary* s_TouchesIntergerDict = new VXDictionary();
    return s_TouchesIntergerDict;
}

// The lowest free slot, or -1 when all are taken.
int getUnUsedIndex() {
    for (int i = 0; i < kVXMaxTouches; ++i) {
        if ((s_indexBitsUsed & (1u << i)) == 0) {
            s_indexBitsUsed |= 1u << i;
            return i;
        }
    }
    return -1;
}

void removeUsedIndexBit(int index) {
    if (index >= 0 && index < kVXMaxTouches) {
        s_indexBitsUsed &= ~(1u << index);
    }
}

// The slot of a platform id that is down, or -1.
int slotForId(int id) {
    VXInteger* pIndex = static_cast<VXInteger*>(touchesIntegerDict()->objectForKey(static_cast<intptr_t>(id)));
    return pIndex ? pIndex->getValue() : -1;
}

}  // namespace

VXEGLViewProtocol::VXEGLViewProtocol()
    : m_pDelegate(nullptr),
      m_obScreenSize(0, 0),
      m_obDesignResolutionSize(0, 0),
      m_obViewPortRect(0, 0, 0, 0),
      m_fScaleX(1.0f),
      m_fScaleY(1.0f),
      m_eResolutionPolicy(kResolutionUnKnown) {
    std::memset(m_szViewName, 0, sizeof(m_szViewName));
}

VXEGLViewProtocol::~VXEGLViewProtocol() {}

void VXEGLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) {
    // A zero width or height would divide by zero below, so the call is ignored and the earlier
    // scales, viewport and policy stay in effect.
    if (width == 0.0f || height == 0.0f) {
        return;
    }

    m_obDesignResolutionSize.setSize(width, height);
    // Example: a 960x640 frame with a 480x320 design gives scales 2 and 2, and with a 480x400
    // design gives 2 and 1.6.
    m_fScaleX = m_obScreenSize.width / m_obDesignResolutionSize.width;
    m_fScaleY = m_obScreenSize.height / m_obDesignResolutionSize.height;

    // With scales 2 and 1.6, NoBorder keeps 2 and the viewport overflows the frame, while ShowAll
    // keeps 1.6 and leaves borders.
    switch (resolutionPolicy) {
        case kResolutionNoBorder:
            m_fScaleX = m_fScaleY = std::max(m_fScaleX, m_fScaleY);
            break;
        case kResolutionShowAll:
            m_fScaleX = m_fScaleY = std::min(m_fScaleX, m_fScaleY);
            break;
        case kResolutionFixedHeight:
            m_fScaleX = m_fScaleY;
            // Example: a 960x640 frame with design height 320 gives scale 2, and the width becomes
            // ceil(960 / 2) = 480, so the design width follows the frame's aspect.
            m_obDesignResolutionSize.width = std::ceil(m_obScreenSize.width / m_fScaleX);
            break;
        case kResolutionFixedWidth:
            m_fScaleY = m_fScaleX;
            m_obDesignResolutionSize.height = std::ceil(m_obScreenSize.height / m_fScaleY);
            break;
        default:  // exact fit and anything unknown: the scales stay independent
            break;
    }

    // The viewport is the scaled design rectangle centred on the frame, and its origin goes
    // negative when that rectangle is larger, as under NoBorder. Example: a 960x640 frame, a
    // 480x400 design and ShowAll at 1.6 give a 768x640 viewport at (96, 0).
    float viewPortW = m_obDesignResolutionSize.width * m_fScaleX;
    float viewPortH = m_obDesignResolutionSize.height * m_fScaleY;
    m_obViewPortRect.setRect((m_obScreenSize.width - viewPortW) / 2, (m_obScreenSize.height - viewPortH) / 2,
                             viewPortW, viewPortH);

    m_eResolutionPolicy = resolutionPolicy;

    // The director takes the design size, possibly adapted by the policy above, as its window
    // size, then rebuilds its stats label and GL defaults for it.
    VXDirector* pDirector = VXDirector::sharedDirector();
    pDirector->m_obWinSizeInPoints = getDesignResolutionSize();
    pDirector->createStatsLabel();
    pDirector->setGLDefaultValues();
}

const VXSize& VXEGLViewProtocol::getDesignResolutionSize() const {
    return m_obDesignResolutionSize;
}

const VXSize& VXEGLViewProtocol::getFrameSize() const {
    return m_obScreenSize;
}

void VXEGLViewProtocol::setFrameSize(float width, float height) {
    // Only the sizes are reset: the scales, viewport and policy keep their previous values until
    // the next setDesignResolutionSize.
    m_obDesignResolutionSize = m_obScreenSize = VXSize(width, height);
}

VXSize VXEGLViewProtocol::getVisibleSize() const {
    // Under NoBorder part of the design space is cropped, and the visible part is the frame
    // divided by the common scale. Example: a 960x640 frame, a 480x400 design and scale 2 give a
    // visible size of 480x320 at origin (0, 40).
    if (m_eResolutionPolicy == kResolutionNoBorder) {
        return VXSize(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
    }
    return m_obDesignResolutionSize;
}

VXPoint VXEGLViewProtocol::getVisibleOrigin() const {
    if (m_eResolutionPolicy == kResolutionNoBorder) {
        return VXPoint((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) / 2,
                       (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) / 2);
    }
    return VXPoint(0, 0);
}

void VXEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* pDelegate) {
    m_pDelegate = pDelegate;
}

void VXEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h) {
    // Design units are scaled to pixels and shifted by the viewport origin. The casts truncate
    // toward zero.
    glViewport(static_cast<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
               static_cast<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y),
               static_cast<GLsizei>(w * m_fScaleX), static_cast<GLsizei>(h * m_fScaleY));
}

void VXEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h) {
    glScissor(static_cast<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
              static_cast<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y),
              static_cast<GLsizei>(w * m_fScaleX), static_cast<GLsizei>(h * m_fScaleY));
}

bool VXEGLViewProtocol::isScissorEnabled() {
    return glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
}

VXRect VXEGLViewProtocol::getScissorRect() {
    GLfloat params[4] = {0, 0, 0, 0};
    glGetFloatv(GL_SCISSOR_BOX, params);
    // This inverts setScissorInPoints: subtract the viewport origin from the GL box in pixels,
    // then divide by the scales. Because of the truncation there, fractional inputs do not come
    // back exactly.
    float x = (params[0] - m_obViewPortRect.origin.x) / m_fScaleX;
    float y = (params[1] - m_obViewPortRect.origin.y) / m_fScaleY;
    float w = params[2] / m_fScaleX;
    float h = params[3] / m_fScaleY;
    return VXRect(x, y, w, h);
}

void VXEGLViewProtocol::setViewName(const char* pszViewName) {
    if (pszViewName != nullptr && pszViewName[0] != '\0') {
        // The terminator is written explicitly because strncpy adds none when it truncates a
        // longer name.
        std::strncpy(m_szViewName, pszViewName, sizeof(m_szViewName) - 1);
        m_szViewName[sizeof(m_szViewName) - 1] = '\0';
    }
}

void VXEGLViewProtocol::handleTouchesBegin(int num, int ids[], float xs[], float ys[]) {
    VXSet set;
    for (int i = 0; i < num; ++i) {
        int id = ids[i];
        if (slotForId(id) >= 0) {
            continue;  // a touch cannot begin twice
        }
        int nUnusedIndex = getUnUsedIndex();
        if (nUnusedIndex == -1) {
            continue;  // every slot is taken: this finger is not tracked
        }

        // The slot array holds the reference that comes from new, and it is dropped only when the
        // touch ends or is cancelled.
        VXTouch* pTouch = s_pTouches[nUnusedIndex] = new VXTouch();
        // A frame-pixel position becomes design units by subtracting the viewport origin and
        // dividing by the scale. Example: x 196 with origin 96 and scale 1.6 gives 62.5.
        pTouch->setTouchInfo(nUnusedIndex, (xs[i] - m_obViewPortRect.origin.x) / m_fScaleX,
                             (ys[i] - m_obViewPortRect.origin.y) / m_fScaleY);

        VXInteger* pInterObj = new VXInteger(nUnusedIndex);
        touchesIntegerDict()->setObject(pInterObj, static_cast<intptr_t>(id));
        set.addObject(pTouch);
        pInterObj->release();
    }

    // The new touches keep their slots even when there is no delegate to tell.
    if (set.count() == 0 || m_pDelegate == nullptr) {
        return;
    }
    m_pDelegate->touchesBegan(&set, nullptr);
}

void VXEGLViewProtocol::handleTouchesMove(int num, int ids[], float xs[], float ys[]) {
    VXSet set;
    for (int i = 0; i < num; ++i) {
        int nIndex = slotForId(ids[i]);
        if (nIndex < 0) {
            continue;
        }
        VXTouch* pTouch = s_pTouches[nIndex];
        if (pTouch == nullptr) {
            return;  // the id's slot is empty: the bookkeeping is broken, drop the batch
        }
        pTouch->setTouchInfo(nIndex, (xs[i] - m_obViewPortRect.origin.x) / m_fScaleX,
                             (ys[i] - m_obViewPortRect.origin.y) / m_fScaleY);
        set.addObject(pTouch);
    }

    if (set.count() == 0 || m_pDelegate == nullptr) {
        return;
    }
    m_pDelegate->touchesMoved(&set, nullptr);
}

void VXEGLViewProtocol::getSetOfTouchesEndOrCancel(VXSet& set, int num, int ids[], float xs[], float ys[]) {
    for (int i = 0; i < num; ++i) {
        int id = ids[i];
        int nIndex = slotForId(id);
        if (nIndex < 0) {
            continue;
        }
        VXTouch* pTouch = s_pTouches[nIndex];
        if (pTouch == nullptr) {
            return;
        }
        pTouch->setTouchInfo(nIndex, (xs[i] - m_obViewPortRect.origin.x) / m_fScaleX,
                             (ys[i] - m_obViewPortRect.origin.y) / m_fScaleY);
        set.addObject(pTouch);  // the set keeps the touch alive for the delegate
        // The slot's reference is released only after the set holds the touch. The slot, its mask
        // bit and the id mapping are then all cleared, so a later begin for this id starts afresh.
        pTouch->release();
        s_pTouches[nIndex] = nullptr;
        removeUsedIndexBit(nIndex);
        touchesIntegerDict()->removeObjectForKey(static_cast<intptr_t>(id));
    }
}

void VXEGLViewProtocol::handleTouchesEnd(int num, int ids[], float xs[], float ys[]) {
    VXSet set;
    getSetOfTouchesEndOrCancel(set, num, ids, xs, ys);
    if (m_pDelegate != nullptr) {
        m_pDelegate->touchesEnded(&set, nullptr);
    }
}

void VXEGLViewProtocol::handleTouchesCancel(int num, int ids[], float xs[], float ys[]) {
    VXSet set;
    getSetOfTouchesEndOrCancel(set, num, ids, xs, ys);
    if (m_pDelegate != nullptr) {
        m_pDelegate->touchesCancelled(&set, nullptr);
    }
}

void VXEGLViewProtocol::cancelAllTouches() {
    VXSet set;
    for (int i = 0; i < kVXMaxTouches; ++i) {
        if (s_pTouches[i] != nullptr) {
            set.addObject(s_pTouches[i]);
            s_pTouches[i]->release();
            s_pTouches[i] = nullptr;
        }
    }
    // The mask and dictionary are cleared outright rather than slot by slot, so no id is left
    // marked as down.
    s_indexBitsUsed = 0;
    touchesIntegerDict()->removeAllObjects();

    if (set.count() != 0 && m_pDelegate != nullptr) {
        m_pDelegate->touchesCancelled(&set, nullptr);
    }
}

NS_VX_END
