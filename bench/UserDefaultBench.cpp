// Cost of preferences sets: a changed value is a commit to the store's log, an unchanged one only
// a lookup; a burst of changed values (the end of a run, first-run defaults) is flushed to the
// disk once, at the next refresh of the run loop.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXRunLoop.h"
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

// Twenty changed keys in one frame, then the refresh that flushes them.
void BM_BurstOfTwentyKeys(benchmark::State& state) {
    TempData data;
    VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
    static const char* const kKeys[20] = {"k0",  "k1",  "k2",  "k3",  "k4",  "k5",  "k6",  "k7",  "k8",  "k9",
                                          "k10", "k11", "k12", "k13", "k14", "k15", "k16", "k17", "k18", "k19"};
    int i = 0;
    for (auto _ : state) {
        ++i;
        for (const char* key : kKeys) prefs->setIntegerForKey(key, i);
        VXRunLoop::main().runRefreshes(1);
    }
}
BENCHMARK(BM_BurstOfTwentyKeys);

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
