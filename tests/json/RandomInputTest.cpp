// Damaged binary documents and JSON texts through the loader and the JSON helpers; the
// sanitizers do the checking, the walks touch every byte a reader could reach.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "DocBuilder.h"
#include "Studio/Json/DictionaryHelper.h"
#include "VXBReader/DocLoader.h"

using namespace vexa::extension;
using doc::array;
using doc::loose;
using doc::member;
using doc::Node;
using doc::object;

namespace {

// The length is rng() % (maxSize + 1), so maxSize 400 gives 0 to 400 random bytes.
std::string randomBytes(std::mt19937& rng, size_t maxSize) {
    std::string out(rng() % (maxSize + 1), '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

// Flips, drops, cuts or overwrites a few bytes; small values where offsets and counts live.
std::string damage(std::mt19937& rng, std::string s, size_t from = 0) {
    // Bytes before `from` are never touched; a string that ends at or before `from` comes back
    // unchanged.
    if (s.size() <= from) return s;
    // span is at least 1 here, so the modulo operations below cannot divide by zero.
    const size_t span = s.size() - from;
    switch (rng() % 4) {
        case 0:
            // XOR with a value from 1 to 255 changes the byte it hits.
            for (int i = 0; i < 3; ++i) s[from + rng() % span] ^= static_cast<char>(1 + rng() % 255);
            break;
        case 1:
            // erase stops at the end of the string, so a count of up to 8 near the end removes
            // fewer bytes.
            s.erase(from + rng() % span, 1 + rng() % 8);
            break;
        case 2:
            // The new size is from + (0 to span-1), so the string always gets shorter but keeps at
            // least `from` bytes.
            s.resize(from + rng() % span);
            break;
        default:
            // Overwrites with values from 0 to 39, small enough to land as offsets or counts.
            for (int i = 0; i < 2; ++i) s[from + rng() % span] = static_cast<char>(rng() % 40);
            break;
    }
    return s;
}

// Recurses through the tree and sums the lengths of every name and value, so each string is read
// up to its terminator.
size_t walk(DocLoader& loader, stExpDocNode* node) {
    size_t bytes = 0;
    const int type = node->GetType(&loader);
    // Every node type must fall between rapidjson's kNullType and kNumberType.
    EXPECT_TRUE(type >= rapidjson::kNullType && type <= rapidjson::kNumberType);
    const char* name = node->GetName(&loader);
    const char* value = node->GetValue(&loader);
    EXPECT_NE(name, nullptr);
    EXPECT_NE(value, nullptr);
    if (name) bytes += std::strlen(name);
    if (value) bytes += std::strlen(value);
    stExpDocNode* children = node->GetChildArray(&loader);
    // Children sit in one contiguous array of GetChildNum nodes, reached by pointer offset.
    for (int i = 0; i < node->GetChildNum(); ++i) bytes += walk(loader, children + i);
    return bytes;
}

// Nested objects, loose values and an empty array give the loader strings, arrays and nesting to
// walk.
Node sampleRoot() {
    std::vector<Node> bones;
    for (int i = 0; i < 6; ++i) {
        bones.push_back(object(1, {member(1, 0, "bone" + std::to_string(i)), member(1, 1, std::to_string(i * 1.5)),
                                   member(1, 2, i % 2 ? "1" : "0"),
                                   member(1, 3, "", {loose("", 6, "1"), loose("", 6, "2"), array({}, "")})}));
    }
    return object(0, {member(0, 0, "2.0"), member(0, 1, "", bones), member(0, 2, "null"),
                      member(0, 3, "", {loose("x", 6, "3"), loose("flag", 1, "0")})});
}

doc::Builder sampleBuilder() {
    doc::Builder b;
    b.objects = {{"Skeleton", {{"content_scale", 6}, {"armature_data", 4}, {"name", 5}, {"extra", 3}}},
                 {"Bone", {{"name", 5}, {"x", 6}, {"visible", 1}, {"frames", 4}}}};
    return b;
}

}  // namespace

TEST(RandomInput, DocLoaderRefusesOrWalksSafely) {
    std::mt19937 rng(1234567);
    doc::Builder b = sampleBuilder();
    doc::Layout layout;
    const Node root = sampleRoot();
    const std::string body = b.body(root, &layout);
    // The same body is written as a file twice, differing only in the last argument of file.
    const std::string stored = doc::Builder::file(body, layout, false);
    const std::string packed = doc::Builder::file(body, layout, true);
    int loaded = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string file;
        // Five kinds of input take turns, 600 of each over the 3000 rounds.
        switch (i % 5) {
            case 0: file = damage(rng, stored); break;
            case 1: file = damage(rng, stored, 88); break;            // body only: the header stays sound
            // The body is damaged before the file is built, so the header and layout match the
            // unchanged layout while the body is broken.
            case 2: file = doc::Builder::file(damage(rng, body), layout, true); break;
            case 3: file = damage(rng, packed); break;
            default: {
                // Garbage after a header whose offsets are small enough to land inside it.
                file = randomBytes(rng, 400);
                file.resize(88 + file.size(), '\0');
                // Each value is below 400, while the file is at least 88 bytes long.
                for (int at : {76, 80, 84}) doc::put32(file, at, static_cast<uint32_t>(rng() % 400));
                doc::put32(file, 68, 0);
                break;
            }
        }
        std::vector<char> buffer(file.begin(), file.end());
        DocLoader loader;
        // A refused buffer must leave the loader with no root to walk.
        if (!loader.ReadDocBinBuff(buffer.data(), buffer.size())) {
            EXPECT_EQ(loader.GetRootDocNode(), nullptr);
            continue;
        }
        ++loaded;
        walk(loader, loader.GetRootDocNode());
    }
    // Across 3000 inputs, at least one must survive the damage and load.
    EXPECT_GT(loaded, 0);  // damage that leaves a sound document must still walk
}

namespace {

const char* kKeys[] = {"tag", "name", "visible", "children", "options", "x", "textures", "", "zz"};

// Every getter on every key and index of `v`, then down into whatever exists.
void probe(DictionaryHelper* h, const rapidjson::Value& v, int depth) {
    // Absent sub-values come back null; stopping at them keeps the recursion from fanning out over
    // missing keys, while a null document at the top is still probed.
    if (depth > 0 && v.IsNull()) return;
    for (const char* key : kKeys) {
        const bool has = v.IsObject() && v.HasMember(key);
        EXPECT_EQ(h->checkObjectExist_json(v, key), has);
        const rapidjson::Value* m = has ? &v.FindMember(key)->value : nullptr;
        // The expected value comes straight from rapidjson: the member's int if it is an int,
        // otherwise the default -77.
        EXPECT_EQ(h->getIntValue_json(v, key, -77), m && m->IsInt() ? m->GetInt() : -77);
        const float f = h->getFloatValue_json(v, key, -1.5f);
        // The float is checked only when the member is not a number, so the test never depends on
        // how numbers are converted.
        if (!(m && m->IsNumber())) {
            EXPECT_EQ(f, -1.5f);
        }
        h->getBooleanValue_json(v, key, true);
        const char* s = h->getStringValue_json(v, key, nullptr);
        if (s) (void)std::strlen(s);
        EXPECT_EQ(h->getArrayCount_json(v, key, -1), m && m->IsArray() ? static_cast<int>(m->Size()) : -1);
        // Indexes from -1 to 3 cover a negative index, valid indexes and indexes past the end of
        // short arrays.
        for (int idx = -1; idx < 4; ++idx) {
            h->getFloatValueFromArray_json(v, key, idx, 0.0f);
            const char* e = h->getStringValueFromArray_json(v, key, idx, nullptr);
            if (e) (void)std::strlen(e);
            const rapidjson::Value& sub = h->getSubDictionary_json(v, key, idx);
            if (depth < 6) probe(h, sub, depth + 1);
        }
        if (depth < 6) probe(h, h->getSubDictionary_json(v, key), depth + 1);
    }
    for (int idx = -1; idx < 4; ++idx) {
        // An index exists only when v is an array and 0 <= idx < Size().
        EXPECT_EQ(h->checkObjectExist_json(v, idx), v.IsArray() && idx >= 0 && idx < static_cast<int>(v.Size()));
        if (depth < 6) probe(h, h->getSubDictionary_json(v, idx), depth + 1);
    }
}

}  // namespace

TEST(RandomInput, JsonHelpersAnswerAnyDocument) {
    std::mt19937 rng(7654321);
    // The seed text holds 4294967296 (beyond int range), nulls inside arrays, an empty key and
    // deep nesting.
    const std::string good = R"({"tag": 3, "name": "n", "visible": true, "x": 2.5,
        "options": {"tag": "7", "children": null, "x": [1, 2]},
        "children": [{"tag": 1, "textures": ["a", null, 3]}, [], null, 4294967296, -1],
        "textures": {"": 1, "zz": [[{"name": false}]]}})";
    // Replacement characters come from JSON syntax, so the damaged text stays close enough to
    // parse now and then.
    const std::string alphabet = "{}[]\":,0123456789.-etrufalsn ";
    DictionaryHelper* h = DictionaryHelper::shareHelper();
    int parsed = 0;
    for (int i = 0; i < 600; ++i) {
        std::string text = damage(rng, good);
        for (int k = 0; k < 3 && !text.empty(); ++k) text[rng() % text.size()] = alphabet[rng() % alphabet.size()];
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        if (!doc.HasParseError()) ++parsed;
        // Probing also runs on documents that failed to parse.
        probe(h, doc, 0);
    }
    EXPECT_GT(parsed, 0);
}
