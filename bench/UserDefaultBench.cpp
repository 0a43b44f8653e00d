// Cost of preferences sets: a changed value is a commit to the store's log, an unchanged one only
// a lookup; a burst of changed values (the end of a run, first-run defaults) is flushed to the
// disk once, at the next refresh of the run loop. Also the launch's open of a full store, the
// first launch after an update that takes a legacy file's keys in, and the rescue's page scan.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "BenchSupport.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/preferences/VXPreferencesRescue.h"
#include "platform/linux/preferences/VXPreferencesStore.h"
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

// A returning player's store: 860 integers and an ad list long enough for overflow pages.
std::string writeFullStore(const std::string& path) {
    VXPreferencesStore store(path);
    for (int i = 0; i < 860; ++i) store.setInteger(("Level" + std::to_string(i) + "StarNum").c_str(), i % 4);
    store.setText("sarvo_ad_data", std::string(9000, 'a'));
    return path;
}

// The launch's part: open (with its integrity check), read every value, close.
void BM_OpenStoreOf860Values(benchmark::State& state) {
    TempData data;
    const std::string path = writeFullStore(data.folder + "full.sqlite");
    for (auto _ : state) {
        VXPreferencesStore store(path);
        benchmark::DoNotOptimize(store.isPersistent());
    }
}
BENCHMARK(BM_OpenStoreOf860Values)->Unit(benchmark::kMillisecond);

// The page scan that reads a damaged store back (here a whole one: every page is scanned at
// each page size it tries).
void BM_RescueScanOf860Values(benchmark::State& state) {
    TempData data;
    const std::string path = writeFullStore(data.folder + "full.sqlite");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string file = bytes.str();
    for (auto _ : state) benchmark::DoNotOptimize(VXPreferencesRescue::scan(file, std::string()).size());
}
BENCHMARK(BM_RescueScanOf860Values)->Unit(benchmark::kMillisecond);

// The first launch after an update: the open of a store beside a legacy file of 300 keys, which
// takes them all in one commit and one flush and renames the file aside.
void BM_MoveThreeHundredLegacyKeys(benchmark::State& state) {
    TempData data;
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot>";
    for (int i = 0; i < 300; ++i) xml += "<Key" + std::to_string(i) + ">" + std::to_string(i) + "</Key" + std::to_string(i) + ">";
    xml += "</userDefaultRoot>\n";
    mkdir((data.folder + "caches").c_str(), 0755);
    for (auto _ : state) {
        state.PauseTiming();
        VXUserDefault::purgeSharedUserDefault();
        std::remove((data.folder + "UserDefault.sqlite").c_str());
        std::remove((data.folder + "caches/UserDefault.xml.migrated").c_str());
        std::ofstream(data.folder + "caches/UserDefault.xml", std::ios::binary | std::ios::trunc) << xml;
        state.ResumeTiming();
        benchmark::DoNotOptimize(VXUserDefault::sharedUserDefault()->getIntegerForKey("Key299"));
    }
}
BENCHMARK(BM_MoveThreeHundredLegacyKeys)->Unit(benchmark::kMillisecond);

}  // namespace
