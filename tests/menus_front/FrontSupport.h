// The front menu scenes (loading, cover, mode, lottery) on the shared menus fixture, with the
// extra game state these scenes read reset around each test.
#ifndef TAMBER_TESTS_MENUS_FRONT_FRONTSUPPORT_H
#define TAMBER_TESTS_MENUS_FRONT_FRONTSUPPORT_H

#include <string>
#include <vector>

#include "../menus_kit/MenusSupport.h"
#include "Public/AdBridge.h"
#include "Public/GlobalValues.h"
#include "Public/Tools.h"

namespace fronttest {

using namespace menustest;

/** The wealth header's widgets under the names of the mode and lottery layouts. */
inline std::vector<W> headerWidgets() {
    return {image("ms_3", -1, 300, 440, {atlas("number"), button("ms_btn")}),
            image("ms_4", -1, 400, 440, {atlas("number"), button("ms_btn")}),
            image("ms_5", -1, 500, 440, {atlas("number")}),
            button("ms_1", -1, 40, 440),
            button("ms_2", -1, 760, 440),
            atlas("AtlasLabel_7", 300, 410)};
}

class FrontTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        resetFrontState();
    }
    void TearDown() override {
        view->cancelAllTouches();
        resetFrontState();
        MenusTest::TearDown();
    }

    static void resetFrontState() {
        using Tamber::Tools;
        Tools::mLevelInfoVec.clear();
        for (int n = 1; n <= 51; ++n) Tools::mLevelInfoVec.push_back(Structure::LevelInfo(n, n == 1, 0, 4, 0));
        Tools::mActivitiesType.clear();
        Tools::priceNumber.clear();
        Tools::musicRecordName = "nothing";
        VX_SAFE_RELEASE_NULL(Tools::mPayFunSucceed);
        VX_SAFE_RELEASE_NULL(Tools::mPayFunFailed);
        Tools::g_bShowCarnival = true;
        g_bReceiveCarnival = true;
        releaseAdCallbacks();
    }

    static void setStack(const std::vector<int>& screens) {
        Tamber::Tools::mSceneTagVec.clear();
        for (int s : screens) Tamber::Tools::mSceneTagVec.push_back(static_cast<Enumerate::ScreenIndex>(s));
    }
    static std::vector<int> stack() {
        return std::vector<int>(Tamber::Tools::mSceneTagVec.begin(), Tamber::Tools::mSceneTagVec.end());
    }
};

}  // namespace fronttest

#endif  // TAMBER_TESTS_MENUS_FRONT_FRONTSUPPORT_H
