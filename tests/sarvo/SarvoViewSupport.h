// Drawing tests of the ad client's views: a headless director with an 800 x 480 GL view under
// exact fit, stepped by a manual clock, with the client's main queue drained by its frames.
#ifndef VEXA_TESTS_SARVO_SARVOVIEWSUPPORT_H
#define VEXA_TESTS_SARVO_SARVOVIEWSUPPORT_H

#include "ADView/ADAutoPlayView.h"
#include "ADView/SarvoBannerView.h"
#include "SarvoSupport.h"
#include "UI/SarvoModalPresenter.h"
#include "VXManualClock.h"
#include "VXPixels.h"
#include "VXTestGL.h"
#include "vexa.h"

namespace sarvotest {

// A GL view with no window: it always reports ready, and swapping and the keyboard do nothing. end
// deletes the object itself, so the fixture never deletes view.
class HeadlessView : public vexa::VXEGLViewProtocol {
public:
    void end() override { delete this; }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

class SarvoViewTest : public vexa::testkit::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        clock = new vexa::testkit::ManualClock();
        view = new HeadlessView();
        view->setFrameSize(800, 480);
        director()->setOpenGLView(view);
        // The frame size and the design size are equal, so exact fit scales by 1 and touch pixels
        // match design points.
        view->setDesignResolutionSize(800, 480, vexa::kResolutionExactFit);
        setUpClient(server, &opened, dirs.caches());
        SarvoMainQueue::sharedInstance()->attachToDirector();
        scene = vexa::VXScene::create();
        director()->runWithScene(scene);
        frame();
    }
    void TearDown() override {
        SarvoBannerView* banner = SarvoBannerView::sharedInstance();
        // The banner singleton lives across tests, so its view is detached, released and cleared
        // to keep it out of the next test.
        if (banner->mBannerView) {
            banner->mBannerView->removeFromSuperview();
            banner->mBannerView->release();
            banner->mBannerView = nullptr;
        }
        SarvoModalPresenter::sharedInstance()->hide(false);
        tearDownClient();
        view->cancelAllTouches();
        // The director acts on end inside mainLoop, so one more loop carries out the shutdown
        // before the clock is deleted.
        director()->end();
        director()->mainLoop();
        delete clock;
        GLTest::TearDown();
    }

    static vexa::VXDirector* director() { return vexa::VXDirector::sharedDirector(); }
    void frame() {
        clock->advanceFrame();
        director()->mainLoop();
    }
    void seconds(double s) {
        // Frames are counted at 60 per second and rounded, so 0.5 s gives 30 frames and 0.01 s
        // gives 1.
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) frame();
    }

    // Fingers in the view's pixels, origin at the top left.
    void down(float x, float y) { touch(0, x, y); }
    void move(float x, float y) { touch(1, x, y); }
    void up(float x, float y) { touch(2, x, y); }
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }

    vexa::testkit::BundleDirs dirs;
    vexa::testkit::ManualClock* clock = nullptr;
    HeadlessView* view = nullptr;
    vexa::VXScene* scene = nullptr;
    TestServer server;
    std::vector<std::vector<std::string>> opened;

private:
    // Phase 0 begins, 1 moves and 2 ends a touch of a single finger with id 1.
    void touch(int phase, float x, float y) {
        int ids[] = {1};
        float xs[] = {x}, ys[] = {y};
        if (phase == 0) view->handleTouchesBegin(1, ids, xs, ys);
        if (phase == 1) view->handleTouchesMove(1, ids, xs, ys);
        if (phase == 2) view->handleTouchesEnd(1, ids, xs, ys);
    }
};

}  // namespace sarvotest

#endif  // VEXA_TESTS_SARVO_SARVOVIEWSUPPORT_H
