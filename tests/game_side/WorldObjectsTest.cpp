// Enemies, boxes, items, fires and the boss inside a running run: each is put next to the
// runner and its own routine is called, so that a test sees one step of the rule.
#include "Game/Boss.h"
#include "Game/DangBan.h"
#include "Game/Enemy.h"
#include "Game/Fire.h"
#include "Game/FreeGift.h"
#include "Game/OtherEnemy.h"
#include "Game/PlayerSprite.h"
#include "Game/UpBox.h"
#include "Game/UpBoxLow.h"
#include "ResBundle.h"
#include "ResCanvas.h"
#include "ResSheet.h"
#include "SideSupport.h"
#include "VXPixels.h"

using namespace sidetest;
using vexa::VXNode;
using vexa::VXPoint;

namespace {

// Fixture for the world-object tests. Each test calls begin() once per run, then places objects in
// the holder node with holderX() or gift() and drives their routines by hand or through frame().
class WorldObjectsTest : public SideTest {
protected:
    void SetUp() override {
        SideTest::SetUp();
        // The mission-mode layout is provided before each test, ahead of any begin() call.
        putLayout("map/UI/MissionMode.ExportJson", missionModeLayout());
    }
    /** A run standing on its ground, with a plain holder in the world node for the objects
     *  under test (the world layer only manages its own tagged segments). */
    void begin(Enumerate::GameModel model = Enumerate::kGameModelStandard) {
        // settle() runs after startRun, so the runner is standing on its ground before any object
        // is placed next to it.
        startRun(model);
        settle();
        // The holder is a plain child of the world's map, so its coordinates are the map's
        // coordinates as long as it stays at the origin. holderX() relies on this.
        segment = VXNode::create();
        world()->getMap()->addChild(segment);
        // The previous batch belonged to the previous run's holder, so the pointer must be
        // dropped. Otherwise gift() would add items to a detached node.
        batch = nullptr;  // a new run has none yet
    }
    /** The x in the holder for a layer (screen) x. */
    float holderX(float layerX) { return layerX - world()->getMap()->getPositionX(); }
    /** A gift lying on an item batch (tag 3) of the holder. */
    Gift* gift(int kind, float x, float y) {
        // The batch is created lazily on the first gift of a run and reused for the rest. Tag 3 is
        // what the item code looks for on a segment.
        if (!batch) {
            batch = VXNode::create();
            batch->setTag(3);
            segment->addChild(batch);
        }
        Gift* g = Gift::create(kind);
        g->setPosition(VXPoint(x, y));
        batch->addChild(g);
        return g;
    }
    // Both pointers are borrowed: the scene graph owns the nodes, and begin() replaces them for
    // every run.
    VXNode* segment = nullptr;
    VXNode* batch = nullptr;
};

TEST_F(WorldObjectsTest, GateHangsByItsDistanceFromTheRunnersLine) {
    begin();
    Enemy* gate = Enemy::create();
    gate->setType(2);
    segment->addChild(gate, 1023);
    // Adding the gate to its parent has already given it the wall tag, before any routine has run.
    EXPECT_EQ(gate->getTag(), 586564) << "gates are walls for the runner";
    gate->setPosition(VXPoint(holderX(600), 60));
    // Before onLoad() the gate has no base, so update1 must leave y untouched.
    gate->update1(0);
    EXPECT_EQ(gate->getPositionY(), 60.0f) << "a gate that never landed has no base and never moves";
    gate->onLoad();
    ASSERT_EQ(gate->getBaseY(), 60.0f);
    struct Case {
        float layerX, y;
    } cases[] = {{560, 160}, {460, 110}, {361, 60.5f}, {360, 60.5f}, {200, 60.5f}};
    for (const Case& c : cases) {
        gate->setPositionX(holderX(c.layerX));
        gate->update1(0);
        EXPECT_FLOAT_EQ(gate->getPositionY(), c.y) << "layer x " << c.layerX;
    }

    Enemy* quick = Enemy::create();
    quick->setType(3);
    segment->addChild(quick, 1023);
    quick->setPosition(VXPoint(holderX(2000), 60));
    quick->onLoad();
    // For a quick gate placed at layer x 2000 the test expects 140 above the base, which is 2000
    // minus 1830 minus 30 less than the plain gate's slope would suggest. Only the hang beyond
    // 1830 is checked here.
    quick->update1Quick(0);
    EXPECT_NEAR(quick->getPositionY(), 60 + 140, 1e-3) << "a quick gate hangs by its full distance beyond 1830";

    // This reuses the first gate, which rests at 60.5 after the loop. The wall's lower edge is 48
    // above it for a normal runner and 72 for a big one.
    EXPECT_FLOAT_EQ(gate->getMoveRect().getMinY(), 60.5f + 48) << "the wall starts 48 above a normal runner";
    runner()->setIsInBig(true);
    EXPECT_FLOAT_EQ(gate->getMoveRect().getMinY(), 60.5f + 72);
    // The runner's layer position minus the holder offset puts the gate right on the runner in
    // holder coordinates.
    gate->setPosition(VXPoint(runner()->getPositionX() - segment->getPositionX(), runner()->getPositionY()));
    gate->update1(0);
    EXPECT_TRUE(gate->isInDie()) << "a big runner breaks the gate";
    // The big state is reset because the runner belongs to the run and later steps must not see
    // it.
    runner()->setIsInBig(false);
}

// A creature strikes once however long the runner stays inside it; spikes every frame.
TEST_F(WorldObjectsTest, CreaturesStrikeOnceSpikesEveryFrame) {
    begin();
    VXPoint at(runner()->getPositionX(), runner()->getPositionY());
    Enemy* creature = Enemy::create();
    creature->setType(9);
    creature->setPosition(at);
    segment->addChild(creature, 1023);
    // The shield lets the test see the first contact: the shield goes instead of the runner dying.
    runner()->doInProtect();
    creature->update2(0);
    // A second update2 inside the same contact must not strike again. Otherwise the unshielded
    // runner would die.
    creature->update2(0);
    EXPECT_FALSE(runner()->isInProtect()) << "the first contact took the shield";
    EXPECT_FALSE(runner()->isInDie()) << "the second frame of the contact did nothing";
    creature->removeFromParent();

    OtherEnemy* spikes = OtherEnemy::create();
    spikes->setType(1);
    spikes->setPosition(at);
    segment->addChild(spikes, 1023);
    // The shield is given again for the spikes, so the first spike frame uses it up and the second
    // one kills.
    runner()->doInProtect();
    spikes->update3(0);
    EXPECT_FALSE(runner()->isInDie());
    spikes->update3(0);
    EXPECT_TRUE(runner()->isInDie()) << "spikes hurt on every frame of the contact";
}

TEST_F(WorldObjectsTest, SnowmanIsStampedFromAboveAndHurtsFromTheSide) {
    begin();
    // With y = 64 and whole-number offsets, the stamp edge between 10 and 11 below is compared
    // without rounding.
    const float y = 64;  // whole numbers keep the edge exact
    runner()->setPositionY(y);
    struct Case {
        float below;  // the snowman's base under the runner's feet
        bool stamped;
    } cases[] = {{20, true}, {11, true}, {10, false}, {0, false}};
    for (const Case& c : cases) {
        OtherEnemy* snowman = OtherEnemy::create();
        snowman->setType(5);
        snowman->setPosition(VXPoint(runner()->getPositionX(), y - c.below));
        segment->addChild(snowman, 1023);
        runner()->doInProtect();
        // Zero drop speed makes a bounce visible: only a stamp sets it to -12.
        runner()->setDropSpeed(0);
        snowman->update1(0);
        // A hit on the shield clears the screen, which also defeats the snowman: tell the
        // two apart by the shield and the bounce.
        EXPECT_EQ(runner()->isInProtect(), c.stamped) << c.below << " below: the side contact hurts";
        EXPECT_EQ(runner()->getDropSpeed() == -12, c.stamped) << c.below << " below: the stamp bounces";
        if (c.stamped) {
            EXPECT_TRUE(snowman->isInDie());
        }
        // The runner is put back at 64 because a stamp may have moved it, and each case must start
        // from the same height.
        runner()->setPositionY(y);
    }
}

TEST_F(WorldObjectsTest, SpikesRevealOnceLeftOf700) {
    begin();
    OtherEnemy* spikes = OtherEnemy::create();
    spikes->setType(1);
    segment->addChild(spikes, 1023);
    spikes->setPosition(VXPoint(holderX(700), 50));
    // Screen x 700 is still hidden, so the spike has only its own child.
    spikes->diciIfPlayAnimate(0);
    EXPECT_EQ(spikes->getChildrenCount(), 1u) << "hidden at screen x 700";
    spikes->setPosition(VXPoint(holderX(699), 50));
    spikes->diciIfPlayAnimate(0);
    EXPECT_EQ(spikes->getChildrenCount(), 2u) << "the flash joined the spike";
    // A full frame runs the spike's own schedule. The child count staying at 2 shows no second
    // flash is added.
    frame();
    EXPECT_EQ(spikes->getChildrenCount(), 2u) << "the reveal happens once";
}

// Knocked-away creatures and boxes count towards a perfect; the sixth shows it and resets.
TEST_F(WorldObjectsTest, KnockAwayComboReachesAPerfect) {
    begin();
    // The combo counter and the perfect list are cleared, so the counts below start from zero
    // whatever begin() left.
    world()->comboCount = 0;
    pAssessArray->removeAllObjects();
    // getBX() is the score shown on the HUD. Differences in it measure the points added.
    int bx = hud()->getBX();
    for (int i = 1; i <= 5; ++i) {
        OtherEnemy* e = OtherEnemy::create();
        e->setType(6);
        e->setPosition(VXPoint(holderX(500), 300));
        segment->addChild(e, 1023);
        e->bow();
        // bow2 after bow is the same knock-away, so the combo rises by one per creature, not two.
        e->bow2();  // the same knock-away, done once
        EXPECT_EQ(world()->comboCount, i);
    }
    // Five is still short of a perfect, so nothing is assessed yet.
    EXPECT_EQ(pAssessArray->count(), 0u);
    EXPECT_EQ(giftsOf(world(), 15), 5) << "one flying gold coin per knock-away";

    UpBoxLow* box = UpBoxLow::create();
    box->setPosition(VXPoint(holderX(500), 300));
    segment->addChild(box, 1023);
    box->bow();
    box->bow();
    // Trace: the combo is 5, the first bow makes 6, which shows a perfect and resets to 0, and the
    // second bow makes 1.
    EXPECT_EQ(world()->comboCount, 1) << "a low box counts twice: 6 → perfect → 0, then 1";
    EXPECT_EQ(pAssessArray->count(), 1u);
    // 20 × 1.08 = 21.6, and the score keeps the whole part, 21.
    EXPECT_EQ(hud()->getBX() - bx, 21) << "20 points at the bonus factor 1.08";
    EXPECT_EQ(giftsOf(world(), 15), 6) << "the low box leaves one coin";

    Enemy* gate = Enemy::create();
    gate->setType(2);
    gate->setPosition(VXPoint(holderX(500), 300));
    segment->addChild(gate, 1023);
    gate->bow();
    // The gate's bow leaves the combo at the 1 the low box left.
    EXPECT_EQ(world()->comboCount, 1) << "a knocked-away gate does not count";
}

TEST_F(WorldObjectsTest, DieThrowsAwayOrKnocksAwayInTheNormalModel) {
    begin();
    Enemy* thrown = Enemy::create();
    thrown->setType(10);
    thrown->setPosition(VXPoint(holderX(500), 200));
    segment->addChild(thrown, 1023);
    thrown->die();
    EXPECT_TRUE(thrown->isInDie());
    EXPECT_EQ(giftsOf(world(), 15), 0);
    // Retaining keeps the enemy alive after its parent drops it, so getParent() can still be read.
    thrown->retain();
    // 31 frames at 60 per second pass the 0.5 s removal with one frame to spare.
    frame(31);
    EXPECT_EQ(thrown->getParent(), nullptr) << "gone after 0.5 s";
    // indexOfObject answers UINT_MAX when the object is not in the array.
    EXPECT_EQ(pEnemyArray->indexOfObject(thrown), UINT_MAX) << "and out of the list";
    thrown->release();

    // In the normal model die() takes the knock-away path instead: the creature is not marked
    // dying and one flying coin appears.
    isNormalModel = true;
    Enemy* knocked = Enemy::create();
    knocked->setType(10);
    knocked->setPosition(VXPoint(holderX(500), 200));
    segment->addChild(knocked, 1023);
    knocked->die();
    EXPECT_FALSE(knocked->isInDie());
    EXPECT_EQ(giftsOf(world(), 15), 1);
}

TEST_F(WorldObjectsTest, BigRunnerBreaksALowBox) {
    begin();
    world()->comboCount = 0;
    UpBoxLow* box = UpBoxLow::create();
    box->setPosition(VXPoint(runner()->getPositionX(), runner()->getPositionY()));
    segment->addChild(box, 1023);
    // The retain keeps the box valid after the big runner's contact removes it from the holder and
    // the box list.
    box->retain();
    // A normal runner's contact leaves the box in place.
    box->update(0);
    EXPECT_NE(box->getParent(), nullptr) << "a normal runner only walks against it";
    runner()->setIsInBig(true);
    box->update(0);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(pUpBoxLowArray->indexOfObject(box), UINT_MAX);
    // Breaking the box drops one coin and adds one to the combo, which was reset to 0 above.
    EXPECT_EQ(giftsOf(world(), 15), 1);
    EXPECT_EQ(world()->comboCount, 1);
    box->release();
    runner()->setIsInBig(false);
}

// The ground of the test segments is 50 high.
TEST_F(WorldObjectsTest, SpringBoxFallsOntoTheGround) {
    begin();
    UpBox* dropped = UpBox::create();
    // Both boxes are placed ahead of the runner in holder coordinates: one dropped from 80, one
    // set on the 50-high ground.
    dropped->setPosition(VXPoint(runner()->getPositionX() + 300 - segment->getPositionX(), 80));
    segment->addChild(dropped, 1023);
    UpBox* placed = UpBox::create();
    placed->setPosition(VXPoint(runner()->getPositionX() + 400 - segment->getPositionX(), 50));
    segment->addChild(placed, 1023);
    // Twelve frames are enough for the drop from 80 to reach the ground.
    frame(12);
    EXPECT_EQ(dropped->getPositionY(), 50.0f);
    EXPECT_EQ(placed->getPositionY(), 50.0f);
    // Lift both: only the box that never landed hard still has its gravity step.
    dropped->setPositionY(80);
    placed->setPositionY(80);
    // After the lift, the box that fell stays at 80: its landing removed its gravity step. The
    // placed one snaps back to 50.
    frame(12);
    EXPECT_EQ(dropped->getPositionY(), 80.0f) << "the landing stopped its gravity step";
    EXPECT_EQ(placed->getPositionY(), 50.0f) << "placed on the ground, it re-lands softly every frame";
}

TEST_F(WorldObjectsTest, GiftKindsCarryTheirPickupCodeAndValue) {
    struct Case {
        int kind, code, value;
    } cases[] = {{0, 0, 2},   {2, 0, 4},   {3, 0, 6},   {7, 0, 8},    {8, 0, 20},  {9, 5, 999}, {12, 1, 999},
                 {14, 7, 999}, {15, 2, 999}, {16, 8, 999}, {20, 12, 999}, {22, 14, 999}, {30, 0, 999}};
    for (const Case& c : cases) {
        Gift* g = Gift::create(c.kind);
        ASSERT_NE(g, nullptr) << c.kind;
        EXPECT_EQ(g->getTag(), c.code) << "kind " << c.kind;
        EXPECT_EQ(g->getValue(), c.value) << "kind " << c.kind;
        // These gifts never enter the scene, so cleanup() is the only thing that stops their halo
        // and animation before the next case.
        g->cleanup();  // never on the stage: stop its halo and animation here
    }
}

TEST_F(WorldObjectsTest, EveryItemKindOfASegmentLiesOnItsSheetAndGoesWithIt) {
    using namespace vexa;
    using testkit::RGBA;
    // The item sheet holds a coin, the gift box and the lollipop; the relay item's frames lie on
    // another sheet, which a segment's batch cannot take.
    resgen::ResBundle bundle(dirs.bundle());
    // Two sheets: the items sheet gets the coin, gift-box and lollipop frames. The relay frames go
    // on a separate sheet.
    resgen::ResSheet items, other;
    items.add("money1.png", resgen::ResCanvas(8, 8, {255, 255, 0, 255}));
    for (const char* frame : {"box_01.png", "box_02.png"}) items.add(frame, resgen::ResCanvas(20, 20, {255, 0, 0, 255}));
    for (const char* frame : {"lolly_1.png", "lolly_2.png"}) items.add(frame, resgen::ResCanvas(20, 20, {0, 0, 255, 255}));
    items.write(bundle, "map/plists/gift.plist", "map/plists/gift.pvr.ccz");
    for (const char* frame : {"vmx_01.png", "vmx_02.png"}) other.add(frame, resgen::ResCanvas(20, 20, {0, 255, 0, 255}));
    other.write(bundle, "map/plists/relay.plist", "map/plists/relay.png");
    VXSpriteFrameCache* frames = VXSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFramesWithFile("map/plists/gift.plist");
    frames->addSpriteFramesWithFile("map/plists/relay.plist");
    // The relay sheet's retain count is read before the segment exists, so the end of the test can
    // check that nothing still holds it.
    VXTexture2D* relaySheet = frames->spriteFrameByName("vmx_01.png")->getTexture();
    const unsigned relayHolders = relaySheet->retainCount();

    // The last number of each item is its kind: 0 (coin), 16 (gift box), 22 (lollipop) and 18
    // (relay). They are spaced 100 apart at height 300.
    put("map/items.tmx", runtest::segment({{"collision", {}},
                                           {"items", {{0, 300, 20, 20, 0}, {100, 300, 20, 20, 16},
                                                      {200, 300, 20, 20, 22}, {300, 300, 20, 20, 18}}}}));
    begin();
    VXTMXTiledMap* map = VXTMXTiledMap::create("map/items.tmx");
    ASSERT_NE(map, nullptr);
    // The map is set at layer x 300, converted to holder coordinates like the other objects.
    map->setPosition(VXPoint(holderX(300), 0));
    world()->getMap()->addChild(map);
    // createGold fills the map's tag-3 batch. An item whose frames lie on another sheet cannot
    // join that batch and is refused.
    world()->createGold(map);
    VXNode* batch = map->getChildByTag(3);
    ASSERT_NE(batch, nullptr);
    for (int kind : {0, 16, 22}) ASSERT_EQ(giftsOf(batch, kind), 1) << "kind " << kind;
    EXPECT_EQ(giftsOf(batch, 18), 0) << "frames of another sheet";

    // Two frames let the scene draw before the screen is read back.
    frame(2);
    // The box and the lollipop show their first frames where the segment puts them.
    testkit::Frame shot = testkit::readFrame();
    // Children 1 and 2 of the batch are the gift box and the lollipop, which follow the coin at
    // index 0 in the segment's order.
    for (VXNode* g : {static_cast<VXNode*>(batch->getChildren()->objectAtIndex(1)),
                      static_cast<VXNode*>(batch->getChildren()->objectAtIndex(2))}) {
        const VXPoint centre = g->getParent()->convertToWorldSpace(g->getPosition());
        // Red for kind 16 and blue for the lollipop, matching the canvases written above. The
        // check allows a tolerance of 8.
        const RGBA colour = static_cast<Gift*>(g)->getKind() == 16 ? RGBA{255, 0, 0, 255} : RGBA{0, 0, 255, 255};
        EXPECT_TRUE(testkit::pixelNear(shot, static_cast<int>(centre.x), static_cast<int>(centre.y), colour, 8))
            << "kind " << static_cast<Gift*>(g)->getKind() << " at " << centre.x << ", " << centre.y;
    }

    // The segment goes, and every item with it, the refused one too.
    Gift* box = static_cast<Gift*>(batch->getChildren()->objectAtIndex(1));
    // The extra retain is the only way to see the box after the map goes. A count of 1 afterwards
    // means the scene released all its references.
    box->retain();
    map->removeFromParent();
    frame();
    EXPECT_EQ(box->retainCount(), 1u) << "nothing else holds the box";
    box->release();
    // The relay sheet is back at its count from before the segment, so no refused relay item was
    // left behind holding it.
    EXPECT_EQ(relaySheet->retainCount(), relayHolders) << "no relay item left over";
}

TEST_F(WorldObjectsTest, PickupsGrantPointsLollipopsAndBanners) {
    // FirstSkill 2 is stored before begin(), so the run reads it when it starts. It doubles the
    // flying gold below.
    prefs()->setIntegerForKey("FirstSkill", 2);
    begin();
    VXPoint at(runner()->getPositionX(), runner()->getPositionY() + 10);
    int bx = hud()->getBX();
    // Kind 2 is worth 4: 4 × 1.08 = 4.32 is stored as 4, and the picked gift leaves the batch.
    gift(2, at.x, at.y)->update(0);
    EXPECT_EQ(hud()->getBX() - bx, 4) << "4 × 1.08 truncated";
    EXPECT_EQ(batch->getChildrenCount(), 0u);

    bx = hud()->getBX();
    Gift* gold = Gift::create(15);
    // Flying gold lives in the world node, not the holder, so the map's offset is added back to
    // reach the runner.
    gold->setPosition(VXPoint(at.x + world()->getMap()->getPositionX(), at.y));
    world()->addChild(gold, 1024);
    gold->update(0);
    // 20 doubled to 40, then 40 × 1.08 = 43.2 is stored as 43.
    EXPECT_EQ(hud()->getBX() - bx, 43) << "skill 2 doubles flying gold: 40 × 1.08";
    // Tag 10086 is the banner that a pickup puts on the world.
    VXNode* banner = world()->getChildByTag(10086);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getChildrenCount(), 1u) << "the banner still says 20";

    // The lollipop adds one to the saved Lollipop count and puts up its own banner, which has no
    // children.
    gift(22, at.x, at.y)->update(0);
    EXPECT_EQ(savedInt("Lollipop"), 1);
    VXNode* lolly = world()->getChildByTag(10086);
    EXPECT_NE(lolly, banner) << "a second banner replaces the first";
    EXPECT_EQ(lolly->getChildrenCount(), 0u);
}

// The relay items hand the run to character 4, 1 or 2 (kinds 18, 19, 20): a runner already
// waiting is taken away first, the running one goes, and the new one takes the focus and
// sprints 3 s.
TEST_F(WorldObjectsTest, RelayItemsHandTheRunToTheirCharacter) {
    const struct {
        int kind, character;
    } cases[] = {{18, 4}, {19, 1}, {20, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // begin() starts a fresh run for every case, so the runner, the waiting runner and the
        // holder are new each time.
        begin();
        Player* running = runner();
        // addNextPlayer puts a waiting runner into the map. The loop finds it as the one Player
        // child that is not the current runner.
        world()->addNextPlayer(3);
        Player* waiting = nullptr;
        vexa::VXArray* children = world()->getMap()->getChildren();
        for (unsigned int i = 0; i < children->count(); ++i) {
            Player* p = dynamic_cast<Player*>(static_cast<vexa::VXObject*>(children->objectAtIndex(i)));
            if (p && p != running) waiting = p;
        }
        ASSERT_NE(waiting, nullptr);
        // Both old runners are retained so their parents can still be checked after the change
        // removes them.
        running->retain();
        waiting->retain();
        gift(c.kind, running->getPositionX() - segment->getPositionX(), running->getPositionY() + 10)->update(0);
        Player* now = runner();
        EXPECT_NE(now, running);
        EXPECT_NE(now, waiting);
        EXPECT_EQ(world()->getPlayer(), now);
        EXPECT_EQ(running->getParent(), nullptr);
        EXPECT_EQ(waiting->getParent(), nullptr) << "the waiting runner is taken away";
        EXPECT_EQ(GameScene::shareGameScene()->getPlayerType(), c.character);
        EXPECT_TRUE(now->isInFly());
        // The 3 s sprint is counted in frames: 3 × 60 = 180.
        EXPECT_EQ(now->getFlyFrames(), 3 * 60);
        running->release();
        waiting->release();
        // Nothing waits now: taking nothing away is harmless, and a change needs a runner waiting.
        world()->removeNextPlayer();
        // With nobody waiting, changePlayer refuses and the current runner stays.
        EXPECT_FALSE(world()->changePlayer());
        EXPECT_EQ(runner(), now);
    }
}

// The gift box items open the free gift over the run (kind 16: the single gift, type 0, a
// diamond; kind 21: the group gift, type 3, ten gold): the run stands still under it and goes
// on after either button. Once the run is over, the gift leads on to the run's result instead.
TEST_F(WorldObjectsTest, GiftBoxItemsOpenTheFreeGiftOverTheRun) {
    const struct {
        int kind, type;
        const char* press;
        int diamonds, gold;
        // The fields are: gift item kind, free-gift type, button pressed, expected saved diamond
        // gain, expected saved gold gain, and whether the run is ended before the press.
        bool runOver;
    } cases[] = {
        {16, 0, "libao_buybtn", 1, 0, false},
        {21, 3, "libao_buybtn", 0, 10, false},
        {21, 3, "closeBtn", 0, 0, false},
        {16, 0, "closeBtn", 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << c.press);
        begin();
        Player* p = runner();
        // Saved totals are read before the pickup. Only the difference made by the button is
        // checked.
        const int diamonds = savedInt("DiamondNumber"), gold = savedInt("GoldNumber");
        gift(c.kind, p->getPositionX() - segment->getPositionX(), p->getPositionY() + 10)->update(0);
        GameScene* scene = GameScene::shareGameScene();
        EXPECT_EQ(scene->getFreeGiftType(), c.type);
        FreeGift* window = nullptr;
        vexa::VXArray* children = scene->getChildren();
        for (unsigned int i = 0; i < children->count(); ++i) {
            // Only the first FreeGift child of the scene is kept.
            if (!window) window = dynamic_cast<FreeGift*>(static_cast<vexa::VXObject*>(children->objectAtIndex(i)));
        }
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getZOrder(), 1000000);
        const float x = p->getPositionX();
        // Ten frames with the window open must leave the runner's x unchanged.
        frame(10);
        EXPECT_EQ(p->getPositionX(), x) << "the run stands still under the gift";
        // runState 0 marks the run as over, so the close button leads on to the result scene. It
        // is set back to 1 afterwards so later runs start normally.
        if (c.runOver) Global::instance()->runState = 0;
        // A bare button named like the window's buttons is enough, because touchCallBack is given
        // it directly.
        vexa::ui::Button* pressed = vexa::ui::Button::create();
        pressed->setName(c.press);
        // The buy button grants the gift (one diamond or ten gold), while close grants nothing. In
        // every case the window goes and the run continues or ends.
        window->touchCallBack(pressed, vexa::ui::TOUCH_EVENT_ENDED);
        EXPECT_EQ(savedInt("DiamondNumber") - diamonds, c.diamonds);
        EXPECT_EQ(savedInt("GoldNumber") - gold, c.gold);
        frame(2);
        if (c.runOver) {
            EXPECT_NE(director()->getRunningScene(), scene) << "on to the settlement";
            Global::instance()->runState = 1;
        } else {
            EXPECT_GT(p->getPositionX(), x) << "running again";
        }
    }
}

TEST_F(WorldObjectsTest, GoldStateTurnsSmallCoinsLeftOf550) {
    begin();
    // The gold state turns small coins into value 6 left of layer x 550: kind 1 at 549 turns,
    // while at 550 it keeps its value 2. Other kinds keep their own values wherever they are.
    isChangeIntoGold = true;
    struct Case {
        int kind;
        float layerX;
        int value;
    } cases[] = {{1, 549, 6}, {1, 550, 2}, {2, 300, 6}, {5, 300, 8}, {8, 300, 20}, {3, 300, 6}};
    for (const Case& c : cases) {
        // Each case adds a new gift to the same batch at height 420.
        Gift* g = gift(c.kind, holderX(c.layerX), 420);
        g->update(0);
        EXPECT_EQ(g->getValue(), c.value) << "kind " << c.kind << " at " << c.layerX;
    }
}

TEST_F(WorldObjectsTest, MagnetPullsEveryItemLeftOf550) {
    begin();
    // doMagnet(5) puts the runner in the magnet state, checked through isInMoney().
    runner()->doMagnet(5);
    ASSERT_TRUE(runner()->isInMoney());
    Gift* near = gift(4, holderX(540), 420);
    // A shield item (kind 11) is pulled too, and collecting it shields the runner at the end.
    Gift* shield = gift(11, holderX(500), 400);
    Gift* far = gift(4, holderX(560), 420);
    near->update(0);
    shield->update(0);
    far->update(0);
    EXPECT_TRUE(near->getIsAttracted());
    EXPECT_TRUE(shield->getIsAttracted());
    EXPECT_FALSE(far->getIsAttracted());
    int bx = hud()->getBX();
    // Fourteen frames cover the 0.2 s pull, which is 12 frames at 60 per second.
    frame(14);
    // Only the near coin and the shield arrive: 8 × 1.08 = 8.64 gives 8 points, and the far coin
    // stays put.
    EXPECT_EQ(hud()->getBX() - bx, 8) << "collected at the end of the 0.2 s move: 8 × 1.08";
    EXPECT_TRUE(runner()->isInProtect());
}

TEST_F(WorldObjectsTest, FlightsDashThenDriftAway) {
    begin();
    Gift* gold = Gift::create(15);
    Gift* box = Gift::create(16);
    for (Gift* g : {gold, box}) {
        // The flight is started before the gifts are added to the world, and both are retained so
        // removal can be checked.
        g->flyGodRunAction();
        g->setAnchorPoint(VXPoint(0, 0));
        g->setPosition(VXPoint(300, 430));
        g->setRotation(-15);
        world()->addChild(g, 1024);
        g->retain();
    }
    // After 55 frames the 60-frame dash is not over, and after 65 it is.
    frame(55);
    EXPECT_FALSE(gold->getIsFlightDone());
    frame(10);
    EXPECT_TRUE(gold->getIsFlightDone()) << "the dash lasts 1 s";
    // After another 360 frames (6 s) the gold has drifted away. The gift box needs 360 more (12
    // s).
    frame(6 * 60);
    EXPECT_EQ(gold->getParent(), nullptr) << "flying gold drifts 6 s";
    EXPECT_NE(box->getParent(), nullptr);
    frame(6 * 60);
    EXPECT_EQ(box->getParent(), nullptr) << "a flying gift box drifts 12 s";
    gold->release();
    box->release();
}

TEST_F(WorldObjectsTest, FireWaitsWarnsThenFliesFasterThanTheWorld) {
    begin();
    Fire* fire = Fire::create(2);
    fire->setPosition(VXPoint(900, 300));
    world()->addChild(fire, 1023);
    // Fire::create(2) waits 2 s: 118 frames is too early, and 122 frames has put it in the fire
    // list.
    frame(2 * 60 - 2);
    EXPECT_EQ(pFireArray->indexOfObject(fire), UINT_MAX) << "not started before its delay";
    frame(4);
    EXPECT_NE(pFireArray->indexOfObject(fire), UINT_MAX);
    // Frame 178 is still inside the warning second, so x stays at 900. By frame 186 the fire has
    // started to move.
    frame(60 - 4);
    EXPECT_EQ(fire->getPositionX(), 900.0f) << "waiting while the warning blinks";
    frame(8);
    float x = fire->getPositionX();
    EXPECT_LT(x, 900.0f);
    frame();
    // Each later frame moves it 1.7 times the world's scroll step.
    EXPECT_NEAR(x - fire->getPositionX(), 1.7f * runScrollStep(), 1e-3);
}

// Passing through the near rectangle without touching the fire is a perfect.
TEST_F(WorldObjectsTest, CloseDodgeOfAFireIsAPerfect) {
    // SecondSkill 6 is stored before begin() so the run picks it up. It is what makes the dodge
    // worth 1000.
    prefs()->setIntegerForKey("SecondSkill", 6);
    begin();
    pAssessArray->removeAllObjects();
    Fire* fire = Fire::create(100);
    world()->addChild(fire, 1023);
    float wx = world()->getMap()->getPositionX();
    VXPoint feet = runner()->getPosition();
    // The world node is offset from the map, so the map's x is added back to place the fire 30
    // left of the runner and 81 above the feet.
    fire->setPosition(VXPoint(feet.x - 30 + wx, feet.y + 81));  // just above the runner's head
    int bx = hud()->getBX();
    fire->update(0);
    // Inside the near rectangle but not touching, the first update only marks the fire as near and
    // gives no points yet.
    EXPECT_TRUE(fire->isNear());
    EXPECT_EQ(hud()->getBX(), bx);
    fire->setPosition(VXPoint(feet.x + 400 + wx, feet.y + 81));
    // Once the fire leaves the near rectangle with the runner unhurt, the perfect is paid: 1000 ×
    // 1.08 = 1080.
    fire->update(0);
    EXPECT_FALSE(fire->isNear());
    EXPECT_EQ(hud()->getBX() - bx, 1080) << "skill 6: 1000 points at 1.08";
    EXPECT_EQ(pAssessArray->count(), 1u);
    EXPECT_FALSE(runner()->isInDie());

    Fire* hit = Fire::create(100);
    world()->addChild(hit, 1023);
    // Ten above the feet is inside the runner, so this fire bursts, leaves the world and kills the
    // runner.
    hit->setPosition(VXPoint(feet.x - 30 + wx, feet.y + 10));
    hit->retain();
    hit->update(0);
    EXPECT_TRUE(hit->isDying());
    EXPECT_EQ(hit->getParent(), nullptr);
    EXPECT_TRUE(runner()->isInDie());
    hit->release();
}

TEST_F(WorldObjectsTest, BossTakesSixtyHitsAndFallsAtTheSixtyFirst) {
    // Only the advance model has a boss.
    begin(Enumerate::kGameModelAdvance);
    Boss* boss = world()->getBoss();
    ASSERT_NE(boss, nullptr);
    // Before changeInGold, a hurt does not count.
    boss->hurt();
    EXPECT_EQ(boss->getHits(), 0) << "hits count only in the gold stretch";
    world()->changeInGold();
    // The blood bar is the "Pro" child of ProgressBar3 on the HUD.
    vexa::ui::Widget* blood = hud()->getWidgetByName("ProgressBar3")->getChildByName("Pro");
    struct Case {
        int hits, percent;
    } cases[] = {{1, 98}, {30, 50}, {59, 1}, {60, 0}};
    for (const Case& c : cases) {
        while (boss->getHits() < c.hits) boss->hurt();
        EXPECT_EQ(static_cast<vexa::ui::LoadingBar*>(blood)->getPercent(), c.percent) << c.hits << " hits";
    }
    EXPECT_FALSE(boss->isDefeated());
    // Each of the 60 counted hits threw one flying coin.
    EXPECT_EQ(giftsOf(world(), 15), 60) << "a flying coin per counted hit";
    boss->hurt();
    EXPECT_TRUE(boss->isDefeated());
    // The 61st hit defeats the boss. Further hurts after that add no hit and no coin.
    boss->hurt();
    EXPECT_EQ(boss->getHits(), 61) << "a beaten boss takes no more hits";
    EXPECT_EQ(giftsOf(world(), 15), 60);
    // stay() brings the boss back undefeated with its hits cleared.
    boss->stay();
    EXPECT_FALSE(boss->isDefeated());
    EXPECT_EQ(boss->getHits(), 0);
}

TEST_F(WorldObjectsTest, BossVolleysSpreadOverTheScreen) {
    begin(Enumerate::kGameModelAdvance);
    Boss* boss = world()->getBoss();
    std::set<std::vector<int>> seen;
    // Seeds 1 to 39 are tried until three different volleys have been seen, which gives the draw
    // room to reach each size.
    for (unsigned seed = 1; seed < 40 && seen.size() < 3; ++seed) {
        srand(seed);
        std::vector<int> before;
        // Each volley is read and removed before the next seed, so one draw never mixes with
        // another.
        boss->BossAttack(0);
        std::vector<int> heights;
        vexa::VXArray* children = world()->getChildren();
        for (unsigned int i = 0; i < children->count(); ++i) {
            Fire* f = dynamic_cast<Fire*>(static_cast<vexa::VXObject*>(children->objectAtIndex(i)));
            if (f) {
                EXPECT_EQ(f->getPositionX(), 900.0f);
                heights.push_back(static_cast<int>(f->getPositionY()));
                f->removeFromParent();
                // Removing a child shifts the later ones down one place, so the index steps back
                // to re-read the same slot. For i = 0 the unsigned wrap is undone by ++i.
                --i;
            }
        }
        std::sort(heights.begin(), heights.end());
        seen.insert(heights);
    }
    // Fires are spaced evenly: one at 240; two at 160 and 320; three at 120, 240 and 360. These
    // are the n+1 even steps of 480.
    EXPECT_EQ(seen, (std::set<std::vector<int>>{{240}, {160, 320}, {120, 240, 360}}));
}

TEST_F(WorldObjectsTest, BoardRowLeavesOnceFarLeftOfTheScreen) {
    begin();
    DangBan* row = DangBan::create();
    row->setSprite("dangban.png");
    segment->addChild(row);
    row->retain();
    row->setPosition(VXPoint(holderX(-800), 0));
    // removeSelf keeps a row at layer x -800 and drops it at -801.
    row->removeSelf(0);
    EXPECT_NE(row->getParent(), nullptr) << "at -800 it stays";
    row->setPosition(VXPoint(holderX(-801), 0));
    row->removeSelf(0);
    EXPECT_EQ(row->getParent(), nullptr);

    DangBan* scrolled = DangBan::create();
    scrolled->setSprite("dangban.png");
    segment->addChild(scrolled);
    scrolled->setPosition(VXPoint(holderX(-1000), 0));
    scrolled->retain();
    // At -1000 the row is past the limit at once. It still stays for 55 frames because the check
    // runs once a second, and after 65 frames it has gone.
    frame(55);
    EXPECT_NE(scrolled->getParent(), nullptr) << "checked once a second";
    frame(10);
    EXPECT_EQ(scrolled->getParent(), nullptr);
    scrolled->release();
    row->release();
}

}  // namespace

namespace {

// The pet catches flying gold only once the dash is over; the runner can take it any time.
TEST_F(WorldObjectsTest, PetCatchesFlyingGoldAfterTheDash) {
    // Pet 1 is stored before begin() so the run creates the pet.
    prefs()->setIntegerForKey("FightPetIndex", 1);
    begin();
    PlayerSprite* pet = PlayerSprite::sharePlayerSprite();
    ASSERT_NE(pet, nullptr);
    Gift* gold = Gift::create(15);
    world()->addChild(gold, 1024);
    gold->retain();
    // The pet's position is saved and restored at the end, because it is moved here for the test.
    VXPoint petAt = pet->getPosition();
    // Inside the pet's rectangle (left of it and clear of the runner).
    pet->setPosition(VXPoint(runner()->getPositionX() - 200, runner()->getPositionY()));
    // The gold is placed 25 left of the pet and 10 up, in world coordinates. It is 200 left of the
    // runner, so only the pet can reach it.
    gold->setPosition(VXPoint(pet->getPositionX() - 25 + world()->getMap()->getPositionX(), pet->getPositionY() + 10));
    int bx = hud()->getBX();
    gold->update(0);
    EXPECT_NE(gold->getParent(), nullptr) << "still dashing";
    // callBack() ends the dash, after which the pet's contact collects the gold: 20 × 1.08 = 21.6
    // gives 21.
    gold->callBack();
    gold->update(0);
    EXPECT_EQ(gold->getParent(), nullptr);
    EXPECT_EQ(hud()->getBX() - bx, 21);
    gold->release();
    pet->setPosition(petAt);
}

// Big, spring-jumping and sprinting runners burst a fire unhurt.
TEST_F(WorldObjectsTest, PoweredRunnerBurstsFiresUnhurt) {
    begin();
    VXPoint feet = runner()->getPosition();
    float wx = world()->getMap()->getPositionX();
    runner()->setIsInBig(true);
    Fire* fire = Fire::create(100);
    world()->addChild(fire, 1023);
    // The fire is placed 30 left of the feet and 10 up, the same hit as the deadly case above. The
    // big runner bursts it unhurt.
    fire->setPosition(VXPoint(feet.x - 30 + wx, feet.y + 10));
    fire->retain();
    fire->update(0);
    EXPECT_TRUE(fire->isDying());
    EXPECT_EQ(fire->getParent(), nullptr);
    EXPECT_FALSE(runner()->isInDie());
    fire->release();
    runner()->setIsInBig(false);

    // doFly puts the runner in the sprint, which also bursts fires.
    runner()->doFly(1.0f);
    Fire* second = Fire::create(100);
    world()->addChild(second, 1023);
    // The position is read again because the runner's place may have changed since feet was taken.
    second->setPosition(VXPoint(runner()->getPositionX() - 30 + world()->getMap()->getPositionX(),
                                runner()->getPositionY() + 10));
    second->update(0);
    EXPECT_FALSE(runner()->isInDie()) << "sprinting";
}

}  // namespace

namespace {

// A creature whose random draw fell on its "die" movement knocks itself away at the end of
// the loop; other events and names leave it alone.
TEST_F(WorldObjectsTest, CreatureKnocksItselfAwayAfterItsDieLoop) {
    begin();
    Enemy* creature = Enemy::create();
    creature->setType(11);
    creature->setPosition(VXPoint(holderX(500), 200));
    segment->addChild(creature, 1023);
    // A "die" event of type 1, and type-2 events named "daiji" or "run", do nothing.
    creature->armatureCallBack(nullptr, 1, "die");
    creature->armatureCallBack(nullptr, 2, "daiji");
    creature->armatureCallBack(nullptr, 2, "run");
    EXPECT_EQ(giftsOf(world(), 15), 0);
    // Only a type-2 "die" event knocks the creature away, which drops one flying coin.
    creature->armatureCallBack(nullptr, 2, "die");
    EXPECT_EQ(giftsOf(world(), 15), 1);
    // A second "die" loop end adds no coin, so the knock-away happens once.
    creature->armatureCallBack(nullptr, 2, "die");
    EXPECT_EQ(giftsOf(world(), 15), 1) << "knocked away once";
}

}  // namespace
