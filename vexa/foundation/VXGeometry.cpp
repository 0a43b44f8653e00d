#include "foundation/VXGeometry.h"

#include <cstdlib>
#include <string>

NS_VX_BEGIN

const VXPoint VXPointZero;
const VXSize VXSizeZero;
const VXRect VXRectZero;

namespace {

// Parses the pair between the first "{" and the first "}" of `text` into two numbers. The part
// between the braces must hold no other brace and split at commas into exactly two non-empty
// parts; each part goes through atof (leading blanks skipped, trailing garbage ignored).
bool parsePair(const std::string& text, float* a, float* b) {
    const size_t left = text.find('{');
    const size_t right = text.find('}');
    if (left == std::string::npos || right == std::string::npos || right < left) return false;
    const std::string inner = text.substr(left + 1, right - left - 1);
    if (inner.empty() || inner.find('{') != std::string::npos) return false;
    const size_t comma = inner.find(',');
    if (comma == std::string::npos || inner.find(',', comma + 1) != std::string::npos) return false;
    const std::string first = inner.substr(0, comma);
    const std::string second = inner.substr(comma + 1);
    if (first.empty() || second.empty()) return false;
    *a = static_cast<float>(std::atof(first.c_str()));
    *b = static_cast<float>(std::atof(second.c_str()));
    return true;
}

}  // namespace

VXPoint VXPointFromString(const char* text) {
    float x = 0, y = 0;
    if (!text || !parsePair(text, &x, &y)) return VXPointZero;
    return VXPoint(x, y);
}

VXSize VXSizeFromString(const char* text) {
    float w = 0, h = 0;
    if (!text || !parsePair(text, &w, &h)) return VXSizeZero;
    return VXSize(w, h);
}

VXRect VXRectFromString(const char* text) {
    if (!text) return VXRectZero;
    const std::string content = text;
    // The outer braces run from the first "{" to the third "}".
    const size_t left = content.find('{');
    size_t right = content.find('}');
    for (int i = 1; i < 3 && right != std::string::npos; ++i) right = content.find('}', right + 1);
    if (left == std::string::npos || right == std::string::npos || right < left) return VXRectZero;
    const std::string inner = content.substr(left + 1, right - left - 1);
    // The origin pair ends at the first "," after the first "}".
    const size_t pointEnd = inner.find('}');
    const size_t comma = pointEnd == std::string::npos ? std::string::npos : inner.find(',', pointEnd);
    if (comma == std::string::npos) return VXRectZero;
    float x = 0, y = 0, w = 0, h = 0;
    if (!parsePair(inner.substr(0, comma), &x, &y) || !parsePair(inner.substr(comma + 1), &w, &h)) {
        return VXRectZero;
    }
    return VXRect(x, y, w, h);
}

NS_VX_END
