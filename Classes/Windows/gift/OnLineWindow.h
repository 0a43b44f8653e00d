// The window of the day's online-time rewards: four rewards, after 5, 10, 30 and 60 minutes
// online, each received once a day.
#ifndef TAMBER_WINDOWS_GIFT_ONLINEWINDOW_H
#define TAMBER_WINDOWS_GIFT_ONLINEWINDOW_H

#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"

namespace vexa {
namespace extension {
class ActionObject;
}
namespace ui {
class Button;
class Label;
}  // namespace ui
}  // namespace vexa

namespace Tamber {

class ModeScene;

/**
 * Reads the online time (g_OnLineTime) when it opens and shows each reward locked, ready or
 * received; a tap on a ready one pays it. Opened by the mode scene, which it reaches as its
 * parent for lives, gold and diamonds. Closes by removal (close button tag 5).
 */
class OnLineWindow : public vexa::ui::TouchGroup {
public:
    OnLineWindow();
    virtual ~OnLineWindow();

    static OnLineWindow* create();
    /** Sets the online-time label's text. */
    virtual void update(float dt);
    virtual bool init();
    /** Plays "show_In". */
    virtual void onEnterTransitionDidFinish();
    /** Stops "show_In" before the widgets it moves go. */
    virtual void onExit();

    /** Card buttons (tags 1 to 4) receive; tag 5 closes. */
    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    /** Pays reward 1 to 4 and marks it received. */
    void receivePrize(int reward);

private:
    /** The receive button of card `reward`, or null. */
    vexa::ui::Button* cardButton(int reward);
    /** Hands `amount` to the mode scene under the window through `change`; saved directly when
     *  the parent is not a mode scene. */
    void grant(const char* key, int amount, void (ModeScene::*change)());

    vexa::ui::TouchGroup* mLayoutGroup;
    vexa::ui::Label* mTimeLabel;
    vexa::extension::ActionObject* mEntryAction;  // retained; bound to this window's widgets
};

}  // namespace Tamber

#endif  // TAMBER_WINDOWS_GIFT_ONLINEWINDOW_H
