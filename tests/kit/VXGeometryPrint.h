// Exact comparison and printing of geometry values, for expectations and their messages.
#ifndef VEXA_TESTS_KIT_VXGEOMETRYPRINT_H
#define VEXA_TESTS_KIT_VXGEOMETRYPRINT_H

#include <ostream>

#include "foundation/VXGeometry.h"

namespace vexa {

// Exact float comparison with no tolerance; NaN never matches, and 0 and -0 are equal.
inline bool operator==(const VXPoint& a, const VXPoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const VXSize& a, const VXSize& b) { return a.width == b.width && a.height == b.height; }
inline bool operator==(const VXRect& a, const VXRect& b) { return a.origin == b.origin && a.size == b.size; }
// Points print as (x, y) and sizes as (w x h). A rect prints its origin and then its size, for
// example (1, 2) (3 x 4).
inline std::ostream& operator<<(std::ostream& os, const VXPoint& p) { return os << "(" << p.x << ", " << p.y << ")"; }
inline std::ostream& operator<<(std::ostream& os, const VXSize& s) {
    return os << "(" << s.width << " x " << s.height << ")";
}
inline std::ostream& operator<<(std::ostream& os, const VXRect& r) { return os << r.origin << " " << r.size; }

}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXGEOMETRYPRINT_H
