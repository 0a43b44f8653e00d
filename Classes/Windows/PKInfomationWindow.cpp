/*
 * Lists the player's versus results in a layout list and opens one result on request. init loads
 * the layout, wires the close button and fills one list row per entry of Tools::mPKResultVec
 * through modifyChildResultInfo. That method also records a heap PKInfomation under the row's
 * name. A finished row's result button calls showPKResultWindow, which finds the record by row
 * name and asks the WorldScene parent to show the result one z-order above this window. The entry
 * animation is retained in mEntryAction so that close and the destructor can stop and release it.
 */
#include "Windows/PKInfomationWindow.h"

#include <cstdio>

#include "PKInfomation.h"
#include "Public/Enumerate.h"
#include "Public/Tools.h"
#include "Public/WindowFrame.h"
#include "Studio/Action/ActionManager.h"
#include "Studio/Action/ActionObject.h"
#include "World/WorldScene.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace Tamber {

namespace {
const char* const kLayoutFile = "Interface/pk_xinxi.ExportJson";
const char* const kAnimationFile = "pk_xinxi.ExportJson";
}  // namespace

PKInfomationWindow::PKInfomationWindow() : mResultList(nullptr), mItems(nullptr), mEntryAction(nullptr) {
    mStringBuffer[0] = '\0';
}

PKInfomationWindow::~PKInfomationWindow() {
    if (mEntryAction) {
        mEntryAction->stop();
        // This pairs the retain taken in onEnterTransitionDidFinish.
        mEntryAction->release();
    }
    // The window owns each record; close leaves them in place, and they are deleted here.
    for (PKInfomation* info : mPKInfoVec) delete info;
}

PKInfomationWindow* PKInfomationWindow::create() { return WindowFrame::created(new PKInfomationWindow()); }

bool PKInfomationWindow::init() {
    if (!TouchGroup::init()) return false;
    Widget* root = GUIReader::shareReader()->widgetFromJsonFile(kLayoutFile);
    // Records from any earlier init are dropped so that no row is recorded twice.
    for (PKInfomation* info : mPKInfoVec) delete info;
    mPKInfoVec.clear();
    if (!root) {
        VXLog("PKInfomationWindow: layout %s is missing", kLayoutFile);
        // Returns true anyway, so the window exists but stays empty.
        return true;
    }
    addWidget(root);

    Widget* panel = getWidgetByName("panel");
    if (Button* close = WindowFrame::childAs<Button>(panel, "closeBtn")) {
        close->setTag(Enumerate::kButtonClose);
        close->setTouchEnabled(true);
        close->addTouchEventListener(this, toucheventselector(PKInfomationWindow::buttonTouchCallBack));
    }
    mResultList = WindowFrame::childAs<ListView>(panel, "resultList");
    mItems = mResultList ? mResultList->getItems() : nullptr;
    // Without the list's item array there is nothing to fill.
    if (!mItems) return true;

    // One result per laid-out row; rows beyond the results stay as the layout has them.
    const unsigned rows = mItems->count();
    const unsigned results = static_cast<unsigned>(Tools::mPKResultVec.size());
    if (rows > results) VXLog("PKInfomationWindow: %u rows but only %u results", rows, results);
    // Worked: 6 rows and 4 results fill rows 0..3 and log the shortfall. 4 rows and 6 results fill
    // all four rows and leave the last two results unshown, without a log.
    for (unsigned i = 0; i < rows && i < results; ++i) {
        ImageView* row = dynamic_cast<ImageView*>(static_cast<VXObject*>(mItems->objectAtIndex(i)));
        if (!row) {
            VXLog("PKInfomationWindow: row %u is not an image", i);
            continue;
        }
        modifyChildResultInfo(Tools::mPKResultVec[i], row);
    }
    return true;
}

void PKInfomationWindow::onEnterTransitionDidFinish() {
    TouchGroup::onEnterTransitionDidFinish();
    ActionObject* action = ActionManager::shareManager()->getActionByName(kAnimationFile, "pk_xinxi_in");
    if (!action) {
        VXLog("PKInfomationWindow: animation pk_xinxi_in is missing");
        return;
    }
    // Retained before any older action is released, so replacing an action with the same object
    // keeps it alive.
    action->retain();
    if (mEntryAction) mEntryAction->release();
    mEntryAction = action;
    action->play();
}

void PKInfomationWindow::modifyChildResultInfo(Structure::PKResult result, ImageView* row) {
    if (!row) return;
    // Recorded before the child lookups, so a row can be found by showPKResultWindow even when its
    // widgets are missing.
    mPKInfoVec.push_back(new PKInfomation(row->getName(), result));

    ImageView* head = WindowFrame::childAs<ImageView>(row, "head");
    Label* name = WindowFrame::childAs<Label>(row, "name");
    ImageView* type = WindowFrame::childAs<ImageView>(row, "type");
    LabelAtlas* num = WindowFrame::childAs<LabelAtlas>(row, "num");
    Button* resultBtn = WindowFrame::childAs<Button>(row, "result");
    ImageView* wait = WindowFrame::childAs<ImageView>(row, "wait");

    if (resultBtn) {
        resultBtn->setTag(Enumerate::kButtonPKResultRow);
        resultBtn->addTouchEventListener(this, toucheventselector(PKInfomationWindow::buttonTouchCallBack));
    }
    if (head) {
        snprintf(mStringBuffer, sizeof(mStringBuffer), "head%d", static_cast<int>(result.style));
        head->loadTexture(mStringBuffer, UI_TEX_TYPE_PLIST);
    }
    // A null name shows as empty text.
    if (name) name->setText(result.name ? result.name : "");
    if (type) {
        // Other stake kinds keep the layout's icon.
        if (result.stakeClass == Enumerate::kGoodsGold) {
            type->loadTexture("goldIcon", UI_TEX_TYPE_PLIST);
        } else if (result.stakeClass == Enumerate::kGoodsDiamonds) {
            type->loadTexture("diamondIcon", UI_TEX_TYPE_PLIST);
        }
    }
    if (num) {
        snprintf(mStringBuffer, sizeof(mStringBuffer), "%d", result.stakeNumber);
        num->setStringValue(mStringBuffer);
    }
    // An unfinished match shows the wait image and a disabled result button; a finished match
    // shows the reverse.
    if (wait) wait->setEnabled(!result.isFinished);
    if (resultBtn) resultBtn->setEnabled(result.isFinished);
}

void PKInfomationWindow::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Widget* button = dynamic_cast<Widget*>(sender);
    if (!button) return;
    // The sound plays for any finished touch, whatever the tag.
    Tools::playSound("voice/sound/triggerShopBtnSound.caf");
    switch (button->getTag()) {
        case Enumerate::kButtonClose:
            close();
            break;
        case Enumerate::kButtonPKResultRow:
            showPKResultWindow(sender);
            break;
        default:
            break;
    }
}

void PKInfomationWindow::showPKResultWindow(VXObject* sender) {
    Widget* button = dynamic_cast<Widget*>(sender);
    // The result button sits directly in its row image, so its parent is the row.
    ImageView* row = dynamic_cast<ImageView*>(button ? button->getParent() : nullptr);
    if (!row) return;
    // The entry holds the row's own name text, so the comparison tells apart rows that the
    // layout happens to name alike.
    const char* rowName = row->getName();
    PKInfomation* found = nullptr;
    for (PKInfomation* info : mPKInfoVec) {
        if (info->getName() == rowName) {
            found = info;
            break;
        }
    }
    if (!found) {
        VXLog("PKInfomationWindow: no result recorded for row %s", rowName);
        return;
    }
    WorldScene* lobby = dynamic_cast<WorldScene*>(getParent());
    if (!lobby) {
        VXLog("PKInfomationWindow: not opened over the versus lobby");
        return;
    }
    // getZOrder() + 1 puts the result window above this list.
    lobby->showPkResultWindow(found->getStruct(), getZOrder() + 1);
}

void PKInfomationWindow::close() {
    setTouchEnabled(false);
    if (mEntryAction) {
        mEntryAction->stop();
        mEntryAction->release();
        mEntryAction = nullptr;
    }
    // This empties the window but keeps it attached. The list pointers are cleared because their
    // widgets go with the children.
    removeAllChildrenWithCleanup(true);
    mResultList = nullptr;
    mItems = nullptr;
}

}  // namespace Tamber
