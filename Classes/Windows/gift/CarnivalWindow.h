// The seven-day carnival: one reward on each day the game is started, until all seven are
// received.
#ifndef TAMBER_WINDOWS_GIFT_CARNIVALWINDOW_H
#define TAMBER_WINDOWS_GIFT_CARNIVALWINDOW_H

#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"

namespace vexa {
namespace extension {
class ActionObject;
}
namespace ui {
class ImageView;
}
}  // namespace vexa

namespace Tamber {

/**
 * Shows the seven day cards from "CarnivalDays" and, while today's reward is open
 * (g_bReceiveCarnival), only the receive button; after a receipt a result panel that closes the
 * window on its first touch. All grants go straight to the saved keys. Closes by removal.
 */
class CarnivalWindow : public vexa::ui::TouchGroup {
public:
    /** The look of a day card. */
    enum ReceiveState {
        kReceived = 0,
        kToday = 1,
        kLater = 2,
    };

    CarnivalWindow();
    virtual ~CarnivalWindow();

    static CarnivalWindow* create();
    virtual bool init();
    /** Plays "showIn". */
    virtual void onEnterTransitionDidFinish();
    /** Stops "showIn" before the widgets it moves go. */
    virtual void onExit();

    /** Received cards show their "mask"; the others hide it. Today's card, while its reward
     *  is open, shows its frame "today" (where the layout has one). */
    void setCardState(vexa::ui::ImageView* card, ReceiveState state);
    /** 164 receives, 110 closes. */
    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    /** Grants the next day's reward, once a day, up to day 7. */
    void receivePrize();
    /** Shows the result panel with the picture of `day`. */
    void showResults(int day);
    /** The result panel's listener: any touch event closes. */
    void closeWindow(vexa::VXObject* sender, vexa::ui::TouchEventType type);

private:
    vexa::extension::ActionObject* mEntryAction;  // retained; bound to this window's widgets
};

}  // namespace Tamber

#endif  // TAMBER_WINDOWS_GIFT_CARNIVALWINDOW_H
