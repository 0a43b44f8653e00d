/*
 * Coordinates two events that can arrive in either order. One is the end of the scene's enter
 * transition (entered); the other is the loop end of the intro armature's "end" movement (ended).
 * Whichever comes second starts the run, and started makes startRun act only once. init registers
 * the armature files, creates the armature and plays its movement 0. Without the armature,
 * hasIntro stays false and the run starts as soon as the transition finishes.
 */
#include "StartGame.h"

#include <cstring>

#include "Game/GameScene.h"
#include "Game/RunArmature.h"
#include "VXDirector.h"
#include "platform/VXCommon.h"
#include "layers_scenes_transitions_nodes/VXScene.h"
#include "layers_scenes_transitions_nodes/VXTransition.h"

USING_NS_VX;

VXScene* StartGame::createScene(Structure::GameInfo info) {
    VXScene* scene = VXScene::create();
    StartGame* layer = StartGame::create(info);
    if (scene && layer) scene->addChild(layer);
    return scene;
}

StartGame* StartGame::create(Structure::GameInfo info) {
    StartGame* layer = new StartGame();
    if (layer->init(info)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool StartGame::init(Structure::GameInfo info) {
    if (!VXLayer::init()) return false;
    gameInfo = info;
    RunArmature::addFileInfo("map/Arms/kaishidonghau0.png", "map/Arms/kaishidonghau0.plist",
                             "map/Arms/kaishidonghau.ExportJson");
    VXNode* intro = RunArmature::create("kaishidonghau");
    if (intro) {
        intro->setPosition(VXPoint(400, 240));
        // The tag lets armatureCallBack find the armature again to play its second movement.
        addChild(intro, 0, kTagArmature);
        // The listener is set before play so that the first movement's events reach it.
        RunArmature::setListener(intro, this, runMovement_selector(StartGame::armatureCallBack));
        RunArmature::playIndex(intro, 0);
        hasIntro = true;
    } else {
        VXLog("StartGame: no intro armature; the run starts at once");
    }
    return true;
}

void StartGame::onEnterTransitionDidFinish() {
    VXLayer::onEnterTransitionDidFinish();
    // Must be set before the check so that a later armature end starts the run directly.
    entered = true;
    // On the next frame, from the running intro: a fade begun while the one bringing the intro in
    // is still being wound up would be lost.
    if (!hasIntro || ended) scheduleOnce(schedule_selector(StartGame::startRun), 0);
}

void StartGame::armatureCallBack(VXNode*, int type, const char* name) {
    if (!name) return;
    // When "start" completes, movement 1 plays, which is expected to be "end".
    if (type == RunArmature::kMovementComplete && strcmp(name, "start") == 0) {
        RunArmature::playIndex(getChildByTag(kTagArmature), 1);
    } else if (type == RunArmature::kMovementLoopComplete && strcmp(name, "end") == 0) {
        // The listener's armature goes with the children: keep the layer alive to the end.
        retain();
        // Removing the children frees the armature and its listener bridge while this call is
        // still running inside its event.
        removeAllChildrenWithCleanup(true);
        ended = true;
        // If the transition has not finished yet, onEnterTransitionDidFinish starts the run
        // instead, since ended is now true.
        if (entered) startRun();
        release();
    }
}

void StartGame::startRun(float) {
    // Guards against both the scheduled call and the armature path firing.
    if (started) return;
    started = true;
    GameScene* run = GameScene::create(gameInfo);
    if (run) VXDirector::sharedDirector()->replaceScene(VXTransitionFade::create(0.5f, run));
}
