/*
 * Stores four-sided spacing with field-wise copying; MarginZero is a shared default instance with
 * every side zero.
 */
#include "Studio/GUI/UIMargin.h"

namespace vexa {
namespace ui {

const Margin MarginZero;

Margin::Margin() : left(0), top(0), right(0), bottom(0) {}

Margin::Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

Margin::Margin(const Margin& other) : left(other.left), top(other.top), right(other.right), bottom(other.bottom) {}

Margin& Margin::operator=(const Margin& other) {
    // Assignment goes through setMargin, so both paths write the same four fields.
    setMargin(other.left, other.top, other.right, other.bottom);
    return *this;
}

void Margin::setMargin(float l, float t, float r, float b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
}

}  // namespace ui
}  // namespace vexa
