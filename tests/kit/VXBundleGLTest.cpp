/*
 * Wraps GLTest with draw-state resets, GPU info gathering and cache purges, in a fixed order
 * around each test.
 */
#include "VXBundleGLTest.h"

#include "VXConfiguration.h"
#include "VXDrawHelpers.h"
#include "sprite_nodes/VXAnimationCache.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "textures/VXTextureCache.h"

namespace vexa {
namespace testkit {

// GL comes up first, then the draw state is reset, the GPU limits are read and the caches start
// empty.
void BundleGLTest::SetUp() {
    GLTest::SetUp();
    resetDrawState();
    VXConfiguration::sharedConfiguration()->gatherGPUInfo();
    purgeCaches();
}

void BundleGLTest::TearDown() {
    // TearDown runs the same steps in reverse, and GL goes down last.
    purgeCaches();
    resetDrawState();
    GLTest::TearDown();
}

void BundleGLTest::purgeCaches() {
    VXAnimationCache::purgeSharedAnimationCache();
    VXSpriteFrameCache::purgeSharedSpriteFrameCache();
    VXTextureCache::purgeSharedTextureCache();
}

}  // namespace testkit
}  // namespace vexa
