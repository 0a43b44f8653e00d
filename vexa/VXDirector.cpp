/*
 * Runs the engine's frame loop and owns its scene stack and core services. The shared instance is
 * a display-link director made on first use. init() reads configured defaults and builds the
 * scheduler, action manager, input dispatchers and an autorelease pool. setOpenGLView() gathers
 * GPU info, sizes the window, builds the statistics labels and applies GL defaults. Each
 * mainLoop() steps the scheduler, swaps in a pending scene, draws and swaps buffers. Scene calls
 * only record the next scene for the coming frame. end() defers purgeDirector(), which tears
 * everything down and destroys the director, to the next loop.
 */
#include "VXDirector.h"

#include <cstdio>

#include "VXConfiguration.h"
#include "VXScheduler.h"
#include "actions/VXActionManager.h"
#include "base_nodes/VXNode.h"
#include "draw_nodes/VXDrawingPrimitives.h"
#include "foundation/VXAutoreleasePool.h"
#include "keypad_dispatcher/VXKeypadDispatcher.h"
#include "label_nodes/VXLabelAtlas.h"
#include "label_nodes/VXLabelBMFont.h"
#include "label_nodes/vx_fps_images.h"
#include "layers_scenes_transitions_nodes/VXScene.h"
#include "layers_scenes_transitions_nodes/VXTransition.h"
#include "platform/VXAccelerometer.h"
#include "platform/VXApplication.h"
#include "platform/VXCommon.h"
#include "platform/VXEGLViewProtocol.h"
#include "platform/VXFileUtils.h"
#include "platform/VXGL.h"
#include "platform/VXImage.h"
#include "shaders/VXShaderCache.h"
#include "shaders/vxGLStateCache.h"
#include "sprite_nodes/VXAnimationCache.h"
#include "sprite_nodes/VXQuadBatcher.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "support/VXNotificationCenter.h"
#include "support/user_default/VXUserDefault.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureCache.h"
#include "touch_dispatcher/VXTouchDispatcher.h"
#include "vmath/vmGLMatrix.h"
#include "vmath/vmVec3.h"

NS_VX_BEGIN

unsigned int g_uNumberOfDraws = 0;

namespace {

// Created by sharedDirector() and cleared by the destructor, so after a purge the next call builds
// a new director.
VXDisplayLinkDirector* s_SharedDirector = nullptr;

// The statistics are refreshed once more than this has accumulated.
const float kStatsInterval = 0.5f;

// False for null, so it can be called on an empty running or next scene.
bool isTransition(VXScene* pScene) { return pScene != nullptr && pScene->isTransitionScene(); }

// Texture cache key for the statistics digits.
const char* const kFPSImagesKey = "vx_fps_images";

// A statistics label over the digits texture: twelve characters from ".", each 12 x 32 pixels.
VXLabelAtlas* newStatsLabel(const char* text, VXTexture2D* texture, float scale) {
    VXLabelAtlas* label = new VXLabelAtlas();
    label->setIgnoreContentScaleFactor(true);
    // On a failed init the label is released and null is returned, which the caller treats as a
    // load failure.
    if (!label->initWithString(text, texture, 12, 32, '.')) {
        label->release();
        return nullptr;
    }
    label->setScale(scale);
    return label;
}

// Seconds from `from` to `to`, as the frame timing measures them.
float secondsBetween(const vx_timeval& from, const vx_timeval& to) {
    // The microsecond difference may be negative and is carried as a signed term. From 5 s 900000
    // µs to 6 s 100000 µs gives 1 + (-800000)/1e6 = 0.2 s.
    return static_cast<float>(to.tv_sec - from.tv_sec) +
           static_cast<float>(static_cast<int>(to.tv_usec - from.tv_usec)) / 1000000.0f;
}

}  // namespace

// Built and initialised on the first call; later calls return the same instance until
// purgeDirector() destroys it.
VXDirector* VXDirector::sharedDirector() {
    if (!s_SharedDirector) {
        s_SharedDirector = new VXDisplayLinkDirector();
        s_SharedDirector->init();
    }
    return s_SharedDirector;
}

VXDirector::VXDirector()
    : m_pScheduler(nullptr),
      m_pActionManager(nullptr),
      m_pTouchDispatcher(nullptr),
      m_pKeypadDispatcher(nullptr),
      m_pAccelerometer(nullptr),
      m_fDeltaTime(0.0f),
      m_bPurgeDirecotorInNextLoop(false),
      m_pobOpenGLView(nullptr),
      m_dAnimationInterval(0.0),
      m_dOldAnimationInterval(0.0),
      m_bDisplayStats(false),
      m_fAccumDt(0.0f),
      m_fFrameRate(0.0f),
      m_pFPSLabel(nullptr),
      m_pSPFLabel(nullptr),
      m_pDrawsLabel(nullptr),
      m_bPaused(false),
      m_uTotalFrames(0),
      m_uFrames(0),
      m_fSecondsPerFrame(0.0f),
      m_pRunningScene(nullptr),
      m_pNextScene(nullptr),
      m_bSendCleanupToScene(false),
      m_pobScenesStack(nullptr),
      m_sLastUpdate(),
      m_eProjection(kVXDirectorProjectionDefault),
      m_obWinSizeInPoints(VXSizeZero),
      m_fContentScaleFactor(1.0f),
      m_szFPS(),
      m_pNotificationNode(nullptr),
      m_pProjectionDelegate(nullptr) {}

bool VXDirector::init() {
    // Reads the shared configuration, creating it if needed, for the frame interval, stats flag,
    // projection and texture defaults.
    setDefaultValues();

    m_pNotificationNode = nullptr;
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    // Created here and released in the destructor; purgeDirector() empties it.
    m_pobScenesStack = new VXArray();
    m_pProjectionDelegate = nullptr;

    m_fAccumDt = 0.0f;
    m_fFrameRate = 0.0f;
    m_pFPSLabel = m_pSPFLabel = m_pDrawsLabel = nullptr;
    m_uTotalFrames = m_uFrames = 0;
    m_fSecondsPerFrame = 0.0f;
    m_bPaused = false;
    // A zero stamp until startAnimation() or resume() reads the clock.
    m_sLastUpdate = vx_timeval();
    m_bPurgeDirecotorInNextLoop = false;
    m_obWinSizeInPoints = VXSizeZero;
    m_pobOpenGLView = nullptr;
    m_fContentScaleFactor = 1.0f;

    // Actions run before every other per-frame update.
    m_pScheduler = new VXScheduler();
    m_pActionManager = new VXActionManager();
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kVXPrioritySystem, false);

    m_pTouchDispatcher = new VXTouchDispatcher();
    m_pTouchDispatcher->init();
    m_pKeypadDispatcher = new VXKeypadDispatcher();
    // The accelerometer is owned outright and deleted, unlike the reference-counted services
    // above.
    m_pAccelerometer = new VXAccelerometer();

    // Everything autoreleased during a frame goes back when the main loop drains this pool.
    VXPoolManager::sharedPoolManager()->push();
    return true;
}

VXDirector::~VXDirector() {
    // Runs when the last reference goes, normally from purgeDirector()'s release(). The pool pop
    // below matches the push in init().
    VX_SAFE_RELEASE(m_pFPSLabel);
    VX_SAFE_RELEASE(m_pSPFLabel);
    VX_SAFE_RELEASE(m_pDrawsLabel);

    VX_SAFE_RELEASE(m_pRunningScene);
    VX_SAFE_RELEASE(m_pNotificationNode);
    VX_SAFE_RELEASE(m_pobScenesStack);
    VX_SAFE_RELEASE(m_pScheduler);
    VX_SAFE_RELEASE(m_pActionManager);
    VX_SAFE_RELEASE(m_pTouchDispatcher);
    VX_SAFE_RELEASE(m_pKeypadDispatcher);
    VX_SAFE_DELETE(m_pAccelerometer);

    VXPoolManager::sharedPoolManager()->pop();
    VXPoolManager::purgePoolManager();

    s_SharedDirector = nullptr;
}

unsigned int VXDirector::getClassTypeInfo() {
    static const unsigned int id = vxTypeNameHash("N4vexa10VXDirectorE");
    return id;
}

void VXDirector::setDefaultValues() {
    VXConfiguration* conf = VXConfiguration::sharedConfiguration();

    // Both intervals come from "vexa.fps", 60 by default, giving 1/60 ≈ 0.0167 s per frame.
    m_dOldAnimationInterval = m_dAnimationInterval = 1.0 / conf->getNumber("vexa.fps", 60);
    m_bDisplayStats = conf->getBool("vexa.display_fps", false);

    const std::string projection = conf->getCString("vexa.gl.projection", "3d");
    // A projection name other than these three leaves m_eProjection as it was.
    if (projection == "3d") {
        m_eProjection = kVXDirectorProjection3D;
    } else if (projection == "2d") {
        m_eProjection = kVXDirectorProjection2D;
    } else if (projection == "custom") {
        m_eProjection = kVXDirectorProjectionCustom;
    }

    const std::string pixelFormat = conf->getCString("vexa.texture.pixel_format_for_png", "rgba8888");
    // An unrecognised format name leaves the texture default unchanged.
    if (pixelFormat == "rgba8888") {
        VXTexture2D::setDefaultAlphaPixelFormat(kVXTexture2DPixelFormat_RGBA8888);
    } else if (pixelFormat == "rgba4444") {
        VXTexture2D::setDefaultAlphaPixelFormat(kVXTexture2DPixelFormat_RGBA4444);
    } else if (pixelFormat == "rgba5551") {
        VXTexture2D::setDefaultAlphaPixelFormat(kVXTexture2DPixelFormat_RGB5A1);
    }

    VXTexture2D::PVRImagesHavePremultipliedAlpha(conf->getBool("vexa.texture.pvrv2_has_alpha_premultiplied", false));
}

void VXDirector::setGLDefaultValues() {
    // Premultiplied-alpha blending: the source is taken whole and the destination is scaled by one
    // minus the source alpha.
    vxGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    // This also sets the viewport from the current window size, so the view must already be in
    // place.
    setProjection(m_eProjection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

// Frames.

void VXDirector::drawScene() {
    calculateDeltaTime();

    // Paused frames still measure the delta but do not step the scheduler, so actions and updates
    // freeze.
    if (!m_bPaused) {
        m_pScheduler->update(m_fDeltaTime);
    }

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // After the scheduler step: a scene handed over during it starts this very frame.
    if (m_pNextScene) {
        setNextScene();
    }

    // The push and pop keep the scene's transforms from carrying over into the next frame's
    // model-view matrix.
    vmGLPushMatrix();
    if (m_pRunningScene) {
        m_pRunningScene->visit();
    }
    if (m_pNotificationNode) {
        m_pNotificationNode->visit();
    }
    if (m_bDisplayStats) {
        showStats();
    }
    // Quads kept for one call go out before the frame is shown.
    VXQuadBatcher::flush();
    vmGLPopMatrix();

    m_uTotalFrames++;

    if (m_pobOpenGLView) {
        m_pobOpenGLView->swapBuffers();
    }
    if (m_bDisplayStats) {
        // Measured after the swap, so seconds per frame covers this frame's update, drawing and
        // swap, not the idle time between frames.
        calculateMPF();
    }
}

void VXDirector::calculateDeltaTime() {
    vx_timeval now;
    if (VXTime::gettimeofdayVexa(&now, nullptr) != 0) {
        // An unreadable clock gives a still frame; the last stamp is kept.
        m_fDeltaTime = 0;
        return;
    }
    m_fDeltaTime = secondsBetween(m_sLastUpdate, now);
    // A clock that stepped back never gives a negative delta.
    if (m_fDeltaTime < 0) {
        m_fDeltaTime = 0;
    }
    m_sLastUpdate = now;
}

float VXDirector::getDeltaTime() { return m_fDeltaTime; }

void VXDirector::calculateMPF() {
    vx_timeval now;
    if (VXTime::gettimeofdayVexa(&now, nullptr) != 0) {
        return;
    }
    m_fSecondsPerFrame = secondsBetween(m_sLastUpdate, now);
}

void VXDirector::setProjection(vxDirectorProjection kProjection) {
    const VXSize size = m_obWinSizeInPoints;

    setViewport();

    switch (kProjection) {
        case kVXDirectorProjection2D: {
            vmGLMatrixMode(VM_GL_PROJECTION);
            vmGLLoadIdentity();
            vmMat4 orthoMatrix;
            // Maps x from 0 to width and y from 0 to height straight onto the window, with depth
            // from -1024 to 1024.
            vmMat4OrthographicProjection(&orthoMatrix, 0, size.width, 0, size.height, -1024, 1024);
            vmGLMultMatrix(&orthoMatrix);
            vmGLMatrixMode(VM_GL_MODELVIEW);
            vmGLLoadIdentity();
            break;
        }
        case kVXDirectorProjection3D: {
            // For example, a height of 320 gives zeye ≈ 276.7 and a far plane at about 553.
            const float zeye = size.height / 1.1566f;
            vmMat4 matrixPerspective;
            vmMat4 matrixLookup;
            // Stays the identity when the window has no size yet.
            vmMat4Identity(&matrixPerspective);

            vmGLMatrixMode(VM_GL_PROJECTION);
            vmGLLoadIdentity();
            vmMat4PerspectiveProjection(&matrixPerspective, 60, size.width / size.height, 0.1f, zeye * 2);
            vmGLMultMatrix(&matrixPerspective);

            vmGLMatrixMode(VM_GL_MODELVIEW);
            vmGLLoadIdentity();
            vmVec3 eye, center, up;
            // The eye sits zeye above the middle of the window, looking down at the plane z = 0
            // with y up.
            vmVec3Fill(&eye, size.width / 2, size.height / 2, zeye);
            vmVec3Fill(&center, size.width / 2, size.height / 2, 0.0f);
            vmVec3Fill(&up, 0.0f, 1.0f, 0.0f);
            vmMat4LookAt(&matrixLookup, &eye, &center, &up);
            vmGLMultMatrix(&matrixLookup);
            break;
        }
        case kVXDirectorProjectionCustom:
            // The delegate sets up the matrices itself; without one they stay as they were.
            if (m_pProjectionDelegate) {
                m_pProjectionDelegate->updateProjection();
            }
            break;
        default:
            break;
    }

    // Recorded in every case, and the projection matrix is then marked dirty.
    m_eProjection = kProjection;
    vxSetProjectionMatrixDirty();
}

void VXDirector::setViewport() {
    if (m_pobOpenGLView) {
        m_pobOpenGLView->setViewPortInPoints(0, 0, m_obWinSizeInPoints.width, m_obWinSizeInPoints.height);
    }
}

void VXDirector::setOpenGLView(VXEGLViewProtocol* pobOpenGLView) {
    // Setting the same view again does nothing, which also avoids gathering GPU info again.
    if (m_pobOpenGLView == pobOpenGLView) {
        return;
    }

    VXConfiguration* conf = VXConfiguration::sharedConfiguration();
    // Runs before the view is stored, so it relies on a GL context already being current.
    conf->gatherGPUInfo();
    conf->dumpInfo();

    // The director owns the view: the previous one is deleted when it is replaced.
    delete m_pobOpenGLView;
    m_pobOpenGLView = pobOpenGLView;

    // The design resolution becomes the window size in points used for projections, viewports and
    // statistics placement.
    m_obWinSizeInPoints = m_pobOpenGLView ? m_pobOpenGLView->getDesignResolutionSize() : VXSizeZero;

    // Needs the view stored first: it returns early without one and scales by the view's design
    // height.
    createStatsLabel();

    if (m_pobOpenGLView) {
        setGLDefaultValues();
        // Touches go to the director's dispatcher once a view exists.
        m_pobOpenGLView->setTouchDelegate(m_pTouchDispatcher);
        m_pTouchDispatcher->setDispatchEvents(true);
    }
}

// Coordinates.

namespace {

// Clip space from GL coordinates: projection × model-view.
void GLToClipTransform(vmMat4* transformOut) {
    vmMat4 projection;
    vmGLGetMatrix(VM_GL_PROJECTION, &projection);
    vmMat4 modelview;
    vmGLGetMatrix(VM_GL_MODELVIEW, &modelview);
    vmMat4Multiply(transformOut, &projection, &modelview);
}

}  // namespace

VXPoint VXDirector::convertToGL(const VXPoint& uiPoint) {
    if (!m_pobOpenGLView) {
        VXLog("VXDirector::convertToGL: no GL view");
        return VXPointZero;
    }
    vmMat4 transform;
    GLToClipTransform(&transform);

    vmMat4 transformInv;
    vmMat4Identity(&transformInv);
    // The inverse of projection × model-view takes clip coordinates back to GL coordinates.
    vmMat4Inverse(&transformInv, &transform);

    // The clip-space depth of the plane z = 0.
    const float zClip = transform.mat[14] / transform.mat[15];

    const VXSize glSize = m_pobOpenGLView->getDesignResolutionSize();
    // UI coordinates grow downward, so y is flipped. On a 480 × 320 design, UI (240, 0) becomes
    // clip (0, 1), the top edge.
    vmVec3 clipCoord = {2.0f * uiPoint.x / glSize.width - 1.0f, 1.0f - 2.0f * uiPoint.y / glSize.height, zClip};

    vmVec3 glCoord;
    vmVec3TransformCoord(&glCoord, &clipCoord, &transformInv);
    return VXPoint(glCoord.x, glCoord.y);
}

VXPoint VXDirector::convertToUI(const VXPoint& glPoint) {
    if (!m_pobOpenGLView) {
        VXLog("VXDirector::convertToUI: no GL view");
        return VXPointZero;
    }
    vmMat4 transform;
    GLToClipTransform(&transform);

    vmVec3 clipCoord;
    // The point on the plane z = 0.
    vmVec3 glCoord = {glPoint.x, glPoint.y, 0.0f};
    vmVec3TransformCoord(&clipCoord, &glCoord, &transform);

    const VXSize glSize = m_pobOpenGLView->getDesignResolutionSize();
    // Undoes the clip mapping of convertToGL(): clip x from -1 to 1 spans 0 to width, and clip y 1
    // maps to UI y 0 at the top.
    return VXPoint(glSize.width * (clipCoord.x * 0.5f + 0.5f), glSize.height * (-clipCoord.y * 0.5f + 0.5f));
}

VXSize VXDirector::getWinSizeInPixels() {
    // Points times the content scale: 480 × 320 points at a factor of 2 is 960 × 640 pixels.
    return VXSize(m_obWinSizeInPoints.width * m_fContentScaleFactor,
                  m_obWinSizeInPoints.height * m_fContentScaleFactor);
}

VXSize VXDirector::getVisibleSize() {
    return m_pobOpenGLView ? m_pobOpenGLView->getVisibleSize() : VXSizeZero;
}

VXPoint VXDirector::getVisibleOrigin() {
    return m_pobOpenGLView ? m_pobOpenGLView->getVisibleOrigin() : VXPointZero;
}

// Scenes.

void VXDirector::runWithScene(VXScene* pScene) {
    // startAnimation() runs even when a scene is already running; the pushed scene takes over on
    // the next frame.
    if (pScene == nullptr) {
        VXLog("VXDirector::runWithScene: refused a null scene");
        return;
    }
    pushScene(pScene);
    startAnimation();
}

void VXDirector::pushScene(VXScene* pScene) {
    if (pScene == nullptr) {
        VXLog("VXDirector::pushScene: refused a null scene");
        return;
    }
    // No cleanup for the covered scene: it exits but keeps its scheduled callbacks and actions for
    // when it returns.
    m_bSendCleanupToScene = false;
    m_pobScenesStack->addObject(pScene);
    m_pNextScene = pScene;
}

void VXDirector::replaceScene(VXScene* pScene) {
    if (pScene == nullptr) {
        VXLog("VXDirector::replaceScene: refused a null scene");
        return;
    }
    const unsigned int index = m_pobScenesStack->count();
    if (index == 0) {
        VXLog("VXDirector::replaceScene: refused, no scene is on the stack (run one first)");
        return;
    }
    m_bSendCleanupToScene = true;
    // The top scene is swapped in place, so the stack depth stays the same, and the outgoing scene
    // will be cleaned up.
    m_pobScenesStack->replaceObjectAtIndex(index - 1, pScene);
    m_pNextScene = pScene;
}

void VXDirector::popScene() {
    const unsigned int count = m_pobScenesStack->count();
    if (count == 0) {
        VXLog("VXDirector::popScene: refused, the scene stack is empty");
        return;
    }
    m_pobScenesStack->removeObjectAtIndex(count - 1);
    // Popping the last scene ends the director; the purge happens on the next main loop.
    if (count == 1) {
        // The popped scene may have been the pending one; the stack no longer holds it.
        m_pNextScene = nullptr;
        end();
    } else {
        m_bSendCleanupToScene = true;
        // The new top, at index count - 2 before the removal, becomes the next scene, and the
        // outgoing one will be cleaned up.
        m_pNextScene = static_cast<VXScene*>(m_pobScenesStack->objectAtIndex(count - 2));
    }
}

void VXDirector::dropScenesUnderTop() {
    const unsigned int count = m_pobScenesStack->count();
    if (count < 2) return;
    // For example, a stack [A, B, C] cleans up A and B, skipping the running scene, then removes
    // index 0 twice to leave [C].
    cleanupStackedScenes(count - 1, m_pRunningScene);
    for (unsigned int i = 0; i + 1 < count; ++i) m_pobScenesStack->removeObjectAtIndex(0);
}

void VXDirector::cleanupStackedScenes(unsigned int count, VXScene* keep) {
    // Bounded by both count and the stack size. The kept scene is skipped so that a scene still on
    // screen is not cleaned up.
    for (unsigned int i = 0; i < count && i < m_pobScenesStack->count(); ++i) {
        VXNode* scene = static_cast<VXNode*>(m_pobScenesStack->objectAtIndex(i));
        if (scene != keep) scene->cleanup();
    }
}

void VXDirector::setNextScene() {
    // Both are tested before the swap. When the outgoing scene is a transition, the incoming one
    // gets no onEnter() here.
    const bool runningIsTransition = isTransition(m_pRunningScene);
    const bool newIsTransition = isTransition(m_pNextScene);

    // A transition drives the exit and entry of the scenes it links itself.
    if (!newIsTransition && m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        if (m_bSendCleanupToScene) {
            m_pRunningScene->cleanup();
        }
    }

    if (m_pRunningScene) {
        m_pRunningScene->release();
    }
    m_pRunningScene = m_pNextScene;
    // The director holds its own reference to the running scene, released on the next switch, on
    // purge or in the destructor.
    m_pNextScene->retain();
    m_pNextScene = nullptr;

    if (!runningIsTransition && m_pRunningScene) {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
}

void VXDirector::setNotificationNode(VXNode* node) {
    // Retaining before releasing keeps the node alive when the same one is set again; null clears
    // it.
    VX_SAFE_RETAIN(node);
    VX_SAFE_RELEASE(m_pNotificationNode);
    m_pNotificationNode = node;
}

// Only flags the purge; the current frame finishes first.
void VXDirector::end() { m_bPurgeDirecotorInNextLoop = true; }

void VXDirector::pause() {
    if (m_bPaused) {
        return;
    }
    // The running interval is saved so resume() can restore it.
    m_dOldAnimationInterval = m_dAnimationInterval;
    // Drawing goes on at 4 frames per second; nothing is stepped.
    setAnimationInterval(1 / 4.0);
    m_bPaused = true;
}

void VXDirector::resume() {
    if (!m_bPaused) {
        return;
    }
    setAnimationInterval(m_dOldAnimationInterval);
    // A fresh stamp keeps the time spent paused out of the first delta after resuming.
    VXTime::gettimeofdayVexa(&m_sLastUpdate, nullptr);
    m_bPaused = false;
    m_fDeltaTime = 0;
}

void VXDirector::purgeDirector() {
    // Schedules and delegates go first, so nothing fires into scenes that are being torn down.
    getScheduler()->unscheduleAll();
    m_pTouchDispatcher->removeAllDelegates();

    VXScene* const runningBeforePurge = m_pRunningScene;
    if (m_pRunningScene) {
        // A transition cut short brings its incoming scene in as it exits, and that scene may
        // schedule and run actions as it comes in: take it down too, or they hold it for good.
        VXScene* incoming =
            isTransition(m_pRunningScene) ? static_cast<VXTransitionScene*>(m_pRunningScene)->getInScene() : nullptr;
        // Retained so the incoming scene stays valid while the transition exits and is cleaned up.
        VX_SAFE_RETAIN(incoming);
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
        if (incoming) {
            incoming->onExitTransitionDidStart();
            incoming->onExit();
            incoming->cleanup();
            incoming->release();
        }
        m_pRunningScene->release();
    }
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;

    // Scenes pushed under the running one never exited with cleanup: clean them too, or the
    // actions and callbacks that hold them keep them alive past the end.
    cleanupStackedScenes(m_pobScenesStack->count(), runningBeforePurge);
    m_pobScenesStack->removeAllObjects();

    stopAnimation();

    VX_SAFE_RELEASE_NULL(m_pFPSLabel);
    VX_SAFE_RELEASE_NULL(m_pSPFLabel);
    VX_SAFE_RELEASE_NULL(m_pDrawsLabel);

    // Holders before what they hold: animations hold frames, frames textures, and drawing
    // needs programs; the readers go before the file utilities they read through.
    VXLabelBMFont::purgeCachedData();
    vxDrawFree();
    VXAnimationCache::purgeSharedAnimationCache();
    VXSpriteFrameCache::purgeSharedSpriteFrameCache();
    VXTextureCache::purgeSharedTextureCache();
    VXShaderCache::purgeSharedShaderCache();
    VXFileUtils::purgeFileUtils();
    VXConfiguration::purgeConfiguration();
    VXUserDefault::purgeSharedUserDefault();
    VXNotificationCenter::purgeNotificationCenter();
    vxGLInvalidateStateCache();

    if (m_pobOpenGLView) {
        // The view is told to end and then dropped without being deleted here.
        m_pobOpenGLView->end();
        m_pobOpenGLView = nullptr;
    }

    // Destroys the director; the next sharedDirector() makes a fresh one.
    release();
}

// Statistics.

void VXDirector::showStats() {
    // Counts every frame and its delta. The label text is refreshed only after more than
    // kStatsInterval has built up; for example, 31 frames over 0.52 s give 59.6 FPS.
    m_uFrames++;
    m_fAccumDt += m_fDeltaTime;

    if (m_bDisplayStats && m_pFPSLabel && m_pSPFLabel && m_pDrawsLabel) {
        if (m_fAccumDt > kStatsInterval) {
            // The seconds-per-frame text uses the last calculateMPF() value, which was measured on
            // the previous frame.
            snprintf(m_szFPS, sizeof(m_szFPS), "%.3f", m_fSecondsPerFrame);
            m_pSPFLabel->setString(m_szFPS);

            m_fFrameRate = m_uFrames / m_fAccumDt;
            m_uFrames = 0;
            m_fAccumDt = 0;

            snprintf(m_szFPS, sizeof(m_szFPS), "%.1f", m_fFrameRate);
            m_pFPSLabel->setString(m_szFPS);

            // Formatted as at least four characters, padded with spaces.
            snprintf(m_szFPS, sizeof(m_szFPS), "%4lu", static_cast<unsigned long>(g_uNumberOfDraws));
            m_pDrawsLabel->setString(m_szFPS);
        }
        // The labels draw every frame, even when their text was not refreshed.
        m_pDrawsLabel->visit();
        m_pFPSLabel->visit();
        m_pSPFLabel->visit();
    }

    // The draw counter is reset here, so each refreshed value counts the draws of a single frame.
    g_uNumberOfDraws = 0;
}

void VXDirector::createStatsLabel() {
    // Old labels are released only when both the FPS and SPF labels exist, so a rebuild clears a
    // previous full set.
    if (m_pFPSLabel && m_pSPFLabel) {
        VX_SAFE_RELEASE_NULL(m_pFPSLabel);
        VX_SAFE_RELEASE_NULL(m_pSPFLabel);
        VX_SAFE_RELEASE_NULL(m_pDrawsLabel);
    }
    if (!m_pobOpenGLView) {
        return;
    }

    // A rebuild decodes the digits afresh rather than reusing an earlier build's texture.
    VXTextureCache* cache = VXTextureCache::sharedTextureCache();
    if (cache->textureForKey(kFPSImagesKey)) {
        cache->removeTextureForKey(kFPSImagesKey);
        VXFileUtils::sharedFileUtils()->purgeCachedEntries();
    }

    const VXTexture2DPixelFormat savedFormat = VXTexture2D::defaultAlphaPixelFormat();
    // The digits texture is built as RGBA4444, and the previous default is restored afterwards so
    // other textures keep the configured format.
    VXTexture2D::setDefaultAlphaPixelFormat(kVXTexture2DPixelFormat_RGBA4444);

    VXImage* image = new VXImage();
    const bool decoded = image->initWithImageData(vx_fps_images_png, vx_fps_images_len(), VXImage::kFmtPng);
    // A failed decode yields no texture, and then no labels.
    VXTexture2D* texture = decoded ? cache->addUIImage(image, kFPSImagesKey) : nullptr;
    image->release();

    // The scale is relative to a 320-point-high design. A height of 640 gives 2, placing the draws
    // label at y 68, seconds per frame at 34 and FPS at 0 above the visible origin.
    const float factor = m_pobOpenGLView->getDesignResolutionSize().height / 320.0f;
    VXLabelAtlas* fps = texture ? newStatsLabel("00.0", texture, factor) : nullptr;
    VXLabelAtlas* spf = texture ? newStatsLabel("0.000", texture, factor) : nullptr;
    VXLabelAtlas* draws = texture ? newStatsLabel("000", texture, factor) : nullptr;
    VXTexture2D::setDefaultAlphaPixelFormat(savedFormat);

    // If any label fails, all built ones are released and the fields stay null, so showStats()
    // draws nothing.
    if (!fps || !spf || !draws) {
        VXLog("VXDirector: the statistics digits do not load");
        VX_SAFE_RELEASE(fps);
        VX_SAFE_RELEASE(spf);
        VX_SAFE_RELEASE(draws);
        return;
    }
    m_pFPSLabel = fps;
    m_pSPFLabel = spf;
    m_pDrawsLabel = draws;

    const VXPoint origin = getVisibleOrigin();
    m_pDrawsLabel->setPosition(VXPoint(0, 34 * factor) + origin);
    m_pSPFLabel->setPosition(VXPoint(0, 17 * factor) + origin);
    m_pFPSLabel->setPosition(origin);
}

// Owned services.

VXScheduler* VXDirector::getScheduler() { return m_pScheduler; }

// Assigning the same object is skipped; the new scheduler is retained before the old one is
// released.
void VXDirector::setScheduler(VXScheduler* pScheduler) {
    if (m_pScheduler != pScheduler) {
        VX_SAFE_RETAIN(pScheduler);
        VX_SAFE_RELEASE(m_pScheduler);
        m_pScheduler = pScheduler;
    }
}

VXActionManager* VXDirector::getActionManager() { return m_pActionManager; }

void VXDirector::setActionManager(VXActionManager* pActionManager) {
    if (m_pActionManager != pActionManager) {
        VX_SAFE_RETAIN(pActionManager);
        VX_SAFE_RELEASE(m_pActionManager);
        m_pActionManager = pActionManager;
    }
}

VXTouchDispatcher* VXDirector::getTouchDispatcher() { return m_pTouchDispatcher; }

void VXDirector::setTouchDispatcher(VXTouchDispatcher* pTouchDispatcher) {
    if (m_pTouchDispatcher != pTouchDispatcher) {
        VX_SAFE_RETAIN(pTouchDispatcher);
        VX_SAFE_RELEASE(m_pTouchDispatcher);
        m_pTouchDispatcher = pTouchDispatcher;
    }
}

VXKeypadDispatcher* VXDirector::getKeypadDispatcher() { return m_pKeypadDispatcher; }

void VXDirector::setKeypadDispatcher(VXKeypadDispatcher* pKeypadDispatcher) {
    VX_SAFE_RETAIN(pKeypadDispatcher);
    VX_SAFE_RELEASE(m_pKeypadDispatcher);
    m_pKeypadDispatcher = pKeypadDispatcher;
}

VXAccelerometer* VXDirector::getAccelerometer() { return m_pAccelerometer; }

// Owned outright: the old accelerometer is deleted when a different one is set.
void VXDirector::setAccelerometer(VXAccelerometer* pAccelerometer) {
    if (m_pAccelerometer != pAccelerometer) {
        VX_SAFE_DELETE(m_pAccelerometer);
        m_pAccelerometer = pAccelerometer;
    }
}

// The display-link director.

void VXDisplayLinkDirector::mainLoop() {
    // A pending purge runs in place of a frame, and purgeDirector() releases this object, so the
    // call ends there. While the animation is stopped, no frame is drawn.
    if (m_bPurgeDirecotorInNextLoop) {
        m_bPurgeDirecotorInNextLoop = false;
        purgeDirector();
    } else if (!m_bInvalid) {
        // Samples received since the last refresh arrive before the frame, as the platform's
        // run loop would deliver them.
        if (m_pAccelerometer) {
            m_pAccelerometer->dispatchPendingSamples();
        }
        drawScene();
        // Gives back what was autoreleased during the frame.
        VXPoolManager::sharedPoolManager()->pop();
    }
}

void VXDisplayLinkDirector::stopAnimation() { m_bInvalid = true; }

void VXDisplayLinkDirector::startAnimation() {
    // The stamp restarts so that the first delta counts only from here.
    VXTime::gettimeofdayVexa(&m_sLastUpdate, nullptr);
    m_bInvalid = false;
    // Without an application object (tools, tests) there is no frame driver to tell.
    if (VXApplication* application = VXApplication::sharedApplicationIfAny()) {
        application->setAnimationInterval(m_dAnimationInterval);
    }
}

void VXDisplayLinkDirector::setAnimationInterval(double dValue) {
    m_dAnimationInterval = dValue;
    // While stopped, the new interval is only stored for the next startAnimation(). While running,
    // a restart passes it to the application.
    if (!m_bInvalid) {
        stopAnimation();
        startAnimation();
    }
}

NS_VX_END
