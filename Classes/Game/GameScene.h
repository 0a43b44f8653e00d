// The scene of one run: its background, world and HUD layers, the run's settings taken from
// the saved state, the level task's progress, pause, free gifts and the end of the run.
#ifndef TAMBER_GAME_GAMESCENE_H
#define TAMBER_GAME_GAMESCENE_H

#include "Game/Global.h"
#include "Game/PersonInfo.h"
#include "Public/Enumerate.h"
#include "Public/Structure.h"
#include "layers_scenes_transitions_nodes/VXScene.h"

namespace vexa {
class VXArray;
class VXCallFunc;
}  // namespace vexa

class GameLayer;
class GameUILayer;
class BackgroundLayer;
class GoldBackgroundLayer;

/** Live world objects of a run; created at the first run start and kept for the process. */
extern vexa::VXArray* pEnemyArray;
extern vexa::VXArray* pOtherEnemyArray1;
extern vexa::VXArray* pOtherEnemyArray2;
extern vexa::VXArray* pUpBoxArray;
extern vexa::VXArray* pUpBoxLowArray;
extern vexa::VXArray* pFireArray;
/** Assessment pop-ups waiting for their turn; the first is on show. */
extern vexa::VXArray* pAssessArray;
/** Saved "isGameMode1", read at every run start. */
extern bool isNormalModel;

class GameScene : public vexa::VXScene {
public:
    enum { kTagPauseBoard = 3574 };

    GameScene();
    virtual ~GameScene();
    static GameScene* create(Structure::GameInfo info);
    virtual bool init(Structure::GameInfo info);

    static GameScene* shareGameScene();
    static GameLayer* shareGameLayer();
    static GameUILayer* shareUILayer();
    static BackgroundLayer* shareBackgroundLayer();

    virtual void onEnterTransitionDidFinish();
    virtual void onExit();

    virtual Enumerate::GamnePassType getGamePassType() { return gamePassType; }
    virtual void setGamePassType(Enumerate::GamnePassType type) { gamePassType = type; }
    virtual Enumerate::PlayerType getPlayerType() { return playerType; }
    virtual void setPlayerType(Enumerate::PlayerType type) { playerType = type; }
    virtual Enumerate::GameModel getGameModel() { return gameModel; }
    virtual void setGameModel(Enumerate::GameModel model) { gameModel = model; }
    virtual int getSelectedMissionIndex() { return selectedMissionIndex; }
    virtual void setSelectedMissionIndex(int index) { selectedMissionIndex = index; }
    virtual float getMangetTime() { return mangetTime; }
    virtual void setMangetTime(float t) { mangetTime = t; }
    virtual float getFlyGoldAppear() { return flyGoldAppear; }
    virtual void setFlyGoldAppear(float t) { flyGoldAppear = t; }
    virtual float getTransfigurationTime() { return transfigurationTime; }
    virtual void setTransfigurationTime(float t) { transfigurationTime = t; }
    virtual float getSprintTime() { return sprintTime; }
    virtual void setSprintTime(float t) { sprintTime = t; }
    virtual float getFloatingLadderTime() { return floatingLadderTime; }
    virtual void setFloatingLadderTime(float t) { floatingLadderTime = t; }

    Structure::PersonInfo getPersonInfo() { return personInfo; }
    bool JudgeSkill(Enumerate::PersonSkill skill);
    bool JudgePetSkill(Enumerate::PetSkill skill);
    void setPlayerSkill(Enumerate::PlayerType type);

    void addTaskStateCompleteCount(int n);
    void setTaskStateCompleteCount(int n);
    int getTaskCount() const { return taskCount; }
    bool isTaskActive() const { return taskActive; }

    void pauseCallBack(vexa::VXObject* sender);

    // End of the run.
    void gameOver();
    void callBackDiePoints();
    void flygoldschedule(float dt);
    void callBackGameOver();
    void callBackGameOverFinal();
    void addLollyCount(int n);

    // Free gifts over the run (the type is a FreeGiftType).
    void addFreeGiftSingle(int type);
    void addFreeGiftGroup(int type);
    void addFreeGift(int type, vexa::VXCallFunc* afterTake, vexa::VXCallFunc* afterClose);
    void callBackFreeGift();
    void callBackGiftClosed();
    int getFreeGiftType() const { return freeGiftType; }

    GoldBackgroundLayer* getGoldBackgroundLayer() const { return goldBackgroundLayer; }
    void setGoldBackgroundLayer(GoldBackgroundLayer* layer) { goldBackgroundLayer = layer; }

private:
    /** The lollipop award under the saved key: at most three per key. */
    void lollipopAward(const char* key);
    /** Counts the daily task when its kind fits the run's mode. */
    void countDailyTask();

    Structure::PersonInfo personInfo;
    Enumerate::PersonSkill firstSkill;
    Enumerate::PersonSkill secondSkill;
    Enumerate::PetSkill petSkills[2];
    int taskCount;
    bool taskActive;
    int freeGiftType;
    GameLayer* gameLayer;
    GameUILayer* uiLayer;
    BackgroundLayer* backgroundLayer;
    GoldBackgroundLayer* goldBackgroundLayer;

    Enumerate::GamnePassType gamePassType;
    Enumerate::PlayerType playerType;
    Enumerate::GameModel gameModel;
    int selectedMissionIndex;
    float mangetTime;
    float flyGoldAppear;
    float transfigurationTime;
    float sprintTime;
    float floatingLadderTime;
};

#endif  // TAMBER_GAME_GAMESCENE_H
