// The complaints, VIP and mount pages: each shows its layout and closes by removal.
#include "ShopSupport.h"

#include "Windows/ComplaintsWindow.h"
#include "Windows/MountGiftWindow.h"
#include "Windows/VipGiftWindow.h"

using namespace vexa;
using namespace vexa::ui;
using shoptest::W;

namespace {

// The close button's position serves twice: it places the button in each layout and aims the
// touches, which land 10 points inside it.
constexpr float kClose[2] = {400, 240};

class PageWindowsTest : public shoptest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The VIP and mount layouts leave the close button's touch off: the windows switch it on.
        putLayout("complaintsWindow.ExportJson",
                  {{"ImageView", "Image_1", {{"Button", "closeBtn", {}, kClose[0], kClose[1]}}, 0, 0, 20, false}}, {});
        putLayout("vip.ExportJson",
                  {{"ImageView", "btn_1", {{"Button", "closeBtn_0", {}, kClose[0], kClose[1], 20, false}}, 0, 0, 20,
                    false}},
                  {"vip_in"});
        putLayout("mount.ExportJson",
                  {{"ImageView", "Image_1", {{"Button", "closeBtn", {}, kClose[0], kClose[1], 20, false}}, 0, 0, 20,
                    false}},
                  {"mount_in"});
    }
};

TEST_F(PageWindowsTest, VipAndMountPlayTheirEntryAndCloseOnAFinishedTouchOnly) {
    // Each case pairs a window's entry animation with a captureless lambda, which converts to the
    // plain function pointer the struct holds, so both windows run through one loop.
    struct Case {
        const char* animation;
        TouchGroup* (*make)();
    } cases[] = {
        {"vip_in", [] { return static_cast<TouchGroup*>(Tamber::VipGiftWindow::create()); }},
        {"mount_in", [] { return static_cast<TouchGroup*>(Tamber::MountGiftWindow::create()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        TouchGroup* window = c.make();
        ASSERT_NE(window, nullptr);
        host->addChild(window);
        // The window is retained so it outlives its removal and its parent and touch state can
        // still be read after the close; it is released at the end of each case.
        window->retain();
        frame();
        EXPECT_TRUE(played(window, c.animation));
        // This touch starts on the close button but lifts far outside it, so it must not close the
        // window.
        slide(kClose[0] + 10, kClose[1] + 10, kClose[0] + 200, kClose[1] + 100);
        EXPECT_EQ(window->getParent(), host) << "lifted outside the button";
        tap(kClose[0] + 10, kClose[1] + 10);
        EXPECT_EQ(window->getParent(), nullptr);
        EXPECT_FALSE(window->isTouchEnabled());
        window->release();
    }
}

TEST_F(PageWindowsTest, ComplaintsCloseAsSoonAsTheButtonIsTouched) {
    Tamber::ComplaintsWindow* window = Tamber::ComplaintsWindow::create();
    ASSERT_NE(window, nullptr);
    host->addChild(window);
    ASSERT_NE(window->getLayoutGroup(), nullptr);
    EXPECT_EQ(window->getLayoutGroup()->getParent(), window) << "the layout has a group of its own";
    window->retain();
    // The complaints window reacts as soon as the touch goes down, so it has already left the host
    // before touchUp is sent.
    touchDown(kClose[0] + 10, kClose[1] + 10);
    EXPECT_EQ(window->getParent(), nullptr) << "gone before the finger lifts";
    touchUp(kClose[0] + 10, kClose[1] + 10);
    frame();
    EXPECT_EQ(childCount(host), 0u);
    window->release();
}

TEST_F(PageWindowsTest, UnreadableLayoutsGiveNoWindow) {
    // Empty layout files cannot be read, and each create then returns null instead of a window.
    put("Interface/complaintsWindow.ExportJson", "");
    put("Interface/vip.ExportJson", "");
    put("Interface/mount.ExportJson", "");
    EXPECT_EQ(Tamber::ComplaintsWindow::create(), nullptr);
    EXPECT_EQ(Tamber::VipGiftWindow::create(), nullptr);
    EXPECT_EQ(Tamber::MountGiftWindow::create(), nullptr);
}

}  // namespace
