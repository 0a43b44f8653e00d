// Decoding images and rendering label texts: what a scene load and a changing score cost.
#include <benchmark/benchmark.h>
#include <webp/encode.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/linux/VXImageDecoder.h"
#include "platform/linux/VXTextRasterizer.h"

using namespace vexa;

namespace {

// Fills a w x h RGBA buffer whose channels come from the coordinates cut to 8 bits, so at x = 300,
// y = 10 red is 44 and blue is 38; alpha (x + y) & 0xff varies across the image, so it is not
// opaque.
std::vector<uint8_t> pattern(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = static_cast<uint8_t>((x + y) & 0xff);
        }
    return rgba;
}

void DecodePng512(benchmark::State& state) {
    // The PNG is encoded once, outside the timed loop, so each iteration measures only the decode
    // into a new VXDecodedImage.
    const std::string file = bench::encodePng(512, 512, pattern(512, 512).data());
    for (auto _ : state) {
        VXDecodedImage img;
        benchmark::DoNotOptimize(vxDecodeImage(reinterpret_cast<const unsigned char*>(file.data()), file.size(), &img));
    }
}
BENCHMARK(DecodePng512)->Unit(benchmark::kMillisecond);

void RenderScoreLabel(benchmark::State& state) {
    VXTextRequest r;
    r.fontName = "Helvetica";
    r.fontSize = 24;
    int score = 0;
    for (auto _ : state) {
        // The score rises every iteration, so each call rasterises a different string ("Score: 0",
        // "Score: 1", ...) that gains a digit at 10, 100 and so on.
        r.text = "Score: " + std::to_string(score++);
        VXRasterizedText t;
        benchmark::DoNotOptimize(vxRasterizeText(r, &t));
    }
}
BENCHMARK(RenderScoreLabel)->Unit(benchmark::kMicrosecond);

// One request with wrapping at a 400-wide box, a 2-wide stroke, a shadow offset by (3, -3) and a
// blur of 4, rasterised unchanged on every iteration.
void RenderStrokedShadowedParagraph(benchmark::State& state) {
    VXTextRequest r;
    r.text = "Collect the gems before the bridge falls, then jump over the last gap.";
    r.fontName = "Helvetica";
    r.fontSize = 28;
    r.layout.boxWidth = 400;
    r.layout.stroke = true, r.layout.strokeSize = 2;
    r.layout.shadow = true, r.layout.shadowOffsetX = 3, r.layout.shadowOffsetY = -3;
    r.shadowBlur = 4;
    for (auto _ : state) {
        VXRasterizedText t;
        benchmark::DoNotOptimize(vxRasterizeText(r, &t));
    }
}
BENCHMARK(RenderStrokedShadowedParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
