/*
 * Checks VXString built from format strings, from raw bytes and from bundle files, along with its
 * number and bool conversions, its equality and copying, and the value boxes. Every test opens a
 * PoolScope because the create functions autorelease their results, and the scope's purge frees
 * them. The file test runs in a BundleFileTest fixture, whose dirs write files under the bundle
 * and whose files object logs each read along with its mode.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "BundleFiles.h"
#include "Probe.h"
#include "vexa.h"

using namespace vexa;
using namespace vexa::testprobe;

// Formatted text is cut at 102399 characters. Lengths up to that limit come back whole, including
// around 512, while 102400 or 200000 come back as the first 102399.
TEST(String, FormattingAndTheCut) {
    PoolScope scope;
    EXPECT_STREQ(VXString::createWithFormat("%d-%s", 7, "ab")->getCString(), "7-ab");
    EXPECT_EQ(VXString::createWithFormat("%s", "")->length(), 0u);
    struct Case {
        size_t length, want;
    } cases[] = {{511, 511}, {512, 512}, {513, 513}, {102399, 102399}, {102400, 102399}, {200000, 102399}};
    for (const Case& c : cases) {
        const std::string text(c.length, 'q');
        VXString* s = VXString::createWithFormat("%s", text.c_str());
        EXPECT_EQ(s->length(), c.want) << c.length;
        EXPECT_EQ(s->m_sString, text.substr(0, c.want));
    }
    // Formatting stops at a formatted zero byte, as the text is taken as a C string.
    EXPECT_EQ(VXString::createWithFormat("a%cb", 0)->m_sString, "a");
}

// Parsing takes the leading number and ignores what follows. "1.5e1" gives an int of 1 but a float
// of 15, "0x10" gives an int of 0 but floats of 16, and a leading space is skipped.
TEST(String, NumberParsing) {
    PoolScope scope;
    struct Case {
        const char* text;
        int i;
        float f;
        double d;
    } cases[] = {
        {"12abc", 12, 12, 12}, {"abc", 0, 0, 0},       {"", 0, 0, 0},          {"1.5e1", 1, 15, 15},
        {" -42", -42, -42, -42}, {"0x10", 0, 16, 16}, {"3.75", 3, 3.75f, 3.75},
    };
    for (const Case& c : cases) {
        VXString* s = VXString::create(c.text);
        EXPECT_EQ(s->intValue(), c.i) << c.text;
        EXPECT_FLOAT_EQ(s->floatValue(), c.f) << c.text;
        EXPECT_DOUBLE_EQ(s->doubleValue(), c.d) << c.text;
    }
}

// Only an exact "", "0" or "false" is false. The comparison is case-sensitive and does not trim,
// so "False", "00", " 0" and "false " all come out true.
TEST(String, BoolValueTable) {
    PoolScope scope;
    struct Case {
        const char* text;
        bool value;
    } cases[] = {{"", false},    {"0", false}, {"false", false}, {"False", true}, {"no", true},
                 {"00", true},   {"1", true},  {"true", true},   {" 0", true},    {"false ", true}};
    for (const Case& c : cases) EXPECT_EQ(VXString::create(c.text)->boolValue(), c.value) << '"' << c.text << '"';
}

// isEqual compares the text, and it is false for another class or for null. copy returns a new
// string with count 1 that is not in any pool, so the caller has to release it.
TEST(String, EqualityAndCopy) {
    PoolScope scope;
    VXString* a = VXString::create("same");
    VXString b("same");
    VXString* c = VXString::create("other");
    EXPECT_TRUE(a->isEqual(&b));
    EXPECT_FALSE(a->isEqual(c));
    EXPECT_FALSE(a->isEqual(VXInteger::create(1)));
    EXPECT_FALSE(a->isEqual(nullptr));
    VXString* copy = static_cast<VXString*>(a->copy());
    EXPECT_NE(copy, a);
    EXPECT_EQ(copy->m_sString, "same");
    EXPECT_EQ(copy->retainCount(), 1u);
    EXPECT_EQ(copy->autoreleaseCount(), 0u);
    copy->release();
    // A copy stops at the first zero byte of the text.
    std::string withZero("ab", 3);
    withZero += "cd";
    VXString* z = VXString::create(withZero);
    EXPECT_EQ(z->length(), 5u);
    VXString* zc = static_cast<VXString*>(z->copy());
    EXPECT_EQ(zc->m_sString, "ab");
    zc->release();
    // A null C string builds an empty string.
    EXPECT_EQ(VXString(static_cast<const char*>(nullptr)).length(), 0u);
}

// createWithData takes len bytes and then stops at the first zero byte. The input needs no
// terminator, a length of 0 gives "", and null data gives nullptr.
TEST(String, CreateWithData) {
    PoolScope scope;
    const unsigned char bytes[] = {'a', 0, 'b'};
    EXPECT_STREQ(VXString::createWithData(bytes, 3)->getCString(), "a");
    EXPECT_EQ(VXString::createWithData(bytes, 3)->length(), 1u);
    const unsigned char plain[] = {'x', 'y', 'z'};  // no terminator in the input
    EXPECT_EQ(VXString::createWithData(plain, 2)->m_sString, "xy");
    EXPECT_EQ(VXString::createWithData(plain, 0)->m_sString, "");
    EXPECT_EQ(VXString::createWithData(nullptr, 4), nullptr);
}

using StringFileTest = BundleFileTest;

// The content is cut at the file's zero byte, and the result is autoreleased. A missing file gives
// nullptr.
TEST_F(StringFileTest, CreateWithContentsOfFile) {
    PoolScope scope;
    dirs.write("bundle/hello.txt", std::string("hi\0xx", 5));
    VXString* s = VXString::createWithContentsOfFile("hello.txt");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_sString, "hi");
    EXPECT_EQ(s->autoreleaseCount(), 1u);
    EXPECT_EQ(VXString::createWithContentsOfFile("missing.txt"), nullptr);
    // One whole-file read each, in binary mode.
    EXPECT_EQ(files->dataReads, (std::vector<std::string>{"hello.txt rb", "missing.txt rb"}));
}

TEST(ValueBoxes, HoldTheirValues) {
    PoolScope scope;
    EXPECT_EQ(VXInteger::create(-7)->getValue(), -7);
    EXPECT_TRUE(VXBool::create(true)->getValue());
    EXPECT_FLOAT_EQ(VXFloat::create(1.25f)->getValue(), 1.25f);
    EXPECT_DOUBLE_EQ(VXDouble::create(2.5)->getValue(), 2.5);
    // Boxes have no copyWithZone, so copy gives nullptr.
    EXPECT_EQ(VXInteger::create(1)->copy(), nullptr);  // boxes are not copyable
}
