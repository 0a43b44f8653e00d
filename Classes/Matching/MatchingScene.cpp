/*
 * Shows the versus stake before the versus run. init stores the stake class and prize in Global,
 * then fills the character picture, the currency icon and the prize number. After the entrance
 * animation a random wait of 10 to 19 s is scheduled. WaitWorldScene then builds the run from the
 * selected character and game mode and fades to it.
 */
#include "Matching/MatchingScene.h"

#include <cstdio>
#include <cstdlib>

#include "Game/Global.h"
#include "Game/StartGame.h"
#include "Public/GlobalValues.h"
#include "Public/Structure.h"
#include "Public/Tools.h"
#include "VexaExtensions.h"

using namespace vexa;
using namespace vexa::ui;

namespace Tamber {

namespace {
const char* const kAnimationFile = "pk_Matchingstar.ExportJson";

}  // namespace

// The text buffer is reused for the role frame name and for the prize digits.
MatchingScene::MatchingScene() : mWaitSeconds(0) { mTextBuffer[0] = '\0'; }

VXScene* MatchingScene::createScene(Enumerate::GoodsClasses stakeClass, int prize) {
    return sceneOf(create(stakeClass, prize));
}

MatchingScene* MatchingScene::create(Enumerate::GoodsClasses stakeClass, int prize) {
    // On failure init's scene is deleted and null is returned; on success the scene is
    // autoreleased.
    MatchingScene* layer = new MatchingScene();
    if (layer->init(stakeClass, prize)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool MatchingScene::init(Enumerate::GoodsClasses stakeClass, int prize) {
    if (!BaseScene::init()) return false;
    // The end of the versus run reads the stake from here to pay the prize.
    Global::instance()->pkGoodsClass = stakeClass;
    Global::instance()->pkPrize = prize;

    mScreenIndex = Enumerate::kScreenMatching;
    SetSceneIndexToVector();
    addBackground("role_Bg.png");
    loadLayout("pk_Matchingstar.ExportJson");

    if (ImageView* role = dynamic_cast<ImageView*>(findWidget("Role"))) {
        // The frame name comes from SelectPerson, so for example 2 gives "role2".
        snprintf(mTextBuffer, sizeof(mTextBuffer), "role%d", SelectPerson);
        role->loadTexture(mTextBuffer, UI_TEX_TYPE_PLIST);
    } else {
        VXLog("MatchingScene: image Role is missing");
    }
    if (ImageView* type = dynamic_cast<ImageView*>(findWidget("type"))) {
        // Any other stake class leaves the layout's own icon.
        if (stakeClass == Enumerate::kGoodsGold) {
            type->loadTexture("goldIcon", UI_TEX_TYPE_PLIST);
        } else if (stakeClass == Enumerate::kGoodsDiamonds) {
            type->loadTexture("diamondIcon", UI_TEX_TYPE_PLIST);
        }
    } else {
        VXLog("MatchingScene: image type is missing");
    }
    if (LabelAtlas* num = dynamic_cast<LabelAtlas*>(findWidget("num"))) {
        // Written in decimal; 24 bytes hold any int.
        snprintf(mTextBuffer, sizeof(mTextBuffer), "%d", prize);
        num->setStringValue(mTextBuffer);
    } else {
        VXLog("MatchingScene: label num is missing");
    }
    return true;
}

void MatchingScene::onEnterTransitionDidFinish() {
    BaseScene::onEnterTransitionDidFinish();
    playUIAnimation(kAnimationFile, "pk_Matchingstar_in",
                    callfunc_selector(MatchingScene::entranceActionEndCallBack));
}

void MatchingScene::entranceActionEndCallBack() {
    playUIAnimation(kAnimationFile, "pk_Matchingstar_test");
    // rand() % 10 + 10 is 10..19 seconds; for example 7 gives 17.
    mWaitSeconds = rand() % 10 + 10;
    scheduleOnce(schedule_selector(MatchingScene::WaitWorldScene), static_cast<float>(mWaitSeconds));
}

void MatchingScene::WaitWorldScene(float dt) {
    (void)dt;
    Tools::playSound("voice/sound/PKResult.caf");
    Structure::GameInfo info;
    // The player type is SelectPerson minus one. A value outside Hero..Vorrimax runs as the hero
    // instead of being cast to an undefined player type.
    int character = SelectPerson - 1;
    if (character < Enumerate::kPlayerTypeHero || character > Enumerate::kPlayerTypeVorrimax) {
        VXLog("MatchingScene: selected character %d is out of range; the hero runs", SelectPerson);
        character = Enumerate::kPlayerTypeHero;
    }
    info.playerType = static_cast<Enumerate::PlayerType>(character);
    // The mode was set by the menu before this scene was reached.
    info.gameModel = static_cast<Enumerate::GameModel>(g_eGameSelectedMode);
    VXScene* run = StartGame::createScene(info);
    // If the run cannot be built, the scene stays on the matching screen with nothing left
    // scheduled.
    if (!run) {
        VXLog("MatchingScene: the run cannot be started");
        return;
    }
    // Crossfades into the run over 0.5 s.
    VXDirector::sharedDirector()->replaceScene(VXTransitionFade::create(0.5f, run));
}

}  // namespace Tamber
