/*
 * Gathers the steps every pop-up window repeats: reading its layout, finding widgets by name with
 * logged misses, wiring buttons and check boxes, playing named layout animations, writing numbers
 * into labels and closing. Most lookups return null and log instead of failing, so a window keeps
 * working with a widget missing. grant hands an amount to the BaseScene the window sits on through
 * nCalc and that scene's change operation. Without such a scene, grant writes the saved amount
 * directly.
 */
#include "Public/WindowFrame.h"

#include <cstdio>
#include <string>

#include "Public/BaseScene.h"
#include "Public/GlobalValues.h"
#include "Public/Tools.h"
#include "VexaExtensions.h"
#include "vexa.h"

using namespace vexa;
using namespace vexa::ui;

namespace Tamber {

Widget* WindowFrame::loadLayout(TouchGroup* group, const char* file) {
    if (!group || !file) return nullptr;
    // Layouts live under "Interface/", so callers pass the bare file name: "x.ExportJson" reads
    // "Interface/x.ExportJson".
    const std::string path = std::string("Interface/") + file;
    Widget* root = extension::GUIReader::shareReader()->widgetFromJsonFile(path.c_str());
    if (!root) {
        VXLog("WindowFrame: layout \"%s\" could not be read", path.c_str());
        return nullptr;
    }
    // The root joins the group only after a successful read, so a failed load leaves the group
    // unchanged.
    group->addWidget(root);
    return root;
}

Widget* WindowFrame::find(TouchGroup* group, const char* name) {
    // A null group or name counts as a miss and is logged like one.
    Widget* widget = group && name ? group->getWidgetByName(name) : nullptr;
    if (!widget) VXLog("WindowFrame: widget \"%s\" is missing", name ? name : "");
    return widget;
}

Widget* WindowFrame::child(Widget* parent, const char* name) {
    Widget* widget = parent && name ? parent->getChildByName(name) : nullptr;
    if (!widget) VXLog("WindowFrame: child \"%s\" is missing", name ? name : "");
    return widget;
}

void WindowFrame::logWrongKind(const char* name) { VXLog("WindowFrame: widget \"%s\" is of another kind", name); }

Button* WindowFrame::wireButton(TouchGroup* group, const char* name, int tag, VXObject* target, SEL_TouchEvent handler,
                                bool touchOn) {
    Button* button = findAs<Button>(group, name);
    if (!button) return nullptr;
    button->setTag(tag);
    // Tag and listener are set before touch is switched on, so the first accepted touch already
    // reaches the handler with the right tag.
    button->addTouchEventListener(target, handler);
    if (touchOn) button->setTouchEnabled(true);
    return button;
}

CheckBox* WindowFrame::wireCheckBox(TouchGroup* group, const char* name, int tag, VXObject* target,
                                    SEL_SelectedStateEvent handler, bool touchOn) {
    CheckBox* box = findAs<CheckBox>(group, name);
    if (!box) return nullptr;
    box->setTag(tag);
    box->addEventListenerCheckBox(target, handler);
    if (touchOn) box->setTouchEnabled(true);
    return box;
}

extension::ActionObject* WindowFrame::playAnimation(const char* file, const char* name, VXCallFunc* done) {
    extension::ActionObject* action =
        file && name ? extension::ActionManager::shareManager()->getActionByName(file, name) : nullptr;
    if (!action) {
        VXLog("WindowFrame: animation \"%s\" of \"%s\" is missing", name ? name : "", file ? file : "");
        // Whatever waits for the end (touch switched on, an idle animation) still happens.
        if (done) done->execute();
        return nullptr;
    }
    if (done) {
        action->play(done);
    } else {
        action->play();
    }
    return action;
}

void WindowFrame::stopAnimation(const char* file, const char* name) {
    extension::ActionObject* action =
        file && name ? extension::ActionManager::shareManager()->getActionByName(file, name) : nullptr;
    if (action) action->stop();
}

void WindowFrame::setNumber(Widget* label, int value) {
    char text[24];
    // 24 bytes hold any int in decimal, with sign and terminator. A null widget, or one of neither
    // label kind, is left untouched.
    snprintf(text, sizeof(text), "%d", value);
    if (LabelAtlas* atlas = dynamic_cast<LabelAtlas*>(label)) {
        atlas->setStringValue(text);
    } else if (Label* plain = dynamic_cast<Label*>(label)) {
        plain->setText(text);
    }
}

BaseScene* WindowFrame::hostScene(VXNode* window) {
    // Only a direct parent that is a BaseScene counts. A window nested inside another node gets
    // null.
    return window ? dynamic_cast<BaseScene*>(window->getParent()) : nullptr;
}

bool WindowFrame::grant(VXNode* window, Enumerate::GoodsClasses goods, int amount) {
    // Only lives, gold and diamonds have a saved key. Any other goods is logged and refused.
    const char* key = goods == Enumerate::kGoodsLives   ? "LifeNumber"
                      : goods == Enumerate::kGoodsGold  ? "GoldNumber"
                      : goods == Enumerate::kGoodsDiamonds ? "DiamondNumber"
                                                           : nullptr;
    if (!key) {
        VXLog("WindowFrame: no amount of goods %d", static_cast<int>(goods));
        return false;
    }
    BaseScene* scene = hostScene(window);
    // With no screen there is no display to update, so the saved amount changes directly and false
    // tells the caller no screen took it.
    if (!scene) {
        VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
        prefs->setIntegerForKey(key, Tools::savedSum(prefs->getIntegerForKey(key, 0), amount));
        return false;
    }
    // The amount travels through nCalc, set just before the change call, the same order ReadyScene
    // uses.
    nCalc = amount;
    switch (goods) {
        case Enumerate::kGoodsLives:
            scene->changeLifeNumber();
            break;
        case Enumerate::kGoodsGold:
            scene->changeGoldNumber();
            break;
        // Only diamonds reach this branch, since any other kind returned above.
        default:
            scene->changeDiamondNumber();
            break;
    }
    return true;
}

void WindowFrame::closeByRemoval(TouchGroup* window, bool touchOffFirst) {
    if (!window) return;
    if (touchOffFirst) window->setTouchEnabled(false);
    window->removeFromParentAndCleanup(true);
}

void WindowFrame::closeByEmptying(TouchGroup* window) {
    if (!window) return;
    // Touch goes off before the children go, so no touch reaches a widget while it is being
    // removed.
    window->setTouchEnabled(false);
    window->removeAllChildrenWithCleanup(true);
}

}  // namespace Tamber
