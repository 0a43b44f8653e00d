/*
 * Builds the pet chosen by the stored FightPetIndex and steps it every frame. A value of 1 to 4
 * picks a row of kPets; any other value leaves the pet with no armature. Each step applies gravity
 * onto the game layer's platform rectangles, moves the pet sideways by the run's scroll step, and
 * jumps automatically near a ledge. The last pet initialised becomes the shared instance, and its
 * destructor clears that pointer only if it still points at this pet.
 */
#include "PlayerSprite.h"

#include "Game/GameLayer.h"
#include "Game/GameScene.h"
#include "Game/RunArmature.h"
#include "Public/Tools.h"
#include "actions/VXActionInstant.h"
#include "actions/VXActionInterval.h"
#include "support/user_default/VXUserDefault.h"

USING_NS_VX;

static PlayerSprite* pPlayerSpriteInstance = nullptr;

namespace {
struct Pet {
    const char* armature;
    const char* image;
    const char* sheet;
    const char* skeleton;
};
const Pet kPets[4] = {
    {"cwyang", "map/pets/cwyang0.png", "map/pets/cwyang0.plist", "map/pets/cwyang.ExportJson"},
    {"cwemo", "map/pets/cwemo0.png", "map/pets/cwemo0.plist", "map/pets/cwemo.ExportJson"},
    {"cwshi", "map/pets/cwshi0.png", "map/pets/cwshi0.plist", "map/pets/cwshi.ExportJson"},
    {"cwhuli", "map/pets/cwhuli0.png", "map/pets/cwhuli0.plist", "map/pets/cwhuli.ExportJson"},
};
}  // namespace

PlayerSprite::PlayerSprite() : slowCounter(0) {}

PlayerSprite::~PlayerSprite() {
    if (pPlayerSpriteInstance == this) pPlayerSpriteInstance = nullptr;
}

PlayerSprite* PlayerSprite::create() {
    PlayerSprite* pet = new PlayerSprite();
    if (pet->init()) {
        pet->autorelease();
        return pet;
    }
    delete pet;
    return nullptr;
}

bool PlayerSprite::init() {
    if (!Human::init()) return false;
    slowCounter = 0;
    int index = VXUserDefault::sharedUserDefault()->getIntegerForKey("FightPetIndex");
    if (index >= 1 && index <= 4) {
        const Pet& pet = kPets[index - 1];
        RunArmature::addFileInfo(pet.image, pet.sheet, pet.skeleton);
        vexa::VXNode* body = RunArmature::create(pet.armature);
        if (body) {
            addChild(body);
            RunArmature::playIndex(body, 0);
            if (index == 1) body->setScaleX(-1);
        }
    }
    setAnchorPoint(VXPoint(0.5f, 0));
    setPosition(VXPoint(550, 400));
    scheduleUpdate();
    keepsUpdating = true;
    pPlayerSpriteInstance = this;
    return true;
}

PlayerSprite* PlayerSprite::sharePlayerSprite() { return pPlayerSpriteInstance; }

void PlayerSprite::update(float dt) {
    updateDrop(dt);
    setPositionX(getPositionX() + runScrollStep());
    if (isNeedJump()) doJump();
}

void PlayerSprite::updateSlow(float dt) {
    // The counter is post-incremented, so the drop step runs once every 12 calls, while the
    // sideways move and the jump check run on every call.
    if (slowCounter++ > 10) {
        slowCounter = 0;
        updateDrop(dt);
    }
    setPositionX(getPositionX() + runScrollStep());
    if (isNeedJump()) doJump();
}

// While falling, the pet lands on the highest platform top, truncated to int, whose rectangle,
// stretched upward by dropSpeed, holds the new point. A rising pet never lands.
void PlayerSprite::updateDrop(float) {
    VXPoint p = getPosition();
    p.y -= dropSpeed;
    int best = -1;
    GameLayer* world = GameScene::shareGameLayer();
    if (world) {
        for (VXRect r : world->rectVectorRef()) {
            int t = (int)r.getMaxY();
            if (dropSpeed > 0) r.size.height += dropSpeed;
            if (r.containsPoint(p) && dropSpeed > 0 && t > best) best = t;
        }
    }
    if (best == -1) {
        setPositionY(p.y);
    } else {
        float v = dropSpeed;
        dropSpeed = 0;
        setPositionY(best);
        // A pet resting on a top has speed 1 after each gravity step. It dips 1 below the top,
        // lands again with v equal to 1 and skips onLoad, so only falls faster than 1 trigger
        // onLoad.
        if (v > 1) onLoad();
    }
    if (hasGravity) dropSpeed += 1.0f;
}

bool PlayerSprite::isNeedJump() {
    // A jump is never triggered while rising. Below y 40, falling faster than 2 always triggers
    // one.
    if (dropSpeed < 0) return false;
    if (getPositionY() < 40 && dropSpeed > 2) return true;
    GameLayer* world = GameScene::shareGameLayer();
    if (!world) return false;
    const std::vector<VXRect>& platforms = world->rectVectorRef();
    VXRect body = getRect();
    for (size_t a = 0; a < platforms.size(); ++a) {
        const VXRect& A = platforms[a];
        // The probe covers 50 left to 25 right of A's right edge and 25 either side of its top. If
        // A ends at 1000 and B starts at 1040, the gap is 40, which is over 30, so the pet jumps.
        // If no platform starts within 800, the gap stays 800 and the pet also jumps.
        VXRect probe(A.getMaxX() - 50, A.getMaxY() - 25, 75, 50);
        if (!probe.intersectsRect(body)) continue;
        int gap = 800;
        VXRect next(0, 0, 0, 0);
        for (size_t b = 0; b < platforms.size(); ++b) {
            if (b == a) continue;
            float g = platforms[b].getMinX() - A.getMaxX();
            if (g > -10 && g < gap) {
                gap = (int)g;
                next = platforms[b];
            }
        }
        if (gap > 30) return true;
        if (next.getMaxY() - A.getMaxY() > 60) return true;
    }
    return false;
}

void PlayerSprite::doJump() {
    // updateDrop then lifts the pet 16, 15, and so on down to 1 over the next frames, 136 in all
    // with gravity on. The speed is set even when there is no map for the light.
    dropSpeed = -16;
    GameLayer* world = GameScene::shareGameLayer();
    if (!world || !world->getMap()) return;
    VXSprite* light = VXSprite::create();
    light->setPosition(getPosition());
    light->setScale(0.5f);
    world->getMap()->addChild(light);
    light->runAction(VXSequence::create(Tamber::Tools::getAnimate("jump_light%d.png", 7, 0.1f), VXRemoveSelf::create(true), nullptr));
}

// Returns a 50 by 50 box to the left of the pet's x, running from its feet upward; isNeedJump
// tests this box against the ledge probes.
VXRect PlayerSprite::getRect() { return VXRect(getPositionX() - 50, getPositionY(), 50, 50); }
