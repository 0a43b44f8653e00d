/*
 * Shows a revive offer loaded from its JSON layout, plays a three-step opening sequence, and
 * listens to two buttons. The close button ends the run through the game scene. The free button
 * starts an interaction whose success callback, chargeSuccess, revives the player, counts a daily
 * task step, resumes the director and removes the window. Both exits share m_closed, so whichever
 * comes first wins and anything after it is ignored. m_step counts the opening steps that have
 * ended.
 */
#include "Game/Revive.h"

#include "VexaExtensions.h"
#include "Studio/Action/ActionManager.h"
#include "Studio/Action/ActionObject.h"

#include "Game/GameScene.h"
#include "Game/Player.h"
#include "Game/TaskStatistics.h"
#include "Public/GlobalValues.h"
#include "Public/Tools.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace {

// Looks the named action up in fuhuo.ExportJson and plays it, calling done on target when it ends.
// A missing action plays nothing and never calls back, so a chain of steps stops there.
void playStep(const char* name, VXObject* target, SEL_CallFunc done) {
    ActionObject* action = ActionManager::shareManager()->getActionByName("fuhuo.ExportJson", name);
    if (action) action->play(VXCallFunc::create(target, done));
}

}  // namespace

Revive::Revive() : m_step(0), m_closed(false) {}

Revive::~Revive() {}

Revive* Revive::create() {
    Revive* window = new Revive();
    if (window->init()) {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

bool Revive::init() {
    if (!TouchGroup::init()) return false;
    m_step = 0;
    m_closed = false;
    if (Widget* root = GUIReader::shareReader()->widgetFromJsonFile("Interface/fuhuo.ExportJson")) {
        addWidget(root);
    }
    // Starts the chain: fuhuo_in ends (m_step 1) → fuhuo_num, which ends (m_step 2) → num0_in,
    // which ends (m_step 3) → nothing more.
    playStep("fuhuo_in", this, callfunc_selector(Revive::ActionCallBack));
    if (Widget* panel = getWidgetByName("fuhuo_panel")) {
        static const char* const buttons[] = {"free_fuhuo_btn", "closeBtn"};
        for (const char* name : buttons) {
            if (Widget* button = panel->getChildByName(name)) {
                button->addTouchEventListener(this, toucheventselector(Revive::btnCallBack));
            }
        }
    }
    return true;
}

void Revive::ActionCallBack() {
    m_step += 1;
    if (m_step == 1) {
        playStep("fuhuo_num", this, callfunc_selector(Revive::ActionCallBack));
    } else if (m_step == 2) {
        playStep("num0_in", this, callfunc_selector(Revive::ActionCallBack));
    }
}

void Revive::btnCallBack(VXObject* sender, TouchEventType type) {
    // Only the finished touch counts. After m_closed is set, both buttons stay silent.
    if (type != TOUCH_EVENT_ENDED || !sender || m_closed) return;
    Tamber::Tools::playSound("voice/sound/otherBtnSound.caf");
    std::string name = static_cast<Widget*>(sender)->getName();
    if (name == "closeBtn") {
        // A second tap before the removal must not end the run twice.
        m_closed = true;
        // Without a scene, no game-over call is made, but the window still removes itself.
        if (GameScene* scene = GameScene::shareGameScene()) scene->callBackGameOver();
        runAction(VXRemoveSelf::create(true));
    } else if (name == "free_fuhuo_btn") {
        // m_closed stays false here, so close can still be tapped while this interaction is
        // pending. If it is, the later success is dropped.
        Tamber::Tools::StartInteractionForIOS(
            static_cast<Enumerate::PricingPoint>(0),
            VXCallFunc::create(this, callfunc_selector(Revive::chargeSuccess)), nullptr, false,
            true);
    }
}

void Revive::chargeSuccess() {
    // Drops a success that arrives after close, or a second one.
    if (m_closed) return;
    m_closed = true;
    Player* player = Player::sharePlayer();
    if (player) player->setPlayerRevive();
    // The daily task counts this revive only for kinds 15, 16 and 25.
    Tamber::TaskStatistics task(g_nDailyTaskMaxCount);
    if (task.taskKind == 15 || task.taskKind == 16 || task.taskKind == 25) task.addTaskNum();
    // The director is resumed before the player relives. The removal at the end is an action, so
    // it takes effect on a later frame.
    VXDirector::sharedDirector()->resume();
    if (player) {
        player->doRelive();
        player->changeToPoints();
    }
    runAction(VXRemoveSelf::create(true));
}
