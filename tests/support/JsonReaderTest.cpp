// JSON from outside the program: read without recursion, nesting bounded, and every refusal one
// line naming where the text came from.
#include <gtest/gtest.h>

#include <string>

#include "VXStackThread.h"
#include "support/VXJsonReader.h"

using vexa::VXJsonReader;

namespace {

const unsigned kMax = VXJsonReader::kMaxDepth;

std::string arrays(size_t depth, bool closed = true) {
    return std::string(depth, '[') + (closed ? std::string(depth, ']') : std::string());
}

std::string objects(size_t depth) {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += "{\"k\":";
    text += "1";
    return text + std::string(depth, '}');
}

// Arrays and objects taking turns, as a reply nests records in lists.
std::string mixed(size_t depth) {
    std::string open, close;
    for (size_t i = 0; i < depth; ++i) {
        open += i % 2 ? "{\"v\":" : "[";
        close = (i % 2 ? "}" : "]") + close;
    }
    return open + "null" + close;
}

// Where the first container past the bound opens.
size_t firstPastTheBound(const std::string& text) {
    unsigned opened = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((text[i] == '[' || text[i] == '{') && ++opened > kMax) return i;
    }
    return std::string::npos;
}

struct Outcome {
    bool read = false;
    bool null = false;
    std::string log;
};

Outcome readOn(size_t stack, const std::string& text) {
    Outcome out;
    testing::internal::CaptureStdout();
    const bool ran = vexa::testkit::runOnStack(stack, [&] {
        rapidjson::Document doc;
        doc.SetObject();  // a document in use: a refusal leaves it null
        out.read = VXJsonReader::parse(&doc, text.data(), text.size(), "test source");
        out.null = doc.IsNull();
    });
    out.log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ran);
    return out;
}

}  // namespace

TEST(JsonReader, NestingUpToTheBoundIsReadDeeperIsRefusedOnASmallStack) {
    const struct {
        const char* name;
        std::string text;
        bool read;
    } cases[] = {
        {"arrays at the bound", arrays(kMax), true},
        {"objects at the bound", objects(kMax), true},
        {"mixed at the bound", mixed(kMax), true},
        {"arrays one past", arrays(kMax + 1), false},
        {"objects one past", objects(kMax + 1), false},
        {"mixed one past", mixed(kMax + 1), false},
        {"200,000 open brackets", arrays(200000, false), false},
        {"200,000 closed brackets", arrays(200000), false},
        {"200,000 objects", objects(200000), false},
    };
    // 64 KB: far less than any of the game's threads has; a recursive parse of the deep cases
    // would need megabytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = readOn(64 * 1024, c.text);
        EXPECT_EQ(out.read, c.read);
        if (c.read) {
            EXPECT_FALSE(out.null);
            EXPECT_EQ(out.log, "");
        } else {
            EXPECT_TRUE(out.null);
            EXPECT_EQ(out.log, "Vexa: test source: not read: JSON nested deeper than " + std::to_string(kMax) +
                                   " levels (at byte " + std::to_string(firstPastTheBound(c.text)) + ")\n");
        }
    }
}

TEST(JsonReader, TextThatIsNoJsonIsRefusedWithOneLineNamingTheSource) {
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "The document is empty. (at byte 0 of 0)"},
        {"{\"a\":", "Invalid value. (at byte 5 of 5)"},
        {"[1,]", "Invalid value. (at byte 3 of 4)"},
        {"{} x", "The document root must not be followed by other values. (at byte 3 of 4)"},
        {"\"open", "Missing a closing quotation mark in string. (at byte 5 of 5)"},
        {"nul", "Invalid value. (at byte 3 of 3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome out = readOn(vexa::testkit::defaultThreadStack(), c.text);
        EXPECT_FALSE(out.read);
        EXPECT_TRUE(out.null);
        EXPECT_EQ(out.log, std::string("Vexa: test source: not read: ") + c.reason + "\n");
    }
}

TEST(JsonReader, ValuesReadAsWritten) {
    rapidjson::Document doc;
    const std::string text = "\xEF\xBB\xBF{\"s\":\"\\u4e2d\",\"i\":-3,\"u\":18446744073709551615,\"d\":1.5,\"a\":[true,null]}";
    ASSERT_TRUE(VXJsonReader::parse(&doc, text.data(), text.size(), "test source"));
    EXPECT_STREQ(doc["s"].GetString(), "\xE4\xB8\xAD");
    EXPECT_EQ(doc["i"].GetInt(), -3);
    EXPECT_EQ(doc["u"].GetUint64(), 18446744073709551615u);
    EXPECT_DOUBLE_EQ(doc["d"].GetDouble(), 1.5);
    EXPECT_TRUE(doc["a"][0].GetBool());
    EXPECT_TRUE(doc["a"][1].IsNull());

    // Padded files: the text ends at its first NUL byte, counted or not.
    const char padded[] = "{\"k\":1}\0\0garbage";
    ASSERT_TRUE(VXJsonReader::parse(&doc, padded, "test source"));
    EXPECT_EQ(doc["k"].GetInt(), 1);
    ASSERT_TRUE(VXJsonReader::parse(&doc, padded, sizeof padded, "test source"));
    EXPECT_EQ(doc["k"].GetInt(), 1);
    EXPECT_FALSE(VXJsonReader::parse(&doc, static_cast<const char*>(nullptr), "test source"));
}
