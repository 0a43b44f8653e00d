/*
 * Runs as the director's scene while the screen moves from the running scene to another one.
 * initWithDuration retains both scenes, and draw visits them in the order sceneOrder sets. The
 * transition's own onEnter, onExit and cleanup drive the two scenes' life cycles and switch touch
 * dispatch off for the duration. A subclass's action ends by calling finish, which schedules
 * setNewScene for the next tick to pass the director to the incoming scene. A refused transition
 * has a null incoming scene, and every step checks for that.
 */
#include "layers_scenes_transitions_nodes/VXTransition.h"

#include "VXCamera.h"
#include "VXDirector.h"
#include "actions/VXActionInstant.h"
#include "actions/VXActionInterval.h"
#include "layers_scenes_transitions_nodes/VXLayer.h"
#include "platform/VXCommon.h"
#include "touch_dispatcher/VXTouchDispatcher.h"

NS_VX_BEGIN

namespace {

// The director may have no touch dispatcher, so null is skipped.
void setTouchDispatch(bool on) {
    if (VXTouchDispatcher* pDispatcher = VXDirector::sharedDirector()->getTouchDispatcher()) {
        pDispatcher->setDispatchEvents(on);
    }
}

// Undoes whatever position, scale, rotation and camera changes a transition's actions left on a
// scene.
void resetScene(VXScene* pScene, bool visible) {
    pScene->setVisible(visible);
    pScene->setPosition(VXPoint(0, 0));
    pScene->setScale(1.0f);
    pScene->setRotation(0.0f);
    pScene->getCamera()->restore();
}

}  // namespace

// VXTransitionScene

VXTransitionScene::VXTransitionScene()
    : m_pInScene(nullptr),
      m_pOutScene(nullptr),
      m_fDuration(0.0f),
      m_bIsInSceneOnTop(false),
      m_bIsSendCleanupToScene(false) {}

VXTransitionScene::~VXTransitionScene() {
    VX_SAFE_RELEASE(m_pInScene);
    VX_SAFE_RELEASE(m_pOutScene);
}

bool VXTransitionScene::initWithDuration(float t, VXScene* scene) {
    if (!VXScene::init()) {
        return false;
    }
    m_fDuration = t;

    VXScene* pRunning = VXDirector::sharedDirector()->getRunningScene();
    m_pOutScene = pRunning;
    if (m_pOutScene == nullptr) {
        m_pOutScene = VXScene::create();
        m_pOutScene->init();
    }
    // The outgoing scene is retained before the incoming one is checked, so the destructor's
    // release stays balanced when the transition is refused.
    m_pOutScene->retain();

    // Entering the running scene a second time and cleaning it up at the hand-over would
    // leave it running without its actions and schedules.
    if (scene == nullptr || scene == pRunning) {
        VXLog("VXTransitionScene: %s; the transition hands back to the running scene",
              scene ? "the incoming scene is already running" : "no incoming scene");
        return false;
    }

    m_pInScene = scene;
    m_pInScene->retain();

    // This is a virtual hook; the base class always draws the incoming scene last, so it appears
    // on top.
    sceneOrder();
    return true;
}

void VXTransitionScene::sceneOrder() {
    m_bIsInSceneOnTop = true;
}

void VXTransitionScene::draw() {
    VXScene::draw();
    // A refused transition has only the running scene to show.
    if (m_pInScene == nullptr) {
        m_pOutScene->visit();
    } else if (m_bIsInSceneOnTop) {
        m_pOutScene->visit();
        m_pInScene->visit();
    } else {
        m_pInScene->visit();
        m_pOutScene->visit();
    }
}

void VXTransitionScene::finish() {
    resetScene(m_pInScene, true);
    resetScene(m_pOutScene, false);
    // Hand over at the next tick: the director must not switch scenes inside this action step.
    schedule(schedule_selector(VXTransitionScene::setNewScene), 0);
}

// It unschedules first, so the hand-over runs exactly once even though it was scheduled with
// interval 0.
void VXTransitionScene::setNewScene(float dt) {
    VX_UNUSED_PARAM(dt);
    unschedule(schedule_selector(VXTransitionScene::setNewScene));

    VXDirector* pDirector = VXDirector::sharedDirector();
    // The flag is read before replaceScene so that cleanup() knows whether the outgoing scene
    // should be cleaned up as well.
    m_bIsSendCleanupToScene = pDirector->isSendCleanupToScene();
    pDirector->replaceScene(m_pInScene ? m_pInScene : m_pOutScene);

    // This undoes the hiding done in finish, so the outgoing scene is visible whenever it is shown
    // again.
    m_pOutScene->setVisible(true);
}

void VXTransitionScene::hideOutShowIn() {
    m_pInScene->setVisible(true);
    m_pOutScene->setVisible(false);
}

void VXTransitionScene::onEnter() {
    VXScene::onEnter();

    if (m_pInScene == nullptr) {
        // Refused: the running scene never left, so only give the director back to it.
        schedule(schedule_selector(VXTransitionScene::setNewScene), 0);
        return;
    }

    // The outgoing scene only starts its exit here; its full onExit waits until the transition
    // itself leaves.
    setTouchDispatch(false);
    m_pOutScene->onExitTransitionDidStart();
    m_pInScene->onEnter();
}

void VXTransitionScene::onExit() {
    VXScene::onExit();

    if (m_pInScene == nullptr) {
        return;
    }

    setTouchDispatch(true);
    m_pOutScene->onExit();
    m_pInScene->onEnterTransitionDidFinish();
}

void VXTransitionScene::cleanup() {
    VXScene::cleanup();

    // Nothing is cleaned up for a refused transition, because the running scene never left.
    if (m_pInScene != nullptr && m_bIsSendCleanupToScene) {
        m_pOutScene->cleanup();
    }
}

// VXTransitionFade

VXTransitionFade::VXTransitionFade() {
    m_tColor = vxc4(0, 0, 0, 0);
}

VXTransitionFade::~VXTransitionFade() {}

VXTransitionFade* VXTransitionFade::create(float duration, VXScene* scene, const vxColor3B& color) {
    VXTransitionFade* pTransition = new VXTransitionFade();
    pTransition->initWithDuration(duration, scene, color);
    pTransition->autorelease();
    return pTransition;
}

VXTransitionFade* VXTransitionFade::create(float duration, VXScene* scene) {
    return create(duration, scene, vxBLACK);
}

bool VXTransitionFade::initWithDuration(float duration, VXScene* scene, const vxColor3B& color) {
    if (VXTransitionScene::initWithDuration(duration, scene)) {
        m_tColor.r = color.r;
        m_tColor.g = color.g;
        m_tColor.b = color.b;
        m_tColor.a = 0;
    }
    // It returns true even when the base refused, so the refused transition still runs and hands
    // the director back.
    return true;
}

bool VXTransitionFade::initWithDuration(float t, VXScene* scene) {
    initWithDuration(t, scene, vxBLACK);
    return true;
}

void VXTransitionFade::onEnter() {
    VXTransitionScene::onEnter();

    if (m_pInScene == nullptr) {
        return;
    }

    // The colour has alpha 0, so the layer starts transparent and the fade-in makes it opaque.
    VXLayerColor* pLayer = VXLayerColor::create(m_tColor);
    // The incoming scene stays hidden until hideOutShowIn swaps the scenes under the opaque layer.
    m_pInScene->setVisible(false);

    addChild(pLayer, 2, kSceneFade);
    VXNode* pFade = getChildByTag(kSceneFade);

    // Each half takes duration / 2. With a duration of 1.0, the layer fades in for 0.5 s, the
    // scenes swap, and it fades out for 0.5 s before finish.
    VXActionInterval* pSequence = static_cast<VXActionInterval*>(VXSequence::create(
        VXFadeIn::create(m_fDuration / 2),
        VXCallFunc::create(this, callfunc_selector(VXTransitionScene::hideOutShowIn)),
        VXFadeOut::create(m_fDuration / 2),
        VXCallFunc::create(this, callfunc_selector(VXTransitionScene::finish)), nullptr));
    pFade->runAction(pSequence);
}

void VXTransitionFade::onExit() {
    VXTransitionScene::onExit();
    // With cleanup: a fade cut short (the director ending mid-way) would otherwise keep its
    // sequence, which holds this transition and both scenes, alive for good.
    removeChildByTag(kSceneFade, true);
}

NS_VX_END
