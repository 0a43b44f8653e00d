/*
 * Checks conversion from UTF-8 to UTF-16, where any malformed, over-long, surrogate or
 * out-of-range sequence fails the whole string. It also covers conversion to a chosen character
 * width, conversion that stops when the target is full, trimming trailing Unicode whitespace, and
 * searching and measuring zero-terminated UTF-16.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ConvertUTF.h"
#include "support/vxUTF8.h"

using namespace vexa;

namespace {

typedef std::vector<unsigned short> Units;

// Converts; returns the units, or {0xDEAD} for a null result. Checks the out length agrees.
Units toUTF16(const std::string& text) {
    // The sentinel shows whether the length was written: a failure must leave it at -7, and a
    // success must set it to the unit count.
    int length = -7;
    unsigned short* out = vx_utf8_to_utf16(text.c_str(), &length);
    if (!out) {
        EXPECT_EQ(length, -7) << "out length written on failure";
        return {0xDEAD};
    }
    // Units are read up to the terminating zero, so the reported length must match that count.
    Units units = vx_utf16_vec_from_utf16_str(out);
    EXPECT_EQ(length, static_cast<int>(units.size()));
    // The result is allocated with new[].
    delete[] out;
    return units;
}

}  // namespace

TEST(UTF8, ToUTF16Table) {
    struct Case {
        const char* name;
        std::string text;
        Units units;
    };
    const Units bad = {0xDEAD};
    // U+1F600 minus 0x10000 is 0xF600; its top ten bits, 0x3D, added to 0xD800 give 0xD83D, and
    // its low ten bits, 0x200, added to 0xDC00 give 0xDE00. C0 and C1 can only start over-long
    // forms, ED A0 80 encodes U+D800, and a sequence cut at the end fails like a bad trail byte.
    const Case cases[] = {
        {"ascii", "ab", {'a', 'b'}},
        {"two-byte", "a\xC3\xA9", {'a', 0x00E9}},
        {"three-byte", "\xE2\x82\xAC", {0x20AC}},
        {"four-byte pair", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"highest", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
        {"last before surrogates", "\xED\x9F\xBF", {0xD7FF}},
        {"first after surrogates", "\xEE\x80\x80", {0xE000}},
        {"BMP maximum", "\xEF\xBF\xBF", {0xFFFF}},
        {"empty", "", {}},
        {"C0 lead", "\xC0\x80", bad},
        {"C1 lead", "\xC1\xBF", bad},
        {"F5 lead", "\xF5\x80\x80\x80", bad},
        {"FF", "\xFF", bad},
        {"stray continuation", "a\x80", bad},
        {"over-long three", "\xE0\x80\xAF", bad},
        {"over-long four", "\xF0\x8F\xBF\xBF", bad},
        {"encoded surrogate", "\xED\xA0\x80", bad},
        {"above U+10FFFF", "\xF4\x90\x80\x80", bad},
        {"five-byte form", "\xF8\x88\x80\x80\x80", bad},
        {"cut two-byte", "a\xC3", bad},
        {"cut four-byte", "\xF0\x9F\x98", bad},
        {"bad trail", "\xC3\x28", bad},
    };
    for (const Case& c : cases) EXPECT_EQ(toUTF16(c.text), c.units) << c.name;
}

// Null text returns null and leaves the length alone; the length pointer may be omitted, and empty
// text gives a buffer holding only the terminator.
TEST(UTF8, NullTextAndOptionalLength) {
    int length = 5;
    EXPECT_EQ(vx_utf8_to_utf16(nullptr, &length), nullptr);
    EXPECT_EQ(length, 5);
    unsigned short* out = vx_utf8_to_utf16("");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0], 0);
    delete[] out;
}

TEST(UTF8, WideConversionByWidth) {
    const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80";
    // Four bytes of room per input byte covers width 4, since each byte yields at most one code
    // point.
    std::vector<char> storage(text.size() * 4);
    const UTF8* error = nullptr;

    char* p = storage.data();
    // Width 1 copies the UTF-8 as it is and moves p past what it wrote.
    ASSERT_TRUE(ConvertUTF8toWide(1, text, p, error));
    EXPECT_EQ(std::string(storage.data(), p), text);

    p = storage.data();
    ASSERT_TRUE(ConvertUTF8toWide(4, text, p, error));
    const UTF32* wide = reinterpret_cast<const UTF32*>(storage.data());
    // Three code points at 4 bytes each.
    ASSERT_EQ(p - storage.data(), 3 * 4);
    EXPECT_EQ(wide[0], 'a');
    EXPECT_EQ(wide[1], 0xE9u);
    EXPECT_EQ(wide[2], 0x1F600u);

    const std::string broken = "ab\xED\xA0\x80";
    p = storage.data();
    EXPECT_FALSE(ConvertUTF8toWide(1, broken, p, error));
    // The error points at the first byte of the encoded surrogate, offset 2.
    EXPECT_EQ(error, reinterpret_cast<const UTF8*>(broken.data()) + 2);
    EXPECT_FALSE(ConvertUTF8toWide(4, broken, p, error));
    // Width 3 is refused even for valid text.
    EXPECT_FALSE(ConvertUTF8toWide(3, text, p, error));
}

TEST(UTF8, ConversionStopsBeforeACodePointWithoutRoom) {
    const std::string text = "a\xF0\x9F\x98\x80";
    const UTF8* begin = reinterpret_cast<const UTF8*>(text.data());
    const UTF8* end = begin + text.size();

    // Two units of room: the astral character needs a surrogate pair after the "a".
    UTF16 units[3] = {0, 0, 0};
    const UTF8* source = begin;
    UTF16* target = units;
    // With room for two units, 'a' is written, but the pair needs two more units and only one is
    // left, so nothing of the pair is written and both pointers stop before it.
    EXPECT_EQ(ConvertUTF8toUTF16(&source, end, &target, units + 2, strictConversion), targetExhausted);
    EXPECT_EQ(source, begin + 1);
    EXPECT_EQ(target, units + 1);
    source = begin;
    target = units;
    EXPECT_EQ(ConvertUTF8toUTF16(&source, end, &target, units + 3, strictConversion), conversionOK);
    EXPECT_EQ(source, end);
    EXPECT_EQ(target, units + 3);
    EXPECT_EQ(units[1], 0xD83D);
    EXPECT_EQ(units[2], 0xDE00);

    UTF32 wide[1] = {0};
    source = begin;
    UTF32* wideTarget = wide;
    // One slot takes 'a'; the source stops at the start of the four-byte sequence.
    EXPECT_EQ(ConvertUTF8toUTF32(&source, end, &wideTarget, wide + 1, strictConversion), targetExhausted);
    EXPECT_EQ(source, begin + 1);
    EXPECT_EQ(wideTarget, wide + 1);
    EXPECT_EQ(wide[0], static_cast<UTF32>('a'));
}

TEST(UTF8, WhiteSpaceSetAndTrim) {
    // The set includes NEL (0x85), no-break space and the ideographic space; zero-width space
    // (0x200B) and 0xFEFF are left out.
    for (unsigned short ws : {0x09, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028, 0x2029, 0x202F,
                              0x205F, 0x3000})
        EXPECT_TRUE(isspace_unicode(ws)) << std::hex << ws;
    for (unsigned short other : {0x08, 0x0E, 0x41, 0x200B, 0xFEFF, 0x3001})
        EXPECT_FALSE(isspace_unicode(other)) << std::hex << other;

    struct Case {
        Units in, out;
    };
    // Only trailing whitespace goes: leading and inner spaces stay, and text made only of
    // whitespace trims to empty.
    const Case cases[] = {
        {{'a', 'b', ' ', 0x3000}, {'a', 'b'}},
        {{' ', ' ', 'a'}, {' ', ' ', 'a'}},
        {{' ', 0x09, ' '}, {}},
        {{}, {}},
        {{'a', ' ', 'b', ' '}, {'a', ' ', 'b'}},
    };
    for (const Case& c : cases) {
        Units units = c.in;
        vx_utf8_trim_ws(&units);
        EXPECT_EQ(units, c.out);
    }
}

TEST(UTF8, FindLastNotChar) {
    // When every element matches, or there are none, the result is -1 cast to unsigned.
    EXPECT_EQ(vx_utf8_find_last_not_char({' ', ' ', ' '}, ' '), static_cast<unsigned int>(-1));
    EXPECT_EQ(vx_utf8_find_last_not_char({}, ' '), static_cast<unsigned int>(-1));
    // The last element other than a space is 'b', at index 2.
    EXPECT_EQ(vx_utf8_find_last_not_char({'a', ' ', 'b', ' ', ' '}, ' '), 2u);
    EXPECT_EQ(vx_utf8_find_last_not_char({'a', ' '}, 'a'), 1u);
    EXPECT_EQ(vx_utf8_find_last_not_char({'x', 'a', 'a'}, 'a'), 0u);
}

TEST(UTF8, WcslenAndVector) {
    const unsigned short text[] = {'h', 0xE9, 0, 'x'};
    // Counting stops at the first zero, so the 'x' after it is never read.
    EXPECT_EQ(vx_wcslen(text), 2);
    EXPECT_EQ(vx_utf16_vec_from_utf16_str(text), (Units{'h', 0xE9}));
    const unsigned short empty[] = {0};
    EXPECT_TRUE(vx_utf16_vec_from_utf16_str(empty).empty());
}
