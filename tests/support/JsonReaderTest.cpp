// JSON from outside the program: read without recursion, nesting bounded, and every refusal one
// line naming where the text came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include "VXAllocationMeter.h"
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

namespace {

// The budget and the system's memory as the reader sees them, put back however a test ends.
struct MemoryAsSet {
    MemoryAsSet(size_t budget, VXJsonReader::Reallocate reallocate) {
        VXJsonReader::setBudget(budget);
        VXJsonReader::setReallocate(reallocate);
    }
    ~MemoryAsSet() {
        VXJsonReader::setBudget(VXJsonReader::kBudgetBytes);
        VXJsonReader::setReallocate(nullptr);
    }
};

std::string zeros(size_t count) {
    std::string text = "[";
    for (size_t i = 0; i < count; ++i) text += "0,";
    text.back() = ']';
    return text;
}

// Strings long and short, objects and arrays in each other: every stack and block of a parse.
std::string varied(size_t records) {
    std::string text = "{\"list\":[";
    for (size_t i = 0; i < records; ++i) {
        if (i) text += ",";
        text += "{\"id\":" + std::to_string(i) + ",\"name\":\"" + std::string(40 + i % 7, 'a' + i % 26) +
                "\",\"tags\":[\"x\",\"a tag long enough to be copied\",[1.5,true,null]],\"s\":\"s\"}";
    }
    return text + "],\"text\":\"" + std::string(70000, 'q') + "\"}";
}

// Fails the n-th call for memory from now on (0: none).
std::atomic<int> g_callsToFailure{0};
void* failingOnCue(void* block, size_t size) {
    if (g_callsToFailure.load() > 0 && --g_callsToFailure == 0) return nullptr;
    return std::realloc(block, size);
}

struct Parsed {
    bool read = false;
    bool null = false;
    std::string log;
};

Parsed parse(const std::string& text) {
    Parsed out;
    rapidjson::Document doc;
    doc.SetObject();
    testing::internal::CaptureStdout();
    out.read = VXJsonReader::parse(&doc, text.data(), text.size(), "test source");
    out.log = testing::internal::GetCapturedStdout();
    out.null = doc.IsNull();
    return out;
}

// The text read as RapidJSON reads it on its own, to compare with.
bool readsAsRapidJson(const std::string& text) {
    rapidjson::Document mine, plain;
    if (!VXJsonReader::parse(&mine, text.data(), text.size(), "test source")) return false;
    plain.Parse(text.data(), text.size());
    return !plain.HasParseError() && mine == plain;
}

}  // namespace

TEST(JsonReader, MemoryRunningOutRefusesTheParseWithOneLineAndTheNextParseReads) {
    const std::string list = zeros(32 * 1024);  // 65,537 bytes: 512 KiB of values, as much on the stack
    const std::string size = std::to_string(list.size());
    const struct {
        const char* name;
        std::string text;
        size_t budget;
        VXJsonReader::Reallocate reallocate;
        std::string line;
    } cases[] = {
        {"values over the budget", list, 640 * 1024, nullptr,
         "test source: not read: " + size + " bytes of JSON would take 1025 KiB, more than the 640 KiB a parse may take"},
        {"a string over the budget", "\"" + std::string(100000, 'x') + "\"", 150 * 1024, nullptr,
         "test source: not read: its parse would take more than the 150 KiB a parse may take (at byte "},
        {"no memory for the stack", list, VXJsonReader::kBudgetBytes,
         [](void* block, size_t bytes) { return bytes > 16 * 1024 ? nullptr : std::realloc(block, bytes); },
         "test source: not read: no memory left for its parse (at byte "},
        {"no memory for a long string", "\"" + std::string(100000, 'x') + "\"", VXJsonReader::kBudgetBytes,
         [](void* block, size_t bytes) { return bytes > 64 * 1024 ? nullptr : std::realloc(block, bytes); },
         "test source: not read: no memory left for its parse (at byte "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            MemoryAsSet memory(c.budget, c.reallocate);
            const Parsed out = parse(c.text);
            EXPECT_FALSE(out.read);
            EXPECT_TRUE(out.null);
            EXPECT_EQ(out.log.rfind("Vexa: " + c.line, 0), 0u) << out.log;
            EXPECT_EQ(std::count(out.log.begin(), out.log.end(), '\n'), 1) << out.log;
        }
        EXPECT_TRUE(readsAsRapidJson(c.text)) << "within the budget, with memory, the same text reads";
    }
}

TEST(JsonReader, AFailureAtEachCallForMemoryEndsTheParseCleanly) {
    // Under the sanitizers: no write through a null block, no leak, whichever call fails.
    const std::string text = varied(300);
    MemoryAsSet memory(VXJsonReader::kBudgetBytes, failingOnCue);
    int failures = 0;
    for (int call = 1;; ++call) {
        SCOPED_TRACE(call);
        g_callsToFailure = call;
        const Parsed out = parse(text);
        const bool failed = g_callsToFailure.load() == 0;
        g_callsToFailure = 0;
        if (!failed) {
            EXPECT_TRUE(out.read) << out.log;
            break;
        }
        ++failures;
        EXPECT_FALSE(out.read);
        EXPECT_TRUE(out.null);
        EXPECT_EQ(out.log.rfind("Vexa: test source: not read: no memory left for its parse (at byte ", 0), 0u) << out.log;
        ASSERT_TRUE(readsAsRapidJson(text));
        ASSERT_LT(call, 200) << "the parse asks for memory a bounded number of times";
    }
    EXPECT_GE(failures, 5) << "the reader's stack and the builder's both grow";
}

TEST(JsonReader, TheMostCostlyShapesOfTextReadWithinTheirBlockAndTheLongestReplyWithinTheBudget) {
    // Each shape takes what RapidJSON's values of it take (16 bytes a value, 32 a member, a string
    // past 13 bytes its length and a NUL rounded up to 8) and as much again on the stack they are
    // built on while their container is open; its parse holds little more at once.
    const size_t kCount = 100000;
    const auto list = [kCount](const char* open, const char* item, const char* close) {
        std::string text = open;
        for (size_t i = 0; i < kCount; ++i) text += std::string(i ? "," : "") + item;
        return text + close;
    };
    const struct {
        const char* name;
        std::string text;
        size_t bytesEach;  // values and their stack
    } shapes[] = {
        {"members", list("{", "\"\":0", "}"), 32 + 32},
        {"empty arrays", list("[", "[]", "]"), 16 + 16},
        {"empty objects", list("[", "{}", "]"), 16 + 16},
        {"strings", list("[", "\"abcdefghijklmn\"", "]"), 16 + 16 + 16},
        {"numbers", zeros(kCount), 16 + 16},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        vexa::testkit::AllocationMeter meter;
        const Parsed out = parse(shape.text);
        EXPECT_TRUE(out.read) << out.log;
        const size_t needed = kCount * shape.bytesEach;
        EXPECT_LE(meter.peakGrowth(), needed + needed / 50 + 64 * 1024);
    }

    // A reply as long as a reply may be, of the shape that costs the most, reads; its parse holds
    // at most the budget at once. So does the longest reply of empty objects, which costs less.
    const std::string longest = zeros((VXJsonReader::kLargestReply - 1) / 2);
    ASSERT_LE(longest.size(), VXJsonReader::kLargestReply);
    {
        vexa::testkit::AllocationMeter meter;
        const Parsed out = parse(longest);
        EXPECT_TRUE(out.read) << out.log;
        EXPECT_LE(meter.peakGrowth(), VXJsonReader::kBudgetBytes);
    }
    std::string objects = "[";
    while (objects.size() + 3 <= VXJsonReader::kLargestReply) objects += "{},";
    objects.back() = ']';
    const Parsed out = parse(objects);
    EXPECT_TRUE(out.read) << out.log;
}
