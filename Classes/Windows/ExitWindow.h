// Asks whether to quit. Yes saves the quit moment and the day's online time and ends the
// director; no closes the window so the back key can ask again.
#ifndef TAMBER_WINDOWS_EXITWINDOW_H
#define TAMBER_WINDOWS_EXITWINDOW_H

#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"

namespace Tamber {

class ExitWindow : public vexa::ui::TouchGroup {
public:
    ExitWindow();
    virtual ~ExitWindow();

    static ExitWindow* create();
    virtual bool init();
    virtual void onEnterTransitionDidFinish();

    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);

private:
    // Still asking: neither answered nor emptied. A window that goes with its screen while
    // asking must let the back key ask again on the next screen.
    bool mAsking = false;
};

}  // namespace Tamber

#endif  // TAMBER_WINDOWS_EXITWINDOW_H
