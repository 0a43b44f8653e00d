#include "Game/MenuRoute.h"

#include "vexa.h"

// The menu scenes are built beside the run; until one is present its route only logs.
#if __has_include("Level/LevelScene.h")
#include "Level/LevelScene.h"
#define TAMBER_HAVE_LEVEL_SCENE 1
#endif
#if __has_include("World/WorldScene.h")
#include "World/WorldScene.h"
#define TAMBER_HAVE_WORLD_SCENE 1
#endif
#if __has_include("Ready/ReadyScene.h")
#include "Ready/ReadyScene.h"
#define TAMBER_HAVE_READY_SCENE 1
#endif
#if __has_include("Role/RoleScene.h")
#include "Role/RoleScene.h"
#define TAMBER_HAVE_ROLE_SCENE 1
#endif

using namespace vexa;

VXScene* MenuRoute::createScene(Target target) {
    switch (target) {
        case kLevelMap:
#if TAMBER_HAVE_LEVEL_SCENE
            return Tamber::LevelScene::createScene();
#else
            break;
#endif
        case kVersusLobby:
#if TAMBER_HAVE_WORLD_SCENE
            return Tamber::WorldScene::createScene();
#else
            break;
#endif
        case kReady:
#if TAMBER_HAVE_READY_SCENE
            return Tamber::ReadyScene::createScene();
#else
            break;
#endif
        case kRoles:
#if TAMBER_HAVE_ROLE_SCENE
            return Tamber::RoleScene::createScene();
#else
            break;
#endif
    }
    VXLog("MenuRoute: menu scene %d is not available", static_cast<int>(target));
    return nullptr;
}

void MenuRoute::replaceWith(VXScene* scene) {
    if (!scene) return;
    VXDirector::sharedDirector()->replaceScene(VXTransitionFade::create(0.5f, scene));
}
