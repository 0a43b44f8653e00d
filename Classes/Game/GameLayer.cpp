/*
 * Runs the scrolling world of a run. worldNode holds the player, its shadows, the pet and the
 * tile-map segments. update moves it left each frame, adds a segment and drops the oldest once one
 * has scrolled by, and raises the speed level every 400 metres. Segments are filled from their
 * enemy, up, items and fire groups. createRect rebuilds the collision lists each frame. A light
 * flash covers the jumps into and out of the gold stretch; the relay change, slow finish and shake
 * share mapMoveTime and baseMapMoveTime with the run.
 */
#include "GameLayer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "Game/BackgroundLayer.h"
#include "Game/GameScene.h"
#include "Game/Global.h"
#include "Game/GoldBackgroundLayer.h"
#include "Game/Player.h"
#include "Game/PlayerShadow.h"
#include "Game/PlayerSprite.h"
#include "Game/RunObjects.h"
#include "Public/Tools.h"
#include "VXDirector.h"
#include "VXScheduler.h"
#include "actions/VXActionInstant.h"
#include "actions/VXActionInterval.h"
#include "foundation/VXArray.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXString.h"
#include "sprite_nodes/VXSprite.h"
#include "sprite_nodes/VXSpriteBatchNode.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "support/user_default/VXUserDefault.h"
#include "tilemap_parallax_nodes/VXTMXObjectGroup.h"
#include "tilemap_parallax_nodes/VXTMXTiledMap.h"

USING_NS_VX;

// Time factor of the scroll step: 1 normally, 0.7 during low and 0.1 during the slow finish.
float mapMoveTime = 1.0f;
// Speed level from 1 to 11, raised in update and reset in init.
int baseMapMoveTime = 1;

// Level 1 at full time gives 6 × 1.05 = 6.3 per frame; level 11 gives 6 × 1.55 = 9.3.
float runScrollStep() { return 6.0f * mapMoveTime * (1.0f + 0.05f * baseMapMoveTime); }

namespace {

int intValue(VXDictionary* object, const char* key) { return object->valueForKey(key)->intValue(); }

// Null when the segment has no group of that name; callers skip it.
VXArray* objectsOf(VXTMXTiledMap* segment, const char* group) {
    VXTMXObjectGroup* g = segment->objectGroupNamed(group);
    return g ? g->getObjects() : nullptr;
}

/** A sprite of a sheet frame, or an empty sprite with a log line when the frame is missing. */
VXSprite* frameSprite(const char* frame) {
    VXSprite* sprite = VXSprite::createWithSpriteFrameName(frame);
    if (!sprite) {
        VXLog("Tamber: sprite frame %s is missing", frame);
        sprite = VXSprite::create();
    }
    return sprite;
}

// The format and two numbers make the path: "map/road%d/mapPass%d.tmx" with 2 and 17 gives
// map/road2/mapPass17.tmx. A null result is treated as a missing file.
VXTMXTiledMap* loadSegment(const char* format, int a, int b) {
    char file[128];
    snprintf(file, sizeof file, format, a, b);
    return VXTMXTiledMap::create(file);
}

}  // namespace

GameLayer::GameLayer()
    : comboCount(0), player(nullptr), nextPlayer(nullptr), pet(nullptr), worldNode(nullptr), segmentCount(0),
      oldestSegment(nullptr), hurtSprite(nullptr), boss(nullptr), isInGoldScene(false), goldEntryOffset(0),
      goldEntrySegment(0), goldSegmentReady(false), goldMapIndex(1), gameModel(0), finishFrames(0),
      lightEntering(false) {}

GameLayer::~GameLayer() {}

GameLayer* GameLayer::create() {
    GameLayer* layer = new GameLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// The speed globals outlive a layer, so they are reset here. The sheets are loaded before any
// sprite uses their frames, and the player exists before its shadows. The pet is made only when
// FightPetIndex is non-zero. The start segment lands at x 0 and the first drawn one at
// kSegmentSpacing, so two segments are in place.
bool GameLayer::init() {
    if (!VXLayer::init()) return false;
    nextPlayer = nullptr;
    pet = nullptr;
    segmentCount = 0;
    oldestSegment = nullptr;
    isInGoldScene = false;
    goldMapIndex = 1;
    gameModel = Global::instance()->gameModel;
    comboCount = 0;
    finishFrames = 0;
    baseMapMoveTime = 1;
    mapMoveTime = 1.0f;

    VXSpriteFrameCache* frames = VXSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFramesWithFile("map/plists/dici.plist");
    frames->addSpriteFramesWithFile("map/plists/gift.plist");
    frames->addSpriteFramesWithFile("map/plists/feijinbi.plist");

    worldNode = VXNode::create();
    worldNode->setTag(kTagWorld);
    addChild(worldNode, 0);

    player = Player::create();
    worldNode->addChild(player, 1);
    createPlayerShadow();

    if (VXUserDefault::sharedUserDefault()->getIntegerForKey("FightPetIndex") != 0) {
        pet = PlayerSprite::create();
        worldNode->addChild(pet, 10);
    }
    player->setFoucs();

    createStartMap();
    createMap(kSegmentSpacing);

    setTouchEnabled(true);
    scheduleUpdate();

    // The hurt overlay waits fully transparent on top for addHurtLight.
    hurtSprite = frameSprite("hurt.png");
    hurtSprite->setAnchorPoint(VXPointZero);
    hurtSprite->setPosition(VXPointZero);
    hurtSprite->setOpacity(0);
    addChild(hurtSprite, 9999);

    // The boss is created hidden; showBoss and hideBoss toggle it in advance-model gold stretches.
    boss = Boss::create();
    if (boss) {
        boss->setVisible(false);
        addChild(boss);
    }
    return true;
}

void GameLayer::createPlayerShadow() {
    // Each shadow index gets one shadow of that type and is handed to the player; a failed
    // creation skips the index.
    for (int i = 0; i < player->getShadowCount(); ++i) {
        PlayerShadow* shadow = PlayerShadow::create();
        if (!shadow) continue;
        shadow->setType(i);
        worldNode->addChild(shadow);
        player->setShadow(i, shadow);
    }
}

// ---------------------------------------------------------------------------------------------
// Frame step

void GameLayer::update(float) {
    // Nothing moves while the runner is dead. Collision lists are rebuilt first, and the score
    // grows by the whole part of the step, 6 for 6.3.
    if (player->isInDie()) return;
    createRect();

    float step = runScrollStep();
    worldNode->setPositionX(worldNode->getPositionX() - step);
    GameUILayer* hud = GameScene::shareUILayer();
    if (hud) hud->addScore((int)step);

    // Take three segments at 0, S and 2S. Once the world passes -2S, the last one's start is left
    // of the screen, so one is added at 3S and the oldest found by createRect is removed.
    if (worldNode->getPositionX() < -(segmentCount - 1) * kSegmentSpacing) {
        createMap(kSegmentSpacing);
        if (oldestSegment) {
            worldNode->removeChild(oldestSegment, true);
            oldestSegment = nullptr;
        }
    }

    int metres = hud ? hud->getMetle() : 0;
    // The level rises once metres / 400 reaches it: level 1 becomes 2 at 400 metres, level 2
    // becomes 3 at 800, up to 11, at most one rise per frame. Rises from even levels change the
    // background outside the gold stretch, and reaching 6 starts the speed lines.
    if (baseMapMoveTime < 11 && baseMapMoveTime <= metres / 400) {
        BackgroundLayer* background = GameScene::shareBackgroundLayer();
        if (baseMapMoveTime % 2 == 0 && !isInGoldScene && background) background->toChangeScene();
        ++baseMapMoveTime;
        Tamber::Tools::playSound("voice/sound/great.caf");
        if (baseMapMoveTime == 6) schedule(schedule_selector(GameLayer::addSpeedLine), 1.0f);

        // The two halves of the speed banner meet near 346 and 450 at height 340. The first calls
        // jiasuAnimate on arrival, and both then darken and go.
        VXSprite* first = frameSprite("jsqj1.png");
        first->setPosition(VXPoint(362, 394));
        addChild(first, 9999);
        first->runAction(VXSequence::create(VXMoveTo::create(0.3f, VXPoint(346, 340)),
                                            VXCallFunc::create(this, callfunc_selector(GameLayer::jiasuAnimate)),
                                            VXDelayTime::create(0.3f), VXTintTo::create(0.3f, 100, 100, 100),
                                            VXRemoveSelf::create(true), nullptr));
        VXSprite* second = frameSprite("jsqj2.png");
        second->setPosition(VXPoint(433, 286));
        addChild(second, 9999);
        second->runAction(VXSequence::create(VXMoveTo::create(0.3f, VXPoint(450, 340)), VXDelayTime::create(0.3f),
                                             VXTintTo::create(0.3f, 100, 100, 100), VXRemoveSelf::create(true), nullptr));
    }
}

void GameLayer::jiasuAnimate() {
    VXSprite* burst = frameSprite("jsqj3.png");
    burst->setPosition(VXPoint(402, 340));
    burst->setScale(0.5f);
    addChild(burst, 9999);
    burst->runAction(VXSequence::create(VXScaleTo::create(0.4f, 1.3f), VXRemoveSelf::create(true), nullptr));
}

// A line starts at the right edge at a random height below 480 and travels its own width plus 800,
// so it leaves the screen in 0.5 s.
void GameLayer::addSpeedLine(float) {
    VXSprite* line = frameSprite("speedLine.png");
    line->setAnchorPoint(VXPointZero);
    line->setPosition(VXPoint(800, rand() % 480));
    line->setScaleY(0.5f);
    addChild(line, 9999);
    line->runAction(VXSequence::create(VXMoveBy::create(0.5f, VXPoint(-(line->getContentSize().width + 800), 0)),
                                       VXRemoveSelf::create(true), nullptr));
}

// ---------------------------------------------------------------------------------------------
// Segments

void GameLayer::createStartMap() {
    // The start segment is always number 0 of the pass family; without a background the road type
    // is 1.
    BackgroundLayer* background = GameScene::shareBackgroundLayer();
    int type = background ? background->getBackGroundType() : 1;
    VXTMXTiledMap* segment = loadSegment("map/road%d/mapPass%d.tmx", type, 0);
    if (segment) placeSegment(segment, kSegmentSpacing);
}

void GameLayer::createMap(int spacing) {
    BackgroundLayer* background = GameScene::shareBackgroundLayer();
    int type = background ? background->getBackGroundType() : 1;
    GameScene* scene = GameScene::shareGameScene();

    VXTMXTiledMap* segment = nullptr;
    // In the gold stretch the files gold (1).tmx, gold (2).tmx and so on load in turn. The first
    // missing number ends the stretch through changeOutGold, and the loop goes on with an ordinary
    // draw.
    while (!segment) {
        if (isInGoldScene) {
            char file[64];
            snprintf(file, sizeof file, "map/gold (%d).tmx", goldMapIndex);
            segment = VXTMXTiledMap::create(file);
            ++goldMapIndex;
            if (!segment) changeOutGold();
            continue;
        }
        int model = scene ? scene->getGameModel() : Enumerate::kGameModelStandard;
        bool levelMode = model == Enumerate::kGameModelLevel;
        // The level model is switched to the family only around the draw and is restored before
        // placeSegment fills the segment.
        if (levelMode) {
            // The level's task kind picks the family: distance and points run the standard
            // segments, creatures and "perfect" hits the advance segments.
            Enumerate::GameModel family =
                (g_eTaskMode == 1 || g_eTaskMode == 2) ? Enumerate::kGameModelAdvance : Enumerate::kGameModelStandard;
            if (scene) scene->setGameModel(family);
            model = family;
        }
        int tries = 0;
        // Advance segments come from one draw of 1-30; pass segments redraw from 1-82 up to 200
        // times.
        if (model == Enumerate::kGameModelAdvance) {
            segment = loadSegment("map/road%d/mapAttack%d.tmx", type, rand() % 30 + 1);
        } else {
            // A missing file is replaced by another draw; a bundle without any gives up.
            while (!segment && tries++ < 200) segment = loadSegment("map/road%d/mapPass%d.tmx", type, rand() % 82 + 1);
        }
        if (scene && levelMode) scene->setGameModel(Enumerate::kGameModelLevel);
        break;
    }
    // A failed load still counts a segment, so the next one is placed a full spacing further and
    // the scroll threshold moves on.
    if (!segment) {
        VXLog("Tamber: no segment could be loaded for the road of type %d", type);
        ++segmentCount;
        return;
    }
    placeSegment(segment, spacing);
}

// The x uses the count before the increment, so the first placed segment sits at 0. Segments go
// behind the player at z -1, and the count rises only after filling.
void GameLayer::placeSegment(VXTMXTiledMap* segment, int spacing) {
    segment->setTag(kTagSegment);
    segment->setPositionX((float)(segmentCount * spacing));
    worldNode->addChild(segment, -1);
    createEnemy(segment);
    createUp(segment);
    createGold(segment);
    createZhaDan(segment);
    ++segmentCount;
}

void GameLayer::createEnemy(VXTMXTiledMap* segment) {
    VXArray* objects = objectsOf(segment, "enemy");
    if (!objects) return;
    for (unsigned int i = 0; i < objects->count(); ++i) {
        VXDictionary* o = static_cast<VXDictionary*>(objects->objectAtIndex(i));
        int type = intValue(o, "type");
        // Objects are placed by bottom centre: x 100 with width 40 gives 120. Types 1 and 5-8
        // become OtherEnemy, 2-4 and 9-11 become Enemy, and any other type is skipped.
        VXPoint at(intValue(o, "x") + intValue(o, "width") / 2, intValue(o, "y"));
        VXNode* creature = nullptr;
        if (type == 1 || (type >= 5 && type <= 8)) {
            OtherEnemy* e = OtherEnemy::create();
            if (e) e->setType(type);
            creature = e;
        } else if ((type >= 2 && type <= 4) || (type >= 9 && type <= 11)) {
            Enemy* e = Enemy::create();
            if (e) e->setType(type);
            creature = e;
        }
        if (!creature) continue;
        creature->setPosition(at);
        segment->addChild(creature, 1023);
    }
}

void GameLayer::createUp(VXTMXTiledMap* segment) {
    VXArray* objects = objectsOf(segment, "up");
    if (!objects) return;
    for (unsigned int i = 0; i < objects->count(); ++i) {
        VXDictionary* o = static_cast<VXDictionary*>(objects->objectAtIndex(i));
        int type = intValue(o, "type");
        int x = intValue(o, "x"), y = intValue(o, "y"), w = intValue(o, "width"), h = intValue(o, "height");
        VXNode* box = nullptr;
        // Type 1 sits on the top centre of its object, type 2 on the bottom centre; other types
        // are ignored.
        if (type == 1) {
            box = UpBox::create();
            if (box) box->setPosition(VXPoint(x + w / 2, y + h));
        } else if (type == 2) {
            box = UpBoxLow::create();
            if (box) box->setPosition(VXPoint(x + w / 2, y));
        }
        if (box) segment->addChild(box, 1023);
    }
}

void GameLayer::createGold(VXTMXTiledMap* segment) {
    // Each segment gets its own batch, with tag 3 and z 1025, even without an items group. The
    // level model leaves out kinds 9-13.
    VXSpriteBatchNode* batch = VXSpriteBatchNode::create("map/plists/gift.pvr.ccz");
    if (!batch) {
        VXLog("Tamber: the item sheet map/plists/gift.pvr.ccz is missing");
        return;
    }
    segment->addChild(batch, 1025, 3);
    VXArray* objects = objectsOf(segment, "items");
    if (!objects) return;
    for (unsigned int i = 0; i < objects->count(); ++i) {
        VXDictionary* o = static_cast<VXDictionary*>(objects->objectAtIndex(i));
        int kind = intValue(o, "type");
        if (gameModel == Enumerate::kGameModelLevel && kind >= 9 && kind <= 13) continue;
        // Items are centred in their object: x 100, width 40, y 50 and height 20 give 120, 60.
        VXPoint at(intValue(o, "x") + intValue(o, "width") / 2, intValue(o, "y") + intValue(o, "height") / 2);
        Gift* gift = Gift::create(kind);
        if (!gift) continue;
        gift->setPosition(at);
        batch->addChild(gift);
        // An item whose frames are not on the sheet is refused (logged); its scheduled update
        // would otherwise keep it for the rest of the process.
        if (!gift->getParent()) gift->cleanup();
    }
}

void GameLayer::createZhaDan(VXTMXTiledMap* segment) {
    VXArray* objects = objectsOf(segment, "fire");
    if (!objects) return;
    for (unsigned int i = 0; i < objects->count(); ++i) {
        VXDictionary* o = static_cast<VXDictionary*>(objects->objectAtIndex(i));
        // The type is the delay in seconds before the fire's warning. Fires join this layer, not
        // the segment, so they do not scroll with the world.
        int type = intValue(o, "type");
        int y = intValue(o, "y");
        // The object's x is not read: a segment's fires start at once beyond the right edge.
        Fire* fire = Fire::create(type);
        if (!fire) continue;
        fire->setPosition(VXPoint(900, y));
        addChild(fire, 1023);
    }
}

// A bomb starts at once from the given point in this layer's space.
void GameLayer::createBomb(VXPoint point) {
    Fire* fire = Fire::create(0);
    if (!fire) return;
    fire->setPosition(point);
    addChild(fire, 1023);
}

// ---------------------------------------------------------------------------------------------
// Rectangles

void GameLayer::createRect() {
    // Besides the rectangles, this finds the segment with the smallest x, which update removes.
    // While the runner is on its death flight the lists stay empty.
    rectVector.clear();
    moveRectVector.clear();
    bool collect = !player->isOnDieFly();
    float px = player->getPositionX();
    float oldestX = (float)INT_MAX;
    oldestSegment = nullptr;

    VXArray* children = worldNode->getChildren();
    if (!children) return;
    for (unsigned int i = 0; i < children->count(); ++i) {
        VXNode* child = static_cast<VXNode*>(children->objectAtIndex(i));
        if (child->getTag() == kTagSegment) {
            VXTMXTiledMap* segment = dynamic_cast<VXTMXTiledMap*>(child);
            if (!segment) continue;
            if (segment->getPositionX() < oldestX) {
                oldestX = segment->getPositionX();
                oldestSegment = segment;
            }
            if (!collect) continue;
            static const char* const kGroups[] = {"collision", "collision1"};
            for (const char* group : kGroups) {
                VXArray* objects = objectsOf(segment, group);
                if (!objects) continue;
                for (unsigned int j = 0; j < objects->count(); ++j) {
                    VXDictionary* o = static_cast<VXDictionary*>(objects->objectAtIndex(j));
                    int x = (int)(intValue(o, "x") + segment->getPositionX());
                    int y = (int)(intValue(o, "y") + segment->getPositionY());
                    int w = intValue(o, "width"), h = intValue(o, "height");
                    // Rectangles wholly behind the runner are dropped.
                    if (px <= x + w) rectVector.push_back(VXRect(x, y, w, h));
                    // Move rectangles keep only obstacles starting at or beyond the runner,
                    // shifted 1 to the left.
                    if (px <= x) moveRectVector.push_back(VXRect(x - 1, y, w, h));
                }
            }
        } else if (child->getTag() == kTagFirstBoard && collect) {
            // A first board counts as a platform widened 9 to the left and 18 to the right, with
            // its height cut by 12.
            VXRect b = child->boundingBox();
            rectVector.push_back(VXRect(b.getMinX() - 9, b.getMinY(), b.size.width + 27, b.size.height - 12));
        }
    }
    // Each was inserted at the front: the lists run opposite to the order of discovery.
    std::reverse(rectVector.begin(), rectVector.end());
    std::reverse(moveRectVector.begin(), moveRectVector.end());
}

// Collects the 5-high top strip of every collision rectangle whose top is at most 400, sorted by x
// from right to left. Each new strip goes before the first strip whose x is not greater than its
// own: tops at 300 and 100 take a new 200 between them, giving 300, 200, 100.
std::vector<VXRect> GameLayer::sortRectVectorDown() {
    std::vector<VXRect> tops;
    VXArray* children = worldNode->getChildren();
    if (!children) return tops;
    for (unsigned int i = 0; i < children->count(); ++i) {
        VXTMXTiledMap* segment = dynamic_cast<VXTMXTiledMap*>(static_cast<VXNode*>(children->objectAtIndex(i)));
        if (!segment || segment->getTag() != kTagSegment) continue;
        VXArray* objects = objectsOf(segment, "collision");
        if (!objects) continue;
        for (unsigned int j = 0; j < objects->count(); ++j) {
            VXDictionary* o = static_cast<VXDictionary*>(objects->objectAtIndex(j));
            int x = (int)(intValue(o, "x") + segment->getPositionX());
            int y = (int)(intValue(o, "y") + segment->getPositionY());
            int w = intValue(o, "width"), h = intValue(o, "height");
            if (y + h > 400) continue;
            VXRect top(x, y + h - 5, w, 5);
            auto at = std::find_if(tops.begin(), tops.end(), [&](const VXRect& r) { return !(r.getMinX() > top.getMinX()); });
            tops.insert(at, top);
        }
    }
    return tops;
}

void GameLayer::createDangBan() {
    if (isInGoldScene) return;
    std::vector<VXRect> tops = sortRectVectorDown();
    // Neighbouring tops a (right) and b (left) are bridged with boards 27 wide. A gap of 100 gives
    // 3 boards with 19 left over, started 6 past b's right edge; gaps under 27 get none.
    for (size_t i = 0; i + 1 < tops.size(); ++i) {
        const VXRect& a = tops[i];
        const VXRect& b = tops[i + 1];
        int gap = (int)(a.getMinX() - b.getMaxX());
        int rem = gap % 27;
        int n = (gap - rem) / 27;
        if (n < 1) continue;
        int x0 = (int)(b.getMaxX() + rem / 3);
        int top = (int)b.getMaxY();
        DangBan* first = nullptr;
        for (int k = 0; k < n; ++k) {
            // The first board carries the whole width and the tag that makes createRect treat it
            // as a platform. Middle boards hang on it, the last sits behind at z -2, and all are
            // removed after 10 s.
            if (k == 0) {
                first = DangBan::create();
                first->setSprite("dangban.png");
                first->setAnchorPoint(VXPoint(0, 1));
                first->setPosition(VXPoint(x0, top + 12));
                first->setContentSize(VXSize(n * 27, 40));
                first->runAction(VXSequence::create(VXDelayTime::create(10.0f), VXRemoveSelf::create(true), nullptr));
                worldNode->addChild(first, 0, kTagFirstBoard);
            } else if (k == n - 1) {
                DangBan* last = DangBan::create();
                last->setSprite("dangban.png");
                last->setAnchorPoint(VXPointZero);
                last->setPosition(VXPoint(x0 + k * 27, top - 28));
                last->runAction(VXSequence::create(VXDelayTime::create(10.0f), VXRemoveSelf::create(true), nullptr));
                worldNode->addChild(last, -2);
            } else {
                VXSprite* board = frameSprite("dangban.png");
                board->setAnchorPoint(VXPointZero);
                board->setPosition(VXPoint(k * 27, 15));
                first->addChild(board);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Gold stretch

void GameLayer::changeInGold() {
    if (player->isInDie()) return;
    // This measures how far the world has moved into the newest segment. With 5 segments and the
    // world at -3.5 spacings the offset is 0.5 spacing, which is reused when the stretch ends.
    goldEntryOffset = worldNode->getPositionX() + (segmentCount - 1) * kSegmentSpacing;
    isInGoldScene = true;
    // Only the advance model brings the boss, shown 0.5 s after the flash starts.
    if (gameModel == Enumerate::kGameModelAdvance && boss) {
        boss->StartBossAtt(true);
        if (GameScene::shareUILayer()) GameScene::shareUILayer()->changeToBossMode(true);
        boss->stay();
        runAction(VXSequence::create(VXDelayTime::create(0.5f), VXCallFunc::create(this, callfunc_selector(GameLayer::showBoss)), nullptr));
    }
    player->doFly(1.0f);
    player->createBalkBowEffect();
    // The entry count lets the light peak tell whether a segment was added since entry.
    goldEntrySegment = segmentCount;
    doLight(1.0f, true);
}

void GameLayer::showBoss() {
    if (boss) boss->setVisible(true);
}

void GameLayer::hideBoss() {
    if (boss) boss->setVisible(false);
}

void GameLayer::changeOutGold() {
    // Reached from createMap when the gold files run out; the index is reset so the next stretch
    // starts with gold (1).tmx.
    isInGoldScene = false;
    if (gameModel == Enumerate::kGameModelAdvance && boss) {
        boss->StartBossAtt(false);
        runAction(VXSequence::create(VXDelayTime::create(0.5f), VXCallFunc::create(this, callfunc_selector(GameLayer::hideBoss)), nullptr));
        if (GameScene::shareUILayer()) GameScene::shareUILayer()->changeToBossMode(false);
    }
    player->doFly(2.0f);
    player->createBalkBowEffect();
    doLight(1.0f, false);
    goldMapIndex = 1;
}

void GameLayer::doLight(float seconds, bool entering) {
    // The end to take is kept for lightPeak. A won level keeps the light; the other ends fade it
    // out after the peak and remove it.
    lightEntering = entering;
    VXSprite* light = VXSprite::create("map/BackGround/light.jpg");
    if (!light) light = VXSprite::create();
    light->setAnchorPoint(VXPoint(0.5f, 0.5f));
    light->setScale(100);
    light->setOpacity(0);
    addChild(light, 9999);
    bool win = player->isTaskDone();
    if (win) {
        light->runAction(VXSequence::create(VXFadeIn::create(0.3f), VXDelayTime::create(seconds),
                                            VXCallFunc::create(this, callfunc_selector(GameLayer::lightPeak)), nullptr));
    } else {
        light->runAction(VXSequence::create(VXFadeIn::create(0.3f), VXDelayTime::create(seconds),
                                            VXCallFunc::create(this, callfunc_selector(GameLayer::lightPeak)),
                                            VXFadeOut::create(0.5f), VXRemoveSelf::create(true), nullptr));
    }
}

void GameLayer::lightPeak() {
    // The world jumps at the peak, under the full light. Creatures on screen and every fire are
    // cleared whichever end is taken.
    if (lightEntering)
        isLightDoneOfEnterGold();
    else if (player->isTaskDone())
        isLightDoneWin();
    else
        isLightDone();
    clearEnemyInScreen();
}

void GameLayer::isLightDoneOfEnterGold() {
    // Without a new segment since entry, the world moves to where the next segment will be placed.
    // Otherwise it moves to the start of the newest one, and goldSegmentReady records that.
    if (goldEntrySegment == segmentCount) {
        worldNode->setPositionX((float)(-segmentCount * kSegmentSpacing));
        goldSegmentReady = false;
    } else {
        worldNode->setPositionX((float)(-(segmentCount - 1) * kSegmentSpacing));
        goldSegmentReady = true;
    }
    float worldX = worldNode->getPositionX();
    // The runner goes to screen x 230 when flying, else 80, and the pet to 550.
    player->setPositionX((player->isInFly() ? 230 : 80) - worldX);
    if (pet) pet->setPositionX(550 - worldX);

    BackgroundLayer* background = GameScene::shareBackgroundLayer();
    if (background) {
        // The run background is paused and hidden while a gold background layer takes its place at
        // z 0.
        background->pauseSchedulerAndActions();
        background->setVisible(false);
    }
    GameScene* scene = GameScene::shareGameScene();
    if (scene) {
        GoldBackgroundLayer* gold = GoldBackgroundLayer::create();
        scene->setGoldBackgroundLayer(gold);
        scene->addChild(gold, 0);
    }
}

void GameLayer::isLightDone() {
    // The world returns to the newest segment's start, less the entry offset when goldSegmentReady
    // is set: 8 segments with an offset of 0.5 spacing give -7.5 spacings.
    float x = (float)(-(segmentCount - 1) * kSegmentSpacing);
    if (goldSegmentReady) x -= goldEntryOffset;
    worldNode->setPositionX(x);
    player->setPositionX(230 - x);
    if (pet) pet->setPositionX(550 - x);
    // The level mode's shield timer runs again after the stretch.
    if (Global::instance()->gameModel == Enumerate::kGameModelLevel)
        player->schedule(schedule_selector(Player::updateUseProtect));

    BackgroundLayer* background = GameScene::shareBackgroundLayer();
    if (background) {
        background->resumeSchedulerAndActions();
        background->toChangeScene();
        background->setVisible(true);
    }
    GameScene* scene = GameScene::shareGameScene();
    if (scene && scene->getGoldBackgroundLayer()) {
        scene->getGoldBackgroundLayer()->removeFromParentAndCleanup(true);
        scene->setGoldBackgroundLayer(nullptr);
    }
}

void GameLayer::isLightDoneWin() {
    GameScene* scene = GameScene::shareGameScene();
    if (scene && scene->getGoldBackgroundLayer()) {
        scene->getGoldBackgroundLayer()->removeFromParentAndCleanup(true);
        scene->setGoldBackgroundLayer(nullptr);
    }
    int p = GameScene::shareUILayer() ? GameScene::shareUILayer()->getProgressPercent() : 0;
    // Stars come from progress: 70 and above give 3, 31-69 give 2, the rest 1.
    Global::instance()->stars = p > 69 ? 3 : (p > 30 ? 2 : 1);
    if (scene) {
        scene->setGamePassType(Enumerate::kGamePassCompleted);
        scene->gameOver();
    }
}

void GameLayer::clearEnemyInScreen() {
    // Uses the same screen x as the gate check: the x less 30, plus the segment and world x,
    // strictly between 0 and 800.
    auto onScreen = [](VXNode* creature) {
        VXNode* segment = creature->getParent();
        VXNode* world = segment ? segment->getParent() : nullptr;
        float x = creature->getPositionX() - 30 + (segment ? segment->getPositionX() : 0) + (world ? world->getPositionX() : 0);
        return x > 0 && x < 800;
    };
    VXArray* lists[3] = {pEnemyArray, pOtherEnemyArray1, pOtherEnemyArray2};
    for (int l = 0; l < 3; ++l) {
        if (!lists[l]) continue;
        // Each list is copied first, since dying can take an object out of its list during the
        // loop.
        VXArray* copy = VXArray::create();
        for (unsigned int i = 0; i < lists[l]->count(); ++i) copy->addObject(lists[l]->objectAtIndex(i));
        for (unsigned int i = 0; i < copy->count(); ++i) {
            VXNode* creature = static_cast<VXNode*>(copy->objectAtIndex(i));
            if (!onScreen(creature)) continue;
            if (l == 0)
                static_cast<Enemy*>(creature)->die();
            else
                static_cast<OtherEnemy*>(creature)->die();
        }
    }
    // Every fire dies, on screen or not.
    if (pFireArray) {
        VXArray* copy = VXArray::create();
        for (unsigned int i = 0; i < pFireArray->count(); ++i) copy->addObject(pFireArray->objectAtIndex(i));
        for (unsigned int i = 0; i < copy->count(); ++i) static_cast<Fire*>(copy->objectAtIndex(i))->die();
    }
}

// ---------------------------------------------------------------------------------------------
// Relay change of character

void GameLayer::addNextPlayer(int type) {
    // Only one runner can wait. The scene's type and skill are set before the new runner is
    // created at screen x 0.
    if (nextPlayer) return;
    GameScene* scene = GameScene::shareGameScene();
    if (scene) {
        scene->setPlayerType(Enumerate::PlayerType(type));
        scene->setPlayerSkill(Enumerate::PlayerType(type));
    }
    nextPlayer = Player::create();
    nextPlayer->setPositionX(-worldNode->getPositionX());
    worldNode->addChild(nextPlayer, 1);
}

void GameLayer::removeNextPlayer() {
    if (nextPlayer) nextPlayer->removeFromParentAndCleanup(true);
    nextPlayer = nullptr;
}

bool GameLayer::changePlayer() {
    // False without a waiting runner. The world slides for 0.2 s so the new runner ends at screen
    // x 230: one at screen x 0 moves 230.
    if (!nextPlayer) return false;
    player->removeFromParentAndCleanup(true);
    nextPlayer->setFoucs();
    player = nextPlayer;
    nextPlayer = nullptr;
    float screenX = player->getPositionX() + worldNode->getPositionX();
    worldNode->runAction(VXMoveBy::create(0.2f, VXPoint(-(screenX - 230), 0)));
    player->doFly(3.0f);
    return true;
}

void GameLayer::callBackChangePlayer() {
    // A random type from 0 to 4; if a runner is already waiting, that one is used and the draw is
    // ignored.
    addNextPlayer(rand() % 5);
    changePlayer();
}

// ---------------------------------------------------------------------------------------------
// Slow-motion finish of a won level

void GameLayer::gameOverAction() {
    // The scheduler slows to a tenth and the layer zooms to 1.5. The runner and pet switch to
    // their slow updates, the shield timer and HUD update stop, and gameOver runs every frame.
    BackgroundLayer* background = GameScene::shareBackgroundLayer();
    if (background) background->unscheduleAllSelectors();
    VXDirector::sharedDirector()->getScheduler()->setTimeScale(0.1f);
    runAction(VXScaleTo::create(0.2f, 1.5f));

    player->unscheduleUpdate();
    player->schedule(schedule_selector(Player::updateSlow));
    player->setTaskDone(true);
    player->setScale(1.0001f);
    player->unschedule(schedule_selector(Player::updateUseProtect));
    if (pet) {
        pet->unscheduleUpdate();
        pet->schedule(schedule_selector(PlayerSprite::updateSlow));
    }
    schedule(schedule_selector(GameLayer::gameOver));
    if (GameScene::shareUILayer()) GameScene::shareUILayer()->unscheduleUpdate();
}

void GameLayer::gameOver(float) {
    // mapMoveTime is held at 0.1 on each call. At the 120th call normal time, zoom and updates
    // return. Once the count before the call exceeds 180, on the 182nd call, the finish hands over
    // to the scene.
    mapMoveTime = 0.1f;
    int before = finishFrames++;
    if (finishFrames == 120) {
        VXDirector::sharedDirector()->getScheduler()->setTimeScale(1.0f);
        runAction(VXScaleTo::create(0.2f, 1.0f));
        player->unschedule(schedule_selector(Player::updateSlow));
        player->scheduleUpdate();
        if (pet) {
            pet->unschedule(schedule_selector(PlayerSprite::updateSlow));
            pet->scheduleUpdate();
        }
    }
    if (before > 180) {
        player->setScale(1.0f);
        player->playShadowOffset();
        unschedule(schedule_selector(GameLayer::gameOver));
        GameScene* scene = GameScene::shareGameScene();
        if (scene) scene->callBackGameOver();
    }
}

// ---------------------------------------------------------------------------------------------
// Effects

void GameLayer::low() {
    // A short slow-down: the time scale and mapMoveTime go to 0.7 while the layer zooms to 1.1,
    // and up restores both about 0.2 s later.
    VXDirector::sharedDirector()->getScheduler()->setTimeScale(0.7f);
    mapMoveTime = 0.7f;
    runAction(VXSequence::create(VXScaleTo::create(0.1f, 1.1f), VXDelayTime::create(0.1f),
                                 VXCallFunc::create(this, callfunc_selector(GameLayer::up)), nullptr));
}

void GameLayer::up() {
    VXDirector::sharedDirector()->getScheduler()->setTimeScale(1.0f);
    mapMoveTime = 1.0f;
    runAction(VXScaleTo::create(0.1f, 1.0f));
}

void GameLayer::doShaky() {
    // Five drops of 20 and returns in 0.3 s leave the world at its starting height.
    worldNode->runAction(VXRepeat::create(
        VXSequence::create(VXMoveBy::create(0.03f, VXPoint(0, -20)), VXMoveBy::create(0.03f, VXPoint(0, 20)), nullptr), 5));
}

void GameLayer::addHurtLight() {
    // A 0.3 s flash of the transparent overlay.
    hurtSprite->runAction(VXSequence::create(VXFadeIn::create(0.15f), VXFadeOut::create(0.15f), nullptr));
}
