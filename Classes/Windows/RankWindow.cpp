/*
 * Shows two ranking lists, by level and by world, switched by a pair of check boxes. init retains
 * an array holding one list view per tab, fills the lists from Tools::mRankForLevelVec and
 * Tools::mRankForWorldVec through fillList, and shows the level tab. checkBtnListener reselects
 * the touched box, clears the other box and calls changeListViewShow. That method shows and
 * enables only the list whose array index equals the tab value. The close button is wired only
 * after the enter transition, and closing empties the window.
 */
#include "Windows/RankWindow.h"

#include <cstdio>

#include "VexaExtensions.h"

#include "Public/Enumerate.h"
#include "Public/Tools.h"
#include "Public/WindowFrame.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace Tamber {

RankWindow::RankWindow() : m_closeBtn(nullptr), m_currentTab(kLevelRank), m_lists(nullptr) { m_text[0] = '\0'; }

// This pairs the retain taken in init.
RankWindow::~RankWindow() { VX_SAFE_RELEASE_NULL(m_lists); }

RankWindow* RankWindow::create() { return WindowFrame::created(new RankWindow()); }

bool RankWindow::init() {
    if (!TouchGroup::init()) return false;
    m_currentTab = kLevelRank;
    m_lists = VXArray::create();
    // Retained so the array lives as long as the window; the destructor releases it.
    m_lists->retain();

    // A failed load returns false after the array has been retained; the destructor still releases
    // it.
    if (!WindowFrame::loadLayout(this, "Rank.ExportJson")) return false;

    Widget* panel = getWidgetByName("RankPanel");
    if (!panel) VXLog("RankWindow: no \"RankPanel\"");
    static const char* const kTabBoxes[2] = {"LevelBtn", "LoopBtn"};
    for (int tab = 0; tab < 2; ++tab) {
        CheckBox* box = panel ? dynamic_cast<CheckBox*>(panel->getChildByName(kTabBoxes[tab])) : nullptr;
        if (!box) {
            VXLog("RankWindow: no \"%s\"", kTabBoxes[tab]);
            continue;
        }
        // A box's tag is its loop index; the listener compares it with the tab values, and
        // changeListViewShow compares the tab with the list index.
        box->setTag(tab);
        box->addEventListenerCheckBox(this, checkboxselectedeventselector(RankWindow::checkBtnListener));
        // Only the level box starts selected, matching the list shown at the end of init.
        box->setSelectedState(tab == kLevelRank);
    }

    m_closeBtn = panel ? dynamic_cast<Button*>(panel->getChildByName("closeBtn")) : nullptr;
    if (m_closeBtn) {
        m_closeBtn->setTag(Enumerate::kButtonClose);
    } else {
        VXLog("RankWindow: no \"closeBtn\"");
    }

    static const char* const kLists[2] = {"LevelList", "LevelList_0"};
    for (int tab = 0; tab < 2; ++tab) {
        ListView* list = panel ? dynamic_cast<ListView*>(panel->getChildByName(kLists[tab])) : nullptr;
        if (!list) {
            // An empty stand-in keeps the array in tab order.
            VXLog("RankWindow: no list \"%s\"", kLists[tab]);
            m_lists->addObject(ListView::create());
            continue;
        }
        m_lists->addObject(list);
        if (tab == kLevelRank) {
            initLevelRankList(list);
        } else {
            initWorldRankList(list);
        }
    }

    changeListViewShow(kLevelRank);
    return true;
}

void RankWindow::initLevelRankList(ListView* list) { fillList(list, Tools::mRankForLevelVec); }

void RankWindow::initWorldRankList(ListView* list) { fillList(list, Tools::mRankForWorldVec); }

void RankWindow::fillList(ListView* list, const std::vector<Structure::RankInfo>& rows) {
    if (!list) return;
    VXArray* items = list->getItems();
    const unsigned itemCount = items ? items->count() : 0;
    // Worked: 10 items and 12 rows fill items 0..9 and log. 12 items and 10 rows leave items 10
    // and 11 as laid out.
    if (itemCount < rows.size()) {
        VXLog("RankWindow: %u list items for %u rows; the rest are not shown", itemCount,
              static_cast<unsigned>(rows.size()));
    }
    for (unsigned i = 0; i < rows.size() && i < itemCount; ++i) {
        const Structure::RankInfo row = rows[i];
        Widget* item = dynamic_cast<Widget*>(items->objectAtIndex(i));
        if (!item) continue;
        if (LabelAtlas* place = dynamic_cast<LabelAtlas*>(item->getChildByName("mingci"))) {
            std::snprintf(m_text, sizeof(m_text), "%d", row.rank);
            place->setStringValue(m_text);
        }
        if (ImageView* head = dynamic_cast<ImageView*>(item->getChildByName("touxiang"))) {
            std::snprintf(m_text, sizeof(m_text), "head%d", static_cast<int>(row.style));
            head->loadTexture(m_text, UI_TEX_TYPE_PLIST);
        }
        if (Label* name = dynamic_cast<Label*>(item->getChildByName("mingzi"))) {
            // Through the row buffer: longer names are cut to 23 bytes.
            std::snprintf(m_text, sizeof(m_text), "%s", row.name.c_str());
            name->setText(m_text);
            // Every name gets the same fixed colour, whatever the layout set.
            name->setColor(vxc3(25, 114, 171));
        }
        if (LabelAtlas* score = dynamic_cast<LabelAtlas*>(item->getChildByName("defen"))) {
            std::snprintf(m_text, sizeof(m_text), "%d", row.score);
            score->setStringValue(m_text);
        }
    }
}

void RankWindow::changeListViewShow(CheckBoxTag tab) {
    if (!m_lists) return;
    for (unsigned i = 0; i < m_lists->count(); ++i) {
        ListView* list = dynamic_cast<ListView*>(m_lists->objectAtIndex(i));
        if (!list) continue;
        // The list at the tab's index becomes visible, touchable and enabled; every other list
        // loses all three.
        const bool shown = static_cast<int>(i) == static_cast<int>(tab);
        list->setVisible(shown);
        list->setTouchEnabled(shown);
        list->setEnabled(shown);
    }
}

void RankWindow::checkBtnListener(VXObject* sender, CheckBoxEventType type) {
    (void)type;
    CheckBox* box = dynamic_cast<CheckBox*>(sender);
    if (!box) return;
    Tools::playSound("voice/sound/triggerShopBtnSound.caf");
    const int tag = box->getTag();
    // Tags that are neither tab are ignored, after the sound has played.
    if (tag != kLevelRank && tag != kWorldRank) return;
    if (tag == m_currentTab) {
        // The shown tab cannot be switched off.
        box->setSelectedState(true);
        return;
    }
    m_currentTab = static_cast<CheckBoxTag>(tag);
    box->setSelectedState(true);
    // The other box is found by name among the touched box's siblings.
    if (Widget* other = box->getParent() ? dynamic_cast<Widget*>(box->getParent()) : nullptr) {
        if (CheckBox* otherBox = dynamic_cast<CheckBox*>(other->getChildByName(tag == kLevelRank ? "LoopBtn" : "LevelBtn"))) {
            otherBox->setSelectedState(false);
        }
    }
    changeListViewShow(m_currentTab);
}

void RankWindow::onEnterTransitionDidFinish() {
    TouchGroup::onEnterTransitionDidFinish();
    WindowFrame::playAnimation("Rank.ExportJson", "show");
    // Wired here rather than in init, so closing works only after the entry transition is done.
    if (m_closeBtn) {
        m_closeBtn->setTouchEnabled(true);
        m_closeBtn->addTouchEventListener(this, toucheventselector(RankWindow::touchCallBack));
    }
}

void RankWindow::touchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Widget* button = dynamic_cast<Widget*>(sender);
    if (!button || button->getTag() != Enumerate::kButtonClose) return;
    Tools::playSound("voice/sound/triggerShopBtnSound.caf");
    setTouchEnabled(false);
    // Cleared before the children go, because the button is one of them.
    m_closeBtn = nullptr;
    removeAllChildrenWithCleanup(true);
}

}  // namespace Tamber
