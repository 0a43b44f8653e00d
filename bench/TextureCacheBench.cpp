// Lookups that run every time a sprite or label is made: a texture already in the cache
// (one path resolution and one dictionary lookup), a sprite frame by name and by alias; and the
// one-off costs of parsing a PVR header and adding a large sheet's frames.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "foundation/VXAutoreleasePool.h"
#include "foundation/VXDictionary.h"
#include "foundation/VXString.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXLaunchOptions.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "textures/VXTextureCache.h"
#include "textures/vxPVRFormat.h"

using namespace vexa;

namespace {

// A bundle folder holding `count` small images named img0.png, img1.png, ...
std::string makeBundle(int count) {
    // Returns an empty string when the folder, the PNG encoding or any write fails, so the
    // caller's loads then fail and the bench skips.
    const std::string bundle = bench::makeTempFolder();
    // One 2 × 2 PNG written under every name: the bench measures lookups, not decoding.
    const unsigned char pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const std::string png = bench::encodePng(2, 2, pixels);
    // Every image file holds the same encoded bytes, so decoding cost is identical across names
    // and only the name differs between lookups.
    if (bundle.empty() || png.empty()) return "";
    for (int i = 0; i < count; ++i) {
        if (!bench::writeFile(bundle + "img" + std::to_string(i) + ".png", png)) return "";
    }
    return bundle;
}

void TextureCacheHit(benchmark::State& state) {
    if (!bench::surface()) {
        state.SkipWithError("no GL context");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    // The bundle folder is set first, and the file utilities and texture cache are then purged, so
    // path resolution uses the new folder and the cache starts empty for each argument.
    VXLaunchOptions::shared().bundleDir = makeBundle(count);
    VXFileUtils::purgeFileUtils();
    VXTextureCache::purgeSharedTextureCache();
    VXTextureCache* cache = VXTextureCache::sharedTextureCache();
    std::vector<std::string> names;
    // Every image is loaded once before timing, so every timed addImage call finds its texture
    // already cached.
    for (int i = 0; i < count; ++i) {
        names.push_back("img" + std::to_string(i) + ".png");
        if (!cache->addImage(names.back().c_str())) {
            state.SkipWithError("image did not load");
            return;
        }
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache->addImage(names[i].c_str()));
        // Cycling through all the names means that with 512 images each key is requested once per
        // 512 iterations rather than the same one repeatedly.
        if (++i == names.size()) i = 0;
    }
    // Both shared caches are purged afterwards, so later benchmarks do not inherit these textures
    // or this bundle's resolved paths.
    VXTextureCache::purgeSharedTextureCache();
    VXFileUtils::purgeFileUtils();
}
BENCHMARK(TextureCacheHit)->Arg(16)->Arg(512);

// A format 3 sheet of `count` frames, each with one alias, as the property-list reader gives it.
VXDictionary* makeSheet(int count) {
    VXDictionary* frames = VXDictionary::create();
    for (int i = 0; i < count; ++i) {
        VXDictionary* frame = VXDictionary::create();
        frame->setObject(VXString::create("{32,32}"), "spriteSize");
        frame->setObject(VXString::create("{0,0}"), "spriteOffset");
        frame->setObject(VXString::create("{32,32}"), "spriteSourceSize");
        // The rect's x is (i % 32) * 32, so frame 0 sits at 0, frame 31 at 992 and frame 33 at 32
        // again; rects repeat every 32 frames.
        frame->setObject(VXString::create("{{" + std::to_string(i % 32 * 32) + ",0},{32,32}}"), "textureRect");
        frame->setObject(VXString::create("0"), "textureRotated");
        VXArray* aliases = VXArray::create();
        aliases->addObject(VXString::create("alias_" + std::to_string(i)));
        frame->setObject(aliases, "aliases");
        frames->setObject(frame, "frame_" + std::to_string(i) + ".png");
    }
    VXDictionary* metadata = VXDictionary::create();
    metadata->setObject(VXString::create("3"), "format");
    VXDictionary* sheet = VXDictionary::create();
    sheet->setObject(frames, "frames");
    sheet->setObject(metadata, "metadata");
    return sheet;
}

void SpriteFrameLookup(benchmark::State& state) {
    // An argument of 0 looks frames up by name and 1 looks them up by alias.
    const bool byAlias = state.range(0) != 0;
    VXSpriteFrameCache::purgeSharedSpriteFrameCache();
    VXSpriteFrameCache* cache = VXSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithDictionary(makeSheet(1000), nullptr);
    // Popping the pool drops the autoreleased sheet dictionaries made by makeSheet once the cache
    // has read them.
    VXPoolManager::sharedPoolManager()->pop();
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i)
        names.push_back((byAlias ? "alias_" : "frame_") + std::to_string(i) + (byAlias ? "" : ".png"));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache->spriteFrameByName(names[i].c_str()));
        if (++i == names.size()) i = 0;
    }
    VXSpriteFrameCache::purgeSharedSpriteFrameCache();
}
BENCHMARK(SpriteFrameLookup)->Arg(0)->Arg(1);

void AddSheetOf1000Frames(benchmark::State& state) {
    VXDictionary* sheet = makeSheet(1000);
    // The extra retain keeps the sheet alive across the pool pops inside the loop; the release
    // after the loop balances it.
    sheet->retain();
    for (auto _ : state) {
        // Each iteration starts from an empty cache, so every pass adds all 1000 frames, and the
        // timed cost includes the purge.
        VXSpriteFrameCache::purgeSharedSpriteFrameCache();
        VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithDictionary(sheet, nullptr);
        VXPoolManager::sharedPoolManager()->pop();
    }
    sheet->release();
    VXSpriteFrameCache::purgeSharedSpriteFrameCache();
}
BENCHMARK(AddSheetOf1000Frames);

void ParsePVRHeader(benchmark::State& state) {
    // 1024 × 1024 RGBA8888 with its full mipmap chain.
    std::vector<unsigned char> file(52, 0);
    uint64_t bytes = 0;
    // Levels run from 1024 down to 1 (11 levels, ending when s becomes 0), each at least 16 bytes:
    // 4 × (1024² + … + 1²) = 5592404, plus 12 for the 1 × 1 level raised from 4 to 16, gives
    // 5592416.
    for (uint32_t s = 1024; s >= 1; s /= 2) bytes += uint64_t(s) * s * 4 < 16 ? 16 : uint64_t(s) * s * 4;
    file.resize(52 + bytes);
    // Each pair is a byte offset into the header and the 32-bit value stored there.
    const uint32_t fields[][2] = {{0, 52}, {4, 1024}, {8, 1024}, {16, 0x12}, {20, static_cast<uint32_t>(bytes)}};
    for (const auto& f : fields) {
        // Values are written least significant byte first.
        for (int b = 0; b < 4; ++b) file[f[0] + b] = static_cast<unsigned char>(f[1] >> (8 * b));
    }
    file[44] = 'P', file[45] = 'V', file[46] = 'R', file[47] = '!';
    const VXPVRSupport support{true, false, false};
    VXPVRLayout layout;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vxPVRParseV2(file.data(), file.size(), support, &layout));
    }
    // Only the layout from the last parse is checked; 11 matches the number of levels summed
    // above.
    if (layout.levelCount != 11) state.SkipWithError("unexpected level count");
}
BENCHMARK(ParsePVRHeader);

}  // namespace
