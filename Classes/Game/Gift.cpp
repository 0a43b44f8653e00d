/*
 * Builds every collectable from a 23-entry kind table and lets each one test itself against the
 * runner and the pet every frame. init takes the kind's frame, its points and its pickup code, and
 * stores the code as the node tag. Kinds below 15 show a still frame, and kinds 9 to 14 add a
 * rotating halo; kinds 15 and above play a frame animation. update handles the magnet pull and the
 * gold change, and calls beEat on contact. beEat shows the sparkle, dispatches on the tag and
 * removes the gift. flyGodRunAction drives flying gifts, and its callBack opens the pet catch in
 * update.
 */
#include "Game/Gift.h"

#include "vexa.h"

#include <cstdlib>

#include "Game/GameLayer.h"
#include "Game/GameScene.h"
#include "Game/FreeGift.h"
#include "Game/GameUILayer.h"
#include "Game/Player.h"
#include "Game/PlayerSprite.h"
#include "Public/Tools.h"
#include "Game/RunEffects.h"

using namespace vexa;

namespace {

// One kind's look and grant. code becomes the node tag that beEat switches on; value is the bonus
// points beEat grants for code 0, and 999 for every item kind.
struct KindInfo {
    const char* frame;  // plain frame, or the animation format for kinds 15 and above
    int code;
    int value;
};

// Indexed by kind 0 to 22: kinds 0 to 8 have code 0 and real point values, and kinds 9 to 22 have
// item codes. Entry 15 has no frame because init builds a random format for it.
const KindInfo kKinds[23] = {
    {"money1.png", 0, 2},       {"money1.png", 0, 2},         {"money2.png", 0, 4},
    {"money3.png", 0, 6},       {"tanguo1.png", 0, 8},        {"tanguo2.png", 0, 8},
    {"tanguo3.png", 0, 8},      {"tanguo4.png", 0, 8},        {"gem.png", 0, 20},
    {"prop_rush.png", 5, 999},  {"balkBow.png", 6, 999},      {"prop_protect.png", 3, 999},
    {"prop_power.png", 1, 999}, {"prop_magnet.png", 4, 999},  {"prop_changeGold.png", 7, 999},
    {nullptr, 2, 999},          {"box_0%d.png", 8, 999},      {"box_0%d.png", 9, 999},
    {"vmx_0%d.png", 10, 999},   {"tbk_0%d.png", 11, 999},     {"lunt_0%d.png", 12, 999},
    {"box_0%d.png", 13, 999},   {"lolly_%d.png", 14, 999},
};

// Kind 0 and below share one sound, kinds 2 and 3 each have their own, and kinds 4 to 8 share the
// last one.
const char* coinSound(int kind) {
    if (kind <= 1) return "voice/sound/r_get_star_05.caf";
    if (kind == 2) return "voice/sound/r_get_star_02.caf";
    if (kind == 3) return "voice/sound/r_get_star_01.caf";
    if (kind <= 8) return "voice/sound/HitBubblesSound.caf";
    return nullptr;  // a kind beyond the table grants its value silently
}

// False when there is no game scene, so the pet and flying-gold grants fall back to 20 points.
bool hasSkill(int skill) {
    GameScene* scene = GameScene::shareGameScene();
    return scene && scene->JudgeSkill(static_cast<Enumerate::PersonSkill>(skill));
}

}  // namespace

// m_value stays 999 until init reads the table.
Gift::Gift()
    : m_isAttracted(false), m_value(999), m_kind(0), m_isFlightDone(false) {}

Gift::~Gift() {}

// On a failed init the object is deleted and null is returned; on success it is autoreleased.
Gift* Gift::create(int kind) {
    Gift* gift = new Gift();
    if (gift->init(kind)) {
        gift->autorelease();
        return gift;
    }
    delete gift;
    return nullptr;
}

// A kind outside 0 to 22 keeps code 0, value 999 and no frame, so it becomes an empty sprite that
// still grants 999 bonus points when picked up.
bool Gift::init(int kind) {
    m_value = 999;
    m_isFlightDone = false;
    m_kind = kind;
    int code = 0;
    const char* frame = nullptr;
    if (kind >= 0 && kind < 23) {
        frame = kKinds[kind].frame;
        code = kKinds[kind].code;
        m_value = kKinds[kind].value;
    }
    // The tag must be set before anything reads it; beEat and the pickup dispatch depend on it.
    setTag(code);

    if (kind < 15) {
        // The frame is checked in the cache first, so a missing frame is logged and replaced by an
        // empty sprite instead of failing the whole init.
        bool loaded = frame &&
                      VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame) &&
                      initWithSpriteFrameName(frame);
        if (!loaded) {
            if (frame) VXLog("Gift: frame %s missing", frame);
            if (!VXSprite::init()) return false;
        }
        // Item kinds 9 to 14 get a halo behind them (z -1) centred on their content. It spins 359
        // degrees in 3 s, then holds for 0.1 s, forever.
        if (kind >= 9) {
            VXSprite* halo = RunEffects::sprite("propEffect.png");
            halo->setPosition(VXPoint(getContentSize().width / 2, getContentSize().height / 2));
            halo->runAction(VXRepeatForever::create(VXSequence::create(
                VXRotateBy::create(3.0f, 359.0f), VXRotateBy::create(0.1f, 0.0f), nullptr)));
            addChild(halo, -1);
        }
    } else {
        char format[64];
        if (kind == 15) {
            // The %% survives as a literal %d for the frame number. Each flying-gold gift picks
            // one of seven sets, 1 to 7, at random.
            snprintf(format, sizeof(format), "feijinbi%d_0%%d.png", rand() % 7 + 1);
        } else {
            snprintf(format, sizeof(format), "%s", frame ? frame : "");
        }
        // Empty until the animation shows its first frame, but already on the texture of the
        // frames: a segment's item batch takes only sprites of its own texture.
        char first[80];
        // The first frame's name, for example "box_0%d.png" becomes "box_01.png".
        snprintf(first, sizeof(first), format, 1);
        // Without a format there is no frame to look up, so the gift falls back to a plain init
        // below.
        VXSpriteFrame* firstFrame = (frame || kind == 15)
                                        ? VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(first)
                                        : nullptr;
        if (!(firstFrame ? initWithTexture(firstFrame->getTexture(), VXRectZero) : VXSprite::init())) return false;
        if (frame || kind == 15) {
            // If RunEffects cannot build the animation, the sprite stays empty, but it still
            // collides.
            if (VXAnimate* anim = RunEffects::animate(format, 2, 0.03f, true)) runAction(anim);
        }
    }
    m_isAttracted = false;
    // Turns on update, which drives collision, the magnet and the gold change every frame.
    scheduleUpdate();
    return true;
}

bool Gift::initWithFile(const char* file) {
    if (!VXSprite::initWithFile(file)) return false;
    scheduleUpdate();
    return true;
}

// Gift, then batch, then segment. Null when the gift has no parent.
VXNode* Gift::segment() {
    VXNode* batch = getParent();
    return batch ? batch->getParent() : nullptr;
}

// For example, a gift at x 100 on a segment at 300, with worldX -200, gives 200.
int Gift::layerX() {
    VXNode* seg = segment();
    return static_cast<int>(getPositionX() + (seg ? seg->getPositionX() : 0.0f) +
                            RunEffects::worldX());
}

// The position is used as the lower-left corner. On a batch (tag 3) the segment x and the outer
// node x are added, unless the outer node is tagged 1024. Any other gift has worldX subtracted
// instead.
VXRect Gift::getRect() {
    const VXSize& size = getContentSize();
    VXNode* parent = getParent();
    if (parent && parent->getTag() == 3) {
        float x = getPositionX();
        if (VXNode* seg = parent->getParent()) {
            x += seg->getPositionX();
            VXNode* outer = seg->getParent();
            if (outer && outer->getTag() != 1024) x += outer->getPositionX();
        }
        return VXRect(x, getPositionY(), size.width, size.height);
    }
    return VXRect(getPositionX() - RunEffects::worldX(), getPositionY(), size.width, size.height);
}

void Gift::callBack() { m_isFlightDone = true; }

// The order of the steps matters: an attracted gift only follows the runner, so contact, the pet
// catch and a second magnet start are all skipped once it is flying in.
void Gift::update(float) {
    Player* player = Player::sharePlayer();
    if (!player || player->isInDie()) return;

    if (m_isAttracted) {
        VXPoint p = player->getPosition();
        // The gift copies the runner's movement, with the vertical part scaled down: a runner step
        // of (6, 3) moves the gift (6, 2).
        setPosition(VXPoint(getPositionX() + (p.x - m_lastRunnerPos.x),
                            getPositionY() + (p.y - m_lastRunnerPos.y) / 1.5f));
        m_lastRunnerPos = p;
        return;
    }

    if (getRect().intersectsRect(player->getRect())) {
        beEat();
        return;
    }

    PlayerSprite* pet = PlayerSprite::sharePlayerSprite();
    // Only once the dash has ended (callBack) and only for kinds up to 15. The pet catch grants
    // what code 2 grants in beEat, but without the sparkle.
    if (m_isFlightDone && pet && m_kind <= 15 && getRect().intersectsRect(pet->getRect())) {
        Tamber::Tools::playSound("voice/sound/eatFlyGold.caf");
        addScoreShow(0);
        if (GameUILayer* hud = GameScene::shareUILayer()) hud->addBX(hasSkill(2) ? 40 : 20);
        removeFromParent();
        return;
    }

    VXNode* parent = getParent();
    // The gold change and the magnet below apply only to gifts on a segment's item batch.
    if (!parent || parent->getTag() != 3) return;

    // isChangeIntoGold is a global flag defined elsewhere. Only the 2- and 4-point coins (value
    // below 6) turn into a 6-point coin. Because the value becomes 6, each gift changes once.
    if (isChangeIntoGold && layerX() < 550 && m_value < 6) {
        m_value = 6;
        if (VXSpriteFrame* gold =
                VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("money3.png")) {
            setDisplayFrame(gold);
        }
        const VXSize& size = getContentSize();
        VXSprite* star = RunEffects::sprite("gold_star.png");
        star->setPosition(VXPoint(size.width * 4 / 5, size.height * 4 / 5));
        star->setScale(0.8f);
        star->runAction(VXSequence::create(
            VXSpawn::create(VXRotateBy::create(1.5f, 360.0f), VXScaleBy::create(1.5f, 0.0f),
                            nullptr),
            VXRemoveSelf::create(true), nullptr));
        addChild(star);
    }

    // Within layer x 550, the magnet starts a 0.2 s move that ends in beEat. m_isAttracted makes
    // later frames take the follow branch, so the move starts only once.
    if (player->isInMoney() && layerX() < 550) {
        float s = player->isInBig() ? 1.5f : 1.0f;
        VXNode* seg = segment();
        // The target is in segment coordinates: the runner's x minus the segment x, and 40 points
        // above the runner, or 60 when the runner is big.
        VXPoint target(player->getPositionX() - (seg ? seg->getPositionX() : 0.0f),
                       player->getPositionY() + 80.0f * s / 2.0f);
        runAction(VXSequence::create(VXMoveTo::create(0.2f, target),
                                     VXCallFunc::create(this, callfunc_selector(Gift::beEat)),
                                     nullptr));
        m_isAttracted = true;
        m_lastRunnerPos = player->getPosition();
    }
}

void Gift::beEat() {
    GameLayer* world = GameScene::shareGameLayer();
    VXNode* map = world ? world->getMap() : nullptr;
    const VXSize& size = getContentSize();
    // The sparkle needs the world map and a sized sprite. A gift without size is still granted and
    // removed.
    if (map && !size.equals(VXSize(0, 0))) {
        VXNode* grand = getParent() ? getParent()->getParent() : nullptr;
        VXSprite* circle = RunEffects::sprite("gold_circle.png");
        circle->setPosition(
            VXPoint(getPositionX() + (grand ? grand->getPositionX() : 0.0f), getPositionY()));
        circle->runAction(VXSequence::create(
            VXSpawn::create(VXScaleBy::create(0.8f, 1.5f), VXFadeOut::create(0.8f), nullptr),
            VXRemoveSelf::create(true), nullptr));
        map->addChild(circle);
        // The scatter range is a fifth of the size: a width of 40 gives offsets of 0 to 7.
        int wMod = static_cast<int>(size.width / 5);
        int hMod = static_cast<int>(size.height / 5);
        for (int i = 0; i < 3; ++i) {
            // A gift under 5 points leaves no room to scatter: the stars start at the offset.
            float dx = wMod > 0 ? static_cast<float>(rand() % wMod) : 0.0f;
            float dy = hMod > 0 ? static_cast<float>(rand() % hMod) : 0.0f;
            VXSprite* star = RunEffects::sprite("gold_star.png");
            star->setPosition(VXPoint(dx - size.width * 4 / 5, dy + size.height * 3 / 5));
            star->setScale(0.6f);
            star->runAction(VXSequence::create(
                VXSpawn::create(VXRotateBy::create(0.8f, 360.0f), VXScaleBy::create(0.8f, 0.0f),
                                nullptr),
                VXRemoveSelf::create(true), nullptr));
            circle->addChild(star);
        }
    }

    Player* player = Player::sharePlayer();
    GameScene* scene = GameScene::shareGameScene();
    GameUILayer* hud = GameScene::shareUILayer();
    // The tag set by init selects the grant. A tag without a case grants nothing, but the gift is
    // still removed.
    switch (getTag()) {
        case 0:
            if (const char* sound = coinSound(m_kind)) Tamber::Tools::playSound(sound);
            if (hud) hud->addBX(m_value);
            break;
        case 1:
            Tamber::Tools::playSound("voice/sound/HitPotionSound.caf");
            if (player) player->doBig(player->getBigTime());
            break;
        case 2:
            Tamber::Tools::playSound("voice/sound/eatFlyGold.caf");
            addScoreShow(0);
            if (hud) hud->addBX(hasSkill(2) ? 40 : 20);
            break;
        case 3:
            Tamber::Tools::playSound("voice/sound/HitShieldSound.caf");
            if (player) player->doInProtect();
            break;
        case 4:
            Tamber::Tools::playSound("voice/sound/HitMagnetSound.caf");
            if (player && scene) player->doMagnet(static_cast<int>(scene->getMangetTime()));
            break;
        case 5:
            Tamber::Tools::playSound("voice/sound/HitSprintSound.caf");
            if (player) player->doFly(player->getSprintTime());
            break;
        case 6:
            if (player) player->doBalkBow(3);
            break;
        case 7:
            if (player) player->doInChangeIntoGold(5);
            break;
        case 8:
            if (scene) scene->addFreeGiftSingle(static_cast<FreeGiftType>(0));
            break;
        case 10:
        case 11:
        case 12:
            if (world) {
                // Tag 10 relays to player 4, tag 11 to player 1 and tag 12 to player 2. The queued
                // next player is replaced before the switch.
                static const int relay[3] = {4, 1, 2};
                world->removeNextPlayer();
                world->addNextPlayer(relay[getTag() - 10]);
                world->changePlayer();
            }
            break;
        case 13:
            if (scene) scene->addFreeGiftGroup(static_cast<FreeGiftType>(3));
            break;
        case 14:
            addScoreShow(1);
            Tamber::Tools::saveAndAdd("Lollipop", 1);
            break;
        default:
            break;
    }
    // The gift always leaves its parent after the grant, so it cannot be picked up twice.
    removeFromParent();
}

// Tag 10086 marks the one banner on the world layer, so a new pickup replaces the one already
// shown.
void Gift::addScoreShow(int n) {
    GameLayer* world = GameScene::shareGameLayer();
    if (!world) return;
    world->removeChildByTag(10086, true);
    GameScene* scene = GameScene::shareGameScene();
    // Game model 3 shows the banner lower, at 288 instead of 384.
    float y0 = (scene && scene->getGameModel() == 3) ? 288.0f : 384.0f;
    VXSprite* banner = RunEffects::sprite(n == 0 ? "Bouns.png" : "getLolly.png");
    banner->setAnchorPoint(VXPoint(0, 0.5f));
    banner->setPosition(VXPoint(-200, y0));
    // The banner slides in from x -200 to 10 in 0.1 s, stays for 2 s, slides back out and removes
    // itself.
    banner->runAction(VXSequence::create(VXMoveTo::create(0.1f, VXPoint(10, y0)),
                                         VXDelayTime::create(2.0f),
                                         VXMoveTo::create(0.1f, VXPoint(-200, y0)),
                                         VXRemoveSelf::create(true), nullptr));
    world->addChild(banner, 1024, 10086);
    // Only the bonus banner gets the "score20" figure, placed 10 points to its right.
    if (n == 0) {
        VXSprite* score = RunEffects::sprite("score20.png");
        score->setAnchorPoint(VXPoint(0, 0.5f));
        score->setPosition(VXPoint(banner->getContentSize().width + 10,
                                   banner->getContentSize().height / 2));
        banner->addChild(score);
    }
}

// Three actions run together: a 20-degree sway each way, a one-way path and a 100-point bob.
void Gift::flyGodRunAction() {
    runAction(VXRepeatForever::create(static_cast<VXActionInterval*>(VXSequence::create(
        VXEaseInOut::create(VXRotateBy::create(0.3f, 20.0f), 2.0f),
        VXEaseInOut::create(VXRotateBy::create(0.3f, -20.0f), 2.0f), nullptr))));
    float drift = m_kind < 16 ? 6.0f : 12.0f;
    // The dash covers 400 to 699 points to the right in 1 s. callBack then allows the pet catch,
    // and the gift drifts 3000 points left over 6 s (kinds below 16) or 12 s before it removes
    // itself.
    runAction(VXSequence::create(
        VXEaseOut::create(VXMoveBy::create(1.0f, VXPoint(static_cast<float>(rand() % 300 + 400), 0)),
                          2.0f),
        VXCallFunc::create(this, callfunc_selector(Gift::callBack)),
        VXMoveBy::create(drift, VXPoint(-3000, 0)), VXRemoveSelf::create(true), nullptr));
    runAction(VXRepeatForever::create(static_cast<VXActionInterval*>(VXSequence::create(
        VXEaseInOut::create(VXMoveBy::create(0.5f, VXPoint(0, 100)), 2.0f),
        VXEaseInOut::create(VXMoveBy::create(0.5f, VXPoint(0, -100)), 2.0f), nullptr))));
}
