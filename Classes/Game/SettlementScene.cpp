/*
 * Builds the whole settlement in init. It stops the music, loads the background and layout, and
 * picks the best-score key, mode animation and lollipop key from g_eGameSelectedMode. It then
 * computes and saves the best score, gold and lollipops, and advances the daily task, all before
 * the buttons are hooked up. The end of the opening action calls ActionCallBack, which plays the
 * follow-up and, when init set m_newRecord, the record animation. The buttons only clear Global's
 * runState and route back to a menu by mode.
 */
#include "Game/SettlementScene.h"

#include <cstdlib>

#include "VexaExtensions.h"
#include "SimpleAudioEngine.h"
#include "Studio/Action/ActionManager.h"
#include "Studio/Action/ActionObject.h"

#include "Game/Global.h"
#include "Game/MenuRoute.h"
#include "Game/RunEffects.h"
#include "Game/TaskStatistics.h"
#include "Public/GlobalValues.h"
#include "Public/Tools.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace {

const char* const kAnimationFile = "win.ExportJson";

// A missing action is skipped silently, and done then never runs.
void playNamed(const char* name, VXCallFunc* done = nullptr) {
    ActionObject* action = ActionManager::shareManager()->getActionByName(kAnimationFile, name);
    if (!action) return;
    if (done) {
        action->play(done);
    } else {
        action->play();
    }
}

// A key that was never saved reads as 0.
int savedInt(const char* key) { return VXUserDefault::sharedUserDefault()->getIntegerForKey(key, 0); }

}  // namespace

SettlementScene::SettlementScene() : m_bestScore(0), m_newRecord(false), m_goldBonus(0), m_gold(0) {}

SettlementScene::~SettlementScene() {}

VXScene* SettlementScene::createScene() {
    VXScene* scene = VXScene::create();
    SettlementScene* layer = create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

SettlementScene* SettlementScene::create() {
    SettlementScene* layer = new SettlementScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool SettlementScene::init() {
    if (!TouchGroup::init()) return false;
    m_newRecord = false;
    m_goldBonus = 0;
    VexaSound::SimpleAudioEngine::sharedEngine()->stopBackgroundMusic(false);

    if (VXSprite* background = VXSprite::create("roleBg.jpg")) {
        background->setPosition(VXPoint(400, 240));
        addChild(background, -100);
    }
    if (Widget* root = GUIReader::shareReader()->widgetFromJsonFile("Interface/win.ExportJson")) {
        addWidget(root);
    }
    playNamed("win_in", VXCallFunc::create(this, callfunc_selector(SettlementScene::ActionCallBack)));

    const char* key = "";
    // Mode 3 has a score key but no lollipop key. Modes other than 1 to 3 have neither.
    const char* lollipopKey = nullptr;
    switch (g_eGameSelectedMode) {
        case 1:
            key = "MaxAdvanceScore";
            playNamed("win_mode_1");
            lollipopKey = "LevelReward52";
            break;
        case 2:
            key = "MaxStandardScore";
            playNamed("win_mode_2");
            lollipopKey = "LevelReward53";
            break;
        case 3:
            key = "MaxWorldScore";
            playNamed("win_mode_3");
            break;
        default:
            break;
    }
    // Each lollipop key pays out while its saved count is below 3, so after counts 0, 1 and 2 it
    // stops. Each payout grants 1 or 2 lollipops.
    if (lollipopKey && savedInt(lollipopKey) < 3) {
        addLollyCount(rand() % 2 + 1);
        Tamber::Tools::saveAndAdd(lollipopKey, 1);
    }

    Widget* board = getWidgetByName("PointBoard");
    // Writes value in decimal into the named atlas label of PointBoard. A missing board or label
    // is skipped. 16 characters hold any int.
    auto show = [board](const char* name, int value) {
        Widget* label = board ? board->getChildByName(name) : nullptr;
        if (!label) return;
        char text[16];
        snprintf(text, sizeof(text), "%d", value);
        static_cast<LabelAtlas*>(label)->setStringValue(text);
    };

    m_bestScore = savedInt(key);
    // Only a strictly higher score is a record. For example, with a best of 500 and 500 points,
    // 500 is shown and no record is flagged.
    if (g_nCurrentPoints > m_bestScore) {
        m_newRecord = true;
        // A mode without a best-score key (never run by the menus) saves nothing.
        if (*key) VXUserDefault::sharedUserDefault()->setIntegerForKey(key, g_nCurrentPoints);
        show("MaxPoints", g_nCurrentPoints);
    } else {
        show("MaxPoints", m_bestScore);
    }
    show("ShowTime", g_nCurrentPoints);
    show("Distance", g_nCurrentDistance);

    char attribute[40];
    snprintf(attribute, sizeof(attribute), "Pet%d_BaseAttribute_6", SelectPerson);
    // The saved attribute is read in hundredths (20 → 0.2), plus 1 when FightPetIndex is 2. Any
    // non-zero sum gives the flat 0.15 bonus below.
    float s = static_cast<float>(savedInt(attribute)) / 100.0f +
              (savedInt("FightPetIndex") == 2 ? 1.0f : 0.0f);
    m_goldBonus = s != 0.0f ? 0.15f : 0.0f;
    // One gold per 300 points, plus the bonus, truncated. For example, 3000 points gives base 10,
    // and 10 + 1.5 = 11.5 becomes 11 gold.
    int base = g_nCurrentPoints / 300;
    m_gold = static_cast<int>(static_cast<float>(base) + static_cast<float>(base) * m_goldBonus);
    show("Charge", m_gold);
    // The gold is added to the saved total at once, whichever button is tapped later.
    Tamber::Tools::saveAndAdd("GoldNumber", m_gold);

    Tamber::TaskStatistics task(g_nDailyTaskMaxCount);
    int mode = g_eGameSelectedMode;
    // Advances the daily task at most once, when its kind matches one of four mode-and-threshold
    // pairs. Three of the pairs test this run's gold and one tests the distance.
    if ((task.taskKind == 13 && mode == 1 && m_gold >= 20) ||
        (task.taskKind == 14 && mode == 2 && m_gold >= 40) ||
        (task.taskKind == 21 && mode == 1 && m_gold >= 200) ||
        (task.taskKind == 22 && mode == 2 && g_nCurrentDistance >= 3500)) {
        task.addTaskNum();
    }

    static const char* const buttons[] = {"continue", "BeStronger"};
    for (const char* name : buttons) {
        if (Widget* button = getWidgetByName(name)) {
            button->addTouchEventListener(this, toucheventselector(SettlementScene::buttonCallBack));
        }
    }
    return true;
}

void SettlementScene::ActionCallBack() {
    // Without a new record, only win_test plays.
    playNamed("win_test");
    if (m_newRecord) playNamed("win_highest");
}

void SettlementScene::addLollyCount(int n) {
    // Falls back to a blank sprite when the frame is missing, so the label and actions still
    // apply.
    VXSprite* lolly = RunEffects::sprite("getLolly.png");
    lolly->setPosition(VXPoint(400, 288));
    char text[16];
    snprintf(text, sizeof(text), "X %d", n);
    VXLabelTTF* label = VXLabelTTF::create(text, "", 24);
    if (label) {
        const VXSize& size = lolly->getContentSize();
        // Places the label 10 units right of the icon, centred on it vertically. Half the label's
        // width is added because its position is its centre.
        label->setPosition(VXPoint(size.width + 10 + label->getContentSize().width / 2,
                                   size.height / 2));
        lolly->addChild(label);
    }
    lolly->setScale(0);
    // Pops in from scale 0 over 0.3 s, holds for 2 s, rises 80 while fading over 0.8 s, then
    // removes itself after about 3.1 s in all.
    lolly->runAction(VXSequence::create(
        VXScaleTo::create(0.3f, 1.0f), VXDelayTime::create(2.0f),
        VXSpawn::create(VXMoveBy::create(0.8f, VXPoint(0, 80)), VXFadeOut::create(0.8f), nullptr),
        VXRemoveSelf::create(true), nullptr));
    addChild(lolly, 10000000);
    // The saved lollipop count grows by the same n that is shown.
    Tamber::Tools::saveAndAdd("Lollipop", n);
}

void SettlementScene::buttonCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED || !sender) return;
    Tamber::Tools::playSound("voice/sound/otherBtnSound.caf");
    // The menu music starts before the scene is replaced.
    Tamber::Tools::playMusic("voice/music/lotteryLoopMusic.caf", true);
    std::string name = static_cast<Widget*>(sender)->getName();
    if (name == "continue") {
        // runState is cleared even for a mode outside 1 to 3. In that case no route follows, and
        // the screen stays.
        Global::instance()->runState = 0;
        if (g_eGameSelectedMode == 3) {
            MenuRoute::replaceWith(MenuRoute::kVersusLobby);
        } else if (g_eGameSelectedMode == 1 || g_eGameSelectedMode == 2) {
            MenuRoute::replaceWith(MenuRoute::kReady);
        }
    } else if (name == "BeStronger") {
        Global::instance()->runState = 0;
        MenuRoute::replaceWith(MenuRoute::kRoles);
    }
}
