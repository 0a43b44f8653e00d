// One versus match's outcome: won or lost with its animation and sound, and an amount.
#ifndef TAMBER_WINDOWS_PKRESULTWINDOW_H
#define TAMBER_WINDOWS_PKRESULTWINDOW_H

#include <vector>

#include "Public/Structure.h"
#include "VexaExtensions.h"

namespace vexa {
namespace extension {
class ActionObject;
}
}  // namespace vexa

namespace Tamber {

class PKResultWindow : public vexa::ui::TouchGroup {
public:
    PKResultWindow();
    virtual ~PKResultWindow();

    static PKResultWindow* create(Structure::PKResult result);
    using TouchGroup::init;
    virtual bool init(Structure::PKResult result);
    virtual void onEnterTransitionDidFinish();

    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);

    bool isWin() const { return mIsWin; }

private:
    void play(const char* name);
    void stopPlayed();

    bool mIsWin;
    // Animations started on this window's widgets; retained so that closing stops exactly
    // these, even after another window of the same layout has re-registered the names.
    std::vector<vexa::extension::ActionObject*> mPlayed;
};

}  // namespace Tamber

#endif  // TAMBER_WINDOWS_PKRESULTWINDOW_H
