// The lollipop exchange: six goods at fixed prices in lollipops.
#ifndef TAMBER_WINDOWS_GIFT_LOLLIPOPWINDOW_H
#define TAMBER_WINDOWS_GIFT_LOLLIPOPWINDOW_H

#include "Studio/GUI/TouchGroup.h"
#include "Studio/GUI/UIWidget.h"

namespace vexa {
namespace extension {
class ActionObject;
}
namespace ui {
class ImageView;
class LabelAtlas;
class Layout;
}  // namespace ui
}  // namespace vexa

namespace Tamber {

/**
 * Shows the saved "Lollipop" count and six offers (button tags 0 to 5); an affordable exchange
 * writes its goods straight to the saved keys and shows a result panel that any touch hides.
 * The close button (tag 6) removes the window one action step later.
 */
class LollipopWindow : public vexa::ui::TouchGroup {
public:
    LollipopWindow();
    virtual ~LollipopWindow();

    static LollipopWindow* create();
    virtual bool init();
    /** Plays "showIn". */
    virtual void onEnterTransitionDidFinish();
    /** Stops "showIn" before the widgets it moves go. */
    virtual void onExit();

    /** Tags 0 to 5 exchange, tag 6 closes. */
    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    /** The result panel's listener: any touch event hides it. */
    void panelTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    /** One exchange of goods `kind` (1 to 6) for `price` lollipops; nothing when too few. */
    void showResults(int kind, int price);
    /** Closes by removal. */
    void close();

private:
    vexa::ui::LabelAtlas* mCountLabel;
    vexa::ui::Layout* mResultPanel;
    vexa::ui::ImageView* mLightImage;
    vexa::ui::ImageView* mResultIcon;
    vexa::extension::ActionObject* mEntryAction;  // retained; bound to this window's widgets
};

}  // namespace Tamber

#endif  // TAMBER_WINDOWS_GIFT_LOLLIPOPWINDOW_H
