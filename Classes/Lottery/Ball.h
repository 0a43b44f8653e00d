// One bouncing ball of the lottery box: a plain wrapper over the ball's layout image.
#ifndef TAMBER_LOTTERY_BALL_H
#define TAMBER_LOTTERY_BALL_H

#include "foundation/VXGeometry.h"

namespace vexa {
namespace ui {
class ImageView;
}
}  // namespace vexa

namespace Tamber {

class Ball {
public:
    /** Keeps the image (not retained) and its current position as the ball's home. */
    explicit Ball(vexa::ui::ImageView* image);

    /** Random speeds, then moving. */
    void startRun();
    /** One frame's step inside the box; speeds are per frame, `dt` is not read. */
    void update(float dt);
    /** Stops and goes home; the speeds stay until the next start. */
    void resetPosition();

    // The box, in the ball image's parent coordinates.
    static constexpr float kMinX = 539.0f;
    static constexpr float kMaxX = 702.0f;
    static constexpr float kMinY = 200.0f;
    static constexpr float kMaxY = 330.0f;

    vexa::ui::ImageView* getImageView() const { return mImageView; }
    const vexa::VXPoint& getOriginPosition() const { return mOriginPosition; }
    int getSpeedX() const { return mSpeedX; }
    int getSpeedY() const { return mSpeedY; }
    void setSpeed(int x, int y) {
        mSpeedX = x;
        mSpeedY = y;
    }
    bool isRun() const { return mIsRun; }

private:
    vexa::ui::ImageView* mImageView;
    vexa::VXPoint mOriginPosition;
    int mSpeedX;
    int mSpeedY;
    bool mIsRun;
};

}  // namespace Tamber

#endif  // TAMBER_LOTTERY_BALL_H
