/*
 * Shows the controls guide. init loads the layout and plays "in"; calcAction marks it ready 3 s
 * later and plays the prompt. A tap after that plays "out" before ActionFunc removes the guide,
 * stores isGuide and resumes the run scene's actions.
 */
#include "GameGuide.h"

#include "Game/GameScene.h"
#include "Public/Tools.h"
#include "Studio/Action/ActionManager.h"
#include "Studio/Action/ActionObject.h"
#include "Studio/Reader/GUIReader.h"
#include "actions/VXActionInstant.h"
#include "support/user_default/VXUserDefault.h"

USING_NS_VX;
using namespace vexa::ui;
using namespace vexa::extension;

namespace {
const char* const kLayout = "map/UI/NewGuide.ExportJson";
const char* const kAnimations = "NewGuide.ExportJson";

ActionObject* animation(const char* name) { return ActionManager::shareManager()->getActionByName(kAnimations, name); }
}  // namespace

GameGuide::GameGuide() : ready(false) {}

GameGuide::~GameGuide() {}

GameGuide* GameGuide::create() {
    GameGuide* guide = new GameGuide();
    if (guide->init()) {
        guide->autorelease();
        return guide;
    }
    delete guide;
    return nullptr;
}

bool GameGuide::init() {
    if (!TouchGroup::init()) return false;
    ready = false;
    Widget* root = GUIReader::shareReader()->widgetFromJsonFile(kLayout);
    if (root) {
        addWidget(root);
    } else {
        VXLog("Tamber: the guide layout %s is missing", kLayout);
    }
    Widget* button = getWidgetByName("guide_button");
    if (button) button->addTouchEventListener(this, toucheventselector(GameGuide::btnCallBack));
    if (ActionObject* in = animation("in")) in->play();
    scheduleOnce(schedule_selector(GameGuide::calcAction), 3.0f);
    return true;
}

void GameGuide::calcAction(float) {
    ready = true;
    if (ActionObject* prompt = animation("cotinue")) prompt->play();
}

void GameGuide::btnCallBack(VXObject*, TouchEventType type) {
    // Taps in the first 3 s are ignored; without an out animation the guide ends at once.
    if (!ready || type != TOUCH_EVENT_ENDED) return;
    ActionObject* out = animation("out");
    if (out)
        out->play(VXCallFunc::create(this, callfunc_selector(GameGuide::ActionFunc)));
    else
        ActionFunc();
}

void GameGuide::ActionFunc() {
    // The removal is queued as an action, so the flag is stored and the run resumed within this
    // call, before the guide leaves.
    runAction(VXRemoveSelf::create(true));
    VXUserDefault::sharedUserDefault()->setBoolForKey("isGuide", true);
    GameScene* run = GameScene::shareGameScene();
    if (run) Tamber::Tools::ResumeAllActions(run);
}
