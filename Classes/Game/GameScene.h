// Placeholder for the run scene and the process-wide record of the running run: only what the
// application delegate reaches (is a run under way, pause it). The run's own implementation
// replaces this file.
#ifndef TAMBER_GAME_GAMESCENE_H
#define TAMBER_GAME_GAMESCENE_H

#include "layers_scenes_transitions_nodes/VXScene.h"

class GameScene : public vexa::VXScene {
public:
    /** Pauses the run behind its pause board. */
    virtual void pauseCallBack(vexa::VXObject* sender) { (void)sender; }
};

/** The record through which the run tells the application what is running. */
struct Global {
    GameScene* runningScene = nullptr;
    int missionIndex = 0;
    int gameModel = 0;
    int runState = 0;  // 1 while a run is under way
    int stars = 0;
    int dailyTaskKind = 0;
    int pkGoodsClass = 0;
    int pkPrize = 0;

    static Global* instance() {
        static Global global;
        return &global;
    }
};

#endif  // TAMBER_GAME_GAMESCENE_H
