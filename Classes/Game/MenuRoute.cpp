/*
 * Maps each menu target to its scene's factory and swaps the running scene for it under a
 * half-second fade.
 */
#include "Game/MenuRoute.h"

#include "vexa.h"

#include "Level/LevelScene.h"
#include "World/WorldScene.h"
#include "Ready/ReadyScene.h"
#include "Role/RoleScene.h"

using namespace vexa;

VXScene* MenuRoute::createScene(Target target) {
    switch (target) {
        case kLevelMap:
            return Tamber::LevelScene::createScene();
        case kVersusLobby:
            return Tamber::WorldScene::createScene();
        case kReady:
            return Tamber::ReadyScene::createScene();
        case kRoles:
            return Tamber::RoleScene::createScene();
    }
    // A value outside the enum is logged and gives null, which replaceWith ignores.
    VXLog("MenuRoute: unknown menu %d", static_cast<int>(target));
    return nullptr;
}

void MenuRoute::replaceWith(VXScene* scene) {
    if (!scene) return;
    VXDirector::sharedDirector()->replaceScene(VXTransitionFade::create(0.5f, scene));
}
