// The window of the day's online-time rewards: four rewards, after 5, 10, 30 and 60 minutes
// online, each received once a day.
#ifndef TAMBER_WINDOWS_GIFT_ONLINEWINDOW_H
#define TAMBER_WINDOWS_GIFT_ONLINEWINDOW_H

#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"

namespace vexa {
namespace ui {
class Label;
}
}  // namespace vexa

namespace Tamber {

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

    /** Card buttons (tags 1 to 4) receive; tag 5 closes. */
    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    /** Pays reward 1 to 4 and marks it received. */
    void receivePrize(int reward);

private:
    vexa::ui::TouchGroup* mLayoutGroup;
    vexa::ui::Label* mTimeLabel;
};

}  // namespace Tamber

#endif  // TAMBER_WINDOWS_GIFT_ONLINEWINDOW_H
