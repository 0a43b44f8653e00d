// Between paying a versus stake and the versus run: shows the player's character, the stake's
// currency and the prize while it pretends to look for an opponent for 10 to 19 seconds.
#ifndef TAMBER_MATCHING_MATCHINGSCENE_H
#define TAMBER_MATCHING_MATCHINGSCENE_H

#include "Public/BaseScene.h"
#include "Public/Enumerate.h"

namespace vexa {
class VXScene;
}

namespace Tamber {

class MatchingScene : public BaseScene {
public:
    MatchingScene();

    static vexa::VXScene* createScene(Enumerate::GoodsClasses stakeClass, int prize);
    static MatchingScene* create(Enumerate::GoodsClasses stakeClass, int prize);
    using BaseScene::init;
    virtual bool init(Enumerate::GoodsClasses stakeClass, int prize);
    virtual void onEnterTransitionDidFinish();
    void entranceActionEndCallBack();
    /** The opponent is "found": starts the versus run. */
    void WaitWorldScene(float dt);

    /** Seconds drawn for the wait (0 until the entry animation has ended). */
    int getWaitSeconds() const { return mWaitSeconds; }

private:
    char mTextBuffer[24];
    int mWaitSeconds;
};

}  // namespace Tamber

#endif  // TAMBER_MATCHING_MATCHINGSCENE_H
