// The VIP page, a picture and text with a way out.
#ifndef TAMBER_WINDOWS_VIPGIFTWINDOW_H
#define TAMBER_WINDOWS_VIPGIFTWINDOW_H

#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"

namespace Tamber {

class VipGiftWindow : public vexa::ui::TouchGroup {
public:
    VipGiftWindow();
    virtual ~VipGiftWindow();

    static VipGiftWindow* create();
    virtual bool init();
    virtual void onEnterTransitionDidFinish();

    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
};

}  // namespace Tamber

#endif  // TAMBER_WINDOWS_VIPGIFTWINDOW_H
