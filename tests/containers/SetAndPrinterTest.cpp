/*
 * Tests VXSet, VXPrettyPrinter, visitor dispatch and VXNotificationCenter purging. Each test opens
 * a PoolScope before it makes any objects. Objects made with new are released by hand. Probe
 * records each death, so a test can check which objects were freed and in what order. The set
 * tests check three things: walk order by pointer address, retain counts through add, remove, copy
 * and release, and handling of null and duplicates. The printer tests compare the whole output
 * text, where each nesting level adds one tab.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "../foundation_objects/Probe.h"
#include "vexa.h"

using namespace vexa;
using namespace vexa::testprobe;

// std::less gives a total order on pointers, so the sorted copy is the order the set is expected
// to walk.
TEST(Set, IteratesInAddressOrderWhateverTheOrderOfAdding) {
    PoolScope scope;
    std::vector<VXObject*> objects;
    for (int i = 0; i < 8; ++i) objects.push_back(Probe::create(std::to_string(i)));
    std::vector<VXObject*> sorted = objects;
    std::sort(sorted.begin(), sorted.end(), std::less<VXObject*>());
    VXSet set;  // on the stack, as the touch code builds it
    // The objects go in scrambled, so a walk in ascending address order cannot just come from the
    // order of adding.
    for (int i : {5, 2, 7, 0, 3, 6, 1, 4}) set.addObject(objects[i]);
    std::vector<VXObject*> walked(set.begin(), set.end());
    EXPECT_EQ(walked, sorted);
    EXPECT_EQ(set.count(), 8u);
    // anyObject gives the first object of the walk, which is the one with the lowest address.
    EXPECT_EQ(set.anyObject(), sorted.front());
    EXPECT_TRUE(set.containsObject(objects[3]));
}

// Each Probe starts with a retain count of 1 from new, and the set adds one retain per distinct
// object it holds.
TEST(Set, RetainsWhatItHoldsAndCopiesShareTheObjects) {
    PoolScope scope;
    Probe* a = new Probe("a");
    Probe* b = new Probe("b");
    VXSet* set = new VXSet();
    EXPECT_EQ(set->anyObject(), nullptr);
    set->addObject(a);
    set->addObject(b);
    // A null object is dropped, which is why the count below is still 2.
    set->addObject(nullptr);
    EXPECT_EQ(a->retainCount(), 2u);
    set->addObject(a);  // already there: neither added nor retained again
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_EQ(set->count(), 2u);

    // The copy and the mutable copy each retain every element, so a goes from 2 to 4. The copy
    // starts at retain count 1 and is not autoreleased, so the caller must release it.
    VXSet* copy = set->copy();
    VXSet* mutableCopy = set->mutableCopy();
    EXPECT_EQ(copy->retainCount(), 1u);
    EXPECT_EQ(copy->autoreleaseCount(), 0u);
    EXPECT_EQ(a->retainCount(), 4u);
    EXPECT_TRUE(copy->containsObject(b));
    copy->release();
    mutableCopy->release();
    EXPECT_EQ(a->retainCount(), 2u);

    // Removing releases the object: 2 goes to 1.
    set->removeObject(a);
    EXPECT_EQ(a->retainCount(), 1u);
    set->removeObject(a);  // not in the set: left alone
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_FALSE(set->containsObject(a));
    // Emptying the set releases b, taking it back to its own single retain.
    set->removeAllObjects();
    EXPECT_EQ(set->count(), 0u);
    EXPECT_EQ(b->retainCount(), 1u);
    set->addObject(b);
    // Releasing the set releases what it still holds: b goes from 2 back to 1.
    set->release();
    EXPECT_EQ(b->retainCount(), 1u);
    a->release();
    b->release();
    // a dies first because it is released first.
    EXPECT_EQ(deaths(), (std::vector<std::string>{"a", "b"}));
}

// The array frame is a leading newline and an opening tag, then one line per entry of a tab, a
// two-digit index, ": " and the value, then a closing tag with no trailing newline.
TEST(PrettyPrinter, ArrayOfTwoStrings) {
    PoolScope scope;
    VXArray* array = VXArray::create(VXString::create("x"), VXString::create("y"), nullptr);
    VXPrettyPrinter printer;
    array->acceptVisitor(printer);
    EXPECT_EQ(printer.getResult(), "\n<array>\n\t00: x\n\t01: y\n</array>");
    // clear empties the collected text, so the same printer can be reused.
    printer.clear();
    EXPECT_EQ(printer.getResult(), "");
}

// A nested container starts on a new line after its key's ": ", with its frame one tab deeper than
// the key. Floats and doubles print with six decimals.
TEST(PrettyPrinter, NestedContainersAndValues) {
    PoolScope scope;
    VXDictionary* dict = VXDictionary::create();
    dict->setObject(VXString::create("1"), "a");
    dict->setObject(VXArray::create(VXBool::create(true), VXInteger::create(-3), nullptr), "b");
    dict->setObject(VXFloat::create(1.5f), "c");
    dict->setObject(VXDouble::create(2.25), "d");
    VXPrettyPrinter printer;
    dict->acceptVisitor(printer);
    EXPECT_EQ(printer.getResult(),
              "\n<dict>\n"
              "\ta: 1\n"
              "\tb: \n\t<array>\n\t\t00: true\n\t\t01: -3\n\t</array>\n"
              "\tc: 1.500000\n"
              "\td: 2.250000\n"
              "</dict>");

    // Integer keys print as empty introducers; the level given to the printer indents the frame.
    VXDictionary* ints = VXDictionary::create();
    ints->setObject(VXBool::create(false), 4);
    // Level 1 adds one tab before the frame tags and makes the entries two tabs deep.
    VXPrettyPrinter indented(1);
    ints->acceptVisitor(indented);
    EXPECT_EQ(indented.getResult(), "\n\t<dict>\n\t\t: false\n\t</dict>");
}

// Set entries print without an index, and the set frame ends with a newline, unlike arrays and
// dictionaries.
TEST(PrettyPrinter, SetsAndPlainObjects) {
    PoolScope scope;
    VXString* s1 = VXString::create("p");
    VXString* s2 = VXString::create("q");
    VXSet* set = VXSet::create();
    set->addObject(s1);
    set->addObject(s2);
    // The set walks by address, so the expected order of p and q is chosen by comparing their
    // pointers.
    const bool s1First = std::less<VXObject*>()(s1, s2);
    VXPrettyPrinter printer;
    set->acceptVisitor(printer);
    EXPECT_EQ(printer.getResult(), s1First ? "\n<set>\n\tp\n\tq\n</set>\n" : "\n<set>\n\tq\n\tp\n</set>\n");

    // An object with no printer of its own prints as its address, formatted as %p. It was made
    // with new, so it is released by hand.
    Plain* plain = new Plain();
    char address[50];
    std::snprintf(address, sizeof(address), "%p", static_cast<void*>(plain));
    VXPrettyPrinter objectPrinter;
    plain->acceptVisitor(objectPrinter);
    EXPECT_EQ(objectPrinter.getResult(), address);
    plain->release();

    // A plain visitor routes every type it does not override to visitObject.
    struct Counter : VXDataVisitor {
        // Only visitObject is overridden, so eight objects of eight different types each add
        // exactly one to the count.
        int objects = 0;
        void visitObject(const VXObject*) override { ++objects; }
    } counter;
    for (VXObject* o : std::vector<VXObject*>{VXString::create("s"), VXArray::create(), VXDictionary::create(), set,
                                              VXBool::create(true), VXInteger::create(1), VXFloat::create(1),
                                              VXDouble::create(1)}) {
        o->acceptVisitor(counter);
    }
    EXPECT_EQ(counter.objects, 8);
}

// A 256-character key, DBL_MAX printed in full, and 60 arrays around the dictionary check that no
// text is cut short.
TEST(PrettyPrinter, LongKeysDeepNestingAndHugeNumbersAreNotCut) {
    PoolScope scope;
    const std::string key(256, 'k');
    VXDictionary* dict = VXDictionary::create();
    dict->setObject(VXDouble::create(DBL_MAX), key);
    VXObject* nested = dict;
    // Each pass wraps the previous object in a new one-element array, so the dictionary ends up 60
    // arrays deep.
    for (int depth = 0; depth < 60; ++depth) nested = VXArray::create(nested, nullptr);
    VXPrettyPrinter printer;
    nested->acceptVisitor(printer);
    const std::string result = printer.getResult();
    char maxText[400];
    // 400 bytes hold DBL_MAX's 309 integer digits plus ".000000".
    std::snprintf(maxText, sizeof(maxText), "%lf", DBL_MAX);
    // The outermost array's entry line has one tab, and the 60th array's entry has 60 tabs. That
    // puts the dictionary frame at 60 tabs and its entry at 61.
    EXPECT_NE(result.find(std::string(61, '\t') + key + ": " + maxText + "\n"), std::string::npos);
    const std::string sixty(60, '\t');
    EXPECT_NE(result.find(sixty + "00: \n" + sixty + "<dict>\n"), std::string::npos);
}

TEST(PrettyPrinter, ArrayWalkStopsAtANullEntry) {
    PoolScope scope;
    VXArray* array = VXArray::create(VXString::create("x"), VXString::create("y"), nullptr);
    // Entry 1 is nulled directly in the storage. The walk stops at the first null, so "y" is not
    // printed.
    VXObject* saved = array->data->arr[1];
    array->data->arr[1] = nullptr;
    VXPrettyPrinter printer;
    array->acceptVisitor(printer);
    EXPECT_EQ(printer.getResult(), "\n<array>\n\t00: x\n</array>");
    // The entry is put back so the array's own cleanup sees its original contents.
    array->data->arr[1] = saved;
}

// Purging twice when no centre was ever made must do nothing and not fail.
TEST(NotificationCenter, PurgeWithoutACentreDoesNothing) {
    VXNotificationCenter::purgeNotificationCenter();
    VXNotificationCenter::purgeNotificationCenter();
}
