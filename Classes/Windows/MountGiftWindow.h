// The mount page, a picture and text with a way out.
#ifndef TAMBER_WINDOWS_MOUNTGIFTWINDOW_H
#define TAMBER_WINDOWS_MOUNTGIFTWINDOW_H

#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"

namespace Tamber {

class MountGiftWindow : public vexa::ui::TouchGroup {
public:
    MountGiftWindow();
    virtual ~MountGiftWindow();

    static MountGiftWindow* create();
    virtual bool init();
    virtual void onEnterTransitionDidFinish();

    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
};

}  // namespace Tamber

#endif  // TAMBER_WINDOWS_MOUNTGIFTWINDOW_H
