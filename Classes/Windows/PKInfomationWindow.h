// The versus lobby's list of past matches: one row per result of Tamber::Tools::mPKResultVec;
// a finished row's button opens that match's result window over the list.
#ifndef TAMBER_WINDOWS_PKINFOMATIONWINDOW_H
#define TAMBER_WINDOWS_PKINFOMATIONWINDOW_H

#include <vector>

#include "Public/Structure.h"
#include "VexaExtensions.h"

namespace vexa {
namespace extension {
class ActionObject;
}
}  // namespace vexa

namespace Tamber {

class PKInfomation;

class PKInfomationWindow : public vexa::ui::TouchGroup {
public:
    PKInfomationWindow();
    virtual ~PKInfomationWindow();

    static PKInfomationWindow* create();
    virtual bool init();
    virtual void onEnterTransitionDidFinish();

    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    /** Records the row and fills its widgets from `result`. */
    void modifyChildResultInfo(Structure::PKResult result, vexa::ui::ImageView* row);
    /** Opens the result of the row whose button `sender` is, over this window. */
    void showPKResultWindow(vexa::VXObject* sender);

    const std::vector<PKInfomation*>& getInfomations() const { return mPKInfoVec; }

private:
    void close();

    vexa::ui::ListView* mResultList;
    vexa::VXArray* mItems;
    char mStringBuffer[24];
    std::vector<PKInfomation*> mPKInfoVec;
    vexa::extension::ActionObject* mEntryAction;  // retained: stopped before the rows go
};

}  // namespace Tamber

#endif  // TAMBER_WINDOWS_PKINFOMATIONWINDOW_H
