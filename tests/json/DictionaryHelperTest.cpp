/*
 * Checks DictionaryHelper's JSON getters against one sample document. The getters read ints,
 * floats, booleans, strings and array counts with defaults, and fetch array elements and nested
 * values by key or index. Each fixture instance parses kSample in SetUp and holds a
 * default-constructed null Value as a source that is not an object. The helper comes from the
 * shareHelper singleton. The last test checks VXData's byte ownership.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <rapidjson/document.h>

#include "Studio/Json/DictionaryHelper.h"
#include "Studio/Json/VXData.h"

using vexa::extension::DictionaryHelper;
using vexa::extension::VXData;

namespace {

// The sample deliberately holds nulls, a fraction, a number beyond the int range, a duplicated key
// and arrays of mixed element types.
const char* kSample = R"({
    "tag": 7, "nullTag": null, "three": 3, "half": 2.5, "big": 3000000000, "neg": -12,
    "visible": false, "on": true, "one": 1,
    "name": "root", "empty": "", "nothing": null,
    "children": [], "textures": ["a.plist", null, "c.plist"], "points": [1, null, 2.5, "x"],
    "options": null, "dup": 1, "dup": 2,
    "widgetTree": {"classname": "Panel", "children": [{"tag": 1}, {"tag": 2}]}
})";

class DictionaryHelperTest : public ::testing::Test {
protected:
    // ASSERT inside SetUp aborts the test before any getter runs on an unparsed document.
    void SetUp() override { ASSERT_FALSE(doc.Parse(kSample).HasParseError()); }

    rapidjson::Document doc;
    const rapidjson::Value null;
    DictionaryHelper* h = DictionaryHelper::shareHelper();
};

}  // namespace

TEST_F(DictionaryHelperTest, IntsDefaultForGapsAndOtherTypes) {
    struct Case {
        const char* key;
        int expected;
    };
    // The value 3000000000 exceeds INT_MAX (2147483647), so "big" reads as the default, just as
    // the fraction and the values that are not numbers do.
    const Case cases[] = {
        {"tag", 7}, {"neg", -12}, {"missing", -1}, {"nullTag", -1},
        // Outside what an int reads: the default rather than a cut or an assertion.
        {"half", -1}, {"big", -1}, {"name", -1}, {"on", -1}, {"children", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(h->getIntValue_json(doc, c.key, -1), c.expected) << c.key;
    // With the default argument omitted, an existing key still reads its value.
    EXPECT_EQ(h->getIntValue_json(doc, "tag"), 7);
    EXPECT_EQ(h->getIntValue_json(null, "tag", 5), 5);
    EXPECT_EQ(h->getIntValue_json(doc["textures"], "tag", 5), 5);  // not an object
    // A null key gives the default instead of a lookup.
    EXPECT_EQ(h->getIntValue_json(doc, nullptr, 5), 5);
    // rapidjson keeps both duplicate members, and the lookup stops at the first.
    EXPECT_EQ(h->getIntValue_json(doc, "dup", 0), 1);  // the first of a duplicated key
}

TEST_F(DictionaryHelperTest, FloatsBoolsStringsAndCounts) {
    EXPECT_FLOAT_EQ(h->getFloatValue_json(doc, "three", 0), 3.0f);
    EXPECT_FLOAT_EQ(h->getFloatValue_json(doc, "half", 0), 2.5f);
    // The float getter accepts 3e9, which the int getter refused.
    EXPECT_FLOAT_EQ(h->getFloatValue_json(doc, "big", 0), 3e9f);
    EXPECT_FLOAT_EQ(h->getFloatValue_json(doc, "missing", 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(h->getFloatValue_json(doc, "name", 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(h->getFloatValue_json(null, "half", 1.0f), 1.0f);

    EXPECT_TRUE(h->getBooleanValue_json(doc, "missing", true));
    EXPECT_FALSE(h->getBooleanValue_json(doc, "visible", true));
    EXPECT_TRUE(h->getBooleanValue_json(doc, "on", false));
    EXPECT_FALSE(h->getBooleanValue_json(doc, "one", false));  // a number is no boolean
    // A member that is present but null still gives the default.
    EXPECT_TRUE(h->getBooleanValue_json(doc, "nothing", true));

    EXPECT_STREQ(h->getStringValue_json(doc, "name"), "root");
    EXPECT_EQ(h->getStringValue_json(doc, "missing", nullptr), nullptr);
    EXPECT_EQ(h->getStringValue_json(doc, "nothing", nullptr), nullptr);
    // A present empty string is returned instead of the default.
    EXPECT_STREQ(h->getStringValue_json(doc, "empty", "def"), "");
    EXPECT_STREQ(h->getStringValue_json(doc, "tag", "def"), "def");
    // Strings point into the document.
    EXPECT_EQ(h->getStringValue_json(doc, "name"), doc["name"].GetString());

    EXPECT_EQ(h->getArrayCount_json(doc, "missing", 0), 0);
    // An empty array that is present counts 0 and does not fall back to the default 9.
    EXPECT_EQ(h->getArrayCount_json(doc, "children", 9), 0);
    // Null elements are counted along with the strings.
    EXPECT_EQ(h->getArrayCount_json(doc, "textures", 0), 3);
    EXPECT_EQ(h->getArrayCount_json(doc, "name", -1), -1);
}

TEST_F(DictionaryHelperTest, ArrayElements) {
    EXPECT_STREQ(h->getStringValueFromArray_json(doc, "textures", 0, nullptr), "a.plist");
    EXPECT_EQ(h->getStringValueFromArray_json(doc, "textures", 1, nullptr), nullptr);
    EXPECT_STREQ(h->getStringValueFromArray_json(doc, "textures", 2, nullptr), "c.plist");
    // Negative and past-the-end indices both give the default, so negative indices do not wrap.
    for (int idx : {-1, 3, 1000}) {
        EXPECT_STREQ(h->getStringValueFromArray_json(doc, "textures", idx, "def"), "def") << idx;
        EXPECT_FLOAT_EQ(h->getFloatValueFromArray_json(doc, "points", idx, -1), -1) << idx;
    }
    EXPECT_FLOAT_EQ(h->getFloatValueFromArray_json(doc, "points", 0, -1), 1.0f);
    // A null element and the string "x" both give the default.
    EXPECT_FLOAT_EQ(h->getFloatValueFromArray_json(doc, "points", 1, -1), -1.0f);
    EXPECT_FLOAT_EQ(h->getFloatValueFromArray_json(doc, "points", 2, -1), 2.5f);
    EXPECT_FLOAT_EQ(h->getFloatValueFromArray_json(doc, "points", 3, -1), -1.0f);
    EXPECT_FLOAT_EQ(h->getFloatValueFromArray_json(doc, "name", 0, -1), -1.0f);  // not an array
    EXPECT_FLOAT_EQ(h->getFloatValueFromArray_json(null, "points", 0, -1), -1.0f);
}

TEST_F(DictionaryHelperTest, SubValuesAndExistence) {
    const rapidjson::Value& tree = h->getSubDictionary_json(doc, "widgetTree");
    EXPECT_STREQ(h->getStringValue_json(tree, "classname"), "Panel");
    // The key-plus-index overload picks an element of the named array. getDictionaryFromArray_json
    // does the same below.
    EXPECT_EQ(h->getIntValue_json(h->getSubDictionary_json(tree, "children", 1), "tag"), 2);
    EXPECT_EQ(h->getIntValue_json(h->getDictionaryFromArray_json(tree, "children", 0), "tag"), 1);
    // The overload that takes only an index reads straight from an array and returns any element
    // type, here a string.
    EXPECT_STREQ(h->getSubDictionary_json(doc["textures"], 2).GetString(), "c.plist");

    // Paths that do not exist give the shared null value, which every getter answers with its default.
    const rapidjson::Value* gaps[] = {
        &h->getSubDictionary_json(doc, "missing"),        &h->getSubDictionary_json(null, "x"),
        &h->getSubDictionary_json(tree, "children", 2),   &h->getSubDictionary_json(tree, "children", -1),
        &h->getSubDictionary_json(doc, "name", 0),        &h->getSubDictionary_json(doc, 0),
        &h->getDictionaryFromArray_json(doc, "missing", 0),
    };
    // Every gap must answer getters with their defaults and report itself as absent.
    for (const rapidjson::Value* v : gaps) {
        EXPECT_TRUE(v->IsNull());
        EXPECT_EQ(h->getIntValue_json(*v, "tag", 4), 4);
        EXPECT_FALSE(h->checkObjectExist_json(*v));
    }
    EXPECT_FALSE(doc.HasMember("missing"));  // nothing was inserted

    EXPECT_TRUE(h->checkObjectExist_json(doc));
    EXPECT_TRUE(h->checkObjectExist_json(doc, "options"));  // present though null
    EXPECT_FALSE(h->checkObjectExist_json(doc, "missing"));
    EXPECT_FALSE(h->checkObjectExist_json(null, "options"));
    EXPECT_FALSE(h->checkObjectExist_json(doc["name"], "options"));
    const rapidjson::Value& textures = doc["textures"];
    // On the three-element array, index 2 exists, while 3, -1 and any index on an object do not.
    EXPECT_TRUE(h->checkObjectExist_json(textures, 2));
    EXPECT_FALSE(h->checkObjectExist_json(textures, 3));
    EXPECT_FALSE(h->checkObjectExist_json(textures, -1));
    EXPECT_FALSE(h->checkObjectExist_json(doc, 0));
    // shareHelper hands back the same instance on each call.
    EXPECT_EQ(DictionaryHelper::shareHelper(), h);
}

TEST(VXDataTest, OwnsAnIndependentCopy) {
    unsigned char bytes[] = {1, 2, 3, 4};
    // VXData copies the bytes at construction, so the later write to bytes[0] must not show in it.
    VXData* data = new VXData(bytes, sizeof bytes);
    bytes[0] = 9;
    ASSERT_EQ(data->getSize(), 4u);
    EXPECT_NE(data->getBytes(), bytes);
    EXPECT_EQ(std::memcmp(data->getBytes(), "\1\2\3\4", 4), 0);
    data->release();

    VXData* empty = new VXData(bytes, 0);
    EXPECT_EQ(empty->getSize(), 0u);
    empty->release();

    // A null source with a non-zero size gives an empty VXData holding no pointer.
    VXData* none = new VXData(nullptr, 8);
    EXPECT_EQ(none->getSize(), 0u);
    EXPECT_EQ(none->getBytes(), nullptr);
    none->release();
}
