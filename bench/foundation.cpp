// Costs of the object model and containers that every frame pays.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "vexa.h"

using namespace vexa;

static void RetainRelease(benchmark::State& state) {
    // The object starts with one reference; the release after the loop drops it, and each timed
    // retain is paired with a release.
    VXObject* o = new VXObject();
    for (auto _ : state) {
        o->retain();
        benchmark::DoNotOptimize(o);
        o->release();
    }
    o->release();
}
BENCHMARK(RetainRelease);

static void CreateAutoreleaseDrain(benchmark::State& state) {
    VXPoolManager* manager = VXPoolManager::sharedPoolManager();
    // A pool is pushed so the 1000 autoreleased integers per iteration collect in it until the
    // pop.
    manager->push();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(VXInteger::create(i));
        manager->pop();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    // Purging the pool manager afterwards leaves no pools behind for later benchmarks.
    VXPoolManager::purgePoolManager();
}
BENCHMARK(CreateAutoreleaseDrain);

static void ArrayAppendAndWalk(benchmark::State& state) {
    VXObject* o = new VXObject();
    for (auto _ : state) {
        VXArray* array = new VXArray();
        // The same object is appended 256 times, so the cost measured is appending and walking,
        // not creating objects.
        for (int i = 0; i < 256; ++i) array->addObject(o);
        VXObject* it = nullptr;
        VXARRAY_FOREACH(array, it) benchmark::DoNotOptimize(it);
        array->release();
    }
    o->release();
}
BENCHMARK(ArrayAppendAndWalk);

static void DictionaryStringLookup(benchmark::State& state) {
    VXDictionary* dict = new VXDictionary();
    std::vector<std::string> keys;
    for (int i = 0; i < 64; ++i) {
        keys.push_back("frame_" + std::to_string(i) + ".png");
        VXObject* o = new VXObject();
        dict->setObject(o, keys.back());
        // The creator's reference is dropped right after insertion, so the dictionary's release at
        // the end disposes of the objects.
        o->release();
    }
    size_t i = 0;
    for (auto _ : state) {
        // Masking with 63 cycles through all 64 keys without a division.
        benchmark::DoNotOptimize(dict->objectForKey(keys[i++ & 63]));
    }
    dict->release();
}
BENCHMARK(DictionaryStringLookup);

static void StringCreateWithFormat(benchmark::State& state) {
    VXPoolManager* manager = VXPoolManager::sharedPoolManager();
    manager->push();
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VXString::createWithFormat("score %d", n++));
        // The pool is popped every 1024 strings, which bounds how many autoreleased strings build
        // up between drains.
        if ((n & 1023) == 0) manager->pop();
    }
    VXPoolManager::purgePoolManager();
}
BENCHMARK(StringCreateWithFormat);
