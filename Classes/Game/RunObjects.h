// The world objects, HUD and windows of a run that the run's core reaches through the shared
// lists and the scene's layers. Built on a parallel branch: until all of them are present the
// core compiles without the calls into them.
#ifndef TAMBER_GAME_RUNOBJECTS_H
#define TAMBER_GAME_RUNOBJECTS_H

#if __has_include("Game/Enemy.h") && __has_include("Game/OtherEnemy.h") && __has_include("Game/UpBox.h") && \
    __has_include("Game/UpBoxLow.h") && __has_include("Game/Fire.h") && __has_include("Game/Boss.h") &&     \
    __has_include("Game/Gift.h") && __has_include("Game/DangBan.h") && __has_include("Game/GameUILayer.h") && \
    __has_include("Game/DiePoints.h")
#define TAMBER_HAVE_RUN_OBJECTS 1
#include "Game/Boss.h"
#include "Game/DangBan.h"
#include "Game/DiePoints.h"
#include "Game/Enemy.h"
#include "Game/Fire.h"
#include "Game/GameUILayer.h"
#include "Game/Gift.h"
#include "Game/OtherEnemy.h"
#include "Game/UpBox.h"
#include "Game/UpBoxLow.h"
#else
#define TAMBER_HAVE_RUN_OBJECTS 0
#endif

#if TAMBER_HAVE_RUN_OBJECTS && __has_include("Game/GameProp.h") && __has_include("Game/PauseBoard.h") && \
    __has_include("Game/FreeGift.h") && __has_include("Game/Revive.h") && __has_include("Game/TaskResult.h") &&   \
    __has_include("Game/PKPoints.h") && __has_include("Game/SettlementScene.h")
#define TAMBER_HAVE_RUN_WINDOWS 1
#include "Game/FreeGift.h"
#include "Game/GameProp.h"
#include "Game/PKPoints.h"
#include "Game/PauseBoard.h"
#include "Game/Revive.h"
#include "Game/SettlementScene.h"
#include "Game/TaskResult.h"
#else
#define TAMBER_HAVE_RUN_WINDOWS 0
#endif

#endif  // TAMBER_GAME_RUNOBJECTS_H
