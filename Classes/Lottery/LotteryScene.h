// The lottery screen: a gold draw and a diamond draw, staged with sixteen balls bouncing in a box,
// a result ball dropping and a prize panel that waits for a tap.
#ifndef TAMBER_LOTTERY_LOTTERYSCENE_H
#define TAMBER_LOTTERY_LOTTERYSCENE_H

#include <vector>

#include "Public/BaseScene.h"
#include "Public/Enumerate.h"
#include "Studio/GUI/UIWidget.h"

namespace vexa {
class VXObject;
class VXScene;
namespace ui {
class Layout;
}
}  // namespace vexa

namespace Tamber {

class Ball;

class LotteryScene : public BaseScene {
public:
    LotteryScene();
    ~LotteryScene() override;

    static vexa::VXScene* createScene();
    static LotteryScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void entranceActionEndCallBack();
    /** Steps every ball, in order. */
    void update(float dt) override;

    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    void imageTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);

    void startLottery();
    void lotteryTimer(float dt);
    void generatePrize();
    void showLotteryResult();
    void setLotteryPrize(vexa::ui::Layout* panel, int picture);
    void showPrizeEndCallBack();
    void closePrizePanel(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    void resetPositionAllBall();

    // The wealth header (initWealth, the change operations, updateForTime, showShopWindow,
    // showSetWindow) is the base scene's.

    const std::vector<Ball*>& getBalls() const { return mBallVec; }
    int getResultBallIndex() const { return mResultBallIndex; }
    bool isLottery() const { return mIsLottery; }
    int getLotteryType() const { return mLotteryType; }

private:
    std::vector<Ball*> mBallVec;  // owned
    int mResultBallIndex;
    bool mIsLottery;
    int mLotteryType;
};

}  // namespace Tamber

#endif  // TAMBER_LOTTERY_LOTTERYSCENE_H
