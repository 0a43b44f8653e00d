/*
 * Tests VXArray and the C arrays beneath it: _vxArray holds retained objects and _vxCArray holds
 * raw pointers. The tests cover capacity growth, retain accounting through add, remove, replace
 * and copy, and the order of releases. Probe objects from the shared probe header record their
 * names and their deaths. Objects from Probe::create carry one reference for the pool, so counts
 * below are the pool plus one per array slot. VXArray's data->arr is also poked directly to check
 * how walks treat a null entry.
 */
#include <gtest/gtest.h>

#include "../foundation_objects/Probe.h"
#include "vexa.h"

using namespace vexa;
using namespace vexa::testprobe;

namespace {
// Casts each element to Probe, so only arrays holding Probes may be passed.
std::vector<std::string> names(VXArray* array) {
    std::vector<std::string> out;
    VXObject* object = nullptr;
    VXARRAY_FOREACH(array, object) out.push_back(static_cast<Probe*>(object)->name);
    return out;
}
}  // namespace

TEST(ObjectArray, CapacityZeroBecomesOneAndGrowthDoubles) {
    PoolScope scope;
    // A requested capacity of 0 is rounded up to 1.
    _vxArray* raw = vxArrayNew(0);
    EXPECT_EQ(raw->max, 1u);
    EXPECT_EQ(raw->num, 0u);
    vxArrayFree(raw);
    // vxArrayFree sets the caller's variable to null, so the second call sees null.
    EXPECT_EQ(raw, nullptr);
    vxArrayFree(raw);  // null is ignored

    EXPECT_EQ(VXArray::createWithCapacity(0)->capacity(), 1u);
    VXArray* array = VXArray::create();
    // Capacity doubles only when an append finds the array full: after 1 to 5 appends it is 1, 2,
    // 4, 4, 8.
    const unsigned int capacities[] = {1, 2, 4, 4, 8};
    for (int i = 0; i < 5; ++i) {
        array->addObject(Probe::create(std::to_string(i)));
        EXPECT_EQ(array->capacity(), capacities[i]) << "after " << i + 1 << " appends";
    }
    array->removeAllObjects();
    EXPECT_EQ(array->count(), 0u);
    // removeAllObjects keeps the storage, so the capacity stays 8.
    EXPECT_EQ(array->capacity(), 8u);
}

TEST(ObjectArray, DuplicatesSearchesAndEnds) {
    PoolScope scope;
    VXArray* array = VXArray::create();
    Probe* a = Probe::create("a");
    Probe* b = Probe::create("b");
    EXPECT_EQ(array->lastObject(), nullptr);
    array->addObject(a);
    array->addObject(b);
    array->addObject(a);
    // Three references: the pool's plus two slots.
    EXPECT_EQ(a->retainCount(), 3u);
    EXPECT_EQ(array->indexOfObject(a), 0u);
    EXPECT_EQ(array->lastObject(), a);
    // removeObject removes only the first occurrence (index 0), so the trailing a stays.
    array->removeObject(a);
    EXPECT_EQ(names(array), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(a->retainCount(), 2u);

    Probe* absent = Probe::create("absent");
    // Not found is the largest unsigned 32-bit value, the same as VX_INVALID_INDEX.
    EXPECT_EQ(array->indexOfObject(absent), 4294967295u);
    EXPECT_EQ(array->indexOfObject(absent), VX_INVALID_INDEX);
    EXPECT_FALSE(array->containsObject(absent));
    array->removeObject(absent);  // nothing happens
    EXPECT_EQ(array->count(), 2u);

    array->insertObject(absent, array->count());  // index == count appends
    array->insertObject(Probe::create("first"), 0);
    EXPECT_EQ(names(array), (std::vector<std::string>{"first", "b", "a", "absent"}));
    array->exchangeObjectAtIndex(0, 3);
    EXPECT_EQ(names(array), (std::vector<std::string>{"absent", "b", "a", "first"}));
    array->removeObjectAtIndex(1, false);  // not released: the caller keeps that reference
    EXPECT_EQ(b->retainCount(), 2u);
    // The test drops the reference that removeObjectAtIndex handed back unreleased.
    b->release();
    EXPECT_EQ(names(array), (std::vector<std::string>{"absent", "a", "first"}));
}

TEST(ObjectArray, CreateWithNullTerminatedList) {
    PoolScope scope;
    // A null first argument gives null, not an empty array.
    EXPECT_EQ(VXArray::create(static_cast<VXObject*>(nullptr)), nullptr);
    Probe* a = Probe::create("a");
    Probe* b = Probe::create("b");
    VXArray* array = VXArray::create(a, b, nullptr);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(names(array), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a->retainCount(), 2u);
}

TEST(ObjectArray, RemoveAllReleasesLastFirstAndSeesTheCountAlreadyReduced) {
    PoolScope scope;
    VXArray* array = new VXArray();
    // Statics are used because a class local to the function can reach only its static locals, not
    // its automatic ones.
    static VXArray* s_watched;
    static std::vector<unsigned int> s_countsSeen;
    s_watched = array;
    s_countsSeen.clear();
    struct Watcher : Probe {
        using Probe::Probe;
        ~Watcher() override { s_countsSeen.push_back(s_watched->count()); }
    };
    for (const char* n : {"a", "b", "c"}) {
        Watcher* w = new Watcher(n);
        array->addObject(w);
        // After this release, the array holds the only reference, so removal destroys the Watcher.
        w->release();
    }
    array->removeAllObjects();
    EXPECT_EQ(deaths(), (std::vector<std::string>{"c", "b", "a"}));
    // The count seen in each destructor is already reduced (2, 1, 0), so the count drops before
    // each release, last element first.
    EXPECT_EQ(s_countsSeen, (std::vector<unsigned int>{2, 1, 0}));

    // Removal at an index releases before the gap closes.
    for (const char* n : {"x", "y"}) {
        Watcher* w = new Watcher(n);
        array->addObject(w);
        w->release();
    }
    s_countsSeen.clear();
    // Removing index 0 of two: the destructor still sees a count of 2, so the release comes before
    // the shift and the count update.
    array->removeObjectAtIndex(0);
    EXPECT_EQ(s_countsSeen, (std::vector<unsigned int>{2}));
    array->release();
    EXPECT_EQ(deaths().back(), "y");
}

TEST(ObjectArray, ReplaceObjectAtIndexAccounting) {
    PoolScope scope;
    Probe* a = new Probe("a");
    Probe* b = new Probe("b");
    VXArray* array = new VXArray();
    array->addObject(a);
    // Two references: the one from new and the array's.
    EXPECT_EQ(a->retainCount(), 2u);
    // Replacing with release set drops a back to its own reference and retains b.
    array->replaceObjectAtIndex(0, b, true);
    EXPECT_EQ(names(array), std::vector<std::string>{"b"});
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 2u);
    EXPECT_EQ(array->count(), 1u);
    a->release();
    b->release();
    array->release();
    // a dies at its own release. b still has the array's reference and dies only when the array
    // goes.
    EXPECT_EQ(deaths(), (std::vector<std::string>{"a", "b"}));
}

TEST(ObjectArray, DeepCopyHoldsCopiesOfTheElements) {
    PoolScope scope;
    Probe* a = Probe::create("a");
    VXArray* source = VXArray::create(a, Probe::create("b"), nullptr);
    VXArray* copy = VXArray::createWithArray(source);
    // Probe copies carry a trailing prime. The copy's capacity equals the source count, 2.
    EXPECT_EQ(names(copy), (std::vector<std::string>{"a'", "b'"}));
    EXPECT_NE(copy->objectAtIndex(0), a);
    EXPECT_EQ(copy->capacity(), 2u);
    EXPECT_EQ(a->retainCount(), 2u);  // the pool's and the source's
    EXPECT_EQ(copy->objectAtIndex(0)->retainCount(), 1u);

    // copy() returns a new array owned by the caller: one retain, not in the pool, and an empty
    // copy has capacity 1.
    VXArray* empty = static_cast<VXArray*>(VXArray::create()->copy());
    EXPECT_EQ(empty->count(), 0u);
    EXPECT_EQ(empty->capacity(), 1u);
    EXPECT_EQ(empty->retainCount(), 1u);
    EXPECT_EQ(empty->autoreleaseCount(), 0u);
    empty->release();
}

TEST(ObjectArray, CopyLeavesOutElementsThatCannotBeCopied) {
    PoolScope scope;
    Plain* plain = new Plain();
    VXArray* source = VXArray::create(Probe::create("a"), plain, Probe::create("b"), nullptr);
    plain->release();
    ::testing::internal::CaptureStdout();
    // The Plain object cannot be copied. It is skipped with a logged message, and the Probes
    // around it are still copied.
    VXArray* copy = static_cast<VXArray*>(source->copy());
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(names(copy), (std::vector<std::string>{"a'", "b'"}));
    EXPECT_NE(log.find("cannot be copied"), std::string::npos);
    copy->release();
}

TEST(ObjectArray, InitReplacesTheStorage) {
    PoolScope scope;
    VXArray* array = new VXArray();
    array->addObject(Probe::create("a"));
    array->addObject(Probe::create("b"));
    // Popping the pool leaves the array as sole owner, so re-initialising destroys the elements,
    // last first.
    VXPoolManager::sharedPoolManager()->pop();
    EXPECT_TRUE(array->initWithCapacity(16));
    EXPECT_EQ(deaths(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(array->capacity(), 16u);
    // init() replaces the storage again, now with capacity 1.
    EXPECT_TRUE(array->init());
    EXPECT_EQ(array->capacity(), 1u);
    array->release();
}

TEST(ObjectArray, WalksStopAtANullEntry) {
    PoolScope scope;
    VXArray* array = VXArray::create(Probe::create("a"), Probe::create("b"), Probe::create("c"), nullptr);
    // The slot is saved so it can be restored, letting the array release b when the pool ends.
    VXObject* hole = array->data->arr[1];
    array->data->arr[1] = nullptr;
    EXPECT_EQ(names(array), std::vector<std::string>{"a"});
    std::vector<std::string> reversed;
    VXObject* object = nullptr;
    // The reverse walk starts at c and also stops at the null slot.
    VXARRAY_FOREACH_REVERSE(array, object) reversed.push_back(static_cast<Probe*>(object)->name);
    EXPECT_EQ(reversed, std::vector<std::string>{"c"});
    array->data->arr[1] = hole;
}

TEST(ObjectArray, MisuseIsLoggedAndRefused) {
#if !VX_DEBUG_CHECKS
    // The refusals are logged only where VX_DEBUG_CHECKS is on.
    GTEST_SKIP() << "checks are compiled out of release builds";
#endif
    PoolScope scope;
    VXArray* array = VXArray::create(Probe::create("a"), nullptr);
    Probe* b = Probe::create("b");
    ::testing::internal::CaptureStdout();
    // Each of these eight calls is out of range or given null, and each logs one "refused" line
    // and changes nothing.
    EXPECT_EQ(array->objectAtIndex(1), nullptr);
    array->addObject(nullptr);
    array->insertObject(b, 2);
    array->insertObject(nullptr, 0);
    array->removeObjectAtIndex(1);
    array->exchangeObjectAtIndex(0, 5);
    array->replaceObjectAtIndex(3, b);
    array->replaceObjectAtIndex(0, nullptr);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(names(array), std::vector<std::string>{"a"});
    // b keeps only the pool's reference, so no refused call retained it.
    EXPECT_EQ(b->retainCount(), 1u);
    size_t lines = 0;
    for (size_t at = log.find("refused"); at != std::string::npos; at = log.find("refused", at + 1)) ++lines;
    EXPECT_EQ(lines, 8u) << log;

    _vxCArray* values = vxCArrayNew(2);
    ::testing::internal::CaptureStdout();
    // Removal from an empty value array, and insertion at index 1 past a count of 0, are both
    // refused.
    vxCArrayRemoveValueAtIndex(values, 0);
    vxCArrayInsertValueAtIndex(values, values, 1);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("refused"), std::string::npos);
    EXPECT_EQ(values->num, 0u);
    vxCArrayFree(values);
}

TEST(ValueArray, GrowthAndRemoval) {
    _vxCArray* values = vxCArrayNew(0);
    EXPECT_EQ(values->max, 1u);
    vxCArrayAppendValue(values, reinterpret_cast<void*>(1));
    EXPECT_EQ(values->max, 2u);  // grows as soon as it is full
    vxCArrayFree(values);

    // Trace: 5 gives [5] with capacity 2. Appending 10 grows to 4: [5,10]. Inserting 7 at 1 gives
    // [5,7,10]. Inserting 11 at 3 would fill 4 slots, so it grows to 8: [5,7,10,11].
    values = vxCArrayNew(2);
    vxCArrayInsertValueAtIndex(values, reinterpret_cast<void*>(5), 0);
    EXPECT_EQ(values->max, 2u);
    vxCArrayAppendValue(values, reinterpret_cast<void*>(10));  // capacity 2 holding one value
    EXPECT_EQ(values->max, 4u);
    vxCArrayInsertValueAtIndex(values, reinterpret_cast<void*>(7), 1);
    EXPECT_EQ(values->max, 4u);
    vxCArrayInsertValueAtIndex(values, reinterpret_cast<void*>(11), 3);  // would fill it: grows first
    EXPECT_EQ(values->max, 8u);
    ASSERT_EQ(values->num, 4u);
    EXPECT_EQ(values->arr[3], reinterpret_cast<void*>(11));
    EXPECT_EQ(values->arr[0], reinterpret_cast<void*>(5));
    EXPECT_EQ(values->arr[1], reinterpret_cast<void*>(7));
    EXPECT_EQ(values->arr[2], reinterpret_cast<void*>(10));
    EXPECT_TRUE(vxCArrayContainsValue(values, reinterpret_cast<void*>(7)));
    // Removing a value shifts later values down; removing 99, which is absent, does nothing.
    vxCArrayRemoveValue(values, reinterpret_cast<void*>(7));
    vxCArrayRemoveValue(values, reinterpret_cast<void*>(99));
    EXPECT_FALSE(vxCArrayContainsValue(values, reinterpret_cast<void*>(7)));
    EXPECT_EQ(values->arr[1], reinterpret_cast<void*>(10));
    vxCArrayRemoveValueAtIndex(values, 0);
    EXPECT_EQ(values->arr[0], reinterpret_cast<void*>(10));
    void** storage = values->arr;
    // Removing all values keeps the same storage and capacity.
    vxCArrayRemoveAllValues(values);
    EXPECT_EQ(values->num, 0u);
    EXPECT_EQ(values->max, 8u);
    EXPECT_EQ(values->arr, storage);
    vxCArrayFree(values);
    vxCArrayFree(nullptr);
}
