// The run's windows: prop offers, the coin shower and the revive window, the pause board, the
// free gift, the settlement and versus verdict, and the level result.
#include "Game/DiePoints.h"
#include "Game/FreeGift.h"
#include "Game/GameProp.h"
#include "Game/PKPoints.h"
#include "Game/PauseBoard.h"
#include "Game/Revive.h"
#include "Game/SettlementScene.h"
#include "Game/TaskResult.h"
#include "../game_app/FakePlatform.h"
#include "Public/RootViewController.h"
#include "SideSupport.h"

using namespace sidetest;
using vexa::VXCallFunc;
using vexa::VXNode;
using vexa::VXPoint;

namespace {

/** Counts the calls of its three callbacks. */
class Calls : public vexa::VXObject {
public:
    // Returns an autoreleased object. WindowsTest retains the shared one in SetUp and releases it
    // in TearDown, so it outlives the frames a test runs; a local one, as in the free gift cases,
    // has no such hold.
    static Calls* make() {
        Calls* c = new Calls();
        c->autorelease();
        return c;
    }
    // Each counter goes up once per call, so a test can tell which of the three callbacks a window
    // fired and how many times.
    void first() { ++firsts; }
    void second() { ++seconds; }
    void none() { ++nones; }
    // Each call makes a new action aimed at this object. A window given a(), b() and c() reports
    // its choice through firsts, seconds or nones.
    VXCallFunc* a() { return VXCallFunc::create(this, callfunc_selector(Calls::first)); }
    VXCallFunc* b() { return VXCallFunc::create(this, callfunc_selector(Calls::second)); }
    VXCallFunc* c() { return VXCallFunc::create(this, callfunc_selector(Calls::none)); }
    int firsts = 0, seconds = 0, nones = 0;
};

// The HUD layout is written before each test, because the HUD looks its widgets up by name in that
// file.
class WindowsTest : public SideTest {
protected:
    void SetUp() override {
        SideTest::SetUp();
        putLayout("map/UI/MissionMode.ExportJson", missionModeLayout());
        // The retain balances the autorelease in make, so the counters stay readable after frames
        // have run; TearDown's release ends the hold.
        calls = Calls::make();
        calls->retain();
    }
    void TearDown() override {
        calls->release();
        // LevelResultTest fills this vector with 51 levels in its SetUp. Clearing it keeps those
        // entries out of every later test.
        Tamber::Tools::mLevelInfoVec.clear();
        SideTest::TearDown();
    }
    /** A widget standing for a pressed button of that name. */
    static vexa::ui::Widget* button(const char* name) {
        // The windows' callbacks receive the pressed widget and tell buttons apart by its name. A
        // bare named Button is therefore enough to stand for a press.
        vexa::ui::Button* b = vexa::ui::Button::create();
        b->setName(name);
        return b;
    }
    /** A layer of `layer` in the running scene, so it is torn down with it. */
    template <class T>
    T* onStage(T* layer) {
        // The layer goes in at z 100. A null layer is passed through without being added, so the
        // caller's ASSERT_NE can still catch a failed create.
        if (layer) director()->getRunningScene()->addChild(layer, 100);
        return layer;
    }
    Calls* calls = nullptr;
};

// Takes the offer's first child to be the menu that holds its items. The result is null when the
// offer made no item of that tag, which the tests use to check that an unstocked prop is not
// shown.
VXNode* offerItem(GameProp* offer, int tag) {
    VXNode* menu = static_cast<VXNode*>(offer->getChildren()->objectAtIndex(0));
    return menu->getChildByTag(tag);
}

// With no prop stocked, the death offer fires only its third callback, on the next frame, and
// removes itself.
TEST_F(WindowsTest, DeathOfferWithNothingStockedGoesOnAtTheNextFrame) {
    startRun();
    GameProp* offer = GameProp::create(kGameStateDeath, calls->a(), calls->b(), calls->c());
    GameScene::shareGameScene()->addChild(offer, 10000);
    // The retain keeps the offer alive after it leaves its parent, so getParent can still be
    // checked. The 400 later frames prove that no second callback ever fires: the total stays 1.
    offer->retain();
    EXPECT_EQ(calls->nones, 0);
    frame();
    EXPECT_EQ(calls->nones, 1);
    EXPECT_EQ(offer->getParent(), nullptr);
    frame(400);
    EXPECT_EQ(calls->nones + calls->firsts + calls->seconds, 1);
    offer->release();
}

// Two character changes are stocked and no sprint, so only the change item is made, centred at (0,
// 48); the start offer puts its two items at x -80 and 80 instead. A tap spends one (2 to 1),
// fires the second callback and removes the offer.
TEST_F(WindowsTest, TappedDeathPropIsSpentAndTakesTheRunOn) {
    prefs()->setIntegerForKey("DeadChange", 2);
    startRun();
    GameProp* offer = GameProp::create(kGameStateDeath, calls->a(), calls->b(), calls->c());
    GameScene::shareGameScene()->addChild(offer, 10000);
    EXPECT_EQ(offerItem(offer, GameProp::kTagDeathSprint), nullptr);
    VXNode* item = offerItem(offer, GameProp::kTagDeathChange);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->getPosition().equals(VXPoint(0, 48)));
    offer->retain();
    offer->ButtonCallBack(item);
    EXPECT_EQ(savedInt("DeadChange"), 1);
    EXPECT_EQ(calls->seconds, 1);
    EXPECT_EQ(offer->getParent(), nullptr);
    // Six seconds, longer than an offer's five-second timeout, pass without the first or third
    // callback firing.
    frame(6 * 60);
    EXPECT_EQ(calls->nones, 0) << "a taken offer never goes on to the coin shower";
    EXPECT_EQ(calls->firsts, 0);
    offer->release();
}

/** The prop offer over the run, or null. */
GameProp* shownOffer() {
    // Scans the game scene's children for the first GameProp by dynamic_cast. A scene with no
    // children yields a null array, which the loop condition guards against.
    vexa::VXArray* children = GameScene::shareGameScene()->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (GameProp* offer = dynamic_cast<GameProp*>(static_cast<vexa::VXObject*>(children->objectAtIndex(i))))
            return offer;
    }
    return nullptr;
}

// The map scrolls by moving its own position, so the runner's screen x is its map x plus the map's
// offset. For example, a runner at 600 in a map shifted to -500 is at screen x 100.
float screenX(Player* p) { return p->getPositionX() + GameScene::shareGameLayer()->getMap()->getPositionX(); }

// The death sprint takes the dead runner on: back to screen x 230, 5 s at three times the scroll
// speed, then a jump down onto the ground, and the run goes on; the coin shower never comes.
TEST_F(WindowsTest, DeathSprintCarriesTheRunOn) {
    prefs()->setIntegerForKey("DeadSprilt", 1);
    startRun();
    settle();
    Player* p = runner();
    // Subtracting the gap between the current screen x and 100 puts the runner exactly at 100. A
    // runner at 230 moves back by 130, leaving room for the sprint's return to 230 to be seen.
    p->setPositionX(p->getPositionX() - (screenX(p) - 100));  // pushed back to screen x 100
    // With a sprint stocked, dying opens the prop offer, which shownOffer then finds over the run.
    p->doDie();
    ASSERT_TRUE(p->isInDie());
    GameProp* offer = shownOffer();
    ASSERT_NE(offer, nullptr);
    VXNode* item = offerItem(offer, GameProp::kTagDeathSprint);
    ASSERT_NE(item, nullptr);
    offer->ButtonCallBack(item);
    EXPECT_EQ(savedInt("DeadSprilt"), 0);
    EXPECT_FALSE(p->isInDie());
    EXPECT_TRUE(p->isOnDieFly());
    EXPECT_TRUE(p->isInFly());
    // A flight of 300 frames at 60 frames a second is the 5 s sprint; mapMoveTime at 3 is the
    // tripled scroll speed.
    EXPECT_EQ(p->getFlyFrames(), 5 * 60);
    EXPECT_FLOAT_EQ(mapMoveTime, 3.0f);
    frame(30);
    EXPECT_FLOAT_EQ(p->getPositionY(), 300) << "flying high";
    int frames = 0;
    while (p->isInFly() && frames++ < 5 * 60 + 10) frame();
    EXPECT_GE(frames, 5 * 60 - 30);
    EXPECT_FALSE(p->isInFly());
    EXPECT_NEAR(screenX(p), 230, 1.0f) << "brought back to 230; the drift forward and back is over";
    EXPECT_FLOAT_EQ(mapMoveTime, 1.0f);
    EXPECT_FALSE(p->isOnDieFly()) << "the flight that continued the run is over";
    frame(90);
    EXPECT_FALSE(p->isInDie()) << "the run goes on";
    EXPECT_FLOAT_EQ(p->getPositionY(), 50) << "back on the ground";
    // Tag 37461 is where the coin shower sits in the world, the same tag the revive tests use to
    // place and find it.
    EXPECT_EQ(world()->getChildByTag(37461), nullptr) << "no coin shower";
    EXPECT_EQ(Global::instance()->runState, 1);
}

// The character change hands the run to a new runner of a random character: the dead one goes,
// the new one takes the focus, the world brings it to screen x 230 in 0.2 s, it sprints 3 s and
// the run goes on.
TEST_F(WindowsTest, CharacterChangeHandsTheRunToTheNextRunner) {
    prefs()->setIntegerForKey("DeadChange", 1);
    startRun();
    settle();
    Player* dead = runner();
    // The retain keeps the dead runner's pointer valid after it is taken out of the map, so its
    // parent can be checked; the last line releases it.
    dead->retain();
    dead->doDie();
    GameProp* offer = shownOffer();
    ASSERT_NE(offer, nullptr);
    // The seed is set and one rand() % 5 is drawn to predict the character, then the seed is reset
    // so the change draws the same value. The equality check below holds only if the change's
    // first draw is rand() % 5.
    srand(11);
    const int character = rand() % 5;
    srand(11);
    offer->ButtonCallBack(offerItem(offer, GameProp::kTagDeathChange));
    EXPECT_EQ(savedInt("DeadChange"), 0);
    Player* next = runner();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, dead);
    EXPECT_EQ(world()->getPlayer(), next);
    // The new runner must sit in the map, like the runner it replaces, so that it scrolls with the
    // world.
    EXPECT_EQ(next->getParent(), world()->getMap());
    EXPECT_EQ(dead->getParent(), nullptr) << "the dead runner is taken away";
    EXPECT_EQ(GameScene::shareGameScene()->getPlayerType(), character);
    EXPECT_FALSE(next->isInDie());
    EXPECT_TRUE(next->isInFly());
    EXPECT_EQ(next->getFlyFrames(), 3 * 60);
    // The loop is capped at 190 frames; a full 3 s sprint needs at least 180 of them.
    int frames = 0;
    while (next->isInFly() && frames++ < 3 * 60 + 10) frame();
    EXPECT_GE(frames, 3 * 60);
    EXPECT_NEAR(screenX(next), 230, 1.0f) << "the world brought it to 230; the drift is over";
    frame(90);
    EXPECT_FALSE(next->isInDie()) << "the run goes on";
    EXPECT_FLOAT_EQ(next->getPositionY(), 50);
    EXPECT_FLOAT_EQ(mapMoveTime, 1.0f);
    EXPECT_EQ(world()->getChildByTag(37461), nullptr) << "no coin shower";
    dead->release();
}

// A level run reports its start; its end goes to the analytics as a failed level when the runner
// died with the task unmet (0 stars), as a finished one when the task was met.
TEST_F(WindowsTest, LevelRunsReportTheirStartAndTheirEnd) {
    // The fake's log collects, as text lines, the platform calls the code makes.
    tambertest::FakePlatform platform;
    // Task mode 1 with 10 needed. Dying before anything is done leaves the task unmet, hence 0
    // stars; SideTest's TearDown resets both globals.
    g_eTaskMode = 1;
    g_nTaskNum = 10;
    // A level run of level 7. Its start is logged as soon as the run begins.
    startRun(Enumerate::kGameModelLevel, 0, 7);
    EXPECT_EQ(platform.log, std::vector<std::string>{"level.started 7"});
    settle();
    platform.log.clear();
    runner()->doDie();
    Revive* revive = nullptr;
    // Polls up to 300 frames for a Revive among the HUD's children. The !revive guard keeps the
    // first one found.
    for (int i = 0; i < 300 && !revive; ++i) {
        frame();
        vexa::VXArray* children = hud()->getChildren();
        for (unsigned int k = 0; children && k < children->count(); ++k) {
            if (!revive) revive = dynamic_cast<Revive*>(static_cast<vexa::VXObject*>(children->objectAtIndex(k)));
        }
    }
    ASSERT_NE(revive, nullptr);
    // The death and the revive window report nothing; only giving up ends the level as failed.
    EXPECT_TRUE(platform.log.empty()) << "nothing before the run is given up";
    revive->btnCallBack(button("closeBtn"), vexa::ui::TOUCH_EVENT_ENDED);
    EXPECT_EQ(platform.log, std::vector<std::string>{"level.failed 7"});

    // A second level run in the same test, of level 8, checks the finish path from a cleared log.
    startRun(Enumerate::kGameModelLevel, 0, 8);
    settle();
    platform.log.clear();
    // Ten completions equal g_nTaskNum, so the task is met.
    GameScene::shareGameScene()->addTaskStateCompleteCount(10);  // the task met: the slow finish
    // The loop waits up to 900 frames, 15 s, and stops at the first log entry, so the size check
    // sees the finish report alone.
    for (int i = 0; i < 900 && platform.log.empty(); ++i) frame();
    ASSERT_EQ(platform.log.size(), 1u);
    EXPECT_EQ(platform.log[0], "level.finished 8");
    EXPECT_GE(Global::instance()->stars, 1);
}

// The pause shows the banner and offers the plain interstitial: shown when one is ready, loaded
// for the next pause when not, and none while one is still on screen.
TEST_F(WindowsTest, PauseOffersThePlainInterstitial) {
    tambertest::FakePlatform platform;
    RootViewController* root = RootViewController::instance();
    // Each case gives the draw the fake hands out, whether an interstitial is ready, whether one
    // is already on screen, and the platform calls the pause must log.
    const struct {
        int draw;
        bool ready, onScreen;
        std::vector<std::string> log;
    } cases[] = {
        {3, true, false, {"present interstitial"}},
        {10, false, false, {"load interstitial"}},
        {7, true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        startRun();
        settle();
        platform.log.clear();
        platform.draws = {c.draw};
        platform.interstitialReady = c.ready;
        // The root controller's present notice marks an interstitial as on screen. The dismiss at
        // the end of the case undoes it, so the next case starts clear.
        if (c.onScreen) root->interstitialDidPresent();
        GameScene::shareGameScene()->pauseCallBack(nullptr);
        EXPECT_EQ(platform.log, c.log);
        // The draws list is used up even when nothing is shown, proving that each pause draws
        // exactly once.
        EXPECT_TRUE(platform.draws.empty()) << "one draw per pause";
        if (c.onScreen) root->interstitialDidDismiss();
    }
    // The controller is a shared instance; purging it keeps its interstitial state out of later
    // tests.
    RootViewController::purge();
}

// One sprint and three shields stocked give the start offer two items, at x -80 and 80.
TEST_F(WindowsTest, StartOfferTimesOutAfterFiveSeconds) {
    prefs()->setIntegerForKey("Sprilt", 1);
    prefs()->setIntegerForKey("Sheild", 3);
    startRun();
    GameProp* offer = GameProp::create(kGameStateStart, calls->a(), calls->b(), calls->c());
    GameScene::shareGameScene()->addChild(offer, 100000);
    EXPECT_TRUE(offerItem(offer, GameProp::kTagStartSprint)->getPosition().equals(VXPoint(-80, 48)));
    EXPECT_TRUE(offerItem(offer, GameProp::kTagStartShield)->getPosition().equals(VXPoint(80, 48)));
    offer->retain();
    // At 297 frames the offer is still up; by 302 it has timed out. It fires only the third
    // callback and leaves both stocks as they were.
    frame(5 * 60 - 3);
    EXPECT_NE(offer->getParent(), nullptr);
    frame(5);
    EXPECT_EQ(offer->getParent(), nullptr);
    EXPECT_EQ(calls->nones, 1);
    EXPECT_EQ(calls->firsts + calls->seconds, 0);
    EXPECT_EQ(savedInt("Sprilt"), 1);
    EXPECT_EQ(savedInt("Sheild"), 3);
    offer->release();
}

// Death → no offer → coin shower → revive window; a watched video revives and pays 40 × 20.
TEST_F(WindowsTest, CoinShowerThenReviveConvertsTheCoins) {
    // Both skills are set to non-zero ids, so the revival adds no sprint points that could disturb
    // the run.
    prefs()->setIntegerForKey("FirstSkill", 7);  // skill 0 would add sprint points on the revival
    prefs()->setIntegerForKey("SecondSkill", 9);
    startRun();
    settle();
    runner()->doDie();
    ASSERT_TRUE(runner()->isInDie());
    DiePoints* shower = nullptr;
    int launchedBeforeOver = -1;
    Revive* revive = nullptr;
    // Polls up to 200 frames. launchedBeforeOver keeps the coin count of the last frame on which
    // the shower was still making coins, and revive picks up a Revive on the HUD.
    for (int i = 0; i < 200 && !revive; ++i) {
        frame();
        if (!shower) shower = static_cast<DiePoints*>(world()->getChildByTag(37461));
        if (shower && !shower->createOver()) launchedBeforeOver = shower->getChildrenCount();
        vexa::VXArray* children = hud()->getChildren();
        for (unsigned int k = 0; children && k < children->count(); ++k) {
            if (Revive* r = dynamic_cast<Revive*>(static_cast<vexa::VXObject*>(children->objectAtIndex(k)))) revive = r;
        }
    }
    ASSERT_NE(shower, nullptr);
    ASSERT_NE(revive, nullptr);
    // Forty coins were out on the last frame before createOver turned true.
    EXPECT_EQ(launchedBeforeOver, 40) << "the shower is over on the tick after the fortieth coin";
    EXPECT_EQ(shower->getChildrenCount(), 40u);
    frame(70);
    vexa::VXArray* coins = shower->getChildren();
    // Seventy frames later every coin lies inside x 20 to 779 and y 20 to 459.
    for (unsigned int k = 0; k < coins->count(); ++k) {
        VXPoint p = static_cast<VXNode*>(coins->objectAtIndex(k))->getPosition();
        EXPECT_TRUE(p.x >= 20 && p.x <= 779 && p.y >= 20 && p.y <= 459) << p.x << ", " << p.y;
    }

    // getBX is the HUD's coin count. The gain after a watched video is measured from here, and the
    // closing test expects no gain.
    int bx = hud()->getBX();
    // Both are retained because the revival removes them; the retains keep the pointers valid for
    // the parent checks.
    shower->retain();
    revive->retain();
    // chargeSuccess stands for a watched video. It revives the runner at once, and the coins are
    // counted on the following frames.
    revive->chargeSuccess();
    EXPECT_FALSE(runner()->isInDie());
    frame(3);
    EXPECT_EQ(hud()->getBX() - bx, 840) << "40 coins of 20 at the factor 1.08";
    frame(60);
    EXPECT_EQ(shower->getParent(), nullptr);
    EXPECT_EQ(revive->getParent(), nullptr);
    shower->release();
    revive->release();
}

TEST_F(WindowsTest, ClosingTheReviveWindowEndsTheRun) {
    startRun();
    settle();
    // The shower and the window are built by hand instead of through a death. The shower goes in
    // under tag 37461, where the game code looks for it.
    DiePoints* shower = DiePoints::create();
    world()->addChild(shower, 10000, 37461);
    Revive* revive = Revive::create();
    hud()->addChild(revive);
    frame(90);
    GameUILayer* layer = hud();
    layer->retain();
    int bx = layer->getBX();
    EXPECT_EQ(Global::instance()->runState, 1);
    // A touch that only begins leaves the run going; the window acts on touch-ended.
    revive->btnCallBack(button("closeBtn"), vexa::ui::TOUCH_EVENT_BEGAN);
    EXPECT_EQ(Global::instance()->runState, 1) << "the window acts on touch-ended only";
    revive->btnCallBack(button("closeBtn"), vexa::ui::TOUCH_EVENT_ENDED);
    // runState drops from 1 to 0 once the run ends.
    EXPECT_EQ(Global::instance()->runState, 0);
    frame(60);
    EXPECT_EQ(layer->getBX(), bx) << "the coins stay unconverted";
    layer->release();
}

// The pause board sits in the game scene under tag 3574.
TEST_F(WindowsTest, PauseBoardCountsDownThreeSecondsThenResumes) {
    startRun();
    settle();
    GameScene* scene = GameScene::shareGameScene();
    scene->pauseCallBack(nullptr);
    PauseBoard* board = static_cast<PauseBoard*>(scene->getChildByTag(3574));
    ASSERT_NE(board, nullptr);
    float x = runner()->getPositionX();
    frame(30);
    EXPECT_EQ(runner()->getPositionX(), x) << "paused";
    // Pausing again while the board waits keeps the same board and makes no second one.
    scene->pauseCallBack(nullptr);
    EXPECT_EQ(scene->getChildByTag(3574), board) << "a waiting board stays";

    // The panel's first child is the menu that holds the board's buttons.
    VXNode* panel = board->getChildByTag(PauseBoard::kTagPanel);
    VXNode* menu = static_cast<VXNode*>(panel->getChildren()->objectAtIndex(0));
    // Continue swaps the panel for the countdown digit, and the run stays paused.
    board->call_back(menu->getChildByTag(PauseBoard::kTagContinue));
    EXPECT_TRUE(board->IsInCountDown());
    EXPECT_EQ(board->getChildByTag(PauseBoard::kTagPanel), nullptr);
    EXPECT_NE(board->getChildByTag(PauseBoard::kTagDigit), nullptr);
    // After 62 frames the count reads 2, after 60 more it reads 1, and the runner still has not
    // moved.
    frame(62);
    EXPECT_EQ(board->getCount(), 2);
    frame(60);
    EXPECT_EQ(board->getCount(), 1);
    EXPECT_EQ(runner()->getPositionX(), x) << "still paused at 1";

    // A new pause during the countdown starts over from a fresh board with its buttons. The
    // counting board is held, so the fresh one cannot take its memory and the two are told
    // apart by address whatever the allocator does.
    board->retain();
    scene->pauseCallBack(nullptr);
    PauseBoard* fresh = static_cast<PauseBoard*>(scene->getChildByTag(3574));
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, board);
    EXPECT_EQ(board->getParent(), nullptr) << "the counting board is taken away";
    board->release();
    EXPECT_FALSE(fresh->IsInCountDown());
    panel = fresh->getChildByTag(PauseBoard::kTagPanel);
    menu = static_cast<VXNode*>(panel->getChildren()->objectAtIndex(0));
    fresh->call_back(menu->getChildByTag(PauseBoard::kTagContinue));
    // The countdown of 180 frames plus a margin removes the board; three more frames show the
    // runner moving again.
    frame(3 * 60 + 4);
    EXPECT_EQ(scene->getChildByTag(3574), nullptr);
    frame(3);
    EXPECT_GT(runner()->getPositionX(), x) << "running again";
}

TEST_F(WindowsTest, LeavingTheRunFromThePauseBoard) {
    startRun();
    GameScene* scene = GameScene::shareGameScene();
    scene->pauseCallBack(nullptr);
    PauseBoard* board = static_cast<PauseBoard*>(scene->getChildByTag(3574));
    VXNode* menu = static_cast<VXNode*>(board->getChildByTag(PauseBoard::kTagPanel)->getChildren()->objectAtIndex(0));
    // A value the game never uses, so the check below proves that leaving set the music.
    Tamber::Tools::musicRecordName = "nothing";
    board->call_back(menu->getChildByTag(PauseBoard::kTagLeave));
    EXPECT_EQ(Global::instance()->runState, 0);
    EXPECT_EQ(Tamber::Tools::musicRecordName, "voice/music/lotteryLoopMusic.caf");
}

// Gift types 6 and 0 give one diamond, types 2 and 4 give ten gold, and closing gives nothing. A
// claim fires the first callback, a close the second.
TEST_F(WindowsTest, FreeGiftGrantsByTypeOnClaimOnly) {
    startRun();
    struct Case {
        FreeGiftType type;
        const char* press;
        int diamonds, gold, claims, closes;
    } cases[] = {
        {kFreeGiftType6, "libao_buybtn", 1, 0, 1, 0}, {kFreeGiftType0, "libao_buybtn", 1, 0, 1, 0},
        {kFreeGiftType2, "libao_buybtn", 0, 10, 1, 0}, {kFreeGiftType4, "libao_buybtn", 0, 10, 1, 0},
        {kFreeGiftType6, "closeBtn", 0, 0, 0, 1},     {kFreeGiftType1, "closeBtn", 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // A fresh counter for each case, so the counts of one case never add to the next.
        Calls* counts = Calls::make();
        int diamonds = savedInt("DiamondNumber"), gold = savedInt("GoldNumber");
        FreeGift* gift = onStage(FreeGift::create(c.type, counts->a(), counts->b()));
        ASSERT_NE(gift, nullptr);
        gift->retain();
        gift->touchCallBack(button(c.press), vexa::ui::TOUCH_EVENT_ENDED);
        // The same press sent twice stands for a second finger. The grant and the callback must
        // still happen only once.
        gift->touchCallBack(button(c.press), vexa::ui::TOUCH_EVENT_ENDED);  // a second finger
        EXPECT_EQ(savedInt("DiamondNumber") - diamonds, c.diamonds) << c.type << " " << c.press;
        EXPECT_EQ(savedInt("GoldNumber") - gold, c.gold) << c.type << " " << c.press;
        EXPECT_EQ(counts->firsts, c.claims);
        EXPECT_EQ(counts->seconds, c.closes);
        frame();
        EXPECT_EQ(gift->getParent(), nullptr);
        gift->release();
    }
    // With null callbacks, a claim on gift type 3 still grants its ten gold.
    FreeGift* bare = onStage(FreeGift::create(kFreeGiftType3, nullptr, nullptr));
    int gold = savedInt("GoldNumber");
    bare->touchCallBack(button("libao_buybtn"), vexa::ui::TOUCH_EVENT_ENDED);
    EXPECT_EQ(savedInt("GoldNumber") - gold, 10) << "without callbacks it only grants";
}

// Adds the settlement's layout. An empty scene is run, with one frame drawn, so onStage has a
// running scene to add the window to.
class SettlementTest : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        putLayout("Interface/win.ExportJson",
                  layoutFile({{"Panel", "PointBoard",
                               {{"LabelAtlas", "MaxPoints", {}}, {"LabelAtlas", "ShowTime", {}},
                                {"LabelAtlas", "Distance", {}}, {"LabelAtlas", "Charge", {}}}},
                              {"Button", "continue", {}},
                              {"Button", "BeStronger", {}}},
                             {"win_in", "win_mode_1", "win_mode_2", "win_mode_3", "win_test", "win_highest"}));
        VXScene* scene = vexa::VXScene::create();
        director()->runWithScene(scene);
        frame();
    }
    // Sets the mode, points and distance globals that SettlementScene::create reads, then shows
    // the window. The name hides the base settle(), which takes no arguments.
    SettlementScene* settle(int mode, int points, int metres = 0) {
        g_eGameSelectedMode = mode;
        g_nCurrentPoints = points;
        g_nCurrentDistance = metres;
        return onStage(SettlementScene::create());
    }
    using VXScene = vexa::VXScene;
};

// Gold is points / 300 with integer division: 299 gives 0, 3000 gives 10, and -600 gives -2. Pet
// attribute 6 at 8, or fighting pet 2, adds one at 3000 points but not at 300.
TEST_F(SettlementTest, GoldIsPointsOver300WithTheBonus) {
    struct Case {
        int points;
        int attribute6, petIndex;
        int gold;
    } cases[] = {{299, 0, 0, 0},  {300, 0, 0, 1},    {3000, 0, 0, 10}, {3000, 8, 0, 11},
                 {300, 8, 0, 1},   {3000, 0, 2, 11},  {-600, 0, 0, -2}};
    for (const Case& c : cases) {
        prefs()->setIntegerForKey("Pet1_BaseAttribute_6", c.attribute6);
        prefs()->setIntegerForKey("FightPetIndex", c.petIndex);
        int gold = savedInt("GoldNumber");
        SettlementScene* s = settle(2, c.points);
        // The same amount is returned, saved to GoldNumber and shown on the Charge label.
        EXPECT_EQ(s->getGold(), c.gold) << c.points << " points, attribute " << c.attribute6 << ", pet " << c.petIndex;
        EXPECT_EQ(savedInt("GoldNumber") - gold, c.gold);
        EXPECT_EQ(atlasText(s->getWidgetByName("PointBoard")->getChildByName("Charge")), std::to_string(c.gold));
    }
}

// Mode 1's best is 500. A tie of 500 plays the mode and test animations but not win_highest, and
// keeps the best; 501 plays win_highest and is saved.
TEST_F(SettlementTest, BestScoreIsBeatenOnlyByMore) {
    prefs()->setIntegerForKey("MaxAdvanceScore", 500);
    SettlementScene* tie = settle(1, 500, 42);
    // Three frames let the opening animations run, so their markers show which ones played.
    frame(3);
    EXPECT_FALSE(tie->isNewRecord());
    EXPECT_FALSE(played(tie, "win_highest"));
    EXPECT_TRUE(played(tie, "win_test"));
    EXPECT_TRUE(played(tie, "win_mode_1"));
    EXPECT_EQ(atlasText(tie->getWidgetByName("MaxPoints")), "500");
    EXPECT_EQ(atlasText(tie->getWidgetByName("Distance")), "42");
    EXPECT_EQ(savedInt("MaxAdvanceScore"), 500);
    tie->removeFromParent();

    SettlementScene* record = settle(1, 501);
    frame(3);
    EXPECT_TRUE(record->isNewRecord());
    EXPECT_TRUE(played(record, "win_highest"));
    EXPECT_EQ(savedInt("MaxAdvanceScore"), 501);
    EXPECT_EQ(atlasText(record->getWidgetByName("MaxPoints")), "501");
    EXPECT_EQ(savedInt("MaxStandardScore"), 0) << "each mode keeps its own best";
}

// Each mode counts its rounds in its own key, up to 3. Each of the first three rounds gives one or
// two lollipops, the fourth gives none, and mode 3 gives none at all.
TEST_F(SettlementTest, ThreeLollipopRoundsADayPerMode) {
    for (int mode : {1, 2}) {
        const std::string key = mode == 1 ? "LevelReward52" : "LevelReward53";
        for (int round = 1; round <= 4; ++round) {
            int lollipops = savedInt("Lollipop");
            settle(mode, 10)->removeFromParent();
            int given = savedInt("Lollipop") - lollipops;
            if (round <= 3) {
                EXPECT_TRUE(given == 1 || given == 2) << "mode " << mode << " round " << round << ": " << given;
            } else {
                EXPECT_EQ(given, 0);
            }
            EXPECT_EQ(savedInt(key.c_str()), std::min(round, 3));
        }
    }
    int lollipops = savedInt("Lollipop");
    settle(3, 10);
    EXPECT_EQ(savedInt("Lollipop"), lollipops) << "the versus mode gives none here";
}

// Kind 13 counts only in mode 1 at 6000 points, not at 5700. Kind 14 counts mode 2 at 12000
// points, and kind 22 counts from 3500 metres, not 3499.
TEST_F(SettlementTest, DailyMissionSteps) {
    struct Case {
        int kind, mode, points, metres;
        bool counted;
    } cases[] = {{13, 1, 6000, 0, true},  {13, 1, 5700, 0, false}, {13, 2, 6000, 0, false},
                 {14, 2, 12000, 0, true}, {22, 2, 0, 3500, true},  {22, 2, 0, 3499, false}};
    // The cap is raised to 100 so that no case is cut off by an earlier count, and restored to 1
    // afterwards.
    g_nDailyTaskMaxCount = 100;
    for (const Case& c : cases) {
        prefs()->setIntegerForKey("MissIndex", c.kind);
        int done = savedInt("MissionComplateNum");
        settle(c.mode, c.points, c.metres)->removeFromParent();
        EXPECT_EQ(savedInt("MissionComplateNum") - done, c.counted ? 1 : 0)
            << "kind " << c.kind << " mode " << c.mode << " points " << c.points << " metres " << c.metres;
    }
    g_nDailyTaskMaxCount = 1;
}

// A win (type 1) pays the 500 prize as gold for goods class 2, as diamonds for class 3, and not at
// all for class 0. A loss (type 2) pays nothing and plays pk_lost; type 0's opening is not
// checked.
TEST_F(WindowsTest, VersusVerdictPaysTheStakeOnlyOnAWin) {
    putLayout("Interface/pk_win_lost.ExportJson",
              layoutFile({{"Panel", "btn_6", {{"LabelAtlas", "AtlasLabel", {}}}},
                          {"Panel", "btn_8", {{"LabelAtlas", "AtlasLabel", {}}}},
                          {"Button", "btn_confirm", {}}},
                         {"pk_win", "pk_lost", "pk_win_test"}));
    startRun(Enumerate::kGameModelWorld);
    struct Case {
        int type, goodsClass;
        int gold, diamonds;
        const char* opening;
    } cases[] = {{1, 2, 500, 0, "pk_win"}, {1, 3, 0, 500, "pk_win"}, {1, 0, 0, 0, "pk_win"},
                 {2, 2, 0, 0, "pk_lost"},  {0, 2, 0, 0, nullptr}};
    for (const Case& c : cases) {
        Global::instance()->pkGoodsClass = c.goodsClass;
        Global::instance()->pkPrize = 500;
        int gold = savedInt("GoldNumber"), diamonds = savedInt("DiamondNumber");
        // The two scores, 1234 and 987, are the values the verdict's two labels must show.
        Structure::PKInfo info(Enumerate::PlayerType(0), Enumerate::PlayerType(3), 1234, 987, 77);
        PKPoints* verdict = onStage(PKPoints::create(Enumerate::PKResultType(c.type), info));
        ASSERT_NE(verdict, nullptr);
        frame(2);
        EXPECT_EQ(savedInt("GoldNumber") - gold, c.gold) << "type " << c.type << " class " << c.goodsClass;
        EXPECT_EQ(savedInt("DiamondNumber") - diamonds, c.diamonds);
        if (c.opening) {
            EXPECT_TRUE(played(verdict, c.opening));
            EXPECT_EQ(atlasText(verdict->getWidgetByName("btn_6")->getChildByName("AtlasLabel")), "1234");
            EXPECT_EQ(atlasText(verdict->getWidgetByName("btn_8")->getChildByName("AtlasLabel")), "987");
        }
        verdict->removeFromParent();
    }
    // The prize globals are reset so that no later test pays a stake.
    Global::instance()->pkGoodsClass = 0;
    Global::instance()->pkPrize = 0;
}

// Adds the level result layout and 51 levels in which only level 1 is active; level n sits at
// index n - 1.
class LevelResultTest : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        putLayout("Interface/guoguanrenwu_2.ExportJson",
                  layoutFile({{"ImageView", "renwu_panel",
                               {{"ImageView", "renwu1", {{"LabelAtlas", "AtlasLabel", {}}}},
                                {"ImageView", "renwu2", {{"LabelAtlas", "AtlasLabel", {}}}},
                                {"ImageView", "renwu3", {{"LabelAtlas", "AtlasLabel", {}}}},
                                {"ImageView", "renwu4", {{"LabelAtlas", "AtlasLabel", {}}}},
                                {"Button", "btn_countie", {}},
                                {"Button", "btn_strong", {}}}},
                              {"ImageView", "Image_90", {}}},
                             {"guoguanrenwu_win", "guoguanrenwu_lost", "guoguanrenwu_test", "guoguanrenwu_win1",
                              "guoguanrenwu_win2", "guoguanrenwu_win3", "guoguanrenwu_win4"}));
        for (int i = 1; i <= 51; ++i) Tamber::Tools::mLevelInfoVec.push_back(Structure::LevelInfo(i, i == 1, 0, 0, 10));
        director()->runWithScene(vexa::VXScene::create());
        frame();
    }
    // Sets the level and star globals that TaskResult::create reads, then shows the window over
    // the empty scene.
    TaskResult* result(int level, int stars) {
        Global::instance()->missionIndex = level;
        Global::instance()->stars = stars;
        return onStage(TaskResult::create());
    }
};

// With stars the reveal starts at step 0; with none it starts at step 4. Either way it is at step
// 5 after 20 frames. Each extra star plays one more win animation.
TEST_F(LevelResultTest, StarsAreRevealedOneStepEach) {
    struct Case {
        int stars;
        std::vector<std::string> played, skipped;
    } cases[] = {
        {0, {"guoguanrenwu_lost"}, {"guoguanrenwu_win", "guoguanrenwu_win1", "guoguanrenwu_win4", "guoguanrenwu_test"}},
        {1, {"guoguanrenwu_win", "guoguanrenwu_test", "guoguanrenwu_win1", "guoguanrenwu_win4"}, {"guoguanrenwu_win2"}},
        {2, {"guoguanrenwu_win1", "guoguanrenwu_win2", "guoguanrenwu_win4"}, {"guoguanrenwu_win3"}},
        {3, {"guoguanrenwu_win1", "guoguanrenwu_win2", "guoguanrenwu_win3", "guoguanrenwu_win4"}, {}},
    };
    for (const Case& c : cases) {
        TaskResult* window = result(5, c.stars);
        EXPECT_EQ(window->getStep(), c.stars ? 0 : 4);
        frame(20);
        EXPECT_EQ(window->getStep(), 5) << c.stars << " stars: buttons live at the end";
        for (const std::string& a : c.played) EXPECT_TRUE(played(window, a)) << c.stars << " stars: " << a;
        for (const std::string& a : c.skipped) EXPECT_FALSE(played(window, a)) << c.stars << " stars: " << a;
        window->removeFromParent();
    }
}

// Winning level 7 with three stars activates level 8 in the prefs and at index 7, and records the
// stars at index 6. The fourth goal shows g_nTaskNum, 25.
TEST_F(LevelResultTest, WinUnlocksTheNextLevelAndRecordsTheStars) {
    g_eTaskMode = 1;
    g_nTaskNum = 25;
    TaskResult* won = result(7, 3);
    EXPECT_TRUE(prefs()->getBoolForKey("Level8Active"));
    EXPECT_EQ(savedInt("Level7StarNum"), 3);
    EXPECT_TRUE(Tamber::Tools::mLevelInfoVec[7].active);
    EXPECT_EQ(Tamber::Tools::mLevelInfoVec[6].starNum, 3);
    vexa::ui::Widget* goal = won->getWidgetByName("renwu_panel")->getChildByName("renwu4");
    EXPECT_TRUE(goal->isVisible());
    EXPECT_EQ(atlasText(goal->getChildByName("AtlasLabel")), "25");

    result(7, 1);
    EXPECT_EQ(savedInt("Level7StarNum"), 1) << "a later win with fewer stars replaces the count";

    // Level 51 is the last of the 51 set up, so a win there records its stars but activates no
    // level 52.
    result(51, 2);
    EXPECT_EQ(savedInt("Level51StarNum"), 2);
    EXPECT_FALSE(prefs()->getBoolForKey("Level52Active")) << "the last level unlocks nothing";

    // Zero stars is a loss: the count stays 0 and level 10 stays locked.
    result(9, 0);
    EXPECT_EQ(savedInt("Level9StarNum"), 0);
    EXPECT_FALSE(prefs()->getBoolForKey("Level10Active")) << "a lost level saves nothing";
    EXPECT_FALSE(Tamber::Tools::mLevelInfoVec[9].active);
}

}  // namespace

namespace {

// The window plays fuhuo_in as soon as it is added and fuhuo_num and num0_in within ten frames. It
// then rests at step 3 and stays open after two more seconds.
TEST_F(WindowsTest, ReviveWindowOpensInThreeStepsAndWaits) {
    putLayout("Interface/fuhuo.ExportJson",
              layoutFile({{"Panel", "fuhuo_panel", {{"Button", "free_fuhuo_btn", {}}, {"Button", "closeBtn", {}}}}},
                         {"fuhuo_in", "fuhuo_num", "num0_in"}));
    startRun();
    Revive* revive = Revive::create();
    hud()->addChild(revive);
    EXPECT_TRUE(played(revive, "fuhuo_in"));
    EXPECT_FALSE(played(revive, "fuhuo_num"));
    frame(10);
    EXPECT_EQ(revive->getStep(), 3) << "the last opening's completion is a step that does nothing";
    EXPECT_TRUE(played(revive, "fuhuo_num"));
    EXPECT_TRUE(played(revive, "num0_in"));
    frame(120);
    EXPECT_EQ(revive->getStep(), 3);
    EXPECT_NE(revive->getParent(), nullptr) << "it never closes by itself";
}

}  // namespace
