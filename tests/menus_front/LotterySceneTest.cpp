// The lottery: paying, the staged draw with its bouncing balls and dropping result ball, the
// prize panel, and the balls' steps inside their box.
#include "FrontSupport.h"
#include "Lottery/Ball.h"
#include "Lottery/LotteryScene.h"
#include "Windows/ShopWindow.h"

using namespace fronttest;
using namespace vexa;
using namespace vexa::ui;
using Tamber::Ball;
using Tamber::LotteryScene;
using Tamber::Tools;

namespace {

// Builds the lottery layout: the shared header, the gold and diamond buttons, sixteen ball images
// at x 565, 570 and so on up to 640 on y 250, the result ball at (618, 101), and the prize panel
// Panel_87 holding one image.
std::vector<W> lotteryWidgets() {
    std::vector<W> widgets = headerWidgets();
    widgets.push_back(button("goldBtn", -1, 100, 100));
    widgets.push_back(button("diamondBtn", -1, 200, 100));
    for (int n = 1; n <= 16; ++n) widgets.push_back(image("Ball" + std::to_string(n), -1, 560.0f + n * 5, 250));
    widgets.push_back(image("resultsBall", -1, 618, 101));
    widgets.push_back(panel("Panel_87", 300, 300, {image("Image_90")}));
    return widgets;
}

// Fixture for the lottery scene, with its layout, its four animations and the result-ball and
// prize frames.
class LotterySceneTest : public FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        // Only "gongxihuode_in" is given an explicit length, 5 frames.
        putLayout("Lottery.ExportJson", lotteryWidgets(),
                  {"Lottery_in", "Lottery_test", Anim("gongxihuode_in", 5), "gongxihuode_test"});
        // The result-ball and prize pictures.
        putFrames("lottery", {"lottery/lottery4.png", "lottery/lottery5.png", "lottery/lottery6.png",
                              "lottery/lottery7.png", "lottery/lottery10.png", "lottery/lottery11.png",
                              "lottery/lottery12.png"});
    }

    // Runs the scene and advances two frames so that the entry has ended and the buttons are on.
    LotteryScene* enterLottery() {
        LotteryScene* lottery = runLayer<LotteryScene>(LotteryScene::createScene());
        frame(2);  // entry animation over, buttons on
        return lottery;
    }
    // Looks up a widget by name in the scene's touch group.
    static Widget* named(LotteryScene* l, const char* name) { return l->getTouchGroup()->getWidgetByName(name); }
    // Calls the scene's button callback directly with TOUCH_EVENT_ENDED, so no tap position or hit
    // test is involved.
    static void press(LotteryScene* l, const char* name) { l->buttonTouchCallBack(named(l, name), TOUCH_EVENT_ENDED); }
    static Layout* prizePanel(LotteryScene* l) { return static_cast<Layout*>(named(l, "Panel_87")); }
    // True only when every ball has stopped and its image is back at its origin position.
    static bool allBallsHome(LotteryScene* l) {
        for (Ball* b : l->getBalls())
            if (b->isRun() || !b->getImageView()->getPosition().equals(b->getOriginPosition())) return false;
        return true;
    }
};

}  // namespace

// Given the stack 2, 1, 5, creating the scene pushes 11; the six buttons are collected with tags
// in the listed order, and the first ball's origin matches the layout's (565, 250).
TEST_F(LotterySceneTest, BuildsTheHeaderTheDrawButtonsAndSixteenBalls) {
    setStack({2, 1, 5});
    LotteryScene* lottery = LotteryScene::create();
    ASSERT_NE(lottery, nullptr);
    EXPECT_EQ(stack(), std::vector<int>({2, 1, 5, 11}));
    const std::vector<int> tags = {113, 114, 111, 112, 149, 150};
    ASSERT_EQ(lottery->getButtonVec().size(), tags.size());
    for (size_t i = 0; i < tags.size(); ++i) EXPECT_EQ(lottery->getButtonVec()[i]->getTag(), tags[i]);
    ASSERT_EQ(lottery->getBalls().size(), 16u);
    EXPECT_TRUE(lottery->getBalls()[0]->getOriginPosition().equals(VXPoint(565, 250)));
    EXPECT_FALSE(prizePanel(lottery)->isVisible());
    EXPECT_FALSE(prizePanel(lottery)->isTouchEnabled());
    EXPECT_FALSE(lottery->isLottery());
}

// 2000 gold is exactly the cost of a gold draw: paying leaves 0, and the gold figure under ms_4
// shows "0".
TEST_F(LotterySceneTest, AGoldDrawWithExactlyTheCost) {
    prefs()->setIntegerForKey("GoldNumber", 2000);
    LotteryScene* lottery = enterLottery();
    ASSERT_NE(lottery, nullptr);
    press(lottery, "goldBtn");
    EXPECT_TRUE(lottery->isLottery());
    EXPECT_EQ(savedInt("GoldNumber"), 0);
    EXPECT_EQ(textOf(named(lottery, "ms_4")->getChildByName("number")), "0");

    // After one frame every ball lies inside the box bounded by Ball::kMinX, kMaxX, kMinY and
    // kMaxY.
    frame();
    for (Ball* b : lottery->getBalls()) {
        const VXPoint p = b->getImageView()->getPosition();
        EXPECT_TRUE(p.x >= Ball::kMinX && p.x <= Ball::kMaxX && p.y >= Ball::kMinY && p.y <= Ball::kMaxY);
    }

    // Balls for 5 s; the prize is not paid yet.
    seconds(4.9f);
    EXPECT_EQ(savedInt("GoldNumber"), 0);
    EXPECT_FALSE(prizePanel(lottery)->isVisible());
    // At 5.1 s the result ball has begun to drop below its layout height of 101.
    seconds(0.2f);
    Widget* result = named(lottery, "resultsBall");
    EXPECT_LT(result->getPositionY(), 101.0f) << "the result ball drops";
    // By 5.6 s it has landed at 61, 40 points lower; the 500-gold prize is paid, the panel is
    // shown, and the result index lies in 0 to 3.
    seconds(0.5f);
    EXPECT_FLOAT_EQ(result->getPositionY(), 61.0f);
    EXPECT_EQ(savedInt("GoldNumber"), 500);
    EXPECT_TRUE(prizePanel(lottery)->isVisible());
    EXPECT_GE(lottery->getResultBallIndex(), 0);
    EXPECT_LE(lottery->getResultBallIndex(), 3);

    // The panel takes no tap until its animation has ended.
    tap(prizePanel(lottery));
    EXPECT_TRUE(lottery->isLottery());
    seconds(1.0f);
    EXPECT_TRUE(lottery->isLottery());
    EXPECT_FALSE(allBallsHome(lottery)) << "the balls bounce until the panel is closed";
    // After another second the panel's animation is over, so this tap closes it: the draw ends,
    // every ball is home, the result ball is back at (618, 101), and the panel is hidden and takes
    // no touch.
    tap(prizePanel(lottery));
    EXPECT_FALSE(lottery->isLottery());
    EXPECT_TRUE(allBallsHome(lottery));
    EXPECT_TRUE(result->getPosition().equals(VXPoint(618, 101)));
    EXPECT_FALSE(prizePanel(lottery)->isVisible());
    EXPECT_FALSE(prizePanel(lottery)->isTouchEnabled());

    // Not enough gold for another draw; with enough, the result ball drops again by 40.
    press(lottery, "goldBtn");
    // 500 gold is below the 2000 cost, so no draw starts and nothing is charged.
    EXPECT_FALSE(lottery->isLottery());
    EXPECT_EQ(savedInt("GoldNumber"), 500);
    // With 2000 gold again, a full draw lands the ball at 61 once more, so each drop starts from
    // the restored 101 rather than building on the last one.
    prefs()->setIntegerForKey("GoldNumber", 2000);
    press(lottery, "goldBtn");
    seconds(6.2f);
    EXPECT_FLOAT_EQ(result->getPositionY(), 61.0f);
}

// 29 diamonds is one short of the 30 that a diamond draw costs in the next test, so nothing is
// charged, the balls stay home through 6 s, and no panel appears.
TEST_F(LotterySceneTest, TooFewDiamondsStartNothing) {
    prefs()->setIntegerForKey("DiamondNumber", 29);
    LotteryScene* lottery = enterLottery();
    ASSERT_NE(lottery, nullptr);
    press(lottery, "diamondBtn");
    EXPECT_FALSE(lottery->isLottery());
    EXPECT_EQ(savedInt("DiamondNumber"), 29);
    seconds(6.0f);
    EXPECT_TRUE(allBallsHome(lottery));
    EXPECT_FALSE(prizePanel(lottery)->isVisible());
}

// Four seeds each run one diamond draw from 30 diamonds and 0 lives; lottery type 1 marks a
// diamond draw, its cost takes all 30, and after 6.2 s the prize is either 20 diamonds or 5 lives;
// the closing tap lets the next round press again.
TEST_F(LotterySceneTest, ADiamondDrawPaysDiamondsOrLives) {
    LotteryScene* lottery = enterLottery();
    ASSERT_NE(lottery, nullptr);
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        srand(seed);
        prefs()->setIntegerForKey("DiamondNumber", 30);
        prefs()->setIntegerForKey("LifeNumber", 0);
        press(lottery, "diamondBtn");
        ASSERT_TRUE(lottery->isLottery());
        EXPECT_EQ(lottery->getLotteryType(), 1);
        EXPECT_EQ(savedInt("DiamondNumber"), 0);
        seconds(6.2f);
        const int diamonds = savedInt("DiamondNumber");
        const int lives = savedInt("LifeNumber");
        EXPECT_TRUE((diamonds == 20 && lives == 0) || (diamonds == 0 && lives == 5)) << seed;
        tap(prizePanel(lottery));
        ASSERT_FALSE(lottery->isLottery());
    }
}

// Once the gold draw has started (5000 down to 3000, one charge of 2000), pressing back, settings,
// both draw buttons and the ms_3 purchase button changes nothing: the scene keeps running, the
// stack is unchanged, diamonds stay at 100 and no window is added.
TEST_F(LotterySceneTest, NothingButTheDrawAnswersDuringADraw) {
    setStack({2, 1, 5});
    prefs()->setIntegerForKey("GoldNumber", 5000);
    prefs()->setIntegerForKey("DiamondNumber", 100);
    LotteryScene* lottery = enterLottery();
    ASSERT_NE(lottery, nullptr);
    const unsigned children = lottery->getChildrenCount();
    press(lottery, "goldBtn");
    for (const char* name : {"ms_1", "ms_2", "diamondBtn", "goldBtn"}) press(lottery, name);
    lottery->buttonTouchCallBack(named(lottery, "ms_3")->getChildByName("ms_btn"), TOUCH_EVENT_ENDED);
    frame();
    EXPECT_EQ(runningLayer<LotteryScene>(), lottery);
    EXPECT_EQ(stack(), std::vector<int>({2, 1, 5, 11}));
    EXPECT_EQ(savedInt("GoldNumber"), 3000);
    EXPECT_EQ(savedInt("DiamondNumber"), 100);
    EXPECT_EQ(lottery->getChildrenCount(), children) << "no window opened";
}

// Outside a draw, the purchase button under ms_4 adds a ShopWindow child at z-order 2.
TEST_F(LotterySceneTest, TheHeaderOpensTheShopAboveTheBalls) {
    putLayout("Supply.ExportJson", {});
    LotteryScene* lottery = enterLottery();
    ASSERT_NE(lottery, nullptr);
    lottery->buttonTouchCallBack(named(lottery, "ms_4")->getChildByName("ms_btn"), TOUCH_EVENT_ENDED);
    Tamber::ShopWindow* shop = nullptr;
    for (unsigned i = 0; i < lottery->getChildrenCount() && !shop; ++i)
        shop = dynamic_cast<Tamber::ShopWindow*>(static_cast<VXObject*>(lottery->getChildren()->objectAtIndex(i)));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getZOrder(), 2);
}

// ms_1 is the back button: one frame later the lottery is no longer running and its tag 11 has
// left the stack.
TEST_F(LotterySceneTest, BackLeavesByReplacement) {
    setStack({2, 1, 5});
    LotteryScene* lottery = enterLottery();
    ASSERT_NE(lottery, nullptr);
    press(lottery, "ms_1");
    frame();
    EXPECT_EQ(runningLayer<LotteryScene>(), nullptr);
    EXPECT_EQ(stack(), std::vector<int>({2, 1, 5}));
}

// The lottery is pushed over the mode screen; back goes to a new mode screen, and the screen
// it was pushed over leaves the stack and is freed, not kept alive by its own actions.
TEST_F(LotterySceneTest, BackFromAPushedLotteryFreesTheScreenUnderIt) {
    setStack({2, 1, 5});
    // The host scene is retained so that its retain count can be read once the lottery has left.
    Tamber::BaseScene* under = runHostScene();
    ASSERT_NE(under, nullptr);
    under->retain();
    // Gives the host scene a repeating action that names it as the target, which is the kind of
    // hold the check below rules out.
    under->runAction(VXRepeatForever::create(
        VXSequence::create(VXDelayTime::create(1.0f), VXCallFunc::create(under, nullptr), nullptr)));
    director()->pushScene(LotteryScene::createScene());
    frame(3);
    LotteryScene* lottery = runningLayer<LotteryScene>();
    ASSERT_NE(lottery, nullptr);
    // The director now holds the host scene with the lottery pushed above it.
    ASSERT_EQ(director()->getScenesStackCount(), 2u);
    press(lottery, "ms_1");
    frame();
    // One more second lets the back step and the release of the host scene settle.
    seconds(1.0f);
    EXPECT_EQ(runningLayer<LotteryScene>(), nullptr);
    EXPECT_EQ(stack(), std::vector<int>({2, 1, 5}));
    EXPECT_EQ(director()->getScenesStackCount(), 1u);
    EXPECT_EQ(under->retainCount(), 1u) << "only this test holds the screen left under the lottery";
    under->release();
}

// Each case gives a start position and speed, then the position and speed after one step. For the
// first, 700 + 19 = 719 passes the right edge and is clamped to 702 with x speed flipped to -19.
// The others work the same way: 545 - 11 = 534 clamps to 539, 325 + 19 = 344 clamps to 330, 205 -
// 19 = 186 clamps to 200, and (812, 106) becomes the corner (702, 200) with both speeds flipped.
TEST(LotteryBallTest, StepsInsideTheBoxAndGoesHome) {
    struct Case {
        float x, y;
        int sx, sy;
        float ex, ey;  // after one step
        int esx, esy;
    } cases[] = {
        {700, 250, 19, 5, 702, 255, -19, 5},    // clamped at the right edge, then moves left
        {545, 250, -11, 5, 539, 255, 11, 5},    // the left edge
        {600, 325, 10, 19, 610, 330, 10, -19},  // the top
        {600, 205, 10, -19, 610, 200, 10, 19},  // the bottom
        {800, 100, 12, 6, 702, 200, -12, -6},   // home outside the box: pulled to its corner
    };
    for (const Case& c : cases) {
        ImageView* image = ImageView::create();
        image->setPosition(VXPoint(c.x, c.y));
        Ball ball(image);
        // Before startRun, an update leaves the ball where it is.
        ball.update(0);
        EXPECT_TRUE(image->getPosition().equals(VXPoint(c.x, c.y))) << "still until started";
        ball.startRun();
        EXPECT_TRUE(ball.isRun());
        // Setting the speed after startRun replaces the random speeds that startRun chose.
        ball.setSpeed(c.sx, c.sy);
        ball.update(0);
        EXPECT_TRUE(image->getPosition().equals(VXPoint(c.ex, c.ey))) << c.x << "," << c.y;
        EXPECT_EQ(ball.getSpeedX(), c.esx);
        EXPECT_EQ(ball.getSpeedY(), c.esy);
        // resetPosition stops the ball and puts the image back at its start position, even the one
        // outside the box in the last case.
        ball.resetPosition();
        EXPECT_FALSE(ball.isRun());
        EXPECT_TRUE(image->getPosition().equals(VXPoint(c.x, c.y)));
        EXPECT_EQ(ball.getSpeedX(), c.esx) << "speeds stay until the next start";
    }
}

// Over 400 starts with seed 11, the x speed always falls in -20 to -11 or 10 to 19, never -10 to
// 9, and the y speed in 5 to 19; both directions occur.
TEST(LotteryBallTest, RandomSpeedsStayInTheirRanges) {
    ImageView* image = ImageView::create();
    Ball ball(image);
    srand(11);
    bool left = false, right = false;
    for (int i = 0; i < 400; ++i) {
        ball.startRun();
        const int sx = ball.getSpeedX();
        EXPECT_TRUE((sx >= -20 && sx <= -11) || (sx >= 10 && sx <= 19)) << sx;
        EXPECT_GE(ball.getSpeedY(), 5);
        EXPECT_LE(ball.getSpeedY(), 19);
        left = left || sx < 0;
        right = right || sx > 0;
    }
    EXPECT_TRUE(left && right);
}
