// The world objects, HUD and windows of a run that the run's core reaches through the shared
// lists and the scene's layers.
#ifndef TAMBER_GAME_RUNOBJECTS_H
#define TAMBER_GAME_RUNOBJECTS_H

#include "Game/Boss.h"
#include "Game/DangBan.h"
#include "Game/DiePoints.h"
#include "Game/Enemy.h"
#include "Game/Fire.h"
#include "Game/FreeGift.h"
#include "Game/GameProp.h"
#include "Game/GameUILayer.h"
#include "Game/Gift.h"
#include "Game/OtherEnemy.h"
#include "Game/PKPoints.h"
#include "Game/PauseBoard.h"
#include "Game/Revive.h"
#include "Game/SettlementScene.h"
#include "Game/TaskResult.h"
#include "Game/UpBox.h"
#include "Game/UpBoxLow.h"

#endif  // TAMBER_GAME_RUNOBJECTS_H
