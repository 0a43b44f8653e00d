/*
 * Drives the runner of a run. Each frame update applies gravity against the world's floor
 * rectangles, moves the runner right by the scroll step while stopping it at walls, bounces it off
 * low and high boxes, and kills it once it leaves the screen on the left or bottom. Jump, slide
 * and attack change state and the armature movement, which is mirrored onto up to four shadows.
 * Each power-up sets a flag and schedules a per-frame check that counts frames against seconds
 * times 60 and undoes the effect at the end. One Player is the focus through pPlayerInstance and
 * only it can die; the enemy, box and fire lists it reads are shared globals.
 */
#include "Player.h"

#include <cmath>
#include <cstdlib>

#include "Game/GameLayer.h"
#include "Game/GameScene.h"
#include "Game/Global.h"
#include "Game/PlayerShadow.h"
#include "Game/RunArmature.h"
#include "Game/RunObjects.h"
#include "Public/Tools.h"
#include "VXDirector.h"
#include "actions/VXActionEase.h"
#include "actions/VXActionInstant.h"
#include "actions/VXActionInterval.h"
#include "foundation/VXArray.h"
#include "particle_nodes/VXParticleSystemQuad.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "support/user_default/VXUserDefault.h"

USING_NS_VX;

// A single flag shared by every Player rather than one per instance: set from skill 1 at init and
// by doInChangeIntoGold, cleared when that timer ends.
bool isChangeIntoGold = false;

// The focused player, set by setFoucs and cleared by its own destructor; sharePlayer returns null
// until some player is focused.
static Player* pPlayerInstance = nullptr;

namespace {

GameScene* scene() { return GameScene::shareGameScene(); }

// Both skill checks return false while no game scene exists.
bool judgeSkill(int skill) { return scene() && scene()->JudgeSkill(Enumerate::PersonSkill(skill)); }

bool judgePetSkill(int skill) { return scene() && scene()->JudgePetSkill(Enumerate::PetSkill(skill)); }

int runModel() { return Global::instance()->gameModel; }

/** An empty sprite that plays a frame sequence at a point of `parent` and then removes itself. */
VXSprite* playFrames(VXNode* parent, const VXPoint& at, const char* format, int count, float delay) {
    if (!parent) return nullptr;
    VXSprite* sprite = VXSprite::create();
    sprite->setPosition(at);
    parent->addChild(sprite);
    sprite->runAction(VXSequence::create(Tamber::Tools::getAnimate(format, count, delay), VXRemoveSelf::create(true), nullptr));
    return sprite;
}

/** Objects of a shared list, copied so that a callee may leave the list while we walk it. */
VXArray* snapshot(VXArray* list) {
    VXArray* copy = VXArray::create();
    if (!list) return copy;
    for (unsigned int i = 0; i < list->count(); ++i) copy->addObject(list->objectAtIndex(i));
    return copy;
}

/** Acts on each object of `list` (walked over a snapshot) whose rectangle starts left of `limit`. */
template <class T, class Act>
void forEachStartingBefore(VXArray* list, float limit, Act act) {
    // Only the left edge is compared, so an object that reaches past the limit still counts if it
    // starts before it.
    VXArray* objects = snapshot(list);
    for (unsigned int i = 0; i < objects->count(); ++i) {
        T* object = static_cast<T*>(objects->objectAtIndex(i));
        if (object->getRect().getMinX() < limit) act(object);
    }
}

/** Knocks back the enemies of the three enemy lists that start left of `limit`. */
void bowEnemiesBefore(float limit) {
    forEachStartingBefore<Enemy>(pEnemyArray, limit, [](Enemy* e) { e->bow(); });
    // The two other lists hold OtherEnemy objects, so they are walked with that type.
    for (VXArray* list : {pOtherEnemyArray1, pOtherEnemyArray2}) {
        forEachStartingBefore<OtherEnemy>(list, limit, [](OtherEnemy* e) { e->bow(); });
    }
}

struct BodyArmature {
    const char* name;
    const char* image;
    const char* sheet;
    const char* skeleton;
};

// Every body armature, normal and big, is registered at init so any of them can later be created
// by name.
const BodyArmature kBodyArmatures[] = {
    {"bdqor", "map/player/bdqor0.png", "map/player/bdqor0.plist", "map/player/bdqor.ExportJson"},
    {"lunt", "map/player/lunt0.png", "map/player/lunt0.plist", "map/player/lunt.ExportJson"},
    {"vorrimax", "map/player/vorrimax0.png", "map/player/vorrimax0.plist", "map/player/vorrimax.ExportJson"},
    {"merrow", "map/player/merrow0.png", "map/player/merrow0.plist", "map/player/merrow.ExportJson"},
    {"tobbeck", "map/player/tobbeck0.png", "map/player/tobbeck0.plist", "map/player/tobbeck.ExportJson"},
    {"qordz1", "map/player/qordz10.png", "map/player/qordz10.plist", "map/player/qordz1.ExportJson"},
    {"vmxbd", "map/player/vmxbd0.png", "map/player/vmxbd0.plist", "map/player/vmxbd.ExportJson"},
    {"bdmrw", "map/player/bdmrw0.png", "map/player/bdmrw0.plist", "map/player/bdmrw.ExportJson"},
    {"tbkbd", "map/player/tbkbd0.png", "map/player/tbkbd0.plist", "map/player/tbkbd.ExportJson"},
    {"luntbd", "map/player/luntbd0.png", "map/player/luntbd0.plist", "map/player/luntbd.ExportJson"},
};

struct Character {
    const char* armature;
    const char* particles[3];
    float particleY;
    const char* bigSound;
    const char* bigArmature;
};

// Indexed by the scene's player type 0 to 4: armature is the normal body, bigArmature the one
// doBig swaps in, and a null particles entry is skipped.
const Character kCharacters[5] = {
    {"qordz1", {"map/plists/juese-hobbelu-01_1.plist", "map/plists/juese-hobbelu-01_2.plist", nullptr}, 50,
     "voice/sound/Kestrelon.caf", "bdqor"},
    {"tobbeck",
     {"map/plists/juese-hobbelu-04_1.plist", "map/plists/juese-hobbelu-04_2.plist", "map/plists/juese-hobbelu-04_3.plist"},
     40, "voice/sound/Tobbeck.caf", "tbkbd"},
    {"lunt", {"map/plists/juese-hobbelu-03_1.plist", "map/plists/juese-hobbelu-03_2.plist", nullptr}, 40,
     "voice/sound/Lunt.caf", "luntbd"},
    {"merrow",
     {"map/plists/juese-hobbelu-05_1.plist", "map/plists/juese-hobbelu-05_2.plist", "map/plists/juese-hobbelu-05_3.plist"},
     40, "voice/sound/Merrow.caf", "bdmrw"},
    {"vorrimax",
     {"map/plists/juese-hobbelu-02_1.plist", "map/plists/juese-hobbelu-02_2.plist", "map/plists/juese-hobbelu-02_4.plist"},
     40, "voice/sound/Vantorque.caf", "vmxbd"},
};

// False while there is no HUD.
bool slideButtonHeld() {
    GameUILayer* hud = GameScene::shareUILayer();
    return hud && hud->isSlideHeld();
}

// A type outside 0 to 4 gives null, and callers then leave the body unset.
const Character* characterOf(int type) { return (type >= 0 && type < 5) ? &kCharacters[type] : nullptr; }

}  // namespace

// init sets most of these again; maxJumps gets its real value in initBody.
Player::Player()
    : body(nullptr), life(1), upJumpDone(true), bigCounter(0), magnetCounter(0), flyCounter(0), balkBowCounter(0),
      magnetOn(false), onDieFly(false), shielded(false), bigFrames(0), magnetSeconds(0), flyFrames(0),
      balkBowSeconds(0), goldCounter(0), runLoops(1), canGlide(false), goldSeconds(0), slowCounter(0),
      balkBowOn(false), dead(false), freeRevives(0), isInMagnet(false), shieldCounter(0), bigTime(5.0f),
      sprintTime(1.0f), shadowCount(0), shadows{nullptr, nullptr, nullptr, nullptr}, jumpCount(0), maxJumps(2),
      landY(-1), slowFallCounter(0), canStand(true), taskDone(false), state(kStateRun), IsInBig(false) {}

Player::~Player() {
    // Clears the focus only if it still points here, so destroying an unfocused player leaves the
    // focus alone.
    if (pPlayerInstance == this) pPlayerInstance = nullptr;
}

Player* Player::create() {
    Player* p = new Player();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool Player::init() {
    if (!Human::init()) return false;
    life = 1;
    keepsUpdating = true;
    runLoops = 1;
    canStand = true;
    upJumpDone = false;
    bigCounter = magnetCounter = flyCounter = balkBowCounter = 0;
    magnetOn = onDieFly = shielded = canGlide = balkBowOn = dead = isInMagnet = taskDone = false;
    bigFrames = magnetSeconds = flyFrames = balkBowSeconds = goldCounter = goldSeconds = slowCounter = 0;
    shieldCounter = shadowCount = jumpCount = slowFallCounter = 0;
    maxJumps = 0;
    landY = 0;

    // Skill 1 starts the run in gold mode for its whole length; skill 8 grants one free revive.
    isChangeIntoGold = judgeSkill(1);
    freeRevives = judgeSkill(8) ? 1 : 0;
    setIsInBig(false);

    for (const BodyArmature& a : kBodyArmatures) RunArmature::addFileInfo(a.image, a.sheet, a.skeleton);
    VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("map/Effects/Effects.plist");

    // Outside level mode, a positive awordIndex while dailyTaskKind is 5 adds one to task5, and
    // awordIndex is then set to 0 whatever it held.
    if (runModel() != Enumerate::kGameModelLevel) {
        VXUserDefault* store = VXUserDefault::sharedUserDefault();
        if (store->getIntegerForKey("awordIndex") > 0 && Global::instance()->dailyTaskKind == 5)
            Tamber::Tools::saveAndAdd("task5", 1);
        store->setIntegerForKey("awordIndex", 0);
    }

    bigTime = 5.0f;
    sprintTime = 1.0f;
    body = nullptr;
    state = kStateRun;

    initBody();
    setPosition(VXPoint(0, 250));
    scheduleUpdate();

    // The attack light appears in advance mode and in level mode with task mode 1 or 2, the task
    // modes that fightEnemys counts kills for.
    if (runModel() == Enumerate::kGameModelAdvance ||
        (runModel() == Enumerate::kGameModelLevel && (g_eTaskMode == 1 || g_eTaskMode == 2))) {
        VXSprite* light = VXSprite::createWithSpriteFrameName("attLight.png");
        if (light) {
            light->setPosition(VXPoint(180, body ? body->getContentSize().height / 2 : 0));
            addChild(light);
        }
    }
    upJumpDone = true;
    return true;
}

void Player::initBody() {
    // With no scene the type is 0.
    int type = scene() ? scene()->getPlayerType() : 0;
    const Character* character = characterOf(type);
    if (character) {
        armatureName = character->armature;
        body = RunArmature::create(character->armature);
        for (const char* file : character->particles) {
            if (!file) continue;
            VXParticleSystemQuad* particles = VXParticleSystemQuad::create(file);
            if (!particles) continue;
            particles->setPosition(VXPoint(-20, character->particleY));
            // Particles at z 3 draw over the body, which is added at z 2.
            addChild(particles, 3);
        }
    }
    shadowCount = 0;

    // Skill 9 gives four jumps, else skill 7 three, else two; jumps past this limit can start a
    // glide in doJump.
    maxJumps = judgeSkill(9) ? 4 : (judgeSkill(7) ? 3 : 2);
    canGlide = judgeSkill(3);
    // Skill 4 starts the run with a shield.
    if (judgeSkill(4)) doInProtect();

    state = kStateRun;
    if (body) {
        RunArmature::play(body, "run");
        body->setScale(0.8f);
        RunArmature::setListener(body, this, runMovement_selector(Player::armatureCallBack));
        addChild(body, 2);
    }
}

Player* Player::sharePlayer() { return pPlayerInstance; }

void Player::setFoucs() { pPlayerInstance = this; }

bool Player::isFoucs() { return pPlayerInstance == this; }

float Player::scrollStep() const { return runScrollStep(); }

// Adds the map's x offset to the world x; a runner at 1000 on a map shifted to -800 is at screen x
// 200.
float Player::screenX() {
    GameLayer* world = GameScene::shareGameLayer();
    float worldX = world && world->getMap() ? world->getMap()->getPositionX() : 0.0f;
    return getPositionX() + worldX;
}

// Every movement is mirrored onto the shadows so they stay in step; slots at or past shadowCount
// are ignored.
void Player::playOnBody(const char* movement) {
    RunArmature::play(body, movement);
    for (int i = 0; i < shadowCount; ++i)
        if (shadows[i]) RunArmature::play(shadows[i]->getBody(), movement);
}

void Player::playIndexOnBody(int index) {
    RunArmature::playIndex(body, index);
    for (int i = 0; i < shadowCount; ++i)
        if (shadows[i]) RunArmature::playIndex(shadows[i]->getBody(), index);
}

void Player::setShadow(int index, PlayerShadow* shadow) {
    // An index outside 0 to 3 is ignored.
    if (index >= 0 && index < 4) shadows[index] = shadow;
}

PlayerShadow* Player::getShadow(int index) const { return (index >= 0 && index < 4) ? shadows[index] : nullptr; }

// ---------------------------------------------------------------------------------------------
// Body and physics

void Player::update(float dt) {
    // A dead runner does nothing. In flight only the scroll step moves it and everything behind
    // its left edge is knocked away, with no gravity, walls or boxes.
    if (dead) return;
    if (state == kStateFly) {
        setPositionX(getPositionX() + scrollStep());
        knockAwayBehind(getRect().getMinX());
        return;
    }
    updateDrop(dt);
    float step = scrollStep();
    // Left of screen x 230, the spot setPlayerPosition returns the runner to, it moves 1.5 times
    // as fast: a step of 6 becomes 9.
    if (screenX() < 230) step *= 1.5f;
    updateMove(step);
    // A trodden low box bounces the runner with no jump limit; only when none did can a high box
    // spring it.
    if (checkIsCanUpJumpLow()) {
        Tamber::Tools::playSound("voice/sound/TreadDown.caf");
        doJumpUnlimit();
    } else if (checkIsCanUpJumpHigh()) {
        Tamber::Tools::playSound("voice/sound/Spring.caf");
        doUpJump();
    }
    float k = getIsInBig() ? 1.5f : 1.0f;
    // Death comes past 48 left of the screen or below y -80, both scaled 1.5 when big, so a big
    // runner dies left of screen x -72.
    if (screenX() < -48 * k || getPositionY() < -80 * k) doDie();
}

void Player::knockAwayBehind(float limit) {
    // Used by flight and slow motion to clear enemies and low boxes whose left edge lies behind
    // limit.
    bowEnemiesBefore(limit);
    forEachStartingBefore<UpBoxLow>(pUpBoxLowArray, limit, [](UpBoxLow* b) { b->bow(); });
}

void Player::updateMove(float dx) {
    // offset is the gap from the position to the rect's right edge, -32 when not big, so the right
    // edge can be placed and the position follow.
    VXRect r = getRect();
    float offset = getPositionX() - r.getMaxX();
    VXRect m(r.getMinX() + dx, r.getMinY() + dropSpeed, r.size.width, r.size.height);

    GameLayer* world = GameScene::shareGameLayer();
    std::vector<VXRect> walls;
    // Outside the gold scene the walls also include live enemies tagged 586564, every high box,
    // and each low box whose shifted left edge is at or past m's right edge.
    if (world) walls = world->getMoveRectVector();
    if (!world || !world->getIsInGoldScene()) {
        if (pEnemyArray) {
            for (unsigned int i = 0; i < pEnemyArray->count(); ++i) {
                Enemy* e = static_cast<Enemy*>(pEnemyArray->objectAtIndex(i));
                if (!e->isInDie() && e->getTag() == 586564) walls.push_back(e->getMoveRect());
            }
        }
        if (pUpBoxArray) {
            for (unsigned int i = 0; i < pUpBoxArray->count(); ++i)
                walls.push_back(static_cast<UpBox*>(pUpBoxArray->objectAtIndex(i))->getMoveRect());
        }
        if (pUpBoxLowArray) {
            for (unsigned int i = 0; i < pUpBoxLowArray->count(); ++i) {
                UpBoxLow* b = static_cast<UpBoxLow*>(pUpBoxLowArray->objectAtIndex(i));
                VXRect box = b->getMoveRect();
                if (box.getMinX() + dx >= m.getMaxX()) walls.push_back(box);
            }
        }
    }
    int best = -1;
    for (const VXRect& w : walls) {
        // A wall at most 5 points above the moved feet is a step the runner walks over.
        if (w.intersectsRect(m) && (int)(w.getMaxY() - m.getMinY()) > 5) {
            // The blocking wall with the largest left x wins and the right edge is put on it; with
            // none the runner moves by dx. Not big, a wall at 500 puts the position at 468.
            int c = (int)w.getMinX();
            if (c > best) best = c;
        }
    }
    if (best == -1)
        setPositionX(m.getMaxX() + offset);
    else
        setPositionX(best + offset);
}

void Player::updateDrop(float) {
    // Probes one step of fall below the feet; while falling, any floor rect holding that point
    // sets landY to the highest top among them. On a floor the runner snaps to it and stops, and a
    // landing faster than 1 calls onLoad. Gravity then adds 1 per frame, 0.4 while the speed is
    // under 1.2 in size: from -2 it goes -1, -0.6, -0.2, 0.2, 0.6, 1.0, 1.4, 2.4.
    VXPoint p = getPosition();
    p.y -= dropSpeed;
    landY = -1;
    GameLayer* world = GameScene::shareGameLayer();
    if (world) {
        for (const VXRect& r : world->rectVectorRef()) {
            if (r.containsPoint(p) && dropSpeed > 0) {
                int t = (int)r.getMaxY();
                if (t > landY) landY = t;
            }
        }
    }
    if (landY == -1) {
        setPositionY(p.y);
    } else {
        float v = dropSpeed;
        dropSpeed = 0;
        setPositionY(landY);
        if (v > 1) onLoad();
    }
    // The gentler ramp around the top of the arc flattens it.
    if (hasGravity) dropSpeed += std::fabs(dropSpeed) < 1.2f ? 0.4f : 1.0f;
}

void Player::onLoad() {
    // Landing after more than one jump rolls and otherwise runs, unless sliding.
    if (state != kStateDown) {
        if (jumpCount > 1)
            doRoll();
        else
            doRun();
    }
    // The first landing after a high spring brings mapMoveTime back to 1 from doUpJump's 1.6.
    if (!upJumpDone) {
        mapMoveTime = 1.0f;
        upJumpDone = true;
    }
    jumpCount = 0;
    slowFallCounter = 0;
    Tamber::Tools::playSound("voice/sound/fallDown.caf");
    // Landing also ends any glide.
    unschedule(schedule_selector(Player::slowDropSpeed));

    GameLayer* world = GameScene::shareGameLayer();
    // A big runner landing outside the gold scene jolts the map 30 down and back over 0.16 s.
    if (getIsInBig() && world && !world->getIsInGoldScene() && world->getMap()) {
        world->getMap()->runAction(VXSequence::create(VXEaseInOut::create(VXMoveBy::create(0.08f, VXPoint(0, -30)), 2.0f),
                                                      VXEaseInOut::create(VXMoveBy::create(0.08f, VXPoint(0, 30)), 2.0f),
                                                      nullptr));
    }
}

VXRect Player::getRect() {
    // Body box 48 wide and 80 tall, 1.5 times when big, half height while sliding, with its left
    // edge a third of the width behind x; big gives x - 24, width 72, height 120.
    double k = getIsInBig() ? 1.5 : 1.0;
    double x = getPositionX(), y = getPositionY();
    double height = 80 * k;
    if (state == kStateDown) height /= 2;
    return VXRect((float)(x - 48 * k / 3), (float)y, (float)(48 * k), (float)height);
}

VXRect Player::getFightRect() {
    // Attack reach: six body widths long and 3.5 heights tall, starting one height below the feet.
    double k = getIsInBig() ? 1.5 : 1.0;
    double x = getPositionX(), y = getPositionY();
    return VXRect((float)(x - 48 * k / 3), (float)(y - 80 * k), (float)(6 * 48 * k), (float)(3.5 * 80 * k));
}

VXRect Player::getStandRect() {
    // Like getRect but 5 further back and always full height, so updateDown can test whether an
    // enemy still overlaps a standing body.
    double k = getIsInBig() ? 1.5 : 1.0;
    double x = getPositionX(), y = getPositionY();
    return VXRect((float)(x - 48 * k / 3 - 5), (float)y, (float)(48 * k), (float)(80 * k));
}

bool Player::checkIsCanUpJumpLow() {
    if (!pUpBoxLowArray) return false;
    // A low box whose centre is below the body's is trodden: it sinks, dies, and true starts a
    // bounce. One whose centre is above is struck from below: the runner is pushed down at speed
    // 10, the box pops up and dies, and false means no bounce. At most one box is handled per
    // frame.
    for (unsigned int i = 0; i < pUpBoxLowArray->count(); ++i) {
        UpBoxLow* box = static_cast<UpBoxLow*>(pUpBoxLowArray->objectAtIndex(i));
        VXRect b = box->getRect();
        VXRect p = getRect();
        if (b.getMidY() < p.getMidY() && b.intersectsRect(p)) {
            box->runAction(VXSequence::create(VXMoveBy::create(0.04f, VXPoint(0, -25)), VXRemoveSelf::create(true), nullptr));
            box->doDie();
            return true;
        }
        if (b.getMidY() > p.getMidY() && b.intersectsRect(p)) {
            setDropSpeed(10);
            box->runAction(VXSequence::create(VXMoveBy::create(0.04f, VXPoint(0, 25)), VXRemoveSelf::create(true), nullptr));
            box->doDie();
            return false;
        }
    }
    return false;
}

bool Player::checkIsCanUpJumpHigh() {
    if (!pUpBoxArray) return false;
    for (unsigned int i = 0; i < pUpBoxArray->count(); ++i) {
        UpBox* box = static_cast<UpBox*>(pUpBoxArray->objectAtIndex(i));
        VXRect b = box->getRect();
        // A high box touched once the runner is past its left edge lifts it to 120 above the box
        // before doUpJump launches it.
        if (b.intersectsRect(getRect()) && getPositionX() > b.getMinX()) {
            setPositionY(box->getPositionY() + 120);
            return true;
        }
    }
    return false;
}

void Player::doUpJump() {
    playOnBody("jump2");
    upJumpDone = false;
    jumpCount = 1;
    // mapMoveTime stays 1.6 until onLoad sees upJumpDone false and sets it back to 1.
    mapMoveTime = 1.6f;
    dropSpeed = -12;
}

void Player::doJumpUnlimit() {
    // Ignored while the director is paused; jumpCount 1 means the next doJump counts as the second
    // jump.
    if (VXDirector::sharedDirector()->isPaused()) return;
    jumpCount = 1;
    playOnBody("jump2");
    dropSpeed = -12;
    Tamber::Tools::playSound("voice/sound/JumpSecond.caf");
}

void Player::updateSlow(float dt) {
    if (dead) return;
    // Slow-motion step: gravity runs only on every 12th call, since the counter must pass 10; the
    // move is as in update plus one more scroll step, and what lies behind is knocked away.
    if (slowCounter++ > 10) {
        slowCounter = 0;
        updateDrop(dt);
    }
    float step = scrollStep();
    if (screenX() < 230) step *= 1.5f;
    updateMove(step);
    if (checkIsCanUpJumpLow()) {
        Tamber::Tools::playSound("voice/sound/TreadDown.caf");
        doJumpUnlimit();
    } else if (checkIsCanUpJumpHigh()) {
        Tamber::Tools::playSound("voice/sound/Spring.caf");
        doUpJump();
    }
    setPositionX(getPositionX() + scrollStep());
    knockAwayBehind(getRect().getMinX());
}

// ---------------------------------------------------------------------------------------------
// Death and revival

void Player::doDie() {
    // Ignored once dead, for an unfocused player, or once the task is done.
    if (dead || !isFoucs() || taskDone) return;
    Tamber::Tools::playSound("voice/sound/PlayerDead.caf");
    for (int i = 0; i < shadowCount; ++i)
        if (shadows[i]) shadows[i]->setVisible(false);
    dead = true;
    mapMoveTime = 0;
    GameUILayer* hud = GameScene::shareUILayer();
    // Level mode stops the HUD update on death; other modes end the HUD check instead.
    if (runModel() == Enumerate::kGameModelLevel && hud) hud->unscheduleUpdate();
    doBow();
    RunArmature::setListener(body, nullptr, nullptr);
    if (runModel() != Enumerate::kGameModelLevel && hud) hud->endCheck();
    // A free revive is spent at once: the director resumes and the focused player, this one by the
    // check above, relives; otherwise the scene ends the run.
    if (freeRevives > 0) {
        --freeRevives;
        VXDirector::sharedDirector()->resume();
        sharePlayer()->doRelive();
    } else if (scene()) {
        scene()->gameOver();
    }
}

void Player::doBow() {
    // Hides the body and plays a four-frame burst over it on the parent at z 1024.
    if (body) body->setVisible(false);
    if (!getParent()) return;
    VXSprite* burst = VXSprite::create();
    burst->setAnchorPoint(VXPoint(0.5f, 0.2f));
    burst->setPosition(getPosition());
    getParent()->addChild(burst, 1024);
    burst->runAction(VXSequence::create(Tamber::Tools::getAnimate("enemy1Bow0%d.png", 4, 0.07f), VXRemoveSelf::create(true), nullptr));
}

void Player::doRelive() {
    // Only acts on a dead player: restores one life, shows body and shadows, moves back to screen
    // x 230 and flies one second, so the runner returns above the ground.
    if (!dead) return;
    onDieFly = false;
    life = 1;
    dead = false;
    mapMoveTime = 1.0f;
    if (body) body->setVisible(true);
    for (int i = 0; i < shadowCount; ++i)
        if (shadows[i]) shadows[i]->setVisible(true);
    GameUILayer* hud = GameScene::shareUILayer();
    if (runModel() == Enumerate::kGameModelLevel && hud) hud->scheduleUpdate();
    RunArmature::resume(body);
    setPlayerPosition();
    doFly(1);
    RunArmature::setListener(body, this, runMovement_selector(Player::armatureCallBack));
}

// Moves over 0.4 s by the gap to screen x 230; from screen x 100 that is 130 to the right.
void Player::setPlayerPosition() { runAction(VXMoveBy::create(0.4f, VXPoint(230 - screenX(), 0))); }

void Player::doDieFly(int seconds) {
    // Like doRelive but flies the given seconds with onDieFly set, and leaves the HUD and the
    // armature listener as doDie left them.
    RunArmature::resume(body);
    setPlayerPosition();
    if (body) body->setVisible(true);
    dead = false;
    onDieFly = true;
    doFly((float)seconds);
}

void Player::callBackDoDieFly() { doDieFly(5); }

void Player::setPlayerRevive() { freeRevives = 1; }

void Player::changeToPoints() {
    GameLayer* world = GameScene::shareGameLayer();
    // The world's child tagged 37461 is handed a callback to addBX; with no world or no such child
    // nothing happens.
    DiePoints* shower = world ? static_cast<DiePoints*>(world->getChildByTag(37461)) : nullptr;
    if (shower) shower->Reserve(VXCallFunc::create(this, callfunc_selector(Player::addBX)));
}

void Player::addBX() {
    if (GameScene::shareUILayer()) GameScene::shareUILayer()->addBX(20);
}

// ---------------------------------------------------------------------------------------------
// Actions

void Player::doJump() {
    // Ignored in flight, dead or paused. Presses up to maxJumps jump at -16, -12 and then -10;
    // with maxJumps 2, presses 1 and 2 jump, 3 does nothing and 4 starts a glide if canGlide. A
    // limit of 4 never glides, since count 4 is then not past it.
    if (state == kStateFly || dead || VXDirector::sharedDirector()->isPaused()) return;
    ++jumpCount;
    if (jumpCount > maxJumps) {
        if (isFoucs() && canGlide && jumpCount == 4) schedule(schedule_selector(Player::slowDropSpeed));
        return;
    }
    if (jumpCount == 1) {
        playOnBody("jump1");
        dropSpeed = -16;
        Tamber::Tools::playSound("voice/sound/JumpOne.caf");
        playFrames(getParent(), VXPoint(getPositionX() - 15, getPositionY() + 10), "jump1Effect_0%d.png", 3, 0.07f);
    } else if (jumpCount == 2) {
        RunArmature::addFileInfo("map/Effects/qitiaotexiao0.png", "map/Effects/qitiaotexiao0.plist",
                                 "map/Effects/qitiaotexiao.ExportJson");
        VXNode* puff = RunArmature::create("qitiaotexiao");
        VXSprite* holder = VXSprite::create();
        holder->setPosition(getPosition());
        if (puff) holder->addChild(puff);
        // The holder removes itself after 10 s, long after the puff has played.
        holder->runAction(VXSequence::create(VXDelayTime::create(10.0f), VXRemoveSelf::create(true), nullptr));
        RunArmature::playIndex(puff, 0);
        GameLayer* world = GameScene::shareGameLayer();
        if (world && world->getMap()) world->getMap()->addChild(holder);
        playOnBody("jump2");
        dropSpeed = -12;
        Tamber::Tools::playSound("voice/sound/JumpSecond.caf");
    } else {
        playOnBody("jump2");
        dropSpeed = -10;
        Tamber::Tools::playSound("voice/sound/JumpOne.caf");
    }
}

void Player::slowDropSpeed(float) {
    // Caps the fall at 1.1 per frame; on the 102nd call the glide ends and the speed drops to 0.
    if (slowFallCounter++ > 100) {
        slowFallCounter = 0;
        unslowDropSpeed();
    } else if (dropSpeed > 1.1f) {
        dropSpeed = 1.1f;
    }
}

void Player::unslowDropSpeed() {
    dropSpeed = 0;
    unschedule(schedule_selector(Player::slowDropSpeed));
}

void Player::doRun() {
    state = kStateRun;
    playOnBody("run");
}

void Player::doRoll() {
    state = kStateRun;
    playOnBody("roll");
    // The listener is set again so the roll's completion returns to running in armatureCallBack.
    RunArmature::setListener(body, this, runMovement_selector(Player::armatureCallBack));
}

void Player::armatureCallBack(VXNode*, int type, const char* name) {
    if (!name) return;
    std::string movement = name;
    if (type == RunArmature::kMovementComplete) {
        if (movement == "roll") doRun();
    } else if (type == RunArmature::kMovementLoopComplete) {
        if (movement == "run") {
            // runLoops starts at 1, so n reaches 4 on the fourth run loop and dust drifting 200
            // back over 0.5 s appears every fourth loop.
            int n = runLoops++;
            if (n % 4 == 0) {
                runLoops = 1;
                if (getParent()) {
                    VXSprite* dust = VXSprite::create();
                    dust->setPosition(getPosition());
                    getParent()->addChild(dust);
                    dust->runAction(Tamber::Tools::getAnimate("runEffect_0%d.png", 3, 0.1f, true));
                    dust->runAction(VXSequence::create(VXMoveBy::create(0.5f, VXPoint(-200, 0)), VXRemoveSelf::create(true), nullptr));
                }
            }
        } else if (movement == "att" || movement == "carAtt") {
            // Attack movements loop back to running, which also ends kStateAttack.
            doRun();
        }
    }
}

void Player::doDown() {
    if (state == kStateFly || dead || VXDirector::sharedDirector()->isPaused()) return;
    state = kStateDown;
    playOnBody("down");
}

void Player::updateDownAndStand(float) {
    // landY -1 means the last updateDrop found no floor: sliding then turns to running, and
    // running on a floor turns to sliding.
    if (state == kStateDown && landY == -1) {
        state = kStateRun;
        playIndexOnBody(1);
    } else if (state == kStateRun && landY != -1) {
        doDown();
    }
}

bool Player::checkCanStand() { return state == kStateDown && canStand; }

void Player::scheduleDown() { schedule(schedule_selector(Player::updateDown)); }

void Player::updateDown(float) {
    // While an enemy overlaps the standing box the runner keeps sliding and canStand is false.
    bool found = false;
    VXArray* enemies = snapshot(pEnemyArray);
    for (unsigned int i = 0; i < enemies->count(); ++i) {
        Enemy* e = static_cast<Enemy*>(enemies->objectAtIndex(i));
        if (e->getRect().intersectsRect(getStandRect())) {
            canStand = false;
            if (state != kStateDown) doDown();
            found = true;
        }
    }
    // With no overlap, a sliding runner, or one running while falling faster than 1, may stand
    // again, runs unless the slide button is held, and the check stops.
    if (!found && (state == kStateDown || (state == kStateRun && dropSpeed > 1))) {
        canStand = true;
        if (!slideButtonHeld()) doRun();
        unschedule(schedule_selector(Player::updateDown));
    }
}

void Player::doAtt() {
    // Ignored in flight, dead or paused; kStateAttack makes isCanBeHurt false until the att loop
    // returns to running.
    if (state == kStateFly || dead || VXDirector::sharedDirector()->isPaused()) return;
    Tamber::Tools::playSound("voice/sound/Attack.caf");
    state = kStateAttack;
    playOnBody("att");
    if (getParent()) {
        VXSprite* load = VXSprite::create();
        load->setAnchorPoint(VXPoint(0.5f, 0));
        load->setPosition(getPosition());
        getParent()->addChild(load);
        load->runAction(VXSequence::create(Tamber::Tools::getAnimate("bigLoad%d.png", 4, 0.11f), VXRemoveSelf::create(true), nullptr));
    }
    GameLayer* world = GameScene::shareGameLayer();
    if (world && world->getBoss()) world->getBoss()->hurt();
    fightEnemys();
}

namespace {
struct Assessment {
    const char* frame;
    const char* sound;
    int bonus;
};
/** perfect below 100 points from the attack's back edge, great below 150, cool beyond. */
const Assessment& assess(float d) {
    static const Assessment kPerfect = {"perfect.png", "voice/sound/Perfect.caf", 20};
    static const Assessment kGreat = {"great.png", "voice/sound/great.caf", 10};
    static const Assessment kCool = {"cool.png", "voice/sound/cool.caf", 4};
    // A distance of 120 gives great and 10 points.
    if (d < 100) return kPerfect;
    if (d < 150) return kGreat;
    return kCool;
}

VXFiniteTimeAction* assessShow(VXObject* target, float secondMoveX) {
    // The popup rises 50 up and 50 left while fading in, then moves secondMoveX and 10 down while
    // fading out, and assessCallBack removes it.
    return VXSequence::create(VXSpawn::create(VXMoveBy::create(0.3f, VXPoint(-50, 50)), VXFadeIn::create(0.3f), nullptr),
                              VXSpawn::create(VXMoveBy::create(0.3f, VXPoint(secondMoveX, -10)), VXFadeOut::create(0.3f), nullptr),
                              VXCallFuncN::create(target, callfuncN_selector(Player::assessCallBack)), nullptr);
}
}  // namespace

void Player::fightEnemys() {
    // Each enemy in reach gets a hit effect, a popup rated by the gap between its left edge and
    // the reach's, points and death. Popups queue in pAssessArray and only the first shows at
    // once; each one that ends starts the next.
    VXRect f = getFightRect();
    GameLayer* world = GameScene::shareGameLayer();
    VXArray* enemies = snapshot(pEnemyArray);
    for (unsigned int i = 0; i < enemies->count(); ++i) {
        Enemy* enemy = static_cast<Enemy*>(enemies->objectAtIndex(i));
        VXRect r = enemy->getRect();
        if (!r.intersectsRect(f)) continue;
        if (world) playFrames(world->getMap(), VXPoint(r.getMidX(), r.getMaxY()), "attackBow0%d.png", 4, 0.07f);

        float d = r.getMinX() - f.getMinX();
        const Assessment& a = assess(d);
        // Task mode 2 counts only perfect hits; mode 1 counts every kill further down.
        if (d < 100 && g_eTaskMode == 2 && scene()) scene()->addTaskStateCompleteCount(1);
        VXSprite* popup = VXSprite::createWithSpriteFrameName(a.frame);
        if (!popup) popup = VXSprite::create();
        popup->setScaleX(1.3f);
        popup->setOpacity(0);
        popup->setPosition(VXPoint(400, 240));
        if (scene()) scene()->addChild(popup, 999);
        if (pAssessArray) pAssessArray->addObject(popup);
        Tamber::Tools::playSound(a.sound);
        if (pAssessArray && pAssessArray->count() == 1) popup->runAction(assessShow(this, -20));
        if (GameScene::shareUILayer()) GameScene::shareUILayer()->addBX(a.bonus);

        if (world) world->low();
        enemy->die();
        if (g_eTaskMode == 1 && scene()) scene()->addTaskStateCompleteCount(1);
    }
    VXArray* fires = snapshot(pFireArray);
    for (unsigned int i = 0; i < fires->count(); ++i) {
        Fire* fire = static_cast<Fire*>(fires->objectAtIndex(i));
        if (!fire->getRect().intersectsRect(f)) continue;
        fire->stopAllActions();
        fire->runAction(VXRepeatForever::create(VXRotateBy::create(0.5f, 360)));
        fire->runAction(VXScaleBy::create(1.0f, -1));
        // Fires in reach fly 800 right and 450 to 749 up over one second, then remove themselves.
        fire->runAction(VXSequence::create(VXMoveBy::create(1.0f, VXPoint(800, rand() % 300 + 450)), VXRemoveSelf::create(true), nullptr));
    }
}

void Player::assessCallBack(VXNode* node) {
    if (!node) return;
    // Retained so that neither removal can free the node before the other has run.
    node->retain();
    node->removeFromParentAndCleanup(true);
    if (pAssessArray) pAssessArray->removeObject(node);
    node->release();
    if (pAssessArray && pAssessArray->count() > 0)
        static_cast<VXNode*>(pAssessArray->objectAtIndex(0))->runAction(assessShow(this, -50));
}

// Flying or attacking runners take no hurt.
bool Player::isCanBeHurt() { return state != kStateFly && state != kStateAttack; }

void Player::hurt() {
    if (dead) return;
    GameLayer* world = GameScene::shareGameLayer();
    // A shield takes the hit, fades out and clears the enemies on screen; without one the hit
    // costs a life and at 0 the runner dies. The world shakes either way.
    if (shielded) {
        if (GameScene::shareUILayer()) GameScene::shareUILayer()->protectBrken();
        shielded = false;
        VXNode* shield = getChildByTag(kTagShield);
        if (shield) shield->runAction(VXSequence::create(VXFadeOut::create(1.0f), VXRemoveSelf::create(true), nullptr));
        if (world) world->clearEnemyInScreen();
    } else {
        if (world) world->addHurtLight();
        --life;
        if (life <= 0) doDie();
    }
    if (world) world->doShaky();
}

// ---------------------------------------------------------------------------------------------
// Power-ups

void Player::doFly(float seconds) {
    // While flying, the timer restarts at the new length only when that beats the frames left: 100
    // left and a 5 s call gives 300, so it restarts. The pet skill 4 bonus is added only to a new
    // flight.
    if (state == kStateFly) {
        if (flyFrames - flyCounter < seconds * 60) {
            flyCounter = 0;
            flyFrames = (int)(seconds * 60);
        }
        return;
    }
    float bonus = (judgePetSkill(4) && scene()) ? scene()->getSprintTime() : 0.0f;
    flyFrames = (int)((seconds + bonus) * 60);
    if (canGlide) unschedule(schedule_selector(Player::slowDropSpeed));
    mapMoveTime = 3.0f;
    createFlyEffect();
    if (judgeSkill(0) && GameScene::shareUILayer()) GameScene::shareUILayer()->addBX(1000);
    // Rises to y 300 in 0.3 s and drifts 100 forward and back again over the flight's length.
    runAction(VXMoveBy::create(0.3f, VXPoint(0, 300 - getPositionY())));
    runAction(VXSequence::create(VXMoveBy::create(seconds / 2, VXPoint(100, 0)), VXMoveBy::create(seconds / 2, VXPoint(-100, 0)), nullptr));
    state = kStateFly;
    playOnBody("fly");
    schedule(schedule_selector(Player::isFlyDone));
}

void Player::createFlyEffect() {
    RunArmature::addFileInfo("map/Arms/fly0.png", "map/Arms/fly0.plist", "map/Arms/fly.ExportJson");
    VXNode* effect = RunArmature::create("fly");
    if (!effect) return;
    RunArmature::play(effect, "chongci");
    effect->setTag(kTagFly);
    addChild(effect);
    effect->setPositionY(body ? body->getContentSize().height * 0.32f : 0);
    setEffectScale();
}

void Player::isFlyDone(float) {
    // Ends on the first frame after flyCounter passes flyFrames.
    if (flyCounter++ <= flyFrames) return;
    if (getChildByTag(kTagFly)) removeChildByTag(kTagFly, true);
    // A flight that carried a dead runner on ends here: the world's platforms and walls, left
    // out while it lasts, are back under the runner that goes on running.
    onDieFly = false;
    canStand = true;
    unschedule(schedule_selector(Player::updateDown));
    toolDoneAndStart();
    dropSpeed = 0;
    state = kStateRun;
    mapMoveTime = 1.0f;
    jumpCount = 0;
    slowFallCounter = 0;
    // With jumpCount 0 this is a first jump, so the runner leaves flight with a hop.
    doJump();
    GameLayer* world = GameScene::shareGameLayer();
    if (world) world->createDangBan();
    flyCounter = 0;
    unschedule(schedule_selector(Player::isFlyDone));
}

void Player::callBackDoFly() { doFly(5); }

void Player::doMagnet(int seconds) {
    // A repeat call only restarts the count.
    if (magnetOn) {
        magnetCounter = 0;
        return;
    }
    setisInMagnet(true);
    // Pet skill 3 adds 10 % truncated: 10 s gives 11, 5 s stays 5.
    magnetSeconds = judgePetSkill(3) ? (int)(seconds * 1.1) : seconds;
    magnetOn = true;
    RunArmature::addFileInfo("map/Arms/citie0.png", "map/Arms/citie0.plist", "map/Arms/citie.ExportJson");
    VXNode* effect = RunArmature::create("citie");
    if (effect) {
        RunArmature::playIndex(effect, 0);
        effect->setPosition(VXPoint(10, 65));
        addChild(effect, 1025, kTagMagnet);
    }
    schedule(schedule_selector(Player::isMagnetDone));
}

void Player::isMagnetDone(float) {
    if (magnetCounter++ <= magnetSeconds * 60) return;
    if (getChildByTag(kTagMagnet)) removeChildByTag(kTagMagnet, true);
    magnetOn = false;
    magnetCounter = 0;
    setisInMagnet(false);
    unschedule(schedule_selector(Player::isMagnetDone));
}

void Player::doBig(float seconds) {
    // A repeat call only restarts the count; otherwise the screen is cleared and the body swapped
    // for the character's big armature.
    if (getIsInBig()) {
        bigCounter = 0;
        return;
    }
    setIsInBig(true);
    createBalkBowEffect();
    toolDoneAndStart();
    if (body) {
        body->removeFromParentAndCleanup(true);
        body = nullptr;
    }
    const Character* character = characterOf(scene() ? scene()->getPlayerType() : -1);
    if (character) {
        Tamber::Tools::playSound(character->bigSound);
        body = RunArmature::create(character->bigArmature);
    }
    // Pet skill 1 adds 6 s, so 5 s gives 660 frames.
    bigFrames = (int)((seconds + (judgePetSkill(1) ? 6 : 0)) * 60);
    if (body) {
        body->setScale(0.8f);
        RunArmature::setListener(body, this, runMovement_selector(Player::armatureCallBack));
        addChild(body, 2);
    }
    setEffectScale();
    runAction(VXEaseBackOut::create(VXScaleTo::create(0.2f, 1.0f)));
    for (int i = 0; i < shadowCount; ++i)
        if (shadows[i]) shadows[i]->runAction(VXEaseBackOut::create(VXScaleTo::create(0.2f, 1.0f)));
    schedule(schedule_selector(Player::isBigDone));
}

void Player::isBigDone(float) {
    // Restores the normal armature named in armatureName, replays fly or run by state and clears
    // the screen again as the scale eases in.
    if (bigCounter++ <= bigFrames) return;
    setIsInBig(false);
    if (body) body->removeFromParentAndCleanup(true);
    body = RunArmature::create(armatureName.c_str());
    if (body) {
        body->setScale(0.8f);
        RunArmature::setListener(body, this, runMovement_selector(Player::armatureCallBack));
        if (state == kStateFly)
            RunArmature::play(body, "fly");
        else if (state == kStateRun)
            RunArmature::play(body, "run");
        addChild(body, 2);
    }
    setEffectScale();
    runAction(VXSequence::create(VXCallFunc::create(this, callfunc_selector(Player::toolDoneAndStart)),
                                 VXEaseBackOut::create(VXScaleTo::create(0.2f, 1.0f)), nullptr));
    for (int i = 0; i < shadowCount; ++i) {
        if (shadows[i])
            shadows[i]->runAction(VXSequence::create(VXCallFunc::create(this, callfunc_selector(Player::toolDoneAndStart)),
                                                     VXEaseBackOut::create(VXScaleTo::create(0.2f, 1.0f)), nullptr));
    }
    bigCounter = 0;
    unschedule(schedule_selector(Player::isBigDone));
}

void Player::toolDoneAndStart() {
    GameLayer* world = GameScene::shareGameLayer();
    if (world) world->clearEnemyInScreen();
}

void Player::createBalkBowEffect() {
    RunArmature::addFileInfo("map/Effects/bianshentexiao0.png", "map/Effects/bianshentexiao0.plist",
                             "map/Effects/bianshentexiao.ExportJson");
    VXNode* effect = RunArmature::create("bianshentexiao");
    if (effect) {
        effect->setTag(kTagTransform);
        addChild(effect);
        RunArmature::playIndex(effect, 0);
    }
    schedule(schedule_selector(Player::playBalkBow));
}

void Player::playBalkBow(float) {
    // Polls each frame until the effect stops playing or is gone, then removes it and stops
    // polling.
    VXNode* effect = getChildByTag(kTagTransform);
    if (!effect) {
        unschedule(schedule_selector(Player::playBalkBow));
        return;
    }
    if (!RunArmature::isPlaying(effect)) {
        removeChild(effect, true);
        unschedule(schedule_selector(Player::playBalkBow));
    }
}

void Player::doBalkBow(int seconds) {
    if (balkBowOn) {
        balkBowCounter = 0;
        return;
    }
    balkBowOn = true;
    balkBowSeconds = seconds;
    createBalkBowEffect();
    schedule(schedule_selector(Player::isBalkBowDone));
}

void Player::isBalkBowDone(float) {
    // While on, each frame enemies of all three lists and fires whose left edge lies left of 500
    // ahead of the body are knocked away or die.
    if (balkBowCounter++ > balkBowSeconds * 60) {
        balkBowOn = false;
        balkBowCounter = 0;
        unschedule(schedule_selector(Player::isBalkBowDone));
        return;
    }
    float limit = getRect().getMinX() + 500;
    bowEnemiesBefore(limit);
    forEachStartingBefore<Fire>(pFireArray, limit, [](Fire* f) { f->die(); });
}

void Player::doInChangeIntoGold(int seconds) {
    // With skill 1 gold mode already lasts the whole run, so timed gold does nothing; a repeat
    // restarts the count.
    if (judgeSkill(1)) return;
    if (isChangeIntoGold) {
        goldCounter = 0;
        return;
    }
    Tamber::Tools::playSound("music/doInGold.ogg");
    goldSeconds = seconds;
    isChangeIntoGold = true;
    schedule(schedule_selector(Player::isChangeIntoGoldDone));
}

void Player::isChangeIntoGoldDone(float) {
    if (goldCounter++ <= goldSeconds * 60) return;
    isChangeIntoGold = false;
    goldCounter = 0;
    unschedule(schedule_selector(Player::isChangeIntoGoldDone));
}

void Player::doInProtect() {
    // Only one shield at a time.
    if (shielded) return;
    shielded = true;
    RunArmature::addFileInfo("map/Arms/hudun0.png", "map/Arms/hudun0.plist", "map/Arms/hudun.ExportJson");
    VXNode* shield = RunArmature::create("hudun");
    if (shield) {
        RunArmature::playIndex(shield, 0);
        shield->setPositionY(body ? body->getContentSize().height * 0.32f : 0);
        shield->setScale(0.8f);
        addChild(shield, 99, kTagShield);
    }
    setEffectScale();
}

void Player::callBackDoProtect() { doInProtect(); }

void Player::updateUseProtect(float) {
    if (dead) return;
    GameUILayer* hud = GameScene::shareUILayer();
    // Without a shield, the HUD is asked to use one while the saved skill4 count is positive.
    if (!shielded) {
        if (VXUserDefault::sharedUserDefault()->getIntegerForKey("skill4") > 0 && hud) hud->autoUseProtect();
        return;
    }
    // A shield breaks by itself after more than 1200 calls, scaling out, clearing the screen and
    // letting the HUD use the next.
    if (shieldCounter++ > 1200) {
        shieldCounter = 0;
        if (hud) hud->protectBrken();
        shielded = false;
        VXNode* shield = getChildByTag(kTagShield);
        if (shield) shield->runAction(VXSequence::create(VXScaleTo::create(0.2f, 10.0f), VXRemoveSelf::create(true), nullptr));
        toolDoneAndStart();
        if (hud) hud->autoUseProtect();
    }
}

void Player::setEffectScale() {
    // Fits both effects to the body's height: a body 100 tall gives a shield 125 tall scale 0.7
    // and a fly effect 80 tall scale 1.45; with no body the height is 0.
    float h = body ? body->getContentSize().height : 0;
    VXNode* shield = getChildByTag(kTagShield);
    if (shield) {
        shield->setPositionY(h * 0.32f);
        float own = shield->getContentSize().height;
        if (own > 0) shield->setScale(h / own - 0.1f);
    }
    VXNode* fly = getChildByTag(kTagFly);
    if (fly) {
        float own = fly->getContentSize().height;
        if (own > 0) fly->setScale(h / own + 0.2f);
    }
}

bool Player::isInMoney() { return magnetOn || state == kStateFly; }

bool Player::getisInMagnet() { return isInMagnet; }

void Player::setisInMagnet(bool on) { isInMagnet = on; }

bool Player::getIsInBig() { return IsInBig; }

void Player::setIsInBig(bool on) { IsInBig = on; }

// ---------------------------------------------------------------------------------------------
// Shadows

void Player::playShadowOffset() {
    // Each shadow stops its per-frame update and runs updateOffset instead.
    for (int i = 0; i < shadowCount; ++i) {
        if (!shadows[i]) continue;
        shadows[i]->unscheduleUpdate();
        shadows[i]->schedule(schedule_selector(PlayerShadow::updateOffset));
    }
}
