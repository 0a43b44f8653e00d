// Loading one level segment: a 100 × 20 map of 16-pixel tiles with two zlib layers, one gzip
// layer and three object groups, read into records only and built into a map node with its
// tile layers. The tileset texture stays cached between loads, as in a run.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "foundation/VXAutoreleasePool.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXLaunchOptions.h"
#include "textures/VXTextureCache.h"
#include "tilemap_parallax_nodes/VXTMXMapInfo.h"
#include "tilemap_parallax_nodes/VXTMXTiledMap.h"

using namespace vexa;

namespace {

const int kWidth = 100, kHeight = 20;

// The gids are laid out four bytes each, lowest byte first; 2000 gids give 8000 raw bytes. In
// zlib, windowBits 15 produces a zlib wrapper and 31 (15 + 16) a gzip wrapper.
std::string packed(const std::vector<uint32_t>& gids, int windowBits) {
    std::string raw;
    for (uint32_t g : gids) {
        for (int shift = 0; shift < 32; shift += 8) raw += static_cast<char>(g >> shift);
    }
    z_stream s{};
    deflateInit2(&s, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&s, raw.size()), '\0');
    s.next_in = reinterpret_cast<Bytef*>(&raw[0]);
    s.avail_in = static_cast<uInt>(raw.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    // total_out trims the buffer from deflateBound's upper limit to the bytes actually produced.
    out.resize(s.total_out);
    deflateEnd(&s);

    static const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Hand-written base64: each group of up to three bytes becomes four characters. For a final
    // group of n bytes, n + 1 characters come from the data and the rest are '=', so one leftover
    // byte gives two characters and "==".
    for (size_t i = 0; i < out.size(); i += 3) {
        const size_t n = out.size() - i < 3 ? out.size() - i : 3;
        uint32_t v = 0;
        for (size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<unsigned char>(out[i + k]) : 0u);
        for (size_t k = 0; k < 4; ++k) text += k <= n ? letters[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

std::string layer(const char* name, const std::vector<uint32_t>& gids, const char* compression, int windowBits) {
    return std::string(" <layer name=\"") + name + "\" width=\"100\" height=\"20\">\n  <data encoding=\"base64\" compression=\"" +
           compression + "\">\n   " + packed(gids, windowBits) + "\n  </data>\n </layer>\n";
}

std::string objectGroup(const char* name, int count, bool typed) {
    std::string out = std::string(" <objectgroup name=\"") + name + "\">\n";
    for (int i = 0; i < count; ++i) {
        char line[200];
        // Object x cycles within the 1600-pixel map width and y within 300 of its 320-pixel
        // height; sizes vary from 16 to 63 and from 16 to 47. The type string is a temporary that
        // lasts until snprintf returns.
        std::snprintf(line, sizeof line, "  <object %sx=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"/>\n",
                      typed ? ("type=\"" + std::to_string(1 + i % 11) + "\" ").c_str() : "", (i * 97) % 1600,
                      (i * 31) % 300, 16 + i % 48, 16 + i % 32);
        out += line;
    }
    return out + " </objectgroup>\n";
}

// A segment as a level designer makes it: ground along the bottom, platforms, some scenery.
std::string segment() {
    std::vector<uint32_t> ground(kWidth * kHeight, 0), platforms(kWidth * kHeight, 0), scenery(kWidth * kHeight, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int i = y * kWidth + x;
            // Ground fills rows 17–19 with gids 1–8, with a gap wherever (x / 12) % 5 == 4, for
            // example columns 48–59.
            if (y >= 17 && (x / 12) % 5 != 4) ground[i] = 1 + (x + y) % 8;
            // Each 20-column stretch has a 12-tile platform of gids 9–12 on a row from 10 to 13,
            // stepping down one row per stretch.
            if (y == 10 + (x / 20) % 4 && x % 20 < 12) platforms[i] = 9 + x % 4;
            // Scenery gids are 17–32 where (7x + 3y) % 11 == 0. The top bit is set in every third
            // column, so some cells carry a flag bit above the tile id.
            if ((x * 7 + y * 3) % 11 == 0) scenery[i] = (17 + x % 16) | (x % 3 == 0 ? 0x80000000u : 0u);
        }
    }
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<map version=\"1.0\" orientation=\"orthogonal\" width=\"100\" height=\"20\" tilewidth=\"16\" tileheight=\"16\">\n"
        " <tileset firstgid=\"1\" name=\"road\" tilewidth=\"16\" tileheight=\"16\">\n"
        "  <image source=\"road.png\" width=\"128\" height=\"64\"/>\n </tileset>\n";
    xml += layer("ground", ground, "zlib", 15) + layer("platforms", platforms, "zlib", 15) +
           layer("scenery", scenery, "gzip", 31);
    xml += objectGroup("collision", 12, false) + objectGroup("enemy", 20, true) + objectGroup("items", 80, true);
    return xml + "</map>\n";
}

struct Bundle {
    Bundle() {
        // If the folder cannot be made, dir stays empty; each benchmark checks this and skips.
        dir = bench::makeTempFolder();
        if (dir.empty()) return;
        bench::writeFile(dir + "segment.tmx", segment());
        // 8 × 4 tiles of 16 pixels.
        std::vector<unsigned char> rgba(128 * 64 * 4);
        // Alpha bytes are 255 and colour bytes follow i × 7, giving a 128 × 64 opaque sheet of 8 ×
        // 4 tiles.
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i % 4 == 3 ? 255 : i * 7);
        bench::writeFile(dir + "road.png", bench::encodePng(128, 64, rgba.data()));
        // The bundle folder is set and the file utilities purged, so "segment.tmx" and "road.png"
        // resolve in this folder.
        VXLaunchOptions::shared().bundleDir = dir;
        VXFileUtils::purgeFileUtils();
    }
    std::string dir;
};

Bundle& bundle() {
    // A function-local static builds the folder and files once, on the first benchmark that runs,
    // and both benchmarks share it.
    static Bundle b;
    return b;
}

void ParseSegment(benchmark::State& state) {
    if (bundle().dir.empty()) return state.SkipWithError("no temporary folder");
    for (auto _ : state) {
        // A pool pushed and popped around each load frees that iteration's autoreleased objects,
        // so memory does not grow across iterations.
        VXPoolManager::sharedPoolManager()->push();
        VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("segment.tmx");
        if (!info) state.SkipWithError("segment does not parse");
        benchmark::DoNotOptimize(info);
        VXPoolManager::sharedPoolManager()->pop();
    }
}

void LoadSegmentNode(benchmark::State& state) {
    if (bundle().dir.empty()) return state.SkipWithError("no temporary folder");
    if (!bench::surface()) return state.SkipWithError("no GL context");
    for (auto _ : state) {
        VXPoolManager::sharedPoolManager()->push();
        VXTMXTiledMap* map = VXTMXTiledMap::create("segment.tmx");
        // Three children are expected, matching the three layer elements segment() writes.
        if (!map || map->getChildrenCount() != 3) state.SkipWithError("segment does not load");
        benchmark::DoNotOptimize(map);
        VXPoolManager::sharedPoolManager()->pop();
    }
}

}  // namespace

// Loads take microseconds or more, so results are reported in that unit.
BENCHMARK(ParseSegment)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadSegmentNode)->Unit(benchmark::kMicrosecond);
