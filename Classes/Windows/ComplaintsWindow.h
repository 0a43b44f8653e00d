// The complaints page, a picture and text with a way out; closes on the first touch of its button.
#ifndef TAMBER_WINDOWS_COMPLAINTSWINDOW_H
#define TAMBER_WINDOWS_COMPLAINTSWINDOW_H

#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"

namespace Tamber {

class ComplaintsWindow : public vexa::ui::TouchGroup {
public:
    ComplaintsWindow();
    virtual ~ComplaintsWindow();

    static ComplaintsWindow* create();
    virtual bool init();

    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);

    vexa::ui::TouchGroup* getLayoutGroup() const { return mLayoutGroup; }

private:
    // The layout lives in its own group, a child of the window.
    vexa::ui::TouchGroup* mLayoutGroup;
};

}  // namespace Tamber

#endif  // TAMBER_WINDOWS_COMPLAINTSWINDOW_H
