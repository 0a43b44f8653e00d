/*
 * A process-wide helper that passes a sprite sheet's property list and image to the engine's
 * sprite-frame cache.
 */
#include "Studio/Armature/utils/VXSpriteFrameCacheHelper.h"

#include "sprite_nodes/VXSpriteFrameCache.h"

namespace vexa {
namespace extension {

VXSpriteFrameCacheHelper* VXSpriteFrameCacheHelper::sharedSpriteFrameCacheHelper() {
    // Built on the first call and never deleted.
    static VXSpriteFrameCacheHelper* s_helper = new VXSpriteFrameCacheHelper();
    return s_helper;
}

void VXSpriteFrameCacheHelper::addSpriteFrameFromFile(const char* plistPath, const char* imagePath) {
    // Either path being null makes the call do nothing.
    if (!plistPath || !imagePath) return;
    VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plistPath, imagePath);
}

}  // namespace extension
}  // namespace vexa
