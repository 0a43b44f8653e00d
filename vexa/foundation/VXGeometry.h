// Points, sizes and rectangles in 32-bit floats, and the parsers of their "{x,y}" texts.
#ifndef VEXA_FOUNDATION_VXGEOMETRY_H
#define VEXA_FOUNDATION_VXGEOMETRY_H

#include <cmath>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Tolerance of the geometry `equals` tests (the float epsilon). */
static const float kVXGeometryEpsilon = 1.1920929e-7f;

class VXSize;

class VXPoint {
public:
    float x;
    float y;

    VXPoint() : x(0), y(0) {}
    VXPoint(float px, float py) : x(px), y(py) {}
    explicit VXPoint(const VXSize& size);

    void setPoint(float px, float py) {
        x = px;
        y = py;
    }

    VXPoint operator+(const VXPoint& r) const { return VXPoint(x + r.x, y + r.y); }
    VXPoint operator-(const VXPoint& r) const { return VXPoint(x - r.x, y - r.y); }
    VXPoint operator-() const { return VXPoint(-x, -y); }
    VXPoint operator*(float a) const { return VXPoint(x * a, y * a); }
    VXPoint operator/(float a) const { return VXPoint(x / a, y / a); }

    /** Both coordinates within the float epsilon. */
    bool equals(const VXPoint& target) const {
        return std::fabs(x - target.x) < kVXGeometryEpsilon && std::fabs(y - target.y) < kVXGeometryEpsilon;
    }

    float getLength() const { return std::sqrt(x * x + y * y); }

    /** This point divided by its length; (1, 0) for the zero point. */
    VXPoint normalize() const {
        const float length = getLength();
        if (length == 0.f) return VXPoint(1.f, 0.f);
        return *this / length;
    }

    /** This point rotated counter-clockwise about `pivot` by `angle` radians. */
    VXPoint rotateByAngle(const VXPoint& pivot, float angle) const {
        const float dx = x - pivot.x, dy = y - pivot.y;
        const float c = std::cos(angle), s = std::sin(angle);
        return VXPoint(pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c);
    }
};

class VXSize {
public:
    float width;
    float height;

    VXSize() : width(0), height(0) {}
    VXSize(float w, float h) : width(w), height(h) {}
    explicit VXSize(const VXPoint& point) : width(point.x), height(point.y) {}

    void setSize(float w, float h) {
        width = w;
        height = h;
    }

    VXSize operator+(const VXSize& r) const { return VXSize(width + r.width, height + r.height); }
    VXSize operator-(const VXSize& r) const { return VXSize(width - r.width, height - r.height); }
    VXSize operator*(float a) const { return VXSize(width * a, height * a); }
    VXSize operator/(float a) const { return VXSize(width / a, height / a); }

    bool equals(const VXSize& target) const {
        return std::fabs(width - target.width) < kVXGeometryEpsilon &&
               std::fabs(height - target.height) < kVXGeometryEpsilon;
    }
};

inline VXPoint::VXPoint(const VXSize& size) : x(size.width), y(size.height) {}

class VXRect {
public:
    VXPoint origin;
    VXSize size;

    VXRect() {}
    VXRect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}

    void setRect(float x, float y, float width, float height) {
        origin.setPoint(x, y);
        size.setSize(width, height);
    }

    float getMinX() const { return origin.x; }
    float getMidX() const { return static_cast<float>(origin.x + size.width * 0.5); }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return static_cast<float>(origin.y + size.height * 0.5); }
    float getMaxY() const { return origin.y + size.height; }

    bool equals(const VXRect& rect) const { return origin.equals(rect.origin) && size.equals(rect.size); }

    /** Edges included. */
    bool containsPoint(const VXPoint& point) const {
        return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
    }

    /** Rectangles that only touch intersect. */
    bool intersectsRect(const VXRect& rect) const {
        return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() || getMaxY() < rect.getMinY() ||
                 rect.getMaxY() < getMinY());
    }
};

extern const VXPoint VXPointZero;
extern const VXSize VXSizeZero;
extern const VXRect VXRectZero;

/** "{x,y}" → point; the zero point for null or malformed text. */
VXPoint VXPointFromString(const char* text);
/** "{w,h}" → size; the zero size for null or malformed text. */
VXSize VXSizeFromString(const char* text);
/** "{{x,y},{w,h}}" → rectangle; the zero rectangle for null or malformed text. */
VXRect VXRectFromString(const char* text);

NS_VX_END

#endif  // VEXA_FOUNDATION_VXGEOMETRY_H
