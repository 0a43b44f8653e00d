// Typed access to the values of parsed editor-made JSON files.
#ifndef VEXA_EXTENSIONS_STUDIO_JSON_DICTIONARYHELPER_H
#define VEXA_EXTENSIONS_STUDIO_JSON_DICTIONARYHELPER_H

#include <rapidjson/document.h>

namespace vexa {
namespace extension {

/**
 * Reads JSON values with a default for every gap: a null root, a missing key and a key holding
 * null all give the caller's default, and so does a value of another type than the getter reads
 * (a string where a number is read, a number outside int range or with a fraction read as int,
 * a key looked up in something that is not an object, an index outside its array). Member
 * lookup takes the first member of that name. Sub-value access gives a shared null value when
 * the path does not exist, which every getter answers with its default.
 *
 * Holds no state: safe on any thread for documents that thread owns. Strings returned point
 * into the document and live as long as it does.
 */
class DictionaryHelper {
public:
    static DictionaryHelper* shareHelper();

    const rapidjson::Value& getSubDictionary_json(const rapidjson::Value& root, const char* key);
    const rapidjson::Value& getSubDictionary_json(const rapidjson::Value& root, const char* key, int idx);
    const rapidjson::Value& getSubDictionary_json(const rapidjson::Value& root, int idx);

    int getIntValue_json(const rapidjson::Value& root, const char* key, int def = 0);
    float getFloatValue_json(const rapidjson::Value& root, const char* key, float def = 0.0f);
    bool getBooleanValue_json(const rapidjson::Value& root, const char* key, bool def = false);
    const char* getStringValue_json(const rapidjson::Value& root, const char* key, const char* def = nullptr);
    int getArrayCount_json(const rapidjson::Value& root, const char* key, int def = 0);

    float getFloatValueFromArray_json(const rapidjson::Value& root, const char* arrayKey, int idx,
                                      float def = 0.0f);
    const char* getStringValueFromArray_json(const rapidjson::Value& root, const char* arrayKey, int idx,
                                             const char* def = nullptr);
    const rapidjson::Value& getDictionaryFromArray_json(const rapidjson::Value& root, const char* key, int idx);

    /** True when `root` is not null. */
    bool checkObjectExist_json(const rapidjson::Value& root);
    /** True when `root` is an object holding a member `key` (also when that member is null). */
    bool checkObjectExist_json(const rapidjson::Value& root, const char* key);
    /** True when `root` is an array and 0 <= `index` < its size. */
    bool checkObjectExist_json(const rapidjson::Value& root, int index);

private:
    DictionaryHelper() {}
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_JSON_DICTIONARYHELPER_H
