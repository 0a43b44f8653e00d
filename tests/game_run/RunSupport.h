// A run scene over a temporary bundle: headless director stepped one 1/60 s frame at a time,
// a fresh preferences store, one-finger touches through the GL view, and tile-map segments
// written by the tests.
#ifndef TAMBER_TESTS_GAME_RUN_RUNSUPPORT_H
#define TAMBER_TESTS_GAME_RUN_RUNSUPPORT_H

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/BackgroundLayer.h"
#include "Game/GameLayer.h"
#include "Game/GameScene.h"
#include "Game/Global.h"
#include "Game/Player.h"
#include "Game/PlayerSprite.h"
#include "Public/GlobalValues.h"
#include "ResTileMap.h"
#include "VXBundleGLTest.h"
#include "VXDirector.h"
#include "VXManualClock.h"
#include "VXScheduler.h"
#include "foundation/VXArray.h"
#include "platform/VXEGLViewProtocol.h"
#include "support/user_default/VXUserDefault.h"

namespace runtest {

/** The platform half of the GL view: nothing to present. */
class HeadlessView : public vexa::VXEGLViewProtocol {
public:
    void end() override { delete this; }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

inline ::testing::AssertionResult sameRect(const vexa::VXRect& a, const vexa::VXRect& b, float tolerance = 1e-3f) {
    if (std::fabs(a.origin.x - b.origin.x) <= tolerance && std::fabs(a.origin.y - b.origin.y) <= tolerance &&
        std::fabs(a.size.width - b.size.width) <= tolerance && std::fabs(a.size.height - b.size.height) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.origin.x << ", " << a.origin.y << ", " << a.size.width << ", "
                                         << a.size.height << ") vs (" << b.origin.x << ", " << b.origin.y << ", "
                                         << b.size.width << ", " << b.size.height << ")";
}

/** One map object; y is the bottom edge measured upward from the map's bottom edge, as the
 *  game reads it. */
struct Obj {
    int x, y, w, h;
    int type = -1;
};

/** A segment of 1600 × 480 points with the named object groups, through the resource
 *  generator's tile-map writer. */
inline std::string segment(const std::vector<std::pair<std::string, std::vector<Obj>>>& groups) {
    resgen::ResTileMap map(50, 15, 32, 32);
    for (const auto& g : groups) {
        map.addGroup(g.first);
        for (const Obj& o : g.second) map.addObject(g.first, {o.x, o.y, o.w, o.h, o.type});
    }
    return map.tmx();
}

/** Ground 50 points high over the whole segment. */
inline std::string flatSegment() { return segment({{"collision", {{0, 0, 1620, 50}}}}); }

class RunTest : public vexa::testkit::BundleGLTest {
protected:
    void SetUp() override {
        BundleGLTest::SetUp();
        vexa::VXUserDefault::purgeSharedUserDefault();
        clock = new vexa::testkit::ManualClock();
        view = new HeadlessView();
        view->setFrameSize(800, 480);
        director()->setOpenGLView(view);
        view->setDesignResolutionSize(800, 480, vexa::kResolutionExactFit);
        prefs()->setBoolForKey("isGuide", true);
        SelectPerson = 1;
        g_eTaskMode = 4;
        g_nTaskNum = 0;
        srand(7);
    }
    void TearDown() override {
        director()->end();
        director()->mainLoop();
        director()->getScheduler()->setTimeScale(1.0f);
        delete clock;
        vexa::VXUserDefault::purgeSharedUserDefault();
        g_eTaskMode = 4;
        BundleGLTest::TearDown();
    }

    static vexa::VXDirector* director() { return vexa::VXDirector::sharedDirector(); }
    static vexa::VXUserDefault* prefs() { return vexa::VXUserDefault::sharedUserDefault(); }

    /** Writes every segment file a run of road 1 may load. */
    void putSegments(const std::string& first, const std::string& rest) {
        put("map/road1/mapPass0.tmx", first);
        for (int i = 1; i <= 82; ++i) put("map/road1/mapPass" + std::to_string(i) + ".tmx", rest);
        for (int i = 1; i <= 30; ++i) put("map/road1/mapAttack" + std::to_string(i) + ".tmx", rest);
    }

    /** Runs a new run scene and draws the first frame, which enters it. */
    GameScene* startRun(Enumerate::GameModel model = Enumerate::kGameModelStandard, int character = 0, int mission = 1) {
        GameScene* scene = GameScene::create(Structure::GameInfo(Enumerate::PlayerType(character), model, mission));
        present(scene);
        frame();
        return scene;
    }
    /** Runs `scene`, in place of the scene running if there is one. */
    static void present(vexa::VXScene* scene) {
        if (director()->getRunningScene())
            director()->replaceScene(scene);
        else
            director()->runWithScene(scene);
    }
    /** Shows `node` alone on a new scene, then draws `frames` frames. */
    void showAlone(vexa::VXNode* node, int frames) {
        vexa::VXScene* scene = vexa::VXScene::create();
        scene->addChild(node);
        present(scene);
        frame(frames);
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock->advanceFrame();
            director()->mainLoop();
        }
    }
    static GameLayer* world() { return GameScene::shareGameLayer(); }
    static Player* runner() { return Player::sharePlayer(); }
    /** Frames until the runner stands on the ground. */
    void settle() { frame(40); }

    /** One finger (id 1) through the GL view and the touch dispatcher, at (x, y) in window
     *  coordinates (origin bottom left, the 800 × 480 design size). */
    void touchDown(float x, float y) { touch(&vexa::VXEGLViewProtocol::handleTouchesBegin, x, y); }
    void touchMove(float x, float y) { touch(&vexa::VXEGLViewProtocol::handleTouchesMove, x, y); }
    void touchUp(float x, float y) { touch(&vexa::VXEGLViewProtocol::handleTouchesEnd, x, y); }

    vexa::testkit::ManualClock* clock = nullptr;
    HeadlessView* view = nullptr;

private:
    void touch(void (vexa::VXEGLViewProtocol::*handle)(int, int*, float*, float*), float x, float y) {
        int id = 1;
        float windowY = 480.0f - y;
        (view->*handle)(1, &id, &x, &windowY);
    }
};

}  // namespace runtest

#endif  // TAMBER_TESTS_GAME_RUN_RUNSUPPORT_H
