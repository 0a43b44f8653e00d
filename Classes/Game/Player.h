// The runner: its body armature and effects, the per-frame step (gravity, walls, boxes,
// death), its actions (jumps, slide, attack, hits) and its six timed power-ups.
#ifndef TAMBER_GAME_PLAYER_H
#define TAMBER_GAME_PLAYER_H

#include <string>

#include "Human.h"

namespace vexa {
class VXNode;
}  // namespace vexa

// Only pointers to PlayerShadow appear in this class, so the forward declaration is enough and
// PlayerShadow.h need not be included here.
class PlayerShadow;

/** The gold state: collected items count as gold (permanent with skill 1). */
extern bool isChangeIntoGold;

// Player and PlayerSprite both derive from Human and both override update, updateDrop and getRect.
class Player : public Human {
public:
    /** Action states kept in `state`. */
    enum { kStateRun = 0, kStateAttack = 2, kStateFly = 3, kStateDown = 4 };
    /** Child tags of the effects on the runner. */
    enum { kTagShield = 31254, kTagFly = 36415, kTagMagnet = 41526, kTagTransform = 120120 };

    Player();
    virtual ~Player();
    static Player* create();
    virtual bool init();
    void initBody();

    /** The focused runner, or null before any runner was focused. */
    static Player* sharePlayer();
    void setFoucs();
    bool isFoucs();

    // Body and physics.
    virtual void update(float dt);
    void updateMove(float dx);
    virtual void updateDrop(float dt);
    virtual void onLoad();
    virtual vexa::VXRect getRect();
    vexa::VXRect getFightRect();
    vexa::VXRect getStandRect();
    bool checkIsCanUpJumpLow();
    bool checkIsCanUpJumpHigh();
    void doUpJump();
    void doJumpUnlimit();
    void updateSlow(float dt);

    // Death, revival, end of the run.
    void doDie();
    void doBow();
    void doRelive();
    void setPlayerPosition();
    void doDieFly(int seconds);
    void callBackDoDieFly();
    void setPlayerRevive();
    void changeToPoints();
    void addBX();

    // Actions.
    void doJump();
    void slowDropSpeed(float dt);
    void unslowDropSpeed();
    void doRun();
    void doRoll();
    void doDown();
    void updateDownAndStand(float dt);
    bool checkCanStand();
    void scheduleDown();
    void updateDown(float dt);
    void doAtt();
    void fightEnemys();
    void assessCallBack(vexa::VXNode* node);
    void armatureCallBack(vexa::VXNode* armature, int type, const char* name);
    bool isCanBeHurt();
    void hurt();

    // Power-ups.
    void doFly(float seconds);
    void isFlyDone(float dt);
    void createFlyEffect();
    void callBackDoFly();
    void doMagnet(int seconds);
    void isMagnetDone(float dt);
    void doBig(float seconds);
    void isBigDone(float dt);
    void toolDoneAndStart();
    void doBalkBow(int seconds);
    void isBalkBowDone(float dt);
    void createBalkBowEffect();
    void playBalkBow(float dt);
    void doInChangeIntoGold(int seconds);
    void isChangeIntoGoldDone(float dt);
    void doInProtect();
    void callBackDoProtect();
    void updateUseProtect(float dt);
    void setEffectScale();
    bool isInMoney();

    // Shadows.
    void playShadowOffset();
    // shadowCount is kept beside the four-slot shadows array. PlayerShadow::setType gives index 0
    // to 3 a lag of 4, 9, 14 or 19 frames and an opacity of 200, 150, 100 or 50.
    int getShadowCount() const { return shadowCount; }
    void setShadow(int index, PlayerShadow* shadow);
    PlayerShadow* getShadow(int index) const;

    // Queries.
    bool isInatt() const { return state == kStateAttack; }
    bool isInFly() const { return state == kStateFly; }
    bool isInDown() const { return state == kStateDown; }
    // The flag is inverted: isInUpJump is true while upJumpDone is false.
    bool isInUpJump() const { return !upJumpDone; }
    bool isInProtect() const { return shielded; }
    bool isInDie() const { return dead; }
    bool isOnDieFly() const { return onDieFly; }
    // It is not const because it goes through the virtual getIsInBig, so an override of that
    // accessor also decides what isInBig reports.
    bool isInBig() { return getIsInBig(); }
    bool isTaskDone() const { return taskDone; }
    void setTaskDone(bool done) { taskDone = done; }
    int getState() const { return state; }
    int getLife() const { return life; }
    int getJumpCount() const { return jumpCount; }
    int getMaxJumps() const { return maxJumps; }
    float getLandY() const { return landY; }
    bool getCanStand() const { return canStand; }
    /** The HUD restarts the level mode's shield timer when it raises a shield from the stock. */
    void setShieldCounter(int frames) { shieldCounter = frames; }
    int getShieldCounter() const { return shieldCounter; }
    float getBigTime() const { return bigTime; }
    float getSprintTime() const { return sprintTime; }
    int getFreeRevives() const { return freeRevives; }
    int getFlyFrames() const { return flyFrames; }
    int getFlyCounter() const { return flyCounter; }
    int getMagnetSeconds() const { return magnetSeconds; }
    int getBigFrames() const { return bigFrames; }
    vexa::VXNode* getBody() const { return body; }
    const std::string& getArmatureName() const { return armatureName; }

    // Unlike the inline queries above, these four are virtual and have no inline body, so how
    // magnet and big state are stored is settled in their definitions or in an override.
    virtual bool getisInMagnet();
    virtual void setisInMagnet(bool on);
    virtual bool getIsInBig();
    virtual void setIsInBig(bool on);

private:
    void playOnBody(const char* movement);
    void playIndexOnBody(int index);
    float scrollStep() const;
    float screenX();
    void knockAwayBehind(float limit);

    vexa::VXNode* body;
    int life;
    bool upJumpDone;
    int bigCounter;
    int magnetCounter;
    int flyCounter;
    int balkBowCounter;
    bool magnetOn;
    bool onDieFly;
    bool shielded;
    // Power-up durations are kept in mixed units: fly and big in frames, magnet, balk bow and gold
    // (goldSeconds) in seconds, while doFly and doBig take their length as float seconds.
    int bigFrames;
    int magnetSeconds;
    int flyFrames;
    int balkBowSeconds;
    int goldCounter;
    int runLoops;
    bool canGlide;
    int goldSeconds;
    int slowCounter;
    bool balkBowOn;
    bool dead;
    // getArmatureName returns a reference to this member, so the reference is valid only as long
    // as the Player lives.
    std::string armatureName;
    int freeRevives;
    bool isInMagnet;
    int shieldCounter;
    float bigTime;
    float sprintTime;
    int shadowCount;
    PlayerShadow* shadows[4];
    int jumpCount;
    int maxJumps;
    float landY;
    int slowFallCounter;
    bool canStand;
    bool taskDone;
    // Holds one of the kState values and is read by getState and the three is-in queries.
    int state;
    bool IsInBig;
};

#endif  // TAMBER_GAME_PLAYER_H
