// The first-run guide overlay: saved step counter, hole and hand, touches let through only inside
// the hole, and the veil as drawn.
#include "ProbeScene.h"
#include "Public/OperationGuideLayer.h"

namespace menustest {
namespace {

using Tamber::OperationGuideLayer;

class OperationGuideTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        putImage("shou.png", 10, 12, 0, 0, 255);
        putFrames("guide", {"moshi/ms_18.png", "xuanguan/xuanguan2.png", "pet/pet_5.png", "moshi/ms_14.png",
                            "xuanguan/xuanguan1.png", "role_up/role_up31.png", "xuanguan/levelBox.png"},
                  40, 30);
        putImage("white.png", 800, 480);
        W target = button("target", -1, 632, 344);  // wider than the hole
        target.width = 80;
        target.height = 60;
        putLayout("probe.ExportJson", {target});
        prefs()->setIntegerForKey("TeacherStep", 1);
        prefs()->setBoolForKey("Teacher", false);
        scene = runLayer<ProbeScene>(ProbeScene::createScene(5, "probe.ExportJson"));
        scene->addBackground("white.png");
        scene->collectButton("target", 1);
        scene->enableTouches();
        // As a host screen does: origin at the window's centre, over the screen's UI layer.
        guide = OperationGuideLayer::create();
        guide->setPosition(vexa::VXPoint(400, 240));
        scene->addChild(guide, 50);
    }
    int hands() const {
        int n = 0;
        vexa::VXArray* children = guide->getChildren();
        for (unsigned i = 0; children && i < children->count(); ++i) {
            n += static_cast<vexa::VXNode*>(children->objectAtIndex(i))->getTag() == OperationGuideLayer::kHandTag;
        }
        return n;
    }
    ProbeScene* scene = nullptr;
    OperationGuideLayer* guide = nullptr;
};

TEST_F(OperationGuideTest, BeforeTheFirstStepEveryTouchIsSwallowed) {
    EXPECT_TRUE(guide->getHighLightRect().equals(vexa::VXRect(0, 0, 0, 0)));
    EXPECT_TRUE(guide->isTouchEnabled());
    tap(widget("target"));
    EXPECT_EQ(scene->finished(1), 0);
    // The veil is still transparent.
    scene->getTouchGroup()->setVisible(false);
    vexa::testkit::Frame f = drawAndRead();
    EXPECT_TRUE(vexa::testkit::pixelNear(f, 100, 100, {255, 255, 255, 255}, 3));
}

TEST_F(OperationGuideTest, StepsPlaceTheHoleAndTheHand) {
    struct Case {
        int step;
        float x, y;
    };
    const Case cases[] = {{1, 632, 344}, {2, 405, 40}, {3, 330, 220}, {4, 37, 445},
                          {5, 282, 40},  {6, 510, 139}, {7, 37, 445}, {8, 80, 355}};
    int saved = 1;
    for (const Case& c : cases) {
        guide->SetHighLightRect(c.step);
        EXPECT_EQ(prefs()->getIntegerForKey("TeacherStep", 0), ++saved);
        EXPECT_TRUE(guide->getHighLightRect().equals(vexa::VXRect(c.x - 20, c.y - 15, 40, 30))) << "step " << c.step;
        vexa::VXNode* hand = guide->getChildByTag(OperationGuideLayer::kHandTag);
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(hands(), 1) << "the previous hand is removed first";
        EXPECT_FLOAT_EQ(hand->getPositionX(), c.x - 400);
        EXPECT_FLOAT_EQ(hand->getPositionY(), c.y - 240);
        EXPECT_FLOAT_EQ(hand->getAnchorPoint().y, 1.0f);
        EXPECT_EQ(hand->getZOrder(), 1);
        EXPECT_EQ(prefs()->getBoolForKey("Teacher", false), c.step == 8);
    }
    EXPECT_EQ(prefs()->getIntegerForKey("TeacherStep", 0), 9);
}

TEST_F(OperationGuideTest, AStepOutsideTheFlowOnlyRaisesTheCounter) {
    guide->SetHighLightRect(3);
    const vexa::VXRect rect = guide->getHighLightRect();
    for (int step : {0, 9, -4}) guide->SetHighLightRect(step);
    EXPECT_EQ(prefs()->getIntegerForKey("TeacherStep", 0), 5);
    EXPECT_TRUE(guide->getHighLightRect().equals(rect));
    EXPECT_EQ(hands(), 1);
    EXPECT_FALSE(prefs()->getBoolForKey("Teacher", false));
}

TEST_F(OperationGuideTest, OnlyTouchesInsideTheHoleReachTheScreen) {
    guide->SetHighLightRect(1);  // hole (612, 329) to (652, 359), over a wider button
    // Touch locations pass through the projection, which moves them by under a point: keep
    // two points from the edges here, and check the edges on the rectangle itself.
    tapAt(632, 344);
    EXPECT_EQ(scene->finished(1), 1);
    tapAt(614, 331);
    EXPECT_EQ(scene->finished(1), 2);
    tapAt(609, 344);  // outside the hole, still on the button
    EXPECT_EQ(scene->finished(1), 2);
    tapAt(632, 362);
    EXPECT_EQ(scene->finished(1), 2);
    const vexa::VXRect hole = guide->getHighLightRect();
    EXPECT_TRUE(hole.containsPoint(vexa::VXPoint(612, 359))) << "edges belong to the hole";
    EXPECT_FALSE(hole.containsPoint(vexa::VXPoint(611, 344)));
}

TEST_F(OperationGuideTest, TheVeilDarkensAllButTheHole) {
    guide->SetHighLightRect(1);
    scene->getTouchGroup()->setVisible(false);  // only background and veil
    vexa::testkit::Frame f = drawAndRead();
    EXPECT_TRUE(vexa::testkit::pixelNear(f, 100, 100, {128, 128, 128, 255}, 6)) << "half dark outside";
    EXPECT_TRUE(vexa::testkit::pixelNear(f, 620, 350, {255, 255, 255, 255}, 6)) << "clear in the hole";
    // The hand hangs from the hole's centre: its top-left corner there.
    EXPECT_TRUE(vexa::testkit::pixelNear(f, 636, 338, {0, 0, 255, 255}, 6)) << "hand right and below the centre";
}

TEST_F(OperationGuideTest, AMissingFrameKeepsTheHoleShut) {
    vexa::VXSpriteFrameCache::purgeSharedSpriteFrameCache();
    guide->SetHighLightRect(2);
    EXPECT_EQ(prefs()->getIntegerForKey("TeacherStep", 0), 2);
    EXPECT_TRUE(guide->getHighLightRect().equals(vexa::VXRect(0, 0, 0, 0)));
    EXPECT_EQ(hands(), 1);
}

}  // namespace
}  // namespace menustest
