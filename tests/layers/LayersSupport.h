// A headless director with a real GL view of 800 x 480 pixels under exact fit, stepped by a
// manual clock, and helpers that put fingers on the view the way the platform does.
#ifndef VEXA_TESTS_LAYERS_LAYERSSUPPORT_H
#define VEXA_TESTS_LAYERS_LAYERSSUPPORT_H

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "VXManualClock.h"
#include "VXTestGL.h"
#include "vexa.h"

namespace vexa {
namespace layerstest {

inline ::testing::AssertionResult nearPoint(const VXPoint& a, const VXPoint& b, float tolerance = 1e-3f) {
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}
inline ::testing::AssertionResult nearSize(const VXSize& a, const VXSize& b, float tolerance = 1e-3f) {
    return nearPoint(VXPoint(a.width, a.height), VXPoint(b.width, b.height), tolerance);
}
inline ::testing::AssertionResult nearRect(const VXRect& a, const VXRect& b, float tolerance = 1e-3f) {
    ::testing::AssertionResult origin = nearPoint(a.origin, b.origin, tolerance);
    if (!origin) return origin;
    return nearSize(a.size, b.size, tolerance);
}

/** The platform half a test needs: nothing to present, no keyboard. */
class HeadlessView : public VXEGLViewProtocol {
public:
    void end() override { delete this; }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

/** Records life-cycle calls as "name.call" into a shared log. */
class LoggingScene : public VXScene {
public:
    static LoggingScene* make(const std::string& name, std::vector<std::string>* log) {
        LoggingScene* s = new LoggingScene(name, log);
        s->init();
        s->autorelease();
        return s;
    }
    ~LoggingScene() override { note("destroyed"); }
    void onEnter() override {
        note("onEnter");
        VXScene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("onEnterTransitionDidFinish");
        VXScene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("onExitTransitionDidStart");
        VXScene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("onExit");
        VXScene::onExit();
    }
    void cleanup() override {
        note("cleanup");
        VXScene::cleanup();
    }

private:
    LoggingScene(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    void note(const char* call) {
        if (m_log) m_log->push_back(m_name + "." + call);
    }
    std::string m_name;
    std::vector<std::string>* m_log;
};

class LayersTest : public testkit::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        clock = new testkit::ManualClock();
        view = new HeadlessView();
        view->setFrameSize(800, 480);
        director()->setOpenGLView(view);
        view->setDesignResolutionSize(800, 480, kResolutionExactFit);
    }
    void TearDown() override {
        view->cancelAllTouches();  // the slots are process-wide
        director()->end();
        director()->mainLoop();
        delete clock;
        GLTest::TearDown();
    }

    static VXDirector* director() { return VXDirector::sharedDirector(); }

    /** Runs `scene` and draws the first frame, which enters it. */
    void run(VXScene* scene) {
        director()->runWithScene(scene);
        frame();
    }
    void frame() {
        clock->advanceFrame();
        director()->mainLoop();
    }

    // One finger at a time, in GL coordinates (y up) of the 800 x 480 design space.
    void down(int id, float x, float y) {
        int ids[] = {id};
        float xs[] = {x}, ys[] = {480 - y};  // the platform's origin is the top left
        view->handleTouchesBegin(1, ids, xs, ys);
    }
    void move(int id, float x, float y) {
        int ids[] = {id};
        float xs[] = {x}, ys[] = {480 - y};
        view->handleTouchesMove(1, ids, xs, ys);
    }
    void up(int id, float x, float y) {
        int ids[] = {id};
        float xs[] = {x}, ys[] = {480 - y};
        view->handleTouchesEnd(1, ids, xs, ys);
    }
    void tap(int id, float x, float y) {
        down(id, x, y);
        up(id, x, y);
    }

    testkit::ManualClock* clock = nullptr;
    HeadlessView* view = nullptr;
};

}  // namespace layerstest
}  // namespace vexa

#endif  // VEXA_TESTS_LAYERS_LAYERSSUPPORT_H
