// Cost of one preferences set: a changed value is a commit flushed to disk, an unchanged one is
// only a lookup.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "platform/linux/VXLaunchOptions.h"
#include "support/user_default/VXUserDefault.h"

using namespace vexa;

namespace {

struct TempData {
    TempData() {
        folder = bench::makeTempFolder();
        VXLaunchOptions::shared().dataDir = folder;
        VXLaunchOptions::shared().cacheDir = folder + "caches/";
        VXUserDefault::purgeSharedUserDefault();
    }
    ~TempData() { VXUserDefault::purgeSharedUserDefault(); }
    std::string folder;
};

void BM_SetChangedInteger(benchmark::State& state) {
    TempData data;
    VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
    int i = 0;
    for (auto _ : state) prefs->setIntegerForKey("GoldNumber", ++i);
}
BENCHMARK(BM_SetChangedInteger);

void BM_SetUnchangedInteger(benchmark::State& state) {
    TempData data;
    VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
    prefs->setIntegerForKey("GoldNumber", 5);
    for (auto _ : state) prefs->setIntegerForKey("GoldNumber", 5);
}
BENCHMARK(BM_SetUnchangedInteger);

void BM_GetInteger(benchmark::State& state) {
    TempData data;
    VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
    prefs->setIntegerForKey("GoldNumber", 5);
    for (auto _ : state) benchmark::DoNotOptimize(prefs->getIntegerForKey("GoldNumber"));
}
BENCHMARK(BM_GetInteger);

}  // namespace
