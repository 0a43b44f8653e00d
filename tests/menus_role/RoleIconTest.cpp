// The icon strip's portraits.
#include "RoleSupport.h"

using namespace roletest;
using Tamber::RoleIcon;

namespace {

class RoleIconTest : public RoleTest {};

// The sheet holds only roleIcon2 (12 × 10, red) and roleIcon5 (15 × 9, green). Tobbeck reports
// style 2 and Vorrimax reports 5, and the content size follows the matching frame. The position,
// scale and opacity survive the switch.
TEST_F(RoleIconTest, SwitchingTheCharacterKeepsPlaceScaleAndOpacity) {
    putFrameSheet("rolesheet", {{"roleIcon2", 12, 10, 0xff0000ff}, {"roleIcon5", 15, 9, 0x00ff00ff}});
    RoleIcon* icon = RoleIcon::create(Enumerate::kPlayerStyleTobbeck, vexa::VXPoint(287, 45));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getCurStyle(), 2);
    EXPECT_EQ(icon->getContentSize().width, 12.0f);
    EXPECT_EQ(icon->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(icon->getAnchorPoint().y, 0.5f);
    icon->setScale(0.8f);
    icon->setOpacity(200);
    icon->setCurStyle(Enumerate::kPlayerStyleVorrimax);
    EXPECT_EQ(icon->getCurStyle(), 5);
    EXPECT_EQ(icon->getContentSize().width, 15.0f);
    EXPECT_EQ(icon->getContentSize().height, 9.0f);
    EXPECT_EQ(icon->getPositionX(), 287.0f);
    EXPECT_EQ(icon->getPositionY(), 45.0f);
    EXPECT_FLOAT_EQ(icon->getScale(), 0.8f);
    EXPECT_EQ(icon->getOpacity(), 200);

    // Drawn: the new frame's colour at the icon's place.
    vexa::VXScene* scene = vexa::VXScene::create();
    scene->addChild(icon);
    // Reset to full size and opacity so the centre pixel at (287, 45) is exactly the frame's
    // green.
    icon->setScale(1.0f);
    icon->setOpacity(255);
    director()->runWithScene(scene);
    frame();
    EXPECT_TRUE(vexa::testkit::pixelNear(vexa::testkit::readFrame(), 287, 45, vexa::testkit::RGBA{0, 255, 0, 255}));

    // A frame that is not cached leaves the picture as it was.
    icon->setCurStyle(Enumerate::kPlayerStyleLunt);
    // Lunt is style 3 and has no roleIcon3 frame. The style changes, but the 15-point width stays.
    EXPECT_EQ(icon->getCurStyle(), 3);
    EXPECT_EQ(icon->getContentSize().width, 15.0f);
}

}  // namespace
