// The process-wide object that runs the engine: scene stack, frame timing, drawing, projection.
#ifndef VEXA_VXDIRECTOR_H
#define VEXA_VXDIRECTOR_H

#include "VXProtocols.h"
#include "foundation/VXArray.h"
#include "foundation/VXGeometry.h"
#include "foundation/VXObject.h"
#include "foundation/VXTypeInfo.h"
#include "platform/VXTime.h"

NS_VX_BEGIN

class VXScene;
class VXNode;
class VXScheduler;
class VXActionManager;
class VXTouchDispatcher;
class VXKeypadDispatcher;
class VXAccelerometer;
class VXEGLViewProtocol;
class VXLabelAtlas;

/** Draw calls since the statistics last showed them: every draw call adds 1. */
extern unsigned int g_uNumberOfDraws;

typedef enum {
    kVXDirectorProjection2D = 0,
    kVXDirectorProjection3D = 1,
    /** Rebuilt by the director's delegate. */
    kVXDirectorProjectionCustom = 2,
    kVXDirectorProjectionDefault = kVXDirectorProjection3D,
} vxDirectorProjection;

/**
 * Owns the scheduler, the action manager and the touch and keypad dispatchers; keeps the scene
 * stack and the running scene; computes each frame's delta time, steps the scheduler and draws
 * the running scene; sets the projection; converts view coordinates; and tears the engine down
 * when the game ends. A scene handed over becomes the running scene at the start of the next
 * frame's drawing, after that frame's scheduler step. Main thread only.
 */
class VXDirector : public VXObject, public TypeInfo {
public:
    VXDirector();
    virtual ~VXDirector();
    virtual bool init();
    virtual unsigned int getClassTypeInfo();

    /** The director, created on first use (a display-link director). */
    static VXDirector* sharedDirector();

    VXScene* getRunningScene() { return m_pRunningScene; }

    double getAnimationInterval() { return m_dAnimationInterval; }
    /** Seconds per frame; applied to the frame driver while the animation runs. */
    virtual void setAnimationInterval(double dValue) = 0;

    bool isDisplayStats() { return m_bDisplayStats; }
    void setDisplayStats(bool bDisplayStats) { m_bDisplayStats = bDisplayStats; }
    /** What the last frame took, from its delta computation to the end of its swap. */
    float getSecondsPerFrame() { return m_fSecondsPerFrame; }

    VXEGLViewProtocol* getOpenGLView() { return m_pobOpenGLView; }
    /** Takes ownership of `pobOpenGLView` (deleting the previous view): gathers the GPU
     *  information, takes the design size as the window size, builds the statistics labels,
     *  sets the GL defaults and hands the view the touch dispatcher. */
    void setOpenGLView(VXEGLViewProtocol* pobOpenGLView);

    bool isPaused() { return m_bPaused; }
    /** Frames drawn since start. */
    unsigned int getTotalFrames() { return m_uTotalFrames; }

    vxDirectorProjection getProjection() { return m_eProjection; }
    void setProjection(vxDirectorProjection kProjection);
    /** The viewport over the whole window. */
    void setViewport();

    /** Whether the outgoing scene is cleaned up at the next switch (set by replaceScene). */
    bool isSendCleanupToScene() { return m_bSendCleanupToScene; }

    /** Drawn over the running scene when set. */
    VXNode* getNotificationNode() { return m_pNotificationNode; }
    void setNotificationNode(VXNode* node);

    /** Rebuilds the custom projection. Not retained. */
    VXDirectorDelegate* getDelegate() const { return m_pProjectionDelegate; }
    void setDelegate(VXDirectorDelegate* pDelegate) { m_pProjectionDelegate = pDelegate; }

    /** The window size in points: the design resolution size once a GL view is set. */
    VXSize getWinSize() { return m_obWinSizeInPoints; }
    VXSize getWinSizeInPixels();
    /** The GL view's visible size, or the zero size without a view. */
    VXSize getVisibleSize();
    /** The GL view's visible origin, or the zero point without a view. */
    VXPoint getVisibleOrigin();

    /** A view point (design units, origin top left) in GL coordinates (origin bottom left),
     *  through the current projection and model-view matrices. Needs a GL view. */
    VXPoint convertToGL(const VXPoint& obPoint);
    /** The inverse of convertToGL. Needs a GL view. */
    VXPoint convertToUI(const VXPoint& obPoint);

    // Scenes.

    /** Scenes on the stack: the running (or pending) scene and those pushed under it. */
    unsigned int getScenesStackCount() { return m_pobScenesStack->count(); }
    /** Makes `pScene` the first scene and starts the animation. */
    void runWithScene(VXScene* pScene);
    /** Suspends the running scene (it exits without cleanup and stays on the stack). */
    void pushScene(VXScene* pScene);
    /** Returns to the scene below the top, cleaning up the top one; ends the director when
     *  the stack runs empty. */
    void popScene();
    /** Replaces the top of the stack; the outgoing scene is cleaned up at the switch. Refused
     *  with a log line while the stack is empty (run a scene first). */
    void replaceScene(VXScene* pScene);
    /** Drops the scenes pushed under the top of the stack, each cleaned up as a replaced scene
     *  is: for a pushed scene that is left for good and never returns to the ones under it. */
    void dropScenesUnderTop();

    /** Purges the director at the next main-loop call. */
    void end();
    /** Keeps drawing at 4 frames per second without stepping the scheduler. */
    void pause();
    /** Returns to the interval before the pause; the next delta is measured from now. */
    void resume();

    /** Stops (starts) calling drawScene from the main loop. */
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    /** One frame: delta, scheduler, scene switch, drawing, statistics, swap. */
    void drawScene();
    /** Called once per display refresh by the frame driver. */
    virtual void mainLoop() = 0;

    /** Blending, depth test and clear colour of the engine, and the projection. */
    void setGLDefaultValues();
    /** (Re)builds the statistics labels; the GL view calls it after a design size change. */
    void createStatsLabel();

    float getContentScaleFactor() { return m_fContentScaleFactor; }

    virtual VXScheduler* getScheduler();
    virtual void setScheduler(VXScheduler* pScheduler);
    virtual VXActionManager* getActionManager();
    virtual void setActionManager(VXActionManager* pActionManager);
    virtual VXTouchDispatcher* getTouchDispatcher();
    virtual void setTouchDispatcher(VXTouchDispatcher* pTouchDispatcher);
    virtual VXKeypadDispatcher* getKeypadDispatcher();
    virtual void setKeypadDispatcher(VXKeypadDispatcher* pKeypadDispatcher);
    /** Owned: deleted by the director and by a setter given another one. */
    virtual VXAccelerometer* getAccelerometer();
    virtual void setAccelerometer(VXAccelerometer* pAccelerometer);
    /** Seconds between the last two frames (0 after a clock that stepped back). */
    virtual float getDeltaTime();

protected:
    // Writes the window size when the design resolution changes.
    friend class VXEGLViewProtocol;

    void purgeDirector();
    void setDefaultValues();
    void setNextScene();
    /** Cleans up the first `count` scenes of the stack, except `keep`: scenes that exited
     *  without cleanup when another was pushed, and will not run again. */
    void cleanupStackedScenes(unsigned int count, VXScene* keep);
    void showStats();
    void calculateMPF();
    void calculateDeltaTime();

    VXScheduler* m_pScheduler;
    VXActionManager* m_pActionManager;
    VXTouchDispatcher* m_pTouchDispatcher;
    VXKeypadDispatcher* m_pKeypadDispatcher;
    VXAccelerometer* m_pAccelerometer;
    float m_fDeltaTime;
    bool m_bPurgeDirecotorInNextLoop;
    VXEGLViewProtocol* m_pobOpenGLView;
    double m_dAnimationInterval;
    double m_dOldAnimationInterval;
    bool m_bDisplayStats;
    float m_fAccumDt;
    float m_fFrameRate;
    VXLabelAtlas* m_pFPSLabel;
    VXLabelAtlas* m_pSPFLabel;
    VXLabelAtlas* m_pDrawsLabel;
    bool m_bPaused;
    unsigned int m_uTotalFrames;
    unsigned int m_uFrames;
    float m_fSecondsPerFrame;
    VXScene* m_pRunningScene;
    VXScene* m_pNextScene;  // held by the scene stack
    bool m_bSendCleanupToScene;
    VXArray* m_pobScenesStack;
    struct vx_timeval m_sLastUpdate;
    vxDirectorProjection m_eProjection;
    VXSize m_obWinSizeInPoints;
    float m_fContentScaleFactor;
    char m_szFPS[64];  // wide enough for any float with three decimals
    VXNode* m_pNotificationNode;
    VXDirectorDelegate* m_pProjectionDelegate;
};

/** The director of the phone: its main loop runs once per display refresh. */
class VXDisplayLinkDirector : public VXDirector {
public:
    VXDisplayLinkDirector() : m_bInvalid(false) {}
    virtual ~VXDisplayLinkDirector() {}

    virtual void mainLoop();
    virtual void setAnimationInterval(double dValue);
    virtual void startAnimation();
    virtual void stopAnimation();

protected:
    bool m_bInvalid;  // true while the animation is stopped
};

NS_VX_END

#endif  // VEXA_VXDIRECTOR_H
