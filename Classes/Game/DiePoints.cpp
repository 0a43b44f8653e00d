/*
 * Runs a shower of coins. init schedules a launch every 0.03 s until 40 coins have flown from
 * (400, -100) to random points on screen. Reserve stores a retained callback and, 0.03 s later,
 * starts changeToScroe. changeToScroe turns every coin into the "score20.png" frame and fades them
 * out. It then removes the shower after 0.8 s. The callback is released on removal or cleanup,
 * whichever comes first.
 */
#include "Game/DiePoints.h"

#include <cstdlib>

#include "vexa.h"

#include "Game/RunEffects.h"

using namespace vexa;

DiePoints::DiePoints() : m_coinsLeft(40), m_margin(20.0f), m_launchOver(false), m_callback(nullptr) {}

DiePoints::~DiePoints() { VX_SAFE_RELEASE_NULL(m_callback); }

DiePoints* DiePoints::create() {
    DiePoints* shower = new DiePoints();
    if (shower->init()) {
        shower->autorelease();
        return shower;
    }
    delete shower;
    return nullptr;
}

bool DiePoints::init() {
    if (!VXNode::init()) return false;
    m_coinsLeft = 40;
    m_margin = 20.0f;
    m_launchOver = false;
    VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("map/plists/feijinbi.plist");
    schedule(schedule_selector(DiePoints::createFlyGolds), 0.03f);
    return true;
}

void DiePoints::createFlyGolds(float) {
    if (m_coinsLeft < 1) {
        // The tick after the fortieth launch ends the shower.
        unschedule(schedule_selector(DiePoints::createFlyGolds));
        m_launchOver = true;
        return;
    }
    {
        // The point keeps a 20-pixel margin: x runs from 20 to 779 and y from 20 to 459.
        int x = rand() % static_cast<int>(800 - 2 * m_margin) + static_cast<int>(m_margin);
        int y = rand() % static_cast<int>(480 - 2 * m_margin) + static_cast<int>(m_margin);
        VXNode* holder = VXNode::create();
        holder->setPosition(VXPoint(400, -100));
        VXSprite* coin = VXSprite::create();
        char format[32];
        // The doubled percent sign keeps a literal %d in the pattern passed to
        // RunEffects::animate. For example, a draw of 3 gives "feijinbi3_0%d.png".
        snprintf(format, sizeof(format), "feijinbi%d_0%%d.png", rand() % 7 + 1);
        if (VXAnimate* anim = RunEffects::animate(format, 2, 0.07f, true)) {
            coin->runAction(anim);
        }
        holder->addChild(coin, 0, kTagCoinSprite);
        holder->runAction(VXMoveTo::create(1.0f, VXPoint(static_cast<float>(x),
                                                         static_cast<float>(y))));
        addChild(holder);
        m_coinsLeft -= 1;
    }
}

void DiePoints::Reserve(VXCallFunc* callback) {
    // Retaining the new callback before releasing the old one keeps it alive when the same
    // callback is passed again.
    if (callback) callback->retain();
    VX_SAFE_RELEASE(m_callback);
    m_callback = callback;
    scheduleOnce(schedule_selector(DiePoints::changeToScroe), 0.03f);
}

void DiePoints::changeToScroe(float) {
    VXArray* children = getChildren();
    if (children) {
        VXSpriteFrame* score =
            VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("score20.png");
        for (unsigned int i = 0; i < children->count(); ++i) {
            VXNode* holder = static_cast<VXNode*>(children->objectAtIndex(i));
            // Each holder's coin is found by the tag given at launch; holders without one are only
            // faded out and removed.
            if (VXSprite* coin = static_cast<VXSprite*>(holder->getChildByTag(kTagCoinSprite))) {
                coin->stopAllActions();
                if (score) coin->setDisplayFrame(score);
                coin->runAction(VXFadeOut::create(0.8f));
            }
            holder->runAction(VXSequence::create(VXDelayTime::create(0.8f),
                                                 VXRemoveSelf::create(true), nullptr));
            // This runs inside the loop, so the callback executes once per child; after a full
            // shower that is 40 times.
            if (m_callback) m_callback->execute();
        }
    }
    // The 0.8 s delay matches the coins' fade and the holders' removal.
    scheduleOnce(schedule_selector(DiePoints::removeSelf), 0.8f);
}

void DiePoints::cleanup() {
    // Releasing here as well means a shower removed by its parent before removeSelf does not keep
    // the callback. The null-setting release makes a second release a no-op.
    VX_SAFE_RELEASE_NULL(m_callback);
    VXNode::cleanup();
}

void DiePoints::removeSelf(float) {
    VX_SAFE_RELEASE_NULL(m_callback);
    removeFromParentAndCleanup(true);
}
