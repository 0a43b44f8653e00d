/*
 * Tests VXDictionary, a dictionary that keeps insertion order. Its first insertion fixes the key
 * kind, string or integer. Replacing a key's value moves that key to the end. String keys longer
 * than 256 characters keep only their last 256. Removal releases values, and valueForKey falls
 * back to an empty string. Deep copies keep key order but skip values that cannot be copied. The
 * file creators go through the file utilities of BundleFileTest, whose files member records each
 * dictionary read.
 */
#include <gtest/gtest.h>

#include "../foundation_objects/BundleFiles.h"
#include "../foundation_objects/Probe.h"
#include "vexa.h"

using namespace vexa;
using namespace vexa::testprobe;

namespace {
// Keys are read through VXDICT_FOREACH in stored order, with integer keys printed in decimal.
std::vector<std::string> keys(VXDictionary* dict) {
    std::vector<std::string> out;
    VXDictElement* element = nullptr;
    VXDICT_FOREACH(dict, element) {
        out.push_back(dict->m_eDictType == VXDictionary::kVXDictInt ? std::to_string(element->getIntKey())
                                                                     : element->getStrKey());
    }
    return out;
}

std::string nameOf(VXObject* object) { return object ? static_cast<Probe*>(object)->name : "(null)"; }
}  // namespace

TEST(Dictionary, EmptyDictionary) {
    PoolScope scope;
    VXDictionary* dict = VXDictionary::create();
    EXPECT_EQ(dict->count(), 0u);
    EXPECT_EQ(dict->objectForKey("k"), nullptr);
    EXPECT_EQ(dict->objectForKey(1), nullptr);
    // No element storage exists and the key kind stays unknown until the first insertion; removals
    // on an empty dictionary do not fix it.
    EXPECT_EQ(dict->m_pElements, nullptr);
    EXPECT_EQ(dict->m_eDictType, VXDictionary::kVXDictUnknown);
    dict->removeObjectForKey("k");
    dict->removeObjectForElememt(nullptr);
    dict->removeObjectsForKeys(nullptr);
    EXPECT_EQ(dict->m_eDictType, VXDictionary::kVXDictUnknown);
}

TEST(Dictionary, InsertionOrderAndReplacementMovesTheKeyToTheEnd) {
    PoolScope scope;
    VXDictionary* dict = VXDictionary::create();
    Probe* a = Probe::create("a");
    Probe* b = Probe::create("b");
    dict->setObject(a, "x");
    dict->setObject(Probe::create("y"), "y");
    dict->setObject(Probe::create("z"), "z");
    EXPECT_EQ(keys(dict), (std::vector<std::string>{"x", "y", "z"}));
    // Two references: the pool's and the dictionary's.
    EXPECT_EQ(a->retainCount(), 2u);

    // Replacing the value under x releases a, retains b and moves x to the end.
    dict->setObject(b, "x");
    EXPECT_EQ(dict->objectForKey("x"), b);
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 2u);
    EXPECT_EQ(keys(dict), (std::vector<std::string>{"y", "z", "x"}));

    // The same object again changes nothing.
    dict->setObject(b, "x");
    // Re-setting y with its own value neither releases it nor moves y.
    dict->setObject(dict->objectForKey("y"), "y");
    EXPECT_EQ(b->retainCount(), 2u);
    EXPECT_EQ(keys(dict), (std::vector<std::string>{"y", "z", "x"}));
    EXPECT_EQ(dict->count(), 3u);
}

TEST(Dictionary, RemovalReleasesAndAbsentKeysDoNothing) {
    PoolScope scope;
    VXDictionary* dict = new VXDictionary();
    for (const char* n : {"a", "b", "c", "d"}) {
        Probe* p = new Probe(n);
        dict->setObject(p, n);
        // After this release, the dictionary is each Probe's only owner, so removal destroys it.
        p->release();
    }
    dict->removeObjectForKey("nope");
    EXPECT_EQ(dict->count(), 4u);
    dict->removeObjectForKey("b");
    EXPECT_EQ(deaths(), std::vector<std::string>{"b"});
    // A non-string entry and an absent key in the list are passed over; only c is removed.
    VXArray* keyList = VXArray::create(VXString::create("c"), Probe::create("not a key"), VXString::create("zz"), nullptr);
    dict->removeObjectsForKeys(keyList);
    EXPECT_EQ(deaths(), (std::vector<std::string>{"b", "c"}));
    dict->setObject(Probe::create("e"), "e");
    // Popping the pool leaves e owned only by the dictionary.
    VXPoolManager::sharedPoolManager()->pop();
    deaths().clear();
    dict->removeAllObjects();
    // removeAllObjects releases in insertion order, unlike VXArray, which releases last first.
    EXPECT_EQ(deaths(), (std::vector<std::string>{"a", "d", "e"}));
    EXPECT_EQ(dict->count(), 0u);
    EXPECT_EQ(dict->m_eDictType, VXDictionary::kVXDictStr);  // stays fixed
    dict->release();
}

TEST(Dictionary, ValueForKeyFallsBackToAnEmptyString) {
    PoolScope scope;
    VXDictionary* dict = VXDictionary::create();
    VXString* text = VXString::create("hello");
    dict->setObject(text, "text");
    dict->setObject(VXArray::create(), "array");
    struct Case {
        const char* key;
        const char* want;
    } cases[] = {{"text", "hello"}, {"array", ""}, {"absent", ""}};
    for (const Case& c : cases) {
        const VXString* value = dict->valueForKey(c.key);
        ASSERT_NE(value, nullptr) << c.key;
        EXPECT_STREQ(value->getCString(), c.want) << c.key;
    }
    // A string value comes back as the same object.
    EXPECT_EQ(dict->valueForKey("text"), text);
    // An integer key on a string dictionary also gives the empty fallback.
    EXPECT_EQ(dict->valueForKey(3)->length(), 0u);
    const VXString* fallback = dict->valueForKey("absent");
    // The fallback string is handed out autoreleased once.
    EXPECT_EQ(const_cast<VXString*>(fallback)->autoreleaseCount(), 1u);
}

TEST(Dictionary, IntegerKeys) {
    PoolScope scope;
    VXDictionary* dict = VXDictionary::create();
    Probe* a = Probe::create("a");
    dict->setObject(a, 5);
    EXPECT_EQ(dict->m_eDictType, VXDictionary::kVXDictInt);
    EXPECT_EQ(dict->objectForKey(5), a);
    EXPECT_EQ(dict->objectForKey(6), nullptr);
    const intptr_t big = static_cast<intptr_t>(1) << 40;  // all eight bytes take part
    dict->setObject(Probe::create("big"), big);
    dict->setObject(Probe::create("neg"), -1);
    EXPECT_EQ(nameOf(dict->objectForKey(big)), "big");
    // Key 0 matches neither 5, 1<<40 nor -1.
    EXPECT_EQ(dict->objectForKey(0), nullptr);
    EXPECT_EQ(nameOf(dict->objectForKey(-1)), "neg");
    dict->setObject(VXString::create("s"), 7);
    EXPECT_STREQ(dict->valueForKey(7)->getCString(), "s");
    dict->removeObjectForKey(5);
    EXPECT_EQ(dict->objectForKey(5), nullptr);
    // Removing 5 keeps the others in insertion order.
    EXPECT_EQ(keys(dict), (std::vector<std::string>{std::to_string(big), "-1", "7"}));
}

TEST(Dictionary, TheFirstInsertionFixesTheKeyKind) {
    PoolScope scope;
    VXDictionary* strings = VXDictionary::create();
    strings->setObject(Probe::create("a"), "a");
    ::testing::internal::CaptureStdout();
    // An integer key on a string dictionary is refused with a log line, and nothing is stored.
    strings->setObject(Probe::create("b"), 1);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("refused"), std::string::npos);
    EXPECT_EQ(strings->count(), 1u);
    EXPECT_EQ(strings->objectForKey(1), nullptr);
    // Emptying the dictionary does not reset the key kind.
    strings->removeAllObjects();
    EXPECT_EQ(strings->m_eDictType, VXDictionary::kVXDictStr);

    VXDictionary* ints = VXDictionary::create();
    ints->setObject(Probe::create("a"), 1);
    ::testing::internal::CaptureStdout();
    ints->setObject(Probe::create("b"), "1");
    // A null object is refused as well.
    ints->setObject(nullptr, 2);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(ints->count(), 1u);
    EXPECT_EQ(ints->objectForKey("1"), nullptr);
    // A string key passed to an integer dictionary removes nothing.
    ints->removeObjectForKey("1");
    EXPECT_EQ(ints->count(), 1u);
}

TEST(Dictionary, LongKeysKeepTheirLast256Characters) {
    PoolScope scope;
    VXDictionary* dict = VXDictionary::create();
    std::string longKey;
    // 300 characters cycling a..z, so the kept tail starts at character 44.
    for (int i = 0; i < 300; ++i) longKey += static_cast<char>('a' + i % 26);
    const std::string tail = longKey.substr(300 - 256);
    Probe* a = Probe::create("a");
    dict->setObject(a, longKey);
    // The element is stored under the last 256 characters, so a lookup by the full key misses.
    EXPECT_EQ(dict->objectForKey(longKey), nullptr);
    EXPECT_EQ(dict->objectForKey(tail), a);
    EXPECT_EQ(keys(dict), std::vector<std::string>{tail});

    // Exactly 256 characters are kept whole.
    const std::string exact = longKey.substr(0, 256);
    dict->setObject(Probe::create("exact"), exact);
    EXPECT_EQ(nameOf(dict->objectForKey(exact)), "exact");

    // Setting the long key again replaces its element rather than adding a twin.
    Probe* b = Probe::create("b");
    // The long key is cut to the same tail again and finds the existing element, so count stays 2
    // and a is released.
    dict->setObject(b, longKey);
    EXPECT_EQ(dict->count(), 2u);
    EXPECT_EQ(dict->objectForKey(tail), b);
    EXPECT_EQ(a->retainCount(), 1u);
    dict->removeObjectForKey(longKey);  // compared whole: not found
    EXPECT_EQ(dict->count(), 2u);
    dict->removeObjectForKey(tail);
    EXPECT_EQ(dict->count(), 1u);
}

TEST(Dictionary, DeepCopyKeepsKeysAndOrderWithCopiedValues) {
    PoolScope scope;
    VXDictionary* dict = VXDictionary::create();
    Probe* a = Probe::create("a");
    dict->setObject(a, "k1");
    dict->setObject(Probe::create("b"), "k2");
    dict->setObject(VXString::create("text"), "k3");
    dict->setObject(Probe::create("c"), "k1");  // k1 moves to the end
    VXDictionary* copy = VXDictionary::createWithDictionary(dict);
    EXPECT_EQ(keys(copy), (std::vector<std::string>{"k2", "k3", "k1"}));
    // The copied value is a fresh Probe copy, hence "c'".
    EXPECT_EQ(nameOf(copy->objectForKey("k1")), "c'");
    // The string value is copied rather than shared, but it compares equal.
    EXPECT_NE(copy->objectForKey("k3"), dict->objectForKey("k3"));
    EXPECT_TRUE(copy->objectForKey("k3")->isEqual(dict->objectForKey("k3")));
    // A copied value is owned only by the copy.
    EXPECT_EQ(copy->objectForKey("k2")->retainCount(), 1u);

    VXDictionary* ints = VXDictionary::create();
    ints->setObject(Probe::create("i"), 9);
    // copy() returns a dictionary owned by the caller and not placed in the pool.
    VXDictionary* intCopy = static_cast<VXDictionary*>(ints->copy());
    EXPECT_EQ(intCopy->retainCount(), 1u);
    EXPECT_EQ(intCopy->autoreleaseCount(), 0u);
    EXPECT_EQ(nameOf(intCopy->objectForKey(9)), "i'");
    intCopy->release();

    VXDictionary* unfixed = static_cast<VXDictionary*>(VXDictionary::create()->copy());
    EXPECT_EQ(unfixed->count(), 0u);
    // The copy of an empty dictionary keeps an unknown key kind.
    EXPECT_EQ(unfixed->m_eDictType, VXDictionary::kVXDictUnknown);
    unfixed->release();
}

TEST(Dictionary, CopyLeavesOutValuesThatCannotBeCopied) {
    PoolScope scope;
    VXDictionary* dict = VXDictionary::create();
    Plain* plain = new Plain();
    dict->setObject(Probe::create("a"), "a");
    dict->setObject(plain, "plain");
    dict->setObject(VXInteger::create(3), "boxed");
    dict->setObject(Probe::create("b"), "b");
    plain->release();
    ::testing::internal::CaptureStdout();
    // Both the Plain object and the VXInteger are left out of the copy, and a message is logged.
    VXDictionary* copy = VXDictionary::createWithDictionary(dict);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(keys(copy), (std::vector<std::string>{"a", "b"}));
    EXPECT_NE(log.find("cannot be copied"), std::string::npos);
}

TEST(Dictionary, ManyKeysAndRemovalDuringAWalk) {
    PoolScope scope;
    VXDictionary* dict = VXDictionary::create();
    for (int i = 0; i < 1000; ++i) dict->setObject(VXInteger::create(i), "key" + std::to_string(i));
    EXPECT_EQ(dict->count(), 1000u);
    for (int i = 0; i < 1000; i += 37) {
        VXInteger* v = dynamic_cast<VXInteger*>(dict->objectForKey("key" + std::to_string(i)));
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(v->getValue(), i);
    }
    int expected = 0;
    VXDictElement* element = nullptr;
    // expected is bumped before the test, so the current element is removed after each odd value.
    // Removing the current element does not cut the walk short: all 1000 are visited.
    VXDICT_FOREACH(dict, element) {
        EXPECT_EQ(static_cast<VXInteger*>(element->getObject())->getValue(), expected++);
        if (expected % 2 == 0) dict->removeObjectForElememt(element);
    }
    EXPECT_EQ(expected, 1000);
    EXPECT_EQ(dict->count(), 500u);
    // Even values remain, so key0 stays and key1 is gone.
    EXPECT_NE(dict->objectForKey("key0"), nullptr);
    EXPECT_EQ(dict->objectForKey("key1"), nullptr);
}

using DictionaryFileTest = BundleFileTest;

TEST_F(DictionaryFileTest, FileCreatorsGoThroughTheFileUtilities) {
    PoolScope scope;
    dirs.write("bundle/good.plist",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>version</key><integer>1</integer></dict></plist>\n");
    dirs.write("bundle/garbage.plist", "not a property list");

    // The thread-safe creator returns a dictionary owned by the caller with one retain and no pool
    // entry; the plain creator autoreleases it.
    VXDictionary* owned = VXDictionary::createWithContentsOfFileThreadSafe("good.plist");
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->retainCount(), 1u);
    EXPECT_EQ(owned->autoreleaseCount(), 0u);
    EXPECT_EQ(owned->valueForKey("version")->intValue(), 1);
    owned->release();
    VXDictionary* pooled = VXDictionary::createWithContentsOfFile("good.plist");
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(pooled->autoreleaseCount(), 1u);

    // A missing file and an unparsable file both give null from either creator.
    for (const char* name : {"missing.plist", "garbage.plist"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(VXDictionary::createWithContentsOfFile(name), nullptr);
        EXPECT_EQ(VXDictionary::createWithContentsOfFileThreadSafe(name), nullptr);
    }
    // Every creator call, failures included, reads through the file utilities once, in call order.
    EXPECT_EQ(files->dictionaryReads,
              (std::vector<std::string>{"good.plist", "good.plist", "missing.plist", "missing.plist",
                                        "garbage.plist", "garbage.plist"}));
}
