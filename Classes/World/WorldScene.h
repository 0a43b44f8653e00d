// The versus lobby: four stakes (two in gold, two in diamonds), each with its prize. Paying a
// stake replaces the lobby by the matching screen. Carries the wealth header and life countdown.
#ifndef TAMBER_WORLD_WORLDSCENE_H
#define TAMBER_WORLD_WORLDSCENE_H

#include "Public/BaseScene.h"
#include "Public/Structure.h"

namespace vexa {
class VXScene;
}

namespace Tamber {

class WorldScene : public BaseScene {
public:
    WorldScene();

    static vexa::VXScene* createScene();
    static WorldScene* create();
    virtual bool init();
    virtual void onEnterTransitionDidFinish();
    void entranceActionEndCallBack();

    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    void imageTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);

    /** Pays `cost` in gold (or diamonds) and starts matching for `prize`; nothing when the
     *  balance is below the cost. */
    void enterPKsite(bool isGold, int cost, int prize);
    /** Opens the list of past versus matches over the lobby. */
    void showPKInfoWindow();
    /** Opens one match's result window at `zOrder`; called by the results list. */
    void showPkResultWindow(Structure::PKResult result, int zOrder);
};

}  // namespace Tamber

#endif  // TAMBER_WORLD_WORLDSCENE_H
