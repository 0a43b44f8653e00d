// The cost of relaying out labels, as games do for counters and messages every few frames: a
// character-map number, and a bitmap-font paragraph wrapped and centred.
// Runs headless on Mesa; the fixtures are written to a temporary folder first.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "foundation/VXAutoreleasePool.h"
#include "label_nodes/VXLabelAtlas.h"
#include "label_nodes/VXLabelBMFont.h"

using namespace vexa;

namespace {

// A folder with a 128 x 128 opaque page, and a font of 96 glyphs of 10 x 16 on it.
const std::string& fixtures() {
    static const std::string dir = [] {
        const std::string d = bench::makeTempFolder();
        const std::string rgba(128 * 128 * 4, '\xff');
        bench::writeFile(d + "page.png", bench::encodePng(128, 128, rgba.data()));
        std::string fnt = "common lineHeight=20 base=16 scaleW=128 scaleH=128 pages=1\npage id=0 file=\"page.png\"\n";
        for (int c = 32; c < 128; ++c) {
            fnt += "char id=" + std::to_string(c) + " x=" + std::to_string(((c - 32) % 12) * 10) +
                   " y=" + std::to_string(((c - 32) / 12) * 16) +
                   " width=10 height=16 xoffset=0 yoffset=2 xadvance=10 page=0\n";
        }
        bench::writeFile(d + "font.fnt", fnt);
        return d;
    }();
    return dir;
}

void BM_LabelAtlasCounter(benchmark::State& state) {
    if (!bench::surface()) return state.SkipWithError("no GL");
    VXLabelAtlas* label = VXLabelAtlas::create("0", (fixtures() + "page.png").c_str(), 10, 16, '0');
    label->retain();
    int n = 0;
    for (auto _ : state) label->setString(std::to_string(100000 + (n++ % 900000)).c_str());
    label->release();
    VXPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_LabelAtlasCounter);

void BM_LabelBMFontWrapAndCentre(benchmark::State& state) {
    if (!bench::surface()) return state.SkipWithError("no GL");
    std::string text;
    while (text.size() < static_cast<size_t>(state.range(0))) text += "The quick brown fox jumps over the lazy dog. ";
    text.resize(static_cast<size_t>(state.range(0)));
    VXLabelBMFont* label = VXLabelBMFont::create("", (fixtures() + "font.fnt").c_str(), 300, kVXTextAlignmentCenter);
    label->retain();
    for (auto _ : state) {
        text[0] = text[0] == 'T' ? 't' : 'T';  // a different text each time
        label->setString(text.c_str());
    }
    label->release();
    VXPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_LabelBMFontWrapAndCentre)->Arg(64)->Arg(512);

}  // namespace
