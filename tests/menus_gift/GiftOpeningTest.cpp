// The mode screen opens each gift window over itself, so the window finds it as its parent.
#include "GiftSupport.h"
#include "Windows/gift/CarnivalWindow.h"
#include "Windows/gift/LollipopWindow.h"
#include "Windows/gift/OnLineWindow.h"

using namespace vexa;

namespace gifttest {
namespace {

class GiftOpeningTest : public GiftTest {};

TEST_F(GiftOpeningTest, TheModeScreenAddsEachWindowToItself) {
    Tamber::ModeScene* mode = runMode();
    mode->showOnLineRewardWindow();
    mode->showCarnivalWindow();
    mode->showLollipopWindow();
    EXPECT_EQ(1, countChildren<Tamber::OnLineWindow>(mode));
    EXPECT_EQ(1, countChildren<Tamber::CarnivalWindow>(mode));
    EXPECT_EQ(1, countChildren<Tamber::LollipopWindow>(mode));
    frame(2);
    EXPECT_TRUE(played("show_In", mode));
    EXPECT_TRUE(played("showIn", mode));
}

}  // namespace
}  // namespace gifttest
