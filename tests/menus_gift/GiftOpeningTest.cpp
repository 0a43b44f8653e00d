// The mode screen opens each gift window over itself, so the window finds it as its parent.
#include "GiftSupport.h"
#include "Windows/gift/CarnivalWindow.h"
#include "Windows/gift/LollipopWindow.h"
#include "Windows/gift/OnLineWindow.h"

using namespace vexa;

namespace gifttest {
namespace {

class GiftOpeningTest : public GiftTest {
protected:
    template <class T>
    static int count(VXNode* parent) {
        int n = 0;
        VXArray* children = parent->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            if (dynamic_cast<T*>(static_cast<VXObject*>(children->objectAtIndex(i)))) ++n;
        }
        return n;
    }
};

TEST_F(GiftOpeningTest, TheModeScreenAddsEachWindowToItself) {
    Tamber::ModeScene* mode = runMode();
    mode->showOnLineRewardWindow();
    mode->showCarnivalWindow();
    mode->showLollipopWindow();
    EXPECT_EQ(1, count<Tamber::OnLineWindow>(mode));
    EXPECT_EQ(1, count<Tamber::CarnivalWindow>(mode));
    EXPECT_EQ(1, count<Tamber::LollipopWindow>(mode));
    frame(2);
    EXPECT_TRUE(played("show_In", mode));
    EXPECT_TRUE(played("showIn", mode));
}

}  // namespace
}  // namespace gifttest
