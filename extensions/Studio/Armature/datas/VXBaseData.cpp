/*
 * Holds a bone's transform and colour, and turns two such records into the change between them.
 * `subtract` takes the difference of each field and wraps colour deltas through unsigned
 * arithmetic. It can fold each skew delta into one turn either way, then adds the target's whole
 * turns. `copy` and the colour accessors move values in and out.
 */
#include "Studio/Armature/datas/VXBaseData.h"

#include <cmath>

namespace vexa {
namespace extension {

namespace {
// The skew correction is the single-precision turn, as the comparison against pi is in double.
const float kTurn = 6.2831855f;

// Colour values come from files unchecked: wrap instead of overflowing.
int difference(int to, int from) {
    return static_cast<int>(static_cast<unsigned int>(to) - static_cast<unsigned int>(from));
}

// Folds by one turn at most: a delta of 4.0 becomes 4.0 − 6.2832 = −2.2832, and −4.0 becomes
// 2.2832.
float shorterWay(float skew) {
    if (skew > M_PI) skew -= kTurn;
    if (skew < -M_PI) skew += kTurn;
    return skew;
}
}  // namespace

VXBaseData::VXBaseData()
    : x(0.0f),
      y(0.0f),
      zOrder(0),
      skewX(0.0f),
      skewY(0.0f),
      scaleX(1.0f),
      scaleY(1.0f),
      tweenRotate(0.0f),
      useColor(false),
      a(255),
      r(255),
      g(255),
      b(255) {}

VXBaseData::~VXBaseData() {}

void VXBaseData::copy(const VXBaseData* other) {
    if (!other || other == this) return;
    x = other->x;
    y = other->y;
    zOrder = other->zOrder;
    scaleX = other->scaleX;
    scaleY = other->scaleY;
    skewX = other->skewX;
    skewY = other->skewY;
    tweenRotate = other->tweenRotate;
    useColor = other->useColor;
    r = other->r;
    g = other->g;
    b = other->b;
    a = other->a;
}

// zOrder and tweenRotate are not touched, so they keep this record's own values.
void VXBaseData::subtract(VXBaseData* from, VXBaseData* to, bool limit) {
    if (!from || !to) return;
    x = to->x - from->x;
    y = to->y - from->y;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;

    // This record's own flag counts too, so colour once on stays on; deltas may be negative, e.g.
    // alpha going from 255 to 128 gives −127.
    if (useColor || from->useColor || to->useColor) {
        a = difference(to->a, from->a);
        r = difference(to->r, from->r);
        g = difference(to->g, from->g);
        b = difference(to->b, from->b);
        useColor = true;
    } else {
        a = r = g = b = 0;
        useColor = false;
    }

    if (limit) {
        skewX = shorterWay(skewX);
        skewY = shorterWay(skewY);
    }

    // Runs after the limit so the whole turns survive it: tweenRotate 1 adds 6.283 to skewX and
    // takes the same from skewY.
    if (to->tweenRotate != 0.0f) {
        const double turns = to->tweenRotate * M_PI * 2;
        skewX = static_cast<float>(skewX + turns);
        skewY = static_cast<float>(skewY - turns);
    }
}

void VXBaseData::setColor(const vxColor4B& color) {
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

// A negative delta from subtract comes out as its low byte, e.g. −1 as 255.
vxColor4B VXBaseData::getColor() {
    return vxc4(static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b),
                static_cast<unsigned char>(a));
}

}  // namespace extension
}  // namespace vexa
