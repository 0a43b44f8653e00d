// The process-wide record of the running run, read by the application's life-cycle handlers,
// the menus and the result windows.
#ifndef TAMBER_GAME_GLOBAL_H
#define TAMBER_GAME_GLOBAL_H

class GameScene;

class Global {
public:
    /** The one record, created on first use with every field zero. */
    static Global* instance();

    GameScene* runningScene;
    int missionIndex;
    int gameModel;
    /** 1 while a run is in progress (the application pauses it when sent to the background). */
    int runState;
    int stars;
    int dailyTaskKind;
    int pkGoodsClass;
    int pkPrize;

private:
    Global();
};

#endif  // TAMBER_GAME_GLOBAL_H
