/*
 * Shows a level task's result. init reads Global's stars and missionIndex. On a win it unlocks the
 * next level and saves the star count, both in user defaults and in the tools' level table, then
 * plays the win action. On a loss it plays the lost action with m_step preset to 4. Each chained
 * action ends in callBack, which advances m_step and plays the next stage: one per earned star,
 * then the task-complete stage. At step 5 it hooks up the two buttons, so they respond only once
 * the sequence has run. particle, scheduled at step 1, adds a short firework every 0.8 s.
 */
#include "Game/TaskResult.h"

#include <cstdlib>

#include "VexaExtensions.h"
#include "Studio/Action/ActionManager.h"
#include "Studio/Action/ActionObject.h"

#include "Game/Global.h"
#include "Game/MenuRoute.h"
#include "Public/GlobalValues.h"
#include "Public/Tools.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

TaskResult::TaskResult() : m_step(0), m_stars(0) {}

TaskResult::~TaskResult() {}

TaskResult* TaskResult::create() {
    TaskResult* window = new TaskResult();
    if (window->init()) {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

// Chained actions call callBack when they end. A missing action ends the chain, and the buttons
// are then never hooked up.
void TaskResult::play(const char* name, bool chained) {
    ActionObject* action =
        ActionManager::shareManager()->getActionByName("guoguanrenwu_2.ExportJson", name);
    if (!action) return;
    if (chained) {
        action->play(VXCallFunc::create(this, callfunc_selector(TaskResult::callBack)));
    } else {
        action->play();
    }
}

bool TaskResult::init() {
    if (!TouchGroup::init()) return false;
    m_step = 0;
    m_stars = 0;
    if (Widget* root =
            GUIReader::shareReader()->widgetFromJsonFile("Interface/guoguanrenwu_2.ExportJson")) {
        addWidget(root);
    }

    Global* global = Global::instance();
    if (global->stars != 0) {
        Tamber::Tools::playSound("voice/sound/settlementWin.caf");
        m_stars = global->stars;
        int level = global->missionIndex;
        std::vector<Structure::LevelInfo>& levels = Tamber::Tools::mLevelInfoVec;
        VXUserDefault* saved = VXUserDefault::sharedUserDefault();
        char key[32];
        // Only missions below 51 unlock a following level, saved under "Level" + (level + 1) +
        // "Active".
        if (level < 51) {
            snprintf(key, sizeof(key), "Level%dActive", level + 1);
            saved->setBoolForKey(key, true);
            // Level n + 1 is record n of the in-memory table (first level at 0).
            if (level >= 0 && static_cast<size_t>(level) < levels.size()) levels[level].active = true;
        }
        // The star count is saved under the mission's own number, but the table holds it at record
        // level − 1 (for example, level 3 → record 2).
        snprintf(key, sizeof(key), "Level%dStarNum", level);
        saved->setIntegerForKey(key, m_stars);
        if (level >= 1 && static_cast<size_t>(level) <= levels.size()) {
            levels[level - 1].starNum = m_stars;
        }
        play("guoguanrenwu_win", true);
    } else {
        Tamber::Tools::playSound("voice/sound/settlementFaild.caf");
        play("guoguanrenwu_lost", true);
        // After a loss, the lost action's end raises m_step to 5, so it skips every star stage and
        // goes straight to the buttons.
        m_step = 4;
    }

    static const char* const goals[4] = {"renwu2", "renwu4", "renwu3", "renwu1"};
    Widget* panel = getWidgetByName("renwu_panel");
    // goals is indexed by g_eTaskMode. A mode outside 0 to 3 shows no goal.
    if (panel && g_eTaskMode >= 0 && g_eTaskMode < 4) {
        if (Widget* goal = panel->getChildByName(goals[g_eTaskMode])) {
            goal->setVisible(true);
            if (Widget* label = goal->getChildByName("AtlasLabel")) {
                char text[16];
                snprintf(text, sizeof(text), "%d", g_nTaskNum);
                static_cast<LabelAtlas*>(label)->setStringValue(text);
            }
        }
    }
    return true;
}

void TaskResult::callBack() {
    m_step += 1;
    // Stages beyond the stars earned jump to 4. With 1 star: step 1 is star 1, step 2 becomes 4
    // (complete), then 5 (buttons). With 3 stars: 1, 2, 3, 4, 5 in turn. Steps above 5 do nothing.
    if (m_stars > 0 && m_step > m_stars && m_step < 4) m_step = 4;
    switch (m_step) {
        case 1: {
            Tamber::Tools::playSound("voice/sound/star1.caf");
            play("guoguanrenwu_test", false);
            if (Widget* image = getWidgetByName("Image_90")) {
                if (VXParticleSystemQuad* burst =
                        VXParticleSystemQuad::create("Interface/guoguanrenwu/quan02_1.plist")) {
                    image->addNode(burst);
                }
            }
            // Repeats every 0.8 s for as long as the window runs. Nothing here unschedules it.
            schedule(schedule_selector(TaskResult::particle), 0.8f);
            play("guoguanrenwu_win1", true);
            break;
        }
        case 2:
            Tamber::Tools::playSound("voice/sound/star2.caf");
            play("guoguanrenwu_win2", true);
            break;
        case 3:
            Tamber::Tools::playSound("voice/sound/star3.caf");
            play("guoguanrenwu_win3", true);
            break;
        case 4:
            Tamber::Tools::playSound("voice/sound/CompleteTask.caf");
            play("guoguanrenwu_win4", true);
            break;
        case 5:
            if (Widget* panel = getWidgetByName("renwu_panel")) {
                static const char* const buttons[] = {"btn_countie", "btn_strong"};
                for (const char* name : buttons) {
                    if (Widget* button = panel->getChildByName(name)) {
                        button->addTouchEventListener(this,
                                                      toucheventselector(TaskResult::btnCallBack));
                    }
                }
            }
            break;
        default:
            break;
    }
}

void TaskResult::particle(float) {
    Widget* panel = getWidgetByName("renwu_panel");
    VXParticleSystemQuad* firework = VXParticleSystemQuad::create("map/plists/xingxingbaopo.plist");
    if (!panel || !firework) return;
    // x lies in −399 to 399 and y in 0 to 239, relative to the panel.
    int x = (rand() % 800) / 2;
    if (rand() % 2 == 1) x = -x;
    int y = (rand() % 480) / 2;
    firework->setPosition(VXPoint(static_cast<float>(x), static_cast<float>(y)));
    // Each firework removes itself after 0.6 s.
    firework->runAction(
        VXSequence::create(VXDelayTime::create(0.6f), VXRemoveSelf::create(true), nullptr));
    panel->addNode(firework);
}

void TaskResult::btnCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED || !sender) return;
    Tamber::Tools::playSound("voice/sound/otherBtnSound.caf");
    Tamber::Tools::playMusic("voice/music/lotteryLoopMusic.caf", true);
    std::string name = static_cast<Widget*>(sender)->getName();
    if (name == "btn_countie") {
        // Continue leads to the level map, and the other button leads to the roles menu.
        MenuRoute::replaceWith(MenuRoute::kLevelMap);
    } else if (name == "btn_strong") {
        MenuRoute::replaceWith(MenuRoute::kRoles);
    }
}
