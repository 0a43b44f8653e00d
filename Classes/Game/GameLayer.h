// The world of a run: one scrolled world node carrying the runner, the pet and a chain of
// 1620-point tile-map segments; the frame's standing and blocking rectangles; speed steps,
// the gold stretch, the relay change of character and the slow-motion finish of a won level.
#ifndef TAMBER_GAME_GAMELAYER_H
#define TAMBER_GAME_GAMELAYER_H

#include <vector>

#include "layers_scenes_transitions_nodes/VXLayer.h"

namespace vexa {
class VXSprite;
class VXTMXTiledMap;
}  // namespace vexa

class Player;
class PlayerSprite;
class Boss;

/** Speed factor of the scroll: 1.0 normal, 0.7 hit slow-down, 0.1 slow-motion finish,
 *  1.6 spring jump, 3.0 sprint, 0 while the runner is dead. */
extern float mapMoveTime;
/** Speed step, 1 to 11. */
extern int baseMapMoveTime;

/** Points one frame scrolls at the current speed: 6 × factor × (1 + 0.05 × step). */
float runScrollStep();

class GameLayer : public vexa::VXLayer {
public:
    enum { kTagWorld = 1024, kTagSegment = 1024, kTagFirstBoard = 1026 };
    static const int kSegmentSpacing = 1620;

    GameLayer();
    virtual ~GameLayer();
    static GameLayer* create();
    virtual bool init();
    virtual void update(float dt);
    /** Touches are enabled but do nothing. */
    virtual void vxTouchesBegan(vexa::VXSet*, vexa::VXEvent*) {}

    Player* getPlayer() const { return player; }
    vexa::VXNode* getMap() const { return worldNode; }
    Boss* getBoss() const { return boss; }
    bool getIsInGoldScene() const { return isInGoldScene; }
    std::vector<vexa::VXRect> getRectVector() const { return rectVector; }
    std::vector<vexa::VXRect> getMoveRectVector() const { return moveRectVector; }
    /** The lists without a copy, for the per-frame steps of the bodies. */
    const std::vector<vexa::VXRect>& rectVectorRef() const { return rectVector; }
    const std::vector<vexa::VXRect>& moveRectVectorRef() const { return moveRectVector; }
    int getSegmentCount() const { return segmentCount; }
    vexa::VXTMXTiledMap* getOldestSegment() const { return oldestSegment; }
    int getGoldMapIndex() const { return goldMapIndex; }
    int getFinishFrames() const { return finishFrames; }

    /** Hits counted by the map's creatures and low boxes for their "perfect" marks. */
    int comboCount;

    // Segments and rectangles.
    void createRect();
    void createStartMap();
    void createMap(int spacing);
    void createEnemy(vexa::VXTMXTiledMap* segment);
    void createUp(vexa::VXTMXTiledMap* segment);
    void createGold(vexa::VXTMXTiledMap* segment);
    void createZhaDan(vexa::VXTMXTiledMap* segment);
    std::vector<vexa::VXRect> sortRectVectorDown();
    void createDangBan();
    void createBomb(vexa::VXPoint point);
    void createPlayerShadow();

    // Gold stretch.
    void changeInGold();
    void changeOutGold();
    void doLight(float seconds, bool entering);
    void isLightDoneOfEnterGold();
    void isLightDone();
    void isLightDoneWin();
    void clearEnemyInScreen();

    // Relay change of character.
    void addNextPlayer(int type);
    void removeNextPlayer();
    bool changePlayer();
    void callBackChangePlayer();

    // Slow-motion finish of a won level.
    void gameOverAction();
    void gameOver(float dt);

    // Effects.
    void low();
    void up();
    void doShaky();
    void addHurtLight();
    void addSpeedLine(float dt);
    void jiasuAnimate();

private:
    /** Places a loaded segment at segmentCount × spacing with its contents. */
    void placeSegment(vexa::VXTMXTiledMap* segment, int spacing);
    void lightPeak();
    void lightDone(vexa::VXNode* light);
    void showBoss();
    void hideBoss();

    Player* player;
    Player* nextPlayer;
    PlayerSprite* pet;
    vexa::VXNode* worldNode;
    std::vector<vexa::VXRect> rectVector;
    std::vector<vexa::VXRect> moveRectVector;
    int segmentCount;
    vexa::VXTMXTiledMap* oldestSegment;
    vexa::VXSprite* hurtSprite;
    Boss* boss;
    bool isInGoldScene;
    float goldEntryOffset;
    int goldEntrySegment;
    bool goldSegmentReady;
    int goldMapIndex;
    int gameModel;
    int finishFrames;
    bool lightEntering;
};

#endif  // TAMBER_GAME_GAMELAYER_H
