/*
 * Renders the close picture in software and uses it as the button's background texture.
 * drawCloseImage samples a disc, a ring and a cross polygon into coverage masks at the screen's
 * scale and blurs the ring's offset shadow. It then composites the layers source-over into
 * straight-alpha RGBA bytes for a VXImage. closeButtonImage keeps the first result in a static, so
 * later buttons reuse it.
 */
#include "ADView/SarvoCloseButton.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Tools/SarvoDevice.h"
#include "platform/VXImage.h"
#include "textures/VXTextureCache.h"

using namespace vexa;

namespace {

const float kSide = 32;
const float kCX = 16, kCY = 15, kRadius = 12;
// Vertices of the cross polygon in points, listed in order around its outline, which inCross tests
// against.
const float kCross[12][2] = {{22.36f, 11.46f}, {18.83f, 15}, {22.36f, 18.54f}, {19.54f, 21.36f},
                             {16, 17.83f},     {12.46f, 21.36f}, {9.64f, 18.54f}, {13.17f, 15},
                             {9.64f, 11.46f},  {12.46f, 8.64f},  {16, 12.17f},    {19.54f, 8.64f}};

// Even-odd ray casting: each edge that a ray from (x, y) toward larger x crosses flips inside.
bool inCross(float x, float y) {
    bool inside = false;
    for (int i = 0, j = 11; i < 12; j = i++) {
        const float xi = kCross[i][0], yi = kCross[i][1], xj = kCross[j][0], yj = kCross[j][1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// Premultiplied RGBA in floats, composited source-over.
struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;
    void over(float sr, float sg, float sb, float sa) {  // straight source colour
        // The destination is premultiplied, so the source is scaled by its alpha and the old value
        // by 1 - sa.
        r = sr * sa + r * (1 - sa);
        g = sg * sa + g * (1 - sa);
        b = sb * sa + b * (1 - sa);
        a = sa + a * (1 - sa);
    }
};

// Coverage of a shape over each pixel, 4 x 4 samples per pixel, in points.
template <typename Inside>
std::vector<float> coverage(int n, float scale, float dy, Inside inside) {
    std::vector<float> mask(n * n, 0.f);
    for (int py = 0; py < n; ++py) {
        for (int px = 0; px < n; ++px) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // Sample centres sit at 1/8, 3/8, 5/8 and 7/8 of a pixel, converted to points.
                    // Subtracting dy moves the shape dy points down, which gives the shadows their
                    // offset. At scale 2, pixel 10 samples x from 5.0625 to 5.4375.
                    const float x = (px + (sx + 0.5f) / 4) / scale;
                    const float y = (py + (sy + 0.5f) / 4) / scale - dy;
                    if (inside(x, y)) ++hits;
                }
            }
            // The pixel's coverage is the fraction of its 16 samples that fall inside, from 0 to
            // 1.
            mask[py * n + px] = hits / 16.f;
        }
    }
    return mask;
}

// A Gaussian blur whose radius follows the blur amount (sigma = blur / 2), separably.
std::vector<float> blurred(const std::vector<float>& mask, int n, float blurPixels) {
    const float sigma = blurPixels / 2;
    if (sigma <= 0) return mask;
    // The kernel reaches 3 sigma, normalised to sum 1: a blur of 6 px gives sigma 3, r 9 and 19
    // taps.
    const int r = static_cast<int>(std::ceil(sigma * 3));
    std::vector<float> kernel(2 * r + 1);
    float sum = 0;
    for (int i = -r; i <= r; ++i) sum += kernel[i + r] = std::exp(-(i * i) / (2 * sigma * sigma));
    for (float& k : kernel) k /= sum;
    std::vector<float> tmp(n * n, 0.f), out(n * n, 0.f);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            for (int i = -r; i <= r; ++i)
                if (x + i >= 0 && x + i < n) tmp[y * n + x] += mask[y * n + x + i] * kernel[i + r];
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            for (int i = -r; i <= r; ++i)
                if (y + i >= 0 && y + i < n) out[y * n + x] += tmp[(y + i) * n + x] * kernel[i + r];
    return out;
}

}  // namespace

SarvoCloseButton* SarvoCloseButton::create() {
    SarvoCloseButton* view = new SarvoCloseButton();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool SarvoCloseButton::init() {
    if (!SarvoButton::init()) return false;
    setFrame(VXRect(0, 0, kSide, kSide));
    if (VXImage* image = closeButtonImage()) {
        setBackgroundTexture(VXTextureCache::sharedTextureCache()->addUIImage(image, "SarvoCloseButton"));
    }
    return true;
}

VXImage* SarvoCloseButton::closeButtonImage() {
    // Drawn once, at the scale of the first call; a failed draw leaves nullptr, and buttons then
    // get no background texture.
    static VXImage* image = drawCloseImage(static_cast<float>(SarvoDevice::sharedInstance()->screenScale()));
    return image;
}

VXImage* SarvoCloseButton::drawCloseImage(float scale) {
    // A non-positive scale falls back to 1; 32 points at scale 3 gives n = 96 pixels.
    if (scale <= 0) scale = 1;
    const int n = static_cast<int>(std::lround(kSide * scale));
    auto inCircle = [](float x, float y) {
        const float dx = x - kCX, dy = y - kCY;
        return dx * dx + dy * dy <= kRadius * kRadius;
    };
    auto onRing = [](float x, float y) {
        const float d = std::sqrt((x - kCX) * (x - kCX) + (y - kCY) * (y - kCY));
        return std::fabs(d - kRadius) <= 1;  // line width 2
    };
    const std::vector<float> disc = coverage(n, scale, 0, inCircle);
    const std::vector<float> ring = coverage(n, scale, 0, onRing);
    // Only the ring's shadow is blurred, by 3 points' worth of pixels, and both shadows sit 1
    // point lower than their shapes.
    const std::vector<float> ringShadow = blurred(coverage(n, scale, 1, onRing), n, 3 * scale);
    const std::vector<float> cross = coverage(n, scale, 0, inCross);
    const std::vector<float> crossShadow = coverage(n, scale, 1, inCross);

    std::vector<unsigned char> rgba(n * n * 4);
    for (int py = 0; py < n; ++py) {
        for (int px = 0; px < n; ++px) {
            const int i = py * n + px;
            Pixel p;
            // Gradient from (16, 3) to (16, 27), no extension beyond the two ends.
            const float y = (py + 0.5f) / scale;
            // Outside y 3 to 27 the disc gets no fill. Inside, at 90% opacity, grey runs from 0.21
            // at the top to 0.03 at the bottom, so y = 15 gives 0.12.
            if (y >= 3 && y <= 27) {
                const float t = (y - 3) / 24;
                const float c = 0.21f + (0.03f - 0.21f) * t;
                p.over(c, c, c, 0.9f * disc[i]);
            }
            // Layers go bottom to top: disc, ring shadow (clamped to 1), ring, cross shadow,
            // cross.
            p.over(0, 0, 0, std::min(1.f, ringShadow[i]));
            p.over(1, 1, 1, ring[i]);
            p.over(0, 0, 0, crossShadow[i]);
            p.over(1, 1, 1, cross[i]);
            const float a = p.a;
            auto channel = [a](float premultiplied) {
                // Colours are un-premultiplied for the straight-alpha image, and a fully clear
                // pixel gets black.
                const float v = a > 0 ? premultiplied / a : 0;
                return static_cast<unsigned char>(std::lround(std::min(1.f, std::max(0.f, v)) * 255));
            };
            rgba[i * 4 + 0] = channel(p.r);
            rgba[i * 4 + 1] = channel(p.g);
            rgba[i * 4 + 2] = channel(p.b);
            rgba[i * 4 + 3] = static_cast<unsigned char>(std::lround(std::min(1.f, a) * 255));
        }
    }
    VXImage* image = new VXImage();
    // On failure the image is released and nullptr returned; otherwise the caller gets the one
    // reference.
    if (!image->initWithImageData(rgba.data(), static_cast<long>(rgba.size()), VXImage::kFmtRawData, n, n)) {
        image->release();
        return nullptr;
    }
    return image;
}
