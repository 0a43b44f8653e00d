// The nine-day sign-in calendar. Its first opening on a new day also clears the day's
// online-time rewards and decides whether the sign-in streak goes on or starts again.
#ifndef TAMBER_WINDOWS_DAILYWINDOW_H
#define TAMBER_WINDOWS_DAILYWINDOW_H

#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"

namespace vexa {
namespace ui {
class Button;
class ImageView;
class Layout;
}  // namespace ui
}  // namespace vexa

namespace Tamber {

class DailyWindow : public vexa::ui::TouchGroup {
public:
    enum Days { kDay1 = 1, kDay2, kDay3, kDay4, kDay5, kDay6, kDay7, kDay8, kDay9 };
    /** The look of a day card. */
    enum SigninState { kSigninReceived = 0, kSigninCurrent = 1, kSigninAhead = 2 };

    DailyWindow();
    virtual ~DailyWindow();

    /** `fromMode`: the window lies over the mode scene, which then shows the granted amounts. */
    static DailyWindow* create(bool fromMode);
    using vexa::ui::TouchGroup::init;
    virtual bool init(bool fromMode);
    /** Plays "denglujiangli_in". */
    virtual void onEnterTransitionDidFinish();

    void setCardState(vexa::ui::ImageView* card, SigninState state);
    /** Listener of "btn_lingqu": 164 receives today's reward, 110 closes. */
    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    void receivePrize(Days day);
    /** Listener of the result panel: closes the window. */
    void closeWindows(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    /** Starts the result panel's idle animation. */
    void showActionPlayEndCallBack();
    /** Shows the sprite frame `frame` in the panel's prize picture "Image_8_0". */
    void setPrizeType(vexa::ui::Layout* panel, const char* frame);

    bool isFromMode() const { return mIsFromMode; }
    int getCurDay() const { return mCurDay; }
    /** Today's reward can be received in this window. */
    bool canReceive() const { return mCanReceive; }

private:
    /** Empties the window: touches off, layout out. */
    void close();
    /** Adds to a saved count (read with default 0). */
    static void addSaved(const char* key, int amount);
    /** Hands gold or diamonds to the mode scene under the window, else saves them. */
    void grantWealth(bool diamonds, int amount);

    bool mIsFromMode;
    char mTextBuffer[27];
    int mCurDay;
    bool mCanReceive;
    bool mReceived;
    vexa::ui::Layout* mResultPanel;
};

}  // namespace Tamber

#endif  // TAMBER_WINDOWS_DAILYWINDOW_H
