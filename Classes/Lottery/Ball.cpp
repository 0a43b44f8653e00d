/*
 * Moves one lottery ball image inside a fixed box. startRun draws per-frame speeds; update, called
 * every frame by the scene, adds them and bounces off the box edges; resetPosition stops the ball
 * and restores the position kept at construction.
 */
#include "Lottery/Ball.h"

#include <cstdlib>

#include "Studio/GUI/UIImageView.h"

using namespace vexa;

namespace Tamber {

Ball::Ball(ui::ImageView* image) : mImageView(image), mSpeedX(0), mSpeedY(0), mIsRun(false) {
    if (mImageView) mOriginPosition = mImageView->getPosition();
}

void Ball::startRun() {
    // Values 0..50 (51 of 100) send the ball left at -20..-11 px per frame, the rest right at
    // 10..19.
    if (rand() % 100 <= 50)
        mSpeedX = rand() % 10 - 20;
    else
        mSpeedX = rand() % 10 + 10;
    mSpeedY = rand() % 15 + 5;
    mIsRun = true;
}

void Ball::update(float) {
    if (!mIsRun || !mImageView) return;
    VXPoint p = mImageView->getPosition();
    p.x += mSpeedX;
    p.y += mSpeedY;
    // Example: at x 700 with speed 15 the step gives 715, which is clamped to 702, and the speed
    // becomes -15.
    if (p.x >= kMaxX) {
        p.x = kMaxX;
        mSpeedX = -mSpeedX;
    }
    if (p.x <= kMinX) {
        p.x = kMinX;
        mSpeedX = -mSpeedX;
    }
    if (p.y >= kMaxY) {
        p.y = kMaxY;
        mSpeedY = -mSpeedY;
    }
    if (p.y <= kMinY) {
        p.y = kMinY;
        mSpeedY = -mSpeedY;
    }
    mImageView->setPosition(p);
}

void Ball::resetPosition() {
    mIsRun = false;
    if (mImageView) mImageView->setPosition(mOriginPosition);
}

}  // namespace Tamber
