/*
 * Builds the prop offer layer. init picks the start or death row of kOffers and adds one menu item
 * for each prop whose stored count is above zero. Each item carries a bar that drains from 99 to 0
 * over five seconds and then calls FailedRemove. A tap goes to ButtonCallBack, which finds the
 * prop by item tag, runs and releases its held callback, then calls Remove; FailedRemove runs the
 * none callback instead. Every exit and cleanup pass through releaseCallbacks, which nulls each
 * pointer so a later release does nothing.
 */
#include "Game/GameProp.h"

#include "vexa.h"

#include "Game/RunEffects.h"
#include "Public/Tools.h"

using namespace vexa;

namespace {

// One prop of an offer: the user-default key of its stock, the image for both item states, the
// tags of its item and bar, and the kind passed to Props_Statistical.
struct Offer {
    const char* key;
    const char* image;
    int itemTag;
    int barTag;
    int statKind;
};

// Row 0 is the start offer and row 1 the death offer; column 0 binds to the first callback, column
// 1 to the second. Item tags are unique across both rows, so ButtonCallBack finds the prop by tag
// alone.
const Offer kOffers[2][2] = {
    {{"Sprilt", "Start_Sprilt.png", 123456, 123457, 1},
     {"Sheild", "Start_Shield.png", 123458, 123459, 0}},
    {{"DeadSprilt", "End_Sprilt.png", 123460, 123461, 3},
     {"DeadChange", "End_ChangePeople.png", 123462, 123463, 2}},
};

}  // namespace

GameProp::GameProp() : m_first(nullptr), m_second(nullptr), m_none(nullptr) {}

GameProp::~GameProp() { releaseCallbacks(); }

GameProp* GameProp::create(GameState state, VXCallFunc* first, VXCallFunc* second,
                           VXCallFunc* none) {
    GameProp* offer = new GameProp();
    if (offer->init(state, first, second, none)) {
        offer->autorelease();
        return offer;
    }
    delete offer;
    return nullptr;
}

bool GameProp::init(GameState state, VXCallFunc* first, VXCallFunc* second, VXCallFunc* none) {
    if (!VXLayerColor::initWithColor(vxc4(0, 0, 0, 0))) return false;
    VXMenu* menu = VXMenu::create();
    menu->setAnchorPoint(VXPoint(0, 0));
    addChild(menu);
    // none is retained even when no prop is shown, because an empty offer still ends through
    // FailedRemove.
    if (none) {
        none->retain();
        m_none = none;
    }

    const Offer* offers = kOffers[state == kGameStateDeath ? 1 : 0];
    VXCallFunc* callbacks[2] = {first, second};
    VXMenuItemSprite* items[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        // A prop with a stock of 0 or less gets no item, and its callback is neither retained nor
        // run.
        if (VXUserDefault::sharedUserDefault()->getIntegerForKey(offers[i].key, 0) <= 0) continue;
        VXMenuItemSprite* item =
            VXMenuItemSprite::create(RunEffects::sprite(offers[i].image),
                                     RunEffects::sprite(offers[i].image), this,
                                     menu_selector(GameProp::ButtonCallBack));
        item->setTag(offers[i].itemTag);
        VXProgressTimer* bar = VXProgressTimer::create(RunEffects::sprite("StartAndEndProgress.png"));
        bar->setType(kVXProgressTimerTypeBar);
        bar->setMidpoint(VXPoint(0, 0.5f));
        bar->setBarChangeRate(VXPoint(1, 0));
        bar->setAnchorPoint(VXPoint(0, 0.5f));
        bar->setPosition(VXPoint(9, 20));
        bar->setPercentage(99);
        bar->setTag(offers[i].barTag);
        // Each bar ends in its own FailedRemove, so with two props the first bar to run out closes
        // the offer for both.
        bar->runAction(VXSequence::create(
            VXProgressTo::create(5.0f, 0),
            VXCallFunc::create(this, callfunc_selector(GameProp::FailedRemove)), nullptr));
        item->addChild(bar);
        menu->addChild(item);
        items[i] = item;
        // Only the callback of a shown prop is retained; the column index decides whether it is
        // held as m_first or m_second.
        if (callbacks[i]) {
            callbacks[i]->retain();
            (i == 0 ? m_first : m_second) = callbacks[i];
        }
    }

    // Two items sit at x -80 and 80, a single one at x 0, all at height 48.
    if (items[0] && items[1]) {
        items[0]->setPosition(VXPoint(-80, 48));
        items[1]->setPosition(VXPoint(80, 48));
    } else if (items[0] || items[1]) {
        (items[0] ? items[0] : items[1])->setPosition(VXPoint(0, 48));
    } else {
        // With no item, the offer ends at once through an action rather than inside init. Example:
        // a start offer with both stocks at 0 and none = nullptr only removes itself.
        runAction(VXCallFunc::create(this, callfunc_selector(GameProp::FailedRemove)));
    }
    return true;
}

void GameProp::ButtonCallBack(VXObject* sender) {
    Tamber::Tools::playSound("voice/sound/otherBtnSound.caf");
    // A missing sender gives tag 0, which matches no item, so nothing is spent and the offer just
    // closes.
    int tag = sender ? static_cast<VXNode*>(sender)->getTag() : 0;
    for (const auto& moment : kOffers) {
        for (int i = 0; i < 2; ++i) {
            if (moment[i].itemTag != tag) continue;
            Tamber::Tools::saveAndRes(moment[i].key, 1);
            VXCallFunc*& held = i == 0 ? m_first : m_second;
            // A prop passed with a null callback still has its key saved, but no statistic is
            // recorded.
            if (held) {
                Tamber::Tools::Props_Statistical(
                    static_cast<Enumerate::Statistical_Props_Consumption>(moment[i].statKind), 1);
                // Forget the callback before running it: it may end the run and this offer.
                VXCallFunc* callback = held;
                held = nullptr;
                callback->execute();
                callback->release();
            }
        }
    }
    Remove();
}

void GameProp::releaseCallbacks() {
    VX_SAFE_RELEASE_NULL(m_first);
    VX_SAFE_RELEASE_NULL(m_second);
    VX_SAFE_RELEASE_NULL(m_none);
}

void GameProp::cleanup() {
    releaseCallbacks();
    VXLayerColor::cleanup();
}

void GameProp::Remove() {
    // The extra retain keeps this object alive through removeFromParentAndCleanup, which may drop
    // its last other reference.
    retain();
    releaseCallbacks();
    removeFromParentAndCleanup(true);
    release();
}

void GameProp::FailedRemove() {
    retain();
    // m_none is nulled before it runs, so a FailedRemove or cleanup reached during execute cannot
    // run or release it a second time.
    VXCallFunc* none = m_none;
    m_none = nullptr;
    if (none) {
        none->execute();
        none->release();
    }
    releaseCallbacks();
    removeFromParentAndCleanup(true);
    release();
}
