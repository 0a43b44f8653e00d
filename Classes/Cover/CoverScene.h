// The title screen: flies in its layout, handles the first visit of a new day (daily reward
// counters, carnival flags, the daily sign-in window) and leads to the mode scene on the first
// touch after the entry animation.
#ifndef TAMBER_COVER_COVERSCENE_H
#define TAMBER_COVER_COVERSCENE_H

#include "Public/BaseScene.h"

namespace vexa {
class VXEvent;
class VXScene;
class VXTouch;
namespace ui {
class TouchGroup;
}
}  // namespace vexa

namespace Tamber {

class CoverScene : public BaseScene {
public:
    CoverScene();

    static vexa::VXScene* createScene();
    static CoverScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    /** End of the entry animation: the new-day check, the idle animation, touches on. */
    void entranceActionEndCallBack();
    /** The first unclaimed touch after the entry animation leaves for the mode scene. */
    bool vxTouchBegan(vexa::VXTouch* touch, vexa::VXEvent* event) override;

    vexa::ui::TouchGroup* getUILayer() const { return mUILayer; }
    /** The touch handler is registered (entry animation over, not left yet). */
    bool isWaitingForTouch() const { return mTouchRegistered; }

    /** The number of per-level daily reward counters cleared on a new day. */
    static const int kLevelRewardCount = 54;

protected:
    void onExit() override;

private:
    vexa::ui::TouchGroup* mUILayer;
    bool mTouchRegistered;
};

}  // namespace Tamber

#endif  // TAMBER_COVER_COVERSCENE_H
