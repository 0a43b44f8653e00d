/*
 * Runs the title scene. init adds the background picture and the UI layout. When the entry
 * transition ends, the music stops and the entry animation plays. The animation's end callback
 * handles a new day, starts the idle animation and registers the touch handler. mTouchRegistered
 * is shared by the callback, the touch handler and onExit, so the handler is registered at most
 * once and always removed. The first touch after that replaces this scene with the mode scene.
 */
#include "Cover/CoverScene.h"

#include <cstdio>

#include "SimpleAudioEngine.h"
#include "Studio/Action/ActionManager.h"
#include "Studio/Action/ActionObject.h"
#include "VexaExtensions.h"
#include "vexa.h"

#include "Mode/ModeScene.h"
#include "Public/GlobalValues.h"
#include "Public/Tools.h"
#include "Public/WindowFrame.h"
#include "Windows/DailyWindow.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace Tamber {

namespace {

const char* const kActionFile = "fengmian.ExportJson";

}  // namespace

CoverScene::CoverScene() : mUILayer(nullptr), mTouchRegistered(false) {}

CoverScene* CoverScene::create() { return created(new CoverScene()); }

VXScene* CoverScene::createScene() { return sceneOf(create()); }

bool CoverScene::init() {
    if (!BaseScene::init()) return false;
    mScreenIndex = Enumerate::kScreenCover;
    SetSceneIndexToVector();

    addBackground("coverBg.png");
    mUILayer = TouchGroup::create();
    if (!mUILayer) return false;
    WindowFrame::loadLayout(mUILayer, "fengmian.ExportJson");
    addChild(mUILayer, 0);
    return true;
}

void CoverScene::onEnterTransitionDidFinish() {
    BaseScene::onEnterTransitionDidFinish();
    VexaSound::SimpleAudioEngine::sharedEngine()->stopBackgroundMusic(false);
    // Without its animation the cover still leads on: the callback then runs at once.
    playUIAnimation(kActionFile, "fengmian_in", callfunc_selector(CoverScene::entranceActionEndCallBack));
}

void CoverScene::entranceActionEndCallBack() {
    // A scene already left keeps no timers, actions or touch handlers that would hold it.
    if (!isRunning()) return;
    VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
    // A run day not past "CurDays" means today's sign-in is already handled. For example, with
    // CurDays 12, run day 12 skips the new-day branch and run day 13 takes it.
    if (Tools::getApplicationRunDay() <= prefs->getIntegerForKey("CurDays", 0)) {
        g_bReceiveCarnival = false;
        Tools::g_bShowCarnival = false;
    } else {
        Tools::g_bShowCarnival = true;
        g_bReceiveCarnival = true;
        char key[32];
        // Clears "LevelReward1" through "LevelReward54".
        for (int level = 1; level <= kLevelRewardCount; ++level) {
            std::snprintf(key, sizeof(key), "LevelReward%d", level);
            prefs->setIntegerForKey(key, 0);
        }
        if (DailyWindow* daily = DailyWindow::create(false)) {
            // The window gets a touch priority value below the 0 that the cover registers with,
            // and it sits above the layout at z 2.
            daily->setTouchPriority(-128);
            addChild(daily, 2);
        } else {
            VXLog("CoverScene: the daily sign-in window could not be made");
        }
    }

    playUIAnimation(kActionFile, "fengmian_test");

    // The guard keeps a second run of the callback from registering the handler twice.
    if (!mTouchRegistered) {
        VXDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
        mTouchRegistered = true;
    }
}

bool CoverScene::vxTouchBegan(VXTouch*, VXEvent*) {
    if (!mTouchRegistered) return false;
    Tools::playSound("voice/sound/modeBtnSound.caf");
    // Unregistering before the scene change means a second touch cannot start another replace.
    VXDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    mTouchRegistered = false;
    // If the mode scene cannot be built, the cover stays up with no touch handler, since
    // mTouchRegistered is already false.
    if (VXScene* mode = ModeScene::createScene())
        VXDirector::sharedDirector()->replaceScene(mode);
    else
        VXLog("CoverScene: the mode scene could not be built");
    return true;
}

void CoverScene::onExit() {
    // The dispatcher retains its handlers: a cover left another way must not stay registered.
    if (mTouchRegistered) {
        VXDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        mTouchRegistered = false;
    }
    BaseScene::onExit();
}

}  // namespace Tamber
