// The "not enough diamonds" notice laid over the shop.
#ifndef TAMBER_WINDOWS_TIPWINDOW_H
#define TAMBER_WINDOWS_TIPWINDOW_H

#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"

namespace Tamber {

class TipWindow : public vexa::ui::TouchGroup {
public:
    TipWindow();
    virtual ~TipWindow();

    static TipWindow* create();
    virtual bool init();
    virtual void onEnterTransitionDidFinish();

    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
};

}  // namespace Tamber

#endif  // TAMBER_WINDOWS_TIPWINDOW_H
