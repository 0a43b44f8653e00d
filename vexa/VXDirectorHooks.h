// Entry points of the layers above the engine core that the director calls: the frame driver,
// the GL state cache, the textures and statistics labels, and the process-wide caches it tears
// down. Each layer fills in its own entries when it comes to life; an empty entry is skipped.
#ifndef VEXA_VXDIRECTORHOOKS_H
#define VEXA_VXDIRECTORHOOKS_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXNode;

/** The director's purge tears these services down in this order; the configuration goes
 *  after the file utilities, the notification centre after the preferences store. */
enum VXPurgeSlot {
    kVXPurgeBMFontConfigurations,  // bitmap-font configuration cache
    kVXPurgeDrawPrimitives,        // drawing primitives' program and buffers
    kVXPurgeAnimationCache,
    kVXPurgeSpriteFrameCache,
    kVXPurgeTextureCache,
    kVXPurgeShaderCache,
    kVXPurgeFileUtils,
    kVXPurgeUserDefault,  // the preferences-store object
    kVXPurgeGLStateCache,
    kVXPurgeSlotCount
};

struct VXDirectorHooks {
    /** The frame driver: call the director's mainLoop once every `seconds`. */
    void (*applyAnimationInterval)(double seconds);

    /** GL state cache: blending (without it the director calls GL itself) and the note that
     *  the projection matrix changed. */
    void (*blendFunc)(unsigned int sfactor, unsigned int dfactor);
    void (*setProjectionMatrixDirty)();

    /** Textures: the default pixel format for PNG images (0 RGBA8888, 6 RGBA4444, 7 RGB5A1)
     *  and whether PVR version 2 images carry premultiplied alpha. */
    void (*setDefaultPixelFormatForPNG)(int format);
    void (*setPVRImagesHavePremultipliedAlpha)(bool haveAlphaPremultiplied);

    /** Builds the three statistics labels (frames per second, seconds per frame, draw count),
     *  scaled by `scale`. A rebuild first drops the digits texture of the earlier build and the
     *  file utilities' cached paths. Each label is a node that implements VXLabelProtocol,
     *  returned with one reference for the director. Returns false, and builds none, when the
     *  digits image cannot be decoded. */
    bool (*createStatsLabels)(float scale, VXNode** ppFPS, VXNode** ppSPF, VXNode** ppDraws);

    /** Tears one process-wide service down; the next use creates a new one. */
    void (*purge[kVXPurgeSlotCount])();
};

/** The one set of hooks (all empty until filled in). Main thread only. */
VXDirectorHooks& vxDirectorHooks();

NS_VX_END

#endif  // VEXA_VXDIRECTORHOOKS_H
