// The process-wide registry of frame animations by name, which sprites consult by name.
#ifndef VEXA_SPRITE_NODES_VXANIMATIONCACHE_H
#define VEXA_SPRITE_NODES_VXANIMATIONCACHE_H

#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXAnimation;
class VXDictionary;

/** Main thread only. */
class VXAnimationCache : public VXObject {
public:
    VXAnimationCache();
    virtual ~VXAnimationCache();

    /** The cache, created on first use. */
    static VXAnimationCache* sharedAnimationCache();
    /** Releases the cache; the next `sharedAnimationCache` makes a new, empty one. */
    static void purgeSharedAnimationCache();

    bool init();

    /** Retains the animation under `name`, replacing what was there; null arguments are ignored. */
    void addAnimation(VXAnimation* animation, const char* name);
    void removeAnimationByName(const char* name);
    /** The animation stored under `name`, or null. */
    VXAnimation* animationByName(const char* name);

private:
    VXDictionary* m_pAnimations;
};

NS_VX_END

#endif  // VEXA_SPRITE_NODES_VXANIMATIONCACHE_H
