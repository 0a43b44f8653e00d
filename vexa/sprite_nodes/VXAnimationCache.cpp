/*
 * Keeps one lazily created, process-wide cache that maps names to animations through a dictionary.
 * sharedAnimationCache builds it and calls init on first use. purgeSharedAnimationCache releases
 * it, so the next call starts with an empty one. Add, remove and lookup ignore a null name (add
 * also ignores a null animation) and otherwise pass straight to the dictionary.
 */
#include "sprite_nodes/VXAnimationCache.h"

#include "foundation/VXDictionary.h"
#include "sprite_nodes/VXAnimation.h"

NS_VX_BEGIN

namespace {

VXAnimationCache* s_sharedAnimationCache = nullptr;

}  // namespace

VXAnimationCache::VXAnimationCache() : m_pAnimations(nullptr) {}

VXAnimationCache::~VXAnimationCache() { VX_SAFE_RELEASE(m_pAnimations); }

VXAnimationCache* VXAnimationCache::sharedAnimationCache() {
    if (!s_sharedAnimationCache) {
        s_sharedAnimationCache = new VXAnimationCache();
        s_sharedAnimationCache->init();
    }
    return s_sharedAnimationCache;
}

void VXAnimationCache::purgeSharedAnimationCache() { VX_SAFE_RELEASE_NULL(s_sharedAnimationCache); }

bool VXAnimationCache::init() {
    // Releasing first lets a repeated init drop the old dictionary and start empty.
    VX_SAFE_RELEASE(m_pAnimations);
    m_pAnimations = new VXDictionary();
    return true;
}

void VXAnimationCache::addAnimation(VXAnimation* animation, const char* name) {
    if (!animation || !name) return;
    m_pAnimations->setObject(animation, name);
}

void VXAnimationCache::removeAnimationByName(const char* name) {
    if (!name) return;
    m_pAnimations->removeObjectForKey(name);
}

VXAnimation* VXAnimationCache::animationByName(const char* name) {
    if (!name) return nullptr;
    return static_cast<VXAnimation*>(m_pAnimations->objectForKey(name));
}

NS_VX_END
