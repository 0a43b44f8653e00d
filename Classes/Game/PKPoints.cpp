/*
 * Builds the versus verdict layer from a result type and a PKInfo, choosing one of two exported UI
 * layouts and its intro animation. Type 0 loads the matching-end layout and arms its button only
 * after the scene transition ends. Other types load the win/lost layout, pay the stake's prize
 * unless the type is 2, and write both players' points into two atlas labels. Each intro animation
 * reports to ActionCallBack, which starts a follow-on animation and, for the win/lost layout, arms
 * the confirm button that leads to the settlement scene.
 */
#include "Game/PKPoints.h"

#include "VexaExtensions.h"
#include "Studio/Action/ActionManager.h"
#include "Studio/Action/ActionObject.h"

#include "Game/Global.h"
#include "Game/MenuRoute.h"
#include "Game/SettlementScene.h"
#include "Public/Tools.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace {

// Looks the action up by file and name and does nothing when it is unknown, so a missing animation
// never stops the verdict from showing; done, when given, is passed to play.
void playNamed(const char* file, const char* name, VXCallFunc* done = nullptr) {
    ActionObject* action = ActionManager::shareManager()->getActionByName(file, name);
    if (!action) return;
    if (done) {
        action->play(done);
    } else {
        action->play();
    }
}

}  // namespace

PKPoints::PKPoints() : m_type(static_cast<Enumerate::PKResultType>(0)) {}

PKPoints::~PKPoints() {}

// If create fails, the scene is still returned, only empty.
VXScene* PKPoints::createScene(Enumerate::PKResultType type, Structure::PKInfo info) {
    VXScene* scene = VXScene::create();
    PKPoints* layer = create(type, info);
    if (scene && layer) scene->addChild(layer);
    return scene;
}

PKPoints* PKPoints::create(Enumerate::PKResultType type, Structure::PKInfo info) {
    PKPoints* layer = new PKPoints();
    if (layer->init(type, info)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool PKPoints::init(Enumerate::PKResultType type, Structure::PKInfo info) {
    if (!TouchGroup::init()) return false;
    m_type = type;
    m_info = info;
    // The callback is made before the branch so that the intro animations of both layouts report
    // to ActionCallBack.
    VXCallFunc* done = VXCallFunc::create(this, callfunc_selector(PKPoints::ActionCallBack));
    // Type 0 shows only the matching-end layout, which has no points labels, and pays nothing.
    if (type == 0) {
        if (Widget* root =
                GUIReader::shareReader()->widgetFromJsonFile("Interface/pk_Matchingend.ExportJson")) {
            addWidget(root);
        }
        playNamed("pk_Matchingend.ExportJson", "pk_Matchingend_in", done);
        return true;
    }
    if (Widget* root = GUIReader::shareReader()->widgetFromJsonFile("Interface/pk_win_lost.ExportJson")) {
        addWidget(root);
    }
    // Type 2 plays the lost animation and pays nothing; any other non-zero type plays the win
    // animation and credits pkPrize at once, to the saved diamond count for pkGoodsClass 3, to
    // gold for 2, and to nothing for any other class.
    if (type == 2) {
        playNamed("pk_win_lost.ExportJson", "pk_lost", done);
    } else {
        playNamed("pk_win_lost.ExportJson", "pk_win", done);
        Global* global = Global::instance();
        if (global->pkGoodsClass == 3) {
            Tamber::Tools::saveAndAdd("DiamondNumber", global->pkPrize);
        } else if (global->pkGoodsClass == 2) {
            Tamber::Tools::saveAndAdd("GoldNumber", global->pkPrize);
        }
    }
    // btn_6 holds the runner's own points and btn_8 the opponent's; a missing holder or AtlasLabel
    // child is skipped. Sixteen bytes fit any int, since -2147483648 takes 11 characters plus the
    // terminator.
    static const char* const holders[2] = {"btn_6", "btn_8"};
    int points[2] = {m_info.selfPoints, m_info.pkerPoints};
    for (int i = 0; i < 2; ++i) {
        Widget* holder = getWidgetByName(holders[i]);
        Widget* label = holder ? holder->getChildByName("AtlasLabel") : nullptr;
        if (!label) continue;
        char text[16];
        snprintf(text, sizeof(text), "%d", points[i]);
        static_cast<LabelAtlas*>(label)->setStringValue(text);
    }
    return true;
}

void PKPoints::onEnterTransitionDidFinish() {
    TouchGroup::onEnterTransitionDidFinish();
    // Only the matching-end layout arms btn_9 here, once the transition has finished; the win/lost
    // layout arms its button in ActionCallBack.
    if (m_type != 0) return;
    if (Widget* button = getWidgetByName("btn_9")) {
        button->addTouchEventListener(this, toucheventselector(PKPoints::BtnCallBack));
    }
}

void PKPoints::ActionCallBack() {
    if (m_type == 0) {
        playNamed("pk_Matchingend.ExportJson", "pk_Matchingend_test");
        return;
    }
    playNamed("pk_win_lost.ExportJson", "pk_win_test");
    if (Widget* button = getWidgetByName("btn_confirm")) {
        button->addTouchEventListener(this, toucheventselector(PKPoints::BtnCallBack));
    }
}

// Only a touch that ends acts; other touch events are ignored, and either layout's button leads to
// the settlement scene.
void PKPoints::BtnCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED || !sender) return;
    Tamber::Tools::playSound("voice/sound/otherBtnSound.caf");
    std::string name = static_cast<Widget*>(sender)->getName();
    if (name == "btn_9" || name == "btn_confirm") MenuRoute::replaceWith(SettlementScene::createScene());
}
