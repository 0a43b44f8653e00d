// Settings: the sound switch (music and effects together) and the run's control arrangement.
#ifndef TAMBER_WINDOWS_SETWINDOW_H
#define TAMBER_WINDOWS_SETWINDOW_H

#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UICheckBox.h"
#include "Studio/GUI/UIWidget.h"

namespace vexa {
namespace ui {
class ImageView;
class Layout;
}  // namespace ui
}  // namespace vexa

namespace Tamber {

class SetWindow : public vexa::ui::TouchGroup {
public:
    SetWindow();
    virtual ~SetWindow();

    static SetWindow* create();
    virtual bool init();
    virtual void onEnterTransitionDidFinish();

    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    void checkBtnListener(vexa::VXObject* sender, vexa::ui::CheckBoxEventType type);
    void setAboutPanelState(bool about);

    bool isAboutShown() const { return m_aboutShown; }

private:
    vexa::ui::ImageView* m_frame;
    vexa::ui::Layout* m_setPanel;
    vexa::ui::Layout* m_aboutPanel;
    bool m_aboutShown;
};

}  // namespace Tamber

#endif  // TAMBER_WINDOWS_SETWINDOW_H
